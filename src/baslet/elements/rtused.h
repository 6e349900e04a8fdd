#pragma once

#include <QList>
#include <QString>

class CCrossRefInfo;

// One use of one element, as the element usage map places it: an element record names its register,
// offset, the start of its map row and its column there; a symbol record has no register letters and
// counts the consecutive elements the symbol covers.
struct CRTUsed {
    QString m_strElemName; // "X17" (X and Y octal), "D100"; the symbol itself for a symbol record
    QString m_strRowKey;   // the row start: "X10", "D100"
    QString m_strRegName;  // "" for a symbol
    int m_nOffset = 0;
    int m_nColumn = 0;                // offset mod 10 (mod 8 for X and Y); a symbol: the elements it covers
    CCrossRefInfo* m_pInfo = nullptr; // the use, owned by the cross-reference data

    // The records of one use: one for an element, one per bit of a Kn group, one more for the index
    // register of an indexed element, one for a symbol; none for a constant or a local symbol ("#").
    static QList<CRTUsed> FromInfo(CCrossRefInfo* info);
};
