// The symbol page of the CANopen module sheet and the sheet's OK: the mapped objects with their D
// registers, a register typed for one object, all registers assigned again, the objects written into the
// project's global variables, and OK refused while an object has no register of its own.

#include "canopenmodulesheet.h"

#include "ladrion/canopen/canopenmodule.h"

#include "baslet/core/gvttable.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/gvtlist.h"

#include <QLineEdit>

namespace {

// Drives the symbol page through its controls and checks each step against the grid, the sheet's
// module and the project's variable table. Open() gives a sheet with two slaves, Reset() numbers
// their objects from two start registers, and TypeRegister() then changes one row. The sheet edits
// a module of its own, so the fixture's module changes only when OK is accepted. Every message box
// needs its answer queued before the action that raises it.
class CanOpenSymbolPageTest : public CanOpenModuleSheetTest {
protected:
    // The coupler is added first and so becomes lstSlaves[0] with node id 1, the drive
    // lstSlaves[1] with id 2. The row numbers and slave indices in the tests rest on this order.
    CCanOpenSymbolPage* Open() {
        OpenSheet();
        AddSlaveFrom(u"coupler.eds"_qs);
        AddSlaveFrom(u"drive.eds"_qs);
        return Symbols();
    }
    // Reset with the two start registers, the question answered with OK.
    void Reset(CCanOpenSymbolPage* page, const QString& tx, const QString& rx) {
        Control<QLineEdit>(page, CCanOpenSymbolPage::IDC_TX_START)->setText(tx);
        Control<QLineEdit>(page, CCanOpenSymbolPage::IDC_RX_START)->setText(rx);
        // Queued before the press, because the question comes up while the button is being
        // handled.
        Dialogs().ExpectBox(platform::IDOK);
        PressButton(page, CCanOpenSymbolPage::IDC_RESET);
    }
    // Row 0 holds the headings and is left out, so index 0 of the list is grid row 1.
    static QStringList Column(const CVSFlexGrid* grid, int col) {
        QStringList texts;
        for (int row = 1; row < grid->Rows(); ++row)
            texts << grid->TextMatrix(row, col);
        return texts;
    }
    void TypeRegister(CCanOpenSymbolPage* page, int row, const QString& text) {
        CVSFlexGrid* grid = page->GetGrid();
        // A failed ASSERT below ends only this helper; the calling test runs on. The old text is
        // selected first so that the typed keys replace it.
        ClickCell(grid, row, CCanOpenSymbolPage::ColRegister, true);
        ASSERT_TRUE(grid->IsEditing());
        grid->GetEditor()->selectAll();
        QTest::keyClicks(grid->GetEditor(), text);
        grid->FinishEditing();
        QCoreApplication::processEvents();
    }
};

TEST_F(CanOpenSymbolPageTest, RowsListTransmitObjectsFirstAndResetAssignsFromBothStarts) {
    // Goes into the module before the sheet opens. It maps one transmit object, yet no row for
    // node 9 may appear in the grid.
    auto unknown = std::make_unique<tagSLAVEINFO>();
    unknown->byNodeId = 9;
    unknown->dwVendorId = 0x999;
    unknown->byTxPdoDevice = unknown->byTxPdoCount = 1;
    unknown->txPdo[0].byEntryCount = 1;
    unknown->txPdo[0].adwEntry[0] = 0x70000110;
    module.lstSlaves.push_back(std::move(unknown));
    CCanOpenSymbolPage* page = Open();
    CVSFlexGrid* grid = page->GetGrid();
    EXPECT_EQ(grid->TextMatrix(0, 5), Text("210769").split(u'|').value(5));
    // Rows 1 to 4 are the transmit objects, three of node 1 and one of node 2; rows 5 to 9 are the
    // receive objects, four and one.
    EXPECT_EQ(Column(grid, 0),
              (QStringList{u"1"_qs, u"1"_qs, u"1"_qs, u"2"_qs, u"1"_qs, u"1"_qs, u"1"_qs, u"1"_qs, u"2"_qs}))
        << "node 9 has no file in the library";
    EXPECT_EQ(grid->TextMatrix(1, 1), Text("210762"));
    EXPECT_EQ(grid->TextMatrix(5, 1), Text("210763"));
    EXPECT_EQ(grid->TextMatrix(1, 2), u"IO Coupler"_qs);
    EXPECT_EQ(grid->TextMatrix(1, 3), u"Input word 32"_qs);
    EXPECT_EQ(Column(grid, 4).mid(0, 4), (QStringList{u"32 "_qs, u"16 "_qs, u"8 "_qs, u"16 "_qs}));
    EXPECT_EQ(grid->TextMatrix(1, 5), QString()) << "no register yet";
    EXPECT_EQ(Control<QLineEdit>(page, CCanOpenSymbolPage::IDC_TX_START)->text(), u"7000"_qs);

    Reset(page, u"100"_qs, u"200"_qs);
    EXPECT_EQ(Keys(), QStringList{u"210774"_qs});
    // The 32-bit object takes D100 and D101, so the next one starts at D102. The 8-bit object on
    // D103 still uses a whole register, which puts the 16-bit one on D104. Receive objects count
    // from their own start.
    EXPECT_EQ(Column(grid, 5), (QStringList{u"D100"_qs, u"D102"_qs, u"D103"_qs, u"D104"_qs, u"D200"_qs,
                                            u"D201"_qs, u"D202"_qs, u"D203"_qs, u"D204"_qs}));
    EXPECT_EQ(sheet->GetModule().wTxStartD, 100);
    EXPECT_EQ(sheet->GetModule().wRxStartD, 200);

    // From the first register the model refuses on, the objects keep theirs.
    Dialogs().ExpectBox(platform::IDOK);
    // Two boxes are answered here, the question and then the refusal. The first transmit object
    // already fails at 65000, and the valid receive start 300 isn't applied either: row 5 stays on
    // D200.
    Reset(page, u"65000"_qs, u"300"_qs);
    EXPECT_EQ(Keys().last(), u"210770"_qs);
    EXPECT_EQ(grid->TextMatrix(1, 5), u"D100"_qs);
    EXPECT_EQ(grid->TextMatrix(5, 5), u"D200"_qs);
}

TEST_F(CanOpenSymbolPageTest, ATypedRegisterIsCheckedAndStored) {
    CCanOpenSymbolPage* page = Open();
    Reset(page, u"7000"_qs, u"7400"_qs);
    CVSFlexGrid* grid = page->GetGrid();
    // The small d is accepted and shown as a capital. Row 2 is the second transmit object, so the
    // number must reach both the slave's own entry and index 1 of the module's transmit list.
    TypeRegister(page, 2, u"d7100"_qs);
    EXPECT_EQ(grid->TextMatrix(2, 5), u"D7100"_qs);
    EXPECT_EQ(sheet->GetModule().lstSlaves[0]->txPdo[0].awElem[1], 7100);
    EXPECT_EQ(sheet->GetModule().awTxElem[1], 7100);
    // A trailing letter, another register letter and a number too high are each refused. The box
    // quotes the text as typed, and the cell goes back to D7003 from the reset.
    for (const QString& typed : {u"D7100A"_qs, u"X5"_qs, u"D65000"_qs}) {
        Dialogs().ExpectBox(platform::IDOK);
        TypeRegister(page, 3, typed);
        EXPECT_EQ(Dialogs().Boxes().back().key, u"210291"_qs);
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(typed)) << typed.toStdString();
        EXPECT_EQ(grid->TextMatrix(3, 5), u"D7003"_qs) << typed.toStdString();
        EXPECT_EQ(sheet->GetModule().lstSlaves[0]->txPdo[0].awElem[2], 7003);
    }
}

