/*
 * Takes projects through their life in the main window and the application object: made, saved,
 * closed, reopened, saved under another name, compared and refused. Answers to prompts and boxes
 * are queued before the command that asks for them, because the command does not return until it
 * is answered; afterwards the keys of the boxes shown are compared. The projects are real files in
 * the fixture's folder. Two helpers take the XML out of a project file and wrap a changed text
 * again, which is how tests get files of another version or model.
 */
#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/shell/configtables.h"
#include "ladrion/shell/customsavedlg.h"
#include "ladrion/shell/filecommands.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/projproperty.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/crypter.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/memzip.h"
#include "baslet/core/modelrecords.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "testfiles.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtEndian>
#include <QTest>

#include <algorithm>

namespace {

using platform::PromptAnswer;

// Sorted by name, so a test can compare the result with a fixed list.
QStringList SubFolders(const QString& folder) {
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Replaces whatever the file held. The folder must already exist, since QFile does not create it;
// callers make it with mkpath where needed. The function returns void because ASSERT_TRUE needs
// that.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The XML text inside a project file of the current form, and a project file around a new text.
QString ProjectXml(const QString& path) {
    QByteArray archive;
    // The first 8 bytes are the head that WriteProjectXml puts in front, four 0xFF bytes and the
    // length word; the enciphered archive starts after them. The 0 deciphers, as the 1 in
    // WriteProjectXml enciphers.
    CCrypter::RSA_CryptData(ReadAll(path).mid(8), 0, archive);
    const QByteArray text = UnzipFirstEntry(archive, 1 << 26).value_or(QByteArray());
    // The text is stored as UTF-16 without a terminator, so its length is passed: two bytes to a
    // character unit. An archive without a readable entry ends up as an empty string.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.constData()), text.size() / 2);
}

// The reverse of ProjectXml, in the opposite order: UTF-16 bytes, zipped, enciphered, then the
// 8-byte head in front.
void WriteProjectXml(const QString& path, const QString& xml) {
    const QByteArray utf16(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    QByteArray enciphered;
    CCrypter::RSA_CryptData(*ZipSingleEntry(utf16), 1, enciphered);
    QByteArray head(4, '\xff');
    QByteArray word(4, '\0');
    // The word holds the byte length of the plain text, not of the archive, plus the fixed offset.
    // A text of 100 character units is stored as 200 + kProjectLengthOffset.
    qToLittleEndian<quint32>(quint32(utf16.size()) + kProjectLengthOffset, word.data());
    WriteAll(path, head + word + enciphered);
}

class ProjectLifecycleTest : public IdeFixture {
protected:
    // Until an editor registers the template of the main program's language, opening a project ends with
    // the notice that the main program has no editor ("210172"); the person answers it.
    void ExpectMainProgramNotice() { Dialogs().ExpectBox(platform::IDOK); }
    // The keys of the boxes shown, without those notices.
    QStringList Keys() {
        QStringList keys = Dialogs().Keys();
        keys.removeAll(u"210172"_qs);
        return keys;
    }

    QString Parent() { return Folder().SubFolder(QStringLiteral("projects")); }

    // A new project made through File, New.
    QString NewProject(const QString& name, const QString& library = QStringLiteral("MR620")) {
        // Both answers are queued in the order they are needed, the dialog first and the notice
        // after it. The result is checked with EXPECT_TRUE because ASSERT_TRUE cannot be used in a
        // function that returns a value. For "Line" the path returned is projects/Line/Line.kprj.
        AnswerProjectDialog(Dialogs(), name, library, Parent());
        ExpectMainProgramNotice();
        EXPECT_TRUE(TriggerCommand(frameid::kNewProject));
        return Parent() + u'/' + name + u'/' + name + u".kprj"_qs;
    }

    // Save as through the save dialog, the chosen name typed into it.
    void AnswerSaveDialog(const QString& chosen) {
        // The callback runs after this function has returned, so it captures by value; a reference
        // to chosen could be dangling by then.
        AnswerNextModal([=](QWidget* dialog) {
            auto* chooser = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(chooser, nullptr);
            // The person goes to the folder and types the name.
            chooser->setDirectory(QFileInfo(chosen).absolutePath());
            // This is the object name of the name field inside Qt's own file dialog. A native
            // dialog of the platform has no such child.
            auto* name = chooser->findChild<QLineEdit*>(u"fileNameEdit"_qs);
            ASSERT_NE(name, nullptr);
            name->setText(QFileInfo(chosen).fileName());
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(chooser, "accept");
        });
    }
};

TEST_F(ProjectLifecycleTest, CreateSaveCloseAndReopenThroughTheWindow) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    EXPECT_FALSE(FindCommand(frameid::kSaveProject)->isEnabled());

    const QString path = NewProject(u"Line"_qs);
    ASSERT_TRUE(theApp.IsProjectOpen());
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(SubFolders(QFileInfo(path).absolutePath()),
              QStringList({u"DATA"_qs, u"POUS"_qs, u"Release"_qs, u"Temp"_qs, u"UpLoad"_qs}));
    EXPECT_EQ(frame->windowTitle(), u"Ladrion - ["_qs + path + u']');
    // Kept for the comparison after reopening: the list read back from the file must equal the one
    // the new project started with.
    const QList<tagFileProp> entries = theApp.GetProjCenter()->GetFileList();
    EXPECT_EQ(entries.first().dwType, std::uint32_t(FILE_TYPE_LD));

    ASSERT_TRUE(TriggerCommand(frameid::kSaveProject));
    ASSERT_TRUE(TriggerCommand(frameid::kCloseProject));
    EXPECT_FALSE(theApp.IsProjectOpen());
    EXPECT_EQ(frame->windowTitle(), u"Ladrion"_qs);
    for (int id : {frameid::kCloseProject, frameid::kSaveProject, frameid::kSaveProjectAs})
        EXPECT_FALSE(FindCommand(id)->isEnabled()) << id;
    for (int id : {frameid::kNewProject, frameid::kOpenProject})
        EXPECT_TRUE(FindCommand(id)->isEnabled()) << id;

    // The project was closed first because opening the one already open does nothing.
    Dialogs().ExpectPrompt(PromptAnswer{true, path, {}, {}});
    ExpectMainProgramNotice();
    ASSERT_TRUE(TriggerCommand(frameid::kOpenProject));
    ASSERT_TRUE(theApp.IsProjectOpen());
    EXPECT_EQ(theApp.GetProjectFilePath(), path);
    EXPECT_EQ(theApp.GetProjCenter()->GetFileList(), entries);
    EXPECT_EQ(frame->windowTitle(), u"Ladrion - ["_qs + path + u']');
    EXPECT_EQ(theApp.GetRecentFiles().Files().value(0), path);
    EXPECT_TRUE(FindCommand(frameid::kRecentFileFirst)->isEnabled());
    // Compared without the filter of Keys(): one notice for the new project, one for the reopened
    // one, and no other box.
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210172"_qs, u"210172"_qs}));
}

// File, New lists the models under their families and describes each model, in the language chosen.
TEST_F(ProjectLifecycleTest, NewProjectShowsFamiliesAndModelDescriptions) {
    ASSERT_TRUE(StartIde());
    QStringList families;
    QStringList undescribed;
    int models = 0;
    AnswerNextModal([&](QWidget* dialog) {
        auto* series = Control<QComboBox>(dialog, 2238);
        auto* list = Control<QComboBox>(dialog, 1045);
        auto* text = Control<QPlainTextEdit>(dialog, 2338);
        for (int n = 0; n < series->count(); ++n) {
            series->setCurrentIndex(n);
            families << series->currentText();
            // Choosing a family changes what the model list holds, so its count is read anew for
            // each family. The running total in models must come to the number of supported
            // models, which shows that no model is missing or listed twice over.
            for (int m = 0; m < list->count(); ++m, ++models) {
                list->setCurrentIndex(m);
                if (text->toPlainText().trimmed().isEmpty())
                    undescribed << list->currentText();
            }
        }
        // Closes the dialog, without which TriggerCommand would not return.
        QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kNewProject));
    EXPECT_EQ(models, TheConfigTables().GetSupportedModels().size());
    EXPECT_TRUE(families.contains(g_language.GetString(u"3962303"_qs)))
        << families.join(u", "_qs).toStdString();
    EXPECT_FALSE(families.contains(u"Unknown"_qs));
    EXPECT_TRUE(undescribed.isEmpty()) << undescribed.join(u", "_qs).toStdString();
}

TEST_F(ProjectLifecycleTest, OpeningTheOpenProjectDoesNothingAndARecentEntryThatNoLongerOpensGoes) {
    ASSERT_TRUE(StartIde());
    const QString gone = NewProject(u"Gone"_qs);
    // Making the second project replaces the first as the open one. The newest comes first in the
    // recent list, so Kept has index 0 and Gone index 1.
    const QString path = NewProject(u"Kept"_qs);
    CProjCenter* centre = theApp.GetProjCenter();
    // No notice is queued, as nothing gets loaded. The same CProjCenter pointer before and after
    // shows that the project was not closed and opened again.
    EXPECT_FALSE(theApp.OpenProject(path));
    EXPECT_EQ(theApp.GetProjCenter(), centre);
    ASSERT_TRUE(theApp.OnRecentProject(frameid::kRecentFileFirst)); // the open project itself
    EXPECT_EQ(theApp.GetProjCenter(), centre);
    EXPECT_EQ(theApp.GetRecentFiles().Files(), QStringList({path, gone}));

    theApp.CloseProject(false, true);
    ASSERT_TRUE(QFile::remove(gone));
    Dialogs().ExpectBox(platform::IDOK);
    // Index 1 is Gone, whose file was just deleted. The call still returns true, since the command
    // was handled, but the entry is dropped and a box names the failure.
    ASSERT_TRUE(theApp.OnRecentProject(frameid::kRecentFileFirst + 1));
    EXPECT_EQ(theApp.GetRecentFiles().Files(), QStringList({path}));
    EXPECT_EQ(Keys(), QStringList({u"3962002"_qs}));

    // While monitoring the recent files do nothing.
    theApp.GetMainFrame()->SetMonitoring(1);
    EXPECT_FALSE(theApp.OnRecentProject(frameid::kRecentFileFirst));
    EXPECT_FALSE(theApp.IsProjectOpen());
    theApp.GetMainFrame()->SetMonitoring(0);
}

TEST_F(ProjectLifecycleTest, OlderVersionsAreUpgradedAndWrittenAtOnceTheCurrentOneIsNot) {
    ASSERT_TRUE(StartIde());
    const QString path = NewProject(u"Old"_qs);
    theApp.CloseProject(false, true);

    // The bytes are kept to show that opening a file of the current version does not write it, not
    // even with equal meaning but different content.
    const QByteArray current = ReadAll(path);
    ExpectMainProgramNotice();
    ASSERT_TRUE(theApp.OpenProject(path));
    EXPECT_EQ(ReadAll(path), current);
    // The count before the upgrade is the base; the upgrade from version 20 must add exactly one
    // entry of this type.
    const int usageEntries =
        int(std::count_if(theApp.GetProjectFiles()->begin(), theApp.GetProjectFiles()->end(),
                          [](const tagFileProp& e) { return e.dwType == FILE_TYPE_ELEM_USAGE; }));
    theApp.CloseProject(false, true);

    // Only the version number changes, 305 to 20, so whatever differs after opening comes from the
    // upgrade itself.
    WriteProjectXml(path,
                    ProjectXml(path).replace(u"<Version>305</Version>"_qs, u"<Version>20</Version>"_qs));
    // Yes to the question about the upgrade, then the usual notice; the boxes come in this order.
    Dialogs().ExpectBox(platform::IDYES);
    ExpectMainProgramNotice();
    ASSERT_TRUE(theApp.OpenProject(path));
    EXPECT_EQ(Keys(), QStringList({u"210358"_qs}));
    EXPECT_EQ(std::count_if(theApp.GetProjectFiles()->begin(), theApp.GetProjectFiles()->end(),
                            [](const tagFileProp& e) { return e.dwType == FILE_TYPE_ELEM_USAGE; }),
              usageEntries + 1);
    // Read from disk before any save by the test: the upgraded project is already written, and
    // therefore counts as unmodified.
    EXPECT_TRUE(ProjectXml(path).contains(u"<Version>305</Version>"_qs));
    EXPECT_FALSE(theApp.GetProjCenter()->IsModified());
}

TEST_F(ProjectLifecycleTest, AFileThatIsNoProjectIsNamedAndTheOpenProjectStaysAsItWas) {
    ASSERT_TRUE(StartIde());
    const QString gone = NewProject(u"Gone"_qs);
    const QString path = NewProject(u"Line"_qs);
    CProjCenter* centre = theApp.GetProjCenter();
    // A changed project would be asked for before it closed: nothing may ask.
    centre->SetModified(true);

    const QString folder = Folder().SubFolder(u"chosen"_qs);
    const QString xml = ProjectXml(path);
    // Both lambdas write the file and return its path, so the table of cases below creates its
    // files while it is being filled. The names bring their own leading slash.
    const auto project = [&](const QString& name, const QString& text) {
        WriteProjectXml(folder + name, text);
        return folder + name;
    };
    const auto file = [&](const QString& name, const QByteArray& bytes) {
        WriteAll(folder + name, bytes);
        return folder + name;
    };
    const struct {
        QString file;
        QString key;
    } cases[] = {
        {file(u"/Text.kprj"_qs, "just some text"), u"3962000"_qs},
        {file(u"/Empty.kprj"_qs, {}), u"3962000"_qs},
        {project(u"/Html.kprj"_qs, u"<html><body/></html>"_qs), u"3962000"_qs},
        {project(u"/NoModel.kprj"_qs,
                 QString(xml).remove(QRegularExpression(u"<ZQMModal>[^<]*</ZQMModal>"_qs))),
         u"3962000"_qs},
        {project(u"/Newer.kprj"_qs,
                 QString(xml).replace(u"<Version>305</Version>"_qs, u"<Version>306</Version>"_qs)),
         u"3962001"_qs},
    };
    // The boxes add up over the loop, so each round looks only at the keys after the count it
    // started with. Each refusal must name its file and leave the open project untouched: same
    // centre, same path, still modified.
    for (const auto& c : cases) {
        const qsizetype shown = Keys().size();
        Dialogs().ExpectPrompt(PromptAnswer{true, c.file, {}, {}});
        Dialogs().ExpectBox(platform::IDOK);
        ASSERT_TRUE(TriggerCommand(frameid::kOpenProject));
        ASSERT_EQ(Keys().mid(shown), QStringList{c.key}) << c.file.toStdString();
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(c.file)) << c.file.toStdString();
        EXPECT_EQ(theApp.GetProjCenter(), centre);
        EXPECT_EQ(theApp.GetProjectFilePath(), path);
        EXPECT_TRUE(centre->IsModified());
    }

    // A file that cannot be read is named with the system's reason, and its recent entry goes.
    ASSERT_TRUE(QFile::remove(gone));
    Dialogs().ExpectBox(platform::IDOK);
    // Gone is the older of the two projects and so the second recent entry.
    ASSERT_TRUE(TriggerCommand(frameid::kRecentFileFirst + 1));
    EXPECT_EQ(Keys().back(), u"3962002"_qs);
    // The same missing file is opened here just to get the system's error text, which the box has
    // to contain. This keeps the expected text independent of platform and language.
    QFile missing(gone);
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(gone));
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(missing.errorString()));
    EXPECT_EQ(theApp.GetRecentFiles().Files(), QStringList({path}));
    EXPECT_EQ(theApp.GetProjCenter(), centre);
    // Cleared again so that closing the project at the end does not ask about changes.
    centre->SetModified(false);
}

