// The motion, axis-group, EtherCAT and cam commands of the project tree on system block records filled
// in code, with stand-in documents open under the axis, group and slave document ids.

#include "treefixture.h"

#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspaceids.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/tamberlinapp.h"

#include <QTest>

namespace {

using namespace treeid;
using namespace treecmd;
using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

// The helpers here change only the system block records, not the tree items. A test therefore
// fills the records first and calls Rebuild() before it looks up or runs a command on an item.
class TreeMotionTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        centre.SetDataManageCenter(hub.get());
        MakeProjectSavable();
        // MotionSupport 8 has bit 3 set, on which the slave limit test relies. CamNumSupport 2 is
        // why the third cam is refused in the cam test.
        UseModel({{"MotionSupport", 8}, {"CamNumSupport", 2}, {"CamModelSuppert", 2}});
    }

    tagEtherCATSetting& Bus() { return Info().EtherCATSetting; }
    // Appends one record per id in the order given, with no check for duplicates. Without a second
    // argument the axes are bound to no slave.
    void AddAxes(std::initializer_list<quint16> ids, quint16 slave = tagEtherCATAxis::kNoSlave) {
        for (quint16 id : ids) {
            tagEtherCATAxis axis;
            axis.wAxisId = id;
            axis.wSlave = slave;
            Bus().arrAxes.append(axis);
        }
    }
    // The name takes the list's current size, so numbering goes on over several calls:
    // AddSlaves(2) followed by AddSlaves(1) gives S0, S1, S2.
    void AddSlaves(int count) {
        for (int i = 0; i < count; ++i) {
            tagEtherCATSlave slave;
            slave.strName = u"S%1"_qs.arg(Bus().arrSlaves.size());
            slave.strGroup = slave.strName;
            Bus().arrSlaves.append(slave);
        }
    }
    // Searches the direct children by their stored data rather than by row, because the two can
    // differ: with axes 0, 1 and 3 the item of axis 3 is in row 2. Returns nullptr when no child
    // carries the data.
    QTreeWidgetItem* ChildWithData(Tree::Category node, qint32 data) const {
        for (int i = 0; i < Node(node)->childCount(); ++i) {
            if (Tree::GetItemData(Node(node)->child(i)) == data)
                return Node(node)->child(i);
        }
        return nullptr;
    }
    // The item must exist, since the result of the lookup is used without a test.
    void Tick(Tree::Category node, qint32 data) { ChildWithData(node, data)->setCheckState(0, Qt::Checked); }
    // A failed ASSERT leaves only this helper. The test that called it runs on, with the failure
    // recorded.
    void Open(std::uint32_t documentId) {
        ASSERT_NE(theApp.OpenProjectFile(documentId, kEtherCATTemplate), nullptr);
    }
    // Windows are found by document id, which is the base id of the kind plus the axis id, group
    // id or slave index.
    bool IsOpen(std::uint32_t documentId) const {
        return theApp.GetMainFrame()->FindFileFrame(int(documentId)) != nullptr;
    }
    QStringList SlaveNames() {
        QStringList names;
        for (const tagEtherCATSlave& slave : Bus().arrSlaves)
            names << slave.strName;
        return names;
    }
    QList<quint16> AxisIds() {
        QList<quint16> ids;
        for (const tagEtherCATAxis& axis : Bus().arrAxes)
            ids << axis.wAxisId;
        return ids;
    }
};

