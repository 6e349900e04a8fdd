// The EtherCAT document on a project whose system block the tests fill: opening a slave, axis or group,
// the titles, writing the slave copy back with the axis mappings it still carries, the save question and
// the element numbers of the axis panes.

#include "ethercatfixture.h"

#include "widgetdriver.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/controls/customlistctrl.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/fieldbus/axismapping.h"
#include "platform/widgets/mdichildframe.h"

#include <QFile>

namespace {

using namespace treeid;
using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

// Documents are addressed by a base number plus an offset: for a slave its position in arrSlaves,
// for an axis its wAxisId and for a group its wGroupId. The tests change the system block, open a
// document by that number, edit the document's own copy and look at what saving or closing does to
// Bus(), the project tree and the other open documents.
class EtherCATDocTest : public EtherCATFixture {
protected:
    // Asks the main frame for a window, so a document object that never got a frame does not count
    // as open.
    bool IsOpen(std::uint32_t id) const { return theApp.GetMainFrame()->FindFileFrame(int(id)) != nullptr; }
    // As the tab's close button does: the document's save question first.
    void Close(std::uint32_t id) { theApp.GetMainFrame()->FindFileFrame(int(id))->close(); }
};

TEST_F(EtherCATDocTest, TitlesAndItemListsOfTheThreeKinds) {
    tagEtherCATSlave plain;
    Bus().arrSlaves.append(plain); // no device file: the default display name, still shown
    AddSlave(kCouplerProduct);
    // Ids 5 and 7 are not the records' positions, 0 and 1, so an axis looked up by position
    // instead of id would be caught here.
    AddAxis(5, tagEtherCATAxis::kNoSlave);
    AddAxis(7, tagEtherCATAxis::kNoSlave, 0, AXIS_VIRTUAL);
    tagEtherCATAxisGroup group;
    group.wGroupId = 2;
    Bus().arrGroups.append(group);
    RebuildTree();

    EXPECT_EQ(Open(kSlaveDocument), nullptr); // no device file for it
    // Queued after the direct Open(), which returns null without needing an answer; the message
    // belongs to opening through the tree.
    Dialogs().ExpectBox(IDOK);
    // The tree opens it the same way and says so; no window is left.
    QTreeWidgetItem* item = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT)->child(0);
    EXPECT_EQ(item->text(0), u"0 - Unknown"_qs);
    Tree()->setCurrentItem(item);
    Tree()->OpenItem(item);
    EXPECT_EQ(Dialogs().Keys().last(), u"210927"_qs);
    EXPECT_FALSE(IsOpen(kSlaveDocument));
    // A document with nothing but its number set, neither loaded nor shown, must build the same
    // title as the tree's node.
    CEtherCATDoc unnamed;
    unnamed.SetFileId(int(kSlaveDocument));
    unnamed.UpdateTitle();
    EXPECT_EQ(unnamed.GetTitle(), item->text(0));

