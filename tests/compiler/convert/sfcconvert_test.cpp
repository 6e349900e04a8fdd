// SFC chart <-> step ladder conversion: the list of a chart, charts made from lists, what has no form
// in the other language, and the converter executer on chart files.
#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/gvtitem.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "compiler/compilerinterfaces.h"
#include "compiler/convert/sfcchartreader.h"
#include "compiler/convert/sfcconverter.h"
#include "compiler/convert/sfcmessages.h"
#include "compiler/convert/unitconverter.h"
#include "compiler/sfcchart.h"
#include "textlines.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

using namespace compiler;
using namespace sfctest;

namespace {

// Checks the conversion between SFC charts and step ladder lists. Charts are built in memory from
// tables of cells and lines, ToIL writes their list, and ThroughChart goes from a list to a chart
// and back, so that text can be compared at both ends. A refusal gives a marker list and a
// ChartIssue, which holds the ordinary conversion issue and the key of the chart element at fault.
// The last test takes the same ways through the converter executer on files and reads the stored
// message from the shared error centre.
QStringList ToIL(const CSFCData& chart, ChartIssue* failure = nullptr, QList<ChartPlace>* places = nullptr) {
    QStringList lines;
    QList<ChartPlace> at;
    ChartIssue issue;
    const bool ok = ChartToILLines(chart, nullptr, lines, at, issue);
    if (failure)
        *failure = issue;
    if (places)
        *places = at;
    return ok ? lines : QStringList{QStringLiteral("<failed>")};
}

// List -> chart -> list.
QStringList ThroughChart(const QStringList& il, ChartIssue* failure = nullptr) {
    CILData source;
    source.SetText(il.join(QLatin1Char('\n')));
    CSFCData chart;
    ChartIssue issue;
    if (!ILToChart(source, chart, nullptr, issue)) {
        if (failure)
            *failure = issue;
        return {QStringLiteral("<failed>")};
    }
    return ToIL(chart, failure);
}

// A block above the steps, an initial step, a step and a jump back.
void FillSequence(CSFCData& chart) {
    // The ladder text of a step holds its outputs, that of a transition ends in TRANS. Row 6 stays
    // empty between the jump and the lower ladder block.
    Fill(chart, {{0, 0, Lad, "LAD0", "LD SM0\nOUT Y7"},
                 {1, 0, InitStep, "S0", "LD X0\nOUT Y0"},
                 {2, 0, Tran, "", "LD X1\nTRANS"},
                 {3, 0, Step, "S20", "LD SM0\nOUT Y1\nLD X5\nMPS\nAND X6\nOUT Y2\nMPP\nOUT Y3"},
                 {4, 0, Tran, "", "LD X2\nOR X3\nTRANS"},
                 {5, 0, Jump, "S0"},
                 {7, 0, Lad, "LAD1", "LD X9\nOUT Y9"}});
}

// Each network of a step gets its own STL line and its LD turns into AND behind it, so S20 with
// two networks opens twice before its transition. A condition that is more than a chain keeps its
// LD and is joined by ANB, as X2 or X3 is here. A transition ends with SET for the target and RST
// for the step it leaves. LD SM2 and SET S0 start the initial step, and RET closes the steps,
// after which LAD1 follows as an ordinary network.
const char* const kSequenceIL = "LD SM0\nOUT Y7\n"
                                "LD SM2\nSET S0\n"
                                "STL S0\nAND X0\nOUT Y0\n"
                                "STL S0\nAND X1\nSET S20\nRST S0\n"
                                "STL S20\nAND SM0\nOUT Y1\n"
                                "STL S20\nAND X5\nMPS\nAND X6\nOUT Y2\nMPP\nOUT Y3\n"
                                "STL S20\nLD X2\nOR X3\nANB\nSET S0\nRST S20\n"
                                "RET\n"
                                "LD X9\nOUT Y9";

} // namespace

TEST(ChartToIL, SequenceInStepLadderForm) {
    CSFCData chart;
    FillSequence(chart);
    QList<ChartPlace> places;
    const QStringList il = ToIL(chart, nullptr, &places);
    EXPECT_EQ(il, Lines(kSequenceIL));
    // every line knows its element: the contact X1 of the first transition, and the step output line
    ASSERT_EQ(places.size(), il.size());
    EXPECT_EQ(places[8].nChartKey, Key(2, 0));
    EXPECT_EQ(places[8].nLadderKey, 0);
    EXPECT_EQ(places[9].nChartKey, Key(2, 0));
    EXPECT_EQ(places[9].nLadderKey, -1);
}

