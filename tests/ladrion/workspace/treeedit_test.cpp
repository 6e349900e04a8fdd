// Adding, deleting, moving and renaming items of the project tree, the way its commands and label
// editor are used.

#include "treefixture.h"

#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspaceids.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/elements/varstructdata.h"
#include "baslet/fieldbus/canopensetting.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace treeid;
using namespace treecmd;
using platform::IDCANCEL;
using platform::IDOK;

// An editor that takes dropped instructions.
class CallTakingDoc : public StandInDoc {
public:
    // The drop is kept in statics because the template creates the document and the test holds no
    // pointer to it. They outlive the document, so a test clears them before it drops.
    static inline QString dropped;
    static inline QPoint droppedAt;
    bool CanDropInstruction(const QString&, int, int) override { return true; }
    void DropInstruction(const QString& instruction, int x, int y) override {
        dropped = instruction;
        droppedAt = QPoint(x, y);
    }
};

class TreeEditTest : public TreeFixture {
protected:
    // The base set-up runs first because it provides the hub used here. UseModel resets just the
    // capability words, so the program limits set before it, and before any later call in a test,
    // stay in force.
    void SetUp() override {
        TreeFixture::SetUp();
        centre.SetDataManageCenter(hub.get());
        fakeModel.progLimit.MaxSubProg = 8;
        fakeModel.progLimit.MaxFbProg = 8;
        UseModel({{"SupportCustomVar", 1}, {"GraphicMonitor", 1}});
        mainId = AddUnit(FILE_CATEGORY_MAIN, FILE_TYPE_IL, u"MAIN"_qs);
    }

    std::uint32_t mainId = 0;

    // The reply must be queued before the command runs, because the prompt is answered while the
    // command is still executing.
    void Answer(const QString& name) { Dialogs().ExpectPrompt(platform::PromptAnswer{true, name, {}, {}}); }
    // A folder below the parent through the hub, with its item.
    quint32 AddFolder(quint32 parent, const QString& name) {
        // The hub changes the project data; the rebuild is what gives the new folder its tree
        // item, which Item() can then find by the returned id.
        const quint32 id = hub->AddFolder(parent, name)->dwFolderId;
        Rebuild();
        return id;
    }
    // A folder's item carries its hub id as data, so the id leads back to the item. Tests look
    // items up again after each change instead of holding pointers across a rebuild.
    QTreeWidgetItem* Item(qint32 data) const {
        return TreeCtrl()->FindItemByData(TreeCtrl()->topLevelItem(0), data);
    }
    // The marker text tells a closed editor from an open one whose text is empty.
    QString EditorText() const { return OpenEditor() ? OpenEditor()->text() : u"(closed)"_qs; }
};