    const QString slaveRows[] = {Text("210928"), Text("210929"), Text("210930"), Text("210931")};
    CEtherCATDoc* coupler = Open(kSlaveDocument + 1);
    ASSERT_NE(coupler, nullptr);
    EXPECT_EQ(coupler->GetTitle(), u"1 - LC8 coupler"_qs);
    EXPECT_EQ(Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT)->child(1)->text(0), coupler->GetTitle());
    EXPECT_EQ(ItemTexts(coupler->GetView()), (QStringList{slaveRows[0], slaveRows[1], slaveRows[2],
                                                          slaveRows[3], Text("210932"), Text("210933")}));
    // The row order is not the pane order: the coupler has an extra row for pane 13 before the
    // last one, which shows pane 4.
    EXPECT_EQ(ItemPanes(coupler->GetView()), (QList<int>{0, 1, 2, 3, 13, 4}));
    EXPECT_FALSE(coupler->IsModified()); // the copy followed the description without an edit

    CEtherCATDoc* axis = Open(kAxisDocument + 5);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->GetTitle(), u"Axis_5"_qs);
    EXPECT_EQ(ItemPanes(axis->GetView()), (QList<int>{5, 6, 7, 8, 10}));
    EXPECT_EQ(axis->GetView()->GetCurrentPane(), ETHERCAT_PANE_AXIS_BASE);
    CEtherCATDoc* encoder = Open(kAxisDocument + 7);
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(ItemTexts(encoder->GetView()), (QStringList{Text("210950"), Text("210951"), Text("210952")}));
    EXPECT_EQ(ItemPanes(encoder->GetView()), (QList<int>{5, 6, 9}));
    // The third row leads to pane 9, not to pane 2 or 7: the click has to go through the list's
    // own pane numbers.
    ClickItem(encoder->GetView(), 2);
    EXPECT_EQ(encoder->GetView()->GetCurrentPane(), ETHERCAT_PANE_ENCODER_MODE);

    CEtherCATDoc* groupDoc = Open(kGroupDocument + 2);
    ASSERT_NE(groupDoc, nullptr);
    EXPECT_EQ(groupDoc->GetTitle(), u"Group_2"_qs);
    EXPECT_EQ(ItemPanes(groupDoc->GetView()), (QList<int>{11, 12}));
    EXPECT_EQ(groupDoc->GetView()->GetCurrentPane(), ETHERCAT_PANE_GROUP_BASE);

    // The axis record went away: an empty list and no pane.
    Bus().arrAxes.removeFirst();
    // The document finds its axis by id, so once record 5 is gone it gets null and must not fall
    // back to axis 7, which is now first in the list.
    axis->RebuildAxisItems();
    EXPECT_EQ(axis->GetAxis(), nullptr);
    EXPECT_EQ(axis->GetView()->GetItemList()->topLevelItemCount(), 0);
    EXPECT_EQ(axis->GetView()->GetPaneWnd(axis->GetView()->GetCurrentPane()), nullptr);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(EtherCATDocTest, PlainSlaveListsFiveRowsAndAPositionPastTheListOpensNothing) {
    AddSlave(kDriveProduct);
    CEtherCATDoc* drive = Open(kSlaveDocument);
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(ItemPanes(drive->GetView()), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ItemTexts(drive->GetView()).last(), Text("210933"));
    // One slave means position 0 alone is valid; position 1 must give null and leave no window.
    EXPECT_EQ(Open(kSlaveDocument + 1), nullptr);
    EXPECT_FALSE(IsOpen(kSlaveDocument + 1));
}

TEST_F(EtherCATDocTest, SavingUnmapsExactlyTheWordsWhoseEntryWentAway) {
    AddSlave(kDriveProduct);
    // A copy by value, taken before anything is saved, so it still holds the original words when
    // the records in Bus() change.
    const tagEtherCATAxis mapped = AddAxis(0, 0);
    AddAxis(1, 0);
    AddAxis(2, 0);
    AddAxis(3, 0, 0, AXIS_PULSE); // not a bus axis: never looked at
    Bus().arrAxes[3].dwOutMap[0] = 0x12345678;
    ASSERT_EQ(mapped.dwOutMap[1], AxisMappingWord(Bus().arrSlaves[0].arrRxPdo[0].lstEntry[1]));
    // The upper 16 bits of a mapping word are the object index, here 0x6041.
    ASSERT_EQ(mapped.dwInMap[0] & 0xFFFF0000u, 0x60410000u);
    CEtherCATDoc* document = Open(kSlaveDocument);
    ASSERT_NE(document, nullptr);
    // This refers to the document's own copy of the slave. Edits stay there and reach Bus() when
    // DoFileSave() writes them back.
    tagEtherCATSlave& copy = *document->GetSlave();
    // Target position deleted; status word's group unassigned.
    copy.arrRxPdo[0].lstEntry.removeAt(1);
    copy.arrTxPdo[0].byAssigned = 0;
    document->MarkModified();
    EXPECT_EQ(document->GetTitle(), u"0 - LD2 servo drive *"_qs);
    ASSERT_TRUE(document->DoFileSave());
    EXPECT_EQ(document->GetTitle(), u"0 - LD2 servo drive"_qs);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    // Three axes share the slave and each must be handled. The removed entry costs them output
    // word 1 alone, while words 0 and 4 survive although the entries behind it moved up. The
    // unassigned input group costs them their input words.
    for (int k : {0, 1, 2}) {
        const tagEtherCATAxis& axis = Bus().arrAxes[k];
        EXPECT_EQ(axis.dwOutMap[0], mapped.dwOutMap[0]) << k;
        EXPECT_EQ(axis.dwOutMap[1], tagEtherCATAxis::kUnmapped) << k;
        EXPECT_EQ(axis.dwOutMap[4], mapped.dwOutMap[4]) << k;
        for (quint32 word : axis.dwInMap)
            EXPECT_EQ(word, tagEtherCATAxis::kUnmapped) << k;
    }
    EXPECT_EQ(Bus().arrAxes[3].dwOutMap[0], 0x12345678u);
    EXPECT_EQ(Bus().arrSlaves[0].arrRxPdo[0].lstEntry.size(), copy.arrRxPdo[0].lstEntry.size());

    // A changed bit length loses the mapping too.
    copy.arrRxPdo[0].lstEntry[0].wBitSize = 32;
    ASSERT_TRUE(document->DoFileSave());
    EXPECT_EQ(Bus().arrAxes[0].dwOutMap[0], tagEtherCATAxis::kUnmapped);
    EXPECT_EQ(Bus().arrAxes[0].dwOutMap[4], mapped.dwOutMap[4]);
}

