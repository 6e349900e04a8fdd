#pragma once
// Program units as library files (".EXP"): which units and files a mode lists, the export of one unit
// and the import of one library file, over the open project and the data library. Each step shows its
// own questions and refusals and answers whether it succeeded.

#include "baslet/core/projectrecords.h"

#include <QList>
#include <QString>

namespace libunit {

// Modes of the dialogs: 0 everything, 1 subroutines and interrupt programs, 2 function blocks,
// 3 functions, 4 protected library units.
bool ModeTakesKind(int mode, std::uint32_t category);
// Modes 1 to 3 pass over protected library units, mode 4 takes nothing else.
bool ModeTakesProtection(int mode, std::uint32_t protection);
// The language text of a program kind.
QString KindText(std::uint32_t category);

// The project's units the export lists, in file-list order.
QList<tagFileProp> ListExportUnits(const QList<tagFileProp>& files, int mode);

struct ExportOptions {
    bool systemFb = false; // function blocks become system function blocks, copied to the public folder
    bool protect = false;  // subroutines, function blocks and functions nobody can open again
};
// Writes the unit to folder + name + ".EXP" (the folder ends with a separator).
bool ExportUnit(const tagFileProp& unit, const QString& description, const QString& folder,
                const QString& name, const ExportOptions& options);

struct LibraryFile {
    tagFileProp record; // type, program kind, protection (the crypt mode), name (the title), description
    QString proposal;   // the new unit's name
    bool proposalValid = false;
};
// The library files of the folder the project may take in the mode, in the order the folder gives.
QList<LibraryFile> ListLibraryFiles(const QString& folder, int mode, bool supportST, bool supportCustomVar);

// Imports the library file folder + title + ".EXP" (record as listed) into the project as newName, with
// the description; an existing unit of that name is replaced after a question.
bool ImportUnit(const QString& folder, const QString& title, const tagFileProp& record,
                const QString& newName, const QString& description);

} // namespace libunit
