#pragma once
// The files of the Release folder as one set: built in a staging folder beside their place, the user
// code and data block scrambled there, and only then moved in, so that a failed write leaves the old
// images as they were.

#include "compiler/build/projectimages.h"

#include "baslet/core/poutable.h"

#include <QString>

class CBaseData;
class CSysBlockData;
struct tagFileProp;

namespace compiler {

struct ReleaseImages {
    ucd::Bytes userCode; // body
    CPOUTable pous;
    ucd::Bytes globals; // body: the global variable table with the linked stations; empty without a table
    DataBlockImage dataBlock;
    QList<NamedDocument> userVars;
};

inline constexpr const char* kDataBlockFile = "DatBlock.DB";

// The unit's name in the POU table: its file name without the extension.
QString PouName(const tagFileProp& file);
// The file the upload rebuild gives a unit of that language: ".ST" (18), ".IL" (0), ".LD" otherwise.
QString SourceFileName(const QString& pouName, int language);
QString SourceFileName(const tagFileProp& file);
// True for a bare file name that stays inside the folder it is joined to.
bool IsPlainFileName(const QString& name);

// The document's file bytes as SaveFile writes them.
bool SaveToBytes(CBaseData& document, QByteArray& bytes);

// Writes PLCAPP.DB and DatBlock.DB, and with whole also PLCAPP.UCD, .POU, .GVT, .SSC (from the system
// block) and .VAR. Empty on success, else the name of the file that failed (nothing moved then).
QString WriteReleaseImages(const QString& releaseFolder, const ReleaseImages& images, CSysBlockData* sysBlock,
                           bool whole);

// Moves the staged files into the folder, replacing files of the same name. False at the first failure.
bool MoveFilesInto(const QString& stagingFolder, const QStringList& names, const QString& folder);

} // namespace compiler
