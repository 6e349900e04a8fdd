// The function-block box of an instruction with a parameter table: a titled box with the enable input,
// the inputs on the left and the outputs on the right, each with its pin, operand, value and comment.
#include "baslet/ladder/ldshapetools.h"

#include "baslet/elements/softaddr.h"

#include <algorithm>
#include <vector>

using namespace ldshape;
using ZQM_SHAPE::GdiRect;

namespace {

// IN and IN_OUT parameters sit on the left; every other class on the right.
bool IsInput(uint32_t io) {
    return io == 0 || io == 2;
}

// Class 0 has no constant because IsInput tests it directly. These two are named because
// DrawFbShape places the value box by class and gives in-out pins an extra mark.
constexpr uint32_t kParamOut = 1;
constexpr uint32_t kParamInOut = 2;

// The box as the last build placed it.
struct BoxFrame {
    int areaLeft;
    int areaRight;
    int boxLeft;
    int boxRight;
    int firstRow; // top of the first parameter line of each side

    // Members initialise in declaration order, so areaLeft must stay declared before areaRight and
    // boxLeft, and boxLeft before boxRight. The first parameter line starts one graph height below
    // the enable row: with m_nTop 0, text 17 and graph 12 it is at 30.
    BoxFrame(const CLDElement& e, const Metrics& g)
        : areaLeft(g.gw * e.m_nCol + g.lm), areaRight(areaLeft + e.m_nWidth * g.gw),
          boxLeft(areaLeft + e.m_nFbLeft), boxRight(boxLeft + e.m_nFbWidth),
          firstRow(e.m_nTop + g.graph + g.text + 1) {}
};

// Rounds up for positive operands, so 181 pixels in cells of 90 need 3 cells. A zero or negative
// divisor gives 0 instead of a division fault.
int CeilDiv(int a, int b) {
    return b > 0 ? (a + b - 1) / b : 0;
}

} // namespace

// Pairs the first input with the first output, the second with the second and so on, since each
// pair shares one line inside the box. Returns the widest pair in bytes, including a gap of four
// blanks, and sets rows to the length of the longer side. Parameters before start are left out.
int CLDElement::GetParamNameMaxLen(int& rows, int start) const {
    QStringList inputs;
    QStringList outputs;
    for (qsizetype i = std::max(start, 0); i < m_arrParamIO.size(); ++i)
        (IsInput(m_arrParamIO.at(i)) ? inputs : outputs).append(m_arrParamName.value(i));
    rows = int(std::max(inputs.size(), outputs.size()));
    int widest = 0;
    // The shorter side runs out first; value() then yields an empty string, so the remaining names
    // are measured alone.
    for (int r = 0; r < rows; ++r)
        widest = std::max(widest, Bytes(QStringLiteral("    ") + inputs.value(r) + outputs.value(r)));
    return widest;
}

// Estimates the cells the box takes from the title and parameter names alone. DrawFbShape later
// replaces m_nWidth with one that includes operands and comments, but it keeps the m_nRowSpan set
// here.
void CLDElement::UpdateFbSize() {
    // Before the editor has set the grid metrics, the sizes are those of its default font.
    const bool set = m_nGridText != 0;
    const int text = set ? int(m_nGridText) : 17;
    const int gc = set ? int(m_nGridChar) : 6;
    const int gw = set ? int(m_nGridWidth) : 90;
    const int graph = set ? int(m_nGridGraph) : 12;
    if (gw <= 0)
        return;
    // The first parameter of a CALL is the program's name, which is shown as the title and so
    // takes no parameter line.
    const bool call = IsCallIns();
    int rows = 0;
    const int names = GetParamNameMaxLen(rows, call ? 1 : 0);
    const int chars = std::max(Bytes(GetFbTitle(call)) + 8, names);
    m_nWidth = uint16_t((chars * gc + gw - 1) / gw + 1);
    // One grid row is d pixels high, and the span is rounded up to whole rows. With text 17 and
    // graph 12, d is 54; three parameter lines need 72 + 17 + 12 = 101 pixels, so the span is 2.
    const int d = text + 3 * graph + 1;
    m_nRowSpan = (d + 2 * graph * rows + text + graph - 1) / d;
}