TEST_F(CanOpenSymbolPageTest, GlobalVariablesAreWrittenOnceByAddressAndSavedAtOnce) {
    CCanOpenSymbolPage* page = Open();
    Reset(page, u"7000"_qs, u"7400"_qs);
    // One object without a register.
    sheet->GetModule().lstSlaves[1]->rxPdo[0].awElem[0] = canopenmodule::kNoRegister;
    sheet->AssignEntryRegisters(true);
    page->Fill();
    CGVTList* table = theApp.GetDataCenter()->GetGVTList();
    const int before = table->GetSize();
    Dialogs().ExpectBox(platform::IDOK);
    PressButton(page, CCanOpenSymbolPage::IDC_GEN_GLOBAL);
    EXPECT_EQ(Keys().last(), u"210771"_qs);
    ASSERT_EQ(table->GetSize(), before + 9);
    EXPECT_EQ(table->GetAt(3)->GetAddress(), u"D7004"_qs);
    // The comment is built from node id, object kind, device name, object name and bit width,
    // joined by underscores.
    EXPECT_EQ(table->GetAt(3)->GetComment(), u"2_"_qs + Text("210762") + u"_Servo Drive_Statusword_16"_qs);
    EXPECT_EQ(table->GetAt(8)->GetAddress(), QString());

    CGVTTable saved;
    // Nothing here saves the project, so the rows found in the file were written by the button
    // itself.
    ASSERT_EQ(saved.OpenFile(theApp.GetFilePathByType(FILE_TYPE_GVT)), 1);
    ASSERT_EQ(saved.GetGVTList().GetSize(), before + 9);
    EXPECT_EQ(saved.GetGVTList().GetAt(3)->GetAddress(), u"D7004"_qs);

    // The row on D7000 is found again by its address and its comment is written anew. An empty
    // address matches no row, so that object is added a second time and D7000 moves from index 0
    // to 1.
    table->GetAt(0)->SetComment(u"changed"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    PressButton(page, CCanOpenSymbolPage::IDC_GEN_GLOBAL);
    EXPECT_EQ(table->GetSize(), before + 10) << "only the row without an address comes again";
    EXPECT_EQ(table->GetAt(1)->GetAddress(), u"D7000"_qs);
    EXPECT_EQ(table->GetAt(1)->GetComment(), u"1_"_qs + Text("210762") + u"_IO Coupler_Input word 32_32"_qs);
}

TEST_F(CanOpenSymbolPageTest, OkRefusesObjectsWithoutARegisterAndShowsTheFirstOne) {
    OpenSheet();
    AddSlaveFrom(u"coupler.eds"_qs);
    // Cleared so that the flag checked after the refusal, and again after the accepted OK, can
    // only come from the OK button.
    theApp.GetProjCenter()->SetModified(false);
    Dialogs().ExpectBox(platform::IDOK);
    PressButton(sheet.get(), 1);
    EXPECT_EQ(Keys(), QStringList{u"210773"_qs});
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->GetActivePage(), sheet->GetSymbolPage());
    EXPECT_EQ(sheet->GetSymbolPage()->GetGrid()->Row(), 1);
    // The added coupler is still only in the sheet's own module; a refused OK copies nothing back.
    EXPECT_TRUE(module.lstSlaves.empty());
    EXPECT_FALSE(theApp.GetProjCenter()->IsModified());

    // D7001 inside the 32-bit object on D7000: refused at that entry.
    Reset(sheet->GetSymbolPage(), u"7000"_qs, u"7400"_qs);
    // Typing an overlapping register raises no box; the clash is found only when OK checks the
    // objects against each other.
    TypeRegister(sheet->GetSymbolPage(), 2, u"D7001"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    PressButton(sheet.get(), 1);
    EXPECT_EQ(sheet->GetSymbolPage()->GetGrid()->Row(), 2);
    TypeRegister(sheet->GetSymbolPage(), 2, u"D7002"_qs);
    // No answer is queued for this press, since D7002 is the first register after the 32-bit
    // object and OK has nothing left to refuse.
    PressButton(sheet.get(), 1);
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_EQ(module.lstSlaves.size(), 1u);
    EXPECT_EQ(module.lstSlaves[0]->txPdo[0].awElem[1], 7002);
    EXPECT_EQ(module.wTxReserved, 3);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
}

} // namespace