TEST(ChartToIL, DivergencesConvergenceAndReset) {
    CSFCData chart;
    // S0 parts into X1 leading to S20, or X2 leading to S21 and S22 together, so the second
    // transition sets two steps. The reset element below X3 enters no step: its list has RST S20
    // and no SET. At the convergence STL S21 with AND S22 asks for both steps, and both are reset
    // after X4. The last number of a line entry is 1 on the double lines of the simultaneous
    // branches.
    Fill(chart,
         {{0, 0, InitStep, "S0"},
          {2, 0, Tran, "", "LD X1\nTRANS"},
          {2, 1, Tran, "", "LD X2\nTRANS"},
          {3, 0, Step, "S20"},
          {4, 0, Tran, "", "LD X3\nTRANS"},
          {5, 0, Reset, "S20"},
          {4, 1, Step, "S21"},
          {4, 2, Step, "S22"},
          {6, 1, Tran, "", "LD X4\nTRANS"},
          {7, 1, Jump, "S0"}},
         {{1, 0, 1, 1, 0, 1, 0},
          {1, 1, 0, 1, 1, 0, 0}, // selective divergence
          {3, 1, 1, 1, 0, 1, 1},
          {3, 2, 0, 1, 1, 0, 1}, // simultaneous divergence
          {5, 1, 1, 1, 0, 1, 1},
          {5, 2, 1, 0, 1, 0, 1}}); // simultaneous convergence
    EXPECT_EQ(ToIL(chart), Lines("LD SM2\nSET S0\n"
                                 "STL S0\nAND X1\nSET S20\nRST S0\n"
                                 "STL S0\nAND X2\nSET S21\nSET S22\nRST S0\n"
                                 "STL S20\nAND X3\nRST S20\n"
                                 "STL S21\nAND S22\nAND X4\nSET S0\nRST S21\nRST S22\n"
                                 "RET"));

    // the ladder of the chart gives the same list
    CLDData ladder;
    ChartIssue issue;
    // The way from chart to ladder to list has to agree line by line with the direct way, or one
    // chart would become two different programs.
    ASSERT_TRUE(ChartToLadder(chart, ladder, nullptr, issue)) << issue.issue.strCode.toStdString();
    QStringList fromLadder;
    ASSERT_TRUE(LadderToILLines(ladder, fromLadder, issue.issue));
    EXPECT_EQ(fromLadder, ToIL(chart));
}

TEST(ChartToIL, StepsNamedBySymbolsBecomeTheirAddresses) {
    CGVTList symbols;
    // The step is written Fill and the jump fill, so the lookup must ignore case for both to
    // become S21.
    symbols.Add(std::make_unique<CGVTItem>(QStringLiteral("Fill"), QStringLiteral("S21")));
    CSFCData chart;
    Fill(chart, {{0, 0, InitStep, "S0"},
                 {1, 0, Tran, "", "LD X1\nTRANS"},
                 {2, 0, Step, "Fill"},
                 {3, 0, Tran, "", "LD X2\nTRANS"},
                 {4, 0, Jump, "fill"}});
    QStringList lines;
    QList<ChartPlace> places;
    ChartIssue issue;
    // An ASSERT here would return on failure before the shared table pointer is reset, leaving it
    // on a local that is gone.
    EXPECT_TRUE(ChartToILLines(chart, &symbols, lines, places, issue));
    CSFCElemBase::SetGVTList(nullptr); // the elements keep the table for later translations
    EXPECT_EQ(
        lines,
        Lines("LD SM2\nSET S0\nSTL S0\nAND X1\nSET S21\nRST S0\nSTL S21\nAND X2\nSET S21\nRST S21\nRET"));
}