TEST_F(TreeMotionTest, NewAxesTakeTheSmallestFreeIdAndPasteResetsTheBinding) {
    AddAxes({0, 1, 3});
    Rebuild();
    // Ids 0, 1 and 3 are taken, so the new axis fills the gap with 2. Its record is appended at
    // the end of the list, while the tree shows it between Axis01 and Axis03.
    ASSERT_TRUE(Run(Node(Tree::MOTION), 33175));
    EXPECT_EQ(Bus().arrAxes.last().wAxisId, 2);
    EXPECT_EQ(TreeCtrl()->currentItem()->text(0), u"Axis02"_qs);
    EXPECT_EQ(Labels(Node(Tree::MOTION)),
              (QStringList{u"Axis00"_qs, u"Axis01"_qs, u"Axis02"_qs, u"Axis03"_qs}));

    // This reference must not be used after the paste below, which appends to the same list and
    // may move its elements.
    tagEtherCATAxis& source = Bus().arrAxes[1];
    source.wSlave = 0;
    source.bySlot = 1;
    source.dwInMap[3] = 0x60640020;
    source.fMaxSpeed = 250.0f;
    source.strName = u"Feed"_qs;
    // The record was edited behind the tree's back, so the axis items are built again before one
    // of them is copied.
    TreeCtrl()->RebuildAxisItems();
    ASSERT_TRUE(Run(ChildWithData(Tree::MOTION, 1), 33177));
    ASSERT_TRUE(Run(ChildWithData(Tree::MOTION, 1), kAxisPaste));
    const tagEtherCATAxis& pasted = Bus().arrAxes.last();
    // Ids 0 to 3 are in use by now, which makes 4 the smallest free one. What ties the source to
    // its place, namely slave, mapping and name, is reset, while the slot number and the speed are
    // copied.
    EXPECT_EQ(pasted.wAxisId, 4);
    EXPECT_EQ(pasted.wSlave, tagEtherCATAxis::kNoSlave);
    EXPECT_EQ(pasted.dwInMap[3], tagEtherCATAxis::kUnmapped);
    EXPECT_TRUE(pasted.strName.isEmpty());
    EXPECT_EQ(pasted.bySlot, 1);
    EXPECT_EQ(pasted.fMaxSpeed, 250.0f);
    EXPECT_EQ(TreeCtrl()->currentItem()->text(0), u"Axis04"_qs);

    // All 64 ids in use: the limit is told and nothing is added.
    Bus().arrAxes.clear();
    AddAxes({});
    for (quint16 id = 0; id < 64; ++id)
        AddAxes({id});
    Rebuild();
    // The answer has to be queued before the command runs, because the box is asked inside Run().
    Dialogs().ExpectBox(IDOK);
    Run(Node(Tree::MOTION), 33175);
    EXPECT_EQ(Dialogs().Keys().back(), u"210858"_qs);
    EXPECT_EQ(Bus().arrAxes.size(), 64);
}

TEST_F(TreeMotionTest, DeletingTickedAxesClosesTheirWindowsAndEmptiesGroupSlots) {
    AddAxes({0, 1, 2, 3, 4});
    tagEtherCATAxisGroup group;
    // A used slot holds 0x10000 plus the axis id, so 0x10003 is axis 3. The added bit keeps axis
    // 0, stored as 0x10000, apart from an empty slot, which is 0.
    group.dwAxis = {0x10000, 0x10001, 0x10002, 0x10003, 0x10004, 0, 0, 0};
    Bus().arrGroups = {group};
    Rebuild();
    for (quint16 id : {0, 1, 3, 4})
        Open(kAxisDocument + id);

    Dialogs().ExpectBox(IDCANCEL);
    Run(ChildWithData(Tree::MOTION, 4), 33179);
    EXPECT_EQ(Bus().arrAxes.size(), 5) << "Cancel keeps them";

    // Axes 0, 1 and 3 are ticked and the command is run on axis 4, which is not. The command takes
    // the ticked axes and the clicked one together, so only axis 2 stays.
    for (qint32 id : {0, 1, 3})
        Tick(Tree::MOTION, id);
    Dialogs().ExpectBox(IDOK);
    Run(ChildWithData(Tree::MOTION, 4), 33179);
    EXPECT_EQ(Dialogs().Keys().back(), u"1157"_qs);
    EXPECT_EQ(AxisIds(), QList<quint16>{2});
    // Slots are emptied in place and not moved up: axis 2 keeps its slot at index 2.
    EXPECT_EQ(Bus().arrGroups[0].dwAxis, (std::array<quint32, 8>{0, 0, 0x10002, 0, 0, 0, 0, 0}));
    for (quint16 id : {0, 1, 3, 4})
        EXPECT_FALSE(IsOpen(kAxisDocument + id)) << id;
    EXPECT_EQ(Labels(Node(Tree::MOTION)), QStringList{u"Axis02"_qs});
    // The clicked item is gone after the deletion, so the selection goes to the node above it.
    EXPECT_EQ(TreeCtrl()->currentItem(), Node(Tree::MOTION));

    Dialogs().ExpectBox(IDOK);
    // Run on the node, this command removes all axes whatever is ticked, and it asks a different
    // question from the one for single axes.
    Run(Node(Tree::MOTION), 33176);
    EXPECT_EQ(Dialogs().Keys().back(), u"210925"_qs);
    EXPECT_TRUE(Bus().arrAxes.isEmpty());
    EXPECT_EQ(Bus().arrGroups[0].dwAxis, (std::array<quint32, 8>{}));
    EXPECT_EQ(Node(Tree::MOTION)->childCount(), 0);
}

