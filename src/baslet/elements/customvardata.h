#pragma once

#include "baslet/elements/operand.h"
#include "baslet/elements/varitem.h"

#include <QString>

#include <memory>
#include <vector>

class CArchive;
class CVarStructData;

// Results of GetOperandData.
enum EnumOperandResult : quint16 {
    OPERAND_NONE = 0, // the text names no variable (it may be a plain element)
    OPERAND_RESOLVED = 1,
    OPERAND_BAD_SYNTAX = 2,    // brackets or dots out of place
    OPERAND_NO_MEMBER = 3,     // a member or element the variable does not have
    OPERAND_BAD_INDEX = 4,     // an index that is no constant or lies outside the array
    OPERAND_NOT_ARRAY = 5,     // an index on a variable that is no array
    OPERAND_NOT_STRUCT = 6,    // a member of a variable that is no structure
    OPERAND_WHOLE_REFUSED = 7, // an array or structure where the options want a value
    OPERAND_HIDDEN = 8,        // a hidden member
    OPERAND_LOCAL_FORM = 9,    // "#name" without local variable data
};

// Options of GetOperandData (the bus scan passes 1, 0, 1, 0, 0).
struct tagOperandOptions {
    int bMembers = 1;   // resolve member paths and array elements, else top-level names only
    int bLocalHash = 0; // a text "#name" names a local variable of the second set
    int bElements = 0;  // element address texts resolve as operands bound to that element
    int bWhole = 0;     // arrays and structures resolve as a whole
    int bWritable = 0;  // refuse read-only variables (result 7)
};

// A set of user variables: the user variable file, the FB variable table, a unit's local variables, the
// system variables or the merged verifier set. Editing views empty m_strCache after every change.
class CCustomVarData {
public:
    CCustomVarData() = default;
    CCustomVarData(const CCustomVarData&) = delete;
    CCustomVarData& operator=(const CCustomVarData&) = delete;
    virtual ~CCustomVarData() = default;

    // Clipboard formats of the tables.
    static const QString m_ClipFormatVar;      // "CF LR_VAR"
    static const QString m_ClipFormatFbLvt;    // "CF LR_FBLVT"
    static const QString m_ClipFormatFcLvt;    // "CF LR_FCLVT"
    static const QString m_ClipFormatStruct;   // "CF LR_STRUCT"
    static const QString m_ClipFormatFbTable;  // "CF LR_FBTB"
    static const QString m_ClipFormatVarTable; // "CF LR_VARTB"

    // 1 when read; 0 with the set unchanged when the file is missing or not a variable file.
    int OpenFile(const QString& path);
    // 1 when written (atomically: the old file stays on failure).
    int SaveFile(const QString& path) const;
    // Table name, variable count and variables (the archive form of CVarItem).
    void Serialize(CArchive& ar);

    void Release();
    int GetCount() const { return static_cast<int>(m_vars.size()); }
    CVarItem* GetAt(int index) const;
    int IndexOf(const CVarItem* var) const;
    // A new variable (new flag set) at index, -1 at the end.
    CVarItem* AddVar(const QString& name, int index = -1);
    // Inserts a variable built elsewhere (owned from now on).
    CVarItem* InsertVar(std::unique_ptr<CVarItem> var, int index = -1);
    // A function-block instance (type 6, kind flag 1, new flag) whose members are the variables of
    // unitSet, which is emptied and deleted.
    CVarItem* AddFbVar(const QString& name, const QString& fbType, std::unique_ptr<CCustomVarData> unitSet,
                       int index = -1);
    void DeleteVar(int index);
    // A new set with copies of every variable (their addresses too with withAddress) and the table name.
    std::unique_ptr<CCustomVarData> Copy(int withAddress) const;
    CVarItem* FindVarByName(const QString& name) const;
    // The function-block instance whose compiled code holds the step, or null.
    CVarItem* FindVarByStep(int step) const;
    // A variable or a member by path ("a.b[2]").
    CVarItem* FindVar(const QString& path) const;
    void GetIoTypeNum(int& nonTemp, int& temp) const;
    QString GetNextVarName(const QString& base) const;
    // Orders the variables IN, OUT, IN_OUT, TEMP, keeping their order within a class.
    void ReArrangeIoType();
    // Clears every variable's new flag; true when one was set.
    bool ResetNewFlag();
    // 1 when the name is a variable or member of the unit's data, 2 when of the verifier set, else 0.
    static int CheckIsCustomVar(const QString& name, const CCustomVarData* verifier,
                                const CCustomVarData* unit);
    // set 0 reads, 1 writes the comment of a variable or member; false for an unknown name or a constant.
    // found, when given, receives the item.
    bool GetOrSetVarComment(const QString& path, QString& comment, CVarItem** found, int set);
    // 1 when a variable of the set used the old structure name, which it now has changed to the new one.
    int ChangeVarStruct(const QString& oldType, const QString& newType);
    // Deletes the variables that allSet no longer has; true when some went.
    bool DeleteNoUseVar(const CCustomVarData& allSet);
    // Rebuilds members, sizes and offsets of every variable; false when a structure is missing (the
    // other variables are still rebuilt).
    bool UpdateMemberInitValue(const CVarStructData* structs);
    // Gives every variable the address of the instance's member of the same name; false when the instance
    // lacks one of them.
    bool UpdateLvtAddr(const CVarItem& instance);
    // Re-sizes every variable and takes over the address of its namesake in the compile set; failed
    // names the first variable whose namesake is missing or of another type (empty when none).
    bool UpdateVarAddr(QString& failed, const CCustomVarData& compileSet, const CVarStructData* structs);
    // The set becomes copies of the structure's members.
    void SetLvtDataByStruct(const CVarItem& structure);
    int CompareData(const CCustomVarData& other) const;
    // Aligns both sets by variable name (placeholders inserted) and marks every variable equal,
    // changed, only here or only there (the compare marks of the local variable tables).
    void UpdateCompareData(CCustomVarData& other);

    // The set on the system clipboard under one of the formats above (a private MIME type each); false
    // without a GUI application. PasteFromClip replaces the set, its table name
    // too; false, the set unchanged, when the
    // clipboard holds no readable table of that format.
    bool CopyToClip(const QString& format) const;
    bool PasteFromClip(const QString& format);

    // Resolves op.m_strText through set (then second); "#name" looks only in second. Returns an
    // EnumOperandResult.
    static quint16 GetOperandData(tagOperand& op, const CCustomVarData* set, const CCustomVarData* second,
                                  const tagOperandOptions& options = {});
    static quint16 GetOperandData(tagOperand& op, const CCustomVarData* set, const CCustomVarData* second,
                                  int f1, int f2, int f3, int f4, int f5 = 0);
    // The name of the variable or member at op.m_dwAddr; empty when none sits there.
    void DisGenOperandData(tagOperand& op) const;

    QString m_strTableName;
    QString m_strInstName; // instance being monitored; empty: local operands are not monitored
    QString m_strCache;
    int m_bChanged = 0;

private:
    std::vector<std::unique_ptr<CVarItem>> m_vars;
};
