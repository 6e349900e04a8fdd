// The PDO mapping page of the CANopen module sheet and its PDO dialog: the objects offered by direction,
// mapping by double click within eight objects and 64 bits, removing and restoring entries, and the
// transmission parameters with what the description lets be written.

#include "canopenmodulesheet.h"

#include "ladrion/canopen/canopenmodule.h"
#include "ladrion/canopen/canopenpdodlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Works the PDO mapping page and the PDO dialog it opens on a module sheet, and compares what the
// grids and the object tree show with the module data behind them. Most tests begin with Open(),
// which puts the coupler in slave grid row 1 and the drive in row 2. The direction is chosen next,
// then a PDO row, and only then is an object double clicked, because the object goes into the
// chosen PDO. Message boxes and modal dialogs have their answers queued before the click that
// raises them.
class CanOpenMappingPageTest : public CanOpenModuleSheetTest {
protected:
    CCanOpenMappingPage* Open() {
        OpenSheet();
        AddSlaveFrom(u"coupler.eds"_qs);
        AddSlaveFrom(u"drive.eds"_qs);
        return Mapping();
    }
    // Flattens the two tree levels into one list, each object followed by its sub-objects.
    // Sub-object texts begin with a space, and the expected lists and DoubleClickObject need that
    // space too.
    QStringList TreeTexts(CCanOpenMappingPage* page) const {
        QStringList texts;
        CTreeCtrlEx* tree = page->GetObjectTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* root = tree->topLevelItem(i);
            texts << root->text(0);
            for (int j = 0; j < root->childCount(); ++j)
                texts << root->child(j)->text(0);
        }
        return texts;
    }
    // Row 0 of the type list is transmit and row 1 is receive.
    void ChooseDirection(CCanOpenMappingPage* page, bool receive) {
        page->GetTypeList()->setCurrentIndex(receive ? 1 : 0);
    }
    // The text must match exactly one item at either level. A failed ASSERT only leaves this
    // helper, so the calling test runs on and fails at its own checks.
    void DoubleClickObject(CCanOpenMappingPage* page, const QString& text) {
        CTreeCtrlEx* tree = page->GetObjectTree();
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // visualItemRect gives viewport coordinates, so the item has to be scrolled into view
        // before its centre can be clicked.
        tree->scrollToItem(found[0]);
        // Waiting longer than the double click interval keeps the next click from being joined to
        // the clicks of an earlier call.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
        const QPoint at = tree->visualItemRect(found[0]).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
    // Reads one column from row 1 down to the first row with an empty object column, so the result
    // holds the mapped entries alone and its length is their number.
    QStringList EntryColumn(CCanOpenMappingPage* page, int col) const {
        QStringList texts;
        for (int row = 1;
             row < page->GetEntryGrid()->Rows() && !page->GetEntryGrid()->TextMatrix(row, 2).isEmpty(); ++row)
            texts << page->GetEntryGrid()->TextMatrix(row, col);
        return texts;
    }
};

