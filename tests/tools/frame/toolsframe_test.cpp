/*
 * Exercises the shared tool application and its frame through CTextTool: language choice, opening,
 * locking, saving and closing projects, recent files, menus, dialogs and the tree. Answers to
 * message boxes and file prompts are queued in Dialogs() before the action that raises them, and
 * modal dialogs are driven by a callback given to AnswerNextModal beforehand. The asked keys
 * accumulate over a test, so later checks list the earlier boxes too. Tests that need a main
 * window start it with InitInstance and finish with ExitInstance.
 */
#include "texttool.h"
#include "toolsfixture.h"

#include "tools/common/frame/fileview.h"
#include "tools/common/frame/mymenubar.h"
#include "tools/common/frame/projectlock.h"
#include "tools/common/frame/projectpropertydlg.h"
#include "tools/common/frame/recentfiles.h"
#include "tools/common/frame/systemoptiondlg.h"

#include "modaldriver.h"
#include "testfiles.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "baslet/widgets/mytoolbar.h"
#include "platform/messagebox.h"
#include "platform/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using tools::CRecentFileList;

namespace {

class ToolsFrameTest : public ToolsFixture {
protected:
    // Opening for writing truncates, so the content replaces what was there. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    void WriteFile(const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static QByteArray ReadFile(const QString& path) { return ReadAll(path); }
};

// The rows show the precedence. The command beats the user's language (1033 over 2052) and the
// stored one (2052 over 1033), and the stored one beats the user's. Only the first line of the
// command counts, as "2052\nrest" gives 2052. An unusable 1049 passes the choice on, to the stored
// 2052 in the last row.
TEST_F(ToolsFrameTest, TheLanguageComesFromTheCommandTheProfileOrTheUsersAndFallsBackTo1033) {
    const struct {
        const char* command;
        const char* stored;
        quint32 language;
        quint16 user;
    } cases[] = {{"1033\n", "", 1033, 2052},  {"1049\n", "", 1033, 1033},
                 {"", "", 2052, 2052},        {"", "", 1033, 1033},
                 {"", "1033", 1033, 2052},    {"2052\nrest", "1033", 2052, 1033},
                 {"../1033", "", 1033, 1033}, {"1049\n", "2052", 2052, 1033}};
    for (const auto& c : cases) {
        m_uiLanguage = c.user;
        CTextTool tool;
        // Written even when empty, so that a value stored by an earlier row cannot decide this
        // one.
        tool.Profile().WriteString(QString(), u"ProjectLang"_qs, QString::fromLatin1(c.stored));
        ASSERT_TRUE(tool.LoadLanguage(QString::fromLatin1(c.command))) << c.command;
        EXPECT_EQ(tool.m_nStartLanguage, c.language) << c.command << "|" << c.stored;
        // After loading both members agree; OnOptions can later change m_nLanguage while the tool
        // runs.
        EXPECT_EQ(tool.m_nLanguage, c.language);
    }
    // With no language files at all there is nothing to fall back to, so loading fails with one
    // box. Its text is checked in plain English, not as a numeric key.
    UseLanguageFiles({});
    CTextTool tool;
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(tool.LoadLanguage(u"1049\n"_qs));
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"Failed to load language configuration data!"_qs}));
}

