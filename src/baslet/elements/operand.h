#pragma once

#include "baslet/elements/softaddr.h"

#include <QString>
#include <QtGlobal>

class CVarItem;

// Operand kind characters, the high byte of the operand code.
inline constexpr quint8 kOperandFixedAddress = '!'; // a variable or member bound to a fixed element address
inline constexpr quint8 kOperandVariable = '%';     // a variable whose address the compiler has not fixed yet
// The low nibble of the operand code names the source: an element address, global or local variable data.
inline constexpr quint16 kOperandSourceElement = 0x4;
inline constexpr quint16 kOperandSourceGlobal = 0x1;
inline constexpr quint16 kOperandSourceLocal = 0x2;
// Operand code of an operand given by an element address (the form DisGenOperandData is handed).
inline constexpr quint16 kOperandCodeElemAddress = (kOperandFixedAddress << 8) | kOperandSourceElement;

// An operand text and what resolving it found.
struct tagOperand {
    QString m_strText; // set by the caller
    QString m_strName; // canonical name: declared letter case, members joined by ".", indexes "[n]"
    quint32 m_dwAddr = 0xFFFFFFFF; // element address
    quint32 m_dwDataType = 0;      // EnumZQMDataType
    // Operand code: kind character in bits 8-15, the descriptor's 4-bit flags in bits 4-7, the source in
    // bits 0-3.
    quint16 m_wType = 0;
    int m_bWritable = 0;
    // Descriptor numbers of a variable operand (see tagSoftAddr).
    quint32 m_dwVarAddr = 0;
    tagIndexBlock m_index1;
    tagIndexBlock m_index2;
    int m_nStrSizeBits = 0;
    CVarItem* m_pVarItem = nullptr; // the resolved variable, member or element; borrowed

    quint8 GetKind() const { return static_cast<quint8>(m_wType >> 8); }
    quint8 GetFlags() const { return static_cast<quint8>((m_wType >> 4) & 0xF); }
    // The packed descriptor: the operand code in the low half, the data type's low 16 bits above it.
    quint32 GetPackedDescriptor() const { return m_wType | (m_dwDataType & 0xFFFF) << 16; }
    // Copies the resolved fields into a monitor entry and gives it its descriptor name.
    void FillSoftAddr(tagSoftAddr& entry) const;
};
