// Pathscope's main dialog built in process and driven through its control ids: the first start, the
// period field, planes and fitting, the channel grid, the readout, the bounded history and the files.
#include "tools/pathscope/pathscopedlg.h"

#include "toolsfixture.h"

#include "tools/common/pathscopeaxis.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>
#include <memory>

using namespace pathscope;

namespace {

// Each test owns one dialog and drives it through its controls, then checks three places that have
// to agree: the controls themselves, GetState() and the chart. The helpers below act as a user
// would, so they also run the dialog's own handlers.
class PathscopeDlgTest : public ToolsFixture {
protected:
    // The expected window texts, such as "Start" and "Line colour", come from the string file
    // loaded here, so it must be loaded before a dialog is built.
    void SetUp() override {
        ToolsFixture::SetUp();
        ASSERT_TRUE(g_language.LoadStringData(LanguageFolder() + u"/1033.lang"_qs));
    }
    // The dialog goes first, while everything the base fixture provides still exists; the base's
    // TearDown would otherwise run under a live window.
    void TearDown() override {
        m_dlg.reset();
        ToolsFixture::TearDown();
    }
    // The fixed size gives the chart room for its axes, and the wait makes sure it has been shown
    // before a test reads positions. Call it through ASSERT_NO_FATAL_FAILURE, because an ASSERT in
    // a helper leaves only the helper and not the test.
    void Open() {
        m_dlg = std::make_unique<CPathscopeDlg>();
        m_dlg->resize(1000, 600);
        m_dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
        // The saved state is loaded by the message posted at start.
        QCoreApplication::processEvents();
    }
    // The dialog's children carry their control id in decimal as object name. An unknown id or a
    // wrong type gives null, which the callers do not check.
    template <typename T> T* Control(int id) const { return m_dlg->findChild<T*>(QString::number(id)); }
    CVSFlexGrid* Grid() const { return m_dlg->GetGrid(); }
    QString Cell(int row, int col) const { return Grid()->TextMatrix(row, col); }
    // Edits a cell by keyboard: the old text is selected so that the typed text replaces it, and
    // Return commits it. The events are then processed so that anything the commit posts is done
    // before the caller reads the cell.
    void Type(int row, int col, const QString& text) {
        Grid()->SetRow(row);
        Grid()->SetCol(col);
        Grid()->EditCell();
        ASSERT_TRUE(Grid()->IsEditing());
        QLineEdit* editor = Grid()->GetEditor();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The type cell is edited with a combo box placed in the grid's viewport. The last one found
    // is taken as the current editor, in case an earlier one still waits for deletion. A type that
    // is not listed gives index -1 and so selects nothing.
    void ChooseType(int row, const QString& type) {
        Grid()->SetRow(row);
        Grid()->SetCol(CPathscopeDlg::COL_TYPE);
        Grid()->EditCell();
        const QList<QComboBox*> combos = Grid()->viewport()->findChildren<QComboBox*>();
        ASSERT_TRUE(Grid()->IsEditing() && !combos.isEmpty());
        combos.last()->setCurrentIndex(combos.last()->findText(type));
        Grid()->FinishEditing();
        QCoreApplication::processEvents();
    }
    // Setting the index in code does not emit activated, which Qt sends only for a choice by the
    // user, so the signal is emitted by hand. The plane numbers used in these tests are 0 for XY,
    // 2 for YX and 5 for ZY.
    void ChoosePlane(int plane) {
        auto* combo = Control<QComboBox>(CPathscopeDlg::IDC_PLANE);
        combo->setCurrentIndex(plane);
        emit combo->activated(plane);
    }
    CChartAxis* Bottom() const { return m_dlg->GetChart()->GetBottomAxis(); }
    CChartAxis* Left() const { return m_dlg->GetChart()->GetLeftAxis(); }
    // Puts finished samples straight into the history, without the decoding by channel type that
    // AppendSamples does.
    void Add(std::vector<tagTrackItem> items) { m_dlg->AddTrackItems(items.data(), items.size()); }
    // A block handed over by the sampler: three DINT channels.
    void Draw(const std::vector<std::array<qint32, 3>>& values) {
        // Samples travel as raw 32-bit words. The cast to quint32 keeps the bit pattern of a
        // negative value, which the DINT type turns back into the same number. The running index
        // is the block's size before each append, so it starts at 0 in every block.
        tagOscilloData block;
        block.channelTypes = {ZQM_DATA_DINT, ZQM_DATA_DINT, ZQM_DATA_DINT};
        for (const auto& [x, y, z] : values)
            block.samples.append({quint32(block.samples.size()), {quint32(x), quint32(y), quint32(z)}});
        m_dlg->AppendSamples(block);
    }

    // Null until a test builds it; the accessors above must not be used before that.
    std::unique_ptr<CPathscopeDlg> m_dlg;
};

TEST_F(PathscopeDlgTest, AFirstStartShowsTheDefaults) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(m_dlg->windowTitle(), u"Orvanel-Pathscope"_qs);
    // Grid row 0 is the heading, so channel n is in row n + 1. The axis letter follows from the
    // row: 'W' + 1 is X and 'W' + 3 is Z, while the default names run from D0 to D2.
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(Cell(row, CPathscopeDlg::COL_AXIS), QString(QChar(u'W' + row)));
        EXPECT_EQ(Cell(row, CPathscopeDlg::COL_NAME), u"D%1"_qs.arg(row - 1));
        EXPECT_EQ(Cell(row, CPathscopeDlg::COL_TYPE), u"INT"_qs);
        EXPECT_EQ(Cell(row, CPathscopeDlg::COL_MIN), u"-10000"_qs);
        EXPECT_EQ(Cell(row, CPathscopeDlg::COL_MAX), u"10000"_qs);
        EXPECT_FALSE(Grid()->CellPicture(row, CPathscopeDlg::COL_SETTINGS).isNull());
    }
    // One heading row and three channels.
    EXPECT_EQ(Grid()->Rows(), 4);
    EXPECT_EQ(Control<QComboBox>(CPathscopeDlg::IDC_PLANE)->currentText(), u"XY"_qs);
    EXPECT_TRUE(Control<QCheckBox>(CPathscopeDlg::IDC_AUTOFIT)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(CPathscopeDlg::IDC_EQUAL_SCALE)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(CPathscopeDlg::IDC_PERIOD)->text(), u"20"_qs);
    // The colour is stored with red in the lowest byte: 33023 is 128 * 256 + 255, so red is 255,
    // green 128 and blue 0, the same colour the series reports in the next check.
    EXPECT_EQ(m_dlg->GetState().dwLineColor, 33023u);
    EXPECT_EQ(m_dlg->GetPlaneSerie(0)->GetColor(), QColor(255, 128, 0));
    EXPECT_TRUE(m_dlg->GetPlaneSerie(0)->IsVisible());
    EXPECT_FALSE(m_dlg->GetPlaneSerie(1)->IsVisible());
    EXPECT_EQ(Control<QPushButton>(CPathscopeDlg::IDC_START)->text(), u"Start"_qs);
    EXPECT_EQ(Bottom()->GetTitle(), u"X"_qs);
    EXPECT_EQ(Left()->GetTitle(), u"Y"_qs);
    // A first start has no saved state to load, and that must not raise a message box.
    EXPECT_TRUE(Dialogs().Keys().isEmpty());
}

