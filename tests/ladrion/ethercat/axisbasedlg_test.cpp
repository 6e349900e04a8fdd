// The axis base pane in the IDE window: numbering, kind and device of an axis, its CiA 402 mapping by
// hand and found at once, and what follows the axis into its groups and the other axis documents.

#include "axisfixture.h"

#include "ladrion/ethercat/axisbasedlg.h"
#include "ladrion/ethercat/axisgroupbasedlg.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspacetree.h"
#include "platform/widgets/mdichildframe.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/fieldbus/axismapping.h"
#include "projectdriver.h"

#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

namespace {

// Exercises the base pane of an axis against the bus data behind it. A test creates axes, groups
// and slaves, opens the pane, works its edits and lists, and then reads the bus data, the project
// tree and other open documents. A group refers to a member as 0x10000 plus the axis number, and 0
// means an empty place, so axis 0 stays distinct from no axis. Data changed directly behind an
// open pane needs OnUpdate before its lists show it.
class AxisBaseTest : public AxisFixture {
protected:
    CEtherCATPane* Base(quint16 id) { return AxisPane(id, ETHERCAT_PANE_AXIS_BASE); }
    static QLineEdit* Number(CEtherCATPane* pane) { return Item<QLineEdit>(pane, CAxisBaseDlg::IDC_NUMBER); }
    static QComboBox* Kind(CEtherCATPane* pane) { return Item<QComboBox>(pane, CAxisBaseDlg::IDC_KIND); }
    static QComboBox* Device(CEtherCATPane* pane) { return Item<QComboBox>(pane, CAxisBaseDlg::IDC_DEVICE); }
    static QComboBox* Output(CEtherCATPane* pane, int slot) {
        return Item<QComboBox>(pane, CAxisBaseDlg::kOutputListIds[size_t(slot)]);
    }
    static QComboBox* Input(CEtherCATPane* pane, int slot) {
        return Item<QComboBox>(pane, CAxisBaseDlg::kInputListIds[size_t(slot)]);
    }
    // Return applies the typed number. Tests that need a number typed but not yet applied call
    // Retype alone.
    static void Enter(QLineEdit* edit, const QString& text) {
        Retype(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // A missing motion node gives an empty list instead of a crash, so the comparison fails with a
    // readable result.
    static QStringList TreeAxes() {
        QStringList texts;
        QTreeWidgetItem* node = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::MOTION);
        for (int i = 0; node && i < node->childCount(); ++i)
            texts << node->child(i)->text(0);
        return texts;
    }
};

TEST_F(AxisBaseTest, RenumberingFollowsTheAxisIntoTitleTreeAndGroups) {
    NewAxis(3, AXIS_PULSE, 0);
    NewAxis(4, AXIS_PULSE, 1);
    NewGroup(0, {3, 4});
    // Places the axis third, behind two empty places, so the renumbering has to search the whole
    // group and not just its first member.
    NewGroup(1, {-1, -1, 3});
    RebuildTree();
    const size_t boxes = Dialogs().Boxes().size();
    // The group document is opened before the renumbering, because the test later checks that an
    // already open pane takes over the new name.
    CEtherCATPane* groupPane = ShowPane(OpenGroup(0), ETHERCAT_PANE_GROUP_BASE);
    ASSERT_NE(groupPane, nullptr);
    CEtherCATPane* pane = Base(3);
    ASSERT_NE(pane, nullptr);
    QLineEdit* number = Number(pane);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text(), u"3"_qs);

    // Out of range, the current number, another axis's: the number stays, caret at the end.
    for (const QString& refused : {u"64"_qs, u"3"_qs, u"4"_qs, u"100"_qs}) {
        Enter(number, refused);
        EXPECT_EQ(number->text(), u"3"_qs) << refused.toStdString();
        EXPECT_EQ(number->cursorPosition(), 1);
    }
    EXPECT_FALSE(ProjectModified());
    EXPECT_EQ(Dialogs().Boxes().size(), boxes) << "refused without a message";