// Works in two passes: the first collects the parameter lines and measures both sides, the second
// adds the shapes once the widths are known. It also stores the box geometry that GetMouseIndex
// reads later, so a hit test matches the last drawing. m_pShapeList must be set before the call.
void CLDElement::DrawFbShape(CLVTList* locals, CDataManageCenter* hub, EnumViewMode mode) {
    const Metrics g = Metrics::Get();
    if (g.gw <= 0)
        return;
    const Settings set = Settings::Read();
    const bool monitor = mode == VIEW_MONITOR;
    const bool call = IsCallIns();
    const int start = call ? 1 : 0;
    const QString title = GetFbTitle(call);
    int rows = 0;
    const int chars = std::max(Bytes(title) + 8, GetParamNameMaxLen(rows, start));

    struct Line {
        qsizetype index;
        uint32_t io;
        QString word;
        QString comment;
        // Points into the element's own address list, which must not change while the lines are in
        // use. Null means that no value box is drawn.
        const tagSoftAddr* entry;
    };
    QStringList params;
    GetParamList(params);
    const auto& entries = m_lstAddr.GetAddrList();
    std::vector<Line> lines;
    int inputWidth = 8;
    int outputWidth = 8;
    for (qsizetype i = start; i < m_arrParamIO.size(); ++i) {
        Line line{i, m_arrParamIO.at(i), params.value(i), {}, nullptr};
        // A dash holds the place of a parameter without operand, so that later words keep their
        // index. It is drawn as an empty box.
        if (line.word == QLatin1String("-"))
            line.word.clear();
        if (set.comments && !line.word.isEmpty())
            line.comment = GetComment(line.word, locals, hub);
        // Entries are matched to parameters by index, and the list may be shorter than the
        // parameter table.
        if (monitor && std::size_t(i) < entries.size() && !entries.at(std::size_t(i))->m_bSkip)
            line.entry = entries.at(std::size_t(i)).get();
        // A side must fit its widest line. In monitor mode 16 more characters are reserved for the
        // value box beside the operand.
        const int width = std::max(Bytes(line.comment) + 1, Bytes(line.word) + 4 + (monitor ? 16 : 0));
        int& side = IsInput(line.io) ? inputWidth : outputWidth;
        side = std::max(side, width);
        lines.push_back(line);
    }
    // The box is rounded up to whole cells, the sides are not; only their sum is. With 20
    // characters of 6 pixels and cells of 90 the box is 180 wide, and two sides of 48 make 276 in
    // total, which takes 4 cells.
    m_nFbWidth = g.gw * CeilDiv(chars * g.gc, g.gw);
    m_nFbLeft = g.gc * inputWidth;
    m_nFbRightWidth = g.gc * outputWidth;
    m_nWidth = uint16_t(CeilDiv(m_nFbRightWidth + m_nFbLeft + m_nFbWidth, g.gw));

    ZQM_SHAPE::CShapeList& list = *m_pShapeList;
    // BoxFrame reads the widths stored just above, so it must not be built earlier.
    const BoxFrame frame(*this, g);
    const int areaBottom = m_nTop + m_nRowSpan * g.gh;
    AddBackground(list, GdiRect(frame.areaLeft, m_nTop, frame.areaRight, areaBottom), m_bNewMark != 0);
    const QPen* p = Pen(kPenState + (m_byState & 15));
    const int yEn = m_nTop + g.text + 1 + g.graph / 2;
    AddLine(list, QPoint(frame.areaLeft, yEn), QPoint(frame.boxLeft, yEn), p);
    const int bl = frame.boxLeft;
    const int br = frame.boxRight;
    const int boxTop = m_nTop + 3;
    // Each parameter line is two graph heights, below the title and enable rows. Three lines with
    // graph 12 and text 17 end the box 100 pixels below m_nTop; with one line or none it fills the
    // area instead.
    const int boxBottom = rows > 1 ? m_nTop + (2 * rows + 1) * g.graph + g.text - 1 : areaBottom - 2;
    AddRect(list, GdiRect(bl, boxTop, br, boxBottom), Brush(kBrushBox), p);
    AddText(list, title, GdiRect(bl + 4, boxTop + 2, br - 4, boxTop + 2 + g.graph), kFontBold, kPenText,
            set.text, kFmtCentre);
    // Must come before the enable label is chosen, because the value 2 selects "Enable" instead of
    // "Execute".
    if (title == QLatin1String("MC_Move"))
        m_bHasParam = 2;
    const int enableTop = m_nTop + g.text + 1;
    AddText(list, m_bHasParam == 2 ? QStringLiteral("Enable") : QStringLiteral("Execute"),
            GdiRect(bl + 4, enableTop, br - 4, enableTop + g.graph), kFontNormal, kPenText, set.text,
            kFmtLeft);

    const QPen* pinPen = Pen(kPenText);
    // Each side has its own cursor, so inputs and outputs fill their lines independently of their
    // order in the table.
    int inputRow = frame.firstRow;
    int outputRow = frame.firstRow;
    for (const Line& line : lines) {
        const bool input = IsInput(line.io);
        int& row = input ? inputRow : outputRow;
        const int y = row;
        row += 2 * g.graph;
        AddText(list, m_arrParamName.value(line.index), GdiRect(bl + 4, y, br - 4, y + g.graph), kFontNormal,
                kPenText, set.text, input ? kFmtEditLeft : kFmtEditRight);
        const int pin = y + g.graph / 2;
        const int pinEnd = input ? bl - 12 : br + 12;
        AddLine(list, QPoint(input ? bl : br, pin), QPoint(pinEnd, pin), pinPen);
        if (line.word.isEmpty()) {
            QRect holder;
            if (monitor)
                holder = input ? GdiRect(bl - 11 - 16 * g.gc, y, bl - 11, y + g.graph)
                               : GdiRect(br + 12, y, br + 12 + 16 * g.gc, y + g.graph);
            else
                holder = input ? GdiRect(bl - 12 - 4 * g.gc, y, bl - 14, y + g.graph)
                               : GdiRect(br + 14, y, br + 12 + 4 * g.gc, y + g.graph);
            AddRect(list, holder, Brush(kBrushBox), pinPen);
        } else {
            // The operand gets the space between its pin and the outer edge of the area. A value
            // box, if there is one, is cut from this span first.
            int spanLeft = input ? frame.areaLeft + 2 : pinEnd + 2;
            int spanRight = input ? pinEnd - 2 : frame.areaRight - 2;
            if (line.entry) {
                const int width = 16 * g.gc;
                QRect box;
                // For an output the value sits next to the pin at the start of the span; an input
                // has its pin at the right, so there the value takes the end.
                if (line.io == kParamOut) {
                    box = GdiRect(spanLeft, y, spanLeft + width, y + g.graph);
                    spanLeft += width;
                } else {
                    box = GdiRect(spanRight - width, y, spanRight, y + g.graph);
                    spanRight -= width;
                }
                const QString value = CLDAddrList::DisplayText(*line.entry);
                AddRect(list, box, Brush(kBrushBox), pinPen);
                // The box is 16 characters wide, so a value of 17 bytes or more is shortened with
                // an ellipsis.
                AddText(list, value, box, kFontNormal, kPenWatch, set.watch,
                        Bytes(value) >= 17 ? kFmtEllipsis : kFmtCentre);
            }
            // An operand the check could not place is shown in red.
            const QColor colour = line.word == QLatin1String("??") ? QColor(255, 0, 0) : set.text;
            AddText(list, line.word, GdiRect(spanLeft, y, spanRight, y + g.graph), kFontNormal, kPenText,
                    colour, input ? kFmtRight : kFmtLeft);
        }
        if (!line.comment.isEmpty()) {
            const QRect rect = input ? GdiRect(frame.areaLeft + 2, y + g.graph, bl - 2, y + 2 * g.graph)
                                     : GdiRect(br + 2, y + g.graph, frame.areaRight - 2, y + 2 * g.graph);
            AddText(list, line.comment, rect, kFontNormal, kPenText, set.comment,
                    input ? kFmtWrapRight : kFmtWrapLeft);
        }
        // An in-out parameter is marked by a small hook under its input pin.
        if (line.io == kParamInOut) {
            AddLine(list, QPoint(bl, pin + 3), QPoint(bl - 6, pin + 3), pinPen);
            AddLine(list, QPoint(bl - 6, pin + 3), QPoint(bl - 3, pin + 6), pinPen);
        }
    }
    // Runs from the enable line down by one grid height, to link with the row below.
    if (m_bVLine != 0)
        AddLine(list, QPoint(frame.areaLeft, yEn), QPoint(frame.areaLeft, yEn + g.gh + 1), pinPen);
}