// Shown at its own size, as the program shows it, the channel grid's columns fill its width.
TEST_F(PathscopeDlgTest, TheChannelColumnsFillTheGridOnTheFirstShow) {
    // Open() is not used here because it resizes the dialog, and the widths have to be right
    // without a resize after the first show.
    m_dlg = std::make_unique<CPathscopeDlg>();
    m_dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    QCoreApplication::processEvents();
    int columns = 0;
    for (int col = 0; col < Grid()->Cols(); ++col)
        columns += Grid()->columnWidth(col);
    const int width = Grid()->viewport()->width();
    EXPECT_GT(width, 300);
    // Up to a tenth of the width may stay free, for instance through rounding of the column
    // widths, but the columns must not exceed the viewport, or the grid would have to scroll
    // sideways.
    EXPECT_GE(columns, width * 9 / 10);
    EXPECT_LE(columns, width);
}

TEST_F(PathscopeDlgTest, TheLineColourCommandColoursAllSixSeries) {
    ASSERT_NO_FATAL_FAILURE(Open());
    auto* command = m_dlg->findChild<QAction*>(QString::number(CPathscopeDlg::ID_LINE_COLOUR));
    ASSERT_TRUE(command && command->isVisible());
    EXPECT_EQ(command->text(), u"Line colour"_qs);
    platform::PromptAnswer answer;
    answer.accepted = true;
    answer.colour = QColor(10, 20, 30);
    // The answer has to be queued before the command is triggered, since the colour prompt is
    // answered during trigger().
    Dialogs().ExpectPrompt(answer);
    command->trigger();
    // The prompt opens with the colour in use, here still the default.
    EXPECT_EQ(Dialogs().Prompts().back().initialColour, QColor(255, 128, 0));
    // Red is in the low byte, then green, then blue: 10 + 20 * 256 + 30 * 65536. All six series
    // take the colour, not just the visible one, so a later plane switch keeps it.
    EXPECT_EQ(m_dlg->GetState().dwLineColor, 10u | 20u << 8 | 30u << 16);
    for (int plane = 0; plane < 6; ++plane)
        EXPECT_EQ(m_dlg->GetPlaneSerie(plane)->GetColor(), QColor(10, 20, 30)) << plane;
}