TEST_F(ProjectLifecycleTest, SaveAsMakesAFolderForANameAndWritesAKprjNameIntoTheChosenFolder) {
    ASSERT_TRUE(StartIde());
    NewProject(u"Line"_qs);
    const QString target = Folder().SubFolder(u"target"_qs);

    // A name without the extension stands for a folder: target/Plant becomes
    // target/Plant/Plant.kprj, with the subfolders of the project beside it.
    AnswerSaveDialog(target + u"/Plant"_qs);
    ASSERT_TRUE(TriggerCommand(frameid::kSaveProjectAs));
    const QString plant = target + u"/Plant/Plant.kprj"_qs;
    EXPECT_EQ(theApp.GetProjectFilePath(), plant);
    EXPECT_TRUE(QFileInfo(plant).isFile());
    EXPECT_TRUE(QFileInfo(target + u"/Plant/POUS"_qs).isDir());
    EXPECT_EQ(theApp.GetDataCenter()->GetProjectPath(), target + u"/Plant"_qs);
    EXPECT_EQ(theApp.GetRecentFiles().Files().value(0), plant);
    EXPECT_EQ(theApp.GetMainFrame()->windowTitle(), u"Ladrion - ["_qs + plant + u']');

    // With the extension typed, the path is taken as it stands, so no folder called Cell is made.
    const QString direct = Folder().SubFolder(u"direct"_qs);
    AnswerSaveDialog(direct + u"/Cell.kprj"_qs);
    ASSERT_TRUE(TriggerCommand(frameid::kSaveProjectAs));
    EXPECT_EQ(theApp.GetProjectFilePath(), direct + u"/Cell.kprj"_qs);
    EXPECT_TRUE(QFileInfo(direct + u"/Cell.kprj"_qs).isFile());
    // The save-as chooser refuses a folder that holds another project.
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(CCustomSaveDlg::CheckProjectFileName(direct + u"/Another"_qs));
    EXPECT_EQ(Keys(), QStringList({u"210338"_qs}));
}

