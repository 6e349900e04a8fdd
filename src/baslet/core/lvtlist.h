#pragma once
// The local variable table of a program unit.

#include "baslet/core/sharedtypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CArchive;
class CCustomVarData;
class CVarItem;
class CVarStructData;
class IHardwareDobrin;

// One local variable.
class CLVTItem {
public:
    // Check result bits.
    enum : int { CHECK_DUPLICATE = 0x01 };
    // Compare mark: bit 7 marks a placeholder for a variable of the other table; low bits 0 equal,
    // 1 changed, 2 only in the left table, 3 only in the right table.
    enum : quint8 {
        MARK_EQUAL = 0,
        MARK_CHANGED = 1,
        MARK_LEFT_ONLY = 2,
        MARK_RIGHT_ONLY = 3,
        MARK_PLACEHOLDER = 0x80
    };

    CLVTItem() = default;
    CLVTItem(const QString& name, EnumParamIOType io, int dataType, const QString& address = {},
             const QString& comment = {});

    const QString& GetValueName() const { return m_strName; }
    void SetValueName(const QString& name) { m_strName = name; }
    const QString& GetAddress() const { return m_strAddress; }
    void SetAddress(const QString& address) { m_strAddress = address; }
    const QString& GetComment() const { return m_strComment; }
    void SetComment(const QString& comment) { m_strComment = comment; }
    int GetCheckResult() const { return m_nCheckResult; }
    void SetCheckResult(int result) { m_nCheckResult = result; }
    EnumParamIOType GetIOType() const { return m_eIOType; }
    void SetIOType(EnumParamIOType io) { m_eIOType = io; }
    int GetDataType() const { return m_nDataType; }
    void SetDataType(int dataType) { m_nDataType = dataType; }
    quint8 GetCompareMark() const { return m_byCompare; }
    void SetCompareMark(quint8 mark) { m_byCompare = mark; }

    // "IN", "OUT", "IN_OUT", "TEMP"; any other text sets TEMP.
    QString GetIOTypeStr() const;
    void SetIOTypeStr(const QString& text);
    // "BOOL", "INT", "DINT", "REAL"; any other text sets BOOL.
    QString GetDataTypeStr() const;
    void SetDataTypeStr(const QString& text);

    static QString IOTypeText(EnumParamIOType io);
    static EnumParamIOType IOTypeFromText(const QString& text);
    // Number of 16-bit words the variable takes in the local word area (0 for BOOL).
    int GetWordCount() const;

    // Same name (case ignored), IO class, type, address (case ignored) and comment.
    bool IsSameAs(const CLVTItem& other) const;
    // With a structure table: the structures the variables use (and those they contain) are kept as
    // system copies named "SYS_" + name, and the variables refer to the copies; with flag non-zero the
    // function-block structures ("FB_") are left as they are. With none the copies lose the prefix and
    // the system mark again, and so do the references.
    void UpdateStruct(const CVarStructData* structures, int flag);

    // Body: POU kind (i32), item count, items; kinds 4 and 5 add a presence byte and the variable set.
    void Serialize(CArchive& ar);

private:
    QString m_strName;
    EnumParamIOType m_eIOType = PARAM_IO_TEMP;
    int m_nDataType = 1; // BOOL
    QString m_strAddress;
    QString m_strComment;
    int m_nCheckResult = 0;
    quint8 m_byCompare = MARK_EQUAL;
};

class CLVTList {
public:
    // Program unit kinds.
    enum : int { POU_MAIN = 0, POU_SUB = 1, POU_INT = 2, POU_DEFAULT = 3, POU_FB = 4, POU_FC = 5 };
    static constexpr int kMaxTemp = 64;
    static constexpr int kMaxParams = 16; // IN, OUT and IN_OUT together

    CLVTList();
    ~CLVTList();
    CLVTList(const CLVTList& other);
    CLVTList& operator=(const CLVTList& other);

    // Kinds 4 and 5 keep their variables in their own variable set instead of items.
    int m_nPOUType = POU_DEFAULT;
    bool HasVarSet() const { return m_nPOUType == POU_FB || m_nPOUType == POU_FC; }
    // The variable set of a function block or function (with its instance name); null until one is set.
    CCustomVarData* GetVarData() const { return m_pVarData.get(); }
    void SetVarData(std::unique_ptr<CCustomVarData> data);
    // Copies of the structures the variables use, kept by UpdateStruct; a library file carries them.
    const std::vector<std::unique_ptr<CVarItem>>& GetStructs() const { return m_structs; }
    void SetStructs(std::vector<std::unique_ptr<CVarItem>> structs);

