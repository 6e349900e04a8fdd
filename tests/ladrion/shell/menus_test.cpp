// Menus from the table, translated through the language table; the editors' context menus; the about box.

#include "idefixture.h"

#include "ladrion/shell/aboutdlg.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/widgets/commandmanager.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Checks menus built from item tables registered under a resource id: SetMenuItems stores a tree,
// LoadMenu and LoadDocumentMenu turn it into a QMenu, and TranslateMenu replaces its texts through
// g_language. Describe flattens a menu into strings, so a whole tree can be compared at once. The
// tests that need the running application call StartIde first, because they go through theApp, its
// main frame or the command route. Context menus are driven by a replaced shower instead of a real
// popup, and the about box by a timer that fires while the box is open.
class MenusTest : public IdeFixture {};

// Texts and command ids of a menu, depth first, sub-menus in brackets.
QStringList Describe(const QMenu* menu) {
    // Builds one string per entry and recurses for sub-menus, whose strings are joined by commas.
    // A popup "File" holding "Open" with id 1 gives "File[Open:1]".
    QStringList out;
    for (const QAction* action : menu->actions()) {
        // Separators are tested first, as they would otherwise fall through to the last branch and
        // read as an item with id 0.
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
    // A key whose translation is empty: the item is expected to keep showing "900005" rather than
    // go blank.
    g_language.SetString(QStringLiteral("900005"), QString());
    // The item text is 1500 characters long, but the key stored for it has 1024. The expected
    // "cut" therefore shows that only the first 1024 characters are used for the lookup.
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

    // The template's first popup is "File", so its first entry is the translated "Open".
    QMenu* first = GetTemplatePopupMenu(menu.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->actions().value(0)->text(), QStringLiteral("Open"));
    // Index 2 is "Recent", after "Open" and the separator. It holds a plain command and no popup,
    // so there is nothing to return.
    EXPECT_EQ(GetTemplatePopupMenu(first->actions().value(2)->menu()), nullptr);
}

TEST_F(MenusTest, ADocumentKindsMenuBarExtendsTheFramesPopups) {
    const auto item = [](const char* text, int command) {
        return MenuItem{QString::fromLatin1(text), command, false, {}};
    };
    const auto popup = [](const char* text, std::vector<MenuItem> items) {
        return MenuItem{QString::fromLatin1(text), 0, false, std::move(items)};
    };
    SetMenuItems(901, {popup("File", {item("Open", 1)}), popup("Edit", {item("Undo", 2)}),
                       popup("Window", {item("Close", 3)}), popup("Help", {item("About", 4)})});
    SetMenuItems(902, {popup("Edit", {item("Find", 5)}), popup("Text", {item("Comment", 6)})});
    // "Edit" exists in both menus, so the document's items follow the frame's behind a separator.
    // "Text" is new and lands in front of "Window", which keeps "Window" and "Help" last.
    EXPECT_EQ(Describe(LoadDocumentMenu(901, 902).get()),
              (QStringList{u"File[Open:1]"_qs, u"Edit[Undo:2,-,Find:5]"_qs, u"Text[Comment:6]"_qs,
                           u"Window[Close:3]"_qs, u"Help[About:4]"_qs}));
    // No items were set for 903.
    EXPECT_EQ(Describe(LoadDocumentMenu(901, 903).get()), Describe(LoadMenu(901).get()))
        << "a kind without its own items shows the frame's menus";
    EXPECT_EQ(Describe(LoadMenu(901).get()).value(1), u"Edit[Undo:2]"_qs)
        << "the frame's items stay as they were";
}

// Every context menu: items enabled by their rule, the chosen command run by its owner or the route.
TEST_F(MenusTest, AContextMenuRunsTheChosenCommandThroughItsRule) {
    ASSERT_TRUE(StartIde());
    CCmdTarget target;
    QList<int> ran;
    target.OnCommand(700001, [&](int id) { ran << id; });
    target.OnCommand(
        700002, [&](int id) { ran << id; }, [](CCmdUI& ui) { ui.Enable(false); });
    GetCommandManager().AddRouteTarget(&target);
    QMenu menu;
    menu.addAction(u"on"_qs)->setData(700001);
    menu.addAction(u"off"_qs)->setData(700002);
    // No target handles 700003, so the item must come up disabled on the common route.
    menu.addAction(u"nobody"_qs)->setData(700003);
    QMenu* greyed = menu.addMenu(u"sub"_qs);
    greyed->addAction(u"inside"_qs)->setData(700001);
    // The item inside carries 700001, which is enabled at the top level. Greying the popup must
    // still disable it there.
    greyed->menuAction()->setEnabled(false);
    QList<bool> enabled;
    int pick = 0;
    // Stands in for the user: notes which items are enabled at the moment of showing, then returns
    // the chosen action. Picks 0 to 3 index the top level, and 4 means the item inside the greyed
    // popup. It captures pick by reference, so each case only has to change the variable.
    const ContextMenuShower previous = SetContextMenuShower([&](QMenu& shown, const QPoint&, QWidget*) {
        enabled.clear();
        for (QAction* action : shown.actions())
            enabled << action->isEnabled();
        enabled << greyed->actions().first()->isEnabled();
        return pick < 4 ? shown.actions().value(pick) : greyed->actions().first();
    });
    struct Case {
        int pick;
        int answer;
    };
    for (const Case& c : {Case{0, 700001}, Case{1, 0}, Case{2, 0}, Case{4, 0}}) {
        pick = c.pick;
        EXPECT_EQ(TrackContextMenu(menu, {}, nullptr), c.answer) << c.pick;
    }
    // The list is cleared at each showing, so this is the state of the last one: the four
    // top-level entries, then the item inside the popup.
    EXPECT_EQ(enabled, (QList<bool>{true, false, false, false, false}));
    // Only pick 0 reached its handler; a refused choice answers 0 and runs nothing.
    EXPECT_EQ(ran, QList<int>{700001});

    // An owner with its own commands answers them itself.
    QList<int> own;
    // The same item that was refused above is now accepted, because the owner's first function
    // enables 700003 and its second runs it.
    pick = 2;
    EXPECT_EQ(TrackContextMenu(menu, {}, nullptr,
                               {[](int command) { return command == 700003; }, [&](int id) { own << id; }}),
              700003);
    EXPECT_EQ(own, QList<int>{700003});
    // The routed handlers saw nothing of the owner's command.
    EXPECT_EQ(ran, QList<int>{700001});
    SetContextMenuShower(previous);
    // The target is a local object, so it has to leave the route before the test returns.
    GetCommandManager().RemoveRouteTarget(&target);
}

TEST_F(MenusTest, StartRegistersTheElevenEditorMenusAndAppliesTheStoredSkin) {
    ASSERT_TRUE(StartIde());
    for (const ContextMenuName& entry : kEditorContextMenus) {
        EXPECT_NE(GetContextMenuManager().GetMenuByName(QString::fromLatin1(entry.name)), nullptr)
            << entry.name;
        EXPECT_EQ(GetContextMenuManager().GetResource(QString::fromLatin1(entry.name)), entry.resource);
    }
    EXPECT_EQ(theApp.GetSkin(), 32984);
    // Stopping must also take the registered menus away, so the lookup by name finds nothing
    // afterwards.
    StopIde();
    EXPECT_EQ(GetContextMenuManager().GetMenuByName(QStringLiteral("LD Menu")), nullptr);
}

TEST_F(MenusTest, AboutCommandShowsTheAboutBoxAndItsButtonClosesIt) {
    ASSERT_TRUE(StartIde());
    QString title;
    QStringList texts;
    bool pressed = false;
    // Queued before the command is triggered, because the modal box holds up trigger() until it
    // closes. The timer fires in the box's own event loop, reads the texts and clicks the button.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        title = about->windowTitle();
        // The layout a person sees once the box has drawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (int id : {2388, 2389, 2390, 1916}) {
            const auto* label = qobject_cast<QLabel*>(about->GetDlgItem(id));
            texts << label->text();
            // Every line is whole, and inside the window.
            EXPECT_GE(label->width(), label->sizeHint().width()) << id;
            EXPECT_GE(label->height(), label->sizeHint().height()) << id;
            EXPECT_TRUE(about->rect().contains(QRect(label->mapTo(about, QPoint(0, 0)), label->size())))
                << id;
        }
        auto* ok = qobject_cast<QPushButton*>(about->GetDlgItem(1));
        ASSERT_NE(ok, nullptr);
        texts << ok->text();
        ok->click();
        pressed = true;
    });
    // The road a person takes: Help, About.
    QAction* about = nullptr;
    // Finds the item by object name, which holds the command id as text, so the search does not
    // depend on the translated caption.
    for (QAction* popup : theApp.GetMainFrame()->menuBar()->actions()) {
        for (QAction* item : popup->menu()->actions())
            about = item->objectName() == QStringLiteral("57664") ? item : about;
    }
    ASSERT_NE(about, nullptr);
    // Refreshes the enabled states first, since triggering a disabled action does nothing.
    theApp.GetMainFrame()->UpdateCommandStates();
    about->trigger();
    // Stays false if the timer's function left early at one of its assertions, which end only that
    // function and not the test.
    EXPECT_TRUE(pressed);
    EXPECT_EQ(title, g_language.GetString(QStringLiteral("74")));
    EXPECT_FALSE(title.isEmpty());
    // Four labels and the button's caption; the indexing below relies on this count.
    ASSERT_EQ(texts.size(), 5);
    EXPECT_EQ(texts[0], g_language.GetString(QStringLiteral("75")));
    EXPECT_EQ(texts[1], QStringLiteral("Ladrion"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Version \d+\.\d+)")).match(texts[2]).hasMatch())
        << texts[2].toStdString();
    EXPECT_TRUE(texts[3].contains(QStringLiteral("GPL-3.0-or-later"))) << texts[3].toStdString();
    EXPECT_EQ(texts[4], g_language.GetString(QStringLiteral("62")));
}

} // namespace

namespace {

TEST_F(MenusTest, RecentFilesAreOffWithoutAListAndWhileTheControllerIsWorkedWith) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    const CRecentFileList none(0);
    EXPECT_FALSE(IsRecentFileCommandEnabled(nullptr, frame));
    EXPECT_FALSE(IsRecentFileCommandEnabled(&none, frame));
    // The idle frame with a real list gives true, so each refusal below comes from the state set
    // there.
    EXPECT_TRUE(IsRecentFileCommandEnabled(&theApp.GetRecentFiles(), frame));
    // Each row sets just one of the three states, which shows that any one alone is enough to
    // switch the command off.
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