TEST_F(TreeMotionTest, GroupsTakeTheSmallestFreeIdUpToEight) {
    for (quint16 id : {0, 1, 2}) {
        tagEtherCATAxisGroup group;
        group.wGroupId = id;
        Bus().arrGroups.append(group);
    }
    // The member names axis 5, which has no record in this test. The value only serves to
    // recognise the copied members after the paste.
    Bus().arrGroups[1].dwAxis[0] = 0x10005;
    Rebuild();
    Open(kGroupDocument + 1);
    ASSERT_TRUE(Run(Node(Tree::AXIS_GROUPS), 33180));
    EXPECT_EQ(Bus().arrGroups.last().wGroupId, 3);
    EXPECT_EQ(Bus().arrGroups.last().fMaxSpeed, 1000.0f);

    // A pasted group keeps its members under the next free id.
    ASSERT_TRUE(Run(ChildWithData(Tree::AXIS_GROUPS, 1), 33182));
    ASSERT_TRUE(Run(ChildWithData(Tree::AXIS_GROUPS, 1), kGroupPaste));
    EXPECT_EQ(Bus().arrGroups.last().wGroupId, 4);
    EXPECT_EQ(Bus().arrGroups.last().dwAxis[0], 0x10005u);

    Dialogs().ExpectBox(IDOK);
    // Deleting a group leaves the ids of the others alone, unlike slaves, which are renumbered.
    // The id 1 is free again from here on.
    Run(ChildWithData(Tree::AXIS_GROUPS, 1), 33184);
    EXPECT_FALSE(IsOpen(kGroupDocument + 1));
    EXPECT_EQ(Labels(Node(Tree::AXIS_GROUPS)),
              (QStringList{u"Group0"_qs, u"Group2"_qs, u"Group3"_qs, u"Group4"_qs}));

    // Groups 0, 2, 3 and 4 are left, so the four commands give out 1, 5, 6 and 7. The ASSERT also
    // ends the loop if a group is refused, as the size would then stay below 8 for good.
    while (Bus().arrGroups.size() < 8)
        ASSERT_TRUE(Run(Node(Tree::AXIS_GROUPS), 33180));
    Dialogs().ExpectBox(IDOK);
    Run(Node(Tree::AXIS_GROUPS), 33180);
    EXPECT_EQ(Dialogs().Keys().back(), u"210858"_qs);
    EXPECT_EQ(Bus().arrGroups.size(), 8);
}

