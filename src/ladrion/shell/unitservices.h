#pragma once
// Services on the program units and variable files of the open project as a whole: renaming calls and
// structure types everywhere, dropping variables that no longer exist, a unit's local table whether its
// window is open or not, the variable file of a paste, deleting a file, names, and reading an operand's
// words from the controller. Open documents change through their editors, closed files in place.

#include "baslet/core/projectrecords.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

class CCustomVarData;
class CLVTList;

// Renames the calls of oldName to the entry's (new) name in every other unit that is not a data table
// or a library unit; protected closed units stay as they are. An FB's instances follow in the FB
// variable table.
void UpdateCallNames(const QString& oldName, const tagFileProp& renamed);
void RenameStructType(const QString& oldType, const QString& newType);
// After the variable addresses were recomputed: the variable files drop variables the all-variable set
// no longer has; "210988" is shown.
void UpdateAllVarViews();
// A copy of the unit's local table from its open document or its file; false for a data table or a file
// that does not read.
bool GetUnitLVTList(const tagFileProp& entry, CLVTList& out);
inline bool CopyUnitLVT(const tagFileProp& entry, CLVTList& out) {
    return GetUnitLVTList(entry, out);
}
// A new variable file named after name ("name_<n>", the first free); its file id, 0 without a project.
std::uint32_t NewVarFileForPaste(const QString& name);
void DeleteProjectFile(std::uint32_t fileId);
// Data paths of the IL, LD, SFC and ST units without the library mark, in file-table order.
void CollectProgramFilePaths(QStringList& paths);
inline void CollectProgramNames(QStringList& paths) {
    CollectProgramFilePaths(paths);
}
// With acceptAsIs the name itself when free; else the first free "name_<n>" (case ignored).
QString MakeUniqueName(const QString& name, const QStringList& used, bool acceptAsIs);
// Trimmed; categories 4 and 5 get the "FB_" or "FC_" prefix when it is missing (case ignored).
QString CheckPOUName(const QString& name, int category);
inline QString MakePOUName(const QString& name, int category) {
    return CheckPOUName(name, category);
}
// True for a valid name nobody uses: "#name" against the local table, other names against used.
bool IsNewNameValid(const QString& name, const QStringList& used, const CLVTList* local,
                    const QStringList& reserved);
// Reads count words of a variable or element address from the controller, in pieces of at most 1000
// words; false for a text that is neither or a link failure (the words read so far stay in words).
bool ReadOperandWords(const QString& operand, int count, QVector<std::uint16_t>* words,
                      const CCustomVarData* local);
inline bool ReadSeriesWords(const QString& operand, int count, QVector<std::uint16_t>* words,
                            const CCustomVarData* local) {
    return ReadOperandWords(operand, count, words, local);
}
