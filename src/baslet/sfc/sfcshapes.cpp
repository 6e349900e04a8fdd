// The pictures of the SFC chart elements in their normal, selected and monitoring looks.
#include "baslet/core/cisbitmap.h"
#include "baslet/core/gdiitems.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/softaddr.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcelemkinds.h"
#include "baslet/sfc/sfcelemlist.h"

#include <QPainter>

using ZQM_SHAPE::CShapeList;
using ZQM_SHAPE::GdiRect;

namespace {

// Pool keys.
constexpr int kPenFocus = 3;
// The shapes ask the pool for these numbers through Pen, Brush and GetFont, so each must match the
// key under which the pool holds the item.
constexpr int kPenLine = 5;
constexpr int kPenBar = 6;
constexpr int kPenBarFocus = 7;
constexpr int kPenText = 9;
constexpr int kBrushFocus = 11;
constexpr int kBrushSolid = 12;
constexpr int kBrushShadow = 13;
constexpr int kBrushBlank = 14;
constexpr int kBrushWatch = 15;
constexpr int kBrushLine = 16;
constexpr int kFontText = 17;
constexpr int kBitmapLock = 18;

// Centred on one line, ending in an ellipsis when too long; the transition mark sits bottom left.
constexpr unsigned kFmtProperty = 0x8025;
constexpr unsigned kFmtTranMark = 0x28;
constexpr unsigned kFmtComment = 0;
constexpr int kCommentColumns = 16;
// A box keeps this height in a taller cell; the rest holds the comment.
constexpr long kBoxHeight = 25;

// Missing text colours show red.
constexpr unsigned long kDefaultText = 255;

// Yields null while no drawing pool is set. NewList refuses to build a list in that state, so
// shapes are not normally made with such null pens.
const QPen* Pen(int key) {
    return CSFCElemBase::m_pGDIItems ? CSFCElemBase::m_pGDIItems->GetPen(key) : nullptr;
}

const QBrush* Brush(int key) {
    return CSFCElemBase::m_pGDIItems ? CSFCElemBase::m_pGDIItems->GetBrush(key) : nullptr;
}

// Looked up while shapes are being built, not while they are painted, so a changed setting shows
// only after the element's list is rebuilt.
QColor TextColour() {
    return g_SettingColour(QStringLiteral("SFCText"), kDefaultText);
}

QColor FocusTextColour() {
    return g_SettingColour(QStringLiteral("SFCFocusText"), kDefaultText);
}

// Comments of steps fall back to the text colour, those of transitions to black.
QColor CommentColour(unsigned long fallback) {
    return g_SettingColour(QStringLiteral("clrLDCommText"), fallback);
}

// A new empty list in place of the old one; false (no list) without a drawing pool.
bool NewList(std::unique_ptr<CShapeList>& target) {
    // The old list goes first, so a failure leaves the target null and EnsureShapes can tell that
    // there is nothing to paint.
    target.reset();
    if (!CSFCElemBase::m_pGDIItems)
        return false;
    target = std::make_unique<CShapeList>();
    return true;
}

// The element's edges with the common cell size. bBox is the lower edge of the box: with t = 100
// and h = 40 it is 125 and the strip from 125 to 140 is left for the comment; with h of 25 or less
// it is simply b.
struct Cell {
    long l, t, r, b, h, w, bBox, cx;

