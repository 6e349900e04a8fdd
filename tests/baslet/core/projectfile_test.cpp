/*
 * Tests saving and loading of project files through CProjCenter, using real files in a temporary
 * folder and scripted answers in place of dialogs. The fixture swaps in its own message box and
 * prompt handlers, so a test queues its answers, loads, then compares the recorded message keys
 * and prompt count with what it expects. The file under test is either written by SaveFile or
 * built by hand from XML text, in the current container (marker, length word, enciphered zip) or
 * the older one (length word, plain zip). Records and queues last for a whole test, so loops reset
 * them between rounds.
 */
#include "baslet/core/crypter.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/memzip.h"
#include "baslet/core/modelrecords.h"
#include "baslet/core/projcenter.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Records every message box and prompt; answers boxes and password prompts from queues.
class ProjectFileTest : public ::testing::Test {
protected:
    // The handlers capture this and are installed process-wide, so the previous ones are kept for
    // TearDown to put back.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        previousBox = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            keys.append(r.key);
            // With no answer queued the box is cancelled, so an unexpected box cannot block the
            // run and still shows up in keys.
            if (boxAnswers.empty())
                return platform::CancellingAnswer(r.type);
            const int answer = boxAnswers.front();
            boxAnswers.pop_front();
            return answer;
        });
        previousPrompt = platform::SetPromptHandler([this](const platform::PromptRequest&) {
            // Counted before the queue is looked at, so a prompt that ends up cancelled counts
            // too.
            ++prompts;
            platform::PromptAnswer answer;
            // An empty queue leaves the answer as constructed, which the tests use as the user
            // cancelling the prompt.
            if (!passwords.empty()) {
                answer.accepted = true;
                answer.text = passwords.front();
                passwords.pop_front();
            }
            return answer;
        });
        hub.SetProjectPath(folder.path());
    }
    // Without this the next test would call lambdas whose fixture object is already destroyed.
    void TearDown() override {
        platform::SetMessageBoxHandler(previousBox);
        platform::SetPromptHandler(previousPrompt);
    }

    QString ProjectPath() const { return folder.filePath(QStringLiteral("Line.kprj")); }

    // A saved project with a few entries of every kind.
    void MakeProject(CProjCenter& centre) {
        centre.SetDataManageCenter(&hub);
        centre.SetProjectFilePath(ProjectPath());
        centre.SetProjectInfo(QStringLiteral("PX6"), QStringLiteral("Packing line"),
                              g_fGetConfigPath() + QStringLiteral("/nosuch.so"), 2);
        centre.SetCPUVersion(QStringLiteral("RT2.0"));
        centre.SetCapability(16000);
        centre.SetCamCaption(QStringLiteral("Cut,Feed"));
        // Creates the entries that the next step relies on: GetFileProp(1, ...) below needs an
        // entry with id 1.
        ASSERT_TRUE(centre.CreateDefaultFiles(true));
        tagFileProp main;
        ASSERT_TRUE(centre.GetFileProp(1, main));
        main.strAuthor = QStringLiteral("Ana");
        // The ampersand and angle brackets must be escaped in the XML, so a round trip of this
        // text also exercises the escaping.
        main.strDescription = QStringLiteral("Mains & <pumps>");
        main.lstSavedNotes = {{3, QStringLiteral("start")}};
        // One note holds a character outside Latin-1, so text narrowed on the way to disk would
        // not compare equal after loading.
        main.lstCurrentNotes = {{3, QStringLiteral("start")}, {9, QStringLiteral("stop \u6b62")}};
        // Folder 7 is the Motion folder put into the hub just below.
        main.dwFolderId = 7;
        centre.SetFileProp(1, main, true);
        hub.SetFolderList({{0, 7, QStringLiteral("Motion")}, {7, 8, QStringLiteral("Axes")}});
    }

    // Writes a project file of the current (or older) form around the given XML text.
    void WriteContainer(const QString& xml, bool currentForm = true, qint64 lengthWord = -1) {
        // Two bytes per UTF-16 unit, with neither a byte order mark nor a terminating zero. The
        // array copies the data, so it does not depend on xml afterwards.
        const QByteArray utf16(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
        QByteArray archive = *ZipSingleEntry(utf16);
        QByteArray bytes;
        QByteArray word(4, '\0');
        // The current form puts four FF bytes in front and enciphers the archive. The older form
        // starts directly with the length word and keeps the zip as it is.
        if (currentForm) {
            bytes = QByteArray(4, '\xff');
            QByteArray enciphered;
            // Mode 1 enciphers; the tests undo it with mode 0.
            CCrypter::RSA_CryptData(archive, 1, enciphered);
            archive = enciphered;
        }
        // A negative lengthWord asks for the matching value, the byte count of the text plus
        // kProjectLengthOffset. Any other value is written exactly as given, without the offset,
        // which lets a test store a word that disagrees with the text.
        qToLittleEndian<quint32>(
            lengthWord < 0 ? quint32(utf16.size()) + kProjectLengthOffset : quint32(lengthWord), word.data());
        WriteBytes(bytes + word + archive);
    }
    // Truncating matters because tests write shorter files over longer ones. The file is closed
    // when the local QFile goes out of scope, so the bytes are on disk before a load follows.
    void WriteBytes(const QByteArray& bytes) {
        QFile file(ProjectPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A null id leaves the attribute out, while an empty but non-null id produces id="".
    // VersionsAndRequiredElements depends on that difference.
    static QString Xml(const QString& version, const QString& id = {},
                       const QString& model = QStringLiteral("PX6")) {
        return QStringLiteral(
                   "<?xml version='1.0' encoding='UTF-16'?><project%1><Version>%2</Version>"
                   "<ProjectDesc>d</ProjectDesc><DefaultEditor>0</DefaultEditor><ZQMModal>%3</ZQMModal>"
                   "<CPUVersion>RT2.0</CPUVersion><Capbility>1</Capbility><MaxFileID>2</MaxFileID>"
                   "<MaxSubID>0</MaxSubID><MaxIntID>0</MaxIntID><HardwareFile>x.so</HardwareFile>"
                   "</project>")
            .arg(id.isNull() ? QString() : QStringLiteral(" id=\"%1\"").arg(id), version, model);
    }
    // The hub and the path are set before LoadFile, as MakeProject does before saving. A password
    // or box answer the load will need must already be queued.
    bool Load(CProjCenter& centre, int& version) {
        centre.SetDataManageCenter(&hub);
        centre.SetProjectFilePath(ProjectPath());
        return centre.LoadFile(ProjectPath(), version);
    }

    QTemporaryDir folder;
    // Shared by all centres of one test, so it outlives each CProjCenter that is declared inside a
    // test body.
    CDataManageCenter hub;
    QStringList keys;
    std::deque<int> boxAnswers;
    std::deque<QString> passwords;
    int prompts = 0;
    platform::MessageBoxHandler previousBox;
    platform::PromptHandler previousPrompt;
};

TEST_F(ProjectFileTest, SavedFileIsMarkerLengthWordAndAStandardZipOfTheXml) {
    CProjCenter centre;
    MakeProject(centre);
    ASSERT_TRUE(centre.SaveFile());
    EXPECT_FALSE(centre.IsModified());
    QFile file(ProjectPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Four marker bytes and four length bytes come before the archive, hence mid(8) below.
    ASSERT_GT(bytes.size(), 8);
    EXPECT_EQ(bytes.left(4), QByteArray(4, '\xff'));
    // The stored word is the text's byte count plus the offset, so the offset is taken off before
    // comparing it with the unpacked size.
    const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + 4) - kProjectLengthOffset;

    // Our own inverse of the block transform, then a standard zip reader on what is left.
    QByteArray archive;
    ASSERT_TRUE(CCrypter::RSA_CryptData(bytes.mid(8), 0, archive));
    const QString zipPath = folder.filePath(QStringLiteral("plain.zip"));
    QFile zip(zipPath);
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.write(archive);
    // Closing flushes the archive to disk before the other process opens it.
    zip.close();
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
                                 "print(len(z.infolist()), repr(z.infolist()[0].filename), "
                                 "z.infolist()[0].compress_type)\n"
                                 "sys.stdout.buffer.write(z.read(z.infolist()[0]))"),
                  zipPath});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    const QByteArray out = python.readAllStandardOutput();
    const qsizetype lineEnd = out.indexOf('\n');
    EXPECT_EQ(out.left(lineEnd), QByteArray("1 '' 8")); // one entry, empty name, deflated
    const QByteArray text = out.mid(lineEnd + 1);
    EXPECT_EQ(quint32(text.size()), length); // two bytes per character
    const QString xml =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(text.constData()), text.size() / 2);
    EXPECT_TRUE(xml.contains(QStringLiteral("<Version>305</Version>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<HardwareFile>nosuch.so</HardwareFile>")));
    // MakeProject sets no password, and without one the project element carries no id attribute.
    EXPECT_FALSE(xml.contains(QStringLiteral(" id=")));
}