TEST_F(ToolsFrameTest, AnOpenProjectIsLockedAgainstOthersAlsoAcrossItsSave) {
    const QString path = TempPath(u"one.txp"_qs);
    WriteFile(path, "content");
    CTextTool tool;
    ASSERT_TRUE(tool.LoadLanguage(u"1033\n"_qs));
    ASSERT_EQ(tool.OpenProject(path, 0), 1);
    EXPECT_EQ(*tool.m_project, "content");
    EXPECT_TRUE(tool.IsProjectLocked());
    // The probe also reports a lock held by another object in this same process, which is what
    // lets one test play both sides.
    EXPECT_TRUE(CProjectLock::IsHeldElsewhere(path));
    CProjectLock other;
    EXPECT_FALSE(other.Lock(path));

    // The same file in another letter case: nothing changes, nothing is asked.
    tool.SetModified();
    // Read after SetModified, so that whatever SetModified adds to the counter is not blamed on
    // the open that follows.
    const int changes = tool.m_nChanges;
    EXPECT_EQ(tool.OpenProject(TempPath(u"ONE.TXP"_qs), 0), 1);
    EXPECT_EQ(tool.ProjectPath(), path);
    EXPECT_EQ(tool.m_nChanges, changes);
    EXPECT_TRUE(Dialogs().Keys().isEmpty());

    // The save replaces the file; the lock is on the new one.
    *tool.m_project = "saved";
    ASSERT_EQ(tool.SaveProject(), 1);
    EXPECT_FALSE(tool.IsModified());
    EXPECT_EQ(ReadFile(path), "saved");
    EXPECT_TRUE(CProjectLock::IsHeldElsewhere(path));

    // A second tool cannot open it: "210175", and it holds no project.
    CTextTool second;
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(second.OpenProject(path, 0), 0);
    EXPECT_FALSE(second.HasProject());
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210175"_qs}));

    tool.DiscardProject();
    EXPECT_FALSE(CProjectLock::IsHeldElsewhere(path));
    // The same object was refused while the tool had the project open; its success now shows that
    // DiscardProject really gave the lock up.
    EXPECT_TRUE(other.Lock(path));
}

TEST_F(ToolsFrameTest, AFailedWriteKeepsTheOldFileAndTheProjectModifiedAndUnlocked) {
    const QString path = TempPath(u"keep.txp"_qs);
    WriteFile(path, "old");
    CTextTool tool;
    ASSERT_TRUE(tool.LoadLanguage(u"1033\n"_qs));
    ASSERT_EQ(tool.OpenProject(path, 0), 1);
    *tool.m_project = "new";
    tool.SetModified();
    // From here on WriteProject returns 0 before touching the file, both for the save and for the
    // creation further down.
    tool.m_bRefuseWrite = true;
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(tool.SaveProject(), 0);
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210171"_qs}));
    EXPECT_TRUE(tool.IsModified());
    // After the failed save the project is still open and modified, but it no longer holds its
    // lock.
    EXPECT_FALSE(tool.IsProjectLocked());
    EXPECT_EQ(ReadFile(path), "old");

    // Creating where nothing can be written leaves no project; the open one closes first (No).
    Dialogs().ExpectBox(platform::IDNO);
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(tool.OpenProject(TempPath(u"created.txp"_qs), 1), 0);
    EXPECT_FALSE(tool.HasProject());
    // The first key is left from the failed save above. The question 210047 and the second 210171
    // belong to this call.
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210171"_qs, u"210047"_qs, u"210171"_qs}));
}

