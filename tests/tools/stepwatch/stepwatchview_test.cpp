// The main dialog without a controller: the channel table's edits, the chart's view commands, zoom and
// pan, the automatic scale, and the buffer and trigger dialogs.
#include "stepwatchfixture.h"

#include "tools/stepwatch/buffersettingdlg.h"
#include "tools/stepwatch/triggersettingdlg.h"

#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>

using namespace stepwatch;

namespace {

// Works on the dialog that SetUp opens, without starting a simulator or a run. UseState installs
// known channels by capturing the state, changing it and applying it; the tests then act through
// cell edits, clicks, keys, wheel events and commands. Results are read back from the table's
// text, from the chart's series and time axis, and from a newly captured state, so that what is
// shown and what is stored are both covered. Table rows count from 1 below the heading row, while
// channels and series count from 0: row 2 is channel 1.
class StepwatchViewTest : public StepwatchFixture {
protected:
    void SetUp() override {
        StepwatchFixture::SetUp();
        OpenDialog();
    }
    // Channels D0, D1, ... with the state's other settings.
    void UseState(int channels, const std::function<void(tagSequenceState&)>& change = {}) {
        tagSequenceState state = m_dialog->CaptureState();
        state.channels.clear();
        for (int k = 0; k < channels; ++k) {
            tagOscilloElem channel;
            channel.strName = u"D%1"_qs.arg(k);
            channel.dwDataType = ZQM_DATA_INT;
            channel.dwColor = SequenceDefaultColor(k);
            state.channels << channel;
            state.series[size_t(k)].bShown = 1;
        }
        // Runs after the defaults are filled in, so a test can override any of them, but before
        // the state reaches the dialog.
        if (change)
            change(state);
        m_dialog->ApplyState(state);
    }
    CChartCustomAxisX* TimeAxis() const {
        // The cast is unchecked: it relies on the chart's bottom axis being a CChartCustomAxisX.
        return static_cast<CChartCustomAxisX*>(
            Control<CChartCtrl>(m_dialog.get(), CStepwatchDlg::IDC_CHART)->GetBottomAxis());
    }
    std::pair<double, double> TimeRange() const {
        double minimum = 0, maximum = 0;
        TimeAxis()->GetMinMax(minimum, maximum);
        return {minimum, maximum};
    }
    QString Cell(int row, int col) const { return Table(m_dialog.get())->TextMatrix(row, col); }
    void EditCell(int row, int col, const QString& text) {
        CVSFlexGrid* table = Table(m_dialog.get());
        table->Select(row, col);
        table->EditCell();
        QLineEdit* editor = table->GetEditor();
        // A failed assertion leaves only this helper; the calling test goes on to its own
        // expectations.
        ASSERT_TRUE(editor) << row << "," << col;
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The edit may end only after the key event has been handled, so the event loop runs for
        // up to two seconds until the grid has left editing.
        platform::WaitUntil([table] { return !table->IsEditing(); }, 2000);
    }
};

TEST_F(StepwatchViewTest, NamesTypesAndScalesTypedIntoTheTable) {
    // Channel 1 gets DINT instead of the default INT, so that a type kept over the renaming to
    // D100 can be told from one set afresh.
    UseState(3, [](tagSequenceState& state) { state.channels[1].dwDataType = ZQM_DATA_DINT; });
    EditCell(2, CStepwatchDlg::COL_NAME, u"d100"_qs);
    EXPECT_EQ(m_dialog->Channels()[1].strName, u"D100"_qs);
    EXPECT_EQ(Cell(2, CStepwatchDlg::COL_TYPE), u"DINT"_qs); // kept
    EditCell(1, CStepwatchDlg::COL_NAME, u"x10"_qs);
    EXPECT_EQ(Cell(1, CStepwatchDlg::COL_TYPE), u"BOOL"_qs);
    // A refused name puts the previous one, D2, back into the cell.
    for (const char* refused : {"D100.3", "V0"}) {
        EditCell(3, CStepwatchDlg::COL_NAME, QString::fromLatin1(refused));
        EXPECT_EQ(Cell(3, CStepwatchDlg::COL_NAME), u"D2"_qs) << refused;
    }
    // A scale never comes closer to zero than 0.000001 and keeps its sign: -0.0000001 becomes
    // -0.000001, while 0 becomes the positive limit. The cell shows six decimals.
    for (const auto& [typed, kept] :
         {std::pair{"0", "0.000001"}, {"-0.0000001", "-0.000001"}, {"-2", "-2.000000"}}) {
        EditCell(3, CStepwatchDlg::COL_SCALE, QString::fromLatin1(typed));
        EXPECT_EQ(Cell(3, CStepwatchDlg::COL_SCALE), QString::fromLatin1(kept));
    }
    // The type column offers the types of the element; C199 and C200 differ.
    CVSFlexGrid* table = Table(m_dialog.get());
    for (const auto& [name, choices] : {std::pair{"C199", "BOOL|INT"}, {"C200", "BOOL|DINT|REAL"}}) {
        EditCell(3, CStepwatchDlg::COL_NAME, QString::fromLatin1(name));
        // The list of choices and the editable state follow the selected cell, so the type cell
        // has to be selected before either is read.
        table->Select(3, CStepwatchDlg::COL_TYPE);
        EXPECT_EQ(table->ColComboList(CStepwatchDlg::COL_TYPE), QString::fromLatin1(choices));
        EXPECT_NE(table->Editable(), CVSFlexGrid::EditNone);
    }
    // An axis channel's type cannot be edited.
    UseState(1, [](tagSequenceState& state) {
        state.channels[0].strName = u"AXIS1"_qs;
        state.channels[0].wAxisParam = 17;
    });
    EXPECT_EQ(Cell(1, CStepwatchDlg::COL_NAME), u"Axis1(Input1-ActPosition)"_qs);
    table->Select(1, CStepwatchDlg::COL_NAME);
    table->Select(1, CStepwatchDlg::COL_TYPE);
    EXPECT_EQ(table->Editable(), CVSFlexGrid::EditNone);
}

TEST_F(StepwatchViewTest, AddingDeletingAndColouringChannels) {
    // The trigger sits on the last of the three channels, so deleting the one before it must move
    // the trigger's index from 2 to 1 along with the channel.
    UseState(3, [](tagSequenceState& state) {
        state.nTriggerEnable = 1;
        state.nTriggerChannel = 2;
    });
    const QColor third = m_dialog->Serie(2)->GetColor();
    Dialogs().ExpectBox(platform::IDYES);
    ClickCell(m_dialog.get(), 2, CStepwatchDlg::COL_DELETE);
    ASSERT_EQ(m_dialog->Channels().size(), 2);
    // The colour belongs to the channel and not to its position: the former third series keeps it
    // as the second.
    EXPECT_EQ(m_dialog->Serie(1)->GetColor(), third);
    EXPECT_EQ(m_dialog->CaptureState().nTriggerChannel, 1);

    // Black is chosen, but (1, 1, 1) is what the series and the channel get, stored as 0x010101.
    Dialogs().ExpectPrompt({true, {}, QColor(0, 0, 0), {}});
    ClickCell(m_dialog.get(), 1, CStepwatchDlg::COL_COLOUR);
    EXPECT_EQ(m_dialog->Serie(0)->GetColor(), QColor(1, 1, 1));
    EXPECT_EQ(m_dialog->Channels()[0].dwColor, 0x010101u);

    // Up to six channels: the add picture and Down on the last row add D0; a seventh is refused.
    ClickCell(m_dialog.get(), 0, CStepwatchDlg::COL_SHOWN);
    CVSFlexGrid* table = Table(m_dialog.get());
    table->Select(3, CStepwatchDlg::COL_NAME);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(m_dialog->Channels().size(), 4);
    EXPECT_EQ(m_dialog->Channels().back().strName, u"D0"_qs);
    while (m_dialog->Channels().size() < 6)
        m_dialog->AddDefaultChannel();
    // With six channels the add picture and AddDefaultChannel do nothing and raise no box; only
    // the command further down answers with a message.
    ClickCell(m_dialog.get(), 0, CStepwatchDlg::COL_SHOWN);
    m_dialog->AddDefaultChannel();
    EXPECT_EQ(m_dialog->Channels().size(), 6);
    Dialogs().ExpectBox(platform::IDOK);
    Command(m_dialog.get(), CStepwatchDlg::ID_ADD_CHANNEL);
    EXPECT_EQ(Dialogs().Keys().back(), u"210832"_qs);
}

TEST_F(StepwatchViewTest, FitWheelAndArrowKeysMoveTheTimeAxis) {
    // The test gives the dialog no points, and fitting then falls back to 0 to 10000 ms.
    Command(m_dialog.get(), CStepwatchDlg::ID_FIT);
    EXPECT_EQ(TimeRange(), (std::pair{0.0, 10000.0}));

    CChartCtrl* chart = Control<CChartCtrl>(m_dialog.get(), CStepwatchDlg::IDC_CHART);
    TimeAxis()->SetMinMax(10000, 20000);
    const auto [left, right] = TimeRange();
    const int middle = TimeAxis()->ValueToScreen((left + right) / 2);
    const QPoint at(middle, chart->height() / 2);
    const auto wheel = [&](int delta) {
        QWheelEvent event(at, chart->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // The real cursor is placed where the event says the mouse is, so both positions agree
        // whichever one the handling reads.
        QCursor::setPos(chart->mapToGlobal(at));
        QCoreApplication::sendEvent(chart, &event);
    };
    // Mapped back from the pixel, because rounding to a whole pixel can move the value slightly
    // away from 15000.
    const double centre = TimeAxis()->ScreenToValue(middle);
    // The time axis keeps whole-millisecond minimums and steps: the range is within a step of the exact one.
    wheel(-120); // towards the user: 20 % wider around the mouse
    auto [wideMin, wideMax] = TimeRange();
    EXPECT_NEAR(wideMax - wideMin, 12000, 20);
    // The time under the mouse must keep its relative place: its share of the old range of 10000
    // ms equals its share of the new one.
    EXPECT_NEAR((centre - wideMin) / (wideMax - wideMin), (centre - 10000) / 10000, 0.002);
    wheel(120);
    auto [narrowMin, narrowMax] = TimeRange();
    // Zooming in takes 20 % off the current width, 12000 - 2400 = 9600, so one notch out and one
    // in do not lead back to 10000.
    EXPECT_NEAR(narrowMax - narrowMin, 12000 - 2400, 20);

    TimeAxis()->SetMinMax(500, 1500);
    QTest::keyClick(chart, Qt::Key_Right);
    // Right moves the view towards earlier times. A full width of 1000 ms would give -500, so the
    // range stops at 0 and keeps its width; Left then moves it by the full 1000 ms.
    EXPECT_EQ(TimeRange(), (std::pair{0.0, 1000.0}));
    QTest::keyClick(chart, Qt::Key_Left);
    EXPECT_EQ(TimeRange(), (std::pair{1000.0, 2000.0}));
}

TEST_F(StepwatchViewTest, AutoScaleKeepsConstantChannelsAndTheSignOfTheScale) {
    UseState(3, [](tagSequenceState& state) {
        state.bStacked = 1;
        state.series[0].points = {{0, 7}, {20, 7}};
        state.series[1].points = {{0, -50}, {20, 50}};
        state.series[2].points = {{0, -50}, {20, 50}};
        state.series[2].dScale = -2;
    });
    Command(m_dialog.get(), CStepwatchDlg::ID_FIT);
    // The three stacked channels lie 6666.6667 apart with the middle one at 0. The constant
    // channel is moved to its place, but its scale stays 1, as it has no swing to fit.
    EXPECT_NEAR(m_dialog->Serie(0)->m_dOffset, 6666.6667, 1e-3);
    EXPECT_EQ(m_dialog->Serie(1)->m_dOffset, 0);
    EXPECT_EQ(m_dialog->Serie(0)->m_dScale, 1);
    // A peak of 50 is scaled to 92 % of half a channel's band: 0.92 * 3333.33 / 50 = 61.33. The
    // old scale's size does not matter, only its sign, so the third channel's -2 becomes -61.33.
    EXPECT_NEAR(m_dialog->Serie(1)->m_dScale, 0.92 * 10000.0 / 3 / 50, 1e-9);
    EXPECT_NEAR(m_dialog->Serie(2)->m_dScale, -0.92 * 10000.0 / 3 / 50, 1e-9);
    // No tip while sampling or off the plot.
    EXPECT_FALSE(QToolTip::isVisible());
}

// Every heading and cell text fits its column by the grid's font, and a column with short texts keeps its
// share of the width.
TEST_F(StepwatchViewTest, ColumnsShowTheirHeadingsAndTextsWhole) {
    UseState(2, [](tagSequenceState& state) {
        state.channels[1].strName = u"M0"_qs;
        state.channels[1].dwDataType = ZQM_DATA_BOOL;
        state.series[1].points = {{0, 0}, {20, 1}};
    });
    Command(m_dialog.get(), CStepwatchDlg::ID_FIT);
    // Gives the grid time to handle pending events before its widths are measured.
    QTest::qWait(20);
    CVSFlexGrid* table = Table(m_dialog.get());
    // M0 peaks at 1, so fitting gives 0.92 * 10000 / 1. This puts a long text into the scale
    // column, and the width check below would mean less without it.
    ASSERT_EQ(Cell(2, CStepwatchDlg::COL_SCALE), u"9200.000000"_qs);
    QStyle* style = table->style();
    const int headerMargin =
        2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, table->horizontalHeader());
    // Qt's item views leave the focus frame margin plus one pixel on each side of a cell's text,
    // hence the doubling.
    const int cellMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int col = 0; col < CStepwatchDlg::kTableCols; ++col) {
        const int width = table->columnWidth(col);
        EXPECT_GE(width,
                  table->horizontalHeader()->fontMetrics().horizontalAdvance(Cell(0, col)) + headerMargin)
            << Cell(0, col).toStdString();
        // Row 0 is left out here, because the heading is measured above with the header's own font
        // and margin.
        for (int row = 1; row < table->Rows(); ++row)
            EXPECT_GE(width, table->fontMetrics().horizontalAdvance(Cell(row, col)) + cellMargin)
                << Cell(row, col).toStdString();
    }
    EXPECT_GE(table->columnWidth(CStepwatchDlg::COL_NAME), int(0.16 * table->viewport()->width()));
}