TEST_F(ProjectFileTest, SaveAndLoadKeepEveryFieldAndAnUnchangedProjectIsNotRewritten) {
    CProjCenter saved;
    MakeProject(saved);
    saved.SetPassword(QStringLiteral("Secret-1"));
    ASSERT_TRUE(saved.SaveFile());
    QFile raw(ProjectPath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    raw.close();
    // Taken while the project is still open, to be compared with the list the second centre reads
    // back.
    const QList<tagFileProp> savedFiles = saved.GetFileList();
    saved.Close();

    CProjCenter loaded;
    passwords.push_back(QStringLiteral("Secret-1"));
    int version = 0;
    ASSERT_TRUE(Load(loaded, version));
    EXPECT_EQ(version, 305);
    // Exactly one password is queued: a second prompt would be cancelled, and a load that skipped
    // the check would leave the count at 0.
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_EQ(loaded.GetFileList(), savedFiles);
    EXPECT_EQ(loaded.GetDescription(), QStringLiteral("Packing line"));
    EXPECT_EQ(loaded.GetDefaultEditor(), 2);
    EXPECT_EQ(loaded.GetCPUVersion(), QStringLiteral("RT2.0"));
    EXPECT_EQ(loaded.GetCapability(), 16000);
    EXPECT_EQ(loaded.GetMaxFileId(), saved.GetMaxFileId());
    EXPECT_EQ(loaded.GetCamCaption(), QStringLiteral("Cut,Feed"));
    EXPECT_EQ(loaded.GetPassword(), QStringLiteral("Secret-1"));
    EXPECT_EQ(hub.GetFolderList(),
              QList<tagTreeFolder>({{0, 7, QStringLiteral("Motion")}, {7, 8, QStringLiteral("Axes")}}));
    EXPECT_FALSE(loaded.IsModified());

    // Unchanged: nothing is written, yet the answer is true.
    ASSERT_TRUE(QFile::remove(ProjectPath()));
    EXPECT_TRUE(loaded.SaveFile());
    EXPECT_FALSE(QFile::exists(ProjectPath()));
    // The file was removed above, and the two loads at the end of this test need it again.
    WriteBytes(bytes);

    // The password is a salted verifier, never the password in any readable form.
    QByteArray archive;
    ASSERT_TRUE(CCrypter::RSA_CryptData(bytes.mid(8), 0, archive));
    const QByteArray text = *UnzipFirstEntry(archive, 1 << 24);
    const QString xml =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(text.constData()), text.size() / 2);
    EXPECT_TRUE(xml.contains(QStringLiteral("id=\"pbkdf2-sha256$")));
    EXPECT_FALSE(xml.contains(QStringLiteral("Secret-1")));
    // Base64 of the password is what the older form stored as id, so the current form must not
    // contain that either.
    EXPECT_FALSE(xml.contains(QString::fromLatin1(QByteArray("Secret-1").toBase64())));

    CProjCenter wrong;
    // Differs from the real password only in the case of its first letter, so the comparison must
    // be case sensitive.
    passwords.push_back(QStringLiteral("secret-1"));
    EXPECT_FALSE(Load(wrong, version));
    EXPECT_EQ(keys, QStringList({QStringLiteral("210790")}));
    CProjCenter cancelled;
    // No password is queued, so the prompt is cancelled. The load fails without a further box, and
    // keys still holds just the 210790 from the wrong password.
    EXPECT_FALSE(Load(cancelled, version));
    EXPECT_EQ(keys.size(), 1);
}

