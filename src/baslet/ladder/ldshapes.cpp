// The picture of a ladder element: background, symbol of its kind, operand texts, values, force marks,
// comments and the vertical link, built into a shape list that is reused until the rebuild mark is set.
#include "baslet/ladder/ldshapetools.h"

#include "baslet/core/cisbitmap.h"
#include "baslet/core/codepagehelpers.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/gdiitems.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/softaddr.h"
#include "baslet/ladder/drawsettings.h"

#include <QPainter>

#include <algorithm>

using ZQM_SHAPE::CShapeList;
using ZQM_SHAPE::GdiRect;

// One set of pens, brushes, fonts and bitmaps shared by all elements. While it is null, the
// lookups below return null and CreateShapeList builds nothing.
CGDIItems* CLDElement::m_pLDGDIItems = nullptr;

namespace ldshape {

namespace {

// Missing colour settings draw black text, red values and green comments.
constexpr unsigned long kDefaultText = 0x000000;
// Colours have blue in the high byte and red in the low one, as in a Windows COLORREF, so 0x0000FF
// is red.
constexpr unsigned long kDefaultWatch = 0x0000FF;
constexpr unsigned long kDefaultComment = 0x008000;

} // namespace

Settings Settings::Read() {
    Settings s;
    s.text = g_SettingColour(QStringLiteral("clrLDText"), kDefaultText);
    s.watch = g_SettingColour(QStringLiteral("clrLDWatchElem"), kDefaultWatch);
    s.comment = g_SettingColour(QStringLiteral("clrLDCommText"), kDefaultComment);
    s.charsPerCol = g_SettingInt(QStringLiteral("AddLdWidth"), 0) != 0 ? 32 : 16;
    const int maxCol = g_SettingInt(QStringLiteral("ParamerMaxCol"), 1);
    // The setting counts extra columns: 0 to 4 allow 1 to 5 columns per word, and a value out of
    // range counts as 1, which allows 2.
    s.maxCols = (maxCol >= 0 && maxCol <= 4 ? maxCol : 1) + 1;
    s.comments = g_SettingLong(QStringLiteral("nElemCommentLine"), 0) != 0;
    return s;
}

// Rounds up and then limits the result. With 16 characters per column and at most 2 columns, 17
// bytes give 2, 0 bytes still give 1, and 100 bytes give 7, cut to 2.
int Settings::ColumnsOf(int bytes) const {
    return std::clamp((bytes + charsPerCol - 1) / charsPerCol, 1, maxCols);
}

// The values fill the structure by position, so their order has to follow its members.
Metrics Metrics::Get() {
    return {int(CLDElement::m_nGridWidth),   int(CLDElement::m_nGridHeight), int(CLDElement::m_nGridText),
            int(CLDElement::m_nGridGraph),   int(CLDElement::m_nGridBlank),  int(CLDElement::m_nGridChar),
            int(CLDElement::m_nGridComment), CLDElement::m_nLeftMargin};
}

const QPen* Pen(int key) {
    return CLDElement::m_pLDGDIItems ? CLDElement::m_pLDGDIItems->GetPen(key) : nullptr;
}

const QBrush* Brush(int key) {
    return CLDElement::m_pLDGDIItems ? CLDElement::m_pLDGDIItems->GetBrush(key) : nullptr;
}

const QFont* Font(int key) {
    return CLDElement::m_pLDGDIItems ? CLDElement::m_pLDGDIItems->GetFont(key) : nullptr;
}

// Counts bytes in the ANSI code page, not characters, so a character that takes two bytes there
// counts twice towards the column width.
int Bytes(const QString& text) {
    return g_GetStrCharLen(text, kCodePageAnsi);
}

void AddLine(CShapeList& list, const QPoint& from, const QPoint& to, const QPen* pen) {
    list.AddTail(std::make_unique<ZQM_SHAPE::CShapeLine>(from, to, pen, pen));
}

void AddRect(CShapeList& list, const QRect& rect, const QBrush* brush, const QPen* pen) {
    list.AddTail(std::make_unique<ZQM_SHAPE::CShapeRect>(rect, brush, pen, brush, pen));
}

void AddText(CShapeList& list, const QString& text, const QRect& rect, int font, int pen,
             const QColor& colour, unsigned format) {
    list.AddTail(
        std::make_unique<ZQM_SHAPE::CShapeText>(text, rect, Font(font), Pen(pen), colour, colour, format));
}

void AddBackground(CShapeList& list, const QRect& area, bool newMark) {
    const QRect back =
        GdiRect(area.left() + 2, area.top() + 2, area.left() + area.width() - 1, area.top() + area.height());
    AddRect(list, back, Brush(newMark ? kBrushNewBack : kBrushPlainBack),
            Pen(newMark ? kPenNewBack : kPenPlainBack));
}

} // namespace ldshape

