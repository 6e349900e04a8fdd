/*
 * Builds the issues of chart conversion and turns them into message records. ElementIssue and
 * ProgramLineIssue fill a ChartIssue; ChartIssueRecord makes the record from it and lets
 * PlaceAtChart add the chart position.
 */
#include "compiler/convert/sfcmessages.h"

#include "baslet/core/errorcenter.h"
#include "baslet/ladder/ldelement.h"
#include "baslet/sfc/sfcelembase.h"
#include "compiler/convert/convertmessages.h"

namespace compiler {

namespace {
constexpr int kFirstChartCode = 14; // after the ladder and list codes E0401-E0413
}

QString ChartMessageCode(ChartCode code) {
    // The number is the enum position plus 14: TransitionCondition (0) gives E0414, StepTwice (5)
    // gives E0419. Reordering ChartCode would change the codes.
    return QStringLiteral("E04%1").arg(int(code) + kFirstChartCode, 2, 10, QLatin1Char('0'));
}

ChartIssue ElementIssue(ChartCode code, int chartKey) {
    ChartIssue issue;
    issue.issue.strCode = ChartMessageCode(code);
    issue.nChartKey = chartKey;
    return issue;
}

ChartIssue ProgramLineIssue(ChartCode code, int line) {
    ChartIssue issue;
    issue.issue.strCode = ChartMessageCode(code);
    issue.issue.nLine = line;
    return issue;
}

void PlaceAtChart(tagErrorMessage& record, const ChartPlace& place) {
    if (place.nChartKey < 0)
        return;
    // A key is row times columns plus column; with 8 columns, key 19 is row 2, column 3.
    const long columns = CSFCElemBase::GetMaxCols();
    record.nChartRow = int(place.nChartKey / columns);
    record.nChartCol = int(place.nChartKey % columns);
    record.nPosKind = ERROR_POS_SFC;
    if (place.nLadderKey >= 0) {
        record.nPosKind = ERROR_POS_LADDER_IN_SFC;
        record.nLadderRow = place.nLadderKey / int(CLDElement::m_nMapFactor);
        record.nLadderCol = place.nLadderKey % int(CLDElement::m_nMapFactor);
    }
}

std::unique_ptr<tagErrorMessage> ChartIssueRecord(const ChartIssue& issue, const QString& file, int page) {
    std::unique_ptr<tagErrorMessage> record = IssueRecord(issue.issue, file, page);
    // Packed into one key so that PlaceAtChart can split it again; without a row only the chart
    // element is marked.
    const int ladderKey =
        issue.issue.nRow >= 0 ? issue.issue.nRow * int(CLDElement::m_nMapFactor) + issue.issue.nCol : -1;
    PlaceAtChart(*record, {issue.nChartKey, ladderKey});
    return record;
}

} // namespace compiler