TEST_F(CanOpenMappingPageTest, TheTreeOffersTheObjectsOfTheDirection) {
    CCanOpenMappingPage* page = Open();
    EXPECT_EQ(page->GetSlaveGrid()->TextMatrix(1, 1), u"IO Coupler"_qs);
    EXPECT_EQ(page->GetSlaveGrid()->TextMatrix(2, 1), u"Servo Drive"_qs);
    EXPECT_EQ(page->GetTypeList()->currentIndex(), 1) << "receive first";
    EXPECT_EQ(TreeTexts(page),
              (QStringList{u"6200"_qs, u" 1-Output byte"_qs, u" 2-Output word"_qs, u"6300"_qs}));
    EXPECT_EQ(page->GetPdoGrid()->TextMatrix(1, 1), u"RPDO1 mapping"_qs);
    // Rows follow the PDOs that exist, not consecutive indices: row 2 shows 1602, and row 3 is
    // already empty.
    EXPECT_EQ(page->GetPdoGrid()->TextMatrix(2, 2), u"1602"_qs);
    // The identifier is shown in hexadecimal: 0x200 for the first receive PDO plus node 1.
    EXPECT_EQ(page->GetPdoGrid()->TextMatrix(1, 3), u"201"_qs);
    EXPECT_EQ(page->GetPdoGrid()->TextMatrix(3, 1), QString());
    EXPECT_EQ(EntryColumn(page, 2), (QStringList{u"6200sub1"_qs, u"6200sub2"_qs}));

    ChooseDirection(page, false);
    // Direction is judged for each sub-object: 6200 is offered both ways, but its output word
    // appears only under receive.
    EXPECT_EQ(TreeTexts(page), (QStringList{u"6000"_qs, u" 1-Input word 32"_qs, u" 2-Input word 16"_qs,
                                            u" 3-Input byte"_qs, u" 4-Input flag"_qs, u" 5-Input real"_qs,
                                            u"6200"_qs, u" 1-Output byte"_qs, u"6300"_qs}));
    // Changing the slave keeps the chosen direction, so these are the drive's transmit objects.
    ClickCell(page->GetSlaveGrid(), 2, 0);
    EXPECT_EQ(TreeTexts(page), (QStringList{u"6040"_qs, u"6041"_qs}));
    ClickCell(page->GetSlaveGrid(), 5, 0);
    EXPECT_EQ(page->GetObjectTree()->topLevelItemCount(), 0) << "no slave at node 5";
}

TEST_F(CanOpenMappingPageTest, AnObjectIsMappedWithinEightObjectsAndSixtyFourBits) {
    CCanOpenMappingPage* page = Open();
    ChooseDirection(page, false);
    ClickCell(page->GetPdoGrid(), 1, 1);
    // TPDO1 maps 32, 16 and 8 bits by default: one more byte fits, then nothing.
    EXPECT_EQ(EntryColumn(page, 3), (QStringList{u"32"_qs, u"16"_qs, u"8"_qs}));
    DoubleClickObject(page, u" 4-Input flag"_qs);
    // Refers to the module's own data, so the checks after later clicks see what the page changed.
    const tagPdoParam_Cfg& pdo = sheet->GetModule().lstSlaves[0]->txPdo[0];
    ASSERT_EQ(pdo.byEntryCount, 4);
    // An entry packs index, sub-index and bit length: 0x6000, 0x04 and 0x08. With 32 + 16 + 8 + 8
    // the PDO now holds exactly 64 bits.
    EXPECT_EQ(pdo.adwEntry[3], 0x60000408u) << "BOOLEAN counts 8 bits";
    EXPECT_EQ(page->GetEntryGrid()->TextMatrix(4, 1), u"Input flag"_qs);
    // Another byte would make 72 bits, so the page answers with one box and leaves the four
    // entries alone.
    Dialogs().ExpectBox(platform::IDOK);
    DoubleClickObject(page, u" 3-Input byte"_qs);
    EXPECT_EQ(Keys(), QStringList{u"210767"_qs});
    EXPECT_EQ(pdo.byEntryCount, 4);

    // A type without a length is not mapped and not told.
    ClickCell(page->GetPdoGrid(), 2, 1);
    ASSERT_EQ(sheet->GetModule().lstSlaves[0]->txPdo[1].byEntryCount, 0);
    DoubleClickObject(page, u" 5-Input real"_qs);
    EXPECT_EQ(sheet->GetModule().lstSlaves[0]->txPdo[1].byEntryCount, 0);
    EXPECT_EQ(Keys().size(), 1);
    DoubleClickObject(page, u" 3-Input byte"_qs);
    EXPECT_EQ(sheet->GetModule().lstSlaves[0]->byTxPdoCount, 2) << "the second PDO is in use now";
    // The reserve is a total over the slaves of the module, so the drive counts although only the
    // coupler was edited.
    EXPECT_EQ(sheet->GetModule().wTxReserved, 6) << "five of the coupler, one of the drive";
}