using namespace ldshape;

namespace {

// How far right of a symbol's middle a force mark starts.
constexpr int kForceMarkOffset = 18;

// Force states 1 to 4 show the bitmaps 18, 20, 21, 19; other states no mark.
int ForceBitmap(int state) {
    switch (state) {
    case 1:
        return 18;
    case 2:
        return 20;
    case 3:
        return 21;
    case 4:
        return 19;
    default:
        return 0;
    }
}

// Static, because the shape is given a pointer and is drawn long after this call has returned.
const QPen* NoPen() {
    static const QPen pen(Qt::NoPen);
    return &pen;
}

void AddImage(CShapeList& list, int key, const QPoint& at) {
    const CCISBitmap* bitmap =
        CLDElement::m_pLDGDIItems ? CLDElement::m_pLDGDIItems->GetObject(key) : nullptr;
    list.AddTail(std::make_unique<ZQM_SHAPE::CShapeTransImage>(bitmap, at));
}

// A value of run-time type counts by its bit 0.
QString OnOffText(const tagSoftAddr& entry) {
    // "3" gives ON and "2" gives OFF. The leading mark has to go first, since the number would not
    // parse with it and would count as 0.
    QString text = entry.m_strValue;
    if (entry.m_nDataType != ZQM_DATA_ANY || text.isEmpty() || text == QLatin1String("NULL") ||
        text == QLatin1String("ON") || text == QLatin1String("OFF"))
        return text;
    if (text.at(0) == QChar(0x1E) || text.at(0) == QChar(0x1F))
        text.remove(0, 1);
    return (text.toLongLong() & 1) ? QStringLiteral("ON") : QStringLiteral("OFF");
}

} // namespace

void CLDElement::Draw(QPainter* dc, EnumViewMode mode, CLVTList* locals, CDataManageCenter* hub, int x,
                      int y) {
    // The mark is cleared only once a list exists, so an element drawn before the graphics objects
    // are set up tries again at the next call.
    if (m_dwMark != 0 || !m_pShapeList) {
        CreateShapeList(locals, hub, mode);
        if (m_pShapeList)
            m_dwMark = 0;
    }
    if (!m_pShapeList || !dc)
        return;
    dc->save();
    // The shapes hold diagram coordinates, and x and y are the diagram point that lands on the
    // painter's origin.
    dc->translate(-x, -y);
    m_pShapeList->Draw(dc);
    dc->restore();
}

// Shapes are drawn in the order they are added, so the background comes first, then the watch
// rectangle, the symbol and the texts. Function block calls with parameters and comment blocks
// leave early and build their own picture.
void CLDElement::CreateShapeList(CLVTList* locals, CDataManageCenter* hub, EnumViewMode mode) {
    // Dropped before the check below, so that without graphics objects no outdated picture
    // remains.
    m_pShapeList.reset();
    if (!m_pLDGDIItems)
        return;
    m_pShapeList = std::make_unique<CShapeList>();
    if (m_eType == Inst && m_bHasParam != 0) {
        DrawFbShape(locals, hub, mode);
        return;
    }
    if (m_eType != VLine)
        AddBackground(*m_pShapeList, GetRect(false), m_bNewMark != 0);
    if (m_eType == BlockComm) {
        AddCommentBlock();
        return;
    }
    AddSymbol(mode);
    switch (m_eType) {
    case ContactOn:
    case ContactOff:
    case Step:
    case Inst:
    case Coil:
    case Compare:
    case ContactOnP:
    case ContactOnF:
        CreateTextList(locals, hub, mode);
        break;
    default:
        break;
    }
    // The link has to be the last shape added: ClearV removes the tail of the list and DrawVLine
    // draws nothing but the tail.
    if (m_eType != VLine && m_bVLine != 0)
        AddV();
}