// The command takes the target folder from the selection and the category from the root above it:
// the same kind of request gives a subroutine below the programs and a function block below the
// function root.
TEST_F(TreeEditTest, NewUnitsAskTheirNameAndJoinTheSelectedFolder) {
    bar->show();
    const quint32 folder = AddFolder(kProgramsRoot, u"Pumps"_qs);
    Answer(u"Fill"_qs);
    ASSERT_TRUE(Run(Item(qint32(folder)), kNewSubroutine));
    tagFileProp entry;
    ASSERT_TRUE(centre.FindFileByName(u"Fill"_qs, entry));
    EXPECT_EQ(entry.dwCategory, FILE_CATEGORY_SUB);
    EXPECT_EQ(entry.dwFolderId, folder);
    EXPECT_TRUE(QFile::exists(entry.strPath));
    QTreeWidgetItem* item = TreeCtrl()->FindFileItem(qint32(entry.dwFileId));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parent(), Item(qint32(folder)));

    // A function block below the function root gets category 5 only there.
    Answer(u"Scale"_qs);
    // Adding a function block also raises the flag for a changed block list, which the test checks
    // next to the category.
    ASSERT_TRUE(Run(Node(Tree::FB_ROOT), kNewFunction));
    ASSERT_TRUE(centre.FindFileByName(u"Scale"_qs, entry));
    EXPECT_EQ(entry.dwCategory, FILE_CATEGORY_FB);
    EXPECT_TRUE(theApp.IsFbListChanged());
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(TreeEditTest, NewUnitRefusesLimitsAndBadNamesWithoutChangingTheProject) {
    Rebuild();
    AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Taken"_qs);
    // The first two names break the character rules, by a space and by a leading digit. The last
    // differs from the existing unit in case alone, so names are compared without regard to case.
    const struct {
        const char* typed;
        const char* key;
    } cases[] = {{"a b", "210240"}, {"1st", "210240"}, {"", "210630"}, {"TAKEN", "210631"}};
    for (const auto& c : cases) {
        const int before = int(theApp.GetProjectFiles()->size());
        Answer(QString::fromLatin1(c.typed));
        // Each refused name brings up one message box, which needs its own queued answer.
        Dialogs().ExpectBox(IDOK);
        Run(Node(Tree::PROGRAMS), kNewSubroutine);
        // value() yields an empty string if no box was shown, so a missing message fails the
        // comparison instead of reading outside the list.
        EXPECT_EQ(Dialogs().Keys().value(Dialogs().Keys().size() - 1), QString::fromLatin1(c.key)) << c.typed;
        EXPECT_EQ(int(theApp.GetProjectFiles()->size()), before) << c.typed;
    }
    // The limit is told with its number before anything is asked.
    fakeModel.progLimit.MaxSubProg = 1;
    // One subroutine exists already, so a limit of 1 is reached and the command has to stop at the
    // message.
    Dialogs().ExpectBox(IDOK);
    // The prompt count is taken beforehand to prove that the name was not asked for.
    const size_t prompts = Dialogs().Prompts().size();
    Run(Node(Tree::PROGRAMS), kNewSubroutine);
    EXPECT_EQ(Dialogs().Boxes().back().key, u"210267"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u'1'));
    EXPECT_EQ(Dialogs().Prompts().size(), prompts);
}

TEST_F(TreeEditTest, NewFolderProposesTheNextNameAndNewTablesFollowTheirRules) {
    Rebuild();
    Answer(u"Valves"_qs);
    ASSERT_TRUE(Run(Node(Tree::PROGRAMS), kNewFolder));
    // The proposal is checked separately from the result, because the queued answer replaces it
    // with another name.
    EXPECT_EQ(Dialogs().Prompts().back().initialText, u"Folder_01"_qs);
    QTreeWidgetItem* folder = TreeCtrl()->currentItem();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->text(0), u"Valves"_qs);
    EXPECT_EQ(folder->parent(), Node(Tree::PROGRAMS));
    // The data of the new item must be a valid hub id, otherwise later commands on the item could
    // not find its folder.
    ASSERT_NE(hub->GetFolder(quint32(Tree::GetItemData(folder))), nullptr);

    // Element memory images and traces are listed, not opened.
    for (Tree::Category category : {Tree::ELEM_MEMORY, Tree::TRACES}) {
        if (!Node(category))
            continue;
        // One command id serves both categories; the selected node decides which kind of entry is
        // made.
        ASSERT_TRUE(Run(Node(category), kNewElemMemory));
        EXPECT_EQ(Node(category)->childCount(), 1);
    }
    EXPECT_TRUE(GetDocManager().GetFrames().isEmpty());

    // The tables are created through the application directly, which is quicker than twenty
    // commands and brings the project exactly to the limit that the command checks.
    for (int n = 0; n < 20; ++n)
        theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_MONITOR, false, 0, {});
    Rebuild();
    Dialogs().ExpectBox(IDOK);
    Run(Node(Tree::MONITOR), kNewMonitorTable);
    EXPECT_EQ(Dialogs().Boxes().back().key, u"210368"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"20"_qs));
    // The count still stands at 20, so the refused command added nothing.
    EXPECT_EQ(theApp.CountFilesOfType(FILE_TYPE_MONITOR), 20);
}