TEST_F(ProjectFileTest, OlderFormOpensAndTheNextSaveWritesTheCurrentForm) {
    // An id in the older form: the Base64 of the password's UTF-8 bytes.
    WriteContainer(Xml(QStringLiteral("300"), QString::fromLatin1(QByteArray("old\xc3\xa9").toBase64())),
                   false);
    CProjCenter centre;
    // The id's bytes C3 A9 are the UTF-8 form of U+00E9, so the typed text matches only if the
    // decoded id is read as UTF-8.
    passwords.push_back(QStringLiteral("old\u00e9"));
    int version = 0;
    ASSERT_TRUE(Load(centre, version));
    // Loading reports the version found in the file; 305 appears only after the save below.
    EXPECT_EQ(version, 300);
    EXPECT_EQ(centre.GetModel(), QStringLiteral("PX6"));
    // SaveFile writes nothing for an unmodified project, so without this the file would stay in
    // the older form.
    centre.SetModified(true);
    ASSERT_TRUE(centre.SaveFile());
    QFile file(ProjectPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(4), QByteArray(4, '\xff'));
    file.close();
    centre.Close();
    CProjCenter again;
    // The same password has to work after the id was rewritten in the new form.
    passwords.push_back(QStringLiteral("old\u00e9"));
    ASSERT_TRUE(Load(again, version));
    EXPECT_EQ(version, 305);
}