// Fills the rectangle when the element's first operand shows the given text; further operands have
// no influence, and an empty list draws nothing.
void CLDElement::AddWatchRect(const QString& text, const QRect& rect) {
    const auto& entries = m_lstAddr.GetAddrList();
    if (entries.empty() || OnOffText(*entries.front()) != text)
        return;
    AddRect(*m_pShapeList, rect, Brush(kBrushWatch), Pen(kPenWatch));
}

void CLDElement::AddSymbol(EnumViewMode mode) {
    const Metrics g = Metrics::Get();
    const int left = g.gw * m_nCol + g.lm;
    const int right = left + m_nWidth * g.gw;
    const int top = m_nTop + g.text + 1;
    const int cx = (left + right) / 2;
    // The line through the symbols. AddV and the force marks work out the same height, and all
    // three have to agree or the links miss the horizontal lines.
    const int cy = (top + top + g.graph) / 2;
    // The low four bits choose the pen and brush of the state. Bits 0x40 and 0x80 are separate
    // flags, used for vertical lines and comment blocks.
    const int s = m_byState & 15;
    const QPen* p = Pen(kPenState + s);
    CShapeList& list = *m_pShapeList;
    const auto line = [&](int x1, int y1, int x2, int y2, const QPen* pen) {
        AddLine(list, QPoint(x1, y1), QPoint(x2, y2), pen);
    };
    const auto contact = [&] {
        line(left, cy, cx - 8, cy, p);
        line(cx + 8, cy, right, cy, p);
        line(cx - 8, cy - 5, cx - 8, cy + 5, p);
        line(cx + 8, cy - 5, cx + 8, cy + 5, p);
    };
    // The edge arrow: shaft and a triangle pointing up (rising) or down (falling).
    const auto edge = [&](bool rising) {
        contact();
        line(cx, cy - 5, cx, cy + 5, p);
        // Outside state 0 the arrow grows by one pixel. Rising, its tip moves from cy - 5 to cy -
        // 6 and half its base from 3 to 4 pixels, while the base stays at cy - 2.
        const int w = s == 0 ? 0 : 1;
        const int d = rising ? -1 : 1;
        const QPoint points[3] = {QPoint(cx, cy + d * (5 + w)), QPoint(cx - 3 - w, cy + d * 2),
                                  QPoint(cx + 3 + w, cy + d * 2)};
        list.AddTail(std::make_unique<ZQM_SHAPE::CShapePolygon>(
            points, 3, Brush(kBrushState + s), s == 0 ? p : Pen(kPenStateOutline + s), Brush(kBrushState + s),
            s == 0 ? p : Pen(kPenStateOutline + s)));
    };
    // The fill is added before the symbol, so that the symbol's lines stay visible on top of it.
    if (mode == VIEW_MONITOR) {
        switch (m_eType) {
        case ContactOn:
        case ContactOnP:
        case ContactOnF:
        case Step:
            AddWatchRect(QStringLiteral("ON"), GdiRect(cx - 8, cy - 5, cx + 8, cy + 5));
            break;
        // A normally closed contact conducts while its operand is OFF, so that is the state to
        // highlight.
        case ContactOff:
            AddWatchRect(QStringLiteral("OFF"), GdiRect(cx - 8, cy - 5, cx + 8, cy + 5));
            break;
        case Coil:
            AddWatchRect(QStringLiteral("ON"), GdiRect(cx - 9, cy - 5, cx + 9, cy + 5));
            break;
        default:
            break;
        }
    }
    switch (m_eType) {
    case ContactOn:
        contact();
        break;
    case ContactOff:
        contact();
        line(cx + 8, cy - 5, cx - 8, cy + 5, p);
        break;
    case ContactUp:
    case ContactOnP:
        edge(true);
        break;
    case ContactDown:
    case ContactOnF:
        edge(false);
        break;
    case Step: {
        line(left, cy, cx - 16, cy, p);
        line(cx + 16, cy, right, cy, p);
        line(cx - 16, cy, cx - 8, cy - 5, p);
        line(cx - 16, cy, cx - 8, cy + 5, p);
        line(cx + 16, cy, cx + 8, cy - 5, p);
        line(cx + 16, cy, cx + 8, cy + 5, p);
        // Without a pen for this state the letter falls back to black.
        const QColor colour = p ? p->color() : QColor(Qt::black);
        AddText(list, QStringLiteral("S"), GdiRect(cx - 7, cy - 5, cx + 9, cy + 5),
                s == 0 ? kFontNormal : kFontBold, kPenState + s, colour, kFmtCentre);
        break;
    }
    case Coil:
        // "( )": two shallow arcs of circles of radius 10, each 14 pixels tall, 24 pixels apart at the
        // middle, so that the coil reads at a glance and the watch rectangle fits between them.
        line(left, cy, cx - 12, cy, p);
        // The box puts the circle's centre at cx - 2, so the end points lie 7 pixels left of it
        // and 7 above or below, about 10 away. The arc runs anticlockwise from the first point to
        // the second, which is why the right-hand arc names its lower point first.
        list.AddTail(std::make_unique<ZQM_SHAPE::CShapeArc>(GdiRect(cx - 12, cy - 10, cx + 8, cy + 10),
                                                            QPoint(cx - 9, cy - 7), QPoint(cx - 9, cy + 7), p,
                                                            p));
        list.AddTail(std::make_unique<ZQM_SHAPE::CShapeArc>(GdiRect(cx - 8, cy - 10, cx + 12, cy + 10),
                                                            QPoint(cx + 9, cy + 7), QPoint(cx + 9, cy - 7), p,
                                                            p));
        break;
    case Inst:
        line(left, cy, left + 3, cy, p);
        line(left + 3, cy - 5, left + 3, cy + 5, p);
        line(right - 3, cy - 5, right - 3, cy + 5, p);
        for (const int dy : {-5, 5}) {
            line(left + 3, cy + dy, left + 6, cy + dy, p);
            line(right - 3, cy + dy, right - 6, cy + dy, p);
        }
        break;
    case Compare:
        line(left, cy, left + 3, cy, p);
        line(right - 3, cy, right, cy, p);
        line(left + 3, cy - 5, left + 3, cy + 5, p);
        line(right - 3, cy - 5, right - 3, cy + 5, p);
        break;
    case HLine:
        line(left, cy, right, cy, p);
        break;
    case VLine: {
        // Flag 0x80 dashes the line, whichever of the two lengths below it gets.
        const QPen* pen = (m_byState & 0x80) ? Pen(kPenDashed) : p;
        if (m_byState & 0x40) {
            // A partial line starts at its own offset from the element's top. Its length equals
            // the distance from the top of a row to that row's middle: with text 12 and graph 20
            // it is 10 + 1 + 12 = 23.
            const int y = m_nTop + m_nVLineStart;
            line(left, y, left, y + g.graph / 2 + 1 + g.text, pen);
        } else {
            // A full line runs from the middle of this row to the middle of the next, one grid
            // height further down.
            line(left, cy, left, cy + g.gh, pen);
        }
        break;
    }
    case Reverse:
        line(left, cy, right, cy, p);
        line(cx - 5, cy + 5, cx + 5, cy - 5, p);
        break;
    default:
        break;
    }
}

