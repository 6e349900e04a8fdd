// The road through the window: a project made and opened through the File menu shows its tree, and a
// double click or Enter on a unit opens it in the active child window.

#include "docframework.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/cryptdlg.h"
#include "ladrion/maintenance/elemmemorydlg.h"
#include "ladrion/maintenance/filecryptdlg.h"
#include "ladrion/workspace/elemmemoryopener.h"
#include "ladrion/workspace/treedialogs.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/configtables.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/crypter.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "trellink/communicater.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

namespace {

using Tree = CWorkSpaceTreeCtrl;

// scripts/screenshot asks for a dialog's picture by naming its file in the variable.
void SaveDialogPicture(QWidget* dialog, const char* variable) {
    // Without the variable nothing is grabbed or written, so an ordinary test run leaves no
    // picture behind. A failed save is recorded as a failure but does not stop the dialog's
    // script.
    if (const QString picture = qEnvironmentVariable(variable); !picture.isEmpty()) {
        EXPECT_TRUE(dialog->grab().save(picture));
    }
}

class ProjectTreeRoadTest : public IdeFixture {
protected:
    // The document factories and view classes are in place before RegisterDocTemplates runs, and
    // the whole registration is done before a test calls StartIde.
    void SetUp() override {
        IdeFixture::SetUp();
        RegisterWorkspacePanes();
        for (int index : {0, 1})
            SetTemplateDocument(index, [] { return new StandInDoc; });
        for (const QString& name : {u"CILView"_qs, u"CLDView"_qs})
            RegisterViewClass(name, [] { return new StandInView; });
        RegisterViewClass(kLVTViewClass, [] { return new StandInPane; });
        RegisterDocTemplates();
    }
    void TearDown() override {
        StopIde();
        for (int index : {0, 1})
            SetTemplateDocument(index, {});
        RegisterDocTemplates();
        ForgetWorkspacePanes();
        IdeFixture::TearDown();
    }

    // File, New with the project dialog filled as a person does.
    QString NewProject(const QString& name, const QString& library) {
        // The returned path is worked out here and not asked of the application: the name "Line"
        // gives projects/Line/Line.kprj. It is returned even when the dialog failed, so a caller
        // has to check that a project is open.
        const QString parent = Folder().SubFolder(u"projects"_qs);
        // The dialog lists display names while the tests name a library, so the library file's
        // base name is matched to find the text to choose. If several entries match, the last one
        // wins; with no match the text stays empty.
        QString model;
        for (const tagZqmLib& entry : TheConfigTables().GetSupportedModels()) {
            if (QFileInfo(entry.strLibPath).completeBaseName() == library)
                model = entry.strDisplayName;
        }
        // Answers the folder prompt that the click on button 1053 raises inside the dialog. It is
        // queued now because the dialog runs within TriggerCommand below, when this function can
        // no longer step in.
        Dialogs().ExpectPrompt(platform::PromptAnswer{true, parent, {}, {}});
        // The script runs later, when the dialog opens, so it takes copies of the name and the
        // model.
        AnswerNextModal([=](QWidget* dialog) {
            QTest::keyClicks(Control<QLineEdit>(dialog, 1052), name);
            QTest::mouseClick(Control<QPushButton>(dialog, 1053), Qt::LeftButton);
            auto* series = Control<QComboBox>(dialog, 2238);
            auto* models = Control<QComboBox>(dialog, 1045);
            // The model list depends on the chosen series, so the series are tried in turn until
            // the model turns up. The test comes before each step: if the third series holds it, n
            // = 0, 1 and 2 are selected and the check at n = 3 ends the loop. If the list already
            // holds the model, the series is left alone.
            for (int n = 0; n < series->count() && models->findText(model) < 0; ++n)
                series->setCurrentIndex(n);
            models->setCurrentIndex(models->findText(model));
            QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        });
        EXPECT_TRUE(TriggerCommand(frameid::kNewProject));
        return parent + u'/' + name + u'/' + name + u".kprj"_qs;
    }