TEST_F(PathscopeDlgTest, ThePeriodIsCorrectedWhenTheFieldLosesTheFocus) {
    ASSERT_NO_FATAL_FAILURE(Open());
    auto* period = Control<QLineEdit>(CPathscopeDlg::IDC_PERIOD);
    // The cases share one field and run in order. 0 is raised to the lower limit 1 and 1001 is cut
    // to the upper limit 1000, while -5 ends at 1000 and not at 1. A value within the range, 35,
    // stays as typed.
    for (const auto& [typed, shown] : {std::pair{"0", "1"}, {"1001", "1000"}, {"-5", "1000"}, {"35", "35"}}) {
        period->setText(QString::fromLatin1(typed));
        // The event is sent to the field directly, so the test does not depend on the window
        // really having the keyboard focus.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(period, &out);
        EXPECT_EQ(period->text(), QString::fromLatin1(shown)) << typed;
        // The corrected number must reach the state as well, not only the text of the field.
        EXPECT_EQ(m_dlg->GetState().nPeriod, period->text().toInt());
    }
}

TEST_F(PathscopeDlgTest, AutoFitAndEqualScaleFitTheVisiblePath) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // Two equal points have no extent, and an axis with equal ends could not be scaled. The fit
    // therefore leaves one unit on each side: 5 gives 4 to 6.
    Draw({{5, 5, 0}, {5, 5, 0}});
    EXPECT_EQ(Bottom()->GetMinValue(), 4);
    EXPECT_EQ(Bottom()->GetMaxValue(), 6);
    EXPECT_EQ(Left()->GetMinValue(), 4);
    EXPECT_EQ(Left()->GetMaxValue(), 6);

    // The points at 5,5 are removed so that only the new path decides the next fit.
    m_dlg->ClearSamples();
    // A chart twice as wide as high makes the two axes differ in length, so equal scale has
    // something to correct. The refresh lays the axes out at the new size before their lengths are
    // read.
    m_dlg->GetChart()->setFixedSize(800, 400);
    QCoreApplication::processEvents();
    m_dlg->GetChart()->RefreshCtrl();
    Control<QCheckBox>(CPathscopeDlg::IDC_EQUAL_SCALE)->click();
    // The fit takes the axes' pixel lengths as the chart last laid them out.
    const double lengthH = std::abs(Bottom()->GetEndPos() - Bottom()->GetStartPos());
    const double lengthV = std::abs(Left()->GetEndPos() - Left()->GetStartPos());
    Draw({{0, 0, 0}, {10, 10, 0}});
    // Guards the test itself: with axes of nearly equal length the ratio check below would pass
    // even without equal scale.
    ASSERT_GT(lengthH / lengthV, 1.5);
    const double spanH = Bottom()->GetMaxValue() - Bottom()->GetMinValue();
    const double spanV = Left()->GetMaxValue() - Left()->GetMinValue();
    // Equal scale means the same number of units per pixel on both axes, so the spans relate as
    // the pixel lengths do.
    EXPECT_NEAR(spanH / spanV, lengthH / lengthV, 1e-9);
    // The shorter axis decides the scale. The path is 10 high and gets a margin of 1/18 of that on
    // both sides, about 0.556, so the span is about 11.11 and the path fills 90 percent of it.
    EXPECT_NEAR(spanV, 10 + 2 * 10.0 / 18, 1e-9);
    // The extra width on the longer axis is shared equally, so the path stays centred on 5.
    EXPECT_NEAR((Bottom()->GetMaxValue() + Bottom()->GetMinValue()) / 2, 5, 1e-9);
}