TEST_F(TreeMotionTest, DeletingSlavesRenumbersTheRestAndTheirDocumentsAndAxes) {
    AddSlaves(5);
    // The three axes cover the three cases of a deletion: bound to a slave behind the removed
    // ones, to a removed one, and to one before them.
    AddAxes({0}, 4);
    AddAxes({1}, 3);
    AddAxes({2}, 0);
    Rebuild();
    Open(kSlaveDocument + 4);
    Open(kSlaveDocument + 3);

    Tick(Tree::ETHERCAT, 1);
    Dialogs().ExpectBox(IDOK);
    // Slave 1 is ticked and slave 3 is clicked, so both go. Slave 4 has two removed slaves before
    // it and becomes 4 - 2 = 2, and its axis must be bound to 2 as well.
    Run(ChildWithData(Tree::ETHERCAT, 3), 33146);
    EXPECT_EQ(SlaveNames(), (QStringList{u"S0"_qs, u"S2"_qs, u"S4"_qs}));
    EXPECT_EQ(Bus().arrAxes[0].wSlave, 2);
    EXPECT_EQ(Bus().arrAxes[1].wSlave, tagEtherCATAxis::kNoSlave);
    EXPECT_EQ(Bus().arrAxes[2].wSlave, 0);
    EXPECT_FALSE(IsOpen(kSlaveDocument + 3));
    // The document of slave 4 now shows slave 2.
    EXPECT_TRUE(IsOpen(kSlaveDocument + 2));
    // The window was given the new id rather than opened a second time, so nothing is left under
    // the old one.
    EXPECT_FALSE(IsOpen(kSlaveDocument + 4));
    EXPECT_EQ(Labels(Node(Tree::ETHERCAT)), (QStringList{u"0 - S0"_qs, u"1 - S2"_qs, u"2 - S4"_qs}));

    Dialogs().ExpectBox(IDOK);
    // Deleting all slaves from the node must also unbind the axes, or they would keep an index
    // into an empty list.
    Run(Node(Tree::ETHERCAT), 33171);
    EXPECT_TRUE(Bus().arrSlaves.isEmpty());
    EXPECT_EQ(Bus().arrAxes[0].wSlave, tagEtherCATAxis::kNoSlave);
    EXPECT_FALSE(IsOpen(kSlaveDocument + 2));
}

TEST_F(TreeMotionTest, MovingSlavesTakesAxesAndDocumentsAlongWithinTheEnds) {
    AddSlaves(3);
    AddAxes({0}, 0);
    Rebuild();
    Open(kSlaveDocument + 0);
    Open(kSlaveDocument + 1);

    // RunCommand and IsCommandEnabled are given no item, so the slave to move has to be made the
    // current item first.
    TreeCtrl()->setCurrentItem(ChildWithData(Tree::ETHERCAT, 0));
    EXPECT_FALSE(TreeCtrl()->IsCommandEnabled(kSlaveUp));
    ASSERT_TRUE(TreeCtrl()->RunCommand(kSlaveDown));
    // The slaves at 0 and 1 change places. The axis bound to 0 now has to say 1, and the selection
    // stays on the moved slave.
    EXPECT_EQ(SlaveNames(), (QStringList{u"S1"_qs, u"S0"_qs, u"S2"_qs}));
    EXPECT_EQ(Bus().arrAxes[0].wSlave, 1);
    EXPECT_EQ(Tree::GetItemData(TreeCtrl()->currentItem()), 1);
    // Both documents were open, so their ids had to be exchanged. The one found under index 1 now
    // belongs to S0, and the pointer is kept to follow it through the next move.
    auto* moved =
        qobject_cast<CMDIDocBase*>(theApp.GetMainFrame()->FindFileDocument(int(kSlaveDocument) + 1));
    ASSERT_NE(moved, nullptr);

    TreeCtrl()->setCurrentItem(ChildWithData(Tree::ETHERCAT, 2));
    EXPECT_FALSE(TreeCtrl()->IsCommandEnabled(kSlaveDown));
    // S2 is the slave moved, but S0 is pushed from 1 to 2 by it. Axis and document of the
    // displaced slave have to follow too.
    ASSERT_TRUE(TreeCtrl()->RunCommand(kSlaveUp));
    EXPECT_EQ(SlaveNames(), (QStringList{u"S1"_qs, u"S2"_qs, u"S0"_qs}));
    EXPECT_EQ(Bus().arrAxes[0].wSlave, 2);
    EXPECT_EQ(moved->GetFileId(), int(kSlaveDocument) + 2) << "the document follows its slave";

    // Dropping a slave on the EtherCAT node makes it the first one; onto itself it is no drop.
    QTreeWidgetItem* last = ChildWithData(Tree::ETHERCAT, 2);
    EXPECT_FALSE(TreeCtrl()->CanDropOn(last, last, {}));
    EXPECT_FALSE(TreeCtrl()->CanDropOn(last, Node(Tree::MOTION), {}));
    ASSERT_TRUE(TreeCtrl()->DropOn(last, Node(Tree::ETHERCAT), {}));
    EXPECT_EQ(SlaveNames(), (QStringList{u"S0"_qs, u"S1"_qs, u"S2"_qs}));
    EXPECT_EQ(Bus().arrAxes[0].wSlave, 0);
}

