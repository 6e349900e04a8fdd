#pragma once
// Operand validation and variable definition: the undefined names of an instruction line are offered for
// definition (locals written "#name" into the unit's table, globals into a variable file), a CALL of an
// FB with an instance name declares the instance at once, and names of variables and units are checked.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CCustomVarData;
class CLVTList;
class CMDIDocBase;

// An operand an instruction or FB/FC call expects, with the word written for it.
struct tagPdoObject {
    quint32 dwType = 0;  // EnumZQMDataType bits; several bits allow any of them
    int nCount = 1;      // the member's count for FB and FC parameters
    quint8 byFlag = 0;   // the member's direction for FB and FC parameters
    QString strText;     // the operand as written ("#name" for a local)
    QString strTypeName; // the parameter's type name for FB and FC parameters

    bool operator==(const tagPdoObject&) const = default;
};

// Results of AddStructVariable.
enum : int {
    STRUCT_VAR_NONE = 0,
    STRUCT_VAR_ADDED = 1,
    STRUCT_VAR_EMPTY = 2,
    STRUCT_VAR_INVALID = 3,
    STRUCT_VAR_USED = 4,
    STRUCT_VAR_LOOP = 5,
    STRUCT_VAR_NO_TYPE = 6,
};

// What the define-variable dialog is given.
struct tagDefineVarRequest {
    QList<tagPdoObject> operands;
    QStringList varFileNames;
    int localTableKind = 3;    // the document's local table kind, 3 without a document
    bool ladderFbOrFc = false; // an FB or FC written in LD
};
// The dialog: true on OK, with the confirmed variables ("#name" for locals, type and comment set) and
// the name of the variable file the globals go to.
using DefineVariableDialog =
    std::function<bool(const tagDefineVarRequest& request, CCustomVarData& confirmed, QString& varFile)>;
// Registers the dialog (the variable tables register theirs); returns the one it replaces. Without one
// the definition is cancelled.
DefineVariableDialog SetDefineVariableDialog(DefineVariableDialog dialog);

// Appends the line's undefined operands to out; 0, 1 when an FB instance was declared, or a code of
// AddStructVariable above 1. Mode 1 reads the line as ST.
int ValidateOperand(const QString& line, QList<tagPdoObject>& out, CLVTList* table, const QStringList& names,
                    int mode);
// A call text ("CALL target arguments", "-" for an empty argument; the word CALL may be left out): true when
// the project has a subroutine, FB or FC of the target's name (an instance after ":" aside) and the
// arguments pass as in a typed ST line, whose undefined names are appended to out.
bool CheckCallTarget(const QString& text, const QStringList& names, CLVTList* table,
                     QList<tagPdoObject>& out);
// Declares and offers the line's undefined operands for the document's unit.
int DefineLineOperands(const QString& line, CMDIDocBase* doc, int mode);
inline int DefineLineVariables(const QString& line, CMDIDocBase* doc, int mode) {
    return DefineLineOperands(line, doc, mode);
}
// True when the user confirmed the dialog and the variables were defined.
bool DefineVariables(const QList<tagPdoObject>& operands, CMDIDocBase* doc);
// True when the name is taken; an FB instance of fbType that is not declared yet is declared.
bool IsNameUsed(const QString& name, bool checkSubroutines, const QString& fbType);
inline bool FindVariable(const QString& name, bool checkSubroutines, const QString& fbType) {
    return IsNameUsed(name, checkSubroutines, fbType);
}
int AddStructVariable(const QString& name, const QString& typeName, CCustomVarData* set);
void AddModuleVariable(const QString& name, quint32 typeBits, QList<tagPdoObject>& out);
bool CheckProgramUnitName(const QString& name, int category);