    // Members are initialised in the order of their declaration. bBox reads h, t and b, and cx
    // reads l and r, so those must stay declared ahead of them.
    explicit Cell(const CSFCElemBase& e)
        : l(e.Left()), t(e.Top()), r(e.Right()), b(e.Bottom()), h(long(CSFCElemBase::m_ulHeight)),
          w(long(CSFCElemBase::m_ulWidth)), bBox(h > kBoxHeight ? t + kBoxHeight : b), cx((l + r) / 2) {}
    bool Tall() const { return h > kBoxHeight; }
};

QRect Rect(long l, long t, long r, long b) {
    return GdiRect(int(l), int(t), int(r), int(b));
}

// The second pen is the one for the highlighted look. The defaults suit plain connections; the bar
// of a transition passes its own pair.
void AddLine(CShapeList& list, long x1, long y1, long x2, long y2, int pen = kPenLine,
             int hlPen = kPenFocus) {
    list.AddTail(std::make_unique<ZQM_SHAPE::CShapeLine>(QPoint(int(x1), int(y1)), QPoint(int(x2), int(y2)),
                                                         Pen(pen), Pen(hlPen)));
}

// The border pens are fixed. Callers vary only the brushes, which is how the selected and the
// monitoring look of a step come to differ.
void AddBox(CShapeList& list, const QRect& rect, int brush, int hlBrush) {
    list.AddTail(std::make_unique<ZQM_SHAPE::CShapeRect>(rect, Brush(brush), Pen(kPenLine), Brush(hlBrush),
                                                         Pen(kPenFocus)));
}

void AddText(CShapeList& list, const QString& text, const QRect& rect, const QColor& colour,
             const QColor& hlColour, unsigned format) {
    const QFont* font = CSFCElemBase::m_pGDIItems ? CSFCElemBase::m_pGDIItems->GetFont(kFontText) : nullptr;
    list.AddTail(
        std::make_unique<ZQM_SHAPE::CShapeText>(text, rect, font, Pen(kPenText), colour, hlColour, format));
}

// The same colour is passed for both looks, so selecting an element leaves its comment unchanged.
void AddComment(CShapeList& list, const QString& comment, const QRect& rect, const QColor& colour) {
    AddText(list, g_StrToMultirow(comment, kCommentColumns), rect, colour, colour, kFmtComment);
}

// True when the inner diagram holds no valid element, so that the element's text carries a "*".
bool EmptyDiagram(CLDData* diagram) {
    // A null diagram counts as empty, and the test for it must come first because the second one
    // dereferences the pointer.
    return diagram == nullptr || diagram->HasValidElem() == 0;
}

} // namespace

// ---- Base: building and painting -------------------------------------------------------------------------

bool CSFCElemBase::CreateShapeItems() {
    // Only prepares an empty list. Overrides call this first, give up when it returns false, and
    // then append their own shapes.
    return NewList(m_pShapeList);
}

bool CSFCElemBase::ClearShapeItems() {
    m_pShapeList.reset();
    return true;
}

bool CSFCElemBase::ClearDebugShapes() {
    m_pDebugShapeList.reset();
    return true;
}

// Rebuilds on a pending update and otherwise only when the list is missing. The result depends on
// the pointer alone, so painting goes ahead whenever a list exists.
bool CSFCElemBase::EnsureShapes() {
    if (m_bUpdate) {
        ClearShapeItems();
        // The flag stays set until a list could be built.
        if (CreateShapeItems())
            m_bUpdate = false;
    } else if (!m_pShapeList) {
        CreateShapeItems();
    }
    return m_pShapeList != nullptr;
}

void CSFCElemBase::Draw(QPainter* dc) {
    // DrawSelect and DrawNormal ensure the shapes again because they can also be called directly.
    // After a successful build here that second call finds the flag cleared and the list present,
    // and builds nothing.
    EnsureShapes();
    if (IsSelected())
        DrawSelect(dc);
    else
        DrawNormal(dc);
}

// Returns -1 only for an element that is not selected. A missing list or painter still gives 0, so
// 0 does not prove that something was painted.
long CSFCElemBase::DrawSelect(QPainter* dc) {
    if (!IsSelected())
        return -1;
    if (EnsureShapes() && dc)
        m_pShapeList->DrawHighLight(dc);
    return 0;
}

long CSFCElemBase::DrawNormal(QPainter* dc) {
    // EnsureShapes stands before the painter test, so a call with a null painter still builds the
    // shapes.
    if (EnsureShapes() && dc)
        m_pShapeList->Draw(dc);
    return 0;
}

// The base has no monitoring look; -1 tells a caller such as CSFCStep::Draw to fall back to the
// ordinary picture.
long CSFCElemBase::DrawDebug(QPainter*) {
    return -1;
}

// ---- Address texts ---------------------------------------------------------------------------------------

bool CSFCElement::CreateDebugShapes() {
    return NewList(m_pDebugShapeList);
}

void CSFCElement::CreatePropertyTextShapes(CShapeList* list, const QRect& rect, const QColor& colour,
                                           const QColor& hlColour, bool mark) {
    if (!list)
        return;
    QString text = GetSoftAddr(false, nullptr);
    // Asked even without the mark: a jump or reset gets its (empty) diagram when first drawn.
    CLDData* diagram = GetLDData();
    // Steps and LAD blocks pass mark as true and get the star while their diagram is empty; jumps
    // and resets pass false and show the bare address.
    if (mark && EmptyDiagram(diagram))
        text += QLatin1Char('*');
    AddText(*list, text, rect, colour, hlColour, kFmtProperty);
}

void CSFCTran::CreatePropertyTextShapes(CShapeList* list, const QRect& rect, bool mark) {
    if (!list)
        return;
    // A transition shows no address here, just the star or an empty string. The text shape is
    // appended in both cases.
    const QString text = mark && EmptyDiagram(GetLDData()) ? QStringLiteral("*") : QString();
    const QColor colour = TextColour();
    AddText(*list, text, rect, colour, colour, kFmtTranMark);
}