TEST_F(TreeEditTest, DeletingAUnitAsksThenRemovesEntryFileAndItem) {
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Fill"_qs);
    // The path is read while the entry exists, since it could not be looked up by id after the
    // deletion.
    const QString path = PathOf(sub);
    Rebuild();
    Dialogs().ExpectBox(IDCANCEL);
    Run(TreeCtrl()->FindFileItem(qint32(sub)), kDelete);
    EXPECT_TRUE(QFile::exists(path)) << "Cancel keeps it";
    EXPECT_NE(TreeCtrl()->FindFileItem(qint32(sub)), nullptr);

    Dialogs().ExpectBox(IDOK);
    // The key acts on the current item, so the unit is selected first. This covers the keyboard
    // route, while the cancelled attempt above went through the command.
    TreeCtrl()->setCurrentItem(TreeCtrl()->FindFileItem(qint32(sub)));
    QTest::keyClick(TreeCtrl(), Qt::Key_Delete);
    // The same question appears twice, once for the cancelled attempt and once for the confirmed
    // one.
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210173"_qs, u"210173"_qs}));
    tagFileProp entry;
    EXPECT_FALSE(centre.GetFileProp(sub, entry));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(TreeCtrl()->FindFileItem(qint32(sub)), nullptr);
    EXPECT_TRUE(theApp.IsVarsChanged());

    // Roots, the main program and fixed nodes are not deleted and nothing is asked.
    for (QTreeWidgetItem* item :
         {Node(Tree::PROGRAMS), TreeCtrl()->FindFileItem(qint32(mainId)), Node(Tree::SYS_BLOCK)}) {
        if (!item)
            continue;
        TreeCtrl()->setCurrentItem(item);
        QTest::keyClick(TreeCtrl(), Qt::Key_Delete);
    }
    // The count is still 2, so none of the protected items brought up a question.
    EXPECT_EQ(Dialogs().Keys().size(), 2);
    EXPECT_TRUE(centre.GetFileProp(mainId, entry));
}

TEST_F(TreeEditTest, DeletingAFolderDeletesItsUnitsAndSubFoldersButKeepsTheMainProgram) {
    const quint32 folder = hub->AddFolder(kProgramsRoot, u"Line"_qs)->dwFolderId;
    const quint32 inner = hub->AddFolder(folder, u"Empty"_qs)->dwFolderId;
    const std::uint32_t a = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"A"_qs);
    const std::uint32_t b = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"B"_qs);
    // The main program is put into the folder too, to show that it is moved out before the folder
    // goes rather than deleted with it.
    for (std::uint32_t id : {a, b, mainId})
        centre.SetFileFolder(id, folder);
    Rebuild();
    // One confirmation covers the whole folder, whatever number of units and sub-folders it holds.
    Dialogs().ExpectBox(IDOK);
    ASSERT_TRUE(Run(Item(qint32(folder)), kDelete));
    tagFileProp entry;
    EXPECT_FALSE(centre.GetFileProp(a, entry));
    EXPECT_FALSE(centre.GetFileProp(b, entry));
    EXPECT_EQ(hub->GetFolder(folder), nullptr);
    EXPECT_EQ(hub->GetFolder(inner), nullptr);
    ASSERT_TRUE(centre.GetFileProp(mainId, entry));
    // The main program returns to the programs root, both in its entry and in the tree, so it does
    // not refer to a folder that is gone.
    EXPECT_EQ(entry.dwFolderId, quint32(kProgramsRoot));
    EXPECT_EQ(TreeCtrl()->FindFileItem(qint32(mainId))->parent(), Node(Tree::PROGRAMS));
    EXPECT_TRUE(theApp.IsVarsChanged());
}

