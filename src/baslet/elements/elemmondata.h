#pragma once

#include "baslet/core/basedata.h"
#include "baslet/elements/elemmonarray.h"

class CGVTList;

// The monitor table document: the document header, then its rows.
class CElemMonData : public CBaseData {
    DECLARE_RUNTIME_CLASS(CElemMonData)

    CElemMonData();
    ~CElemMonData() override;

    CElemMonArray* GetElemMonArray() { return &m_array; }
    const CElemMonArray* GetElemMonArray() const { return &m_array; }

    // Every row's element in symbol form (flag 1) or address form (flag 0) where the list knows it.
    void SetAddressingWay(const CGVTList* list, int flag);
    // 1 when both tables hold the same rows.
    int CompareData(const CElemMonData& other) const { return m_array.CompareData(other.m_array); }

    void Serialize(CArchive& ar) override;

protected:
    void DeleteContents() override;

private:
    CElemMonArray m_array;
};