TEST_F(PathscopeDlgTest, APlaneSwitchShowsItsSeriesTitlesAndRanges) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // With auto fit on, the axes would follow the samples; switched off, they take the ranges
    // typed into the grid.
    Control<QCheckBox>(CPathscopeDlg::IDC_AUTOFIT)->click();
    ASSERT_FALSE(m_dlg->GetState().bAutoFit);
    // The channel is an INT, so a typed fraction is not kept: -50.4 is shown as -50 in the check
    // below.
    Type(3, CPathscopeDlg::COL_MIN, u"-50.4"_qs);
    Type(3, CPathscopeDlg::COL_MAX, u"70"_qs);
    Type(2, CPathscopeDlg::COL_MAX, u"900"_qs);
    EXPECT_EQ(Cell(3, CPathscopeDlg::COL_MIN), u"-50"_qs);
    Add({{0, {1, 2, 3}}, {1, {4, 5, 6}}});
    ChoosePlane(5); // ZY
    for (int plane = 0; plane < 6; ++plane)
        EXPECT_EQ(m_dlg->GetPlaneSerie(plane)->IsVisible(), plane == 5) << plane;
    EXPECT_EQ(Bottom()->GetTitle(), u"Z"_qs);
    EXPECT_EQ(Left()->GetTitle(), u"Y"_qs);
    // The bottom axis takes the range of Z, both ends typed above. The left axis takes that of Y,
    // where only the maximum was typed and the minimum is still the default -10000.
    EXPECT_EQ(Bottom()->GetMinValue(), -50);
    EXPECT_EQ(Bottom()->GetMaxValue(), 70);
    EXPECT_EQ(Left()->GetMinValue(), -10000);
    EXPECT_EQ(Left()->GetMaxValue(), 900);
    // Every plane holds every sample on its two channels.
    const CChartLineSerie* zy = m_dlg->GetPlaneSerie(5);
    ASSERT_EQ(zy->GetPointsCount(), 2u);
    // The second sample is X=4, Y=5, Z=6, so the ZY series holds it as 6 across and 5 up.
    EXPECT_EQ(zy->GetXPointValue(1), 6);
    EXPECT_EQ(zy->GetYPointValue(1), 5);
    // A hidden series is filled too: plane YX has Y across, which is 5 in the second sample.
    EXPECT_EQ(m_dlg->GetPlaneSerie(2)->GetXPointValue(1), 5); // YX
}

TEST_F(PathscopeDlgTest, TypedChannelNamesFollowTheWordElementRules) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // REAL is chosen first so that the D100 case can show that a word register keeps the chosen
    // type, while the names after it change it.
    ASSERT_NO_FATAL_FAILURE(ChooseType(1, u"REAL"_qs));
    ASSERT_EQ(m_dlg->GetState().channels[0].dwDataType, quint32(ZQM_DATA_REAL));
    struct Case {
        const char* typed;
        const char* shown;
        const char* type;
    };
    // The names are typed one after another into the same cell, so each case starts from what the
    // last one left. A counter sets the type itself, INT for C10 and DINT for C210. M0 and D100.3
    // are refused, and the cell goes back to T5 and INT.
    for (const Case& c : std::vector<Case>{{"d100", "D100", "REAL"},
                                           {"C10", "C10", "INT"},
                                           {"C210", "C210", "DINT"},
                                           {"T5", "T5", "INT"},
                                           {"M0", "T5", "INT"},
                                           {"D100.3", "T5", "INT"}}) {
        ASSERT_NO_FATAL_FAILURE(Type(1, CPathscopeDlg::COL_NAME, QString::fromLatin1(c.typed)));
        EXPECT_EQ(Cell(1, CPathscopeDlg::COL_NAME), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(Cell(1, CPathscopeDlg::COL_TYPE), QString::fromLatin1(c.type)) << c.typed;
        // The state must hold the accepted name in its corrected case, and must not take up a
        // refused one.
        EXPECT_EQ(m_dlg->GetState().channels[0].strName, QString::fromLatin1(c.shown)) << c.typed;
    }
    // A timer offers no type; nor does an axis channel, shown with its parameter's name.
    Grid()->SetRow(1);
    Grid()->SetCol(CPathscopeDlg::COL_TYPE);
    // Whether the grid can be edited is decided for the current cell, so the row and column must
    // be set before Editable() is read.
    EXPECT_EQ(Grid()->Editable(), CVSFlexGrid::EditNone);

    // The axis channel is brought in through a state file, not typed. The file holds the plain
    // name AXIS1 and the parameter number 17, from which the grid builds the longer text checked
    // below.
    tagTrackState state;
    state.channels[1].strName = u"AXIS1"_qs;
    state.channels[1].wAxisParam = 17;
    state.channels[1].dwDataType = ZQM_DATA_DINT;
    const QString path = TempPath(u"axis.data"_qs);
    ASSERT_EQ(SaveTrackStateFile(path, state), 1);
    ASSERT_EQ(m_dlg->LoadStateFile(path), 1);
    EXPECT_EQ(Cell(2, CPathscopeDlg::COL_NAME), u"Axis1(Input1-ActPosition)"_qs);
    Grid()->SetRow(2);
    // The column is still the type column from the timer check, so the test steps to another one
    // and back to enter the type cell of the new row afresh.
    Grid()->SetCol(CPathscopeDlg::COL_NAME);
    Grid()->SetCol(CPathscopeDlg::COL_TYPE);
    EXPECT_EQ(Grid()->Editable(), CVSFlexGrid::EditNone);
    // Only the type is locked for this channel; its range in the same row can still be edited.
    Grid()->SetCol(CPathscopeDlg::COL_MAX);
    EXPECT_NE(Grid()->Editable(), CVSFlexGrid::EditNone);
}