TEST_F(TreeEditTest, DragAndDropMovesWithinARootOnly) {
    const quint32 folder = hub->AddFolder(kProgramsRoot, u"Line"_qs)->dwFolderId;
    const quint32 inner = hub->AddFolder(folder, u"Inner"_qs)->dwFolderId;
    const quint32 other = hub->AddFolder(quint32(kFbRoot), u"Blocks"_qs)->dwFolderId;
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Fill"_qs);
    Rebuild();
    Tree* tree = TreeCtrl();
    // Refused: a folder into its own sub-folder, under another root; a unit where it is; the main program.
    EXPECT_FALSE(tree->CanDropOn(Item(qint32(folder)), Item(qint32(inner)), {}));
    // DropOn repeats the check of CanDropOn and returns false, so a caller that skips the query
    // cannot move a folder to another root. The unchanged parent id below confirms it.
    EXPECT_FALSE(tree->DropOn(Item(qint32(folder)), Item(qint32(other)), {}));
    EXPECT_FALSE(tree->CanDropOn(tree->FindFileItem(qint32(sub)), Node(Tree::PROGRAMS), {}));
    EXPECT_FALSE(tree->CanDragItem(tree->FindFileItem(qint32(mainId))));
    EXPECT_FALSE(tree->CanDragItem(Node(Tree::PROGRAMS)));
    EXPECT_EQ(hub->GetFolder(folder)->dwParentId, quint32(kProgramsRoot));

    // The point is left empty because a drop on an item is decided by the item; the screen
    // position matters when there is no target item.
    ASSERT_TRUE(tree->DropOn(tree->FindFileItem(qint32(sub)), Item(qint32(inner)), {}));
    EXPECT_EQ(tree->FindFileItem(qint32(sub))->parent(), Item(qint32(inner)));
    // The moved unit becomes the current item, so the user sees where it went.
    EXPECT_EQ(tree->currentItem(), tree->FindFileItem(qint32(sub)));
    tagFileProp entry;
    centre.GetFileProp(sub, entry);
    EXPECT_EQ(entry.dwFolderId, inner);

    // The inner folder moves to the root with the unit inside it.
    ASSERT_TRUE(tree->DropOn(Item(qint32(inner)), Node(Tree::PROGRAMS), {}));
    // Just the parent id of the inner folder changes. The unit keeps the inner folder's id, which
    // is why it travels along without being edited.
    EXPECT_EQ(hub->GetFolder(inner)->dwParentId, quint32(kProgramsRoot));
    EXPECT_EQ(Item(qint32(inner))->parent(), Node(Tree::PROGRAMS));
    EXPECT_EQ(tree->FindFileItem(qint32(sub))->parent(), Item(qint32(inner)));
}

TEST_F(TreeEditTest, UnitDroppedOnAnEditorBecomesACall) {
    SetTemplateDocument(0, [] { return new CallTakingDoc; });
    RegisterDocTemplates();
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Fill"_qs);
    Rebuild();
    CMainFrame* frame = theApp.GetMainFrame();
    // The frame needs a real size and must be shown, because the drop is matched against the
    // position of the view on the screen.
    frame->resize(1000, 700);
    frame->show();
    ASSERT_NE(theApp.OpenProjectFile(mainId), nullptr);
    // Pending events are handled first so that the new child window is laid out before its centre
    // is measured.
    QCoreApplication::processEvents();
    CView* view = GetDocManager().GetActiveFrame()->GetActiveView();
    const QPoint where = view->mapToGlobal(view->rect().center());
    CallTakingDoc::dropped.clear();
    // With no target item the drop counts as outside the tree, and the screen point selects the
    // editor. The unit's name is then turned into a CALL instruction.
    ASSERT_TRUE(TreeCtrl()->DropOn(TreeCtrl()->FindFileItem(qint32(sub)), nullptr, where));
    EXPECT_EQ(CallTakingDoc::dropped, u"CALL Fill"_qs);
    EXPECT_EQ(CallTakingDoc::droppedAt, where) << "documents take the drop point on the screen";
}

