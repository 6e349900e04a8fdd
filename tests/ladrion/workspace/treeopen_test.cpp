/*
 * Opens items of the project tree, by double-click or through OpenItem, and checks what follows: a
 * dialog, a settings sheet, a document window, a message or nothing at all. A recorder takes the
 * place of the dialogs and sheets; it stores each request and returns a preset answer, so a test
 * can read the kind, index or title that was asked for. A test sets the model and the records,
 * builds the tree from them and then opens an item. Answers to message boxes and prompts have to
 * be queued before the item is opened.
 */
#include "treefixture.h"

#include "ladrion/workspace/treedialogs.h"
#include "ladrion/workspace/workspaceids.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/sheetseam.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/crypter.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QTest>

namespace {

using namespace treeid;
using Tree = CWorkSpaceTreeCtrl;

// The constructor and destructor below both walk this list. A dialog kind that is not in it is
// neither recorded nor unregistered.
constexpr TreeDialog kAllDialogs[] = {
    TreeDialog::CamEditor,      TreeDialog::PortSetting, TreeDialog::CanopenSetting,
    TreeDialog::EthernetPort,   TreeDialog::ModbusLink,  TreeDialog::ModbusTcp,
    TreeDialog::InitialValues,  TreeDialog::ElemMemory,  TreeDialog::StructEditor,
    TreeDialog::EtherCATModule, TreeDialog::RunGuide,    TreeDialog::RunPosGuide};

// Every tree dialog and settings sheet answered and recorded.
class RecordingOpeners {
public:
    // The registered functions hold the address of this object, so it must stay where it is until
    // the destructor has taken them out again.
    RecordingOpeners() {
        for (TreeDialog kind : kAllDialogs) {
            RegisterTreeDialog(kind, [this](TreeDialogRequest& request) {
                // The request is stored before the edit runs, so the tests see it as the tree made
                // it. What the record pointer points to is shared, not copied.
                requests.push_back(request);
                if (edit)
                    edit(request);
                // The answer is read when the dialog is asked for, so a test can change it between
                // two calls.
                return answer;
            });
        }
        // There is one opener for all sheets. The one found here is kept, to be put back at the
        // end.
        m_previousSheet = SetSheetOpener([this](const SheetRequest& request) {
            sheets.push_back(request);
            return answer;
        });
    }
    // The dialog kinds are left with empty openers, while the sheet opener gets back the one that
    // was there before.
    ~RecordingOpeners() {
        for (TreeDialog kind : kAllDialogs)
            RegisterTreeDialog(kind, {});
        SetSheetOpener(m_previousSheet);
    }
    // A copy would unregister the dialogs a second time, while the registered functions would
    // still refer to the first object.
    RecordingOpeners(const RecordingOpeners&) = delete;
    RecordingOpeners& operator=(const RecordingOpeners&) = delete;

    int answer = platform::IDOK;
    // Plays the user's input in a dialog. Left empty, the request goes back as it came.
    std::function<void(TreeDialogRequest&)> edit;
    std::vector<TreeDialogRequest> requests;
    std::vector<SheetRequest> sheets;

private:
    SheetOpener m_previousSheet;
};

class TreeOpenTest : public TreeFixture {
protected:
    // Double-clicks the item's label as a person does.
    void DoubleClick(QTreeWidgetItem* item) {
        // The click needs a position inside the viewport, so the item is scrolled into view before
        // its rectangle is taken. An item under a collapsed parent has no valid rectangle, and the
        // bar must be shown before this is called.
        CWorkSpaceTreeCtrl* tree = TreeCtrl();
        tree->scrollToItem(item);
        const QRect rect = tree->visualItemRect(item);
        ASSERT_TRUE(rect.isValid());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    }
    int OpenFrames() const { return int(GetDocManager().GetFrames().size()); }
    // The result is nullptr both when no document is active and when the active one is of another
    // class.
    CMDIDocBase* ActiveDocument() const {
        return qobject_cast<CMDIDocBase*>(GetDocManager().GetActiveDocument());
    }

