// The channel grid as a person uses it: names typed into the name cell, scales, deleting channels with
// the trigger following them, completion picks, the arrow keys over the chart, the cursor columns and the
// grid's height.
#include "tracefixture.h"

#include "ladrion/monitor/elemgraphicmonview.h"

#include "baslet/widgets/ldfindelemdlg.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartcustomaxisy.h"
#include "platform/widgets/chart/chartcustomlinecursor.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

using Grid = CElemGraphicMonView;

// Gives each test a new trace with its grid. Grid row 0 holds the headings, so channel 0 is row 1
// and channel n is row n + 1.
class TraceGridTest : public TraceFixture {
protected:
    void SetUp() override {
        TraceFixture::SetUp();
        view = OpenNewTrace();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use the view
        // without checking it again.
        ASSERT_NE(view, nullptr);
        grid = view->GetGrid();
    }
    // This hides the base class's helper of the same name, so the call inside must be qualified.
    void Type(int row, int col, const QString& text) { TraceFixture::Type(view, row, col, text); }

    bool Choose(int row, const QString& type) { return ChooseType(view, row, type); }

    // Both are set in SetUp and are not deleted here.
    CElemGraphicMonView* view = nullptr;
    CVSFlexGrid* grid = nullptr;
};

// One channel serves for all cases. Each case first brings it to a known name and type, then types
// the new name and reads the result from the cell, the channel record and the series.
TEST_F(TraceGridTest, NamesTypedTakeTheTypeTheirAreaAllows) {
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs}));
    struct Case {
        const char* before;
        const char* beforeType;
        const char* typed;
        const char* name; // shown afterwards
        int type;
    };
    // The old type matters as well as the new name: C250 typed over a BOOL stays BOOL, but over an
    // INT it becomes DINT, and C10 typed over that DINT becomes INT. The last five cases are
    // refused, and D0 with INT stays.
    const Case cases[] = {
        {"X0", "BOOL", "D100", "D100", ZQM_DATA_INT},   {"X0", "BOOL", "C250", "C250", ZQM_DATA_BOOL},
        {"D0", "INT", "C250", "C250", ZQM_DATA_DINT},   {"C250", "DINT", "C10", "C10", ZQM_DATA_INT},
        {"D0", "REAL", "X10", "X10", ZQM_DATA_BOOL},    {"D0", "INT", "LM0", "D0", ZQM_DATA_INT},
        {"D0", "INT", "V0", "D0", ZQM_DATA_INT},        {"D0", "INT", "K4M0", "D0", ZQM_DATA_INT},
        {"D0", "INT", "NoSuchVar", "D0", ZQM_DATA_INT}, {"D0", "INT", "", "D0", ZQM_DATA_INT},
    };
    for (const Case& c : cases) {
        Type(1, Grid::COL_NAME, QString::fromLatin1(c.before));
        // The result is not looked at; the check on the type cell below stops the test if the
        // starting type did not take.
        Choose(1, QString::fromLatin1(c.beforeType));
        ASSERT_EQ(grid->TextMatrix(1, Grid::COL_TYPE), QString::fromLatin1(c.beforeType)) << c.before;
        Type(1, Grid::COL_NAME, QString::fromLatin1(c.typed));
        EXPECT_EQ(grid->TextMatrix(1, Grid::COL_NAME), QString::fromLatin1(c.name)) << c.typed;
        EXPECT_EQ(view->GetChannels()[0].dwDataType, quint32(c.type)) << c.typed;
        // The series keeps its own bit flag beside the channel's data type, and the two must
        // change together.
        EXPECT_EQ(view->GetSerie(0)->m_bBitChannel, c.type == ZQM_DATA_BOOL ? 1 : 0) << c.typed;
    }
    // The same name in other case changes nothing and keeps the curve.
    Type(1, Grid::COL_NAME, u"D100"_qs);
    const double x = 5, y = 7;
    // The single point is a marker: if typing the name again rebuilt or emptied the series, the
    // count below would be 0.
    view->GetSerie(0)->AddPoints(&x, &y, 1);
    Type(1, Grid::COL_NAME, u"d100"_qs);
    EXPECT_EQ(grid->TextMatrix(1, Grid::COL_NAME), u"D100"_qs);
    EXPECT_EQ(view->GetSerie(0)->GetPointsCount(), 1u);
}

