/*
 * Derives unit and source file names and writes the image set of the Release folder.
 * WriteReleaseImages encodes each image into a staging folder, collecting the file names as it
 * goes, and hands that list to MoveFilesInto once the last image is complete. A failure before
 * that point returns early, and the staging folder removes itself with its contents.
 */
#include "compiler/build/releasefiles.h"

#include "baslet/core/basedata.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/ucodecrypt.h"
#include "baslet/sysblock/sysblockdata.h"
#include "platform/fileutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

namespace compiler {

namespace {

constexpr const char* kUserCode = "PLCAPP.UCD";
constexpr const char* kPous = "PLCAPP.POU";
constexpr const char* kGlobals = "PLCAPP.GVT";
constexpr const char* kSysBlock = "PLCAPP.SSC";
constexpr const char* kData = "PLCAPP.DB";
constexpr const char* kUserVars = "PLCAPP.VAR";

} // namespace

// Cuts at the last dot only: "A.B.ST" gives "A.B". A dot in first place does not count, so ".ST"
// stays whole rather than becoming an empty name.
QString PouName(const tagFileProp& file) {
    const qsizetype dot = file.strName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? file.strName.left(dot) : file.strName;
}

QString SourceFileName(const QString& pouName, int language) {
    const char* extension = language == FILE_TYPE_ST    ? ".ST"
                            : language == FILE_TYPE_IL  ? ".IL"
                            : language == FILE_TYPE_SFC ? ".SFC"
                                                        : ".LD";
    return pouName + QLatin1String(extension);
}

// The extension comes from the unit's type, not from its present file name: "MAIN.TXT" of type
// FILE_TYPE_ST gives "MAIN.ST".
QString SourceFileName(const tagFileProp& file) {
    return SourceFileName(PouName(file), int(file.dwType));
}

// Both slashes are refused on every platform, and so is the null character, which would end the
// name early in a C string. Dots within a longer name are fine.
bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// The document can only save itself to a path, so the bytes take a detour through a temporary
// folder that is deleted on return. On failure the output is left as it was.
bool SaveToBytes(CBaseData& document, QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document"));
    if (!dir.isValid() || !document.SaveFile(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

bool MoveFilesInto(const QString& stagingFolder, const QStringList& names, const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    for (const QString& name : names) {
        // A rename replaces an existing target but does not copy between file systems, so both
        // folders must lie on the same one. With the error argument a failure is reported there
        // instead of thrown.
        std::error_code error;
        std::filesystem::rename(QDir(stagingFolder).filePath(name).toStdString(),
                                QDir(folder).filePath(name).toStdString(), error);
        if (error)
            return false;
    }
    return true;
}

// Trouble with the folders or the final move returns the folder's path instead of a file name. The
// system block may be null unless whole is set; then a null one fails as PLCAPP.SSC.
QString WriteReleaseImages(const QString& releaseFolder, const ReleaseImages& images, CSysBlockData* sysBlock,
                           bool whole) {
    if (!QDir().mkpath(releaseFolder))
        return releaseFolder;
    // The staging folder lies in the Release folder so that the final moves stay on one file system.
    QTemporaryDir staging(QDir(releaseFolder).filePath(QStringLiteral(".compile-XXXXXX")));
    if (!staging.isValid())
        return releaseFolder;
    QStringList names;
    // Enters the name in the move list as well as writing the file, so whatever is staged by
    // another route must add its name itself.
    const auto put = [&](const char* name, const QByteArray& bytes) {
        names.append(QLatin1String(name));
        return platform::SaveFileAtomic(staging.filePath(QLatin1String(name)), bytes);
    };
    const auto image = [&](const char* name, ucd::Kind kind, const ucd::Bytes& body) {
        return put(name, ToByteArray(ucd::Wrap(kind, body)));
    };
    // Scrambling works on the staged file in place, so it has to follow the write; the
    // short-circuit skips it when the write failed.
    if (!image(kData, ucd::KIND_DATA_BLOCK, EncodeDataBlock(images.dataBlock)) ||
        !CUCodeCrypt::UCodeFileEncrypt(staging.filePath(QLatin1String(kData))))
        return QLatin1String(kData);
    if (!put(kDataBlockFile, images.dataBlock.document))
        return QLatin1String(kDataBlockFile);
    if (whole) {
        // A copy, because EncodePouTable takes a non-const table and the images are const here.
        CPOUTable pous = images.pous;
        if (!image(kUserCode, ucd::KIND_USER_CODE, images.userCode) ||
            !CUCodeCrypt::UCodeFileEncrypt(staging.filePath(QLatin1String(kUserCode))))
            return QLatin1String(kUserCode);
        if (!image(kPous, ucd::KIND_POU_TABLE, EncodePouTable(pous)))
            return QLatin1String(kPous);
        if (!image(kGlobals, ucd::KIND_GLOBAL_VARS, images.globals))
            return QLatin1String(kGlobals);
        if (!image(kUserVars, ucd::KIND_USER_VARS, EncodeDocuments(images.userVars)))
            return QLatin1String(kUserVars);
        // The system block writes its own file by path, bypassing put, so its name is listed by
        // hand.
        names.append(QLatin1String(kSysBlock));
        if (!sysBlock ||
            !sysBlock->SaveZQMFile(staging.filePath(QLatin1String(kSysBlock)), sysBlock->GetImageVersion()))
            return QLatin1String(kSysBlock);
    }
    return MoveFilesInto(staging.path(), names, releaseFolder) ? QString() : releaseFolder;
}

} // namespace compiler
