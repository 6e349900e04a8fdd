// The push-rod table shown as the cam editor shows it: elements and points added, edited and deleted in
// the grid, refused addresses and positions, the D-register mapping, the timing chart's markers and
// drags, and what OK writes in either cam model.

#include "camfixture.h"

#include "ladrion/cam/camejectordlg.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/projcenter.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <memory>

namespace {

using Rods = CCamEjectorDlg;

tagMandrill Rod(int type, int addr, double pos, int action = 0, int negAction = 0) {
    tagMandrill p;
    p.dPosition = pos;
    p.P[0] = quint16(type);
    p.P[1] = quint16(addr);
    p.P[2] = quint16(action);
    p.P[4] = quint16(negAction);
    return p;
}

class CamEjectorDlgTest : public CamFixture {
protected:
    void SetUp() override {
        CamFixture::SetUp();
        UseModel(1, 4);
    }
    void TearDown() override {
        dialog.reset();
        CamFixture::TearDown();
    }
    Rods& Open(int unitCode = 0, const QString& length = u"1000"_qs) {
        return ShowDialog(dialog, std::make_unique<Rods>(setting, unitCode, length), QSize(1100, 600));
    }
    CVSFlexGrid& Grid() { return *dialog->Grid(); }
    QString Cell(int row, int col) { return Grid().TextMatrix(row, col); }
    // An edit the dialog refuses with a message: the cell keeps its text.
    void EditRefused(int row, int col, const QString& text, const char* key) {
        const QString before = Cell(row, col);
        Dialogs().ExpectBox(platform::IDOK);
        EditCellText(Grid(), row, col, text);
        EXPECT_EQ(Dialogs().Keys().value(Dialogs().Keys().size() - 1), QString::fromLatin1(key))
            << text.toStdString();
        EXPECT_EQ(Cell(row, col), before) << text.toStdString();
    }