    // A right click on the item; the menu that opens, null when none.
    static QMenu* OpenMenu(CWorkSpaceTreeCtrl* tree, QTreeWidgetItem* item) {
        // The item has to be in view first, since the click position is taken from its rectangle
        // in the viewport. The event goes to the viewport for the same reason: its position is in
        // viewport coordinates.
        tree->scrollToItem(item);
        const QRect rect = tree->visualItemRect(item);
        QContextMenuEvent click(QContextMenuEvent::Mouse, rect.center(),
                                tree->viewport()->mapToGlobal(rect.center()));
        QCoreApplication::sendEvent(tree->viewport(), &click);
        // The menu is found as a direct child of the tree, which works because the event handler
        // returns while the menu is still open. A menu left over from an earlier click would be
        // found just the same, so callers clear theirs away first.
        return tree->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // A right click on the item and a click on the command in the menu that opens.
    static void ChooseFromMenu(CWorkSpaceTreeCtrl* tree, QTreeWidgetItem* item, int command,
                               const QString& picture = {}) {
        // The assertions leave this helper and not the test that called it. After a failure here
        // the test is marked as failed but its next lines still run.
        QMenu* menu = OpenMenu(tree, item);
        ASSERT_NE(menu, nullptr);
        // The menu's actions carry their command number, in decimal, as object name; the visible
        // text plays no part, so the lookup does not depend on the language.
        QAction* action = menu->findChild<QAction*>(QString::number(command));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        if (!picture.isEmpty()) {
            // A pop-up is a window of its own and is missing from a grab of the main window. Its
            // picture is therefore painted over the grab, at its screen position mapped into the
            // window.
            QCoreApplication::processEvents();
            QPixmap shot = tree->window()->grab();
            QPainter painter(&shot);
            painter.drawPixmap(tree->window()->mapFromGlobal(menu->pos()), menu->grab());
            // The painter has to let go of the pixmap before the pixmap is saved.
            painter.end();
            EXPECT_TRUE(shot.save(picture));
        }
        // Triggering the action runs the command without a mouse click, so the menu does not close
        // by itself and is closed by hand.
        action->trigger();
        menu->close();
        // Deferred deletions are sent explicitly because processEvents may leave them pending. A
        // closed menu still waiting for its deletion would otherwise remain a child of the tree
        // and could be picked up by the next OpenMenu.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The IDE started and a new project of the name made through the File menu; the tree's pane, null
    // when something failed.
    CWorkspaceBar* StartWithNewProject(const QString& name, QString& path,
                                       const QString& model = u"MR620"_qs) {
        // When the IDE does not start, the path is left as the caller passed it.
        if (!StartIde())
            return nullptr;
        QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
        path = NewProject(name, model);
        // An open project is the proof that the dialog script worked; the cast also gives null if
        // the pane holds some other widget.
        return theApp.IsProjectOpen() ? qobject_cast<CWorkspaceBar*>(pane->widget()) : nullptr;
    }

    // Null both when no child window is active and when the active one holds a document of another
    // class, so tests assert on it before asking for the file id.
    static CMDIDocBase* ActiveDocument() {
        CMDIChildFrame* frame = GetDocManager().GetActiveFrame();
        return frame ? qobject_cast<CMDIDocBase*>(frame->GetActiveDocument()) : nullptr;
    }
};

TEST_F(ProjectTreeRoadTest, OpenedProjectShowsItsTreeAndUnitsOpenFromIt) {
    QString path;
    CWorkspaceBar* bar = StartWithNewProject(u"Line"_qs, path);
    ASSERT_NE(bar, nullptr);
    CMainFrame* frame = theApp.GetMainFrame();
    // The unit is made directly through the application, not through a menu. Its id is kept
    // because it finds the unit again after the project has been closed and reopened.
    const std::uint32_t sub = theApp.NewProgramFile(FILE_CATEGORY_SUB, FILE_TYPE_IL, false, 0, u"SBR_1"_qs);
    ASSERT_TRUE(TriggerCommand(frameid::kSaveProject));
    ASSERT_TRUE(TriggerCommand(frameid::kCloseProject));
    EXPECT_EQ(bar->GetTree()->topLevelItemCount(), 0) << "the tree empties with the project";

    Dialogs().ExpectPrompt(platform::PromptAnswer{true, path, {}, {}});
    ASSERT_TRUE(TriggerCommand(frameid::kOpenProject));
    ASSERT_TRUE(theApp.IsProjectOpen());
    // The tree is asked for again after reopening, and the items below are looked up afresh; none
    // is carried over from before the close.
    CWorkSpaceTreeCtrl* tree = bar->GetTree();
    ASSERT_NE(tree->GetCategoryItem(Tree::ROOT), nullptr);
    EXPECT_EQ(tree->GetCategoryItem(Tree::ROOT)->text(0),
              u"Line("_qs + theApp.GetProjCenter()->GetModel() + u")"_qs);
    EXPECT_EQ(frame->GetPane(frameid::kProjectTreePane)->windowTitle(),
              g_language.GetString(u"210518"_qs, 1));
    QTreeWidgetItem* programs = tree->GetCategoryItem(Tree::PROGRAMS);
    // The project hands out unsigned ids while the tree searches by signed ones, hence the cast
    // here and in the other tests.
    QTreeWidgetItem* subItem = tree->FindFileItem(qint32(sub));
    QTreeWidgetItem* mainItem = tree->FindFileItem(1);
    ASSERT_NE(subItem, nullptr);
    ASSERT_NE(mainItem, nullptr);
    EXPECT_EQ(subItem->parent(), programs);
    EXPECT_EQ(programs->child(0), mainItem) << "the main program comes first";
    EXPECT_EQ(subItem->text(0), u"SBR_1"_qs);
    // Starts the count of child windows from zero, so that the two found at the end are the two
    // opened from the tree. The deferred deletions are flushed so that closed windows are really
    // gone.
    GetDocManager().CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    frame->resize(1280, 800);
    frame->show();
    // On a first start the pane took the width of the tree's labels: no label is cut, no scroll bar.
    QCoreApplication::processEvents();
    EXPECT_FALSE(tree->horizontalScrollBar()->isVisible());
    // A hidden scroll bar alone could still have a range; a maximum of 0 shows that the labels fit
    // the width.
    EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
    // scripts/screenshot asks for a picture of the window with the project open.
    if (const QString picture = qEnvironmentVariable("LADRION_TREE_PICTURE"); !picture.isEmpty()) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->grab().save(picture));
    }
    tree->scrollToItem(subItem);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(subItem).center());
    ASSERT_NE(ActiveDocument(), nullptr);
    EXPECT_EQ(ActiveDocument()->GetFileId(), int(sub));

