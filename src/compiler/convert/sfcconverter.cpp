/*
 * Converts between SFC charts, instruction lists and ladder diagrams, with the lines of an
 * instruction list as the common form in between. From a chart, ChartLines produces the lines,
 * which become the list text or go on to the ladder converter. Towards a chart, LinesToChart
 * parses the lines, draws the chart and reads it back to check the result. The unit frame is
 * copied once the conversion has succeeded.
 */
#include "compiler/convert/sfcconverter.h"

#include "baslet/core/ildata.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "compiler/convert/convertmessages.h"
#include "compiler/convert/sfcchartreader.h"
#include "compiler/convert/sfcchartwriter.h"
#include "compiler/convert/sfcilreader.h"
#include "compiler/convert/sfcmessages.h"
#include "compiler/convert/unitconverter.h"

namespace compiler {

namespace {

// A chart that reads without an issue but gives no lines counts as a failure too, so callers go on
// with at least one line.
bool ChartLines(CSFCData& source, CGVTList* symbols, QStringList& lines, QList<ChartPlace>& places,
                ChartIssue& issue) {
    if (!ChartToILLines(source, symbols, lines, places, issue))
        return false;
    if (lines.isEmpty()) {
        issue.issue = LineIssue(ConvertCode::EmptySource, -1);
        return false;
    }
    return true;
}

bool LinesToChart(const QStringList& lines, const CBaseData& source, CSFCData& target, CGVTList* symbols,
                  ChartIssue& issue) {
    StepProgram program;
    QStringList canonical;
    if (!ReadILProgram(lines, program, canonical, issue) || !WriteChartProgram(program, target, issue))
        return false;
    QStringList readBack;
    QList<ChartPlace> places;
    if (!ChartToILLines(target, symbols, readBack, places, issue))
        return false;
    // The comparison uses the canonical lines from the parser rather than the caller's lines. A
    // difference means the drawn chart does not say the same as the program; the target is already
    // filled then, so callers must go by the result.
    if (readBack != canonical) {
        issue = ElementIssue(ChartCode::ReadBackDiffers, -1);
        return false;
    }
    CopyUnitFrame(source, target);
    return true;
}

} // namespace

bool ChartToIL(CSFCData& source, CILData& target, CGVTList* symbols, ChartIssue& issue) {
    QStringList lines;
    QList<ChartPlace> places;
    if (!ChartLines(source, symbols, lines, places, issue))
        return false;
    QStringList formatted;
    for (const QString& line : lines)
        formatted.append(CILData::FormatILLine(line));
    CopyUnitFrame(source, target);
    target.SetText(formatted.join(QLatin1Char('\n')));
    return true;
}

bool ChartToLadder(CSFCData& source, CLDData& target, CGVTList* symbols, ChartIssue& issue) {
    QStringList lines;
    QList<ChartPlace> places;
    if (!ChartLines(source, symbols, lines, places, issue))
        return false;
    CILData list;
    list.SetText(lines.join(QLatin1Char('\n')));
    if (!ILToLadder(list, target, issue.issue)) {
        // A line of the list stands for the chart element it came from.
        if (issue.issue.nLine >= 0 && issue.issue.nLine < places.size()) {
            issue.nChartKey = places[issue.issue.nLine].nChartKey;
            issue.issue.nLine = -1;
        }
        return false;
    }
    CopyUnitFrame(source, target);
    return true;
}

bool ILToChart(CILData& source, CSFCData& target, CGVTList* symbols, ChartIssue& issue) {
    QString text = source.GetText();
    // Splitting at the line feed alone would otherwise leave a carriage return at the end of lines
    // from such a text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return LinesToChart(text.split(QLatin1Char('\n')), source, target, symbols, issue);
}

bool LadderToChart(CLDData& source, CSFCData& target, CGVTList* symbols, ChartIssue& issue) {
    QStringList lines;
    // The chart is not touched unless the ladder could be turned into lines.
    return LadderToILLines(source, lines, issue.issue) && LinesToChart(lines, source, target, symbols, issue);
}

} // namespace compiler