TEST_F(PathscopeDlgTest, TheReadoutShowsThePointUnderTheMouseByItsChannelTypes) {
    // The state is written to the dialog's own file before Open(), so it arrives by the normal
    // loading at start. Fixed ranges from -10 to 10 without auto fit make sure that both points
    // and the empty spot used below lie inside the plot.
    tagTrackState state;
    state.channels[0].dwDataType = ZQM_DATA_BOOL;
    state.bAutoFit = 0;
    state.dMin[0] = state.dMin[1] = -10;
    state.dMax[0] = state.dMax[1] = 10;
    state.samples = {{0, {1, 5, 0}}, {1, {0, -5, 0}}};
    ASSERT_EQ(SaveTrackStateFile(CPathscopeDlg::StateFilePath(), state), 1);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(m_dlg->GetPlaneSerie(0)->GetPointsCount(), 2u);
    CChartCtrl* chart = m_dlg->GetChart();
    // ValueToScreen depends on the layout, so the chart is refreshed before the points are turned
    // into pixels.
    chart->RefreshCtrl();
    const QPoint onFirst(int(Bottom()->ValueToScreen(1)), int(Left()->ValueToScreen(5)));
    // The tip is read after the second move, one pixel beside the point, so the mouse need not hit
    // it exactly.
    QTest::mouseMove(chart, onFirst);
    QTest::mouseMove(chart, onFirst + QPoint(1, 0));
    // Each value is written by the type of its channel: the BOOL on X gives ON for 1 and OFF for
    // 0, the INT on Y gives the number.
    EXPECT_EQ(m_dlg->GetPlotTip(), u"X=ON\r\nY=5"_qs);
    const QPoint onSecond(int(Bottom()->ValueToScreen(0)), int(Left()->ValueToScreen(-5)));
    QTest::mouseMove(chart, onSecond);
    EXPECT_EQ(m_dlg->GetPlotTip(), u"X=OFF\r\nY=-5"_qs);
    // The spot -8,8 is far from both points, so the old tip has to be cleared.
    QTest::mouseMove(chart, QPoint(int(Bottom()->ValueToScreen(-8)), int(Left()->ValueToScreen(8))));
    EXPECT_EQ(m_dlg->GetPlotTip(), QString());
}

TEST_F(PathscopeDlgTest, AHandedOverBlockIsDrawnOnlyWithThreeChannelTypes) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // The sample itself carries three values, but only two types are given, so the third could not
    // be decoded. The whole block is dropped.
    tagOscilloData block;
    block.channelTypes = {ZQM_DATA_INT, ZQM_DATA_INT};
    block.samples = {{0, {1, 2, 3}}};
    m_dlg->AppendSamples(block);
    EXPECT_TRUE(m_dlg->GetState().samples.empty());
    block.channelTypes = {ZQM_DATA_INT, ZQM_DATA_REAL, ZQM_DATA_DINT};
    // The same kind of 32-bit word is read by three types: 0xFFFF as a 16-bit INT is -1,
    // 0x3FC00000 as a 32-bit float is 1.5, and 0xFFFFFFFE as a DINT is -2. The sample keeps the
    // index 41 it came with.
    block.samples = {{41, {0xFFFF, 0x3FC00000, 0xFFFFFFFE}}};
    m_dlg->AppendSamples(block);
    ASSERT_EQ(m_dlg->GetState().samples.size(), 1u);
    const tagTrackItem& item = m_dlg->GetState().samples[0];
    EXPECT_EQ(item.nIndex, 41);
    EXPECT_EQ(item.dValue[0], -1);
    EXPECT_EQ(item.dValue[1], 1.5);
    EXPECT_EQ(item.dValue[2], -2);
}