// ---- Steps -----------------------------------------------------------------------------------------------

bool CSFCStep::BuildStepShapes(std::unique_ptr<CShapeList>& target, int hlBrush) {
    if (!NewList(target))
        return false;
    CShapeList& list = *target;
    const Cell c(*this);
    // Shadow, box and inner frame are added from back to front. In a cell from 0 to 60 the shadow
    // ends at 50 and the box at 49, so one unit of shadow stays visible on the right, and likewise
    // below.
    AddBox(list, Rect(c.l + 13, c.t + 3, c.r - 10, c.bBox), kBrushShadow, hlBrush);
    AddBox(list, Rect(c.l + 11, c.t + 1, c.r - 11, c.bBox - 1), kBrushSolid, hlBrush);
    // An initial step gets a second frame, two units inside the first on all four sides.
    if (GetType() == SFC_INIT_STEP)
        AddBox(list, Rect(c.l + 13, c.t + 3, c.r - 13, c.bBox - 3), kBrushSolid, hlBrush);
    // The middle of the box, not of the cell, so the address stays inside the box in a tall cell:
    // t = 100 and bBox = 125 give m = 112 and a text from 106 to 118.
    const long m = (c.t + c.bBox) / 2;
    // Fetched as a raw colour value because it also serves as the fallback for CommentColour,
    // which takes a number.
    const unsigned long text = g_SettingColorRef(QStringLiteral("SFCText"), kDefaultText);
    CreatePropertyTextShapes(&list, Rect(c.cx - 15, m - 6, c.cx + 15, m + 6), g_ColorRefToColour(text),
                             FocusTextColour(), true);
    if (c.Tall()) {
        // Carries the connection from the box down through the comment strip; without it a tall
        // cell would show a gap below the step.
        AddLine(list, c.cx, c.bBox, c.cx, c.t + c.h);
        if (!GetComment().isEmpty())
            AddComment(list, GetComment(), Rect(c.l + 2, c.bBox + 1, c.r - 2, c.t + c.h),
                       CommentColour(text));
    }
    return true;
}

bool CSFCStep::CreateShapeItems() {
    return BuildStepShapes(m_pShapeList, kBrushFocus);
}

bool CSFCStep::CreateDebugShapes() {
    // Same geometry as the normal picture, kept in a list of its own; only the highlight brush
    // differs, and DrawDebug uses that look for an active step.
    return BuildStepShapes(m_pDebugShapeList, kBrushWatch);
}

void CSFCStep::Draw(QPainter* dc) {
    // The DrawDebug below returns 0 on both its paths, so with it the ordinary picture appears
    // only while m_bDebug is off.
    if (m_bDebug && DrawDebug(dc) != -1)
        return;
    CSFCElemBase::Draw(dc);
}

long CSFCStep::DrawDebug(QPainter* dc) {
    // Built anew on every call, unlike the cached normal list, so no update flag is needed for the
    // monitoring picture.
    CreateDebugShapes();
    // The comparison is exact and case-sensitive; an empty or different value counts as not
    // active.
    const bool on = DebugEntry().m_strValue == QLatin1String("ON");
    if (!dc)
        return 0;
    if (m_pDebugShapeList) {
        if (on)
            m_pDebugShapeList->DrawHighLight(dc);
        else
            m_pDebugShapeList->Draw(dc);
    }
    // Painted after the shapes so that the lock lies on top of them. Without a pool or bitmap the
    // mark is left out and the call still returns 0.
    const CCISBitmap* lock = m_pGDIItems ? m_pGDIItems->GetObject(kBitmapLock) : nullptr;
    if (m_bForced && lock)
        lock->DrawTransparent(dc, int(Right() - 24), int(Top() + 6), QColor(0xFF, 0x00, 0xFF));
    return 0;
}

// ---- LAD blocks, transitions, jumps, resets, lines -------------------------------------------------------

bool CSFCLAD::CreateShapeItems() {
    if (!CSFCElemBase::CreateShapeItems())
        return false;
    const Cell c(*this);
    // Box and text share this rectangle, so the centred address format places the text in the
    // middle of the block.
    const QRect box = Rect(c.l + 13, c.t + 1, c.r - 12, c.bBox - 3);
    AddBox(*m_pShapeList, box, kBrushSolid, kBrushFocus);
    CreatePropertyTextShapes(m_pShapeList.get(), box, TextColour(), FocusTextColour(), true);
    return true;
}