    // Enter acts on the current item, so the main program is made current without a click that
    // might itself open something.
    tree->setCurrentItem(mainItem);
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_NE(ActiveDocument(), nullptr);
    EXPECT_EQ(ActiveDocument()->GetFileId(), 1);
    // The subroutine's window stays open beside the main program's: opening the second unit must
    // not replace the first.
    EXPECT_EQ(GetDocManager().GetFrames().size(), 2);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// Two subroutines are changed on disk while the project is closed: one is overwritten with plain
// text, the other is encrypted. The tree must tell them apart when the project opens, by picture
// and by what a double click does.
TEST_F(ProjectTreeRoadTest, ADamagedUnitShowsNoLockAndSaysItsFileCannotBeRead) {
    QString path;
    CWorkspaceBar* bar = StartWithNewProject(u"Worn"_qs, path);
    ASSERT_NE(bar, nullptr);
    theApp.GetMainFrame()->show();
    const std::uint32_t worn = theApp.NewProgramFile(FILE_CATEGORY_SUB, FILE_TYPE_IL, false, 0, u"SBR_1"_qs);
    const std::uint32_t locked =
        theApp.NewProgramFile(FILE_CATEGORY_SUB, FILE_TYPE_IL, false, 0, u"SBR_2"_qs);
    QString wornFile;
    QString lockedFile;
    // The paths are read while the project is open; the files are changed after it is closed, so
    // the new contents are met when the project is opened again.
    ASSERT_TRUE(theApp.GetFileDataPathById(worn, wornFile));
    ASSERT_TRUE(theApp.GetFileDataPathById(locked, lockedFile));
    ASSERT_TRUE(TriggerCommand(frameid::kSaveProject));
    ASSERT_TRUE(TriggerCommand(frameid::kCloseProject));
    ASSERT_TRUE(CCrypter::EncryptFileW(lockedFile, u"pw"_qs, kDocHeaderLength, kDocCryptFlagPos));
    QFile file(wornFile);
    // Truncating removes the whole unit, header included, so nothing of the old contents can be
    // read in its place.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("written over by another program; no unit any more");
    file.close();

    Dialogs().ExpectPrompt(platform::PromptAnswer{true, path, {}, {}});
    ASSERT_TRUE(TriggerCommand(frameid::kOpenProject));
    CWorkSpaceTreeCtrl* tree = bar->GetTree();
    QTreeWidgetItem* wornItem = tree->FindFileItem(qint32(worn));
    QTreeWidgetItem* lockedItem = tree->FindFileItem(qint32(locked));
    ASSERT_NE(wornItem, nullptr);
    ASSERT_NE(lockedItem, nullptr);
    // The text that now stands where the header was must not be taken for a mark of protection, so
    // the damaged unit keeps the plain picture.
    EXPECT_EQ(Tree::GetItemImage(wornItem), treeid::IMG_SUB);
    EXPECT_EQ(Tree::GetItemImage(lockedItem), treeid::IMG_LOCKED_SUB);

    const auto doubleClick = [tree](QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    };
    // Both counts are taken after the project is open, since making and opening it has already
    // used prompts and may have opened windows. The checks below compare against these figures.
    const qsizetype frames = GetDocManager().GetFrames().size();
    const size_t prompts = Dialogs().Prompts().size();
    Dialogs().ExpectBox(platform::IDOK);
    doubleClick(wornItem);
    // The list is compared as a whole, so this also shows that no other message box came up since
    // the test began.
    ASSERT_EQ(Dialogs().Keys(), QStringList{u"3962003"_qs});
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"SBR_1"_qs));
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(wornFile));
    EXPECT_EQ(Dialogs().Prompts().size(), prompts) << "no password is asked for";

    // The unit that really carries protection asks for its password.
    Dialogs().ExpectPrompt(platform::PromptAnswer{});
    // The default answer supplies no password, so the unit stays shut while the prompt itself is
    // counted.
    doubleClick(lockedItem);
    ASSERT_EQ(Dialogs().Prompts().size(), prompts + 1);
    EXPECT_EQ(Dialogs().Prompts().back().kind, platform::PromptKind::Password);
    // Covers both double clicks: neither the damaged nor the protected unit opened a window.
    EXPECT_EQ(GetDocManager().GetFrames().size(), frames);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// The tree's menu is a pop-up like every other: a chosen item, Escape or a click elsewhere closes it.