TEST(ChartToIL, ChartsWithoutAStepProgramAreRefused) {
    // The last case is a selective divergence drawn with a double line. That line belongs to steps
    // entered together, so two transitions below it are refused.
    const struct {
        const char* name;
        std::vector<Cell> cells;
        std::vector<Joints> lines;
        ChartCode code;
        // Key of the element the refusal must point at: the second one for a step used twice, the
        // step above for a wrong branch.
        int key;
    } cases[] = {
        {"transition without a step above",
         {{0, 0, Tran, "", "LD X1\nTRANS"}, {1, 0, Step, "S20"}},
         {},
         ChartCode::NoSourceStep,
         Key(0, 0)},
        {"transition leading nowhere",
         {{0, 0, InitStep, "S0"}, {1, 0, Tran, "", "LD X1\nTRANS"}},
         {},
         ChartCode::NoTarget,
         Key(1, 0)},
        {"condition without TRANS",
         {{0, 0, InitStep, "S0"}, {1, 0, Tran, "", "LD X1\nOUT Y0"}, {2, 0, Step, "S20"}},
         {},
         ChartCode::TransitionCondition,
         Key(1, 0)},
        {"jump to no step",
         {{0, 0, InitStep, "S0"}, {1, 0, Tran, "", "LD X1\nTRANS"}, {2, 0, Jump, "S30"}},
         {},
         ChartCode::JumpTarget,
         Key(2, 0)},
        {"step twice", {{0, 0, InitStep, "S0"}, {0, 2, Step, "S0"}}, {}, ChartCode::StepTwice, Key(0, 2)},
        {"step that is no step element", {{0, 0, Step, "M20"}}, {}, ChartCode::StepAddress, Key(0, 0)},
        {"one step into two transitions over a double line",
         {{0, 0, InitStep, "S0"}, {2, 0, Tran, "", "LD X1\nTRANS"}, {2, 1, Tran, "", "LD X2\nTRANS"}},
         {{1, 0, 1, 1, 0, 1, 1}, {1, 1, 0, 1, 1, 0, 1}},
         ChartCode::BranchShape,
         Key(0, 0)},
    };
    for (const auto& c : cases) {
        CSFCData chart;
        Fill(chart, c.cells, c.lines);
        ChartIssue issue;
        EXPECT_EQ(ToIL(chart, &issue), QStringList{QStringLiteral("<failed>")}) << c.name;
        EXPECT_EQ(issue.issue.strCode, ChartMessageCode(c.code)) << c.name;
        EXPECT_EQ(issue.nChartKey, c.key) << c.name;
    }
}

TEST(ILToChart, RoundTripKeepsTheList) {
    CSFCData chart;
    FillSequence(chart);
    EXPECT_EQ(ThroughChart(ToIL(chart)), Lines(kSequenceIL));

    // Here a list is the starting point. The transition of S20 sets nothing and that of S22 resets
    // S21 besides its own step; both have to come back in the same order.
    const QStringList branches = Lines("LD SM2\nSET S0\n"
                                       "STL S0\nAND X1\nSET S20\nRST S0\n"
                                       "STL S0\nAND X2\nSET S21\nSET S22\nRST S0\n"
                                       "STL S20\nAND X3\nRST S20\n"
                                       "STL S21\nAND X5\nSET S0\nRST S21\n"
                                       "STL S22\nOUT Y4\n"
                                       "STL S22\nAND X6\nRST S21\nRST S22\n"
                                       "RET");
    EXPECT_EQ(ThroughChart(branches), branches);

    // The transition out of S20 and S21 stands under S20, before the outputs of S21, and has to be
    // written there again.
    const QStringList joined = Lines("LD SM2\nSET S0\n"
                                     "STL S0\nAND X1\nSET S20\nSET S21\nRST S0\n"
                                     "STL S20\nOUT Y0\n"
                                     "STL S20\nAND S21\nAND X4\nSET S22\nRST S20\nRST S21\n"
                                     "STL S21\nOUT Y1\n"
                                     "STL S22\nAND X5\nSET S0\nRST S22\n"
                                     "RET");
    EXPECT_EQ(ThroughChart(joined), joined);
}

