#pragma once

#include <QString>
#include <QtGlobal>

class CArchive;
class CCustomVarData;
class CGVTList;
class CSoftAddrMap;

// Display format of a monitor row.
enum EnumDisplayType : int {
    DISPLAY_BINARY = 0,
    DISPLAY_DECIMAL = 1,
    DISPLAY_HEX = 2,
};

// One row of a monitor table: an element, a variable (level 1) or a member of one (level 2 and more).
class CElemMonItem {
public:
    CElemMonItem() = default;

    // The element name for levels 0 and 1, the member name below them.
    QString GetVarName() const { return m_nLevel <= 1 ? m_strElemName : m_strMemberName; }
    QString GetElemName() const { return m_strElemName; }
    void SetElemName(const QString& name) { m_strElemName = name; }
    QString GetMemberName() const { return m_strMemberName; }
    void SetMemberName(const QString& name) { m_strMemberName = name; }
    int GetLevel() const { return m_nLevel; }
    void SetLevel(int level) { m_nLevel = static_cast<quint16>(level); }

    int GetDataType() const { return m_nDataType; }
    void SetDataType(int type) { m_nDataType = type; }
    // "INT", "DINT", "REAL", "Array", "Struct", "POINTER", "*POINTER", "STRING", else "BOOL".
    QString GetDataTypeStr() const;
    // The reverse; any other text leaves the type.
    void SetDataTypeStr(const QString& text);
    int GetDisplayType() const { return m_nDisplayType; }
    void SetDisplayType(int display) { m_nDisplayType = display; }
    QString GetCurValue() const { return m_strCurValue; }
    void SetCurValue(const QString& value) { m_strCurValue = value; }
    QString GetNewValue() const { return m_strNewValue; }
    void SetNewValue(const QString& value) { m_strNewValue = value; }
    // Check bits of the row (1 and 2 name faults of the value and the address), 0 outside 1..3.
    int GetCheckResult() const { return m_nCheckResult >= 1 && m_nCheckResult <= 3 ? m_nCheckResult : 0; }
    void SetCheckResult(int result) { m_nCheckResult = result; }

    // The element name, or the symbol's address when the global table knows it as a symbol.
    QString GetAddress(const CGVTList* list) const;
    // Symbol form (flag 1) or address form (flag 0) of the element name, where the list knows it.
    void SetAddressingWay(const CGVTList* list, int flag);

    // Puts the row into a monitor, force or write map. A global symbol stands for its address; another
    // name is resolved as a user variable through varData, and a plain element stays as it is. A variable
    // is refused when it does not resolve, is an Array or Struct, has another type than the row, when
    // forcing, or, when not monitoring, when it is a POINTER or read-only. Monitoring a bit of a D, R or W
    // word watches the word, as INT. A new entry carries the current value (monitoring) or the new value
    // (a *POINTER new value with a "." is sent as the decimal of its float bits). 0 for an empty name or
    // a refused variable; 1 otherwise, also when the key was in the map already.
    int PutIntoBuffer(CSoftAddrMap& map, const CGVTList* list, int force, int monitor,
                      const CCustomVarData* varData) const;

    // u32 (level << 16 | display format), u32 data type, u32 check result, new value, element name.
    void Serialize(CArchive& ar);

    bool operator==(const CElemMonItem&) const = default;

private:
    quint16 m_nLevel = 0;
    QString m_strMemberName;
    QString m_strElemName;
    int m_nDisplayType = DISPLAY_DECIMAL;
    int m_nDataType = 4; // INT
    QString m_strCurValue;
    QString m_strNewValue;
    int m_nCheckResult = 0;
};