TEST_F(TreeEditTest, RenamingAUnitMovesItsFileAndTheProjectFileFollows) {
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Fill"_qs);
    const std::uint32_t other = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Drain"_qs);
    const QString oldPath = PathOf(sub);
    // The pane has to be visible: OpenEditor accepts visible editors alone, so with a hidden pane
    // TypeLabel would find nothing to type into.
    bar->show();
    Rebuild();
    ASSERT_TRUE(Run(TreeCtrl()->FindFileItem(qint32(sub)), kRename));
    EXPECT_EQ(EditorText(), u"Fill"_qs);
    // A bad character and an empty text ask again on the same item; the name of another unit is refused.
    for (int n = 0; n < 3; ++n)
        Dialogs().ExpectBox(IDOK);
    // Each refusal leaves an editor open on the same item, so the next TypeLabel call continues
    // the same edit without running the rename command again.
    TypeLabel(u"a b"_qs);
    EXPECT_EQ(Dialogs().Keys().value(0), u"210240"_qs);
    TypeLabel({});
    EXPECT_EQ(Dialogs().Keys().value(1), u"210630"_qs);
    TypeLabel(u"Drain"_qs);
    EXPECT_EQ(Dialogs().Keys().value(2), u"210631"_qs);
    // After three refusals both files must still be in place; a rename that moved the file before
    // checking the name would fail here.
    EXPECT_TRUE(QFile::exists(oldPath));
    EXPECT_TRUE(QFile::exists(PathOf(other)));
    TypeLabel(u"Refill"_qs);
    EXPECT_EQ(EditorText(), u"(closed)"_qs);

    tagFileProp entry;
    ASSERT_TRUE(centre.GetFileProp(sub, entry));
    EXPECT_EQ(entry.strName, u"Refill"_qs);
    EXPECT_FALSE(QFile::exists(oldPath));
    // PathOf now gives the new path, so this shows that the entry and the file on disk were
    // changed together.
    EXPECT_TRUE(QFile::exists(PathOf(sub)));
    EXPECT_TRUE(PathOf(sub).contains(u"Refill"_qs));
    EXPECT_EQ(TreeCtrl()->FindFileItem(qint32(sub))->text(0), u"Refill"_qs);
    EXPECT_FALSE(centre.IsModified()) << "the project file was written with the new name";
}

TEST_F(TreeEditTest, PrefixedAndFolderLabelsKeepTheirRules) {
    const std::uint32_t vars = theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_USER_VARS, false, 0, {});
    const quint32 folder = hub->AddFolder(kProgramsRoot, u"Line"_qs)->dwFolderId;
    bar->show();
    Rebuild();
    QTreeWidgetItem* varItem = TreeCtrl()->FindFileItem(qint32(vars));
    ASSERT_NE(varItem, nullptr);
    const QString label = varItem->text(0);
    ASSERT_TRUE(label.startsWith(u"VAR_"_qs));
    ASSERT_TRUE(Run(varItem, kRename));
    // The prefix has four characters, so mid(4) is the part that the user may edit.
    EXPECT_EQ(EditorText(), label.mid(4)) << "only the part after the prefix";
    // Confirming the unchanged name must not be refused as a duplicate of the item itself; no
    // message box is queued for it.
    TypeLabel(label.mid(4));
    EXPECT_EQ(TreeCtrl()->FindFileItem(qint32(vars))->text(0), label) << "the same name changes nothing";

    ASSERT_TRUE(Run(TreeCtrl()->FindFileItem(qint32(vars)), kRename));
    // Typing Motor gives VAR_Motor: the tree puts the prefix back in front, in the label as well
    // as in the file path.
    TypeLabel(u"Motor"_qs);
    EXPECT_EQ(TreeCtrl()->FindFileItem(qint32(vars))->text(0), u"VAR_Motor"_qs);
    EXPECT_TRUE(PathOf(vars).contains(u"VAR_Motor"_qs));
    EXPECT_TRUE(QFile::exists(PathOf(vars)));

    // Escape keeps the folder's name; so does an empty text.
    ASSERT_TRUE(Run(Item(qint32(folder)), kRename));
    TypeLabel(u"Other"_qs, Qt::Key_Escape);
    EXPECT_EQ(hub->GetFolder(folder)->strName, u"Line"_qs);
    ASSERT_TRUE(Run(Item(qint32(folder)), kRename));
    // Unlike a unit, a folder given an empty name shows no message and is not edited again; it
    // silently keeps its old name.
    TypeLabel({});
    EXPECT_EQ(hub->GetFolder(folder)->strName, u"Line"_qs);
    ASSERT_TRUE(Run(Item(qint32(folder)), kRename));
    TypeLabel(u"Press"_qs);
    EXPECT_EQ(hub->GetFolder(folder)->strName, u"Press"_qs);
    EXPECT_EQ(Item(qint32(folder))->text(0), u"Press"_qs);
}