TEST_F(TreeMotionTest, SlavesPasteUpToTheModelsLimit) {
    AddSlaves(16);
    // The value marks slave 3, so that a copy of it can be told from the other slaves.
    Bus().arrSlaves[3].dwSlotValue = 42;
    Rebuild();
    ASSERT_TRUE(Run(ChildWithData(Tree::ETHERCAT, 3), 33144));
    // Bit 3 of the motion support: 16 slaves at most.
    Dialogs().ExpectBox(IDOK);
    Run(ChildWithData(Tree::ETHERCAT, 3), kSlavePaste);
    EXPECT_EQ(Dialogs().Keys().back(), u"210858"_qs);
    EXPECT_EQ(Bus().arrSlaves.size(), 16);

    // With the value 1, bit 3 is clear and the limit of 16 no longer applies, so the seventeenth
    // slave is accepted.
    UseModel({{"MotionSupport", 1}});
    Rebuild();
    // The slave to paste is named by its index, here 3, in place of running the copy command
    // again.
    TreeCtrl()->SetCopied(3, -1, -1);
    ASSERT_TRUE(Run(ChildWithData(Tree::ETHERCAT, 3), kSlavePaste));
    EXPECT_EQ(Bus().arrSlaves.size(), 17);
    EXPECT_EQ(Bus().arrSlaves.last().dwSlotValue, 42u);
    // The pasted slave goes to the end, at index 16, and becomes the current item.
    EXPECT_EQ(Tree::GetItemData(TreeCtrl()->currentItem()), 16);
}

TEST_F(TreeMotionTest, DisablingGreysSlavesAndTheMaster) {
    AddSlaves(1);
    tagEtherCATModule module;
    module.dwIdent = 7;
    Bus().arrSlaves[0].bSlots = 1;
    Bus().arrSlaves[0].lstModules.arrModules = {module};
    // The slot refers to its module by the ident 7, which must match the module in the slave's
    // list. This gives the slave item its one child.
    Bus().arrSlaves[0].adwSlotIdent = {7};
    Bus().byEnable = 1;
    Rebuild();
    QTreeWidgetItem* slave = ChildWithData(Tree::ETHERCAT, 0);
    // The item pointer is used again after the command, so the command has to change the item in
    // place and not build a new one.
    ASSERT_TRUE(Run(slave, 33148));
    EXPECT_EQ(Bus().arrSlaves[0].nPresent, 0);
    EXPECT_EQ(Tree::GetItemImage(slave), IMG_RACK_OFF);
    ASSERT_EQ(slave->childCount(), 1);
    // The modules of a disabled slave are greyed with it, though only the slave's own record was
    // changed.
    EXPECT_NE(TreeCtrl()->ItemTextColour(slave->child(0)), QColor(Qt::black));
    ASSERT_TRUE(Run(slave, 33147));
    EXPECT_EQ(Tree::GetItemImage(slave), IMG_RACK);

    // The same command id works on the whole bus when it is run on the node: it clears byEnable
    // and leaves the slaves' own flags to themselves.
    ASSERT_TRUE(Run(Node(Tree::ETHERCAT), 33148));
    EXPECT_EQ(Bus().byEnable, 0);
    EXPECT_EQ(Tree::GetItemImage(Node(Tree::ETHERCAT)), IMG_RACK_OFF);
}