    Enter(number, u"5"_qs);
    // The axis is read by its position in the array, since its number is what changes.
    EXPECT_EQ(Bus().arrAxes[0].wAxisId, 5);
    CEtherCATDoc* document = pane->GetDocument();
    // The file id is 0xF1000 plus the axis number, so the open document has to move along with the
    // axis.
    EXPECT_EQ(document->GetFileId(), 0xF1005);
    EXPECT_EQ(document->GetFrame()->windowTitle(), u"Axis_5"_qs);
    EXPECT_EQ(Bus().arrGroups[0].dwAxis[0], 0x10005u);
    // The other member of the group keeps its reference; just the places that named axis 3 change.
    EXPECT_EQ(Bus().arrGroups[0].dwAxis[1], 0x10004u);
    EXPECT_EQ(Bus().arrGroups[1].dwAxis[2], 0x10005u);
    // The tree pads the number to two digits, while the window title uses it as it is.
    EXPECT_TRUE(TreeAxes().contains(u"Axis05"_qs));
    EXPECT_FALSE(TreeAxes().contains(u"Axis03"_qs));
    // The open group document shows the member under its new name.
    EXPECT_EQ(Item<QComboBox>(groupPane, CAxisGroupBaseDlg::kMemberIds[0])->currentText(), u"Axis_5"_qs);
    EXPECT_TRUE(ProjectModified());

