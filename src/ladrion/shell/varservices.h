#pragma once
// Variable and symbol services of the open project: the structure table and the verifier variable list
// the editors and the compiler check against (rebuilt only while a change flag is set), name and
// completion queries, comments, "go to definition", the instruction lists and the marks after a compile.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class CCustomVarData;
class CVarStructData;
class ICompileExecuter;

// Kinds of the verifier symbol list.
enum : int { VERIFIER_SYMBOL_SUBROUTINE = 1, VERIFIER_SYMBOL_FB_INSTANCE = 2, VERIFIER_SYMBOL_FC = 4 };

// The hub's structure table; the FB and FC structures are rebuilt first while the FB list is marked
// changed. Null without a project.
CVarStructData* GetStructData();
void RebuildSbrStructs();
// Rebuilds the verifier list while a change flag is set; false (with "211056" when showMessages) when a
// variable does not fit its type. The list keeps what was appended up to that variable.
bool RebuildVarVerifierData(bool showMessages);
// The IL verifier of the project with the verifier list up to date; with setActiveTable the hub gets
// the active program's local table first. Null without a project.
ICompileExecuter* GetILVerifier(bool setActiveTable);

void CollectGlobalVarNames(QStringList& names, bool withGVT);
// A name derived from base that no global name uses.
QString CollectVarNamesForCopy(const QString& base);
void CollectVarFileNames(QStringList& names);
// The FB names, ordinally sorted, joined by "|".
QString CollectFbNames();
// A copy of the FB's local variables from its open document or its file; null when none reads.
std::unique_ptr<CCustomVarData> GetFbLocalVarData(const QString& fbName);
// Appends the interface of the subroutine, FB or FC of that name to the set; true when a table was read.
bool ExportLVTToVarFile(const QString& unitName, CCustomVarData& set);
bool CopyVarFileToClipboard(const QString& varFileName);
// GVT symbols ("symbol [address]comment") and verifier variables whose names start with the prefix
// (case ignored); names, when given, receives the bare names.
void CollectSymbolCompletions(const QString& prefix, QStringList& out, QStringList* names = nullptr);
// Gives the first variable table holding the name the comment; true when one did.
bool UpdateVarComments(const QString& name, const QString& comment);
inline bool SetUserVarComment(const QString& name, const QString& comment) {
    return UpdateVarComments(name, comment);
}
// Opens the table that defines the variable at its row; false when no table holds it.
bool GotoVariableDefinition(const QString& name);
// Opens the FB variable table at the instance's row (the first row when there is no such instance).
bool OpenFbVarTable(const QString& instance);
// The IL operand list and the ST instruction names from the model; false without them.
bool LoadInstructionLists();
// Clears the "new" marks of the structures, the FB variable table, the variable files and the FB and FC
// units (not SFC ones) after a successful compile; only what changed is written.
void AfterCompile();

// The lists the editors read.
const QList<QPair<int, QString>>& GetVerifierSymbols();
const QStringList& GetILOperandList();
const QStringList& GetSTInstructionNames();