    tagMandrillSetting setting;
    std::unique_ptr<Rods> dialog;
};

TEST_F(CamEjectorDlgTest, AnEmptyListGrowsByAddAndShrinksByDelete) {
    Open();
    ASSERT_EQ(Grid().Rows(), 2);
    EXPECT_FALSE(Grid().CellPicture(1, Rods::COL_ADD).isNull());
    EXPECT_EQ(Grid().Cols(), 7);
    ClickCell(&Grid(), 1, Rods::COL_ADD);
    ASSERT_EQ(Grid().Rows(), 4);
    EXPECT_EQ(Cell(1, Rods::COL_TYPE), u"M"_qs);
    EXPECT_EQ(Cell(1, Rods::COL_ADDR), u"0"_qs);
    EXPECT_EQ(Cell(2, Rods::COL_POS), u"0"_qs);
    EXPECT_EQ(Cell(2, Rods::COL_ACTION), u"NA"_qs);
    ClickCell(&Grid(), 3, Rods::COL_ADD); // a second element takes the next free M
    EXPECT_EQ(Cell(3, Rods::COL_ADDR), u"1"_qs);
    ClickCell(&Grid(), 1, Rods::COL_ADD); // another point of the first element
    ASSERT_EQ(dialog->Points().size(), 3u);
    EXPECT_EQ(Grid().Rows(), 7);
    EXPECT_TRUE(Cell(3, Rods::COL_TYPE).isEmpty());
    ClickCell(&Grid(), 5, Rods::COL_DEL); // the only point of M1 takes its element row along
    EXPECT_EQ(Grid().Rows(), 5);
    EXPECT_EQ(dialog->Points().size(), 2u);
    ClickCell(&Grid(), 1, Rods::COL_DEL); // an element row takes its points
    EXPECT_EQ(Grid().Rows(), 2);
    EXPECT_TRUE(dialog->Points().empty());
    EXPECT_TRUE(dialog->IsModified());
}

TEST_F(CamEjectorDlgTest, AddressesAndPositionsAreCheckedAndShownInTheirBase) {
    setting.points = {Rod(0, 5, 100), Rod(1, 15, 200)};
    Open();
    ASSERT_EQ(Grid().Rows(), 6);
    EXPECT_EQ(Cell(3, Rods::COL_TYPE), u"Y"_qs);
    EXPECT_EQ(Cell(3, Rods::COL_ADDR), u"17"_qs); // Y17 is stored as 15
    Grid().SetTextMatrix(1, Rods::COL_ADDR, u"58"_qs);
    EditRefused(1, Rods::COL_TYPE, u"Y"_qs, "210253"); // the digits stay, and 8 is none of Y's
    Grid().SetTextMatrix(1, Rods::COL_ADDR, u"5"_qs);
    EditRefused(1, Rods::COL_ADDR, u"8000"_qs, "210277");
    EditRefused(3, Rods::COL_ADDR, u"400"_qs, "210277");
    EditRefused(3, Rods::COL_ADDR, u"19"_qs, "210253");
    EditRefused(3, Rods::COL_ADDR, u"abc"_qs, "3985000");
    EditCellText(Grid(), 3, Rods::COL_ADDR, u"5"_qs);
    EditRefused(1, Rods::COL_TYPE, u"Y"_qs, "210923");
    EditCellText(Grid(), 3, Rods::COL_ADDR, u"7.6"_qs);
    EXPECT_EQ(Cell(3, Rods::COL_ADDR), u"7"_qs);
    EXPECT_EQ(dialog->Points()[1].P[1], 7);
    EditRefused(2, Rods::COL_POS, u"1001"_qs, "210839");
    EditRefused(2, Rods::COL_POS, u"-1"_qs, "210839");
    EditCellText(Grid(), 2, Rods::COL_POS, u"12.7"_qs);
    EXPECT_EQ(Cell(2, Rods::COL_POS), u"12"_qs);
    EXPECT_EQ(dialog->Points()[0].dPosition, 12);
    // In millimetres or shear degrees the same text keeps two decimals.
    Open(2, u"360"_qs);
    EditCellText(Grid(), 2, Rods::COL_POS, u"12.7"_qs);
    EXPECT_EQ(Cell(2, Rods::COL_POS), u"12.70"_qs);
    bool cancel = false;
    emit Grid().BeforeEdit(1, Rods::COL_POS, cancel);
    EXPECT_TRUE(cancel);
    cancel = false;
    emit Grid().BeforeEdit(2, Rods::COL_TYPE, cancel);
    EXPECT_TRUE(cancel);
}

TEST_F(CamEjectorDlgTest, SyncedPointsMapToSixRegistersEach) {
    setting.w = {0, 1, 100};
    setting.points = {Rod(0, 1, 10), Rod(0, 1, 20), Rod(1, 0, 30)};
    Open();
    EXPECT_EQ(Cell(2, Rods::COL_ELEM), u"100"_qs);
    EXPECT_EQ(Cell(3, Rods::COL_ELEM), u"106"_qs);
    EXPECT_EQ(Cell(5, Rods::COL_ELEM), u"112"_qs);
    EXPECT_EQ(Control<QLineEdit>(dialog.get(), Rods::IDC_END)->text(), u"117"_qs);
    EXPECT_FALSE(dialog->IsModified());
    // A start whose block runs past the last D register is refused and put back.
    auto* start = Control<QLineEdit>(dialog.get(), Rods::IDC_START);
    start->setFocus();
    start->selectAll();
    QTest::keyClicks(start, u"7990"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(Dialogs().Keys().last(), u"210277"_qs);
    EXPECT_EQ(start->text(), u"100"_qs);
    // Opened with a block that does not fit: Yes moves the start down, as far as the first register.
    setting.w = {0, 1, 7990};
    Dialogs().ExpectBox(platform::IDYES);
    Open();
    EXPECT_EQ(Control<QLineEdit>(dialog.get(), Rods::IDC_START)->text(), u"7982"_qs);
    EXPECT_EQ(Control<QLineEdit>(dialog.get(), Rods::IDC_END)->text(), u"7999"_qs);
    // No room for another block: Add adds nothing.
    Dialogs().ExpectBox(platform::IDOK);
    ClickCell(&Grid(), 1, Rods::COL_ADD);
    EXPECT_EQ(Dialogs().Keys().last(), u"210277"_qs);
    EXPECT_EQ(dialog->Points().size(), 3u);
    model.ranges[u"D"_qs] = {0, 9, 10};
    UseModel(1, 4);
    setting.w = {0, 1, 5};
    Dialogs().ExpectBox(platform::IDYES);
    Dialogs().ExpectBox(platform::IDOK);
    Open();
    EXPECT_EQ(Dialogs().Keys().last(), u"210277"_qs);
    EXPECT_FALSE(Control<QCheckBox>(dialog.get(), Rods::IDC_SYNC)->isChecked());
    EXPECT_TRUE(Cell(2, Rods::COL_ELEM).isEmpty());
}

TEST_F(CamEjectorDlgTest, ChartMarkersToggleActionsAndLinesDragPoints) {
    setting.points = {Rod(0, 3, 500, 2)};
    for (int e = 1; e <= 6; ++e)
        setting.points.push_back(Rod(0, 10 + e, 100 * e));
    Open();
    EXPECT_TRUE(Control<QScrollBar>(dialog.get(), Rods::IDC_SCROLL)->isEnabled());
    QWidget* chart = dialog->Chart();
    QTest::mouseClick(chart, Qt::LeftButton, {}, dialog->MarkerPoint(0, true));
    EXPECT_EQ(Cell(2, Rods::COL_ACTION), u"INV"_qs);
    QTest::mouseClick(chart, Qt::LeftButton, {}, dialog->MarkerPoint(0, false));
    EXPECT_EQ(Cell(2, Rods::COL_ACTION), u"ON"_qs);
    EXPECT_EQ(dialog->Points()[0].P[2], 1);
    // A line dragged beyond 99 % of the axis snaps to the master length.
    const QPoint line = dialog->LinePoint(0);
    QTest::mousePress(chart, Qt::LeftButton, {}, line);
    QTest::mouseMove(chart, QPoint(chart->width() - 2, line.y()));
    QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(chart->width() - 2, line.y()));
    EXPECT_EQ(dialog->Points()[0].dPosition, 1000);
    EXPECT_EQ(Cell(2, Rods::COL_POS), u"1000"_qs);
    // Scrolling shows the seventh element in the last band.
    Control<QScrollBar>(dialog.get(), Rods::IDC_SCROLL)->setValue(1);
    EXPECT_EQ(dialog->FirstVisibleElement(), 1);
    EXPECT_GE(dialog->MarkerPoint(6, true).y(), 0);
}

TEST_F(CamEjectorDlgTest, OkWritesTheListInEitherModel) {
    setting.points = {Rod(0, 2, 10, 1), Rod(1, 8, 20, 2)};
    setting.points[0].P[3] = 4;
    Open();
    theApp.GetProjCenter()->SetModified(false);
    auto* slave = Control<QComboBox>(dialog.get(), Rods::IDC_SLAVE);
    EXPECT_EQ(slave->currentIndex(), 2); // the first point's output number halved
    slave->setCurrentIndex(3);
    EditCellText(Grid(), 4, Rods::COL_ACTION, u"INV"_qs);
    Press(dialog.get(), Rods::IDOK);
    ASSERT_EQ(setting.points.size(), 2u);
    EXPECT_EQ(setting.w[0], 3);
    EXPECT_EQ(setting.points[1].P[0], 1);
    EXPECT_EQ(setting.points[1].P[1], 8);
    EXPECT_EQ(setting.points[1].P[2], 3);
    for (const tagMandrill& p : setting.points)
        EXPECT_EQ(p.P[3], 6);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());