    // An empty edit reads 0, free here.
    Enter(number, QString());
    EXPECT_EQ(Bus().arrAxes[0].wAxisId, 0);
    EXPECT_EQ(number->text(), u"0"_qs);
}

TEST_F(AxisBaseTest, TheFrameCommitsANumberTypedButNotApplied) {
    NewAxis(2, AXIS_PULSE);
    CEtherCATPane* pane = Base(2);
    ASSERT_NE(pane, nullptr);
    // The text is replaced without Return, so at this point the axis still has number 2.
    Retype(Number(pane), u"7"_qs);
    // The frame commits the edit being worked in, so without the focus the test would prove
    // nothing.
    ASSERT_TRUE(Number(pane)->hasFocus());
    theApp.GetMainFrame()->CommitActiveEdit();
    EXPECT_EQ(Bus().arrAxes[0].wAxisId, 7);
    EXPECT_EQ(pane->GetDocument()->GetFileId(), 0xF1007);
}

TEST_F(AxisBaseTest, KindChangesClearTheDeviceAndLeaveGroupsOnlyAcrossClasses) {
    NewAxis(1, AXIS_PULSE, 0);
    NewAxis(2, AXIS_PULSE, 1);
    NewAxis(5, AXIS_BUS);
    // A mapping entry and a home flag are planted so that the later checks can tell cleared from
    // never set.
    AxisNo(1).dwOutMap[0] = 0x60400010;
    AxisNo(5).byHome[1] = 1;
    NewGroup(0, {1, 5});
    // Another axis document behind this one is marked for its refresh.
    CEtherCATDoc* second = OpenAxis(2);
    ASSERT_NE(second, nullptr);
    CEtherCATView* other = second->GetView();
    CEtherCATPane* pane = Base(1);
    ASSERT_NE(pane, nullptr);
    // Guards the later check: a refresh already pending here would make it pass without the kind
    // change doing anything.
    ASSERT_FALSE(other->IsRefreshPending());

    ChooseText(Kind(pane), Text("90"));
    const tagEtherCATAxis& encoder = AxisNo(1);
    EXPECT_EQ(encoder.wKind, AXIS_ENCODER);
    EXPECT_EQ(encoder.wSlave, tagEtherCATAxis::kNoSlave);
    // The mapping goes together with the device, since its entries name objects of the slave that
    // is no longer linked.
    EXPECT_EQ(encoder.dwOutMap[0], tagEtherCATAxis::kUnmapped);
    EXPECT_EQ(Bus().arrGroups[0].dwAxis[0], 0u) << "an encoder axis is no member";
    EXPECT_EQ(Bus().arrGroups[0].dwAxis[1], 0x10005u);
    // The item list of the view is rebuilt for the new kind: an encoder axis keeps three panes,
    // while the pulse axis below has five.
    EXPECT_EQ(ItemPanes(pane->GetDocument()->GetView()),
              (QList<int>{ETHERCAT_PANE_AXIS_BASE, ETHERCAT_PANE_AXIS_UNIT, ETHERCAT_PANE_ENCODER_MODE}));
    EXPECT_EQ(Device(pane)->currentIndex(), 0);
    EXPECT_TRUE(other->IsRefreshPending());
    EXPECT_TRUE(ProjectModified());

    // Bus to pulse stays in the groups and drops the Z signal.
    CEtherCATPane* bus = Base(5);
    ChooseText(Kind(bus), Text("88"));
    EXPECT_EQ(AxisNo(5).wKind, AXIS_PULSE);
    EXPECT_EQ(AxisNo(5).byHome[1], 0);
    EXPECT_EQ(Bus().arrGroups[0].dwAxis[1], 0x10005u);
    EXPECT_EQ(ItemPanes(bus->GetDocument()->GetView()).size(), 5);
    // A pulse axis has no objects to map, so the mapping lists disappear and the automatic mapping
    // is disabled.
    EXPECT_FALSE(Item<QGroupBox>(bus, CAxisBaseDlg::IDC_OUTPUT_GROUP)->isVisible());
    EXPECT_FALSE(Item<QPushButton>(bus, CAxisBaseDlg::IDC_AUTO_MAP)->isEnabled());
}

// Pulse axes and encoder axes draw on separate sets of devices. Axis 0 holds pulse output 1, so
// Y2/Y3 is missing from the pulse list, while channel 2 of an encoder axis does not take Y4/Y5
// away.
TEST_F(AxisBaseTest, DevicesInUseAreNotOffered) {
    NewAxis(0, AXIS_PULSE, 1);
    NewAxis(1, AXIS_PULSE);
    NewAxis(2, AXIS_ENCODER, 2);
    NewAxis(3, AXIS_ENCODER);
    AxisNo(1).dwCompareOut = 0x10003;
    CEtherCATPane* pulse = Base(1);
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(ListTexts(Device(pulse)), (QStringList{Text("210949"), u"Y0/Y1"_qs, u"Y4/Y5"_qs, u"Y6/Y7"_qs}));
    ChooseText(Device(pulse), u"Y4/Y5"_qs);
    EXPECT_EQ(AxisNo(1).wSlave, 2);
    // The compare output belonged to the earlier device choice, so choosing a device resets it.
    EXPECT_EQ(AxisNo(1).dwCompareOut, 0u);

    // Channel 2 counts two inputs: 3 is taken as well.
    CEtherCATPane* encoder = Base(3);
    // The entry 0xFFFF stands for no device. Channel 2 is in use, and 3 goes with it because the
    // counter mode of axis 2 takes two inputs.
    EXPECT_EQ(ListData(Device(encoder)), (QList<quint32>{0xFFFF, 0, 1, 4, 5, 6, 7}));
    // Mode 5 counts a single input, which frees channel 3 for another axis.
    AxisNo(2).dwCounterMode = 5;
    encoder->OnUpdate();
    EXPECT_EQ(ListData(Device(encoder)), (QList<quint32>{0xFFFF, 0, 1, 3, 4, 5, 6, 7}));
    // The list text is a translated pattern with the channel number filled in, so the test builds
    // it the same way in any language.
    ChooseText(Device(encoder), g_language.GetString(u"210996"_qs).replace(u"%d"_qs, u"3"_qs));
    EXPECT_EQ(AxisNo(3).wSlave, 3);
    // The mode is set by the choice of channel: 3 is odd and cannot take the next input as its
    // partner.
    EXPECT_EQ(AxisNo(3).dwCounterMode, 5u);
    // An even channel whose next one another encoder axis uses counts one input too.
    AxisNo(2).wSlave = 5;
    // The mode is put back to 0 so that the 5 checked below can come from nothing but the new
    // choice. Channel 4 is even, but axis 2 now holds 5, so 4 has to count one input.
    AxisNo(3).dwCounterMode = 0;
    encoder->OnUpdate();
    ChooseText(Device(encoder), g_language.GetString(u"210996"_qs).replace(u"%d"_qs, u"4"_qs));
    EXPECT_EQ(AxisNo(3).dwCounterMode, 5u);
}

TEST_F(AxisBaseTest, ChoosingADriveMapsItAndAListChangeStoresItsSlotOnly) {
    WriteDriveWithoutTouchProbe();
    AddSlave(kDriveProduct);
    AddSlave(kNoProbeDriveProduct);
    NewAxis(0, AXIS_BUS);
    CEtherCATPane* pane = Base(0);
    ASSERT_NE(pane, nullptr);
    // With no drive chosen there is nothing to map, so the lists stay hidden until a device is
    // selected.
    EXPECT_FALSE(Item<QGroupBox>(pane, CAxisBaseDlg::IDC_OUTPUT_GROUP)->isVisible());
    EXPECT_EQ(ListTexts(Device(pane)),
              (QStringList{Text("210949"), u"0-LD2 servo drive"_qs, u"1-LD2 drive without probe"_qs}))
        << "slaves are offered by their device names";

    ChooseText(Device(pane), u"1-LD2 drive without probe"_qs);
    const tagEtherCATAxis& axis = AxisNo(0);
    EXPECT_EQ(axis.wSlave, 1);
    // A mapping word holds the object index in its upper 16 bits, then the subindex, then the
    // length in bits: 0x60400010 is object 0x6040, subindex 0, 16 bits.
    EXPECT_EQ(axis.dwOutMap[0], 0x60400010u);
    EXPECT_EQ(axis.dwOutMap[1], 0x607A0020u);
    EXPECT_EQ(axis.dwOutMap[5], tagEtherCATAxis::kUnmapped) << "the drive has no touch probe function";
    EXPECT_EQ(axis.dwInMap[0], 0x60410010u);
    EXPECT_TRUE(Item<QGroupBox>(pane, CAxisBaseDlg::IDC_OUTPUT_GROUP)->isVisible());
    EXPECT_EQ(Output(pane, 0)->currentText(), u"0x60400010-Controlword"_qs);
    // The PDO entry has no name: the dictionary's.
    EXPECT_EQ(Output(pane, 1)->currentText(), u"0x607A0020-Target position"_qs);
    // Row 0 of each mapping list means not mapped, which is how a function the drive lacks is
    // shown.
    EXPECT_EQ(Output(pane, 5)->currentIndex(), 0);
    EXPECT_EQ(Output(pane, 5)->currentText(), Text("210949"));
    EXPECT_EQ(Input(pane, 1)->currentText(), u"0x60640020-Position actual value"_qs);
    EXPECT_TRUE(ProjectModified());
    // Each list shows its object's name whole, once the pane has laid out again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (int slot = 0; slot < CAxisBaseDlg::kInputSlots; ++slot) {
        QComboBox* list = Input(pane, slot);
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.currentText = list->currentText();
        // Asks the style for the text area without the arrow, because the full width of the list
        // would hide a name that is cut off.
        const QRect field =
            list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        EXPECT_LE(list->fontMetrics().horizontalAdvance(list->currentText()), field.width())
            << list->currentText().toStdString();
    }