TEST_F(ProjectLifecycleTest, AFailedCopyDuringSaveAsKeepsTheProjectWhereItWas) {
    ASSERT_TRUE(StartIde());
    const QString path = NewProject(u"Line"_qs);
    ASSERT_TRUE(TriggerCommand(frameid::kSaveProject));
    // The editors have written two program files; a folder where the copy of the second must go makes
    // that copy fail.
    const QList<tagFileProp> files = theApp.GetProjCenter()->GetFileList();
    WriteAll(files[0].strPath, "main");
    WriteAll(files[1].strPath, "sub");
    const QString target = Folder().SubFolder(u"blocked"_qs);
    // Gives the place a project file would be copied to: the old project folder at the front of
    // its path is exchanged for target/Plant.
    const auto moved = [&](const QString& file) {
        return QString(file).replace(QFileInfo(path).absolutePath(), target + u"/Plant"_qs);
    };
    // Makes a folder with the exact path of the second copy, which a file cannot then take. It
    // also creates target/Plant on the way, so the save dialog can go there.
    QDir().mkpath(moved(files[1].strPath));

    Dialogs().ExpectBox(platform::IDOK);
    AnswerSaveDialog(target + u"/Plant/Plant.kprj"_qs);
    ASSERT_TRUE(TriggerCommand(frameid::kSaveProjectAs));
    // One box reports the failed copy. The application and the data centre must both still point
    // to the old folder, since a later save uses these paths.
    EXPECT_EQ(Keys(), QStringList({u"210412"_qs}));
    EXPECT_EQ(theApp.GetProjectFilePath(), path);
    EXPECT_EQ(theApp.GetDataCenter()->GetProjectPath(), QFileInfo(path).absolutePath());
    EXPECT_FALSE(QFileInfo::exists(target + u"/Plant/Plant.kprj"_qs));
    EXPECT_FALSE(QFileInfo::exists(moved(files[0].strPath))); // the copy made before is gone again
    EXPECT_EQ(ReadAll(files[0].strPath), QByteArray("main"));
    Dialogs().ExpectBox(platform::IDNO); // closing asks about the changes not yet saved
}