TEST_F(TreeEditTest, NewStructureIsSelectedAndDeletingItAsksFirst) {
    ASSERT_NE(hub->GetStructData(), nullptr);
    Rebuild();
    QTreeWidgetItem* node = Node(Tree::STRUCTURES);
    ASSERT_NE(node, nullptr);
    // The count is compared before and after because the command chooses the name itself, so the
    // test cannot look for a known one.
    const int before = hub->GetStructData()->GetCount();
    ASSERT_TRUE(Run(node, kNewStructure));
    ASSERT_EQ(hub->GetStructData()->GetCount(), before + 1);
    // The command leaves the new structure selected, and the test learns its name from there.
    QTreeWidgetItem* added = TreeCtrl()->currentItem();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent(), node);
    const QString name = added->text(0);
    // IndexOf gives a negative number for an unknown name, so 0 or more means that the structure
    // is in the project data and not just in the tree.
    EXPECT_GE(hub->GetStructData()->IndexOf(name), 0);
    EXPECT_TRUE(theApp.IsVarsChanged());

    Dialogs().ExpectBox(IDOK);
    ASSERT_TRUE(Run(added, kDelete));
    EXPECT_LT(hub->GetStructData()->IndexOf(name), 0);
    EXPECT_EQ(Child(node, name), nullptr);
}

TEST_F(TreeEditTest, PortChildrenSwitchTheirTablesOnAndOff) {
    // This replaces the capabilities given in SetUp, so those not named here read 0 in this test.
    UseModel({{"EthernetSurport", 1}});
    // Entry 3 gets a port and an address other than the defaults. Without them the checks after
    // the deletion could not tell a reset table from an untouched one.
    Info().ModbusTcpSetting.wPort[3] = 503;
    Info().ModbusTcpSetting.byIp[3] = {10, 0, 0, 3};
    Rebuild();
    for (Tree::Category port : {Tree::COM1, Tree::ETHERNET}) {
        ASSERT_TRUE(Run(Node(port), kAddPortChild)) << port;
        ASSERT_EQ(Node(port)->childCount(), 1);
    }
    EXPECT_EQ(Info().PortSetting.port1.link.byEnable, 1);
    // The command added the child to the tree itself; rebuilding proves that the child also
    // follows from the stored settings.
    Rebuild();
    EXPECT_EQ(Node(Tree::ETHERNET)->childCount(), 1) << "the rebuilt tree shows the child too";

    for (Tree::Category port : {Tree::COM1, Tree::ETHERNET}) {
        ASSERT_TRUE(Run(Node(port)->child(0), kDeletePortChild)) << port;
        EXPECT_EQ(Node(port)->childCount(), 0);
    }
    EXPECT_EQ(Info().PortSetting.port1.link.byEnable, 0);
    // Deleting the child resets all 16 entries, so the port of entry 3 goes from 503 back to 502,
    // the usual Modbus TCP port, and its address back to zeros.
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(Info().ModbusTcpSetting.wPort[size_t(n)], 502) << n;
        EXPECT_EQ(Info().ModbusTcpSetting.wUsed[size_t(n)], 0) << n;
    }
    EXPECT_EQ(Info().ModbusTcpSetting.byIp[3], (std::array<quint8, 4>{}));
}