// Cancel returns 0 and keeps the project open. No returns 1 and leaves "x" in the file, while Yes
// returns 1 after writing "y".
TEST_F(ToolsFrameTest, TheSaveQuestionDecidesWhetherTheProjectCloses) {
    const QString path = TempPath(u"asked.txp"_qs);
    WriteFile(path, "x");
    const struct {
        int answer;
        int result;
        bool open;
        const char* file;
    } cases[] = {{platform::IDCANCEL, 0, true, "x"},
                 {platform::IDNO, 1, false, "x"},
                 {platform::IDYES, 1, false, "y"}};
    for (const auto& c : cases) {
        CTextTool tool;
        ASSERT_TRUE(tool.LoadLanguage(u"1033\n"_qs));
        ASSERT_EQ(tool.OpenProject(path, 0), 1);
        *tool.m_project = "y";
        tool.SetModified();
        Dialogs().ExpectBox(c.answer);
        EXPECT_EQ(tool.CloseProject(), c.result) << c.answer;
        EXPECT_EQ(tool.HasProject(), c.open);
        EXPECT_EQ(ReadFile(path), c.file);
        const platform::MessageBoxRequest& box = Dialogs().Boxes().back();
        EXPECT_EQ(box.key, u"210047"_qs);
        EXPECT_TRUE(box.text.contains(u"asked"_qs)) << "the file name without folder and extension";
        EXPECT_FALSE(box.text.contains(u".txp"_qs));
        // After Cancel the project is still open and locked; discarding drops it without a
        // question. The file is then reset, since the Yes row leaves "y" in it, and each row has
        // to start from "x".
        tool.DiscardProject();
        WriteFile(path, "x");
    }
    // Nothing modified: closed without a question.
    CTextTool tool;
    ASSERT_TRUE(tool.LoadLanguage(u"1033\n"_qs));
    ASSERT_EQ(tool.OpenProject(path, 0), 1);
    // The rows above have already raised boxes, so the count is compared with its value before the
    // close instead of with zero.
    const size_t boxes = Dialogs().Boxes().size();
    EXPECT_EQ(tool.CloseProject(), 1);
    EXPECT_EQ(Dialogs().Boxes().size(), boxes);
}

TEST_F(ToolsFrameTest, RecentFilesKeepTwelveNewestFirstAndAMissingOneIsAReadFailure) {
    platform::Settings profile(u"PX.Text"_qs);
    {
        CRecentFileList list(profile);
        // Fourteen paths go into twelve places, so 0 and 1 fall out and 13 down to 2 remain.
        // Adding 5 again moves it to the front instead of storing it twice, which gives 5, 13, 12
        // and so on, still twelve.
        for (int i = 0; i < 14; ++i)
            list.Add(u"/p/%1.txp"_qs.arg(i));
        list.Add(u"/p/5.txp"_qs);
        ASSERT_EQ(list.Entries().size(), CRecentFileList::kSize);
        EXPECT_EQ(list.Entries().front(), u"/p/5.txp"_qs);
        EXPECT_EQ(list.Entries()[1], u"/p/13.txp"_qs);
        EXPECT_EQ(list.Entries().count(u"/p/5.txp"_qs), 1);
        EXPECT_FALSE(list.Entries().contains(u"/p/1.txp"_qs));
    }
    // The first list ended with its block, so these entries must have come through the profile.
    CRecentFileList again(profile);
    EXPECT_EQ(again.Entries().size(), CRecentFileList::kSize) << "kept in the profile";
    // The index counts from 0 and the shown number from 1. An ampersand in the path is doubled,
    // because Qt takes a single one as the mnemonic mark. For two digits the mark goes before the
    // last: index 11 gives "1&2".
    EXPECT_EQ(CRecentFileList::MenuText(0, u"/a&b"_qs), u"&1 /a&&b"_qs);
    EXPECT_EQ(CRecentFileList::MenuText(11, u"/x"_qs), u"1&2 /x"_qs);

    // Rewritten before the tool is created, which uses the same PX.Text profile: a blank first
    // entry, then a path with no file behind it.
    profile.WriteString(u"Recent File List"_qs, u"File1"_qs, QString());
    profile.WriteString(u"Recent File List"_qs, u"File2"_qs, TempPath(u"gone.txp"_qs));
    CTextTool tool;
    ASSERT_TRUE(tool.LoadLanguage(u"1033\n"_qs));
    Dialogs().ExpectBox(platform::IDOK);
    tool.OnOpenRecentFile(0);
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210175"_qs})) << "a missing file is a read failure";
}

