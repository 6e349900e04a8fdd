// The network page of the CANopen module sheet: slaves added from the library tree, deleted and moved,
// the EDS files imported and deleted, and the error control of a slave.

#include "canopenmodulesheet.h"

#include "ladrion/canopen/canopenguardingdlg.h"
#include "ladrion/canopen/canopenmodule.h"

#include "baslet/core/projcenter.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

using CanOpenNetworkPageTest = CanOpenModuleSheetTest;

// The grid has a heading row and one row for each possible node, so a row number is the node id
// and a deleted slave leaves a gap. Slaves are kept in order of node id, and a new one takes the
// lowest free id.
TEST_F(CanOpenNetworkPageTest, SlavesTakeTheFreeNodeIdsAndTheGridFollows) {
    OpenSheet();
    EXPECT_EQ(sheet->windowTitle(), Text("210772"));
    CVSFlexGrid* grid = Network()->GetNodeGrid();
    EXPECT_EQ(grid->Rows(), 32);
    // The headings are stored as one text with the columns separated by bars.
    EXPECT_EQ(grid->TextMatrix(0, 2), Text("210757").split(u'|').value(2));
    AddSlaveFrom(u"coupler.eds"_qs, true);
    AddSlaveFrom(u"coupler.eds"_qs, true);
    AddSlaveFrom(u"coupler.eds"_qs);
    EXPECT_EQ(NodeIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(grid->TextMatrix(2, 1), u"IO Coupler"_qs);
    EXPECT_EQ(grid->TextMatrix(2, 2), u"NONE"_qs);

    // Row 2 is node 2. Node 3 keeps its id and its row, and the drive added next fills the gap.
    ClickCell(grid, 2, 0);
    PressButton(Network(), CCanOpenNetworkPage::IDC_DELETE_SLAVE);
    EXPECT_EQ(NodeIds(), (std::vector<int>{1, 3}));
    EXPECT_EQ(grid->Row(), 1) << "the slave before the deleted one";
    EXPECT_EQ(grid->TextMatrix(2, 1), QString());
    AddSlaveFrom(u"drive.eds"_qs);
    EXPECT_EQ(NodeIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(grid->TextMatrix(2, 1), u"Servo Drive"_qs);

    // Three slaves and 17 more reach node 20, which is past the rows first in view, so the grid
    // must have scrolled to it.
    for (int i = 0; i < 17; ++i)
        AddSlaveFrom(u"coupler.eds"_qs);
    EXPECT_EQ(NodeIds().back(), 20);
    EXPECT_LE(grid->TopRow(), 20);
    EXPECT_GE(grid->BottomRow(), 20) << "node 20 in view";
    // 20 and 11 make 31, the full number of nodes. The next add is ignored without a box.
    for (int i = 0; i < 11; ++i)
        AddSlaveFrom(u"coupler.eds"_qs);
    ASSERT_EQ(NodeIds().size(), 31u);
    AddSlaveFrom(u"coupler.eds"_qs);
    EXPECT_EQ(NodeIds().size(), 31u) << "a 32nd slave is not offered";
    // A top-level item is a file and not a product, so the button has nothing to add and stays
    // silent, as the empty key list shows.
    Network()->GetEdsTree()->setCurrentItem(Network()->GetEdsTree()->topLevelItem(0));
    PressButton(Network(), CCanOpenNetworkPage::IDC_ADD);
    EXPECT_TRUE(Keys().isEmpty()) << Keys().join(u',').toStdString();
}

// Opening the sheet brings the slaves up to date from their device files, in list order, and stops
// at the first one whose file isn't in the library.
TEST_F(CanOpenNetworkPageTest, ASlaveWithoutItsFileStopsTheRefreshAndTheRows) {
    // The slaves are put in the module by hand before the sheet opens. Their COB-ID 0x7FF is a
    // stale value that a refresh must replace, and the vendor 0x999 of node 2 matches neither
    // device file.
    for (int node : {1, 2, 3}) {
        auto slave = std::make_unique<tagSLAVEINFO>();
        slave->byNodeId = quint8(node);
        slave->dwVendorId = node == 2 ? 0x999 : 0x100;
        slave->dwProductCode = 0x22;
        slave->dwDeviceType = 0x191;
        slave->adwRxCobId[0] = 0x7FF;
        slave->rxPdo[0].wCommIndex = 0x1400;
        slave->rxPdo[0].dwCobId = 0x7FF;
        slave->byRxPdoDevice = 1;
        module.lstSlaves.push_back(std::move(slave));
    }
    OpenSheet();
    CVSFlexGrid* grid = Network()->GetNodeGrid();
    EXPECT_EQ(grid->TextMatrix(1, 1), u"IO Coupler"_qs);
    EXPECT_EQ(grid->TextMatrix(2, 1), QString());
    EXPECT_EQ(grid->TextMatrix(3, 1), QString()) << "listed no further";
    const auto& slaves = sheet->GetModule().lstSlaves;
    // The default id of a first receive PDO is 0x200 plus the node id, so node 1 gets 0x201. It is
    // stored both in the slave's array and in the PDO, and both must agree.
    EXPECT_EQ(slaves[0]->adwRxCobId[0], 0x201u);
    EXPECT_EQ(slaves[0]->rxPdo[0].dwCobId, 0x201u);
    // Set to 1 above; the refresh takes the number from the device file.
    EXPECT_EQ(slaves[0]->byRxPdoDevice, 2);
    EXPECT_EQ(slaves[2]->adwRxCobId[0], 0x7FFu) << "not refreshed";

    // The information grid shows the selected product's file.
    CTreeCtrlEx* tree = Network()->GetEdsTree();
    tree->setCurrentItem(tree->findItems(u"coupler.eds"_qs, Qt::MatchExactly).value(0)->child(0));
    CVSFlexGrid* info = Network()->GetInfoGrid();
    EXPECT_EQ(info->TextMatrix(1, 0), Text("210758"));
    EXPECT_EQ(info->TextMatrix(1, 1), u"Orvanel"_qs);
    EXPECT_EQ(info->TextMatrix(3, 1), u"Lab"_qs);
    EXPECT_EQ(info->TextMatrix(4, 1), u"03-14-2025"_qs);
    tree->setCurrentItem(tree->findItems(u"drive.eds"_qs, Qt::MatchExactly).value(0)->child(0));
    // The coupler's author was shown here a moment ago, so the cell has to be emptied and not just
    // left alone.
    EXPECT_EQ(info->TextMatrix(3, 1), QString()) << "the drive's file names no author";
}

TEST_F(CanOpenNetworkPageTest, UpAndDownMoveTheSelectedSlaveToTheNearestFreeId) {
    OpenSheet();
    for (int i = 0; i < 6; ++i)
        AddSlaveFrom(u"coupler.eds"_qs);
    CVSFlexGrid* grid = Network()->GetNodeGrid();
    // Deleting nodes 4 and 3 leaves 1, 2, 5 and 6 with a gap of two ids to move into.
    for (int node : {4, 3}) {
        ClickCell(grid, node, 0);
        PressButton(Network(), CCanOpenNetworkPage::IDC_DELETE_SLAVE);
    }
    ASSERT_EQ(NodeIds(), (std::vector<int>{1, 2, 5, 6}));
    // Taken while the slave still has node id 6, as the base for the comparison after the move.
    const quint32 cobId = sheet->GetModule().lstSlaves[3]->adwTxCobId[0];
    ClickCell(grid, 6, 0);
    // Id 5 is taken, so node 6 passes over it to 4, the nearest free id below.
    PressButton(Network(), CCanOpenNetworkPage::IDC_UP);
    EXPECT_EQ(NodeIds(), (std::vector<int>{1, 2, 4, 5}));
    // The list is in node order again after the move, so the moved slave is now at index 2, ahead
    // of node 5.
    const tagSLAVEINFO& moved = *sheet->GetModule().lstSlaves[2];
    // COB-IDs contain the node id, so going from 6 to 4 lowers them by 2, in the array and in the
    // PDO alike.
    EXPECT_EQ(moved.adwTxCobId[0], cobId - 2);
    EXPECT_EQ(moved.txPdo[0].dwCobId, cobId - 2);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->TextMatrix(6, 1), QString());
    EXPECT_EQ(grid->TextMatrix(4, 1), u"IO Coupler"_qs);

    // No id below 2 is free, so the ids stay as they are, but row 1 becomes the current one.
    ClickCell(grid, 2, 0);
    PressButton(Network(), CCanOpenNetworkPage::IDC_UP);
    EXPECT_EQ(NodeIds(), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(grid->Row(), 1);
}

TEST_F(CanOpenNetworkPageTest, ADescriptionWithAnInvalidMappingLengthIsToldAndTheSlaveMadeAnyway) {
    // The description is used without the swap made in the set-up, so it keeps the mapping entry
    // with length 0x32. The library must be loaded again because the file was written after the
    // first load.
    WriteEdsFile(folder, u"badmap.eds"_qs, kCouplerEds);
    LoadEdsLibrary(library, folder);
    OpenSheet();
    Dialogs().ExpectBox(platform::IDOK);
    AddSlaveFrom(u"badmap.eds"_qs);
    ASSERT_EQ(Keys().size(), 1);
    // The box names the object and subindex of the bad entry and its length in hex, as it stands
    // in the file.
    EXPECT_EQ(Dialogs().Boxes().back().text, u"1602sub1"_qs + Text("210761") + u"32"_qs);
    EXPECT_EQ(NodeIds(), std::vector<int>{1});
}

TEST_F(CanOpenNetworkPageTest, ImportAddsTheFileAndNeverLosesTheOldOne) {
    OpenSheet();
    // The file lies outside the Public folder, so finding it there afterwards proves that the
    // import copied it.
    const QString outside = WriteEdsFile(Folder().SubFolder(u"outside"_qs), u"extra.eds"_qs, kDriveEds);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, outside, {}, {}});
    PressButton(Network(), CCanOpenNetworkPage::IDC_IMPORT);
    ASSERT_EQ(library.count(u"extra.eds"_qs), 1u);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(u"extra.eds"_qs)));
    const auto roots = Network()->GetEdsTree()->findItems(u"extra.eds"_qs, Qt::MatchExactly);
    ASSERT_EQ(roots.size(), 1);
    EXPECT_EQ(roots[0]->child(0)->text(0), u"Servo Drive"_qs);

    // Onto itself.
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, QDir(folder).filePath(u"coupler.eds"_qs), {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    // Source and target are the same file. The import is refused with a box, and the coupler stays
    // in place for the replacement further down.
    PressButton(Network(), CCanOpenNetworkPage::IDC_IMPORT);
    EXPECT_EQ(Keys(), QStringList{u"210775"_qs});

    // A copy that cannot land (the name is taken by a folder): told, and the library keeps what it had.
    ASSERT_TRUE(QDir(folder).mkdir(u"taken.eds"_qs));
    const QString blocked = WriteEdsFile(Folder().SubFolder(u"outside2"_qs), u"taken.eds"_qs, kDriveEds);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, blocked, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    PressButton(Network(), CCanOpenNetworkPage::IDC_IMPORT);
    // The same message a second time, for the failed copy.
    EXPECT_EQ(Keys(), (QStringList{u"210775"_qs, u"210775"_qs}));
    EXPECT_EQ(library.count(u"taken.eds"_qs), 0u);
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(u"taken.eds"_qs)).isDir());

    // A file of the same name replaces the old one and its entry is read again.
    const QString replacement =
        WriteEdsFile(Folder().SubFolder(u"outside3"_qs), u"coupler.eds"_qs, kDriveEds);
    // The address of the entry is remembered to show that a replacement reads the new file into
    // the same object, so pointers to the entry stay valid.
    CEdsCfgData* entry = library.at(u"coupler.eds"_qs).get();
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, replacement, {}, {}});
    PressButton(Network(), CCanOpenNetworkPage::IDC_IMPORT);
    EXPECT_EQ(library.at(u"coupler.eds"_qs).get(), entry);
    EXPECT_EQ(EdsProductName(*entry), u"Servo Drive"_qs);
    // Still the two boxes from the refused imports: a replacement that succeeds shows none.
    EXPECT_EQ(Keys().size(), 2);
}