    // A stored entry not offered now shows none and keeps its value when another list changes.
    AxisNo(0).dwOutMap[8] = 0x12345608;
    pane->OnUpdate();
    EXPECT_EQ(Output(pane, 8)->currentIndex(), 0);
    // Changes list 0 while list 8 shows no entry. If the pane wrote all lists back, slot 8 would
    // lose its value to the empty row.
    ChooseText(Output(pane, 0), Text("210949"));
    EXPECT_EQ(AxisNo(0).dwOutMap[0], tagEtherCATAxis::kUnmapped);
    EXPECT_EQ(AxisNo(0).dwOutMap[8], 0x12345608u);
    ChooseText(Input(pane, 11), u"0x603F0010-Error code"_qs);
    EXPECT_EQ(AxisNo(0).dwInMap[11], 0x603F0010u);

    // The button maps again from scratch.
    QTest::mouseClick(Item<QPushButton>(pane, CAxisBaseDlg::IDC_AUTO_MAP), Qt::LeftButton);
    // Slot 0, set to none by hand above, is filled again, and the entry in slot 8 that the drive
    // does not offer is dropped.
    EXPECT_EQ(AxisNo(0).dwOutMap[0], 0x60400010u);
    EXPECT_EQ(AxisNo(0).dwOutMap[8], tagEtherCATAxis::kUnmapped);
}

