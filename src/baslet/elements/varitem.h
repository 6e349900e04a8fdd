#pragma once

#include "baslet/elements/oscilloelem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CArchive;
class CVarStructData;
class IHardwareDobrin;

// Type ids of a variable.
enum EnumVarType : int {
    VAR_TYPE_BOOL = 1,
    VAR_TYPE_INT = 2,
    VAR_TYPE_DINT = 3,
    VAR_TYPE_REAL = 4,
    VAR_TYPE_ARRAY = 5,
    VAR_TYPE_STRUCT = 6, // a structure or a function-block instance
    VAR_TYPE_POINTER = 7,
    VAR_TYPE_BOOLINT = 9, // a BOOL kept in a whole word
    VAR_TYPE_STRING = 10,
};

// Kind flags of a variable or structure.
inline constexpr quint32 kVarKindFbInstance = 0x1;
inline constexpr quint32 kVarKindFunction = 0x2;   // an FC's structure and its verifier variable
inline constexpr quint32 kVarKindSubroutine = 0x8; // a subroutine's interface structure
inline constexpr quint32 kVarKindSystem = 0x4;
inline constexpr quint32 kVarKindLibrary = 0x80000000;

// Layout modes of CreateMemberByStr.
enum EnumVarRowMode : int {
    VAR_ROW_STRUCT_MEMBER = 0,
    VAR_ROW_USER_TABLE = 1,
    VAR_ROW_FB_INSTANCE = 2,
    VAR_ROW_LOCAL_TABLE = 3,
};

inline constexpr int kMaxArrayCount = 10240;
inline constexpr int kMaxCommentLength = 127;
// The longest STRING the length dialog offers.
inline constexpr int kMaxStringLength = 256;
inline constexpr quint32 kNoElemAddress = 0xFFFFFFFF;

// One variable, structure definition, structure member or array element, with its members.
//
// Element addresses are 32-bit: the area in the top byte (X 0, Y 1, M 2, S 3, D 4, R 5, W 6) and the
// bit number below it (a bit area's element number, or a word's number times 16 plus the bit), so that
// adding a member's bit offset to a variable's address gives the member's address.
//
// Layout: BOOL members take one bit and pack; every other member starts on a 16-bit boundary, and a
// structure or an array element of a structure is rounded up to whole words. A STRING of n characters
// takes n + 1 bytes rounded up to an even count. POINTER values live in the pointer area, everything
// else in the retained or non-retained area of the variable that holds it.
class CVarItem {
public:
    CVarItem();
    CVarItem(const CVarItem&) = delete;
    CVarItem& operator=(const CVarItem&) = delete;
    virtual ~CVarItem();

    // Not empty, passes the subroutine-name rule (no leading digit, no punctuation, no reserved word,
    // no element address), and not beginning with "FB_", "FC_" (any case) or an underscore.
    static bool IsValidName(const QString& name);

    // A new member built from a table row (cell 0 is the row number and ignored), or null when the row
    // is refused: too few cells, invalid or duplicate name, unknown type, array count outside 1..10240,
    // a POINTER member of a structure, a structure that is missing or this item itself, a bad initial
    // value or element address.
    std::unique_ptr<CVarItem> CreateMemberByStr(const QStringList& row, int mode,
                                                const CVarStructData* structs) const;
    // The same for a row of a variable table: nameInUse tells whether the owner already has the name.
    static std::unique_ptr<CVarItem> CreateByStr(const QStringList& row, int mode,
                                                 const CVarStructData* structs, const QString& ownerName,
                                                 const std::function<bool(const QString&)>& nameInUse);

    // Members.
    CVarItem* AddStructMember(int index = -1);
    void InsertMember(int index, std::unique_ptr<CVarItem> member);
    void DeleteMember(int index);
    std::unique_ptr<CVarItem> TakeMember(int index);
    void Release();
    int GetMemberCount() const { return static_cast<int>(m_members.size()); }
    CVarItem* GetMember(int index) const;
    CVarItem* FindMemberByName(const QString& name) const;
    // A member path: dotted names with array indexes, starting with this item's name or a member name.
    CVarItem* FindSub(const QString& path) const;

    // Types and values.
    QString GetDataTypeName() const;
    QString GetSubDataTypeName() const;
    static QString TypeIdName(int typeId, const QString& typeText);
    // Sets type, element type and count from texts; false (unchanged) for an unknown type text.
    bool SetDataTypeByStr(const QString& type, const QString& elemType = {}, int count = 1);
    // Parses "T" or "T[n]" as CreateMemberByStr does; false for a malformed text or count.
    bool SetDataTypeByText(const QString& text);
    int GetZQMDataType() const;
    QString GetInitValStr() const;
    bool SetInitVal(const QString& text);
    bool SetNewVal(const QString& text);
    QString GetIoTypeStr() const;
    void SetIoTypeStr(const QString& text);
    void SetRemark(const QString& comment) { m_strComment = comment.left(kMaxCommentLength); }
    QString GetRemark() const { return m_strComment; }
    bool SupportType(quint32 mask) const { return (m_dwKind & mask) != 0; }
    bool IsStructType() const { return m_nDataType == VAR_TYPE_STRUCT; }
    bool IsArray() const { return m_nDataType == VAR_TYPE_ARRAY; }
    int GetStringLength() const;