TEST_F(ProjectFileTest, LengthWordBounds) {
    const QString xml = Xml(QStringLiteral("305"));
    // Size of the text in bytes: a text of 300 characters gives 600.
    const qint64 bytes = xml.size() * 2;
    struct Case {
        qint64 word;
        bool reads;
    };
    // Not above the constant: the plain count; larger than the text still reads; smaller fails.
    for (const Case& c :
         {Case{bytes, true}, Case{bytes + 100, true}, Case{bytes + kProjectLengthOffset + 9, true},
          Case{bytes - 2, false}, Case{0x7fffffff, true}}) {
        WriteContainer(xml, true, c.word);
        CProjCenter centre;
        int version = 0;
        keys.clear();
        EXPECT_EQ(Load(centre, version), c.reads) << c.word;
        EXPECT_EQ(keys, c.reads ? QStringList() : QStringList({QStringLiteral("210791")})) << c.word;
    }
}

TEST_F(ProjectFileTest, DamagedFilesAreRefusedWith210791) {
    QByteArray valid;
    {
        WriteContainer(Xml(QStringLiteral("305")));
        QFile file(ProjectPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        valid = file.readAll();
    }
    QByteArray flipped = valid;
    // XOR with a non-zero value is certain to change the byte, whatever it was.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    // The hex is the little-endian word 0x7fffffff. LengthWordBounds shows that this word still
    // opens with a whole archive, so here it is the four bytes after it that cannot be unpacked.
    QByteArray huge = valid.left(4) + QByteArray::fromHex("ffffff7f") + QByteArray("tiny");
    // Covers a file shorter than the marker, a marker alone, a header one byte short of eight, a
    // cut-off archive, a changed byte, and an older-form file that has only the start of a zip
    // signature.
    const QList<QByteArray> damaged = {QByteArray("\xff\xff"),
                                       QByteArray(4, '\xff'),
                                       valid.left(7),
                                       valid.left(valid.size() - 30),
                                       flipped,
                                       huge,
                                       QByteArray("\x10\x00\x00\x00PK\x03\x04", 8)};
    for (const QByteArray& bytes : damaged) {
        WriteBytes(bytes);
        keys.clear();
        CProjCenter centre;
        int version = -1;
        EXPECT_FALSE(Load(centre, version)) << bytes.size();
        EXPECT_EQ(keys, QStringList({QStringLiteral("210791")})) << bytes.size();
        // A refused load leaves the caller's version untouched.
        EXPECT_EQ(version, -1);
    }
    // A missing file: no message.
    QFile::remove(ProjectPath());
    keys.clear();
    CProjCenter centre;
    int version = 0;
    EXPECT_FALSE(Load(centre, version));
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(ProjectFileTest, VersionsAndRequiredElements) {
    // One round: the XML to load, the queued box answers, and the expected result, message keys
    // and number of password prompts.
    struct Case {
        QString xml;
        std::deque<int> answers;
        bool reads;
        QStringList keys;
        int prompts;
    };
    // Null rather than merely empty, so Xml writes no id attribute.
    const QString empty = QString();
    const QString oldId = QString::fromLatin1(QByteArray("pw").toBase64());
    // Version 306 is newer than the 305 that SaveFile writes and is refused outright. Versions
    // 236, 23 and 20 raise a question, where No refuses and Yes goes on. No password is queued in
    // this test, so a case with a real id ends in a cancelled prompt and fails. An id="" asks for
    // nothing. Empty required elements and text that is not XML fail without a box, unlike a
    // damaged container.
    const QList<Case> cases = {
        {Xml(QStringLiteral("306")), {}, false, {QStringLiteral("210174")}, 0},
        {Xml(QStringLiteral("236")), {platform::IDNO}, false, {QStringLiteral("210358")}, 0},
        {Xml(QStringLiteral("23")), {platform::IDYES}, true, {QStringLiteral("210358")}, 0},
        // An id is checked whatever the version says.
        {Xml(QStringLiteral("20"), oldId), {platform::IDYES}, false, {QStringLiteral("210358")}, 1},
        {Xml(QStringLiteral("abc"), oldId), {}, false, {}, 1},
        {Xml(QStringLiteral("abc"), QString(QStringLiteral(""))), {}, true, {}, 0},
        {Xml(QStringLiteral("")), {}, false, {}, 0},
        {Xml(QStringLiteral("305"), empty, QStringLiteral("")), {}, false, {}, 0},
        {Xml(QStringLiteral("305"))
             .replace(QStringLiteral("<CPUVersion>RT2.0"), QStringLiteral("<CPUVersion>")),
         {},
         false,
         {},
         0},
        {QStringLiteral("not xml at all"), {}, false, {}, 0},
    };
    for (const Case& c : cases) {
        WriteContainer(c.xml);
        keys.clear();
        prompts = 0;
        // Replaces the queue, so an answer left over from one case cannot reach the next.
        boxAnswers = c.answers;
        CProjCenter centre;
        int version = -1;
        EXPECT_EQ(Load(centre, version), c.reads) << c.xml.toStdString();
        EXPECT_EQ(keys, c.keys) << c.xml.toStdString();
        EXPECT_EQ(prompts, c.prompts) << c.xml.toStdString();
    }
}

TEST_F(ProjectFileTest, NarrowTextInTheLegacyCodePageIsReadToo) {
    const QByteArray narrow = Xml(QStringLiteral("305")).toLatin1();
    QByteArray word(4, '\0');
    // The word is the plain byte count, one byte per character, with no offset and no marker in
    // front. The XML declaration still says UTF-16, so the width cannot be taken from it.
    qToLittleEndian<quint32>(quint32(narrow.size()), word.data());
    WriteBytes(word + *ZipSingleEntry(narrow));
    CProjCenter centre;
    int version = 0;
    EXPECT_TRUE(Load(centre, version));
}

TEST_F(ProjectFileTest, AMissingModelLibraryIsFoundAmongTheInstalledModels) {
    WriteContainer(Xml(QStringLiteral("305"), {}, QStringLiteral("PX3")));
    const auto installed = [] {
        tagZqmLib other;
        other.strDisplayName = QStringLiteral("PX5");
        other.strNameKey = QStringLiteral("PX5");
        other.strLibPath = QStringLiteral("/models/px5.so");
        // Starts as a copy of the other entry; the three fields the test depends on are then
        // replaced.
        tagZqmLib px3 = other;
        px3.strDisplayName = QStringLiteral("PX3 Compact");
        px3.strNameKey = QStringLiteral("PX3");
        px3.strLibPath = QStringLiteral("/models/px3.so");
        // The wanted model comes second, so simply taking the first entry would fail the test.
        return QList<tagZqmLib>{other, px3};
    };
    CProjCenter centre;
    // The query has to be in place before Load, because the lookup happens while the file is read.
    centre.SetSupportedModelsQuery(installed);
    int version = 0;
    ASSERT_TRUE(Load(centre, version));
    // The file says PX3, which equals the name key and not the display name. After the match the
    // model becomes the display name and the library path comes from the same entry.
    EXPECT_EQ(centre.GetModel(), QStringLiteral("PX3 Compact"));
    EXPECT_EQ(centre.GetHardwareFile(), QStringLiteral("/models/px3.so"));

    // No installed model matches: the model stays, the library points into the Config folder.
    centre.Close();
    CProjCenter unmatched;
    unmatched.SetSupportedModelsQuery([] { return QList<tagZqmLib>(); });
    ASSERT_TRUE(Load(unmatched, version));
    EXPECT_EQ(unmatched.GetModel(), QStringLiteral("PX3"));
    EXPECT_EQ(unmatched.GetHardwareFile(), g_fGetConfigPath() + QStringLiteral("/x.so"));
}

TEST_F(ProjectFileTest, OpenProjectFileIsLockedAgainstOtherProcesses) {
    CProjCenter centre;
    MakeProject(centre);
    ASSERT_TRUE(centre.SaveFile());
    // flock from another process: the util-linux tool answers whether it could take the lock.
    const auto otherCanLock = [this] {
        // With -n the tool gives up at once when the lock is taken, and it runs true only after
        // getting it, so exit code 0 means the lock was free.
        QProcess flock;
        flock.start(QStringLiteral("flock"),
                    {QStringLiteral("-n"), QStringLiteral("-x"), ProjectPath(), QStringLiteral("true")});
        return flock.waitForFinished(10000) && flock.exitCode() == 0;
    };
    // SaveFile leaves the project open and locked; Close releases it. The second check also shows
    // that the tool itself works, since a missing tool would give false both times.
    EXPECT_FALSE(otherCanLock());
    centre.Close();
    EXPECT_TRUE(otherCanLock());
}

TEST_F(ProjectFileTest, OldPlainProjectsConvertToTheNewModel) {
    const QString plain = folder.filePath(QStringLiteral("old.prj"));
    // Writes the bare XML with no container, and changes the declared encoding so that it agrees
    // with the UTF-8 bytes.
    const auto write = [&](const QString& xml) {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml.toUtf8().replace("encoding='UTF-16'", "encoding='UTF-8'"));
    };
    write(Xml(QStringLiteral("20"), QString::fromLatin1(QByteArray("pw").toBase64()), QStringLiteral("px1")));
    CProjCenter centre;
    int version = 0;
    ASSERT_TRUE(centre.LoadOldFormatFile(plain, version));
    EXPECT_EQ(version, 20);
    EXPECT_EQ(centre.GetModel(), QStringLiteral("PX6"));
    // The password is decoded from the id without asking for it, which is why prompts stays 0
    // below.
    EXPECT_EQ(centre.GetPassword(), QStringLiteral("pw"));
    // The converted project differs from any file on disk, and SaveFile would skip it if it were
    // not marked as modified.
    EXPECT_TRUE(centre.IsModified());
    // The XML lists no files, so this single entry is added by the conversion.
    EXPECT_EQ(centre.GetFileList().size(), 1);
    EXPECT_EQ(centre.GetFileList().first().dwType, std::uint32_t(FILE_TYPE_ELEM_USAGE));
    EXPECT_EQ(prompts, 0);
    EXPECT_TRUE(keys.isEmpty());

    write(Xml(QStringLiteral("300"), {}, QStringLiteral("PX2")));
    CProjCenter other;
    EXPECT_FALSE(other.LoadOldFormatFile(plain, version));
    EXPECT_EQ(keys, QStringList({QStringLiteral("210803")}));
}

} // namespace