TEST_F(ProjectLifecycleTest, BuildingInPlaceKeepsUploadTempAndTheUsersOwnFiles) {
    ASSERT_TRUE(StartIde());
    const QString path = NewProject(u"Line"_qs);
    const QString folder = QFileInfo(path).absolutePath();
    // Six files are laid out: four that have to survive the rebuild and two, in POUS and Config,
    // that belong to the old project's content and have to go.
    for (const QString& file : {u"upload/PLC.bin"_qs, u"TEMP/part.tmp"_qs, u"notes.txt"_qs,
                                u"Docs/manual.pdf"_qs, u"POUS/stale.lad"_qs, u"Config/old.xml"_qs}) {
        QDir().mkpath(QFileInfo(folder + u'/' + file).absolutePath());
        WriteAll(folder + u'/' + file, "x");
    }
    // "upload" and "TEMP" are the project's Upload and Temp in another letter case: still kept.

    ASSERT_TRUE(theApp.NewProject(CTamberlinApp::NEW_FOR_UPLOAD, ModelOf(u"MR620"_qs), 0, true));
    EXPECT_EQ(theApp.GetProjectFilePath(), path);
    for (const QString& kept :
         {u"upload/PLC.bin"_qs, u"TEMP/part.tmp"_qs, u"notes.txt"_qs, u"Docs/manual.pdf"_qs})
        EXPECT_TRUE(QFileInfo::exists(folder + u'/' + kept)) << kept.toStdString();
    for (const QString& gone : {u"POUS/stale.lad"_qs, u"Config/old.xml"_qs})
        EXPECT_FALSE(QFileInfo::exists(folder + u'/' + gone)) << gone.toStdString();
    EXPECT_TRUE(QFileInfo(path).isFile());
    // A project made for an upload has no routines of its own.
    int subroutines = 0;
    int limit = 0;
    // Fills both variables by reference; only the number of subroutines matters here.
    theApp.CountProgramUnits(subroutines, limit, FILE_CATEGORY_SUB);
    EXPECT_EQ(subroutines, 0);
}