TEST_F(ProjectTreeRoadTest, ContextMenusCloseOnAChoiceEscapeOrAClickElsewhere) {
    QString path;
    CWorkspaceBar* bar = StartWithNewProject(u"Menus"_qs, path);
    ASSERT_NE(bar, nullptr);
    CMainFrame* frame = theApp.GetMainFrame();
    frame->resize(1000, 700);
    frame->show();
    QCoreApplication::processEvents();
    CWorkSpaceTreeCtrl* tree = bar->GetTree();
    QTreeWidgetItem* root = tree->GetCategoryItem(Tree::ROOT);
    // The menu is held in a QPointer, which turns null when the menu is deleted. That lets the
    // check below ask about it after it may be gone.
    const auto open = [tree, root] {
        QPointer<QMenu> menu = OpenMenu(tree, root);
        QCoreApplication::processEvents();
        return menu;
    };
    // Closing may hide the menu or delete it, so either counts. Events and deferred deletions are
    // run first to let the closing finish.
    const auto closed = [](const QPointer<QMenu>& menu) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !menu || !menu->isVisible();
    };

    QPointer<QMenu> menu = open();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    // Being the active pop-up is what makes Qt pass keys and clicks to the menu, on which the
    // Escape and outside-click steps rely.
    EXPECT_EQ(QApplication::activePopupWidget(), menu.data());
    // The key goes to the main window's handle, not to the menu, so that Qt itself has to route it
    // to the open pop-up as it does for real input.
    QTest::keyClick(frame->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(closed(menu)) << "Escape";

    menu = open();
    ASSERT_NE(menu, nullptr);
    // The point lies 20 pixels in from the lower right corner; in a window of 1000 by 700 that is
    // (980, 680).
    QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, {},
                      QPoint(frame->width() - 20, frame->height() - 20));
    EXPECT_TRUE(closed(menu)) << "a click elsewhere";

    menu = open();
    ASSERT_NE(menu, nullptr);
    QAction* save = menu->findChild<QAction*>(QString::number(treecmd::kSaveProject));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    bool ran = false;
    // The flag shows that the click reached the command: a menu that closed without running it
    // would still pass the check for closing.
    QObject::connect(save, &QAction::triggered, save, [&ran] { ran = true; });
    // This is a real click, unlike ChooseFromMenu, because the closing by choice is under test.
    // The action's rectangle is in the menu's own coordinates, which are also those of its window.
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(save).center());
    EXPECT_TRUE(ran);
    EXPECT_TRUE(closed(menu)) << "an item chosen";
}