    int GetSize() const { return int(m_items.size()); }
    // Raises CInvalidArgException for an index out of range.
    CLVTItem* GetAt(int index) const;
    void Add(std::unique_ptr<CLVTItem> item);
    // Inserts an empty item at index with the IO class of the item there (TEMP past the end).
    CLVTItem* AddElemAt(int index);
    // Appends n empty TEMP items.
    void AddElemToEnd(int count);
    // Takes the item out of the table (and its maps); the caller owns it.
    std::unique_ptr<CLVTItem> RemoveAt(int index);
    void RemoveAll();

    // Limits: at most 64 TEMP items and 16 others.
    bool CanAddLine(int count) const;
    bool CanDelLine(int index) const;
    bool CanInsertLine(int index) const;
    bool CanModifyIO(int index, const QString& ioText) const;

    // Sets CHECK_DUPLICATE on items whose non-empty names occur more than once (case ignored), clears it
    // on the others.
    void CheckNameUnique();
    // Orders the items IN, OUT, IN_OUT, TEMP, keeping the order within a class.
    void ReArrange();
    // Assigns local element addresses from the model's ranges: BOOL items get LM bits, INT one V word,
    // DINT and REAL two consecutive V words. index -1 handles every item, else only that one (the
    // others keep their addresses). With keep non-zero, items whose address is still valid keep it.
    // Items without a name lose their address. message is "" or the text to show for an overflow.
    void ReAssignAddress(QString& message, int keep, IHardwareDobrin* hardware, int index = -1);
    void UpdateAddrMap(const QString& oldKey, CLVTItem* item);
    void UpdateNameMap(const QString& oldKey, CLVTItem* item);
    void RefreshMap();

    // Look-ups; a leading "#" of a name is ignored, names and addresses compare without case.
    bool FindAddressByName(const QString& name, QString& address, int* dataType = nullptr) const;
    bool FindNameByAddress(const QString& address, QString& name) const;
    bool GetCommFromAddr(const QString& address, QString& comment, QString* typeText = nullptr) const;
    bool GetCommFromName(const QString& name, QString& comment, QString* typeText = nullptr) const;
    bool SetCommByAddr(const QString& address, const QString& comment);
    // Appends address, name and comment of every item with an address and no check error; nothing when
    // either of the first two lists is null.
    void GetAddrAndSymbolList(QStringList* addresses, QStringList* symbols, QStringList* comments) const;

    // Header line and one line per variable in columns of 10, 33, 15, 15, 15, 20 and 30 characters.
    void GetPrintStrArray(QStringList& lines) const;

    // 1 when equal: same kind, then item by item (kinds 4 and 5 compare their variable sets).
    int CompareData(const CLVTList& other) const;
    // Aligns this (left) table with the other (right) one by variable names: placeholders are inserted
    // so that the same names stand side by side, and every item gets its compare mark.
    void UpdateCompareData(CLVTList& other);

    // With a structure table: the structures the variables use (and those they contain) are kept as
    // system copies named "SYS_" + name, and the variables refer to the copies; with flag non-zero the
    // function-block structures ("FB_") are left as they are. With none the copies lose the prefix and
    // the system mark again, and so do the references.
    void UpdateStruct(const CVarStructData* structures, int flag);

    // Body: POU kind (i32), item count, items; kinds 4 and 5 add a presence byte and the variable set.
    void Serialize(CArchive& ar);

private:
    int CountIO(bool temp) const;
    CLVTItem* FindByName(const QString& name) const;
    CLVTItem* FindByAddress(const QString& address) const;

    std::vector<std::unique_ptr<CLVTItem>> m_items;
    QHash<QString, CLVTItem*> m_mapName;    // upper-cased name -> first item of that name
    QHash<QString, CLVTItem*> m_mapAddress; // upper-cased address -> first item at that address
    std::unique_ptr<CCustomVarData> m_pVarData;
    std::vector<std::unique_ptr<CVarItem>> m_structs;
};