// Zero, text that is no number and values too close to zero end at one millionth. The sign is
// kept, so "-0.0000001" gives -1e-6.
TEST_F(TraceGridTest, ScalesAreNeverZero) {
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs}));
    const struct {
        const char* typed;
        double scale;
    } cases[] = {{"0", 1e-6}, {"-0.0000001", -1e-6}, {"abc", 1e-6}, {"2.5", 2.5}};
    for (const auto& c : cases) {
        Type(1, Grid::COL_SCALE, QString::fromLatin1(c.typed));
        EXPECT_EQ(view->GetSerie(0)->m_dScale, c.scale) << c.typed;
        // The cell shows six decimals, so the smallest scale reads "0.000001" and not zero, and
        // 2.5 reads "2.500000".
        EXPECT_EQ(grid->TextMatrix(1, Grid::COL_SCALE), QString::asprintf("%f", c.scale));
    }
}

TEST_F(TraceGridTest, DeletingMovesTheSeriesToTheEndAndTheTriggerFollows) {
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs, u"D1"_qs, u"D2"_qs}));
    // The pointers are taken before the deletion, to show afterwards that the series objects
    // changed places and were not made anew.
    CChartLineSerie* second = view->GetSerie(1);
    CChartLineSerie* first = view->GetSerie(0);
    const double x = 1, y = 2;
    first->AddPoints(&x, &y, 1);
    // The trigger is enabled on channel 2, which is D2. Once D0 is deleted D2 is channel 1, and
    // the trigger must say 1 too.
    view->SetTrigger({1, 2, 0, 5, 0, 0});
    // The answer has to be queued before the click, because the question comes up while the click
    // is being handled.
    Dialogs().ExpectBox(platform::IDYES);
    const QRect cell = grid->visualRect(grid->model()->index(1, Grid::COL_DELETE));
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the grid
    // itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(NewBoxes().last(), u"1019"_qs);
    ASSERT_EQ(view->GetChannels().size(), 2);
    EXPECT_EQ(view->GetChannels()[0].strName, u"D1"_qs);
    EXPECT_EQ(view->GetSerie(0), second);
    // The deleted channel's series goes to the very last slot, behind the unused ones, hidden and
    // without points, and D1's series moves up to slot 0.
    EXPECT_EQ(view->GetSerie(view->GetMaxChannels() - 1), first);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(first->GetPointsCount(), 0u);
    EXPECT_EQ(view->GetTrigger().nChannel, 1u);
    EXPECT_EQ(view->GetTrigger().bEnable, 1u);

    // Deleting the trigger's channel switches the trigger off; No keeps the channel.
    Dialogs().ExpectBox(platform::IDNO);
    view->DeleteChannel(1);
    EXPECT_EQ(view->GetChannels().size(), 2);
    Dialogs().ExpectBox(platform::IDYES);
    // Channel 1 is now D2, the one the trigger watches.
    view->DeleteChannel(1);
    EXPECT_EQ(view->GetTrigger().bEnable, 0u);
    EXPECT_EQ(view->GetTrigger().nChannel, 0u);
}

// Every heading and cell shows whole ("Colour" was cut to "olou"): a wide window holds all columns without
// scrolling, a narrow one scrolls rather than cut them.
TEST_F(TraceGridTest, ColumnsShowTheirTextsWholeAndScrollOnlyWhenNarrow) {
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs}));
    for (const int width : {1500, 600}) {
        view->resize(width, 500);
        // Lets the pending resize and layout events run before the widths are read.
        QCoreApplication::processEvents();
        for (int col = 0; col < grid->Cols(); ++col)
            EXPECT_GE(grid->ColWidth(col), grid->ContentWidth(col))
                << width << " " << grid->TextMatrix(0, col).toStdString();
        // A scroll range above zero means the columns are wider than the viewport. That must hold
        // at 600 and must not at 1500.
        EXPECT_EQ(grid->horizontalScrollBar()->maximum() > 0, width == 600) << width;
    }
}