    // As a member it is built before SetUp() and destroyed after TearDown(), so the recorder is in
    // place during both.
    RecordingOpeners openers;
};

TEST_F(TreeOpenTest, RootsAndFoldersOpenNothingAndKeepTheirState) {
    UseModel({{"SupportCustomVar", 1}, {"MotionSupport", 8}});
    hub->AddFolder(kProgramsRoot, u"Cell"_qs);
    AddUnit(FILE_CATEGORY_MAIN, FILE_TYPE_LD, u"MAIN"_qs);
    bar->show();
    Rebuild();
    QTreeWidgetItem* folder = Child(Node(Tree::PROGRAMS), u"Cell"_qs);
    for (QTreeWidgetItem* item : {Node(Tree::PROGRAMS), Node(Tree::FB_ROOT), Node(Tree::LIBRARY), folder,
                                  Node(Tree::AXIS_GROUPS), Node(Tree::HARDWARE)}) {
        // Qt expands or collapses an item with children on a double-click by default. Comparing
        // the state before and after shows that the tree does not do so.
        const bool expanded = item->isExpanded();
        DoubleClick(item);
        EXPECT_EQ(item->isExpanded(), expanded) << item->text(0).toStdString();
    }
    EXPECT_EQ(OpenFrames(), 0);
    EXPECT_TRUE(openers.requests.empty());
    EXPECT_TRUE(openers.sheets.empty());
}

TEST_F(TreeOpenTest, CamNodeOpensTheSheetOnlyForFourOlderCams) {
    const struct {
        quint32 count, model;
        size_t sheets;
    } cases[] = {{2, 0, 0}, {4, 2, 0}, {4, 0, 1}};
    // Only four cams with model value 0 open the sheet. Two cams of that model do not, and neither
    // do four cams with model value 2.
    for (const auto& c : cases) {
        UseModel({{"CamNumSupport", c.count}, {"CamModelSuppert", c.model}});
        // The tree is emptied first, so the cam node is built anew for the model of this case.
        bar->ClearTree();
        Rebuild();
        openers.sheets.clear();
        TreeCtrl()->OpenItem(Node(Tree::CAMS));
        ASSERT_EQ(openers.sheets.size(), c.sheets) << c.count << " " << c.model;
        if (c.sheets) {
            EXPECT_EQ(openers.sheets[0].sheet, SettingsSheet::CamSetting);
        }
    }
    // A cam opens its editor with its index.
    TreeCtrl()->OpenItem(Node(Tree::CAMS)->child(1));
    ASSERT_EQ(openers.requests.size(), 1u);
    EXPECT_EQ(openers.requests[0].kind, TreeDialog::CamEditor);
    EXPECT_EQ(openers.requests[0].index, 1);
}

TEST_F(TreeOpenTest, NoteEntryOpensItsUnitAtItsRow) {
    UseModel({});
    const std::uint32_t main = AddUnit(FILE_CATEGORY_MAIN, FILE_TYPE_LD, u"MAIN"_qs);
    // Two notes with different rows are needed to show that the row comes from the opened note:
    // child 1 is the note at row 12, not the one at row 3.
    SetEntry(main, [](tagFileProp& e) { e.lstCurrentNotes = {{3, u"Init"_qs}, {12, u"Conveyor"_qs}}; });
    Rebuild();
    TreeCtrl()->OpenItem(TreeCtrl()->FindFileItem(qint32(main))->child(1));
    CMDIDocBase* document = ActiveDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetFileId(), int(main));
    auto* view = dynamic_cast<StandInView*>(document->FindEditView());
    ASSERT_NE(view, nullptr);
    // The first number is the row of the note.
    EXPECT_EQ(view->position, (QList<int>{12, 0, -1, -1}));
}

TEST_F(TreeOpenTest, PositioningSubroutineAsksBeforeOpening) {
    UseModel({});
    const std::uint32_t pos = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"POS_1"_qs);
    // The subroutine gets the number 300 before the tree is built and opened, so the question
    // below is asked for it.
    SetEntry(pos, [](tagFileProp& e) { e.nNumber = 300; });
    Rebuild();
    QTreeWidgetItem* item = TreeCtrl()->FindFileItem(qint32(pos));

    // Yes leads to the guide, which receives the name and file id of the unit, and no window is
    // opened.
    Dialogs().ExpectBox(platform::IDYES);
    TreeCtrl()->OpenItem(item);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210717"_qs});
    EXPECT_EQ(Dialogs().Boxes().back().type, platform::MB_YESNO | platform::MB_ICONQUESTION);
    ASSERT_EQ(openers.requests.size(), 1u);
    EXPECT_EQ(openers.requests[0].kind, TreeDialog::RunPosGuide);
    EXPECT_EQ(openers.requests[0].name, u"POS_1"_qs);
    EXPECT_EQ(openers.requests[0].fileId, pos);
    EXPECT_EQ(OpenFrames(), 0);

    // No on the same item opens the unit as an ordinary document.
    Dialogs().ExpectBox(platform::IDNO);
    TreeCtrl()->OpenItem(item);
    ASSERT_NE(ActiveDocument(), nullptr);
    EXPECT_EQ(ActiveDocument()->GetFileId(), int(pos));
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(TreeOpenTest, ProtectedUnitShowsItsNotesOnceOpenedWithItsPassword) {
    UseModel({});
    const std::uint32_t unit = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Secret"_qs);
    // The file itself is encrypted, since the password is tried on it when the unit is opened.
    // Setting the flag in the entry alone would not be enough.
    ASSERT_TRUE(CCrypter::EncryptFileW(PathOf(unit), u"pw"_qs, kDocHeaderLength, kDocCryptFlagPos));
    SetEntry(unit, [](tagFileProp& e) {
        e.dwProtect = FILE_PROTECT_PASSWORD;
        e.lstCurrentNotes = {{5, u"Hidden"_qs}};
    });
    Rebuild();
    QTreeWidgetItem* item = TreeCtrl()->FindFileItem(qint32(unit));
    EXPECT_EQ(item->childCount(), 0);
    // The prompt is answered with the password the file was encrypted with. Once the unit is open
    // its notes appear without another rebuild.
    Dialogs().ExpectPrompt({true, u"pw"_qs, {}, {}});
    TreeCtrl()->OpenItem(item);
    EXPECT_EQ(Labels(item), QStringList{u"Hidden"_qs});
    // Note items store kNoteBase plus the row, here row 5, which lets an opened item be recognised
    // as a note and its row be taken from it.
    EXPECT_EQ(Tree::GetItemData(item->child(0)), kNoteBase + 5);
}

