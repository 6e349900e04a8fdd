/*
 * Checks the workspace tree against the project data it is drawn from. A test chooses a model's
 * capabilities with UseModel, fills the project's records, file entries, folders or structures,
 * has the tree rebuilt, and compares labels, item data, images, colours or check boxes with what
 * it put in. The project centre, the hub and the bar come from the fixture and are shared by the
 * steps of a test, and nodes are looked up by constant rather than by position. Order matters:
 * model and records are set before the rebuild that should show them, and the tree is emptied
 * before it is rebuilt for another model.
 */
#include "treefixture.h"

#include "ladrion/workspace/treedialogs.h"
#include "ladrion/workspace/workspaceids.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"

#include <QSignalSpy>

namespace {

using namespace treeid;
using Tree = CWorkSpaceTreeCtrl;

using WorkspaceTreeTest = TreeFixture;

// One row per test model: its capabilities and the nodes the tree then shows.
TEST_F(WorkspaceTreeTest, CategoryNodesFollowTheModel) {
    // Captions are fetched by text number instead of being spelled out, so the comparisons below
    // check which nodes appear and in what order, not their wording.
    const QString vars = Text("211027"), programs = Text("210054"), fbs = Text("211051"),
                  fcs = Text("211053"), lib = Text("1131"), db = Text("210055"), sb = Text("210050"),
                  mods = Text("210835"), cams = Text("210836"), xref = Text("210051"), usage = Text("210369"),
                  mon = Text("210052"), mem = Text("211026"), wiz = Text("210785"), comm = Text("210786"),
                  plain = Text("210053");
    // These two captions are expected in the form g_StrTrimBracket returns, not as the text table
    // holds them.
    const QString hw = g_StrTrimBracket(Text("200256")), traces = g_StrTrimBracket(Text("200114"));
    const QString motion = Text("210947"), groups = Text("210948");
    // In each row the three lists hold the labels expected under the root, the hardware node and
    // the variables node, in tree order. The second model has no variables node at all, and its
    // empty list relies on Labels giving an empty result for a missing node too. Rows one and
    // three differ in SupportCustomVar: value 1 gives five variable children, value 2 drops 211032
    // and leaves four.
    const struct {
        const char* name;
        std::initializer_list<std::pair<const char*, quint32>> model;
        QStringList top;
        QStringList hardware;
        QStringList variables;
    } models[] = {
        {"user variables, older cams",
         {{"SupportCustomVar", 1}, {"CamNumSupport", 4}, {"ModListSupport", 1}, {"SupportFun", 4}},
         {vars, programs, fbs, fcs, lib, db, sb, cams, xref, usage, mon, mem, wiz, hw, comm},
         {u"COM0"_qs, u"COM1"_qs},
         {Text("211032"), Text("211029"), Text("211030"), Text("211033"), Text("211031")}},
        {"no user variables, motion 4",
         {{"MotionSupport", 4},
          {"GraphicMonitor", 1},
          {"ModListSupport", 1},
          {"CamNumSupport", 2},
          {"CamModelSuppert", 2},
          {"SelfHasCom2", 1},
          {"SupportCom3", 1},
          {"EthernetSurport", 1}},
         {programs, plain, lib, db, sb, mods, cams, xref, usage, mon, mem, traces, wiz, hw, comm},
         {u"COM0"_qs, u"COM1"_qs, u"COM2"_qs, u"COM3"_qs, u"EtherNet"_qs, motion, groups},
         {}},
        {"user variables without system ones, EtherCAT motion",
         {{"SupportCustomVar", 2}, {"MotionSupport", 8}, {"CanOnMain", 2}, {"OnlySupportSlave", 1}},
         {vars, programs, fbs, fcs, lib, db, sb, xref, usage, mon, mem, wiz, hw, comm},
         {u"COM0"_qs, u"COM1"_qs, u"CAN"_qs, u"EtherNet"_qs, motion, groups, u"EtherCAT"_qs},
         {Text("211029"), Text("211030"), Text("211033"), Text("211031")}},
    };
    for (const auto& m : models) {
        SCOPED_TRACE(m.name);
        // Capabilities are replaced, not added to: the second model's CamNumSupport of 2 must not
        // linger, since the third row expects no cams node.
        UseModel(m.model);
        // A rebuild of a standing tree refreshes its nodes, so those of the previous model are
        // dropped first.
        bar->ClearTree();
        Rebuild();
        // Fatal on purpose, because the lines below dereference the root.
        ASSERT_NE(Node(Tree::ROOT), nullptr);
        EXPECT_EQ(TreeCtrl()->topLevelItemCount(), 1);
        EXPECT_EQ(Labels(Node(Tree::ROOT)), m.top);
        EXPECT_EQ(Labels(Node(Tree::HARDWARE)), m.hardware);
        EXPECT_EQ(Labels(Node(Tree::VARIABLES)), m.variables);
        EXPECT_TRUE(Node(Tree::ROOT)->isExpanded());
        EXPECT_TRUE(Node(Tree::HARDWARE)->isExpanded());
    }
    // The last model: roots carry their values, check boxes only where they are kept.
    EXPECT_EQ(Tree::GetItemData(Node(Tree::PROGRAMS)), kProgramsRoot);
    EXPECT_EQ(Tree::GetItemData(Node(Tree::FC_ROOT)), kFcRoot);
    EXPECT_EQ(Tree::GetItemData(Node(Tree::LIBRARY)), kLibraryRoot);
    EXPECT_EQ(Tree::GetItemImage(Node(Tree::LIBRARY)), IMG_LIBRARY);
    EXPECT_TRUE(Node(Tree::MOTION)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(Node(Tree::ETHERCAT)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(Node(Tree::AXIS_GROUPS)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(Node(Tree::PROGRAMS)->flags() & Qt::ItemIsUserCheckable);
}

// A port gets its protocol child when its link is enabled and the model allows it. COM1 is enabled
// and shows 210882, COM2 has byEnable 0 and shows nothing, and COM0 needs a Com0Protocol of 1
// besides, which the second half supplies. CAN and Ethernet take their child from records of their
// own.
TEST_F(WorkspaceTreeTest, SystemBlockPagesAndPortChildrenFollowFlags) {
    UseModel({{"IntPriSupport", 1},
              {"MDIConfigSupport", 1},
              {"CanOnMain", 1},
              {"EthernetSurport", 1},
              {"SelfHasCom2", 1}});
    Info().PortSetting.port0.link.byEnable = 1; // COM0's protocol value is not 1: no child
    Info().PortSetting.port1.link.byEnable = 1;
    Info().PortSetting2.port2.link.byEnable = 0;
    // With CanOnMain 1 this pair of values yields the CAN child. The second half repeats the pair
    // under CanOnMain 2 and expects none.
    Info().CanopenSetting.byProtocol = 2;
    Info().CanopenSetting.byValue = 1;
    // The system block is an ordinary project entry without a program category. It has to be in
    // the centre before the refresh that lists its pages.
    tagFileProp block;
    block.dwType = FILE_TYPE_SYSBLOCK;
    block.dwCategory = FILE_CATEGORY_NO_POU;
    block.strName = u"SYSBLOCK"_qs;
    ASSERT_TRUE(centre.AddFile(block, CProjCenter::ADD_PLAIN));
    Rebuild();
    // Pages do not follow their text numbers: 210779 stands before 210778, and 210783 is absent
    // for these capabilities. Eight pages are listed, so the last one sits at index 7 and carries
    // 7.
    EXPECT_EQ(Labels(Node(Tree::SYS_BLOCK)),
              (QStringList{Text("210776"), Text("210777"), Text("210779"), Text("210778"), Text("210780"),
                           Text("210781"), Text("210782"), Text("210784")}));
    EXPECT_EQ(Tree::GetItemData(Node(Tree::SYS_BLOCK)->child(7)), 7) << "pages are numbered by the refresh";
    EXPECT_EQ(Labels(Node(Tree::COM0)), QStringList());
    EXPECT_EQ(Labels(Node(Tree::COM1)), QStringList{Text("210882")});
    EXPECT_EQ(Labels(Node(Tree::COM2)), QStringList());
    EXPECT_EQ(Labels(Node(Tree::CAN)), QStringList{Text("210772")});
    EXPECT_EQ(Labels(Node(Tree::ETHERNET)), QStringList());

    UseModel({{"Com0Protocol", 1}, {"CanOnMain", 2}, {"EthernetSurport", 1}});
    Info().PortSetting.port0.link.byEnable = 1;
    Info().CanopenSetting.byProtocol = 2; // the older record is not the one of CAN support 2
    Info().CanopenSetting.byValue = 1;
    // One used entry anywhere in the array is enough for the Ethernet child. Index 3 is set here
    // so that looking at the first entry alone would fail.
    Info().ModbusTcpSetting.wUsed[3] = 1;
    bar->ClearTree();
    Rebuild();
    EXPECT_EQ(Labels(Node(Tree::COM0)), QStringList{Text("210882")});
    EXPECT_EQ(Labels(Node(Tree::CAN)), QStringList());
    EXPECT_EQ(Labels(Node(Tree::ETHERNET)), QStringList{Text("210883")});
}

// Cams are labelled in two ways. Without CamModelSuppert, CamNumSupport gives the number of nodes,
// counted from CAM1. With it set to 2, each record of CamList gives a node counted from CAM0, with
// its name appended after an underscore when it has one.
TEST_F(WorkspaceTreeTest, CamsAxesGroupsSlavesAndModulesAreLabelledAsTheirRecords) {
    UseModel({{"CamNumSupport", 4}});
    Rebuild();
    EXPECT_EQ(Labels(Node(Tree::CAMS)), (QStringList{u"CAM1"_qs, u"CAM2"_qs, u"CAM3"_qs, u"CAM4"_qs}));
    // The caption counts from 1 but the item data from 0, so CAM4 carries 3.
    EXPECT_EQ(Tree::GetItemData(Node(Tree::CAMS)->child(3)), 3);

    UseModel({{"CamNumSupport", 8}, {"CamModelSuppert", 2}, {"MotionSupport", 8}});
    // Two records against a CamNumSupport of 8: the list decides, and two cam nodes are expected.
    Info().CamList.resize(2);
    Info().CamList[1].strName = u"Knife"_qs;
    // A reference into the project's settings, not a copy: the check box toggled further down
    // writes byEnable, and the test reads the result through this name.
    tagEtherCATSetting& ec = Info().EtherCATSetting;
    ec.byEnable = 1;
    tagEtherCATAxis axis;
    axis.wAxisId = 3;
    ec.arrAxes = {axis, axis};
    ec.arrAxes[1].wAxisId = 12;
    ec.arrAxes[1].strName = u"Feed"_qs;
    // Ties axis 12 to the slave at index 1, the rack that is marked as not present below. That
    // alone makes the axis grey in the tree.
    ec.arrAxes[1].wSlave = 1;
    tagEtherCATAxisGroup group;
    group.wGroupId = 7;
    ec.arrGroups = {group};
    tagEtherCATSlave drive;
    drive.strGroup = u"Drive A"_qs;
    tagEtherCATSlave rack;
    rack.strGroup = u"X"_qs; // the display name labels the slave
    rack.nPresent = 0;
    rack.bSlots = 1;
    tagEtherCATModule di;
    di.dwIdent = 0x11;
    di.strName = u"DI16"_qs;
    rack.lstModules.arrModules = {di};
    // Each slot is matched with the module list by its ident. Slot 0 holds 0x11 and becomes
    // DI16_1, slot 1 holds 0 and gets no node, and slot 2 holds 0x99, which no module has, so it
    // becomes Unknown_3. The suffix is the slot index plus one, while the item data keeps the
    // index itself.
    rack.adwSlotIdent = {0x11, 0, 0x99};
    // The position in this list is the slave's number: it leads the label, as in "1 - X", and is
    // what wSlave and RefreshSlave refer to.
    ec.arrSlaves = {drive, rack};
    bar->ClearTree(); // a model change empties the tree first
    Rebuild();
    EXPECT_EQ(Labels(Node(Tree::CAMS)), (QStringList{u"CAM0"_qs, u"CAM1_Knife"_qs}));
    // Axis ids are padded to two digits, so 3 gives Axis03, while group 7 stays Group7. The item
    // data is the axis id, not the position: the second axis carries 12.
    EXPECT_EQ(Labels(Node(Tree::MOTION)), (QStringList{u"Axis03"_qs, u"Axis12_Feed"_qs}));
    EXPECT_EQ(Tree::GetItemData(Node(Tree::MOTION)->child(1)), 12);
    EXPECT_EQ(Labels(Node(Tree::AXIS_GROUPS)), QStringList{u"Group7"_qs});
    EXPECT_EQ(Labels(Node(Tree::ETHERCAT)), (QStringList{u"0 - Drive A"_qs, u"1 - X"_qs}));
    // This pointer is used again after the slave is refreshed, so RefreshSlave has to replace the
    // children and keep the slave's own item.
    QTreeWidgetItem* off = Node(Tree::ETHERCAT)->child(1);
    EXPECT_EQ(Labels(off), (QStringList{u"DI16_1"_qs, u"Unknown_3"_qs}));
    EXPECT_EQ(Tree::GetItemData(off->child(1)), 2) << "the slot index";
    CWorkSpaceTreeCtrl* tree = TreeCtrl();
    EXPECT_EQ(Tree::GetItemImage(Node(Tree::ETHERCAT)), IMG_RACK);
    EXPECT_EQ(Tree::GetItemImage(Node(Tree::ETHERCAT)->child(0)), IMG_RACK);
    // An absent slave passes its grey look on to its modules, the unknown one included.
    for (QTreeWidgetItem* item : {off, off->child(0), off->child(1)}) {
        EXPECT_EQ(Tree::GetItemImage(item), IMG_RACK_OFF);
        EXPECT_EQ(tree->ItemTextColour(item), QColor(128, 128, 128));
    }
    EXPECT_EQ(tree->ItemTextColour(Node(Tree::MOTION)->child(1)), QColor(128, 128, 128))
        << "its slave is off";
    EXPECT_EQ(tree->ItemTextColour(Node(Tree::MOTION)->child(0)), QColor(Qt::black));
    EXPECT_EQ(tree->ItemTextColour(Node(Tree::ETHERCAT)->child(0)), QColor(Qt::black));

    // Ticking the motion node ticks its axes for one delete; the EtherCAT node's box is the master's
    // switch, kept in the project, and ticks no slave.
    Node(Tree::MOTION)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Node(Tree::MOTION)->child(1)->checkState(0), Qt::Checked);
    // Saved first because the tick writes to the same record. The box is set to the opposite state
    // since Qt reports no item change when the state stays the same, and then nothing would be
    // written.
    const quint8 enabled = ec.byEnable;
    Node(Tree::ETHERCAT)->setCheckState(0, enabled ? Qt::Unchecked : Qt::Checked);
    EXPECT_EQ(ec.byEnable, enabled ? 0 : 1);
    EXPECT_EQ(Node(Tree::ETHERCAT)->child(1)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(Node(Tree::ETHERCAT)->toolTip(0).isEmpty());
    EXPECT_FALSE(off->child(0)->flags() & Qt::ItemIsUserCheckable) << "modules keep no box";

    // A slave that cannot be found leaves the tree as it is.
    bar->RefreshSlave(5);
    EXPECT_EQ(Labels(off), (QStringList{u"DI16_1"_qs, u"Unknown_3"_qs}));
    ec.arrSlaves[1].adwSlotIdent = {0x11};
    // Slave 1 now has one slot instead of three, so Unknown_3 must go, and the node must be open
    // after its children are replaced.
    bar->RefreshSlave(1);
    EXPECT_EQ(Labels(off), QStringList{u"DI16_1"_qs});
    EXPECT_TRUE(off->isExpanded());
}

// Under the programs root the main unit comes first, then the subroutines, then the interrupt,
// then the folders. Subroutines are sorted without regard to case: SBR_A, sbr_b, Secret. They are
// added in another order, so insertion order cannot pass for sorting.
TEST_F(WorkspaceTreeTest, UnitsSitInTheirFoldersSortedWithNotesUnlessProtected) {
    UseModel({{"SupportCustomVar", 1}});
    const tagTreeFolder* folder = hub->AddFolder(kProgramsRoot, u"Cell"_qs);
    const tagTreeFolder* gone = hub->AddFolder(kProgramsRoot, u"Gone"_qs);
    // The id is copied out so that nothing has to read the folder's record once DeleteFolder has
    // run.
    const quint32 goneId = gone->dwFolderId;
    const std::uint32_t main = AddUnit(FILE_CATEGORY_MAIN, FILE_TYPE_LD, u"MAIN"_qs);
    const std::uint32_t b = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"sbr_b"_qs);
    const std::uint32_t a = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"SBR_A"_qs);
    const std::uint32_t irq = AddUnit(FILE_CATEGORY_INTERRUPT, FILE_TYPE_IL, u"INT_0"_qs);
    const std::uint32_t inFolder = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Filler"_qs);
    const std::uint32_t lost = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Lost"_qs);
    const std::uint32_t locked = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_LD, u"Secret"_qs);
    const std::uint32_t sealed = AddUnit(FILE_CATEGORY_FB, FILE_TYPE_IL, u"Sealed"_qs);
    SetEntry(inFolder, [&](tagFileProp& e) { e.dwFolderId = folder->dwFolderId; });
    SetEntry(lost, [&](tagFileProp& e) { e.dwFolderId = goneId; });
    // Library protection outweighs both category and folder: although this is a function block
    // assigned to Cell, it is expected directly under the library node and not in the folder.
    SetEntry(sealed, [&](tagFileProp& e) {
        e.dwProtect = FILE_PROTECT_LIBRARY;
        e.dwFolderId = folder->dwFolderId;
    });
    // Both units get the same two notes, so only the password protection can explain why one shows
    // them and the other does not.
    const QList<tagFileNote> notes{{12, u"Start"_qs}, {30, u"Stop"_qs}};
    SetEntry(main, [&](tagFileProp& e) { e.lstCurrentNotes = notes; });
    SetEntry(locked, [&](tagFileProp& e) {
        e.dwProtect = FILE_PROTECT_PASSWORD;
        e.lstCurrentNotes = notes;
    });
    // Deleted after Lost was assigned to it. That unit is then expected nowhere in the tree; it
    // does not move up to the programs root.
    ASSERT_TRUE(hub->DeleteFolder(goneId));
    Rebuild();

    QTreeWidgetItem* programs = Node(Tree::PROGRAMS);
    EXPECT_EQ(Labels(programs),
              (QStringList{u"MAIN"_qs, u"SBR_A"_qs, u"sbr_b"_qs, u"Secret"_qs, u"INT_0"_qs, u"Cell"_qs}));
    EXPECT_EQ(Labels(Child(programs, u"Cell"_qs)), QStringList{u"Filler"_qs});
    EXPECT_EQ(Tree::GetItemImage(Child(programs, u"Cell"_qs)), IMG_FOLDER);
    EXPECT_EQ(TreeCtrl()->FindFileItem(qint32(lost)), nullptr) << "its folder was deleted";
    EXPECT_EQ(Labels(Node(Tree::LIBRARY)), QStringList{u"Sealed"_qs});
    EXPECT_EQ(Tree::GetItemImage(Node(Tree::LIBRARY)->child(0)), IMG_LIBRARY_UNIT);

    QTreeWidgetItem* mainItem = TreeCtrl()->FindFileItem(qint32(main));
    ASSERT_NE(mainItem, nullptr);
    EXPECT_EQ(Tree::GetItemImage(mainItem), IMG_MAIN);
    EXPECT_EQ(Labels(mainItem), (QStringList{u"Start"_qs, u"Stop"_qs}));
    // A note's item data is its number added to kNoteBase, so note 12 carries kNoteBase + 12.
    EXPECT_EQ(Tree::GetItemData(mainItem->child(0)), kNoteBase + 12);
    EXPECT_EQ(Tree::GetItemImage(mainItem->child(1)), IMG_NOTE);
    QTreeWidgetItem* secret = TreeCtrl()->FindFileItem(qint32(locked));
    EXPECT_EQ(Tree::GetItemImage(secret), IMG_LOCKED_SUB);
    EXPECT_EQ(secret->childCount(), 0);
    EXPECT_EQ(Tree::GetItemImage(TreeCtrl()->FindFileItem(qint32(irq))), IMG_INT);
    Q_UNUSED(a);
    Q_UNUSED(b);

    // Changed notes: rebuilt on request, rewritten in place otherwise; other units keep theirs.
    SetEntry(main, [](tagFileProp& e) { e.lstCurrentNotes = {{4, u"Only"_qs}}; });
    // One note now faces two items. Without the rebuild flag the first item takes the text and
    // number of note 4, and the second, having no note to match, keeps its old text. With the
    // flag, the surplus item goes.
    bar->RefreshFileNotes(int(main), false);
    EXPECT_EQ(Labels(mainItem), (QStringList{u"Only"_qs, u"Stop"_qs}));
    EXPECT_EQ(Tree::GetItemData(mainItem->child(0)), kNoteBase + 4);
    bar->RefreshFileNotes(int(main), true);
    EXPECT_EQ(Labels(mainItem), QStringList{u"Only"_qs});

    // A renamed project file gives the root its new name at the next refresh; removed entries go.
    centre.SetProjectFilePath(dir.filePath(u"Conveyor.kprj"_qs));
    // The root caption is the project file's name without its extension, followed by the first
    // argument in parentheses: Conveyor.kprj and PX6 give Conveyor(PX6).
    centre.SetProjectInfo(u"PX6"_qs, {}, {}, 1);
    // Entries leave the list in two ways: sbr_b is only flagged as removed, while INT_0 is deleted
    // from the centre.
    SetEntry(b, [](tagFileProp& e) { e.bRemoved = true; });
    centre.DeleteFile(irq);
    Rebuild();
    EXPECT_EQ(Node(Tree::ROOT)->text(0), u"Conveyor(PX6)"_qs);
    EXPECT_EQ(TreeCtrl()->FindFileItem(qint32(irq)), nullptr);
}

// Both entries have the category for files that are no program units, so it is their type that
// sends one to the monitor node and the other to the variable files.
TEST_F(WorkspaceTreeTest, TablesAndStructuresAreListedByKind) {
    UseModel({{"SupportCustomVar", 1}, {"GraphicMonitor", 1}});
    const std::uint32_t monitor = AddUnit(FILE_CATEGORY_NO_POU, FILE_TYPE_MONITOR, u"Watch"_qs);
    const std::uint32_t vars = AddUnit(FILE_CATEGORY_NO_POU, FILE_TYPE_USER_VARS, u"Plant"_qs);
    SetEntry(monitor, [](tagFileProp& e) { e.strName = u"Watch"_qs; });
    SetEntry(vars, [](tagFileProp& e) { e.strName = u"Plant"_qs; });
    CVarStructData* structs = hub->GetStructData();
    // Zeta is added first, and a plain comparison of character codes would also leave it ahead of
    // alpha. The expected order therefore shows a sort that ignores case.
    structs->AddStruct()->m_strName = u"Zeta"_qs;
    structs->AddStruct()->m_strName = u"alpha"_qs;
    CVarItem* generated = structs->AddStruct();
    // A structure of kind 1 is kept in the data but not listed in the tree.
    generated->m_dwKind = 1;
    Rebuild();
    EXPECT_EQ(Labels(Node(Tree::MONITOR)), QStringList{u"Watch"_qs});
    EXPECT_EQ(Tree::GetItemImage(Node(Tree::MONITOR)->child(0)), IMG_MONITOR_TABLE);
    EXPECT_EQ(Tree::GetItemData(Node(Tree::MONITOR)->child(0)), qint32(monitor));
    EXPECT_EQ(Labels(Node(Tree::VAR_FILES)), QStringList{u"Plant"_qs});
    EXPECT_EQ(TreeCtrl()->FindFileItem(qint32(vars)), Node(Tree::VAR_FILES)->child(0));
    EXPECT_EQ(Labels(Node(Tree::STRUCTURES)), (QStringList{u"alpha"_qs, u"Zeta"_qs}));

    SetEntry(monitor, [](tagFileProp& e) { e.strName = u"Watch 2"_qs; });
    structs->AddStruct()->m_strName = u"Mid"_qs;
    Rebuild();
    // The rebuild has already listed the structures, so this second pass runs over a filled node
    // and must leave each one there once.
    bar->RefreshStructures();
    EXPECT_EQ(Labels(Node(Tree::MONITOR)), QStringList{u"Watch 2"_qs});
    EXPECT_EQ(Labels(Node(Tree::STRUCTURES)), (QStringList{u"alpha"_qs, u"Mid"_qs, u"Zeta"_qs}));
}

TEST_F(WorkspaceTreeTest, NothingHappensWithoutAProject) {
    UseModel({});
    Rebuild();
    const QString label = Node(Tree::ROOT)->text(0);
    // The application object is global, so the project is taken away just for the one rebuild.
    // That call must return without touching the tree.
    theApp.SetProjCenter(nullptr);
    bar->Rebuild();
    EXPECT_EQ(Node(Tree::ROOT)->text(0), label);
    // Put back before anything else runs, as the fixture and later tests work with the same
    // application object.
    theApp.SetProjCenter(&centre);
    bar->ClearTree();
    EXPECT_EQ(TreeCtrl()->topLevelItemCount(), 0);
    EXPECT_EQ(Node(Tree::ROOT), nullptr);
    EXPECT_FALSE(bar->IsBuilt());
}

// Guides appear in the order the lister returns them: PID stays before HSC, which sorting would
// reverse.
TEST_F(WorkspaceTreeTest, WizardNodeListsTheGuidesFound) {
    UseModel({});
    const GuideLister previous = SetGuideLister([](const QString&) {
        return QStringList{u"PID"_qs, u"HSC"_qs};
    });
    Rebuild();
    // The lister is shared state, so the previous one is restored as soon as the rebuild has used
    // the replacement, before any expectation is checked.
    SetGuideLister(previous);
    EXPECT_EQ(Labels(Node(Tree::WIZARDS)), (QStringList{u"PID"_qs, u"HSC"_qs}));
}

} // namespace
