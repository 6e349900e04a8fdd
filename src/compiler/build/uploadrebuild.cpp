/*
 * Turns the controller images in a project's UpLoad folder back into the unit files, tables and
 * settings of its Temp folder. Each image is opened, decoded and its documents written to a
 * staging folder inside the project; only after every image has passed are they moved to Temp and
 * the hub's POU table and linked stations replaced. User code and the POU table are required, the
 * other images may be absent. A failure records a message and ends the run.
 */
#include "compiler/build/uploadrebuild.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/gvttable.h"
#include "baslet/core/ucodecrypt.h"
#include "baslet/fieldbus/linkedstation.h"
#include "baslet/sysblock/sysblockdata.h"
#include "compiler/build/compilemessages.h"
#include "compiler/build/releasefiles.h"
#include "platform/fileutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace compiler {

namespace {

constexpr const char* kGlobalsFile = "GlobalVarTbl.GVT";
constexpr const char* kSysBlockFile = "SysCfgInfo.SSC";

class Rebuilder {
public:
    explicit Rebuilder(CDataManageCenter& hub)
        : m_hub(hub), m_upload(QDir(hub.GetProjectPath()).filePath(QStringLiteral("UpLoad"))),
          m_temp(QDir(hub.GetProjectPath()).filePath(QStringLiteral("Temp"))) {}

    // Moves the collected messages out, so an instance serves one run; RebuildFromUpload makes a
    // fresh one each time.
    CompileOutcome Run() {
        CompileOutcome outcome;
        outcome.bSuccess = Rebuild();
        outcome.messages = std::move(m_messages);
        return outcome;
    }

private:
    bool Rebuild() {
        // m_upload and m_temp are already built from this path; with an empty one they would be
        // relative to the working directory, so the run stops before touching a file.
        if (m_hub.GetProjectPath().isEmpty())
            return Fail(CompileCode::NoProjectFolder, QString());
        // The folder and whatever is left in it vanish when Rebuild returns, so a failed run
        // leaves no half-finished set behind.
        QTemporaryDir staging(QDir(m_hub.GetProjectPath()).filePath(QStringLiteral(".rebuild-XXXXXX")));
        if (!staging.isValid())
            return Fail(CompileCode::TempWriteFailed, m_temp);
        m_staging = staging.path();

        ucd::Bytes body;
        ucd::UserCode code;
        ucd::Bytes globals;
        // User code is read first because the unit files themselves lie in its sources; the POU
        // table only names them.
        if (Open("PLCAPP.UCD", ucd::KIND_USER_CODE, body) != Found::Sound || !ucd::DecodeUserCode(body, code))
            return Unreadable("PLCAPP.UCD");
        CPOUTable pous;
        if (Open("PLCAPP.POU", ucd::KIND_POU_TABLE, body) != Found::Sound || !DecodePouTable(body, pous))
            return Unreadable("PLCAPP.POU");
        for (const tagPOUInfo& pou : pous.GetPOUInfoList()) {
            const QString name = SourceFileName(pou.strName, pou.nLanguage);
            // The name comes from the image and becomes part of a path, so it has to be a bare
            // file name before Stage joins it to the folder.
            if (!IsPlainFileName(pou.strName))
                return Fail(CompileCode::UploadNameRefused, name);
            const auto source =
                std::find_if(code.sources.begin(), code.sources.end(), [&](const ucd::Source& s) {
                    return QString::fromStdString(s.fileName) == name;
                });
            // A unit listed in the POU table without a source of exactly that file name, case
            // included, cannot be restored, so the user code image counts as unreadable.
            if (source == code.sources.end())
                return Unreadable("PLCAPP.UCD");
            if (!Stage(name, ToByteArray(source->document)))
                return false;
        }
        if (const Found found = Open("PLCAPP.GVT", ucd::KIND_GLOBAL_VARS, body); found != Found::Absent) {
            if (found == Found::Unsound)
                return Unreadable("PLCAPP.GVT");
            // An empty body stands for a project without a global variable table: nothing is
            // staged and the hub's linked stations stay as they are.
            if (!body.empty()) {
                CGVTTable table;
                CLinkedData stations;
                QByteArray document;
                if (!DecodeGlobals(body, table, stations))
                    return Unreadable("PLCAPP.GVT");
                if (!SaveToBytes(table, document))
                    return Fail(CompileCode::TempWriteFailed, QLatin1String(kGlobalsFile));
                if (!Stage(QLatin1String(kGlobalsFile), document))
                    return false;
                // Kept apart because body is reused for the images that follow.
                globals = body;
            }
        }
        if (const Found found = Open("PLCAPP.DB", ucd::KIND_DATA_BLOCK, body); found != Found::Absent) {
            if (found == Found::Unsound)
                return Unreadable("PLCAPP.DB");
            DataBlockImage data;
            if (!DecodeDataBlock(body, data))
                return Unreadable("PLCAPP.DB");
            // The upload road takes the data block document from UpLoad and Temp alike.
            if (!Stage(QLatin1String(kDataBlockFile), data.document) ||
                !platform::SaveFileAtomic(QDir(m_upload).filePath(QLatin1String(kDataBlockFile)),
                                          data.document))
                return Fail(CompileCode::TempWriteFailed, QLatin1String(kDataBlockFile));
        }
        if (const Found found = Open("PLCAPP.VAR", ucd::KIND_USER_VARS, body); found != Found::Absent) {
            if (found == Found::Unsound)
                return Unreadable("PLCAPP.VAR");
            QList<NamedDocument> vars;
            if (!DecodeDocuments(body, vars))
                return Unreadable("PLCAPP.VAR");
            for (const NamedDocument& doc : vars) {
                const QString name = doc.strName + QStringLiteral(".var");
                if (!IsPlainFileName(doc.strName))
                    return Fail(CompileCode::UploadNameRefused, name);
                if (!Stage(name, doc.document))
                    return false;
            }
        }
        if (!StageSystemBlock())
            return false;
        // The last step that can fail; the hub is changed only after it, so a failed rebuild
        // leaves its POU table alone.
        if (!MoveFilesInto(m_staging, m_staged, m_temp))
            return Fail(CompileCode::TempWriteFailed, m_temp);
        m_hub.GetPOUTable()->ReleasePOUTbl();
        *m_hub.GetPOUTable() = pous;
        // The body read whole once already; read again into the hub only now that all else succeeded.
        if (!globals.empty()) {
            CGVTTable table;
            DecodeGlobals(globals, table, *m_hub.GetLinkedData());
        }
        return true;
    }