void CLDElement::AddCommentBlock() {
    const Metrics g = Metrics::Get();
    const int s = m_byState & 15;
    const QRect element = GetRect(true);
    const QRect area = element.adjusted(-1, 0, 0, 1);
    AddImage(*m_pShapeList, IsFold() ? kBitmapFolded : kBitmapUnfolded,
             QPoint(area.left() - 19, area.top() + 1));
    AddRect(*m_pShapeList, area, Brush(s == 0 ? kBrushComment : kBrushState + s), NoPen());
    // With this flag the fold mark and the box are drawn, but no text.
    if (m_byState & 0x80)
        return;
    const Settings set = Settings::Read();
    // An empty comment shows a text from the language table instead; m_strText itself stays empty.
    const QString text = m_strText.isEmpty() ? g_language.GetString(QStringLiteral("210995"), 1) : m_strText;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Lines beyond the row span are left out, so that they do not run into the rows below the
    // block.
    for (int i = 0; i < m_nRowSpan && i < lines.size(); ++i) {
        const QRect rect(element.left(), m_nTop + i * g.comment, m_nWidth * g.gw, g.comment);
        AddText(*m_pShapeList, QLatin1Char(' ') + lines.at(i), rect, kFontNormal, kPenText, set.comment,
                kFmtLeft);
    }
}

