// The project file: a marker, a length word and a one-entry zip archive of the project's XML text under
// the block transform. The older form (length word, plain archive) and the plain XML of old projects are
// still read.

#include "baslet/core/projcenter.h"

#include "baslet/core/base64coder.h"
#include "baslet/core/crypter.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/memzip.h"
#include "baslet/core/modelrecords.h"
#include "baslet/core/sharedtypes.h"
#include "platform/codepage.h"
#include "platform/crypto.h"
#include "platform/fileutil.h"
#include "platform/messagebox.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <memory>

namespace {

// Turns a project file into a CProjCenter's fields and back. Reading runs in layers: ReadContainer
// unpacks the bytes, ParseText makes an XML document of them, and ReadVersion decides whether this
// program may go on. CheckFile and LoadFile share that path through ReadDocument, the first only
// reporting a state, the second asking questions and filling the centre. LoadOldFormatFile opens
// its document directly from a path and marks the result modified, so the next SaveFile writes it
// in the current form.
constexpr quint32 kCurrentFormMarker = 0xFFFFFFFFu;
// The header length the protection mark of an old product's document file is read with.
constexpr int kOldDocHeaderLength = 125;
// SaveFile creates this root element; every field, list and attribute is addressed relative to it.
const QString kRoot = QStringLiteral("//project");

// These are text keys resolved by MessageBoxByKey or LookupText, not the messages themselves.
const QString kCannotReadKey = QStringLiteral("210791");
const QString kNewerReleaseKey = QStringLiteral("210174");
const QString kOldVersionKey = QStringLiteral("210358");
const QString kPasswordNameKey = QStringLiteral("210789");
const QString kWrongPasswordKey = QStringLiteral("210790");
const QString kNotOldModelKey = QStringLiteral("210803");

// Versions whose files carry no open password; opening one asks first.
bool IsAskedOldVersion(int version) {
    return version == 10 || version == 20 || version == 23 || version == 236;
}

// The document is given back through its own Release and not by delete, so the unique_ptr needs
// this deleter.
struct DocumentDeleter {
    void operator()(IProjectDobrin* document) const {
        if (document)
            document->Release();
    }
};
using Document = std::unique_ptr<IProjectDobrin, DocumentDeleter>;

// With flag 0 the string is the XML text itself, empty for a new document; with flag 1 it is the
// path of a file to read. The result can be null, which callers must test before use.
Document CreateDocument(const QString& text, int flag) {
    return Document(IDobrinCreater().CreateProjectDobrin(text, flag));
}

// Child("Version") gives "//project/Version".
QString Child(const QString& name) {
    return kRoot + QLatin1Char('/') + name;
}

bool ReadText(IProjectDobrin& document, const QString& name, QString& text) {
    return document.GetStringValue(Child(name), text) != 0;
}

bool ReadInt(IProjectDobrin& document, const QString& name, int& value) {
    return document.GetIntValue(Child(name), value) != 0;
}

// Whether typed is the password the stored id stands for: a verifier, or the older Base64 of the
// password's UTF-8 bytes.
bool PasswordMatches(const QString& typed, const QString& stored) {
    // The form of the stored id picks the comparison, so files holding either form can be opened.
    // Both sides of the older form are compared as UTF-8 bytes, and in constant time so that the
    // duration does not tell how much of the password matched.
    if (platform::IsPasswordVerifier(stored))
        return platform::CheckPasswordVerifier(typed, stored);
    CBase64Coder coder;
    coder.Decode(stored);
    return platform::ConstantTimeEqual(typed.toUtf8(), coder.DecodedMessage().toUtf8());
}

QString DisplayModelName(const QString& model) {
    return g_language.GetString(model, 1);
}

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole string; "a/b" gives "b", and a
// path ending in a slash gives an empty name.
QString FileNamePart(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Reads the container and gives back the unpacked text's bytes; false when it is no project container.
bool ReadContainer(QFile& file, QByteArray& text) {
    // Reads the next four bytes as a little-endian word whatever the host's byte order, and moves
    // the file position on, so successive calls give successive words.
    const auto readWord = [&file](quint32& word) {
        char bytes[4];
        if (file.read(bytes, 4) != 4)
            return false;
        word = qFromLittleEndian<quint32>(bytes);
        return true;
    };
    quint32 word = 0;
    if (!readWord(word))
        return false;
    // In the current form the marker comes first and the length follows in a second word. In the
    // older form the first word already is the length.
    const bool currentForm = word == kCurrentFormMarker;
    if (currentForm && !readWord(word))
        return false;
    // The top bit is taken off only when it is set: 0x800007D0 becomes 2000, while a plain 2000 is
    // kept as it is.
    if (word > kProjectLengthOffset)
        word -= kProjectLengthOffset;
    // Measured from the current position, so it leaves out the four or eight header bytes already
    // read.
    const qint64 rest = file.size() - file.pos();
    if (rest < 0 || rest >= (qint64(1) << 32))
        return false;
    QByteArray archive = file.read(rest);
    if (archive.size() != rest)
        return false;
    // Reading is over here. What fails from now on is a matter of content and not of the file,
    // which lets ReadDocument tell the two apart by file.error().
    file.close();
    // Only the current form is enciphered; the older archive goes to the unzip step as it was
    // read. Argument 0 undoes what SaveFile does with 1.
    if (currentForm) {
        QByteArray plain;
        if (!CCrypter::RSA_CryptData(archive, 0, plain))
            return false;
        archive = std::move(plain);
    }
    std::optional<QByteArray> unpacked = UnzipFirstEntry(archive, qint64(word));
    if (!unpacked)
        return false;
    text = std::move(*unpacked);
    return true;
}

// The XML document of the unpacked text: UTF-16 first, then narrow text in the legacy code page.
Document ParseText(const QByteArray& bytes) {
    // Two bytes make one UTF-16 unit, and an odd last byte is dropped. The text is then cut at the
    // first null character, so padding after the XML does not reach the parser.
    QString wide = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    if (const qsizetype end = wide.indexOf(QChar(0)); end >= 0)
        wide.truncate(end);
    // Narrow XML read as UTF-16 is not empty but nonsense: the bytes 3C 3F of "<?" become the
    // single character U+3F3C. No document comes of it, and control falls through to the narrow
    // reading.
    if (!wide.isEmpty())
        if (Document document = CreateDocument(wide, 0))
            return document;
    const qsizetype end = bytes.indexOf('\0');
    const QString narrow = platform::FromLegacy(end < 0 ? bytes : bytes.left(end));
    return narrow.isEmpty() ? nullptr : CreateDocument(narrow, 0);
}

// How far reading a project file's document got.
enum class ReadStage { Read, NotOpened, NoContainer, NoDocument, NoVersion, NewerVersion };

// The stored version: missing or empty is none; text that is no number reads as 0.
ReadStage ReadVersion(IProjectDobrin& document, int& version) {
    // " 305 " reads as 305 and passes, 306 is NewerVersion, and "abc" becomes 0 and passes as
    // Read. The version is set even when it is too new.
    QString text;
    if (!ReadText(document, QStringLiteral("Version"), text) || text.trimmed().isEmpty())
        return ReadStage::NoVersion;
    version = text.trimmed().toInt();
    return version > kProjectFileVersion ? ReadStage::NewerVersion : ReadStage::Read;
}

// The project file's XML document and its version, with nothing shown or asked; error is the system's
// text when the file cannot be opened or read.
ReadStage ReadDocument(const QString& path, Document& document, int& version, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return ReadStage::NotOpened;
    }
    QByteArray bytes;
    if (!ReadContainer(file, bytes)) {
        // A read that failed in the system leaves an error on the file and counts as NotOpened,
        // with its text kept. A file that is merely too short or has other content leaves none and
        // is NoContainer.
        if (file.error() != QFileDevice::NoError) {
            error = file.errorString();
            return ReadStage::NotOpened;
        }
        return ReadStage::NoContainer;
    }
    document = ParseText(bytes);
    if (!document)
        return ReadStage::NoDocument;
    return ReadVersion(*document, version);
}

} // namespace

