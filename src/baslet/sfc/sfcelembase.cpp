/*
 * Holds what the chart elements have in common: creation by kind, position on the grid,
 * translation between step addresses and symbols, the stored record and the rule for joining
 * neighbours. Translation goes through one table shared by all elements, so it must be set before
 * texts are converted. Positions are changed by setting the coordinate or by bounded moves, and
 * connections are judged from the current position and kind alone.
 */
#include "baslet/sfc/sfcelembase.h"

#include "baslet/elements/gvtlist.h"
#include "baslet/sfc/sfcelemkinds.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

IMPLEMENT_RUNTIME_CLASS(CSFCElemBase, CObject, 1)

namespace {
// The grid bounds of the moves stay fixed whatever the column count is set to.
constexpr long kLastRow = 699;
constexpr long kLastCol = 99;
// A name of 64 characters is still accepted as a symbol; a longer one counts as none.
constexpr int kMaxSymbolLength = 64;

template <class T> CSFCElemPtr Make(const tagCoordinate* at) {
    return CSFCElemPtr(at != nullptr ? new T(*at) : new T());
}
} // namespace

CSFCElemBase::~CSFCElemBase() = default;

// An unknown kind gives an empty handle. Without a coordinate the element keeps the position its
// default constructor sets.
CSFCElemPtr CSFCElemBase::CreateElem(int kind, const tagCoordinate* at, const QString* softAddr) {
    CSFCElemPtr elem;
    switch (kind) {
    case SFC_INIT_STEP:
        elem = Make<CSFCInitStep>(at);
        break;
    case SFC_STEP:
        elem = Make<CSFCNormalStep>(at);
        break;
    case SFC_LAD:
        elem = Make<CSFCLAD>(at);
        break;
    case SFC_TRAN:
        elem = Make<CSFCTran>(at);
        break;
    case SFC_JUMP:
        elem = Make<CSFCJump>(at);
        break;
    case SFC_RESET:
        elem = Make<CSFCReset>(at);
        break;
    case SFC_LINE:
        elem = Make<CSFCLine>(at);
        break;
    default:
        return {};
    }
    // An address passed for a kind that holds none is ignored.
    if (softAddr != nullptr && elem->HasSoftAddr())
        elem->SetSoftAddr(*softAddr);
    return elem;
}

// Copy refuses an element of another kind, so the new one is first made from the source's kind.
// The clone also takes the source's coordinate and has to be moved before both can share a chart.
CSFCElemPtr CSFCElemBase::CloneElem(const CSFCElemPtr& source) {
    if (!source)
        return {};
    CSFCElemPtr elem = CreateElem(source->GetType());
    if (elem)
        elem->Copy(*source);
    return elem;
}

// A key is row * factor + column: with factor 100, key 305 gives column 5 and row 3. The factor
// must be the one the key was made with, and not 0.
void CSFCElemBase::GetCoordByKey(uint32_t key, tagCoordinate& at, long factor) {
    const auto f = static_cast<uint32_t>(factor);
    at.nCol = static_cast<int32_t>(key % f);
    at.nRow = static_cast<int32_t>((key - key % f) / f);
}

// S or s followed by ASCII digits only: s20 passes, S alone and S2A do not. The number's range is
// not checked.
bool CSFCElemBase::IsStepString(const QString& text) {
    if (text.size() < 2 || text.at(0).toUpper() != QLatin1Char('S'))
        return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Blank and overlong names count as missing, and name is written only on success.
bool CSFCElemBase::GetNameByAddress(const QString& address, QString& name, const CGVTList* list) {
    if (list == nullptr)
        return false;
    QString found;
    if (!list->FindNameByAddress(address, found) || found.trimmed().isEmpty() ||
        found.size() > kMaxSymbolLength)
        return false;
    name = found;
    return true;
}

bool CSFCElemBase::GetAddressByName(const QString& name, QString& address, const CGVTList* list) {
    if (list == nullptr)
        return false;
    // A text that already is a step address is returned as it stands, without asking the table.
    if (IsStepString(name)) {
        address = name;
        return true;
    }
    QString found;
    // A symbol may stand for some other variable; only one whose address is a step is accepted.
    if (!list->FindAddressByName(name, found) || !IsStepString(found))
        return false;
    address = found;
    return true;
}

// On failure text stays unchanged, so callers may go on with it as it was.
bool CSFCElemBase::TranStepString(QString& text, bool toAddress) {
    if (text.isEmpty())
        return false;
    QString result;
    const bool ok =
        toAddress ? GetAddressByName(text, result, m_pGVTList) : GetNameByAddress(text, result, m_pGVTList);
    if (ok)
        text = result;
    return ok;
}

void CSFCElemBase::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nReserved << m_coordinate.nCol << m_coordinate.nRow << m_nType << m_strComment;
    } else {
        // The element was made for the kind its record names; a body that names another kind would be
        // written back under that kind and then not read again.
        const int kind = m_nType;
        ar >> m_nReserved >> m_coordinate.nCol >> m_coordinate.nRow >> m_nType >> m_strComment;
        if (m_nType != kind) {
            // The kind is put back before the throw, so the element still agrees with its class
            // while the error is handled.
            m_nType = kind;
            throw CArchiveException(CArchiveException::badClass, ar.m_strFileName);
        }
    }
}