TEST_F(ProjectTreeRoadTest, UnitAddedRenamedAndMovedStaysInStepWithTheProjectFile) {
    QString path;
    CWorkspaceBar* bar = StartWithNewProject(u"Road"_qs, path);
    ASSERT_NE(bar, nullptr);
    CMainFrame* frame = theApp.GetMainFrame();
    frame->resize(1280, 800);
    frame->show();
    CWorkSpaceTreeCtrl* tree = bar->GetTree();
    QTreeWidgetItem* programs = tree->GetCategoryItem(Tree::PROGRAMS);

    Dialogs().ExpectPrompt(platform::PromptAnswer{true, u"Valves"_qs, {}, {}});
    ChooseFromMenu(tree, programs, treecmd::kNewFolder);
    // The test relies on the tree making the new folder its current item.
    QTreeWidgetItem* folder = tree->currentItem();
    ASSERT_NE(folder, nullptr);
    // The id is kept instead of the item, because the tree may be rebuilt before the drop; the
    // folder is looked up by this id again then.
    const qint32 folderId = Tree::GetItemData(folder);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, u"Fill"_qs, {}, {}});
    ChooseFromMenu(tree, tree->GetCategoryItem(Tree::PROGRAMS), treecmd::kNewSubroutine);
    tagFileProp entry;
    ASSERT_TRUE(theApp.GetProjCenter()->FindFileByName(u"Fill"_qs, entry));
    const std::uint32_t sub = entry.dwFileId;
    GetDocManager().CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Rename typed into the label editor, opened with F2.
    tree->setCurrentItem(tree->FindFileItem(qint32(sub)));
    QTest::keyClick(tree, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    // Hidden line edits are passed over; of the visible ones the last found is taken. If there is
    // none, the pointer stays null and the assertion below stops the test.
    for (QLineEdit* open : tree->findChildren<QLineEdit*>())
        editor = open->isVisible() ? open : editor;
    ASSERT_NE(editor, nullptr);
    // The label editor opens with its text selected, so one Backspace clears the old name. Were it
    // left in place, the typed text would be added to "Fill" instead of replacing it.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, u"Refill"_qs);
    QTest::keyClick(editor, Qt::Key_Return);
    // Handling one event may post another, so a few passes are made to let the rename settle
    // before the tree is used again.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::processEvents();

    // Dragged into the folder.
    tree = bar->GetTree();
    QTreeWidgetItem* target = tree->FindItemByData(tree->topLevelItem(0), folderId);
    ASSERT_NE(target, nullptr);
    // The drop is made by calling the tree's own handler, without simulating a mouse drag.
    ASSERT_TRUE(tree->DropOn(tree->FindFileItem(qint32(sub)), target, {}));
    ASSERT_TRUE(TriggerCommand(frameid::kSaveProject));
    ASSERT_TRUE(TriggerCommand(frameid::kCloseProject));

    // Opened again: the tree, the project file and the file on disk agree.
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, path, {}, {}});
    ASSERT_TRUE(TriggerCommand(frameid::kOpenProject));
    // The same record is filled afresh from the reopened project, so the checks below see what was
    // saved and not what was in memory before.
    ASSERT_TRUE(theApp.GetFileProp(sub, entry));
    EXPECT_EQ(entry.strName, u"Refill"_qs);
    EXPECT_EQ(qint32(entry.dwFolderId), folderId);
    EXPECT_TRUE(QFileInfo::exists(entry.strPath));
    // Just the start of the file name is checked: the file on disk must follow the rename,
    // whatever comes after the name.
    EXPECT_TRUE(QFileInfo(entry.strPath).fileName().startsWith(u"Refill"_qs));
    QTreeWidgetItem* item = bar->GetTree()->FindFileItem(qint32(sub));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), u"Refill"_qs);
    ASSERT_NE(item->parent(), nullptr);
    EXPECT_EQ(item->parent()->text(0), u"Valves"_qs);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(ProjectTreeRoadTest, MotionNodesChangeTheSystemBlockThroughTheirMenus) {
    QString path;
    CWorkspaceBar* bar = StartWithNewProject(u"Axes"_qs, path, u"MR918"_qs);
    ASSERT_NE(bar, nullptr);
    CMainFrame* frame = theApp.GetMainFrame();
    frame->resize(1280, 800);
    frame->show();
    frame->resizeDocks({frame->GetPane(frameid::kProjectTreePane)}, {340}, Qt::Horizontal);
    CWorkSpaceTreeCtrl* tree = bar->GetTree();
    ASSERT_NE(tree->GetCategoryItem(Tree::MOTION), nullptr);
    // The bus's slaves come from the add-device dialog or a scan: two are put there directly.
    tagEtherCATSetting& bus = theApp.GetDataCenter()->GetSysBlockInfoPtr()->EtherCATSetting;
    for (const QString& name : {u"Drive A"_qs, u"Drive B"_qs}) {
        tagEtherCATSlave slave;
        slave.strName = name;
        bus.arrSlaves.append(slave);
    }
    bus.byEnable = 1;
    // The slaves were added behind the tree's back, so it has to be told to rebuild their items
    // before a menu can be opened on them.
    tree->RebuildSlaveItems(true);

    // Command 33175 adds one axis per call, so choosing it twice gives the two axes checked below.
    ChooseFromMenu(tree, tree->GetCategoryItem(Tree::MOTION), 33175);
    ChooseFromMenu(tree, tree->GetCategoryItem(Tree::MOTION), 33175);
    ASSERT_EQ(bus.arrAxes.size(), 2);
    // Ties the second axis to slave index 1, "Drive B". Moving that slave up puts it at index 0,
    // so the axis's number has to change from 1 to 0 to keep pointing at the same drive.
    bus.arrAxes[1].wSlave = 1;
    QTreeWidgetItem* second = tree->GetCategoryItem(Tree::ETHERCAT)->child(1);
    // scripts/screenshot asks for a picture of a slave's menu.
    ChooseFromMenu(tree, second, treecmd::kSlaveUp, qEnvironmentVariable("LADRION_MOTION_PICTURE"));
    EXPECT_EQ(bus.arrSlaves[0].strName, u"Drive B"_qs);
    EXPECT_EQ(bus.arrAxes[1].wSlave, 0) << "the axis follows its slave";
    // The bus was switched on by hand above; after this command it must be found switched off in
    // the reopened project.
    ChooseFromMenu(tree, tree->GetCategoryItem(Tree::ETHERCAT), 33148);
    ChooseFromMenu(tree, tree->GetCategoryItem(Tree::CAMS), 33192);
    ASSERT_TRUE(TriggerCommand(frameid::kSaveProject));
    ASSERT_TRUE(TriggerCommand(frameid::kCloseProject));

    Dialogs().ExpectPrompt(platform::PromptAnswer{true, path, {}, {}});
    ASSERT_TRUE(TriggerCommand(frameid::kOpenProject));
    // The settings are fetched again after reopening, so the checks read what came from the file
    // and not the reference used before the close.
    const tagSysBlockInfo& info = *theApp.GetDataCenter()->GetSysBlockInfoPtr();
    EXPECT_EQ(info.EtherCATSetting.byEnable, 0);
    ASSERT_EQ(info.EtherCATSetting.arrSlaves.size(), 2);
    EXPECT_EQ(info.EtherCATSetting.arrSlaves[0].strName, u"Drive B"_qs);
    EXPECT_EQ(info.CamList.size(), 1u);
    tree = bar->GetTree();
    QTreeWidgetItem* motion = tree->GetCategoryItem(Tree::MOTION);
    ASSERT_EQ(motion->childCount(), 2);
    EXPECT_EQ(motion->child(1)->text(0), u"Axis01"_qs);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// A person protects a unit from the tree with its password dialog; opened again, the unit asks for the
// password, refuses a wrong one and opens with the right one. The project password and the batch
// protection open from the tree and the File menu.
TEST_F(ProjectTreeRoadTest, AUnitProtectedFromTheTreeOpensOnlyWithItsPassword) {
    RegisterProtectionDialogs();
    QString path;
    CWorkspaceBar* bar = StartWithNewProject(u"Guard"_qs, path);
    ASSERT_NE(bar, nullptr);
    CMainFrame* frame = theApp.GetMainFrame();
    frame->resize(1000, 700);
    frame->show();
    const std::uint32_t sub = theApp.NewProgramFile(FILE_CATEGORY_SUB, FILE_TYPE_IL, false, 0, u"SBR_1"_qs);
    CWorkSpaceTreeCtrl* tree = bar->GetTree();
    // The unit was made directly through the application, so the tree is refreshed before its item
    // is looked for.
    tree->RefreshProjectItems();
    // The item is looked up at each call, because protecting the unit may change the tree. The
    // assertion leaves just this lambda, not the test.
    const auto doubleClick = [tree, sub] {
        QTreeWidgetItem* item = tree->FindFileItem(qint32(sub));
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    };
    // The unit is opened first so that the test can see protection close its editor.
    doubleClick();
    ASSERT_NE(frame->FindFileFrame(int(sub)), nullptr);

    AnswerNextModal([](QWidget* dialog) {
        QTest::keyClicks(Control<QLineEdit>(dialog, CCryptDlg::IDC_PASSWORD), u"Ab 1~"_qs);
        QTest::keyClicks(Control<QLineEdit>(dialog, CCryptDlg::IDC_CONFIRM), u"Ab 1~"_qs);
        SaveDialogPicture(dialog, "LADRION_UNIT_PASSWORD_PICTURE");
        QTest::mouseClick(Control<QPushButton>(dialog, CScrollDialog::IDOK), Qt::LeftButton);
    });
    // Answers the message box that follows once the password dialog is accepted.
    Dialogs().ExpectBox(platform::IDOK);
    ChooseFromMenu(tree, tree->FindFileItem(qint32(sub)), treecmd::kProtect);
    EXPECT_EQ(Dialogs().Keys().last(), u"210421"_qs);
    EXPECT_EQ(frame->FindFileFrame(int(sub)), nullptr) << "its editor closed";
    EXPECT_EQ(Tree::GetItemImage(tree->FindFileItem(qint32(sub))), treeid::IMG_LOCKED_SUB);

    // Two answers are needed for a wrong password: one for the prompt and one for the message that
    // refuses it.
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, u"wrong"_qs, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    doubleClick();
    EXPECT_EQ(Dialogs().Prompts().back().kind, platform::PromptKind::Password);
    EXPECT_EQ(Dialogs().Keys().last(), u"210374"_qs);
    EXPECT_EQ(frame->FindFileFrame(int(sub)), nullptr);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, u"Ab 1~"_qs, {}, {}});
    doubleClick();
    ASSERT_NE(ActiveDocument(), nullptr);
    EXPECT_EQ(ActiveDocument()->GetFileId(), int(sub));

    // The project password dialog from the project's menu, left with Cancel.
    AnswerNextModal([](QWidget* dialog) {
        SaveDialogPicture(dialog, "LADRION_PROJECT_PASSWORD_PICTURE");
        QTest::mouseClick(Control<QPushButton>(dialog, CScrollDialog::IDCANCEL), Qt::LeftButton);
    });
    ChooseFromMenu(tree, tree->GetCategoryItem(Tree::ROOT), treecmd::kOpenPassword);
    // Leaving the dialog with Cancel must not set a project password.
    EXPECT_TRUE(theApp.GetProjCenter()->GetPassword().isEmpty());

    // The batch protection from the File menu lists the unit as protected.
    AnswerNextModal([sub](QWidget* dialog) {
        auto* list = Control<QTreeWidget>(dialog, CFileCryptDlg::IDC_LIST);
        // The protected unit is told from the others by the file id stored in its row. The other
        // rows are ticked for the picture, but the dialog is left with Cancel, so they are not
        // protected.
        for (int at = 0; at < list->topLevelItemCount(); ++at) {
            QTreeWidgetItem* row = list->topLevelItem(at);
            if (row->data(0, CFileCryptDlg::kFileIdRole).toUInt() == sub) {
                EXPECT_EQ(row->text(CFileCryptDlg::COL_STATE), g_language.GetString(u"402"_qs));
            } else {
                row->setCheckState(CFileCryptDlg::COL_CHECK, Qt::Checked);
            }
        }
        dialog->resize(560, 420);
        SaveDialogPicture(dialog, "LADRION_BATCH_PROTECTION_PICTURE");
        QTest::mouseClick(Control<QPushButton>(dialog, CScrollDialog::IDCANCEL), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kEncryptUnits));
    EXPECT_TRUE(TriggerCommand(frameid::kSaveProject));
    EXPECT_TRUE(Dialogs().AllAnswered());
    // Empty entries replace the two password dialogs, so they do not stay registered for later
    // tests.
    RegisterDialog(dialogkey::kProtectUnit, {});
    RegisterDialog(dialogkey::kProjectPassword, {});
}