TEST_F(AxisBaseTest, AModularSlaveOffersItsFilledSlotsEachMappedInItsOwnObjects) {
    AddCouplerWithAxisModules();
    NewAxis(0, AXIS_BUS);
    CEtherCATPane* pane = Base(0);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(ListTexts(Device(pane)),
              (QStringList{Text("210949"), u"0-LC8 coupler:AX1_1"_qs, u"0-LC8 coupler:AX1_3"_qs}));
    // The item data packs the slot into the upper 16 bits and the slave into the lower 16. The
    // second module is slot 2 of slave 0, although its name ends in 3, and the empty slot between
    // the two is not offered.
    EXPECT_EQ(ListData(Device(pane)), (QList<quint32>{0xFFFF, 0, 2u << 16}));
    ChooseText(Device(pane), u"0-LC8 coupler:AX1_3"_qs);
    EXPECT_EQ(AxisNo(0).bySlot, 2);
    // The module in this slot has its control word at 0x7040 instead of 0x6040, so the mapping has
    // to look into the objects of the slot itself.
    EXPECT_EQ(AxisNo(0).dwOutMap[0] >> 16, 0x7040u);
    // Only the slot's module entries are offered.
    for (quint32 word : ListData(Output(pane, 0)).mid(1))
        EXPECT_EQ(word >> 28, 0x7u) << std::hex << word;
}

TEST_F(AxisBaseTest, ALinkedSlaveBeyondTheListShowsNoneOnly) {
    // The axis points to slave 4 although no slave was added, as a stored link may do after slaves
    // are removed.
    NewAxis(0, AXIS_BUS, 4);
    CEtherCATPane* pane = Base(0);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Output(pane, 0)->count(), 1);
    // Mapping without a slave behind the link must neither fail nor leave an entry.
    QTest::mouseClick(Item<QPushButton>(pane, CAxisBaseDlg::IDC_AUTO_MAP), Qt::LeftButton);
    for (quint32 word : AxisNo(0).dwOutMap)
        EXPECT_EQ(word, tagEtherCATAxis::kUnmapped);
}

TEST_F(AxisBaseTest, APulseAxisModelOffersPulseAndEncoderKindsOnly) {
    // The axis is created after this because it belongs to the project that is open at the time.
    NewProjectByMenu(Dialogs(), u"Pulse"_qs, u"MR740"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    // Makes sure the model has the motion support this test is about; with another value the list
    // of kinds could differ.
    ASSERT_EQ(theApp.GetDataCenter()->IsMotionSupport(), 4);
    NewAxis(0, AXIS_PULSE);
    CEtherCATPane* pane = Base(0);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(ListTexts(Kind(pane)), (QStringList{Text("88"), Text("90")}));
    EXPECT_EQ(Kind(pane)->currentText(), Text("88"));
}

} // namespace
