#pragma once

#include "baslet/core/basedata.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// The element memory image: the bit area M (one word per element, 0 or 1), the word areas D, R and W,
// the retained-variable area, and how the element memory dialog shows them.
class CElemMemoryData : public CBaseData {
    DECLARE_RUNTIME_CLASS(CElemMemoryData)

    // Area numbers of the transfers and of the view setting.
    enum EnumArea : int { AREA_D = 0, AREA_M = 1, AREA_R = 2, AREA_W = 3, AREA_VAR = 4 };
    // Most elements one area of a file may hold; a larger count marks a damaged file.
    static constexpr quint32 kMaxAreaSize = 0x100000;

    CElemMemoryData();
    ~CElemMemoryData() override;

    // Sets the sizes of M, D, R and W (this order); with clear every value becomes 0, otherwise the
    // values that still fit are kept.
    void InitData(int mCount, int dCount, int rCount, int wCount, int clear);
    // Sets the size of the variable area and clears it.
    void InitVarSize(int words);
    int GetAreaSize(int area) const;
    int GetVarSize() const { return GetAreaSize(AREA_VAR); }
    // One word of an area: 0 beyond it. SetWord stores nothing beyond the area and then answers false.
    quint16 GetWord(int area, int index) const;
    bool SetWord(int area, int index, quint16 value);

    int OpenElemMemory(const QString& path) { return OpenFile(path); }
    int SaveElemMemory(const QString& path) { return SaveFile(path); }

    // Copies count elements from first: words two bytes each, high byte first; M bits eight to a byte,
    // the first element in the lowest bit. 0, with bytes emptied, for an unknown area, a negative first
    // or count, or a request that runs past the end of the area: the image holds no values there, and
    // zeros made up for them would overwrite the controller's data.
    int GetElemBytes(int area, int first, int count, QByteArray& bytes) const;
    // Stores elements in the same layout; elements beyond the area are left out. 0 (nothing stored) for
    // an unknown area, a negative first or count, or too few bytes.
    int SetElemBytes(int area, int first, int count, const QByteArray& bytes);

    // 1 when both images hold the same areas and view settings.
    int CompareData(const CElemMemoryData& other) const;

    // After the document header: the sizes of M, D, R, W and the variable area, the five view
    // settings (all 32-bit), then the words of M, D, R, W and the variable area (16-bit each).
    void Serialize(CArchive& ar) override;

    // View settings of the element memory dialog.
    quint32 m_nAreaIndex = AREA_D; // 0 D, 1 M, 2 R, 3 W
    quint32 m_nDataType = 0;       // 0 INT, 1 DINT, 2 REAL
    quint32 m_nFormat = 0;         // 0 decimal, 1 hexadecimal
    quint32 m_bStringInput = 0;
    quint32 m_bOddAlign = 0;

protected:
    void DeleteContents() override;

private:
    QList<quint16>* Area(int area);
    const QList<quint16>* Area(int area) const;

    QList<quint16> m_arrM;
    QList<quint16> m_arrD;
    QList<quint16> m_arrR;
    QList<quint16> m_arrW;
    QList<quint16> m_arrVar;
};
