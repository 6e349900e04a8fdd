// Menus from the table, translated through the language table; the editors' context menus; the about box.

#include "idefixture.h"

#include "ladrion/shell/aboutdlg.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace {

class MenusTest : public IdeFixture {};

// Texts and command ids of a menu, depth first, sub-menus in brackets.
QStringList Describe(const QMenu* menu) {
    QStringList out;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            out << QStringLiteral("-");
        else if (action->menu())
            out << action->text() + u'[' + Describe(action->menu()).join(u',') + u']';
        else
            out << action->text() + u':' + QString::number(action->data().toInt());
    }
    return out;
}

TEST_F(MenusTest, TranslationReachesSubMenusAndKeepsIdsAndPlaces) {
    ASSERT_TRUE(StartIde());
    g_language.SetString(QStringLiteral("900001"), QStringLiteral("File"));
    g_language.SetString(QStringLiteral("900002"), QStringLiteral("Open"));
    g_language.SetString(QStringLiteral("900003"), QStringLiteral("Recent"));
    g_language.SetString(QStringLiteral("900004"), QStringLiteral("First"));
    g_language.SetString(QStringLiteral("900005"), QString());
    const QString longText(1500, u'x');
    g_language.SetString(QString(1024, u'x'), QStringLiteral("cut"));
    const auto item = [](const QString& text, int command) { return MenuItem{text, command, false, {}}; };
    const auto popup = [](const QString& text, std::vector<MenuItem> items) {
        return MenuItem{text, 0, false, std::move(items)};
    };
    SetMenuItems(900, {popup(QStringLiteral("900001"),
                             {item(QStringLiteral("900002"), 11), MenuItem{{}, 0, true, {}},
                              popup(QStringLiteral("900003"), {item(QStringLiteral("900004"), 12)}),
                              item(QStringLiteral("no key here"), 13), item(QStringLiteral("900005"), 14),
                              item(longText, 15)})});
    std::unique_ptr<QMenu> menu = LoadMenu(900);
    TranslateMenu(menu.get());
    EXPECT_EQ(Describe(menu.get()), QStringList{QStringLiteral(
                                        "File[Open:11,-,Recent[First:12],no key here:13,900005:14,cut:15]")});

    QMenu* first = GetTemplatePopupMenu(menu.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->actions().value(0)->text(), QStringLiteral("Open"));
    EXPECT_EQ(GetTemplatePopupMenu(first->actions().value(2)->menu()), nullptr);
}

TEST_F(MenusTest, StartRegistersTheElevenEditorMenusAndAppliesTheStoredSkin) {
    ASSERT_TRUE(StartIde());
    for (const ContextMenuName& entry : kEditorContextMenus) {
        EXPECT_NE(GetContextMenuManager().GetMenuByName(QString::fromLatin1(entry.name)), nullptr)
            << entry.name;
        EXPECT_EQ(GetContextMenuManager().GetResource(QString::fromLatin1(entry.name)), entry.resource);
    }
    EXPECT_EQ(theApp.GetSkin(), 32984);
    StopIde();
    EXPECT_EQ(GetContextMenuManager().GetMenuByName(QStringLiteral("LD Menu")), nullptr);
}

TEST_F(MenusTest, AboutCommandShowsTheAboutBoxAndItsButtonClosesIt) {
    ASSERT_TRUE(StartIde());
    QString title;
    QStringList texts;
    bool pressed = false;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        title = about->windowTitle();
        for (int id : {2388, 2389, 1916})
            texts << qobject_cast<QLabel*>(about->GetDlgItem(id))->text();
        auto* ok = qobject_cast<QPushButton*>(about->GetDlgItem(1));
        ASSERT_NE(ok, nullptr);
        texts << ok->text();
        ok->click();
        pressed = true;
    });
    // The road a person takes: Help, About.
    QAction* about = nullptr;
    for (QAction* popup : theApp.GetMainFrame()->menuBar()->actions()) {
        for (QAction* item : popup->menu()->actions())
            about = item->objectName() == QStringLiteral("57664") ? item : about;
    }
    ASSERT_NE(about, nullptr);
    theApp.GetMainFrame()->UpdateCommandStates();
    about->trigger();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(title, g_language.GetString(QStringLiteral("74")));
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(texts, (QStringList{g_language.GetString(QStringLiteral("75")), QStringLiteral("Ladrion"),
                                  g_language.GetString(QStringLiteral("76")),
                                  g_language.GetString(QStringLiteral("62"))}));
}

} // namespace

namespace {

TEST_F(MenusTest, RecentFilesAreOffWithoutAListAndWhileTheControllerIsWorkedWith) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    const CRecentFileList none(0);
    EXPECT_FALSE(IsRecentFileCommandEnabled(nullptr, frame));
    EXPECT_FALSE(IsRecentFileCommandEnabled(&none, frame));
    EXPECT_TRUE(IsRecentFileCommandEnabled(&theApp.GetRecentFiles(), frame));
    const struct { int operation, onlineEdit, monitoring; } busy[] = {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const auto& state : busy) {
        frame->SetOperation(state.operation);
        frame->SetOnlineEdit(state.onlineEdit);
        frame->SetMonitoring(state.monitoring);
        EXPECT_FALSE(IsRecentFileCommandEnabled(&theApp.GetRecentFiles(), frame));
    }
    frame->SetOperation(0);
    frame->SetOnlineEdit(0);
    frame->SetMonitoring(0);
}

} // namespace