TEST_F(PathscopeDlgTest, AtTheBoundTheHistoryAndEverySeriesLoseTheirOldestHalf) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // The batches have to end exactly at kTrackTrimAt, so that limit must stay a multiple of this
    // size; otherwise the counts and extremes checked below no longer fit.
    constexpr size_t kBatch = 400000;
    std::vector<tagTrackItem> batch(kBatch);
    for (size_t start = 0; start < size_t(kTrackTrimAt); start += kBatch) {
        // X equals the running index and Y its negative, so any value kept tells which sample it
        // came from.
        for (size_t i = 0; i < kBatch; ++i)
            batch[i] = {qint32(start + i), {double(start + i), -double(start + i), 1}};
        m_dlg->AddTrackItems(batch.data(), kBatch);
    }
    // Reaching the limit drops the first kTrackTrimBy samples. What is left starts at index
    // kTrackTrimBy and is again kTrackTrimBy long, which holds only while the limit is twice that
    // number.
    ASSERT_EQ(m_dlg->GetState().samples.size(), size_t(kTrackTrimBy));
    EXPECT_EQ(m_dlg->GetState().samples.front().nIndex, qint32(kTrackTrimBy));
    for (int plane = 0; plane < 6; ++plane) {
        const CChartLineSerie* serie = m_dlg->GetPlaneSerie(plane);
        ASSERT_EQ(serie->GetPointsCount(), size_t(kTrackTrimBy)) << plane;
    }
    // The plane XY's extremes are those of the samples kept.
    double low = 0, high = 0;
    // The smallest X must have moved up with the trim. If the series kept its old extremes, 0
    // would still be reported and auto fit would leave room for points that are gone.
    ASSERT_TRUE(m_dlg->GetPlaneSerie(0)->GetSerieXMinMax(low, high));
    EXPECT_EQ(low, double(kTrackTrimBy));
    EXPECT_EQ(high, double(kTrackTrimAt - 1));
    EXPECT_EQ(m_dlg->GetPlaneSerie(0)->GetXPointValue(0), double(kTrackTrimBy));
}