// Walks the words from left to right with four rectangles, for text, value, force mark and
// comment, which move on together by the width of each word. The background and symbol are already
// in the list, so the texts lie on top of them.
void CLDElement::CreateTextList(CLVTList* locals, CDataManageCenter* hub, EnumViewMode mode) {
    if (!m_pShapeList)
        return;
    const Metrics g = Metrics::Get();
    const Settings set = Settings::Read();
    const bool hasMnemonic = m_eType == Inst || m_eType == Compare;
    const bool call = IsCallIns();
    const int left = g.gw * m_nCol + g.lm;
    // An instruction or comparison has its words inside the symbol's band; contacts, steps and
    // coils have the name in the text band above it.
    QRect t = hasMnemonic ? QRect(left, m_nTop + g.text, g.gw, g.graph) : QRect(left, m_nTop, g.gw, g.text);
    QRect v(left, m_nTop, g.gw, g.blank);
    QRect f(left, m_nTop + 1, g.gw, g.blank - 2);
    QRect c = GdiRect(left + 1, m_nTop + g.graph + g.text, left + 1 + g.gw, m_nTop + g.gh - 1);
    // Refilled only when comments are switched on; otherwise it stays empty and GetToolTip answers
    // with the whole instruction.
    m_arrColTip.clear();
    QStringList words = SplitWords();
    // Only the drawn copy loses the prefix: "LD>=" shows as ">=", while m_strText keeps it.
    if (m_eType == Compare && !words.isEmpty() && m_strText.startsWith(QLatin1String("LD")) &&
        words.first().startsWith(QLatin1String("LD")))
        words.first().remove(0, 2);
    const auto& entries = m_lstAddr.GetAddrList();
    // Entries are taken in order, one for each word other than the mnemonic. This relies on
    // RecreateAddrList keeping skipped operands in the list.
    std::size_t next = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        const bool isMnemonic = hasMnemonic && i == 0;
        const int bytes = Bytes(word);
        // The same count as in UpdateParamerCol, so that the words together fill exactly the
        // columns of m_nWidth.
        const int n = set.ColumnsOf(bytes);
        const int width = n * g.gw;
        for (QRect* r : {&t, &v, &f, &c})
            r->setWidth(width);
        // Too long means longer than the columns granted: with 16 characters and 2 columns, 33
        // bytes are shortened with an ellipsis and 32 are centred.
        unsigned format = bytes > set.charsPerCol * n ? kFmtEllipsisBottom : kFmtCentreBottom;
        if (hasMnemonic)
            format = isMnemonic ? kFmtCentre : kFmtEllipsis;
        AddText(*m_pShapeList, word, t, kFontNormal, kPenText, set.text, format);
        t.translate(width, 0);
        if (mode == VIEW_MONITOR && !isMnemonic && next < entries.size()) {
            const tagSoftAddr& entry = *entries.at(next++);
            const int bitmap = ForceBitmap(entry.m_nForceState);
            if (bitmap != 0) {
                // Beside a symbol the mark sits right of it and below its line, clear of the name above
                // and of the widest symbol (the step contact reaches 16 pixels from the middle).
                const int symbolMiddle = m_nTop + g.text + 1 + g.graph / 2;
                const QPoint at =
                    hasMnemonic
                        ? f.topLeft()
                        : QPoint((f.left() + f.left() + f.width()) / 2 + kForceMarkOffset, symbolMiddle + 2);
                AddImage(*m_pShapeList, bitmap, at);
            }
            // Contacts, steps and coils get no value text; their state shows in the rectangle from
            // AddWatchRect.
            if (hasMnemonic) {
                // Next to a force mark the value starts one blank height further right, clear of
                // the bitmap.
                const QRect value = v.adjusted(bitmap != 0 ? g.blank : 0, 0, 0, 0);
                AddText(*m_pShapeList, CLDAddrList::DisplayText(entry), value, kFontNormal, kPenWatch,
                        set.watch, kFmtLeftBottom);
            }
        }
        // Moved on for the mnemonic too, although nothing was drawn there, so that the first value
        // lands over the first operand.
        v.translate(width, 0);
        f.translate(width, 0);
        if (set.comments) {
            const bool noComment = isMnemonic || (call && i == 1);
            const QString comment = noComment ? QString() : GetComment(word, locals, hub);
            if (!comment.isEmpty())
                // Broken to the column's pixels: a count of characters overruns it in a wide font.
                AddText(*m_pShapeList, comment, c, kFontNormal, kPenText, set.comment, kFmtFittedLines);
            c.translate(width, 0);
            // Empty comments are added as well, which keeps one tip per word.
            m_arrColTip.append(comment);
        }
    }
}