    // The newer model: axes, a hidden register column, the negative action written.
    UseModel(2, 32);
    setting.w = {5, 0, 0};
    setting.points = {Rod(0, 2, 10, 1, 2)};
    Open();
    EXPECT_EQ(Grid().Cols(), 8);
    EXPECT_TRUE(Grid().ColHidden(Rods::COL_ELEM));
    EXPECT_FALSE(Control<QCheckBox>(dialog.get(), Rods::IDC_SYNC)->isEnabled());
    EXPECT_EQ(Control<QComboBox>(dialog.get(), Rods::IDC_SLAVE)->currentText(), u"Axis_5"_qs);
    EXPECT_EQ(Cell(2, Rods::COL_NACTION), u"OFF"_qs);
    EditCellText(Grid(), 2, Rods::COL_NACTION, u"ON"_qs);
    // Cancel after changes asks: Cancel stays, Yes saves.
    Dialogs().ExpectBox(platform::IDCANCEL);
    Press(dialog.get(), Rods::IDCANCEL);
    EXPECT_TRUE(dialog->isVisible());
    Dialogs().ExpectBox(platform::IDYES);
    Press(dialog.get(), Rods::IDCANCEL);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(setting.points[0].P[4], 1);
    EXPECT_EQ(setting.points[0].P[3], 0);
}

// Every heading shows whole ("P-Action" and "N-Action" of the newer model were cut to "-Actio").
TEST_F(CamEjectorDlgTest, EveryHeadingShowsWhole) {
    for (const auto& [level, cams] : {std::pair{1, 4}, std::pair{2, 32}}) {
        UseModel(level, cams);
        Open();
        for (int col = 0; col < Grid().Cols(); ++col) {
            if (!Grid().ColHidden(col)) {
                EXPECT_GE(Grid().ColWidth(col), Grid().ContentWidth(col))
                    << level << " " << Cell(0, col).toStdString();
            }
        }
    }
}

TEST_F(CamEjectorDlgTest, CancelWithoutChangesAndNoHardwareAsksNothing) {
    setting.points = {Rod(0, 2, 10)};
    Open();
    Press(dialog.get(), Rods::IDCANCEL);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Dialogs().Boxes().empty());
    EXPECT_EQ(setting.points.size(), 1u);
}

} // namespace