TEST_F(CanOpenMappingPageTest, DelMovesTheLaterObjectsWhileTheRegistersStayWithThePositions) {
    CCanOpenMappingPage* page = Open();
    ChooseDirection(page, false);
    // Registers are assigned before the deletion, so the test can tell whether they stay with
    // their positions.
    sheet->AssignEntryRegisters(false);
    tagPdoParam_Cfg& pdo = sheet->GetModule().lstSlaves[0]->txPdo[0];
    const auto registers = pdo.awElem;
    ClickCell(page->GetPdoGrid(), 1, 1);
    // Entry row 2 is index 1, the 16 bit object of sub 2.
    ClickCell(page->GetEntryGrid(), 2, 1);
    PressButton(page, CCanOpenMappingPage::IDC_DELETE);
    ASSERT_EQ(pdo.byEntryCount, 2);
    // Sub 3 has moved down from index 2 to index 1, and the freed last place is cleared to 0.
    EXPECT_EQ(pdo.adwEntry[1], 0x60000308u);
    EXPECT_EQ(pdo.adwEntry[2], 0u);
    EXPECT_EQ(pdo.awElem, registers);
    EXPECT_EQ(EntryColumn(page, 2), (QStringList{u"6000sub1"_qs, u"6000sub3"_qs}));

    // Restoring brings back the object deleted above: 0x60000210 is 6000 sub 2 with 0x10, that is
    // 16, bits.
    PressButton(page, CCanOpenMappingPage::IDC_DEFAULT);
    EXPECT_EQ(pdo.byEntryCount, 3);
    EXPECT_EQ(pdo.adwEntry[1], 0x60000210u);
}

TEST_F(CanOpenMappingPageTest, ThePdoDialogEnablesWhatTheDescriptionLetsBeWritten) {
    // A transmit PDO whose communication object has no sub 3 and sub 5, a receive one that has none either.
    const QString name = u"bare.eds"_qs;
    // The file has to be in the folder before the library is loaded from it, and the library
    // loaded before a slave is added from that file.
    WriteEdsFile(folder, name, QByteArray(kDriveEds).replace("0x33", "0x44"));
    LoadEdsLibrary(library, folder);
    OpenSheet();
    AddSlaveFrom(name);
    CCanOpenMappingPage* page = Mapping();
    // Counts the dialogs that really opened. Without it the test would pass if neither did, since
    // the checks inside would not run.
    int checked = 0;
    AnswerNextModal([&checked](QWidget* dialog) {
        ++checked;
        // A receive PDO keeps its inhibit field open even without sub 3, while the transmit dialog
        // below locks it.
        EXPECT_TRUE(Control<QLineEdit>(dialog, CCanOpenPDODlg::IDC_INHIBIT)->isEnabled()) << "receive";
        EXPECT_FALSE(Control<QRadioButton>(dialog, CCanOpenPDODlg::IDC_PROFILE)->isEnabled()) << "no sub 2";
        Press(dialog, 2);
    });
    ClickCell(page->GetPdoGrid(), 1, 1, true);
    ChooseDirection(page, false);
    AnswerNextModal([&checked](QWidget* dialog) {
        ++checked;
        EXPECT_FALSE(Control<QLineEdit>(dialog, CCanOpenPDODlg::IDC_INHIBIT)->isEnabled());
        EXPECT_FALSE(Control<QLineEdit>(dialog, CCanOpenPDODlg::IDC_EVENT)->isEnabled());
        EXPECT_FALSE(Control<QRadioButton>(dialog, CCanOpenPDODlg::IDC_ACYCLIC)->isEnabled());
        Press(dialog, 1);
    });
    ClickCell(page->GetPdoGrid(), 1, 1, true);
    EXPECT_EQ(checked, 2);
}