TEST_F(TreeOpenTest, RefusalsSayWhyOrDoNothing) {
    UseModel({{"MotionSupport", 8}});
    tagEtherCATSlave slave;
    slave.bSlots = 1;
    tagEtherCATModule module;
    module.dwIdent = 7;
    module.strName = u"AI4"_qs;
    slave.lstModules.arrModules = {module};
    // Slot 0 is empty and slot 1 holds module 7. The slave therefore has a single child, and its
    // label AI4_2 counts the slots from one: index 1 becomes 2.
    slave.adwSlotIdent = {0, 7};
    Info().EtherCATSetting.arrSlaves = {slave};
    Rebuild();

    // A slave whose document cannot be made.
    SetTemplateDocument(13, [] {
        auto* document = new StandInDoc;
        document->itemLoads = false;
        return document;
    });
    // The templates are registered again so that the replaced document for template 13 is the one
    // used.
    RegisterDocTemplates();
    Dialogs().ExpectBox(platform::IDOK);
    TreeCtrl()->OpenItem(Node(Tree::ETHERCAT)->child(0));
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210927"_qs});

    // The link settings while monitoring.
    theApp.GetMainFrame()->SetMonitoring(1);
    Dialogs().ExpectBox(platform::IDOK);
    TreeCtrl()->OpenItem(Node(Tree::COMMUNICATION)->child(0));
    // Monitoring is switched off at once, so the cases below are not refused for that reason.
    theApp.GetMainFrame()->SetMonitoring(0);
    EXPECT_EQ(Dialogs().Keys().last(), u"210812"_qs);

    // A module slot the slave no longer has, and an unknown file id.
    QTreeWidgetItem* moduleItem = Node(Tree::ETHERCAT)->child(0)->child(0);
    ASSERT_EQ(moduleItem->text(0), u"AI4_2"_qs);
    // The item was built for slot 1, and the list is cut to one entry without a rebuild. Opening
    // the item must check the slot against the record as it is now.
    Info().EtherCATSetting.arrSlaves[0].adwSlotIdent = {0};
    TreeCtrl()->OpenItem(moduleItem);
    QTreeWidgetItem* stray =
        CTreeCursor(Node(Tree::MONITOR), TreeCtrl()).AddTail(u"stray"_qs, 8, true).Item();
    // The number belongs to no file of the project, and opening the item has to end quietly.
    Tree::SetItemData(stray, 4711);
    TreeCtrl()->OpenItem(stray);
    EXPECT_TRUE(openers.requests.empty());
    EXPECT_EQ(OpenFrames(), 0);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(TreeOpenTest, SettingsNodesReachTheirDialogs) {
    UseModel({{"CamNumSupport", 0}, {"SelfHasCom2", 1}, {"EthernetSurport", 1}, {"CanOnMain", 2}});
    // These records decide which child nodes the tree gets, so they are filled in before
    // Rebuild().
    Info().PortSetting2.port2.link.byEnable = 1;
    Info().ModbusTcpSetting.wUsed[0] = 1;
    Info().CanopenData.byProtocol = 2;
    Info().CanopenData.lstSlaves.resize(2);
    tagFileProp block;
    block.dwType = FILE_TYPE_SYSBLOCK;
    block.dwCategory = FILE_CATEGORY_NO_POU;
    ASSERT_TRUE(centre.AddFile(block, CProjCenter::ADD_PLAIN));
    Rebuild();

    // The row of the child is the page the sheet starts at: child 3 gives page 3.
    TreeCtrl()->OpenItem(Node(Tree::SYS_BLOCK)->child(3));
    ASSERT_EQ(openers.sheets.size(), 1u);
    EXPECT_EQ(openers.sheets[0].sheet, SettingsSheet::SystemBlock);
    EXPECT_EQ(openers.sheets[0].startPage, 3);
    // A double-click on the node itself opens the sheet at its first page.
    bar->show();
    QTreeWidgetItem* node = Node(Tree::SYS_BLOCK);
    TreeCtrl()->scrollToItem(node);
    QTest::mouseDClick(TreeCtrl()->viewport(), Qt::LeftButton, {}, TreeCtrl()->visualItemRect(node).center());
    ASSERT_EQ(openers.sheets.size(), 2u);
    EXPECT_EQ(openers.sheets[1].sheet, SettingsSheet::SystemBlock);
    EXPECT_EQ(openers.sheets[1].startPage, 0);
    openers.sheets.erase(openers.sheets.begin() + 1);
    TreeCtrl()->OpenItem(Node(Tree::COM2));
    openers.edit = [](TreeDialogRequest& request) {
        // The record pointer has a different type for each dialog, so the kind must be tested
        // before the cast.
        if (request.kind == TreeDialog::ModbusLink)
            static_cast<CModLinkArray*>(request.record)->byDecimal = 1;
        if (request.kind == TreeDialog::CanopenSetting)
            request.mode = 1;
    };
    TreeCtrl()->OpenItem(Node(Tree::COM2)->child(0));
    TreeCtrl()->OpenItem(Node(Tree::ETHERNET)->child(0));
    TreeCtrl()->OpenItem(Node(Tree::CAN));
    // The requests are stored in the order of opening: the port itself, its link table, the
    // Ethernet table and the CAN settings.
    ASSERT_EQ(openers.requests.size(), 4u);
    EXPECT_EQ(openers.requests[0].kind, TreeDialog::PortSetting);
    EXPECT_EQ(openers.requests[0].index, 2);
    EXPECT_EQ(openers.requests[1].kind, TreeDialog::ModbusLink);
    EXPECT_EQ(openers.requests[1].title, Text("210882") + u"_COM2"_qs);
    EXPECT_EQ(Info().PortSetting2.port2.link.byDecimal, 1) << "the edited copy replaced the table";
    EXPECT_EQ(openers.requests[2].kind, TreeDialog::ModbusTcp);
    EXPECT_EQ(openers.requests[3].kind, TreeDialog::CanopenSetting);
    // The CAN dialog works on the live record, whereas the link table is edited as a copy and
    // written back once confirmed.
    EXPECT_EQ(openers.requests[3].record, &Info().CanopenData);
    EXPECT_EQ(Node(Tree::CAN)->childCount(), 0) << "a mode other than master drops the network";
    EXPECT_TRUE(Info().CanopenData.lstSlaves.empty());
    EXPECT_EQ(TreeCtrl()->currentItem(), Node(Tree::CAN));
}

TEST_F(TreeOpenTest, ModuleSlotOpensTheDialogOfItsClass) {
    UseModel({{"MotionSupport", 8}});
    const struct {
        const char* moduleClass;
        quint32 configurable;
        bool opens;
    } cases[] = {{"8", 1, true}, {"35", 1, true}, {"99", 1, false}, {"8", 0, false}};
    for (const auto& c : cases) {
        tagEtherCATSlave slave;
        slave.bSlots = 1;
        tagEtherCATModule module;
        module.dwIdent = 7;
        module.strName = u"AD4"_qs;
        module.strClass = QString::fromLatin1(c.moduleClass);
        module.SetChannelCount(c.configurable);
        slave.lstModules.arrModules = {module};
        slave.adwSlotIdent = {7};
        Info().EtherCATSetting.arrSlaves = {slave};
        bar->ClearTree();
        Rebuild();
        // The flag is cleared after the rebuild, so a modified project can only come from the
        // confirmed dialog below.
        hub->SetModifyFlag(0);
        openers.requests.clear();
        TreeCtrl()->OpenItem(Node(Tree::ETHERCAT)->child(0)->child(0));
        ASSERT_EQ(openers.requests.size(), c.opens ? 1u : 0u) << c.moduleClass << " " << c.configurable;
        if (c.opens) {
            EXPECT_EQ(openers.requests[0].kind, TreeDialog::EtherCATModule);
            // The class text is passed on as a number, so "35" arrives as index 35.
            EXPECT_EQ(openers.requests[0].index, QString::fromLatin1(c.moduleClass).toInt());
            EXPECT_TRUE(hub->IsModified()) << "confirmed: the project is modified";
        }
    }
}

} // namespace