TEST_F(EtherCATDocTest, SavingAfterTheSlotModuleWentUnbindsItsAxis) {
    AddCouplerWithAxisModules();
    // One axis on slot 0 and one on slot 2. Deleting the module of slot 2 must leave the first
    // exactly as it was.
    const tagEtherCATAxis kept = AddAxis(0, 0, 0);
    AddAxis(1, 0, 2);
    ASSERT_EQ(Bus().arrAxes[1].dwOutMap[0] >> 16, 0x7040u);
    CEtherCATDoc* document = Open(kSlaveDocument);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetSlave()->DeleteSlotData(2), 1);
    ASSERT_TRUE(document->DoFileSave());
    // Losing the module goes further than losing an entry: the axis is taken off the slave and its
    // slot reset, as well as having its words unmapped.
    const tagEtherCATAxis& unbound = Bus().arrAxes[1];
    EXPECT_EQ(unbound.wSlave, tagEtherCATAxis::kNoSlave);
    EXPECT_EQ(unbound.bySlot, 0);
    for (quint32 word : unbound.dwOutMap)
        EXPECT_EQ(word, tagEtherCATAxis::kUnmapped);
    for (quint32 word : unbound.dwInMap)
        EXPECT_EQ(word, tagEtherCATAxis::kUnmapped);
    EXPECT_EQ(Bus().arrAxes[0].dwOutMap, kept.dwOutMap);
    EXPECT_EQ(Bus().arrAxes[0].dwInMap, kept.dwInMap);
}