TEST_F(TraceGridTest, AddingStopsAtTheModelsMaximumAndTheGridGrows) {
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs}));
    // One channel gets the height of four rows although heading and channel fill only two; five
    // channels get six rows, the heading and one for each. The 4 pixels come on top in both cases.
    EXPECT_EQ(view->GridHeight(), 4 * rowHeight + 4);
    EXPECT_EQ(view->GetChannels()[0].strName, u"D0"_qs);
    EXPECT_EQ(view->GetChannels()[0].dwDataType, quint32(ZQM_DATA_INT));
    // A COLORREF holds red in its lowest byte, so 0x0080FF is red 255, green 128, blue 0: an
    // orange.
    EXPECT_EQ(ColorRefFromColor(view->GetSerie(0)->GetColor()), 0x0080FFu);
    // The same name may be added again and again; each time it makes a channel of its own.
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs, u"D0"_qs, u"D0"_qs, u"D0"_qs}));
    EXPECT_EQ(view->GridHeight(), 6 * rowHeight + 4);
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs}));
    // Six channels are in place here, and the test needs this to be the model's maximum for the
    // next try to be refused.
    ASSERT_EQ(view->GetChannels().size(), view->GetMaxChannels());
    Dialogs().ExpectBox(platform::IDOK);
    view->AddChannel();
    EXPECT_EQ(NewBoxes(), QStringList{u"210858"_qs});
}

// The part kept ends with the last "." or "[": "St1.Sub.me" keeps "St1.Sub.", "Arr[3].x" keeps
// "Arr[3].", and "Arr[" keeps all of itself. Without a separator the whole text is replaced.
TEST_F(TraceGridTest, ACompletionPickReplacesWhatFollowsTheLastSeparator) {
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs}));
    const struct {
        const char* text;
        const char* result;
    } cases[] = {{"St1.Sub.me", "St1.Sub.Member"},
                 {"Arr[3].x", "Arr[3].Member"},
                 {"Arr[", "Arr[Member"},
                 {"plain", "Member"}};
    for (const auto& c : cases) {
        // EditCell takes no position and works on the current cell, so row and column must be set
        // first.
        grid->SetRow(1);
        grid->SetCol(Grid::COL_NAME);
        grid->EditCell();
        ASSERT_TRUE(grid->IsEditing());
        grid->SetEditText(QString::fromLatin1(c.text));
        view->OnSymbolPicked(u"Member"_qs);
        EXPECT_EQ(grid->EditText(), QString::fromLatin1(c.result)) << c.text;
        // Leaves the cell by Escape, so that the half-made name is not entered as the channel's
        // name before the next case.
        QTest::keyClick(grid->GetEditor(), Qt::Key_Escape);
        view->CloseCompletion();
    }
}

TEST_F(TraceGridTest, ArrowKeysMoveTheWindowAndCursorOrderDoesNotMatter) {
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs}));
    CChartCtrl* chart = view->GetChart();
    CChartCustomAxisX* axis = view->GetTimeAxis();
    // The pointer is put over the chart first, as the arrow keys are tested for a mouse resting
    // there.
    QCursor::setPos(chart->mapToGlobal(chart->rect().center()));
    double start = 0, end = 0;
    // Right moves the window toward earlier times. At 0 to 10000 it has nowhere to go and stays.
    QTest::keyClick(chart, Qt::Key_Right);
    axis->GetMinMax(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 10000);
    // From 500 a full step of 1000 would pass zero. The window stops at 0 and keeps its width, so
    // the end is 10000 and not 9500.
    axis->SetMinMax(500, 10500);
    QTest::keyClick(chart, Qt::Key_Right);
    axis->GetMinMax(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 10000);
    QTest::keyClick(chart, Qt::Key_Left);
    axis->GetMinMax(start, end);
    EXPECT_EQ(start, 1000);

    axis->SetMinMax(0, 10000);
    std::vector<double> x, y;
    // Samples lie every 100 from 0 to 10000 with the value i % 7. At 2000 (i = 20) that is 6 and
    // at 7000 (i = 70) it is 0, so the two cursors read different values and a swapped pair would
    // be noticed.
    for (int i = 0; i <= 100; ++i) {
        x.push_back(100.0 * i);
        y.push_back(i % 7);
    }
    view->GetSerie(0)->AddPoints(x.data(), y.data(), x.size());
    chart->RefreshCtrl();
    view->GetCursor(0)->SetValue(2000);
    view->GetCursor(1)->SetValue(7000);
    view->UpdateCursorColumns();
    QStringList inOrder;
    for (int col = Grid::COL_CURSOR1; col <= Grid::COL_DVALUE; ++col)
        inOrder << grid->TextMatrix(1, col);
    // Guards the comparison below, which would also pass if the columns were empty both times.
    EXPECT_FALSE(inOrder[2].isEmpty());
    // The cursors change places; the columns must still show the earlier time first and the same
    // difference.
    view->GetCursor(0)->SetValue(7000);
    view->GetCursor(1)->SetValue(2000);
    view->UpdateCursorColumns();
    for (int col = Grid::COL_CURSOR1; col <= Grid::COL_DVALUE; ++col)
        EXPECT_EQ(grid->TextMatrix(1, col), inOrder[col - Grid::COL_CURSOR1]) << col;
    // Hidden cursors empty the columns.
    view->RunCommand(Grid::ID_CURSORS);
    EXPECT_TRUE(grid->TextMatrix(1, Grid::COL_CURSOR1).isEmpty());
}