bool CProjCenter::SaveFile() {
    // An unmodified project counts as saved, and the file is not touched.
    if (!m_bModified)
        return true;
    Document document = CreateDocument(QString(), 0);
    if (!document ||
        !document->AddProcessingInstruction(QStringLiteral("xml"),
                                            QStringLiteral("version='1.0' encoding='UTF-16'")) ||
        !document->SetStringValue(QStringLiteral("project"), QString(), QString()))
        return false;
    // The id attribute is written only when there is an open password, and it holds a verifier
    // made afresh from the password kept in memory.
    if (!m_strPassword.isEmpty() &&
        !document->SetAttribute(kRoot, QStringLiteral("id"), platform::MakePasswordVerifier(m_strPassword)))
        return false;
    const auto text = [&](const char* name, const QString& value) {
        return document->SetStringValue(QLatin1String(name), value, kRoot) != 0;
    };
    const auto number = [&](const char* name, int value) {
        return document->SetIntValue(QLatin1String(name), value, kRoot) != 0;
    };
    const QList<tagTreeFolder> folders = m_pHub ? m_pHub->GetFolderList() : QList<tagTreeFolder>();
    // The chain stops at the first field that cannot be set, and nothing is written then. The
    // element names, with spellings such as "ZQMModal" and "Capbility", must stay the same as
    // those ReadProjectFields asks for, or saved projects no longer open. The hardware file goes
    // in without its folder, which ResolveHardwareFile puts back on loading.
    const bool built =
        number("Version", kProjectFileVersion) && text("ProjectDesc", m_strDescription) &&
        number("DefaultEditor", m_nDefaultEditor) && text("ZQMModal", DisplayModelName(m_strModel)) &&
        text("CPUVersion", m_strCPUVersion) && number("Capbility", m_nCapability) &&
        number("MaxFileID", m_nMaxFileId) && number("MaxSubID", m_nMaxSubId) &&
        number("MaxIntID", m_nMaxIntId) && text("HardwareFile", FileNamePart(m_strHardwareFile)) &&
        text("CamCaption", m_strCamCaption) && text("ModuleStart", m_strModuleStart) &&
        document->SetFileList(m_files, kRoot) && document->SetFolderData(folders, kRoot);
    QString xml;
    if (!built || !document->GetXmlText(xml))
        return false;
    // Copies the UTF-16 units as bytes, two for each, without the closing null. ParseText relies
    // on this layout when it tries UTF-16 first.
    const QByteArray utf16(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    const std::optional<QByteArray> archive = ZipSingleEntry(utf16);
    QByteArray enciphered;
    if (!archive || !CCrypter::RSA_CryptData(*archive, 1, enciphered))
        return false;

    QByteArray bytes(8, '\0');
    qToLittleEndian<quint32>(kCurrentFormMarker, bytes.data());
    // The length is that of the text before zipping, not of the archive: 1000 characters are 2000
    // bytes, stored as 0x800007D0.
    qToLittleEndian<quint32>(quint32(utf16.size()) + kProjectLengthOffset, bytes.data() + 4);
    bytes += enciphered;
    // The lock is let go only for our own write, which replaces the file in one step; it is taken again
    // whatever the write gave.
    UnlockProjectFile();
    const bool written = platform::SaveFileAtomic(m_strProjectFilePath, bytes);
    LockProjectFile();
    // m_bModified stays set after a failed write, so a later SaveFile tries again instead of
    // returning early.
    if (!written)
        return false;
    m_bModified = false;
    return true;
}

CProjCenter::FileCheck CProjCenter::CheckFile(const QString& path) {
    FileCheck check;
    Document document;
    int version = 0;
    switch (ReadDocument(path, document, version, check.error)) {
    case ReadStage::Read:
        break;
    case ReadStage::NotOpened:
        check.state = FileState::Unreadable;
        return check;
    case ReadStage::NewerVersion:
        check.state = FileState::UnknownVersion;
        return check;
    // No container, no XML document and no version all count as not being a project file.
    default:
        check.state = FileState::NotProject;
        return check;
    }
    // What LoadFile reads after its questions must be there as well.
    CProjCenter scratch;
    // ReadProjectFields stores into the object it is called on, so a throwaway centre takes the
    // values and no open project is changed.
    QString id;
    QList<tagFileProp> files;
    QList<tagTreeFolder> folders;
    // oldForm must be false here: with true, ReadProjectFields could open a message box, and this
    // check shows nothing.
    const bool whole =
        (IsAskedOldVersion(version) || document->GetAttribute(kRoot, QStringLiteral("id"), id)) &&
        scratch.ReadProjectFields(*document, false) &&
        document->GetFileList(files, Child(QStringLiteral("file"))) &&
        document->GetFolderData(folders, Child(QStringLiteral("Folder")));
    check.state = whole ? FileState::Valid : FileState::NotProject;
    return check;
}

// Loads in a fixed order: version, questions, fields, hardware library, lists, protection marks,
// lock. The path is not stored here; SaveFile and the lock work on the centre's own project path,
// so that has to be set separately. The version is handed back only on success.
bool CProjCenter::LoadFile(const QString& path, int& version) {
    Document document;
    int fileVersion = 0;
    QString error;
    switch (ReadDocument(path, document, fileVersion, error)) {
    case ReadStage::Read:
        break;
    case ReadStage::NoContainer:
        platform::MessageBoxByKey(kCannotReadKey, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    case ReadStage::NewerVersion:
        platform::MessageBoxByKey(kNewerReleaseKey, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    // The remaining stages end without a message; the caller learns of them only by the false
    // result.
    default:
        return false;
    }
    if (IsAskedOldVersion(fileVersion) &&
        platform::MessageBoxByKey(kOldVersionKey, platform::MB_YESNO | platform::MB_ICONQUESTION, path) !=
            platform::IDYES)
        return false;
    // The password comes first, so a cancelled or wrong entry leaves the project fields unread.
    if (!CheckOpenPassword(*document, true) || !ReadProjectFields(*document, false))
        return false;
    ResolveHardwareFile(true);
    // Both lists are read into locals first, so a failure in either leaves the present file table
    // and the hub's folders as they were.
    QList<tagFileProp> files;
    QList<tagTreeFolder> folders;
    if (!document->GetFileList(files, Child(QStringLiteral("file"))) ||
        !document->GetFolderData(folders, Child(QStringLiteral("Folder"))))
        return false;
    m_files = files;
    if (m_pHub)
        m_pHub->SetFolderList(folders);
    // Works on m_files, so it has to follow the assignment above.
    ReadProtectionMarks(ZQM::kDocProtectTestLength);
    LockProjectFile();
    m_bModified = false;
    version = fileVersion;
    return true;
}

bool CProjCenter::LoadOldFormatFile(const QString& path, int& version) {
    // Flag 1 makes the document read the file at this path itself; there is no container to
    // unpack.
    Document document = CreateDocument(path, 1);
    int fileVersion = 0;
    if (!document)
        return false;
    switch (ReadVersion(*document, fileVersion)) {
    case ReadStage::Read:
        break;
    case ReadStage::NewerVersion:
        platform::MessageBoxByKey(kNewerReleaseKey, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    default:
        return false;
    }
    // An old project is never asked for its password, and oldForm applies the model rule for
    // conversion.
    if (!CheckOpenPassword(*document, false) || !ReadProjectFields(*document, true))
        return false;
    ResolveHardwareFile(false);
    QList<tagFileProp> files;
    if (!document->GetFileList(files, Child(QStringLiteral("file"))))
        return false;
    m_files = files;
    ReadProtectionMarks(kOldDocHeaderLength);
    // The converted project exists only in memory so far; without this mark SaveFile would return
    // without writing it.
    m_bModified = true;
    version = fileVersion;
    // Projects of versions 10 and 20 get an element usage entry at this point. It must come after
    // m_files is set, since that assignment replaces the whole table.
    if (fileVersion == 10 || fileVersion == 20)
        CreateFileProp(FILE_TYPE_ELEM_USAGE, FILE_CATEGORY_NO_POU, SUB_RANGE_LOW, QString(), 0);
    return true;
}

// False means the project must not be opened. An empty id means there is no password and asks
// nothing. On success m_strPassword holds the plain password, which SaveFile needs to make the
// next verifier.
bool CProjCenter::CheckOpenPassword(IProjectDobrin& document, bool ask) {
    QString stored;
    if (!document.GetAttribute(kRoot, QStringLiteral("id"), stored))
        return false;
    m_strPassword.clear();
    if (stored.isEmpty())
        return true;
    if (!ask) {
        // Old projects are converted by their owner; their id is the Base64 of the password itself.
        CBase64Coder coder;
        coder.Decode(stored);
        m_strPassword = coder.DecodedMessage();
        return true;
    }
    const std::optional<QString> typed = platform::PromptPassword(platform::LookupText(kPasswordNameKey),
                                                                  platform::LookupText(kPasswordNameKey));
    // Cancelling the prompt ends the opening without a message, unlike a wrong password.
    if (!typed)
        return false;
    if (!PasswordMatches(*typed, stored)) {
        platform::MessageBoxByKey(kWrongPasswordKey, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    m_strPassword = *typed;
    return true;
}

// Fills the members one after another and stops at the first required field that is missing. The
// model and CPU version must also be non-empty, while the description and hardware file may be
// empty. CamCaption and ModuleStart are optional.
bool CProjCenter::ReadProjectFields(IProjectDobrin& document, bool oldForm) {
    if (!ReadText(document, QStringLiteral("ProjectDesc"), m_strDescription) ||
        !ReadInt(document, QStringLiteral("DefaultEditor"), m_nDefaultEditor) ||
        !ReadText(document, QStringLiteral("ZQMModal"), m_strModel) || m_strModel.isEmpty())
        return false;
    if (oldForm) {
        // Only PX1, in any letter case, can be converted, and it becomes PX6. Any other model is
        // named in a message and refused.
        if (m_strModel.compare(QStringLiteral("PX1"), Qt::CaseInsensitive) != 0) {
            platform::MessageBoxByKey(kNotOldModelKey, platform::MB_OK | platform::MB_ICONERROR, m_strModel);
            return false;
        }
        m_strModel = QStringLiteral("PX6");
    }
    if (!ReadText(document, QStringLiteral("CPUVersion"), m_strCPUVersion) || m_strCPUVersion.isEmpty() ||
        !ReadInt(document, QStringLiteral("Capbility"), m_nCapability) ||
        !ReadInt(document, QStringLiteral("MaxFileID"), m_nMaxFileId) ||
        !ReadInt(document, QStringLiteral("MaxSubID"), m_nMaxSubId) ||
        !ReadInt(document, QStringLiteral("MaxIntID"), m_nMaxIntId) ||
        !ReadText(document, QStringLiteral("HardwareFile"), m_strHardwareFile))
        return false;
    // Cleared first and read through a local, so a file without a caption does not keep the one of
    // the project loaded before.
    m_strCamCaption.clear();
    QString caption;
    if (ReadText(document, QStringLiteral("CamCaption"), caption))
        m_strCamCaption = caption;
    // Files from before the rack kept its start register have none: the rack starts at D0.
    m_strModuleStart.clear();
    if (QString start; ReadText(document, QStringLiteral("ModuleStart"), start))
        m_strModuleStart = start;
    return true;
}

// Needs m_strModel and m_strHardwareFile as ReadProjectFields left them. Old projects stop after
// the path is built; the others also have their model matched to an installed library.
void CProjCenter::ResolveHardwareFile(bool byInstalledModels) {
    // Only the file name is taken from the file: the library is always one of the model folder.
    const QString stored = FileNamePart(m_strHardwareFile);
    m_strHardwareFile = g_fGetModelPath() + QLatin1Char('/') + stored;
    if (!byInstalledModels)
        return;
    // An empty name would leave just the model folder with a slash, so it goes straight to the
    // search by model. When the library exists, the model name is taken from it and replaces the
    // project's; if its information cannot be read, the project's name stays.
    if (!stored.isEmpty() && QFileInfo(m_strHardwareFile).isFile()) {
        tagZqmLib record;
        record.strLibPath = m_strHardwareFile;
        if (IDobrinCreater::GetModuleInfo(record))
            m_strModel = DisplayModelName(record.strNameKey);
        return;
    }
    if (!m_supportedModels)
        return;
    for (const tagZqmLib& model : m_supportedModels()) {
        // SaveFile stores the model by its display text, but a name key is accepted too. With no
        // match, the model name and the path built above stay unchanged.
        if (model.strDisplayName == m_strModel || model.strNameKey == m_strModel) {
            m_strModel = model.strDisplayName;
            m_strHardwareFile = model.strLibPath;
        }
    }
}

// The header length differs by source, so each loader passes its own. Entries are changed in place
// in m_files.
void CProjCenter::ReadProtectionMarks(int headerLength) {
    for (tagFileProp& entry : m_files) {
        if (entry.strPath.isEmpty())
            continue;
        // The project file holds bare names, so the full path must be made before IsCrypted can
        // look into the document.
        ResolveFilePath(entry);
        int mark = 0;
        // A mark of 0 or a document not recognised as crypted leaves the entry's dwProtect as the
        // file list gave it.
        if (CCrypter::IsCrypted(entry.strPath, headerLength, mark) && mark != 0)
            entry.dwProtect = std::uint32_t(mark);
    }
}