TEST(ILToChart, ListsWithoutAStepStructureAreRefused) {
    const struct {
        const char* name;
        const char* il;
        ChartCode code;
        int line;
    } cases[] = {
        {"no step at all", "LD X0\nOUT Y0", ChartCode::NotStepProgram, -1},
        {"network between the steps", "STL S0\nAND X1\nSET S20\nRST S0\nLD X9\nOUT Y9\nSTL S20\nOUT Y1\nRET",
         ChartCode::NotStepProgram, 4},
        {"lines of a step apart", "STL S0\nOUT Y0\nSTL S20\nOUT Y1\nSTL S0\nOUT Y2\nRET",
         ChartCode::NotStepProgram, 4},
        {"joined steps apart", "STL S0\nAND S20\nAND X1\nSET S21\nRST S0\nRST S20\nRET",
         ChartCode::JoinedSteps, -1},
        {"outputs the chart writes otherwise", "STL S0\nAND X1\nRST S0\nSET S20\nSTL S20\nOUT Y0\nRET",
         ChartCode::ReadBackDiffers, -1},
    };
    for (const auto& c : cases) {
        ChartIssue issue;
        EXPECT_EQ(ThroughChart(Lines(c.il), &issue), QStringList{QStringLiteral("<failed>")}) << c.name;
        EXPECT_EQ(issue.issue.strCode, ChartMessageCode(c.code)) << c.name;
        EXPECT_EQ(issue.issue.nLine, c.line) << c.name;
    }
}

TEST(ILToChart, ProgramsBeyondTheGridAreRefused) {
    // two rows a step: 400 steps need more rows than a chart has
    QStringList il;
    // Steps S20 to S419, one output each and no transitions, so the size is what gets refused.
    for (int step = 20; step < 420; ++step)
        il << QStringLiteral("STL S%1").arg(step) << QStringLiteral("OUT Y0");
    il << QStringLiteral("RET");
    ChartIssue issue;
    EXPECT_EQ(ThroughChart(il, &issue), QStringList{QStringLiteral("<failed>")});
    EXPECT_EQ(issue.issue.strCode, ChartMessageCode(ChartCode::TooLarge));
}

TEST(ConvertChartUnit, ChartBecomesListAndLadderAndBack) {
    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_CONVERT);
    QTemporaryDir dir;
    CSFCData chart;
    FillSequence(chart);
    const QString path = dir.filePath(QStringLiteral("MAIN.SFC"));
    ASSERT_TRUE(chart.SaveFile(path));
    const auto convert = [](const QString& from, std::uint32_t type, EnumConvertType to) {
        QList<tagFileProp> files{tagFileProp()};
        files[0].dwType = type;
        files[0].strPath = from;
        ICompileExecuter* executer = ICompilerCreater().CreateConverter(&files, nullptr, to, nullptr);
        const int result = executer->Run();
        executer->Release();
        return result;
    };
    ASSERT_EQ(convert(path, FILE_TYPE_SFC, CONVERT_LD), 1);
    // Without this, a way back that wrote nothing would go unnoticed, for the old chart would
    // still be there to read.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(convert(dir.filePath(QStringLiteral("MAIN.LD")), FILE_TYPE_LD, CONVERT_SFC), 1);
    CSFCData back;
    ASSERT_TRUE(back.OpenFile(path));
    EXPECT_EQ(ToIL(back), Lines(kSequenceIL));
    ASSERT_EQ(convert(path, FILE_TYPE_SFC, CONVERT_IL), 1);
    CILData il;
    ASSERT_TRUE(il.OpenFile(dir.filePath(QStringLiteral("MAIN.IL"))));
    EXPECT_EQ(il.GetText().split(QLatin1Char('\n')).size(), Lines(kSequenceIL).size());

    // a chart without a step program: nothing written, the message at the element
    CSFCData bad;
    // The condition ends in OUT Y0 where TRANS is required. Such a chart can still be saved; the
    // converter refuses it and blames the transition at row 1, column 0.
    Fill(bad, {{0, 0, InitStep, "S0"}, {1, 0, Tran, "", "LD X1\nOUT Y0"}, {2, 0, Step, "S20"}});
    const QString badPath = dir.filePath(QStringLiteral("BAD.SFC"));
    ASSERT_TRUE(bad.SaveFile(badPath));
    EXPECT_EQ(convert(badPath, FILE_TYPE_SFC, CONVERT_IL), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("BAD.IL"))));
    tagErrorMessage record;
    ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(0, ERROR_PAGE_CONVERT, record));
    EXPECT_EQ(record.strCode, ChartMessageCode(ChartCode::TransitionCondition));
    EXPECT_EQ(record.nPosKind, ERROR_POS_SFC);
    EXPECT_EQ(record.nChartRow, 1);
    EXPECT_EQ(record.nChartCol, 0);
}