TEST_F(EtherCATDocTest, SaveQuestionCancelNoAndYes) {
    AddSlave(kDriveProduct);
    RebuildTree();
    // Kept for the last check of the test, which shows that 250 was not the value from the start;
    // otherwise the check after Yes would prove nothing.
    const tagEtherCATSlave stored = Bus().arrSlaves[0];
    CEtherCATDoc* document = Open(kSlaveDocument);
    ASSERT_NE(document, nullptr);
    document->GetSlave()->dwSync0Shift = 250;
    document->MarkModified();
    // Adding the slave may have set the flag already, so it is cleared to make the later check
    // speak for the save.
    theApp.GetProjCenter()->SetModified(false);

    Dialogs().ExpectBox(IDCANCEL);
    Close(kSlaveDocument);
    ASSERT_TRUE(IsOpen(kSlaveDocument));
    EXPECT_EQ(Dialogs().Boxes().back().key, u"211115"_qs);
    // The question names the document without the asterisk that its title carries while it is
    // modified.
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"0 - LD2 servo drive"_qs));
    EXPECT_FALSE(Dialogs().Boxes().back().text.contains(u'*'));

    Dialogs().ExpectBox(IDYES);
    QTreeWidgetItem* node = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT)->child(0);
    // A wrong text put in on purpose: the right label afterwards can come only from a refresh of
    // the node.
    node->setText(0, u"stale"_qs);
    Close(kSlaveDocument);
    EXPECT_FALSE(IsOpen(kSlaveDocument));
    EXPECT_EQ(Bus().arrSlaves[0].dwSync0Shift, 250u);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    EXPECT_EQ(node->text(0), u"0 - LD2 servo drive"_qs); // the slave's tree node was refreshed

    // Reopened and edited again, No leaves the system block as it was.
    document = Open(kSlaveDocument);
    ASSERT_NE(document, nullptr);
    document->GetSlave()->dwSync0Shift = 999;
    document->MarkModified();
    Dialogs().ExpectBox(IDNO);
    Close(kSlaveDocument);
    EXPECT_FALSE(IsOpen(kSlaveDocument));
    EXPECT_EQ(Bus().arrSlaves[0].dwSync0Shift, 250u);
    EXPECT_NE(stored.dwSync0Shift, 250u);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(EtherCATDocTest, SavingRefreshesTheOtherAxisDocumentsFrontOnesAtOnce) {
    AddSlave(kDriveProduct);
    AddAxis(0, 0);
    AddAxis(1, 0);
    // Set before the documents are opened, so that their views create the counting pane and the
    // refreshes can be counted.
    UseCountingPane(ETHERCAT_PANE_AXIS_BASE);
    CEtherCATDoc* behind = Open(kAxisDocument);
    CEtherCATDoc* front = Open(kAxisDocument + 1);
    ASSERT_TRUE(behind && front);
    CEtherCATDoc* slave = Open(kSlaveDocument);
    ASSERT_NE(slave, nullptr);
    // The slave's tab is in front of the only tab group: both axis documents wait.
    CountingPane* behindPane = Counting(behind->GetView(), ETHERCAT_PANE_AXIS_BASE);
    CountingPane* frontPane = Counting(front->GetView(), ETHERCAT_PANE_AXIS_BASE);
    ASSERT_TRUE(behindPane && frontPane);
    const int before = behindPane->updates;
    ASSERT_TRUE(slave->DoFileSave());
    EXPECT_TRUE(behind->GetView()->IsRefreshPending());
    EXPECT_TRUE(front->GetView()->IsRefreshPending());
    EXPECT_EQ(behindPane->updates, before);
    // With an axis document in front, it refreshes at once and the other one waits.
    theApp.GetMainFrame()->FindFileFrame(int(kAxisDocument + 1))->ActivateFrame();
    // Read after the activation, which already made up the waiting refresh; the next step is then
    // counted by itself.
    const int frontBefore = frontPane->updates;
    RefreshOtherAxisDocs(int(kAxisDocument));
    EXPECT_EQ(frontPane->updates, frontBefore + 1);
    EXPECT_FALSE(front->GetView()->IsRefreshPending());
    // The waiting one shows its pane again once, when activated.
    theApp.GetMainFrame()->FindFileFrame(int(kAxisDocument))->ActivateFrame();
    EXPECT_EQ(behindPane->updates, before + 1);
    EXPECT_FALSE(behind->GetView()->IsRefreshPending());
    // Activating it again must not update the pane, since the pending flag was cleared by the
    // first activation.
    behind->GetView()->OnActivateView(true);
    EXPECT_EQ(behindPane->updates, before + 1);
}