    // Layout.
    // 0 when the size cannot be known (missing structure, bad count or length, a structure that
    // contains itself); the size in bits goes to sizeBits.
    int CheckVarSize(const CVarStructData* structs, int* sizeBits = nullptr) const;
    // Rebuilds the members of structure and array variables from the current definitions, keeping the
    // initial and new values of members that kept name and type. False when a definition is missing.
    bool UpdateInitValue(const CVarStructData* structs);
    // Recomputes the area sizes and member offsets from the members; retained -1 takes the own flag.
    void UpdateSizeAndOffsetNew(int retained = -1);
    // Gives the item its element address and every member the address plus its offset.
    void UpdateAddrNew(quint32 address);
    void UpdateAllName(const QString& prefix);
    // Binds the element address text against the model's ranges: the address, or none when the model
    // does not have the element.
    void UpdateElem(IHardwareDobrin* hardware);
    // The element address of the bound element text (a plain element or a word bit; X and Y octal), or
    // kNoElemAddress; letters and number receive the register and its number.
    quint32 GetBoundElemAddress(QString* letters = nullptr, int* number = nullptr) const;
    // A structure definition's size in bits (0 when invalid), giving its members their offsets.
    int UpdateDefinitionSize(const CVarStructData* structs);
    int GetSizeBits() const { return m_nRetainSize + m_nNonRetainSize + m_nPointerSize; }

    std::unique_ptr<CVarItem> Copy(int withAddress) const;
    bool FindElem(const QString& element) const;
    int CompareStructData(const CVarItem& other) const;
    // Rows: name, type, length in bytes, address ("%08X"), "RW" or "RO".
    void ExportHmi(QList<QStringList>& rows, const QString& prefix) const;
    void ExportOscillo(QList<tagOscilloElem>& channels, const QString& prefix, bool includeAll) const;

    // Element address encoding (see above); 0xFFFFFFFF for registers outside X, Y, S, M, D, R, W.
    static quint32 GetAddrByElem(const QString& letters, int number, int bit);
    // "X17" (X and Y octal unless decimalXY), "D100", "D100.5"; empty for an address of no area.
    static QString GetElemByAddr(quint32 address, int decimalXY = 0);

    // Every field but the new flag, the compare mark and the current value, then the members. Loading
    // raises a CArchiveException for nesting or counts that no table can hold.
    void Serialize(CArchive& ar);

    QString m_strName;
    int m_nDataType = VAR_TYPE_BOOL;
    int m_nElemType = VAR_TYPE_BOOL; // element type of an array
    int m_nElemCount = 1;
    QString m_strTypeName; // structure or function-block name, "STRING:<n>" (also of array elements)
    int m_nStructId = 0;
    int m_nIoType = 3; // EnumParamIOType; new variables are TEMP
    int m_bRetain = 0;
    int m_bAttribute = 1; // the yes/no column of the user table (HMI export mark)
    int m_bNew = 0;
    quint32 m_dwAllowType = 0; // EnumZQMDataType bits of the operand a defined variable came from
    quint32 m_dwKind = 0;
    int m_bHidden = 0;
    int m_bReadOnly = 0;
    QString m_strAddress; // bound element address
    qint32 m_nInitVal = 0;
    double m_dInitVal = 0;
    QString m_strInitVal; // STRING initial value
    QString m_strComment;
    QString m_strCurValue;
    QString m_strNewValue;
    QString m_strFullName;
    int m_nFoldState = 0; // 2 folded
    quint8 m_cCompareMark = 0;
    int m_nRetainSize = 0;
    int m_nNonRetainSize = 0;
    int m_nPointerSize = 0;
    int m_nOffset = 0; // bits from the start of the holder's area
    quint32 m_dwAddr = kNoElemAddress;
    QString m_strSource;
    // The compiled program's steps of a function-block instance's code (first and last), -1 when not
    // compiled. The compiler sets them in the compiled set; they are not part of the archive form.
    int m_nStepStart = -1;
    int m_nStepEnd = -1;

private:
    bool ParseValue(int type, const QString& text, QString* normalized, bool store);
    bool UpdateInitValueDepth(const CVarStructData* structs, int depth);
    int CheckVarSizeDepth(const CVarStructData* structs, int depth) const;
    int DefinitionLayout(const CVarStructData* structs, int depth, std::vector<int>* offsets) const;
    int LayoutMembers(int retained);
    void UpdateMemberNames();
    void SerializeDepth(CArchive& ar, int depth);
    void CopyFieldsTo(CVarItem& target, int withAddress) const;

    std::vector<std::unique_ptr<CVarItem>> m_members;
};