TEST_F(ProjectLifecycleTest, FolderCopyConvertsOldHeadersAndLeavesOtherFilesAsTheyAre) {
    const QString source = Folder().SubFolder(u"old"_qs);
    const QString target = Folder().SubFolder(u"new"_qs);
    // An old header is 125 bytes: the 9-byte marker, then filler, with the last byte, index 124,
    // set apart from the rest. With "body" the file has 129 bytes.
    QByteArray old = QByteArray("Tamberlin") + QByteArray(125 - 9, '\x11');
    old[124] = '\x01';
    old += QByteArray("body");
    WriteAll(source + u"/MAIN.lad"_qs, old);
    // The marker counts only at the very start of a file. Here it stands further in, so the file
    // must arrive byte for byte.
    const QByteArray plain = QByteArray("no marker here, Tamberlin only inside") + QByteArray(200, '\x22');
    WriteAll(source + u"/plain.dat"_qs, plain);

    EXPECT_TRUE(CTamberlinApp::CopyFolder(source, target));
    EXPECT_EQ(ReadAll(target + u"/plain.dat"_qs), plain);
    const QByteArray converted = ReadAll(target + u"/MAIN.lad"_qs);
    // 129 - 98 = 31 bytes: a new header of 27 (8 + 2 + 1 + 16) in place of the 125, and the 4
    // bytes of the body unchanged.
    EXPECT_EQ(converted.size(), old.size() - 98);
    EXPECT_EQ(converted.left(27), QByteArray::fromHex("06005a455641524f") + QByteArray::fromHex("6400") +
                                      QByteArray(1, '\x01') + QByteArray(16, '\xff'));
    EXPECT_TRUE(converted.endsWith("body"));
    // A source folder that does not exist is reported as a failure, not treated as an empty one.
    EXPECT_FALSE(CTamberlinApp::CopyFolder(source + u"/missing"_qs, target));
}