TEST_F(PathscopeDlgTest, ExportChoosesCsvOrArchiveByTheLastFourCharacters) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Add({{3, {1, 2, 3}}});
    // Queues the file prompt's answer first and the message box's second, in the order the export
    // asks for them, then clicks the button. The box is expected for success and failure alike;
    // its key tells them apart.
    const auto exportTo = [&](const QString& path, const QString& filter) {
        platform::PromptAnswer answer;
        answer.accepted = true;
        answer.text = path;
        answer.selectedFilter = filter;
        Dialogs().ExpectPrompt(answer);
        Dialogs().ExpectBox(platform::IDOK);
        QTest::mouseClick(Control<QPushButton>(CPathscopeDlg::IDC_EXPORT), Qt::LeftButton);
    };
    // The archive filter is chosen here, yet the file becomes a CSV: the ending is compared with
    // its letter case, so DATA does not count as data.
    exportTo(TempPath(u"track.DATA"_qs), platform::LookupText(u"3997501"_qs));
    // For a CSV the filter chooses the encoding: the second one writes a UTF-8 byte order mark
    // ahead of the heading, the first one does not.
    exportTo(TempPath(u"utf8.csv"_qs), CsvFileFilters()[1].first);
    exportTo(TempPath(u"ansi.csv"_qs), CsvFileFilters()[0].first);
    exportTo(TempPath(u"track.data"_qs), platform::LookupText(u"3997501"_qs));
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210916"_qs, u"210916"_qs, u"210916"_qs, u"210916"_qs}));
    // A file that cannot be opened gives empty bytes, so a missing export fails the checks below.
    const auto bytes = [&](const char* name) {
        QFile file(TempPath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_TRUE(bytes("track.DATA").startsWith("Index,D0:INT"));
    EXPECT_TRUE(bytes("utf8.csv").startsWith("\xEF\xBB\xBFIndex,"));
    EXPECT_TRUE(bytes("ansi.csv").startsWith("Index,"));
    // Only the lower-case ending gave an archive, and loading it proves that.
    tagTrackState archive;
    ASSERT_EQ(LoadTrackStateFile(TempPath(u"track.data"_qs), archive), 1);
    EXPECT_EQ(archive.samples.size(), 1u);

    // An export that cannot be written: its folder would have to be a file.
    QFile blocker(TempPath(u"blocker"_qs));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    exportTo(TempPath(u"blocker/x.csv"_qs), CsvFileFilters()[0].first);
    EXPECT_EQ(Dialogs().Keys().last(), u"211023"_qs);
}

TEST_F(PathscopeDlgTest, ImportingAnArchiveRefreshesPlaneTitlesAndGridAndClearEmptiesTheTrack) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // Plane, name and type all differ from the defaults, so each check after the import shows that
    // its control was really refreshed.
    tagTrackState state;
    state.nPlane = 2;
    state.channels[0].strName = u"D40"_qs;
    state.channels[0].dwDataType = ZQM_DATA_REAL;
    state.samples = {{0, {1, 2, 3}}, {1, {2, 3, 4}}};
    const QString path = TempPath(u"import.data"_qs);
    ASSERT_EQ(SaveTrackStateFile(path, state), 1);
    platform::PromptAnswer answer;
    answer.accepted = true;
    answer.text = path;
    Dialogs().ExpectPrompt(answer);
    Dialogs().ExpectBox(platform::IDOK);
    QTest::mouseClick(Control<QPushButton>(CPathscopeDlg::IDC_IMPORT), Qt::LeftButton);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210917"_qs});
    EXPECT_EQ(Control<QComboBox>(CPathscopeDlg::IDC_PLANE)->currentText(), u"YX"_qs);
    EXPECT_TRUE(m_dlg->GetPlaneSerie(2)->IsVisible());
    EXPECT_EQ(Bottom()->GetTitle(), u"Y"_qs);
    EXPECT_EQ(Cell(1, CPathscopeDlg::COL_NAME), u"D40"_qs);
    EXPECT_EQ(Cell(1, CPathscopeDlg::COL_TYPE), u"REAL"_qs);
    // The import fills the hidden series as well, here XY while YX is shown.
    EXPECT_EQ(m_dlg->GetPlaneSerie(0)->GetPointsCount(), 2u);

    // A CSV with a header in another letter case changes nothing.
    QFile csv(TempPath(u"lower.csv"_qs));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("index,D0:INT,D1:INT,D2:INT\r\n1,2,3,4\r\n");
    csv.close();
    // The same prompt answer is used again with only the path changed.
    answer.text = csv.fileName();
    Dialogs().ExpectPrompt(answer);
    Dialogs().ExpectBox(platform::IDOK);
    QTest::mouseClick(Control<QPushButton>(CPathscopeDlg::IDC_IMPORT), Qt::LeftButton);
    EXPECT_EQ(Dialogs().Keys().last(), u"211024"_qs);
    // A refused file must leave the imported track as it was, with its two samples.
    EXPECT_EQ(m_dlg->GetState().samples.size(), 2u);

    // Clearing asks first: No keeps the samples, and Yes empties the history and all six series.
    Dialogs().ExpectBox(platform::IDNO);
    QTest::mouseClick(Control<QPushButton>(CPathscopeDlg::IDC_CLEAR), Qt::LeftButton);
    EXPECT_EQ(m_dlg->GetState().samples.size(), 2u);
    Dialogs().ExpectBox(platform::IDYES);
    QTest::mouseClick(Control<QPushButton>(CPathscopeDlg::IDC_CLEAR), Qt::LeftButton);
    EXPECT_EQ(Dialogs().Keys().last(), u"210829"_qs);
    EXPECT_TRUE(m_dlg->GetState().samples.empty());
    for (int plane = 0; plane < 6; ++plane)
        EXPECT_EQ(m_dlg->GetPlaneSerie(plane)->GetPointsCount(), 0u);
    // The axes take the configured ranges of the plane's channels.
    EXPECT_EQ(Bottom()->GetMinValue(), -10000);
}

} // namespace