bool CSFCTran::CreateShapeItems() {
    if (!CSFCElemBase::CreateShapeItems())
        return false;
    CShapeList& list = *m_pShapeList;
    const Cell c(*this);
    // In a tall cell the bar sits at a fixed depth to leave room for the comment: t = 100 puts it
    // at 123 and the comment starts at 126. In a low cell it is halfway down.
    const long m = c.Tall() ? c.t + 23 : (c.t + c.b) / 2;
    // Runs one unit past the cell at both ends so that it joins the lines of the neighbouring
    // cells.
    AddLine(list, c.cx, c.t - 1, c.cx, c.b + 1);
    AddLine(list, c.cx - 10, m, c.cx + 10, m, kPenBar, kPenBarFocus);
    CreatePropertyTextShapes(&list, Rect(c.cx + 15, c.t - 1, c.r, m), true);
    if (c.Tall() && !GetComment().isEmpty())
        AddComment(list, GetComment(), Rect(c.l + 2, m + 3, c.r - 2, c.b), CommentColour(0));
    return true;
}

bool CSFCElement::CreateArrowShapes(int fillBrush) {
    if (!CSFCElemBase::CreateShapeItems())
        return false;
    CShapeList& list = *m_pShapeList;
    const Cell c(*this);
    // The shaft stops where the flat side of the arrowhead begins: t = 100 and b = 140 give a
    // shaft from 100 to 125 and a tip at 137.
    AddLine(list, c.cx, c.t, c.cx, c.b - 15);
    const QPoint points[3] = {QPoint(int(c.cx - 8), int(c.b - 15)), QPoint(int(c.cx + 8), int(c.b - 15)),
                              QPoint(int(c.cx), int(c.b - 3))};
    list.AddTail(std::make_unique<ZQM_SHAPE::CShapePolygon>(points, 3, Brush(fillBrush), Pen(kPenLine),
                                                            Brush(kBrushFocus), Pen(kPenFocus)));
    const QColor text = TextColour();
    // The address takes the right half of the cell beside the arrowhead, in one colour for both
    // looks.
    CreatePropertyTextShapes(&list, Rect(c.l + c.w / 2, c.b - 15, c.r, c.b), text, text, false);
    return true;
}

bool CSFCJump::CreateShapeItems() {
    // A jump and a reset share their outline, and the fill of the arrowhead alone tells them apart
    // in the normal look.
    return CreateArrowShapes(kBrushLine);
}

bool CSFCReset::CreateShapeItems() {
    return CreateArrowShapes(kBrushBlank);
}

bool CSFCLine::CreateShapeItems() {
    if (!CSFCElemBase::CreateShapeItems())
        return false;
    CShapeList& list = *m_pShapeList;
    const Cell c(*this);
    const long mid = (c.t + c.b) / 2;
    const bool parallel = IsParallel();
    if (IsLeftConnect() || IsRightConnect()) {
        if (!parallel) {
            if (IsLeftConnect())
                AddLine(list, c.l, mid, c.cx, mid);
            if (IsRightConnect())
                AddLine(list, c.cx, mid, c.r, mid);
        } else {
            // A simultaneous branch: a double line; an open end stops an eighth of the cell from the centre.
            const long from = IsLeftConnect() ? c.l : c.cx - c.w / 8;
            // With cx = 40 and w = 80 a branch open on both sides runs from 30 to 50, while a
            // connected side reaches the cell's edge.
            const long to = IsRightConnect() ? c.r : c.cx + c.w / 8;
            for (const long y : {mid - 1, mid + 1}) {
                AddLine(list, from, y, c.cx, y);
                AddLine(list, c.cx, y, to, y);
            }
        }
    }
    // For a double line the upward stroke starts at the upper line and the downward one at the
    // lower, which keeps the space between the two free.
    if (IsUpConnect())
        AddLine(list, c.cx, parallel ? mid - 1 : mid, c.cx, c.t - 1);
    if (IsDownConnect())
        AddLine(list, c.cx, parallel ? mid + 1 : mid, c.cx, c.b + 1);
    return true;
}

// ---- Element lists ---------------------------------------------------------------------------------------

bool CSFCElemList::CreateShapeItems() {
    if (empty())
        return false;
    // Stops at the first element that fails; those before it keep their new shapes. Entries are
    // dereferenced without a test and must not be null.
    for (const CSFCElemPtr& elem : *this) {
        if (!elem->CreateShapeItems())
            return false;
    }
    return true;
}

// Paints the normal look even for selected elements, since it does not go through Draw, and
// returns true for an empty list as well.
bool CSFCElemList::DrawNormal(QPainter* dc) {
    for (const CSFCElemPtr& elem : *this)
        elem->DrawNormal(dc);
    return true;
}