TEST_F(ProjectLifecycleTest, SavingLeavesExactlyTheDeviceFilesTheProjectUses) {
    ASSERT_TRUE(StartIde());
    const QString path = NewProject(u"Motion"_qs, u"PX9"_qs);
    const QString publicFolder = CTamberlinApp::GetPublicPath();
    QDir().mkpath(publicFolder);
    // Four device files are on offer in the Public folder; the project will refer to three of
    // them, so unused.xml must not reach Config.
    for (const QString& name : {u"drive.xml"_qs, u"io.xml"_qs, u"unused.xml"_qs, u"valve.eds"_qs})
        WriteAll(publicFolder + u'/' + name, "<EtherCATInfo/>");
    const QString config = QFileInfo(path).absolutePath() + u"/Config"_qs;
    QDir().mkpath(config);
    // A leftover that no device uses. Its extension is in capitals, so the clearing has to ignore
    // letter case.
    WriteAll(config + u"/STALE.XML"_qs, "x");
    tagSysBlockInfo* info = theApp.GetDataCenter()->GetSysBlockInfoPtr();
    ASSERT_NE(info, nullptr);
    // missing.xml is named by a slave but is not in the Public folder. Saving must still succeed
    // and simply leave it out.
    for (const QString& file : {u"drive.xml"_qs, u"io.xml"_qs, u"missing.xml"_qs}) {
        tagEtherCATSlave slave;
        slave.strText4 = file;
        info->EtherCATSetting.arrSlaves.append(slave);
    }
    // The CAN port's CANopen master names the device file of its node.
    info->CanopenData.byProtocol = 2;
    tagCanSlave node;
    node.strEdsFile = u"valve.eds"_qs;
    info->CanopenData.lstSlaves.push_back(node);
    ASSERT_TRUE(theApp.SaveAll());
    // The exact list proves three things at once: used files were copied, STALE.XML was removed,
    // and neither unused.xml nor missing.xml appeared.
    EXPECT_EQ(QDir(config).entryList(QDir::Files, QDir::Name),
              QStringList({u"drive.xml"_qs, u"io.xml"_qs, u"valve.eds"_qs}));

    // Opening gives the Public folder what it lacks, and never replaces what it has.
    WriteAll(config + u"/NEW.EDS"_qs, "[FileInfo]");
    WriteAll(config + u"/drive.xml"_qs, "<changed/>");
    WriteAll(config + u"/../Config/readme.txt"_qs, "x");
    theApp.CloseProject(false, true);
    ExpectMainProgramNotice();
    ASSERT_TRUE(theApp.OpenProject(path));
    EXPECT_TRUE(QFileInfo(publicFolder + u"/NEW.EDS"_qs).isFile());
    EXPECT_EQ(ReadAll(publicFolder + u"/drive.xml"_qs), QByteArray("<EtherCATInfo/>"));
    EXPECT_FALSE(QFileInfo::exists(publicFolder + u"/readme.txt"_qs));
}