TEST_F(EtherCATDocTest, ElementNumbersOfTheAxisPanes) {
    AddAxis(0, tagEtherCATAxis::kNoSlave);
    CEtherCATDoc* document = Open(kAxisDocument);
    ASSERT_NE(document, nullptr);
    // The limits lie in pairs of lowest and highest number: elements 0 and 1 for X, with the
    // highest M number in element 3.
    const auto& ranges = document->GetElementRanges();
    ASSERT_GT(ranges[1], 0); // the model's X, M and S ranges
    ASSERT_GT(ranges[3], 0);
    int out = -1;
    // One answer for each of the seven refusals below: two unreadable X texts, one X past the
    // range, three M texts and one of another kind. AllAnswered() at the end fails if fewer boxes
    // came.
    for (int i = 0; i < 7; ++i)
        Dialogs().ExpectBox(IDOK);
    const qsizetype shown = Dialogs().Keys().size();
    // X numbers are read as octal, so "18" is no number because of its 8. A text that cannot be
    // read, or an empty one, leaves the output untouched at -1.
    EXPECT_FALSE(document->CheckElementText(u"18"_qs, CEtherCATDoc::ELEMENT_X, &out));
    EXPECT_FALSE(document->CheckElementText(QString(), CEtherCATDoc::ELEMENT_X, &out));
    EXPECT_EQ(Dialogs().Keys().mid(shown), (QStringList{u"210253"_qs, u"210253"_qs}));
    EXPECT_EQ(out, -1);
    EXPECT_TRUE(document->CheckElementText(u"17"_qs, CEtherCATDoc::ELEMENT_X, &out));
    // Octal 17 is 1 * 8 + 7 = 15.
    EXPECT_EQ(out, 15);
    const QString pastX = QString::number(ranges[1] + 1, 8);
    EXPECT_FALSE(document->CheckElementText(pastX, CEtherCATDoc::ELEMENT_X, &out));
    // A number that can be read is stored even when it is out of range, so callers must go by the
    // return value. The message gives the limit in octal, as it would be typed.
    EXPECT_EQ(out, ranges[1] + 1);
    EXPECT_EQ(Dialogs().Boxes().back().key, u"210552"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(QString::number(ranges[1], 8)));

    // M numbers are decimal: "100" is 100 here, where octal would make it 64.
    EXPECT_TRUE(document->CheckElementText(u"100"_qs, CEtherCATDoc::ELEMENT_M, &out));
    EXPECT_EQ(out, 100);
    for (const QString& text : {u"12a"_qs, u"x"_qs, QString::number(ranges[3] + 1)}) {
        out = -1;
        EXPECT_FALSE(document->CheckElementText(text, CEtherCATDoc::ELEMENT_M, &out)) << text.toStdString();
        EXPECT_EQ(Dialogs().Boxes().back().key, u"210365"_qs);
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(QString::number(ranges[3])));
    }
    EXPECT_FALSE(document->CheckElementText(u"5"_qs, 7, &out)); // other kinds: 0 to 0
    EXPECT_EQ(out, 5);

    EXPECT_TRUE(Dialogs().AllAnswered());
    // A number past the upper limit falls back to the lowest one, not to the limit; the limit
    // itself is still accepted.
    EXPECT_EQ(document->ClampElementNumber(ranges[1] + 1, CEtherCATDoc::ELEMENT_X), ranges[0]);
    EXPECT_EQ(document->ClampElementNumber(ranges[1], CEtherCATDoc::ELEMENT_X), ranges[1]);
    EXPECT_EQ(document->ClampElementNumber(-7, 3), -7);

    Bus().arrAxes.append(tagEtherCATAxis{});
    Bus().arrAxes.last().wAxisId = 9;
    Bus().arrAxes.last().wKind = AXIS_ENCODER;
    // For an axis of this kind the channel is compared with wSlave: 3 is taken by the new record
    // and 2 is free.
    Bus().arrAxes.last().wSlave = 3;
    EXPECT_TRUE(document->IsChannelUsed(3));
    EXPECT_FALSE(document->IsChannelUsed(2));
}

TEST_F(EtherCATDocTest, WithoutASystemBlockNothingLoadsOrSaves) {
    AddSlave(kDriveProduct);
    // Closing the project takes the system block away while the test goes on, so the calls below
    // have to cope without one.
    ASSERT_TRUE(TriggerCommand(frameid::kCloseProject));
    ASSERT_FALSE(theApp.IsProjectOpen());
    CEtherCATDoc document;
    // The number is set by hand because the document is not opened through the main frame. It
    // names a slave that existed before the project closed, so loading must fail for want of a
    // block and not for a bad number.
    document.SetFileId(int(kSlaveDocument));
    EXPECT_FALSE(document.LoadProjectItem());
    EXPECT_FALSE(document.DoFileSave());
    EXPECT_EQ(document.GetMasterCycle(), 0);
    EXPECT_EQ(document.GetAxis(), nullptr);
    document.RefreshDcPane(); // no view: nothing happens
    document.ReshowPane();
}

} // namespace