// The sheet edits its own copy of the module, which OK writes back and Cancel drops. Deleting a
// device file is different: it takes effect on disk and in the library at once.
TEST_F(CanOpenNetworkPageTest, DeletingAFileRemovesItsSlavesAtOnceAndCancelKeepsTheModule) {
    OpenSheet();
    AddSlaveFrom(u"coupler.eds"_qs);
    AddSlaveFrom(u"drive.eds"_qs);
    AddSlaveFrom(u"coupler.eds"_qs);
    sheet->AssignEntryRegisters(false);
    // OK carries the three slaves into the module, which is the state that Cancel must preserve
    // later.
    PressButton(sheet.get(), 1);
    ASSERT_EQ(module.lstSlaves.size(), 3u);
    // Cleared after OK, so that the flag checked below can come from the deletion alone.
    theApp.GetProjCenter()->SetModified(false);

    OpenSheet();
    CTreeCtrlEx* tree = Network()->GetEdsTree();
    tree->setCurrentItem(tree->findItems(u"coupler.eds"_qs, Qt::MatchExactly).value(0));
    // The deletion asks first; Yes is the answer that lets it go on.
    Dialogs().ExpectBox(platform::IDYES);
    PressButton(Network(), CCanOpenNetworkPage::IDC_DELETE_EDS);
    EXPECT_EQ(Keys().last(), u"210870"_qs);
    // Nodes 1 and 3 were couplers and go with their file. The drive keeps node id 2.
    EXPECT_EQ(NodeIds(), std::vector<int>{2});
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(u"coupler.eds"_qs)));
    EXPECT_EQ(library.count(u"coupler.eds"_qs), 0u);
    EXPECT_TRUE(tree->findItems(u"coupler.eds"_qs, Qt::MatchExactly).isEmpty());
    // The project is marked as changed already here, before the sheet is closed.
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    // Cancel drops the sheet's copy, so the module still has its three slaves although the
    // coupler's file is gone.
    sheet->reject();
    EXPECT_EQ(module.lstSlaves.size(), 3u);
}