TEST_F(ProjectLifecycleTest, CamKindsComeFromTheRecordsOfTheModelsForm) {
    ASSERT_TRUE(StartIde());
    NewProject(u"Cams"_qs, u"PX9"_qs); // the cam list
    tagSysBlockInfo* info = theApp.GetDataCenter()->GetSysBlockInfoPtr();
    ASSERT_NE(info, nullptr);
    // Two records, so 0 and 1 are the valid indexes. Index 1 gives its wType of 2; index 2, one
    // past the end, and -1 both give -1.
    info->CamList.resize(2);
    info->CamList[0].wType = 0;
    info->CamList[1].wType = 2;
    EXPECT_EQ(theApp.GetCamKind(1), 2);
    EXPECT_EQ(theApp.GetCamKind(2), -1);
    EXPECT_EQ(theApp.GetCamKind(-1), -1);
    theApp.CloseProject(false, true);

    NewProject(u"OlderCams"_qs, u"PX8Q"_qs); // four fixed records
    // Fetched again, because the pointer from before belonged to the project that has been closed.
    info = theApp.GetDataCenter()->GetSysBlockInfoPtr();
    ASSERT_NE(info, nullptr);
    // The last of the four fixed records, index 3, still answers with its type, while index 4 is
    // out of range and gives -1.
    info->CamSetting[3].wType = 1;
    EXPECT_EQ(theApp.GetCamKind(3), 1);
    EXPECT_EQ(theApp.GetCamKind(4), -1);
}