TEST_F(StepwatchViewTest, BufferAndTriggerDialogsOpenOnTheStoredValues) {
    for (const auto& [size, index] : {std::pair{3600000, 2}, {1200000, 0}, {5000000, 3}}) {
        CBufferSettingDlg dialog(false, size);
        // Called directly, so the controls are set up without running the dialog modally.
        dialog.OnInitDialog();
        EXPECT_EQ(Control<QComboBox>(&dialog, CBufferSettingDlg::IDC_SIZE)->currentIndex(), index);
    }
    // An index beyond the list still gives a valid size.
    EXPECT_EQ(CBufferSettingDlg::SizeOfIndex(9), 7200000);

    // With two channels a trigger on channel 3 points at nothing, so the dialog must open with the
    // trigger off and the first channel selected. The mark at 40 is there to be cleared.
    UseState(2, [](tagSequenceState& state) {
        state.nTriggerEnable = 1;
        state.nTriggerChannel = 3;
        state.dTriggerValue = 1;
        state.channels[0].dwDataType = ZQM_DATA_BOOL;
        state.series[1].dTriggerMark = 40;
    });
    AnswerNextModal([](QWidget* trigger) {
        EXPECT_FALSE(Control<QCheckBox>(trigger, CTriggerSettingDlg::IDC_ENABLE)->isChecked());
        EXPECT_FALSE(Control<QComboBox>(trigger, CTriggerSettingDlg::IDC_CHANNEL)->isEnabled());
        EXPECT_EQ(Control<QComboBox>(trigger, CTriggerSettingDlg::IDC_CHANNEL)->currentIndex(), 0);
        EXPECT_EQ(Control<QLineEdit>(trigger, CTriggerSettingDlg::IDC_VALUE)->text(), u"1"_qs);
        EXPECT_EQ(Control<QComboBox>(trigger, CTriggerSettingDlg::IDC_CONDITION)->itemText(3), u"≥"_qs);
        QTest::mouseClick(Control<QPushButton>(trigger, CScrollDialog::IDOK), Qt::LeftButton);
    });
    Command(m_dialog.get(), CStepwatchDlg::ID_TRIGGER);
    // Confirming with the trigger off removes the old mark, -1 standing for none, and stores the
    // channel that was shown, 0, in place of 3.
    EXPECT_EQ(m_dialog->Serie(1)->m_dTriggerMark, -1);
    EXPECT_EQ(m_dialog->CaptureState().nTriggerChannel, 0);
}

TEST_F(StepwatchViewTest, TriggerConditions) {
    struct Case {
        double value;
        int condition;
        bool met;
    };
    // Each value is compared with 5. Conditions 0 to 4 act as greater, equal, less, greater or
    // equal, and less or equal; equality allows a difference of 1e-10 but not of 0.001. An unknown
    // condition such as 7 is not met, even by an equal value.
    for (const Case& c : std::vector<Case>{{5, 0, false},
                                           {5.1, 0, true},
                                           {5 + 1e-10, 1, true},
                                           {5.001, 1, false},
                                           {4, 2, true},
                                           {5, 3, true},
                                           {5, 4, true},
                                           {6, 4, false},
                                           {5, 7, false}})
        EXPECT_EQ(CStepwatchDlg::TriggerMet(c.value, 5, c.condition), c.met) << c.value << " " << c.condition;
}

} // namespace