TEST_F(ToolsFrameTest, MenusAreTranslatedByKeyAndTheFrameFollowsTheProject) {
    CTextTool tool;
    ASSERT_TRUE(tool.InitInstance(u"1033\n"_qs));
    CToolsMainFrame* frame = tool.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), u"Text"_qs);
    EXPECT_EQ(frame->Command(CToolsMainFrame::ID_NEW)->text(), g_language.GetString(u"200011"_qs));
    // Save is disabled while no project is open, and is checked again after the open below.
    EXPECT_FALSE(frame->Command(CToolsMainFrame::ID_SAVE)->isEnabled());
    EXPECT_EQ(frame->Command(CToolsMainFrame::ID_OPEN)->toolTip(), u"Exit (Ctrl+O)"_qs);

    const QString path = TempPath(u"shown.txp"_qs);
    WriteFile(path, "");
    ASSERT_EQ(tool.OpenProject(path, 0), 1);
    EXPECT_EQ(frame->windowTitle(), u"Text - ["_qs + path + u']');
    EXPECT_TRUE(frame->Command(CToolsMainFrame::ID_SAVE)->isEnabled());

    // A look is applied and kept.
    frame->Command(216)->trigger();
    EXPECT_EQ(tool.Profile().ReadLong(QString(), u"ApplicationLook"_qs), 216);
    EXPECT_TRUE(frame->Command(216)->isChecked());
    EXPECT_FALSE(frame->Command(210)->isChecked());

    // A modified project asks on close; Cancel keeps the window.
    tool.SetModified();
    Dialogs().ExpectBox(platform::IDCANCEL);
    // close() returns false when the close is refused, so Cancel shows both in the result and in
    // the window staying visible. The next close asks again, and No lets it through without
    // saving.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    Dialogs().ExpectBox(platform::IDNO);
    EXPECT_TRUE(frame->close());
    tool.ExitInstance();

    // The action text itself serves as the key: "200011" is replaced by its translation, while a
    // text that is no key stays as it is.
    QMenu menu;
    menu.addAction(u"200011"_qs);
    menu.addMenu(u"200000"_qs)->addAction(u"no such key"_qs);
    TranslateMenu(&menu);
    EXPECT_EQ(menu.actions()[0]->text(), g_language.GetString(u"200011"_qs));
    EXPECT_EQ(menu.actions()[1]->menu()->actions()[0]->text(), u"no such key"_qs);
}