TEST_F(TreeEditTest, CanopenItemFollowsTheNetworksConfiguredFlag) {
    // The two families keep the network in different records: 2 in CanopenData, 1 in
    // CanopenSetting. The lambdas below hide the difference, so both go through the same steps.
    for (const int family : {2, 1}) {
        SCOPED_TRACE(family);
        UseModel({{"CanOnMain", quint32(family)}});
        // Both records are reset on each pass, because the system block is shared and the slaves
        // left by the first pass would show a network in the second.
        Info().CanopenData = CanopenData();
        Info().CanopenSetting.byProtocol = 0;
        Info().CanopenSetting.byValue = 0;
        Info().CanopenSetting.module.releaseSLAVEINFOList();
        const auto flag = [&] {
            return family == 2 ? Info().CanopenData.byConfigured : Info().CanopenSetting.byValue;
        };
        const auto setMode = [&](quint8 mode) {
            (family == 2 ? Info().CanopenData.byProtocol : Info().CanopenSetting.byProtocol) = mode;
        };
        const auto addSlave = [&] {
            if (family == 2)
                Info().CanopenData.lstSlaves.emplace_back();
            else
                Info().CanopenSetting.module.lstSlaves.push_back(std::make_unique<tagSLAVEINFO>());
        };
        // The tree is cleared first so that the CAN child has to come from the records and cannot
        // be left over from the previous tree.
        const auto rebuild = [this] {
            bar->ClearTree();
            Rebuild();
        };
        setMode(2);
        rebuild();
        EXPECT_EQ(Node(Tree::CAN)->childCount(), 0) << "master mode alone shows no network";
        // Clearing the modified flag here makes the later check depend on the command alone.
        centre.SetModified(false);
        ASSERT_TRUE(Run(Node(Tree::CAN), kAddPortChild));
        EXPECT_EQ(flag(), 1);
        EXPECT_TRUE(centre.IsModified());
        rebuild();
        ASSERT_EQ(Node(Tree::CAN)->childCount(), 1);

        TreeCtrl()->OpenItem(Node(Tree::CAN)->child(0));
        ASSERT_EQ(GetDocManager().GetFrames().size(), 1);
        // A slave is added before the deletion because slaves alone are enough to show a network
        // in master mode. If the list were not emptied, the deleted network would come back at the
        // next rebuild.
        addSlave();
        ASSERT_TRUE(Run(Node(Tree::CAN)->child(0), kDeletePortChild));
        EXPECT_EQ(Node(Tree::CAN)->childCount(), 0);
        EXPECT_EQ(flag(), 0);
        EXPECT_TRUE(Info().CanopenData.lstSlaves.empty());
        EXPECT_TRUE(Info().CanopenSetting.module.lstSlaves.empty());
        EXPECT_TRUE(GetDocManager().GetFrames().isEmpty()) << "the open network closed";

        // A network saved before the flag was kept shows by its slaves, in master mode only.
        addSlave();
        rebuild();
        EXPECT_EQ(Node(Tree::CAN)->childCount(), 1);
        // The slave is still stored, but in mode 1 it no longer counts as a sign of a network.
        setMode(1);
        rebuild();
        EXPECT_EQ(Node(Tree::CAN)->childCount(), 0);
        bar->ClearTree();
    }
}

} // namespace
