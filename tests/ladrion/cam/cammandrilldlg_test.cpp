// The older push-rod table on records built in code, for the four-cam and the eight-cam model: where its
// grid rules differ from the push-rod output table's, its layout with eight cams, and what OK writes.

#include "camfixture.h"

#include "ladrion/cam/cammandrilldlg.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/projcenter.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <memory>

namespace {

using OlderRods = CCamMandrillDlg;

// Builds push-rod records, opens the dialog on them, works its grid by clicks and typed cells, and
// reads the outcome from cells, message boxes and the setting. Each element has a row of its own
// followed by its point rows, and a last row adds elements. Type 0 is M and 1 is Y; actions 0 to 3
// read NA, ON, OFF and INV. The last argument is the backward action with eight cams and twice the
// slave's list index with four. The model must be chosen before the dialog is built, which Open
// takes care of.
tagMandrill OlderRod(int type, int addr, double pos, int action = 0, int aux = 0) {
    tagMandrill p;
    p.dPosition = pos;
    p.P[0] = quint16(type);
    p.P[1] = quint16(addr);
    p.P[2] = quint16(action);
    p.P[3] = quint16(aux);
    return p;
}

class CamMandrillDlgTest : public CamFixture {
protected:
    // The dialog is destroyed while the fixture's model and application state still stand; the
    // base class clears up afterwards.
    void TearDown() override {
        dialog.reset();
        CamFixture::TearDown();
    }
    OlderRods& Open(int cams, int unitCode = 0) {
        // The model comes first because the column count and the visible controls depend on its
        // number of cams.
        UseModel(cams == 4 ? 1 : 0, cams);
        dialog = std::make_unique<OlderRods>(setting, unitCode, u"1000"_qs);
        dialog->resize(600, 520);
        dialog->show();
        // Lets the pending show and layout events run, so that positions and clicks in the tests
        // meet a finished window.
        QCoreApplication::processEvents();
        return *dialog;
    }
    CVSFlexGrid& Grid() { return *dialog->Grid(); }
    QString Cell(int row, int col) { return Grid().TextMatrix(row, col); }