TEST_F(ToolsFrameTest, TheNewProjectDialogRefusesBadNamesAndAsksBeforeReplacing) {
    CTextTool tool;
    ASSERT_TRUE(tool.LoadLanguage(u"1033\n"_qs));
    const QString folder = TempPath(u"projects"_qs);
    QDir().mkpath(folder);
    tool.Profile().WriteString(QString(), u"ProjectPath"_qs, folder);
    WriteFile(folder + u"/there.txp"_qs, "");

    // The callback has to be registered before DoModal, which returns only once the dialog is
    // closed. Result and path are copied out because the dialog ends with the lambda.
    const auto run = [&](const std::function<void(QWidget*)>& act) {
        CProjectPropertyDlg dialog(tool.Names());
        AnswerNextModal(act);
        const int result = dialog.DoModal();
        return std::make_pair(result, dialog.GetPath());
    };
    // Empty, then invalid: the dialog stays with the name selected; then a good name.
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    auto [result, path] = run([&](QWidget* dialog) {
        // The folder field starts with the ProjectPath value written to the profile above.
        EXPECT_EQ(Control<QLineEdit>(dialog, CProjectPropertyDlg::IDC_FOLDER)->text(), folder);
        Press(dialog, CScrollDialog::IDOK);
        EXPECT_TRUE(dialog->isVisible());
        Control<QLineEdit>(dialog, CProjectPropertyDlg::IDC_NAME)->setText(u"a b"_qs);
        Press(dialog, CScrollDialog::IDOK);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Control<QLineEdit>(dialog, CProjectPropertyDlg::IDC_NAME)->selectedText(), u"a b"_qs);
        Control<QLineEdit>(dialog, CProjectPropertyDlg::IDC_NAME)->setText(u"fresh"_qs);
        Press(dialog, CScrollDialog::IDOK);
    });
    EXPECT_EQ(result, CScrollDialog::IDOK);
    // The dialog joins folder, name and the tool's extension, so the user types the name alone.
    EXPECT_EQ(path, folder + u"/fresh.txp"_qs);
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210334"_qs, u"210336"_qs}));

    // An existing file: No keeps the dialog, Yes replaces.
    Dialogs().ExpectBox(platform::IDNO);
    Dialogs().ExpectBox(platform::IDYES);
    // Built here and not through run, since IsReplacing is read from the dialog after it closes.
    CProjectPropertyDlg dialog(tool.Names());
    AnswerNextModal([&](QWidget* shown) {
        Control<QLineEdit>(shown, CProjectPropertyDlg::IDC_NAME)->setText(u"there"_qs);
        Press(shown, CScrollDialog::IDOK);
        EXPECT_TRUE(shown->isVisible());
        // The second press meets the same question, now answered Yes, and the dialog closes.
        Press(shown, CScrollDialog::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDOK);
    EXPECT_TRUE(dialog.IsReplacing());

    // The temporary project: "Template" in the tool's folder of the Documents folder.
    CProjectPropertyDlg temporary(tool.Names());
    AnswerNextModal([&](QWidget* shown) {
        Control<QCheckBox>(shown, CProjectPropertyDlg::IDC_TEMPORARY)->setChecked(true);
        // A temporary project has a fixed place and name, so the controls for choosing them are
        // switched off.
        EXPECT_FALSE(Control<QLineEdit>(shown, CProjectPropertyDlg::IDC_NAME)->isEnabled());
        EXPECT_FALSE(Control<QPushButton>(shown, CProjectPropertyDlg::IDC_BROWSE)->isEnabled());
        Press(shown, CScrollDialog::IDOK);
    });
    EXPECT_EQ(temporary.DoModal(), CScrollDialog::IDOK);
    // The tool's name forms the folder and its extension ends the file name. The documents path is
    // joined without a slash, so it must already end in one.
    EXPECT_EQ(temporary.GetPath(), g_fGetDocPath() + u"Text/Template.txp"_qs);
    EXPECT_TRUE(temporary.IsTemporary());
}

TEST_F(ToolsFrameTest, TheOptionsKeepTheLanguageForTheNextStartAndOfferToClose) {
    CTextTool tool;
    ASSERT_TRUE(tool.InitInstance(u"1033\n"_qs));
    const auto choose = [&](quint32 language, bool check) {
        AnswerNextModal([&](QWidget* shown) {
            auto* combo = Control<QComboBox>(shown, CSystemOptionDlg::IDC_LANGUAGE);
            // The entry is found by its language number, so the test does not depend on the order
            // of the list.
            combo->setCurrentIndex(combo->findData(language));
            Control<QCheckBox>(shown, CSystemOptionDlg::IDC_READ_ON_OPEN)->setChecked(check);
            Press(shown, CScrollDialog::IDOK);
        });
    };
    choose(2052, true);
    // No declines closing only: the language and the OpenReadParam flag are stored all the same,
    // and the window stays.
    Dialogs().ExpectBox(platform::IDNO);
    tool.OnOptions();
    EXPECT_EQ(tool.m_nLanguage, 2052u);
    EXPECT_EQ(tool.Profile().ReadString(QString(), u"ProjectLang"_qs), u"2052"_qs);
    EXPECT_EQ(tool.Profile().ReadLong(QString(), u"OpenReadParam"_qs), 1);
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210637"_qs}));
    EXPECT_TRUE(tool.GetMainFrame()->isVisible());

    // Back to the running language: nothing to ask.
    choose(1033, false);
    // 1033 is the language the tool was started with, so no answer is queued and the number of
    // keys stays at 1.
    tool.OnOptions();
    EXPECT_EQ(Dialogs().Keys().size(), 1);

    choose(2052, false);
    Dialogs().ExpectBox(platform::IDYES);
    tool.OnOptions();
    // The window may close only after OnOptions has returned, so events are processed in steps of
    // 20 ms, for about one second at most.
    for (int i = 0; i < 50 && tool.GetMainFrame()->isVisible(); ++i)
        QTest::qWait(20);
    EXPECT_FALSE(tool.GetMainFrame()->isVisible());
    tool.ExitInstance();
}

// An item wider than the pane is not cut to it: the tree scrolls sideways until the item shows whole.
TEST_F(ToolsFrameTest, AnItemWiderThanThePaneScrollsIntoViewWhole) {
    CViewTree tree;
    tree.resize(200, 200);
    tree.show();
    tree.SetImages({QIcon(u":/tools/commands/32771.png"_qs)});
    QTreeWidgetItem* root = tree.InsertItem(nullptr, u"road"_qs, 0, 0);
    const QString text = u"1 - TM-2A alarm controller"_qs;
    QTreeWidgetItem* module = tree.InsertItem(root, text, 0, 0x10001, true);
    root->setExpanded(true);
    // Lets the pending layout work run before any item is measured.
    QApplication::processEvents();
    // The item was inserted with the bold flag, and bold text is wider, so measuring with the
    // tree's plain font would ask for too little.
    QFont bold = tree.font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(text) + tree.iconSize().width();
    // A precondition of the test: if indent, icon and text fitted into the pane, the checks below
    // would pass without any scrolling.
    ASSERT_GT(tree.visualItemRect(module).left() + needed, tree.viewport()->width()) << "wider than the pane";
    EXPECT_GE(tree.visualItemRect(module).width(), needed);
    QScrollBar* sideways = tree.horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    // visualItemRect uses viewport coordinates, which shift with the scroll bar. At its maximum
    // the item's right edge must lie within the viewport.
    EXPECT_LE(tree.visualItemRect(module).right(), tree.viewport()->width());
}

TEST_F(ToolsFrameTest, TheTreeOpensItemsByDoubleClickAndThePaneOffersItsWindowMenu) {
    CTextTool tool;
    ASSERT_TRUE(tool.InitInstance(u"1033\n"_qs));
    CToolsMainFrame* frame = tool.GetMainFrame();
    CViewTree* tree = frame->GetTree();
    QTreeWidgetItem* root = tree->InsertItem(nullptr, u"root"_qs, 0, 0);
    QTreeWidgetItem* child = tree->InsertItem(root, u"child"_qs, 0, 0x20001, true);
    root->setExpanded(true);
    EXPECT_EQ(CViewTree::ItemData(child), 0x20001u);
    EXPECT_TRUE(child->font(0).bold());
    QList<QTreeWidgetItem*> opened;
    QObject::connect(tree, &CViewTree::itemOpened, [&](QTreeWidgetItem* item) { opened.append(item); });
    // The rectangle is in viewport coordinates, so the mouse events go to the viewport and not to
    // the tree itself.
    const QPoint at = tree->visualItemRect(child).center();
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(opened, QList<QTreeWidgetItem*>({child}));
    EXPECT_EQ(tree->currentItem(), child);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(root).center());
    // By default a double click toggles a Qt tree item that has children. The root was expanded
    // before, so it would be collapsed now.
    EXPECT_TRUE(root->isExpanded()) << "an opened item does not collapse";

    // A keyboard request on the tree opens no menu, neither the tree's nor the pane's.
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, at, tree->viewport()->mapToGlobal(at));
    // sendEvent delivers the event at once, so a menu opened by it would already be the active
    // popup in the next check.
    QApplication::sendEvent(tree->viewport(), &keyboard);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    CFileView* pane = frame->GetFileView();
    EXPECT_EQ(pane->windowTitle(), g_language.GetString(u"210518"_qs));
    QMenu* menu = pane->GetWindowMenu();
    QStringList items;
    for (QAction* action : menu->actions())
        items << action->objectName();
    EXPECT_EQ(items, QStringList({u"200239"_qs, u"200240"_qs, u"200243"_qs}));
    // The three entries are tried in turn: the first floats the pane, the second docks it again,
    // the third hides it. Floating has to come first, or the docking check would prove nothing.
    menu->actions()[0]->trigger();
    EXPECT_TRUE(pane->isFloating());
    menu->actions()[1]->trigger();
    EXPECT_FALSE(pane->isFloating());
    menu->actions()[2]->trigger();
    EXPECT_FALSE(pane->isVisible());
    tool.ExitInstance();
}