// A project downloaded into PLC > Simulator; an element memory table added from the node's menu, opened,
// uploaded from the controller and edited; opened again it shows the uploaded and the typed values.
TEST_F(ProjectTreeRoadTest, AnElementMemoryTableUploadedFromTheSimulatorAndEdited) {
    // Puts an empty opener in place and keeps the one found there, so that it can be put back at
    // the end of the test.
    const TreeDialogOpener previous = RegisterTreeDialog(TreeDialog::ElemMemory, {});
    RegisterElemMemoryOpener();
    UseRealLink();
    QString path;
    CWorkspaceBar* bar = StartWithNewProject(u"Memory"_qs, path);
    ASSERT_NE(bar, nullptr);
    CMainFrame* frame = theApp.GetMainFrame();
    frame->resize(1000, 700);
    frame->show();
    // PLC > Simulator, as a person tries the table without a controller.
    ASSERT_TRUE(RunInSimulatorByMenu(Dialogs())) << Dialogs().Keys().join(u' ').toStdString();
    // The controller's D5 holds a value, written as another program would.
    CSoftAddrMap seed;
    auto* d5 = new tagSoftAddr(u"D5"_qs, 0, QString(), ZQM_DATA_INT, 0);
    d5->m_strValue = u"1234"_qs;
    // The map is keyed by the address's own key, so the key is asked of the object and not built
    // here.
    seed.SetAt(d5->GetKey(), d5);
    // The write is synchronous: when it returns as done, the value is in the simulator and the
    // later upload can read it.
    ASSERT_EQ(CCommunicater::WriteElemValue(&seed, nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);

    CWorkSpaceTreeCtrl* tree = bar->GetTree();
    QTreeWidgetItem* node = tree->GetCategoryItem(Tree::ELEM_MEMORY);
    ASSERT_NE(node, nullptr);
    ChooseFromMenu(tree, node, treecmd::kNewElemMemory);
    ASSERT_EQ(node->childCount(), 1);
    const auto open = [tree, node] {
        QTreeWidgetItem* table = node->child(0);
        tree->scrollToItem(table);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(table).center());
    };

    // The two boxes are answered in the order they appear: Yes to the first, OK to the second.
    // Their keys are compared in the same order after the dialog closes.
    Dialogs().ExpectBox(platform::IDYES);
    Dialogs().ExpectBox(platform::IDOK);
    AnswerNextModal([](QWidget* dialog) {
        QTest::mouseClick(Control<QPushButton>(dialog, CElemMemoryDlg::IDC_UPLOAD), Qt::LeftButton);
        auto* grid = Control<CVSFlexGrid>(dialog, CElemMemoryDlg::IDC_GRID);
        // The value seeded in D5 shows in row 1, column 6. The edit goes to column 2 of the same
        // row, so the uploaded and the typed value can be checked apart.
        EXPECT_EQ(grid->TextMatrix(1, 6), u"1234"_qs);
        EditCellText(*grid, 1, 2, u"-77"_qs);
        SaveDialogPicture(dialog, "LADRION_ELEMMEMORY_PICTURE");
        QTest::mouseClick(Control<QPushButton>(dialog, CScrollDialog::IDOK), Qt::LeftButton);
    });
    open();
    // Running in the simulator may have left keys of its own, so the last two are compared: with
    // five keys in the list, mid(3) gives the fourth and fifth.
    EXPECT_EQ(Dialogs().Keys().mid(Dialogs().Keys().size() - 2), (QStringList{u"3996307"_qs, u"210811"_qs}));

    // The texts are copied out of the grid while the dialog is open and compared after it has
    // closed. The array is captured by reference, so it has to outlive the call to open below.
    QString shown[2];
    AnswerNextModal([&shown](QWidget* dialog) {
        auto* grid = Control<CVSFlexGrid>(dialog, CElemMemoryDlg::IDC_GRID);
        shown[0] = grid->TextMatrix(1, 6);
        shown[1] = grid->TextMatrix(1, 2);
        // Left with Cancel, so this second visit shows what the first one stored and changes
        // nothing.
        QTest::mouseClick(Control<QPushButton>(dialog, CScrollDialog::IDCANCEL), Qt::LeftButton);
    });
    open();
    EXPECT_EQ(shown[0], u"1234"_qs);
    EXPECT_EQ(shown[1], u"-77"_qs);
    EXPECT_TRUE(TriggerCommand(frameid::kSaveProject));
    EXPECT_TRUE(Dialogs().AllAnswered());
    RegisterTreeDialog(TreeDialog::ElemMemory, previous);
}

} // namespace