// Works out how many columns each word takes and sets the element's width to their sum. At 16
// characters per column, words of 3, 17 and 5 bytes give 1 + 2 + 1 = 4. Returns 0 for the kinds
// whose width is not decided here.
int CLDElement::UpdateParamerCol() {
    m_arrParamCol.clear();
    if (m_eType == VLine || m_eType == BlockComm || m_bHasParam != 0)
        return 0;
    // These kinds count as done but keep the width they have.
    if (m_eType == ContactUp || m_eType == ContactDown || m_eType == HLine || m_eType == Reverse)
        return 1;
    const Settings set = Settings::Read();
    int total = 0;
    for (const QString& word : SplitWords()) {
        const int n = set.ColumnsOf(Bytes(word));
        m_arrParamCol.append(uint32_t(n));
        total += n;
    }
    // An element without words keeps one column, so that it stays visible and can be hit.
    m_nWidth = uint16_t(std::max(total, 1));
    return 1;
}

QString CLDElement::GetToolTip(const QPoint& pt) const {
    const Metrics g = Metrics::Get();
    // Tips belong to the comment band below the symbol. The test on g.gw guards the division that
    // follows.
    if (pt.y() > m_nTop + g.graph + g.text && g.gw > 0) {
        const int index = (pt.x() - g.lm) / g.gw - m_nCol;
        if (index >= 0 && index < m_arrColTip.size() && !m_arrColTip.at(index).isEmpty())
            return m_arrColTip.at(index);
    }
    // Also reached from the comment band, when the place under the pointer has no comment.
    return GetWholeInstruction();
}

// Adds the link at the element's left edge, from the middle of this row to the middle of the next.
// One extra pixel makes it meet the line there.
void CLDElement::AddV() {
    if (!m_pShapeList)
        return;
    const Metrics g = Metrics::Get();
    const int left = g.gw * m_nCol + g.lm;
    const int y = m_nTop + g.text + 1 + g.graph / 2;
    AddLine(*m_pShapeList, QPoint(left, y), QPoint(left, y + g.gh + 1), Pen(kPenState + (m_byState & 15)));
}

// Removes whatever shape is last, without checking that it is the link, so it may be called only
// while AddV's line is still at the tail.
void CLDElement::ClearV() {
    if (m_pShapeList)
        m_pShapeList->RemoveTail();
}

// Draws the link again by itself, without the rest of the element. Like ClearV it relies on the
// link being the last shape in the list.
void CLDElement::DrawVLine(QPainter* dc, int x, int y) const {
    if (!m_pShapeList || !dc || m_pShapeList->GetCount() == 0)
        return;
    dc->save();
    dc->translate(-x, -y);
    m_pShapeList->GetAt(m_pShapeList->GetCount() - 1)->Draw(dc);
    dc->restore();
}