TEST_F(ToolsFrameTest, OpenSaveAsAndANewProjectOverAFileHeldElsewhere) {
    CTextTool tool;
    ASSERT_TRUE(tool.InitInstance(u"1033\n"_qs));
    CToolsMainFrame* frame = tool.GetMainFrame();
    EXPECT_EQ(frame->Command(CToolsMainFrame::ID_OPEN)->statusTip(), u"Quit the program"_qs)
        << "the status bar prompt is the part before the line break";
    const QString first = TempPath(u"first.txp"_qs);
    WriteFile(first, "one");
    // Queues the answer to the file prompt: accepted, with this path.
    Dialogs().ExpectPrompt({true, first, {}, {}});
    frame->Command(CToolsMainFrame::ID_OPEN)->trigger();
    ASSERT_EQ(tool.ProjectPath(), first);
    EXPECT_EQ(Dialogs().Prompts().back().title, g_language.GetString(u"211116"_qs));

    // Save as onto an existing file: asked first; the lock moves to the new file.
    const QString second = TempPath(u"second.txp"_qs);
    WriteFile(second, "old");
    // An explicitly disabled QAction ignores trigger(), so the states are brought in line with the
    // opened project before Save As is triggered.
    frame->UpdateCommandStates();
    Dialogs().ExpectPrompt({true, second, {}, {}});
    Dialogs().ExpectBox(platform::IDYES);
    frame->Command(CToolsMainFrame::ID_SAVE_AS)->trigger();
    EXPECT_EQ(tool.ProjectPath(), second);
    // The open project's content replaces "old", and the project then carries on under the second
    // path.
    EXPECT_EQ(ReadFile(second), "one");
    EXPECT_EQ(frame->windowTitle(), u"Text - ["_qs + second + u']');
    EXPECT_FALSE(CProjectLock::IsHeldElsewhere(first));
    EXPECT_TRUE(CProjectLock::IsHeldElsewhere(second));

    // A new project over a file another holds: "210924", nothing created, the old project closed.
    const QString folder = TempPath(u"new"_qs);
    QDir().mkpath(folder);
    WriteFile(folder + u"/held.txp"_qs, "held");
    CProjectLock other;
    // This separate lock plays the other holder of the file; the tool's own attempt must fail
    // against it.
    ASSERT_TRUE(other.Lock(folder + u"/held.txp"_qs));
    tool.Profile().WriteString(QString(), u"ProjectPath"_qs, folder);
    AnswerNextModal([](QWidget* dialog) {
        Control<QLineEdit>(dialog, CProjectPropertyDlg::IDC_NAME)->setText(u"held"_qs);
        Press(dialog, CScrollDialog::IDOK);
    });
    Dialogs().ExpectBox(platform::IDYES); // replace it
    // Agreeing to replace does not override the lock: the next box reports the held file, and its
    // content stays "held".
    Dialogs().ExpectBox(platform::IDOK);
    frame->Command(CToolsMainFrame::ID_NEW)->trigger();
    EXPECT_EQ(Dialogs().Keys().last(), u"210924"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(folder + u"/held.txp"_qs));
    EXPECT_EQ(ReadFile(folder + u"/held.txp"_qs), "held");
    // The previous project had been saved by Save As, so it closes without a question, and the
    // failed creation does not bring it back.
    EXPECT_FALSE(tool.HasProject());
    tool.ExitInstance();
}

} // namespace