bool CSFCElemBase::IsDownConnectable() const {
    return m_nType == SFC_INIT_STEP || m_nType == SFC_STEP || m_nType == SFC_TRAN;
}

bool CSFCElemBase::IsUpConnectable() const {
    return m_nType == SFC_STEP || m_nType == SFC_TRAN || m_nType == SFC_JUMP || m_nType == SFC_RESET;
}

// The other element must lie in the same column exactly one row higher: row 4 for an element in
// row 5. Each kind is judged by itself, not as a pair, so two steps one above the other pass.
// BaseCanDownConnect is the mirror image.
bool CSFCElemBase::BaseCanUpConnect(const CSFCElemPtr& other) const {
    return other && IsUpConnectable() && other->GetCol() == GetCol() && GetRow() == other->GetRow() + 1 &&
           other->IsDownConnectable();
}

bool CSFCElemBase::BaseCanDownConnect(const CSFCElemPtr& other) const {
    return other && IsDownConnectable() && other->GetCol() == GetCol() && other->GetRow() == GetRow() + 1 &&
           other->IsUpConnectable();
}

bool CSFCElemBase::CanUpConnect(const CSFCElemPtr& other) const {
    return BaseCanUpConnect(other);
}

bool CSFCElemBase::CanDownConnect(const CSFCElemPtr& other) const {
    return BaseCanDownConnect(other);
}

// Both refusals come before the first assignment, so a failed copy changes nothing. The update
// flag is set rather than copied, since this element has changed.
bool CSFCElemBase::Copy(CSFCElemBase& other) {
    if (&other == this || other.m_nType != m_nType)
        return false;
    m_coordinate = other.m_coordinate;
    m_eVisitStatus = other.m_eVisitStatus;
    m_strComment = other.m_strComment;
    m_nReserved = other.m_nReserved;
    m_bUpdate = true;
    return true;
}

// Only the element changes; a map that files it under a key made from its position is not told.
void CSFCElemBase::SetCoordinate(const tagCoordinate& at) {
    m_coordinate = at;
    m_bUpdate = true;
}

// A move that would leave the grid is refused whole, not shortened: from row 2, moving up 3
// returns false and the row stays 2. As in the other moves, only the edge ahead is checked, so
// count must not be negative.
bool CSFCElemBase::MoveUp(long count) {
    if (m_coordinate.nRow - count < 0)
        return false;
    SetRow(static_cast<int32_t>(m_coordinate.nRow - count));
    return true;
}

bool CSFCElemBase::MoveDown(long count) {
    if (m_coordinate.nRow + count > kLastRow)
        return false;
    SetRow(static_cast<int32_t>(m_coordinate.nRow + count));
    return true;
}

bool CSFCElemBase::MoveLeft(long count) {
    if (m_coordinate.nCol - count < 0)
        return false;
    SetCol(static_cast<int32_t>(m_coordinate.nCol - count));
    return true;
}

bool CSFCElemBase::MoveRight(long count) {
    // Column 99 itself can be reached: from 98 a move by 1 succeeds and a move by 2 fails.
    if (m_coordinate.nCol + count > kLastCol)
        return false;
    SetCol(static_cast<int32_t>(m_coordinate.nCol + count));
    return true;
}