    bool StageSystemBlock() {
        const QString path = QDir(m_upload).filePath(QStringLiteral("PLCAPP.SSC"));
        // An upload without system block settings is accepted, and no settings file is staged.
        if (!QFile::exists(path))
            return true;
        CSysBlockData sysBlock(&m_hub);
        if (!sysBlock.LoadZQMFile(path))
            return Unreadable("PLCAPP.SSC");
        m_staged.append(QLatin1String(kSysBlockFile));
        if (!sysBlock.SaveFile(QDir(m_staging).filePath(QLatin1String(kSysBlockFile))))
            return Fail(CompileCode::TempWriteFailed, QLatin1String(kSysBlockFile));
        return true;
    }

    // Absent is kept apart from Unsound so that optional images can be skipped when missing yet
    // still fail when damaged; the two required images accept Sound alone.
    enum class Found { Absent, Sound, Unsound };

    // The body of an uploaded image; a scrambled one is read through its plain form.
    Found Open(const char* name, ucd::Kind kind, ucd::Bytes& body) {
        const QString path = QDir(m_upload).filePath(QLatin1String(name));
        if (!QFile::exists(path))
            return Found::Absent;
        // The plain copy is not entered in m_staged, so it is not among the names handed over for
        // Temp; after an early return it goes with the staging folder.
        const QString plain = QDir(m_staging).filePath(QStringLiteral("plain-") + QLatin1String(name));
        QFile file(plain);
        if (!CUCodeCrypt::UCodeDecrypt(path, plain) || !file.open(QIODevice::ReadOnly))
            return Found::Unsound;
        const ucd::Bytes bytes = ToBytes(file.readAll());
        file.close();
        QFile::remove(plain);
        // The kind is checked too: a POU table stored under the name PLCAPP.UCD is Unsound.
        return ucd::Unwrap(bytes, kind, body) == ucd::OpenResult::Ok ? Found::Sound : Found::Unsound;
    }

    bool Stage(const QString& name, const QByteArray& bytes) {
        m_staged.append(name);
        if (!platform::SaveFileAtomic(QDir(m_staging).filePath(name), bytes))
            return Fail(CompileCode::TempWriteFailed, name);
        return true;
    }

    bool Unreadable(const char* name) {
        return Fail(CompileCode::UploadUnreadable, QDir(m_upload).filePath(QLatin1String(name)));
    }

    // The result is false in every case, so a caller can record the message and leave in one
    // return statement.
    bool Fail(CompileCode code, const QString& file) {
        m_messages.push_back(CompileRecord(code, file));
        return false;
    }

    CDataManageCenter& m_hub;
    QString m_upload;
    QString m_temp;
    QString m_staging;
    // File names relative to m_staging, the list of what is moved to Temp at the end.
    QStringList m_staged;
    std::vector<std::unique_ptr<tagErrorMessage>> m_messages;
};

} // namespace

CompileOutcome RebuildFromUpload(CDataManageCenter& hub) {
    return Rebuilder(hub).Run();
}

} // namespace compiler