TEST_F(ProjectLifecycleTest, RefusedOpensAndComparisons) {
    ASSERT_TRUE(StartIde());
    // Made first and closed, so that a valid project of another model lies on disk when the MR620
    // project is open for comparing.
    const QString other = NewProject(u"Other"_qs, u"MR935"_qs);
    theApp.CloseProject(false, true);
    NewProject(u"Line"_qs);

    const QString broken = Folder().SubFolder(u"broken"_qs) + u"/Broken.kprj"_qs;
    // Two bytes are shorter than even the 8-byte head of a project file.
    WriteAll(broken, "xy");
    Dialogs().ExpectPrompt(PromptAnswer{true, broken, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    theApp.CompareWithProject();
    EXPECT_EQ(Keys(), QStringList({u"3962000"_qs}));
    EXPECT_FALSE(theApp.IsCompareProjectOpen());

    Dialogs().ExpectPrompt(PromptAnswer{true, other, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    theApp.CompareWithProject();
    // Index 1, since the broken file left the first key. This file is readable, but its model
    // differs from the open project's, and the box must name the model of the file compared.
    EXPECT_EQ(Keys().value(1), u"1134"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(ModelOf(u"MR935"_qs)))
        << Dialogs().Boxes().back().text.toStdString() << " / " << ModelOf(u"MR935"_qs).toStdString();
    EXPECT_FALSE(theApp.IsCompareProjectOpen());
    EXPECT_TRUE(theApp.IsProjectOpen());

    // A project of a model that is not installed does not open.
    const QString path = theApp.GetProjectFilePath();
    theApp.CloseProject(false, true);
    // Hardware file and model are both replaced, so neither can lead to an installed model. No
    // main program notice is queued, because opening ends before that point.
    WriteProjectXml(path, ProjectXml(path)
                              .replace(QRegularExpression(u"<HardwareFile>[^<]*</HardwareFile>"_qs),
                                       u"<HardwareFile>NOSUCH.so</HardwareFile>"_qs)
                              .replace(QRegularExpression(u"<ZQMModal>[^<]*</ZQMModal>"_qs),
                                       u"<ZQMModal>NOSUCH</ZQMModal>"_qs));
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(theApp.OpenProject(path));
    EXPECT_EQ(Dialogs().Keys().back(), u"210300"_qs);
    EXPECT_FALSE(theApp.IsProjectOpen());
}

// Adds nothing to the fixture; it gives the dialog tests a suite name of their own while they
// share the helpers.
class ProjectDialogTest : public ProjectLifecycleTest {};

TEST_F(ProjectDialogTest, NamesAndChoicesAreCheckedBeforeTheDialogCloses) {
    ASSERT_TRUE(StartIde());
    struct Case {
        QString name;
        QString key; // empty: accepted
    };
    // Empty and blank names share one key, a leading dot and forbidden characters another. A dot
    // inside the name is allowed, so "a.b" is the one case accepted.
    for (const Case& c :
         {Case{u""_qs, u"210334"_qs}, Case{u"   "_qs, u"210334"_qs}, Case{u".abc"_qs, u"210336"_qs},
          Case{u"a*b"_qs, u"210336"_qs}, Case{u"a\"b"_qs, u"210336"_qs}, Case{u"a:b"_qs, u"210336"_qs},
          Case{u"a\\b"_qs, u"210336"_qs}, Case{u"a.b"_qs, QString()}}) {
        CProjProperty dialog(CProjProperty::MODE_NEW, 0, {}, {}, {});
        // Answers the folder prompt that the button below opens. Without a folder the dialog could
        // not be judged on the name alone.
        Dialogs().ExpectPrompt(PromptAnswer{true, Parent(), {}, {}});
        QTest::mouseClick(Control<QPushButton>(&dialog, 1053), Qt::LeftButton);
        Control<QLineEdit>(&dialog, 1052)->setText(c.name);
        PickModel(&dialog, u"MR620"_qs);
        const qsizetype before = Dialogs().Keys().size();
        // A box is queued only where a refusal is expected. The dialog is not run modally: accept
        // is called directly, and result tells whether it would have closed.
        if (!c.key.isEmpty())
            Dialogs().ExpectBox(platform::IDOK);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.key.isEmpty()) << c.name.toStdString();
        EXPECT_EQ(Dialogs().Keys().mid(before), c.key.isEmpty() ? QStringList() : QStringList({c.key}))
            << c.name.toStdString();
    }
    // The accepted one made its folder: asking again about it before it is overwritten.
    WriteAll(Parent() + u"/a.b/a.b.kprj"_qs, "x");
    // No folder is chosen this time, yet the path at the end lies under Parent(): the dialog
    // starts from the folder used before.
    CProjProperty again(CProjProperty::MODE_NEW, 0, {}, {}, {});
    Control<QLineEdit>(&again, 1052)->setText(u"a.b"_qs);
    PickModel(&again, u"MR620"_qs);
    // No keeps the dialog open with its entries, so the same object can be accepted again. Yes
    // then lets it through and marks the project as one to overwrite.
    Dialogs().ExpectBox(platform::IDNO);
    again.accept();
    EXPECT_NE(again.result(), QDialog::Accepted);
    EXPECT_EQ(Dialogs().Keys().back(), u"210170"_qs);
    Dialogs().ExpectBox(platform::IDYES);
    again.accept();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_TRUE(again.IsOverwrite());
    EXPECT_EQ(again.GetSavePath(), Parent() + u"/a.b"_qs);
}

TEST_F(ProjectDialogTest, TheSTEntryFollowsTheModelAndAMissingRecentFolderStartsInDocuments) {
    ASSERT_TRUE(StartIde());
    // A stored folder that no longer exists must not be offered as the place for a new project.
    CResourceCenter::m_pSimpleDatas->SetValue(u"RecentProjPath"_qs, Folder().Root() + u"/no-such-folder/"_qs);
    CProjProperty dialog(CProjProperty::MODE_NEW, 0, {}, {}, {});
    EXPECT_EQ(Control<QLineEdit>(&dialog, 1056)->text(), g_fGetDocPath());
    auto* editors = Control<QComboBox>(&dialog, 1046);
    PickModel(&dialog, u"MR935"_qs);
    EXPECT_EQ(editors->count(), 4);
    // Picks the fourth entry, index 3, which exists only for the first model. After the change to
    // a model with three entries that index is gone, and the choice must fall back to 0.
    editors->setCurrentIndex(3);
    PickModel(&dialog, u"MR620"_qs);
    EXPECT_EQ(editors->count(), 3);
    EXPECT_EQ(editors->currentIndex(), 0);
}

} // namespace