// Returns 0 for the title, the parameter's position counted from 1, or -1 for no hit. With inner
// set the zones are the name halves inside the box, otherwise the operand areas outside it.
// Comment lines do not react. The rows are stepped exactly as in DrawFbShape, so both must change
// together.
int CLDElement::GetMouseIndex(const QPoint& pt, bool inner, QRect* hit) const {
    if (m_bHasParam == 0)
        return -1;
    const Metrics g = Metrics::Get();
    const BoxFrame frame(*this, g);
    const auto inside = [&](const QRect& zone) {
        if (!zone.contains(pt))
            return false;
        // The reported rectangle is two pixels larger on each side than the zone tested.
        if (hit)
            *hit = zone.adjusted(-2, -2, 2, 2);
        return true;
    };
    if (inside(GdiRect(frame.boxLeft, m_nTop, frame.boxRight, m_nTop + g.text + 1)))
        return 0;
    const bool call = IsCallIns();
    const int half = m_nFbWidth / 2;
    int inputRow = frame.firstRow;
    int outputRow = frame.firstRow;
    for (qsizetype i = call ? 1 : 0; i < m_arrParamIO.size(); ++i) {
        const bool input = IsInput(m_arrParamIO.at(i));
        int& row = input ? inputRow : outputRow;
        const int y = row;
        row += 2 * g.graph;
        QRect zone;
        if (input)
            zone = inner ? GdiRect(frame.boxLeft, y, frame.boxLeft + half, y + g.graph)
                         : GdiRect(frame.areaLeft, y, frame.boxLeft, y + g.graph);
        else
            zone = inner ? GdiRect(frame.boxRight - half, y, frame.boxRight, y + g.graph)
                         : GdiRect(frame.boxRight, y, frame.areaRight, y + g.graph);
        // A CALL starts at index 1 and another instruction at 0, so the first visible parameter is
        // 1 in both cases.
        if (inside(zone))
            return int(call ? i : i + 1);
    }
    return -1;
}
