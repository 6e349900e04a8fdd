/*
 * Moves ladder elements on the diagram grid and answers questions about their rectangle, fold
 * state, role and connections. Every move, relative or absolute, ends in AfterMove, which renews
 * the key and sets the rebuild mark. Whoever files elements by key must therefore note the old key
 * first and refile afterwards. The grid sizes are statics shared by all elements and start at
 * zero, so GetRect yields an empty rectangle until they are set.
 */
#include "baslet/ladder/ldelement.h"

#include "baslet/ladder/ldconnector.h"

uint32_t CLDElement::m_nGridWidth = 0;
uint32_t CLDElement::m_nGridHeight = 0;
uint32_t CLDElement::m_nGridText = 0;
uint32_t CLDElement::m_nGridGraph = 0;
uint32_t CLDElement::m_nGridBlank = 0;
uint32_t CLDElement::m_nGridComment = 0;
uint32_t CLDElement::m_nGridChar = 0;
int CLDElement::m_nLeftMargin = 0;

CLDElement::CLDElement(EnumElemType kind) : m_eType(kind) {
    m_nRow = 0;
    m_nCol = 0;
}

void CLDElement::MoveUp(int n) {
    m_nRow -= n;
    AfterMove();
}

void CLDElement::MoveDown(int n) {
    m_nRow += n;
    AfterMove();
}

void CLDElement::MoveLeft(int n) {
    m_nCol -= n;
    AfterMove();
}

void CLDElement::MoveRight(int n) {
    m_nCol += n;
    AfterMove();
}

void CLDElement::SetPosition(int32_t row, int32_t col) {
    m_nRow = row;
    m_nCol = col;
    AfterMove();
}

void CLDElement::AfterMove() {
    // Row and column share one number: row 3, column 5 gives 3 * 100 + 5 = 305. Keys stay unique
    // only while columns lie in 0..99; column 100 would collide with column 0 of the next row.
    m_nKey =
        static_cast<int32_t>(static_cast<uint32_t>(m_nRow) * m_nMapFactor + static_cast<uint32_t>(m_nCol));
    m_dwMark = 1;
}

QRect CLDElement::GetRect(bool extended) const {
    const int left = static_cast<int>(m_nGridWidth) * m_nCol + m_nLeftMargin;
    const int width = m_nWidth * static_cast<int>(m_nGridWidth);
    int height = static_cast<int>(m_nGridHeight);
    // A comment block spans its own rows at comment height; the extended form doubles other
    // heights to take in the link down to the next row.
    if (m_eType == BlockComm)
        height = m_nRowSpan * static_cast<int>(m_nGridComment);
    else if (extended && HasVLink())
        height *= 2;
    return QRect(left, m_nTop, width, height);
}

void CLDElement::ChangeFold(int flags) {
    // The sense is inverted: bit 0 set in flags clears the fold bit, otherwise it is set.
    if (flags & 1)
        m_nFold &= ~1;
    else
        m_nFold |= 1;
}

bool CLDElement::IsTrans() const {
    return m_eType == Inst && m_strText == QStringLiteral("TRANS");
}

bool CLDElement::CanConnectMother() const {
    if (!IsOutput())
        return true;
    const QString name = GetInstructionName();
    return name == QLatin1String("MCR") || name == QLatin1String("NEXT") || name == QLatin1String("LBL") ||
           name == QLatin1String("RET");
}

namespace {

int CountOf(const CLDConnectorPtr& conn, bool head, bool notVisitedOnly) {
    // -1 keeps a missing connector apart from an empty list, which counts 0.
    if (!conn)
        return -1;
    if (head)
        return notVisitedOnly ? conn->GetNVstNumOfHeadList() : conn->GetNumOfHeadList();
    return notVisitedOnly ? conn->GetNVstNumOfTailList() : conn->GetNumOfTailList();
}

} // namespace

int CLDElement::GetNumOfConnStartHead() const {
    return CountOf(m_spStartConn, true, false);
}
int CLDElement::GetNumOfConnStartTail() const {
    return CountOf(m_spStartConn, false, false);
}
int CLDElement::GetNumOfConnEndHead() const {
    return CountOf(m_spEndConn, true, false);
}
int CLDElement::GetNumOfConnEndTail() const {
    return CountOf(m_spEndConn, false, false);
}
int CLDElement::GetNVstNumOfConnStartHead() const {
    return CountOf(m_spStartConn, true, true);
}
int CLDElement::GetNVstNumOfConnStartTail() const {
    return CountOf(m_spStartConn, false, true);
}
int CLDElement::GetNVstNumOfConnEndHead() const {
    return CountOf(m_spEndConn, true, true);
}
int CLDElement::GetNVstNumOfConnEndTail() const {
    return CountOf(m_spEndConn, false, true);
}