    // Declared before the dialog, which writes to it on OK, so it is destroyed after the dialog.
    tagMandrillSetting setting;
    std::unique_ptr<OlderRods> dialog;
};

TEST_F(CamMandrillDlgTest, TheOnlyPointGoesAloneAndOkDropsTheEmptyElement) {
    setting.w = {3, 0, 0};
    setting.points = {OlderRod(0, 2, 100, 1, 4), OlderRod(1, 3, 200, 2, 4)};
    Open(4);
    EXPECT_EQ(dialog->windowTitle(), Text("3987006"));
    // The stored selection counts from 1 and the list from 0, so 3 selects index 2.
    EXPECT_EQ(Control<QComboBox>(dialog.get(), OlderRods::IDC_SLAVE)->currentIndex(), 2);
    EXPECT_EQ(Grid().Cols(), 7);
    EXPECT_EQ(dialog->Chart(), nullptr);
    ClickCell(&Grid(), 2, OlderRods::COL_DEL);
    // Six rows before: the header, two elements with one point each, and the adding row. Deleting
    // the point leaves element M2 in row 1 with no points of its own.
    ASSERT_EQ(Grid().Rows(), 5);
    EXPECT_EQ(Cell(1, OlderRods::COL_TYPE), u"M"_qs);
    // The new point of an element shows 0 and NA.
    ClickCell(&Grid(), 2, OlderRods::COL_ADD);
    EXPECT_EQ(Cell(4, OlderRods::COL_POS), u"0"_qs);
    EXPECT_EQ(Cell(4, OlderRods::COL_ACTION), u"NA"_qs);
    ClickCell(&Grid(), 4, OlderRods::COL_DEL);
    Press(dialog.get(), CScrollDialog::IDOK);
    ASSERT_EQ(setting.points.size(), 1u);
    EXPECT_EQ(setting.points[0].P[0], 1);
    EXPECT_EQ(setting.points[0].P[1], 3);
    EXPECT_EQ(setting.points[0].P[3], 4); // twice the slave output
    EXPECT_EQ(setting.w[0], 3);           // the selection itself is not written
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    EXPECT_TRUE(Dialogs().Boxes().empty());
}

TEST_F(CamMandrillDlgTest, EveryAddressBlocksItsDigitsAndDuplicatesAreAccepted) {
    setting.points = {OlderRod(0, 0, 10), OlderRod(1, 1, 20), OlderRod(0, 2, 30)};
    model.ranges[u"M"_qs] = {0, 4, 10};
    Open(4);
    ClickCell(&Grid(), Grid().Rows() - 1, OlderRods::COL_ADD);
    // A new element lands above the adding row, so its address is three rows from the end and its
    // point two. M0 and M2 are in use and Y1 blocks 1, which leaves 3 as the lowest free number.
    EXPECT_EQ(Cell(Grid().Rows() - 3, OlderRods::COL_ADDR), u"3"_qs);
    // Y4 blocks M4: with M0 to M3 used the range 0 to 4 has no free address, which reads 0.
    setting.points = {OlderRod(0, 0, 10), OlderRod(0, 1, 10), OlderRod(0, 2, 10), OlderRod(0, 3, 10),
                      OlderRod(1, 4, 20)};
    Open(4);
    ClickCell(&Grid(), Grid().Rows() - 1, OlderRods::COL_ADD);
    EXPECT_EQ(Cell(Grid().Rows() - 3, OlderRods::COL_ADDR), u"0"_qs);
    // Two element rows of one type and address are taken as they are.
    EditCellText(Grid(), Grid().Rows() - 3, OlderRods::COL_ADDR, u"1"_qs);
    EXPECT_EQ(Cell(Grid().Rows() - 3, OlderRods::COL_ADDR), u"1"_qs);
    // An M address is its leading digits; Y digits stay octal; list texts must be in the list.
    EditCellText(Grid(), Grid().Rows() - 3, OlderRods::COL_ADDR, u"2x"_qs);
    EXPECT_EQ(Cell(Grid().Rows() - 3, OlderRods::COL_ADDR), u"2"_qs);
    for (const auto& [col, text, key] : {std::tuple{int(OlderRods::COL_ADDR), "7", "210277"},
                                         std::tuple{int(OlderRods::COL_TYPE), "Q", "3987002"}}) {
        // The answer is queued before the edit, since the box opens while the edit is handled.
        // Address 7 lies outside the M range 0 to 4, and Q is not a listed type.
        Dialogs().ExpectBox(platform::IDOK);
        EditCellText(Grid(), 1, col, QString::fromLatin1(text));
        EXPECT_EQ(Dialogs().Keys().back(), QString::fromLatin1(key)) << text;
    }
    Dialogs().ExpectBox(platform::IDOK);
    EditCellText(Grid(), 2, OlderRods::COL_ACTION, u"TOGGLE"_qs);
    // A refused text leaves the old value in the cell.
    EXPECT_EQ(Cell(2, OlderRods::COL_ACTION), u"NA"_qs);
}

TEST_F(CamMandrillDlgTest, WithEightCamsEachPointHasAForwardAndABackwardAction) {
    setting.w = {2, 0, 0};
    setting.points = {OlderRod(1, 5, 100, 1, 3)};
    UseModel(1, 4);
    // A four-cam dialog with the same setting and unit code gives the reference positions for the
    // moved controls.
    auto four = std::make_unique<OlderRods>(setting, 1, u"1000"_qs);
    four->show();
    QCoreApplication::processEvents();
    const int syncFour = Control<QCheckBox>(four.get(), OlderRods::IDC_SYNC)->y();
    const int lengthFour = Control<QLineEdit>(four.get(), OlderRods::IDC_MASTER_LENGTH)->y();
    four.reset();

    Open(8, 1);
    for (int id :
         {OlderRods::IDC_UNIT_LABEL, OlderRods::IDC_PULSES, OlderRods::IDC_MILLIMETRES, OlderRods::IDC_SHEAR,
          OlderRods::IDC_UNIT_NOTE, OlderRods::IDC_SLAVE_LABEL, OlderRods::IDC_SLAVE})
        EXPECT_FALSE(Control<QWidget>(dialog.get(), id)->isVisible()) << id;
    // With the unit and slave controls hidden, the remaining ones move up by different amounts:
    // 110 for this box, 66 for the master length.
    EXPECT_EQ(Control<QCheckBox>(dialog.get(), OlderRods::IDC_SYNC)->y(), syncFour - 110);
    EXPECT_EQ(Control<QLineEdit>(dialog.get(), OlderRods::IDC_MASTER_LENGTH)->y(), lengthFour - 66);
    EXPECT_TRUE(Control<QCheckBox>(dialog.get(), OlderRods::IDC_SYNC)->isEnabled());
    ASSERT_EQ(Grid().Cols(), 8);
    EXPECT_EQ(Grid().TextMatrix(0, OlderRods::COL_NACTION), u"B-Action"_qs);
    EXPECT_EQ(Cell(2, OlderRods::COL_ACTION), u"ON"_qs);
    EXPECT_EQ(Cell(2, OlderRods::COL_NACTION), u"INV"_qs);
    // Unit code 1 shows positions with two decimals, where code 0 shows whole numbers such as 0.
    EXPECT_EQ(Cell(2, OlderRods::COL_POS), u"100.00"_qs);
    ClickCell(&Grid(), 1, OlderRods::COL_ADD);
    EXPECT_EQ(Cell(3, OlderRods::COL_NACTION), u"NA"_qs);
    EXPECT_EQ(Cell(3, OlderRods::COL_POS), u"0.00"_qs);
    EditCellText(Grid(), 3, OlderRods::COL_ACTION, u"ON"_qs);
    // Lower case is accepted and stored as the code for OFF, 2, checked after OK.
    EditCellText(Grid(), 3, OlderRods::COL_NACTION, u"off"_qs);
    Press(dialog.get(), CScrollDialog::IDOK);
    ASSERT_EQ(setting.points.size(), 2u);
    // The backward action survives OK. The four-cam rule would have written twice the list index
    // here: selection 2 is index 1, giving 2 instead of 3.
    EXPECT_EQ(setting.points[0].P[3], 3);
    EXPECT_EQ(setting.points[1].P[2], 1);
    EXPECT_EQ(setting.points[1].P[3], 2);
    EXPECT_EQ(setting.w[0], 2);
}

TEST_F(CamMandrillDlgTest, CancelClosesAtOnceWithoutWriting) {
    setting.points = {OlderRod(0, 1, 10)};
    Open(8);
    // Removes the whole element from the grid, so that Cancel has a change to discard. The stored
    // point must still be there afterwards, and no question may be asked.
    ClickCell(&Grid(), 1, OlderRods::COL_DEL);
    Press(dialog.get(), CScrollDialog::IDCANCEL);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(setting.points.size(), 1u);
    EXPECT_TRUE(Dialogs().Boxes().empty());
}

} // namespace