TEST_F(CanOpenMappingPageTest, TransmissionTypesOfTheFourKindsAndOneOutsideThemAll) {
    CCanOpenMappingPage* page = Open();
    ChooseDirection(page, false);
    // Written straight into the module before the dialog opens, because none of the four buttons
    // stands for 250.
    sheet->GetModule().lstSlaves[0]->txPdo[0].byTransType = 250;
    Dialogs().ExpectBox(platform::IDOK);
    AnswerNextModal([](QWidget* dialog) {
        for (int id : {CCanOpenPDODlg::IDC_ACYCLIC, CCanOpenPDODlg::IDC_CYCLIC,
                       CCanOpenPDODlg::IDC_MANUFACTURER, CCanOpenPDODlg::IDC_PROFILE})
            EXPECT_FALSE(Control<QRadioButton>(dialog, id)->isChecked()) << id;
        // OK is refused with a box and the dialog stays open, so the same dialog can go on to a
        // valid choice.
        Press(dialog, 1);
        EXPECT_TRUE(dialog->isVisible()) << "250 is outside 1 to 240";
        // The cyclic kind takes its type from the SYNC count, so that field opens and the event
        // timer closes.
        QTest::mouseClick(Control<QRadioButton>(dialog, CCanOpenPDODlg::IDC_CYCLIC), Qt::LeftButton);
        QLineEdit* count = Control<QLineEdit>(dialog, CCanOpenPDODlg::IDC_SYNC_COUNT);
        EXPECT_TRUE(count->isEnabled());
        EXPECT_FALSE(Control<QLineEdit>(dialog, CCanOpenPDODlg::IDC_EVENT)->isEnabled());
        count->setText(u"12"_qs);
        Control<QLineEdit>(dialog, CCanOpenPDODlg::IDC_INHIBIT)->setText(u"30"_qs);
        Press(dialog, 1);
    });
    ClickCell(page->GetPdoGrid(), 1, 1, true);
    const tagSLAVEINFO& slave = *sheet->GetModule().lstSlaves[0];
    EXPECT_EQ(Keys(), QStringList{u"3963000"_qs});
    EXPECT_EQ(slave.txPdo[0].byTransType, 12);
    EXPECT_EQ(slave.txPdo[0].wInhibit, 30);
    EXPECT_EQ(slave.txPdo[0].wEvent, 0);
    EXPECT_EQ(page->GetPdoGrid()->TextMatrix(1, 4), u"12"_qs);
    // Three of the four tested bits are set and 0x100 stays clear. The event timer counts as
    // changed although the test typed nothing there: it ended at 0.
    EXPECT_EQ(slave.dwTxMask & 0x11110u, 0x11010u) << "type, inhibit and event timer differ from the file";

    AnswerNextModal([](QWidget* dialog) {
        // The stored 12 lies within 1 to 240, so the reopened dialog shows it as cyclic.
        EXPECT_TRUE(Control<QRadioButton>(dialog, CCanOpenPDODlg::IDC_CYCLIC)->isChecked());
        QTest::mouseClick(Control<QRadioButton>(dialog, CCanOpenPDODlg::IDC_PROFILE), Qt::LeftButton);
        EXPECT_FALSE(Control<QLineEdit>(dialog, CCanOpenPDODlg::IDC_SYNC_COUNT)->isEnabled());
        EXPECT_TRUE(Control<QLineEdit>(dialog, CCanOpenPDODlg::IDC_EVENT)->isEnabled());
        Control<QLineEdit>(dialog, CCanOpenPDODlg::IDC_EVENT)->setText(u"100"_qs);
        Press(dialog, 1);
    });
    ClickCell(page->GetPdoGrid(), 1, 1, true);
    // The profile kind has no count of its own and is stored as the fixed type 255.
    EXPECT_EQ(slave.txPdo[0].byTransType, 255);
    EXPECT_EQ(slave.txPdo[0].wEvent, 100);
}

} // namespace