TEST_F(TraceGridTest, TooltipListsEveryChannelAndTheWheelZoomsAboutTheMouse) {
    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs, u"M1"_qs}));
    const double x[] = {0, 100, 200};
    const double d0[] = {5, 6, 7};
    const double m1[] = {1, 0, 1};
    view->GetSerie(0)->AddPoints(x, d0, 3);
    view->GetSerie(1)->AddPoints(x, m1, 3);
    CChartCtrl* chart = view->GetChart();
    CChartCustomAxisX* axis = view->GetTimeAxis();
    axis->SetMinMax(0, 1000);
    chart->RefreshCtrl();
    // The tip takes the sample at 100, the second one: D0 is 6, and M1's 0 is written as OFF
    // because it is a bit channel.
    EXPECT_EQ(view->ChartTipText(100), u"X=100.000\r\nD0=6\r\nM1=OFF"_qs);
    // Row 2 is M1. A click in its show column hides the series, but the tip keeps its line, with
    // "--" for the value.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(2, Grid::COL_SHOW)).center());
    EXPECT_FALSE(view->GetSerie(1)->IsVisible());
    EXPECT_EQ(view->ChartTipText(100), u"X=100.000\r\nD0=6\r\nM1=--"_qs);
    // 600 lies inside the window of 0 to 1000 but past the last sample at 200, so there is nothing
    // to tell.
    EXPECT_TRUE(view->ChartTipText(600).isEmpty());

    // A step away from the user narrows the window about the mouse; toward the user it widens (with Ctrl
    // the value axis).
    double start = 0, end = 0;
    // The mouse stands at 500, the middle of the window, so zooming about it moves both edges
    // inward and the start rises above 0.
    const QPoint at(axis->ValueToScreen(500), chart->height() / 2);
    // Qt counts the wheel in eighths of a degree: 120 is one notch, positive when turned away from
    // the user.
    QWheelEvent away(at, chart->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // sendEvent returns after the chart has handled the event, so the new range can be read at
    // once.
    QCoreApplication::sendEvent(chart, &away);
    axis->GetMinMax(start, end);
    EXPECT_LT(end - start, 1000);
    EXPECT_GT(start, 0);
    double low = 0, high = 0;
    view->GetValueAxis()->GetMinMax(low, high);
    QWheelEvent values(at, chart->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                       Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(chart, &values);
    double low2 = 0, high2 = 0;
    view->GetValueAxis()->GetMinMax(low2, high2);
    EXPECT_GT(high2 - low2, high - low);
}

// Needs no channel, since the value axis has a range and ticks of its own.
TEST_F(TraceGridTest, ValueAxisLabelsStayApartWhenTheWheelZoomsBelowOne) {
    CChartCtrl* chart = view->GetChart();
    CChartCustomAxisY* axis = view->GetValueAxis();
    const QPoint at(chart->width() / 2, chart->height() / 2);
    double low = 0, high = 1;
    // Each Ctrl+wheel step narrows the value axis by a fifth, down to its narrowest range.
    for (int step = 0; step < 60; ++step) {
        QWheelEvent zoom(at, chart->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                         Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(chart, &zoom);
        axis->GetMinMax(low, high);
        // Collects the ticks as the axis walks them: the first one, then each next one until the
        // axis reports that there is none.
        std::vector<double> ticks{axis->GetFirstTickValue()};
        for (double next = 0; axis->GetNextTickValue(ticks.back(), next);)
            ticks.push_back(next);
        // Each label reads back as its tick, within half a step, so no two read alike.
        for (double tick : ticks) {
            const QString label = axis->GetTickLabel(tick);
            // With a step of 0.05, a label rounded to "0.1" for the tick 0.15 would be 0.05 off,
            // more than the 0.025 allowed, and would fail.
            ASSERT_NEAR(label.toDouble(), tick, axis->GetTickStep() / 2)
                << label.toStdString() << " of " << low << " to " << high;
        }
    }
    // Proves that the wheel did zoom in; otherwise the labels would have been checked at coarse
    // steps only.
    EXPECT_LT(high - low, 0.1);
}

} // namespace