TEST_F(CanOpenNetworkPageTest, TheGuardingDialogOffersWhatTheFileSupports) {
    OpenSheet();
    AddSlaveFrom(u"coupler.eds"_qs); // 1017: heartbeat
    AddSlaveFrom(u"drive.eds"_qs);   // 100C: node guarding
    CVSFlexGrid* grid = Network()->GetNodeGrid();
    bool shown = false;
    // Two boxes for the whole test: one for the producer time of 99 in the first dialog and one
    // for the life factor of 255 in the second.
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    // Installed before the double click that opens the dialog, because the click returns only when
    // the dialog has closed.
    AnswerNextModal([&shown](QWidget* dialog) {
        shown = true;
        EXPECT_TRUE(Control<QRadioButton>(dialog, CCanOpenGuardingDlg::IDC_NONE)->isEnabled());
        EXPECT_TRUE(Control<QRadioButton>(dialog, CCanOpenGuardingDlg::IDC_HEARTBEAT)->isEnabled());
        EXPECT_FALSE(Control<QRadioButton>(dialog, CCanOpenGuardingDlg::IDC_GUARDING)->isEnabled());
        // A time field is open for input only while its own mode is chosen, so the producer time
        // is disabled until the heartbeat button is clicked.
        EXPECT_FALSE(Control<QLineEdit>(dialog, CCanOpenGuardingDlg::IDC_PRODUCER)->isEnabled());
        QTest::mouseClick(Control<QRadioButton>(dialog, CCanOpenGuardingDlg::IDC_HEARTBEAT), Qt::LeftButton);
        QLineEdit* producer = Control<QLineEdit>(dialog, CCanOpenGuardingDlg::IDC_PRODUCER);
        EXPECT_TRUE(producer->isEnabled());
        EXPECT_FALSE(Control<QLineEdit>(dialog, CCanOpenGuardingDlg::IDC_GUARD_TIME)->isEnabled());
        producer->setText(u"99"_qs);
        // The value is out of range, so OK shows the message and leaves the dialog open for a
        // correction.
        Press(dialog, 1);
        EXPECT_TRUE(dialog->isVisible()) << "below the range";
        producer->setText(u"500"_qs);
        Control<QLineEdit>(dialog, CCanOpenGuardingDlg::IDC_CONSUMER_NODE)->setText(u"7"_qs);
        Control<QLineEdit>(dialog, CCanOpenGuardingDlg::IDC_CONSUMER_TIME)->setText(u"900"_qs);
        Press(dialog, 1);
    });
    // Column 1 opens the dialog here and column 2 does so for the drive further down.
    ClickCell(grid, 1, 1, true);
    ASSERT_TRUE(shown);
    EXPECT_EQ(Keys(), QStringList{u"3963000"_qs}) << "the framework's range message";
    const tagSLAVEINFO& coupler = *sheet->GetModule().lstSlaves[0];
    // Mode 1 is heartbeat and mode 2 node guarding. GuardMode() gives the mode alone, while
    // byGuardMode carries other bits beside it, so setting a mode must not overwrite the whole
    // byte.
    EXPECT_EQ(coupler.GuardMode(), 1);
    EXPECT_EQ(coupler.byGuardMode & 4, 4) << "the other bits stay";
    EXPECT_EQ(coupler.wHeartbeatTime, 500);
    EXPECT_EQ(coupler.byConsumerOn, 7);
    EXPECT_EQ(coupler.wConsumerTime, 900);
    EXPECT_EQ(coupler.byHeartbeatIndex, 1);
    EXPECT_EQ(grid->TextMatrix(1, 2), u"HEARTBEAT"_qs);

    // The drive is the reverse case: guarding can be chosen and heartbeat can't.
    AnswerNextModal([](QWidget* dialog) {
        EXPECT_FALSE(Control<QRadioButton>(dialog, CCanOpenGuardingDlg::IDC_HEARTBEAT)->isEnabled());
        EXPECT_TRUE(Control<QRadioButton>(dialog, CCanOpenGuardingDlg::IDC_GUARDING)->isEnabled());
        QTest::mouseClick(Control<QRadioButton>(dialog, CCanOpenGuardingDlg::IDC_GUARDING), Qt::LeftButton);
        EXPECT_TRUE(Control<QLineEdit>(dialog, CCanOpenGuardingDlg::IDC_LIFE_FACTOR)->isEnabled());
        Control<QLineEdit>(dialog, CCanOpenGuardingDlg::IDC_LIFE_FACTOR)->setText(u"255"_qs);
        Press(dialog, 1);
        EXPECT_TRUE(dialog->isVisible());
        Control<QLineEdit>(dialog, CCanOpenGuardingDlg::IDC_LIFE_FACTOR)->setText(u"3"_qs);
        Press(dialog, 1);
    });
    ClickCell(grid, 2, 2, true);
    // One box from each dialog, and none for the corrected values.
    EXPECT_EQ(Keys().size(), 2) << "the life factor above its range";
    EXPECT_EQ(grid->TextMatrix(2, 2), u"GUARDTIME"_qs);
    EXPECT_EQ(sheet->GetModule().lstSlaves[1]->byLifeFactor, 3);
    sheet->AssignEntryRegisters(false);
    PressButton(sheet.get(), 1);
    EXPECT_EQ(module.lstSlaves[1]->GuardMode(), 2) << "OK reads the modes back from the grid";
}

} // namespace
