#pragma once

#include "baslet/elements/elementtypes.h"

#include <QString>
#include <QtGlobal>

// One index block of a resolved variable operand: the first and the last index value and the size of one
// element between them. The descriptor text carries the first and the last value.
struct tagIndexBlock {
    quint32 dwFirst = 0;
    quint16 wStep = 0;
    quint32 dwLast = 0;

    bool operator==(const tagIndexBlock&) const = default;
};

// One element or variable entry of a monitor, force or write list. Entries are created with new, owned by
// the map or list that holds them and deleted through the virtual destructor; copies copy every field.
struct tagSoftAddr {
    tagSoftAddr() = default;
    // (name, register code, symbol text, data type, offset): the form the program models build operand
    // records with, mostly as (name, 0, "", type, 0).
    tagSoftAddr(const QString& name, int reg, const QString& symbol, int dataType, int offset);
    tagSoftAddr(const tagSoftAddr&) = default;
    tagSoftAddr& operator=(const tagSoftAddr&) = default;
    virtual ~tagSoftAddr() = default;

    // The map key of this entry: type character + name (the name is the descriptor text for variables).
    QString GetKey() const { return MakeSoftAddrKey(m_nDataType, m_strName); }
    bool IsVariable() const { return m_nOperandKind != 0; }
    // The descriptor text of a resolved variable operand: address, flags, first and last index of the
    // first block, and of the second block for the kinds ')' and ','.
    QString MakeDescriptorText() const;
    static bool IsDoubleIndexKind(quint8 kind) { return kind == ')' || kind == ','; }

    // Upper-cased element address ("D100"), an operand text, or a variable's descriptor text
    // "%d&%d&%d&%d" / "%d&%d&%d&%d&%d&%d".
    QString m_strName;
    QString m_strSymbol;
    // "ON"/"OFF" for bits, decimal text for numbers; a read INT of 0x8000 or more comes back negative.
    QString m_strValue;
    int m_nDataType = 0; // EnumZQMDataType; 575 for the value behind a pointer
    int m_nRegister = 0;
    int m_nOffset = 0;
    // Not monitorable: a constant, the placeholder "-", or an operand that did not resolve.
    int m_bSkip = 0;
    int m_nForceState = FORCE_NONE; // EnumForceQueryResult
    int m_nFlag = 0;
    int m_bUpdated = 0;     // set by the poller when a value arrived
    int m_nOperandKind = 0; // non-zero for user-variable operands
    int m_bNotWritable = 0;
    QString m_strKeyAddr; // the element address, or the operand descriptor of a variable
    int m_bVarMark = 0;   // the entry carries a variable descriptor (protocol modes 6 to 11)
    // Kind (letter) character of a resolved operand: ')' and ',' indexed twice, '"' '#' '\'' '(' indexed
    // once, '&' the target of a pointer, '!' bound to a fixed element address, '$' a string.
    quint8 m_cKind = 0;
    quint8 m_nFlags = 0; // 4-bit flags of the descriptor
    quint32 m_dwVarAddr = 0;
    tagIndexBlock m_index1;
    tagIndexBlock m_index2;
    int m_nStrSizeBits = 0;
    int m_nDeclType = 0;   // declared type of a 575 operand
    int m_nActualType = 0; // the type that came with a 575 value
    int m_nResolveFlag = 0;
    int m_bReceived = 0;
    int m_bNoFixedAddr = 0; // second mark: a variable operand without a fixed element address
};
