#pragma once

#include "baslet/ladder/coordinate.h"
#include "platform/classregistry.h"

#include <QtGlobal>

// Serialisable base of the ladder and SFC grid elements: the grid position, a third value and the mark
// that tells the ladder element to rebuild its drawing.
class CElemBase : public CObject {
    DECLARE_RUNTIME_CLASS(CElemBase)

    CElemBase() = default;
    explicit CElemBase(const tagCoordinate& cell) : m_nRow(cell.nRow), m_nCol(cell.nCol) {}
    ~CElemBase() override = default;

    tagCoordinate GetCoordinate() const { return tagCoordinate(m_nRow, m_nCol); }

    // The third value, the column, then the row (32-bit each). The ladder elements write their own
    // records and never call it.
    void Serialize(CArchive& ar) override;

    qint32 m_nRow = -1;
    qint32 m_nCol = -1;
    qint32 m_nThird = 0;
    quint32 m_dwMark = 1; // set at construction: the ladder element's rebuild mark

protected:
    CElemBase(const CElemBase&) = default;
    CElemBase& operator=(const CElemBase&) = default;
};