TEST_F(TreeMotionTest, CamsAddDeleteAndChangeTypeAfterTheQuestion) {
    Rebuild();
    ASSERT_TRUE(Run(Node(Tree::CAMS), 33192));
    ASSERT_TRUE(Run(Node(Tree::CAMS), 33192));
    Dialogs().ExpectBox(IDOK);
    Run(Node(Tree::CAMS), 33192);
    EXPECT_EQ(Dialogs().Keys().back(), u"210858"_qs);
    EXPECT_EQ(Info().CamList.size(), 2u);

    QTreeWidgetItem* cam = Node(Tree::CAMS)->child(1);
    // The count is taken before the command, so an unexpected question shows as a larger number.
    const size_t asked = Dialogs().Keys().size();
    ASSERT_TRUE(Run(cam, kCamType0));
    EXPECT_EQ(Dialogs().Keys().size(), asked) << "the current type asks nothing";
    Dialogs().ExpectBox(IDNO);
    // The type commands have consecutive ids, so kCamType0 + 2 asks for type 2. Answering No must
    // leave the record at 0.
    Run(cam, kCamType0 + 2);
    EXPECT_EQ(Info().CamList[1].wType, 0);
    Dialogs().ExpectBox(IDYES);
    Run(cam, kCamType0 + 2);
    EXPECT_EQ(Dialogs().Keys().back(), u"210847"_qs);
    EXPECT_EQ(Info().CamList[1].wType, 2);
    EXPECT_TRUE(TreeCtrl()->IsCommandChecked(kCamType2));

    Dialogs().ExpectBox(IDOK);
    Run(Node(Tree::CAMS)->child(0), kDeleteCam);
    ASSERT_EQ(Info().CamList.size(), 1u);
    // The cam left over is the one whose type was changed to 2, which shows that the first cam was
    // removed and not the last.
    EXPECT_EQ(Info().CamList[0].wType, 2);
}

TEST_F(TreeMotionTest, RenamingAxesAndCamsKeepsTheirLabelPrefix) {
    AddAxes({3});
    Info().CamList.resize(1);
    Rebuild();
    QTreeWidgetItem* axis = ChildWithData(Tree::MOTION, 3);
    // The order of the cases matters: the empty name comes after "Feed" on the same axis, so it
    // tests that an existing name is cleared and the label falls back to Axis03.
    const struct {
        QTreeWidgetItem* item;
        const char* typed;
        const char* label;
    } cases[] = {
        {axis, "Feed", "Axis03_Feed"},
        {axis, "", "Axis03"},
        {Node(Tree::CAMS)->child(0), "Knife", "CAM0_Knife"},
    };
    // The names are typed into the label, so the bar has to be on screen first.
    bar->show();
    for (const auto& c : cases) {
        TreeCtrl()->StartRename(c.item);
        TypeLabel(QString::fromLatin1(c.typed));
        EXPECT_EQ(c.item->text(0), QString::fromLatin1(c.label)) << c.typed;
    }
    EXPECT_TRUE(Bus().arrAxes[0].strName.isEmpty());
    EXPECT_EQ(Info().CamList[0].strName, u"Knife"_qs);
    // Only the name is offered for editing. If the prefix came along, confirming the text
    // unchanged would make it part of the name.
    EXPECT_EQ(TreeCtrl()->RenameEditText(Node(Tree::CAMS)->child(0)), u"Knife"_qs);
}

} // namespace
