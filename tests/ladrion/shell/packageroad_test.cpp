// The compiled-program package in the IDE window: PLC > Generate package compiles and writes the file,
// PLC > Download package sends it into a fresh simulator without the project. The refusals run against
// the recording link, which they never get past.

#include "idefixture.h"
#include "projectdriver.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/genpackagedlg.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "trellink/communicater.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

platform::PromptAnswer Chosen(const QString& path) {
    platform::PromptAnswer answer;
    answer.accepted = true;
    answer.text = path;
    return answer;
}

// The part downloads (93-98), the clear option (79) and the upload ban (135) the PC sent, in order.
QList<int> SentCommands(const QString& transcript) {
    QList<int> commands;
    for (const TranscriptLine& line : ReadTranscript(transcript)) {
        const bool counted =
            (line.command >= 93 && line.command <= 98) || line.command == 79 || line.command == 135;
        if (line.fromPc && counted && !commands.endsWith(line.command))
            commands << line.command;
    }
    return commands;
}

class PackageRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        tempFolder = Folder().SubFolder(u"tmp"_qs);
        previousTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tempFolder));
    }
    void TearDown() override {
        CCommunicater::ClosePort();
        qputenv("TMPDIR", previousTemp);
        IdeFixture::TearDown();
    }

    // Generate package with the boxes of the dialog unticked, into path.
    void Export(const QString& path, const QList<int>& untick) {
        AnswerNextModal([untick](QWidget* dialog) {
            for (const int id : untick)
                Control<QCheckBox>(dialog, id)->setChecked(false);
            // scripts/screenshot asks for a picture of the package options.
            if (const QString picture = qEnvironmentVariable("LADRION_PACKAGE_PICTURE"); !picture.isEmpty()) {
                EXPECT_TRUE(dialog->grab().save(picture));
            }
            QTest::mouseClick(Control<QPushButton>(dialog, CGenPackgeDlg::IDOK), Qt::LeftButton);
        });
        Dialogs().ExpectPrompt(Chosen(path));
        Dialogs().ExpectBox(platform::IDOK); // written
        ASSERT_TRUE(TriggerCommand(frameid::kExportPackage));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Dialogs().AllAnswered() && !frame->IsBusy(); }, 30000));
        EXPECT_EQ(Dialogs().Keys().last(), u"210755"_qs);
    }

    CMainFrame* frame = nullptr;
    QString tempFolder;
    QByteArray previousTemp;
};

TEST_F(PackageRoadTest, ExportedPackageDownloadsIntoAFreshSimulator) {
    UseRealLink();
    ASSERT_TRUE(StartIde());
    frame = theApp.GetMainFrame();
    NewProjectByMenu(Dialogs(), u"Pack"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    const QString package = Folder().SubFolder(u"out"_qs) + u"/pump.cmf"_qs;
    // Program and system block only.
    Export(package, {CGenPackgeDlg::IDC_GLOBAL_VARS, CGenPackgeDlg::IDC_DATA_BLOCK,
                     CGenPackgeDlg::IDC_UPDATE_TIME, CGenPackgeDlg::IDC_CLEAR_AFTER});
    ASSERT_TRUE(QFile::exists(package));
    const QString model = QString::number(theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF);

    const QString transcript = Folder().SubFolder(u"logs"_qs) + u"/flags5.txt"_qs;
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--model"_qs, model, u"--flags"_qs, u"0x4000"_qs,
                                u"--transcript"_qs, transcript});
    ASSERT_TRUE(simulator.Ready());
    ConnectToSimulator(frame, simulator.Port());
    Dialogs().ExpectPrompt(Chosen(package));
    Dialogs().ExpectBox(platform::IDNO); // run the controller?
    ASSERT_TRUE(TriggerCommand(frameid::kPackageToPLC));
    EXPECT_EQ(Dialogs().Keys().last(), u"210313"_qs);
    // The variables, the POU table, the user code and the system block; then no uploads.
    const QList<int> first = SentCommands(transcript);
    EXPECT_EQ(first.mid(0, 4), QList<int>({98, 96, 93, 94}));
    EXPECT_FALSE(first.contains(95) || first.contains(97));
    EXPECT_TRUE(first.contains(79)); // the clear option 0: the controller has the variable flag
    EXPECT_EQ(first.last(), 135);
    EXPECT_TRUE(QDir(tempFolder).isEmpty());

    // A package from before the flags were kept sends all four parts and asks about the retentive data.
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(4);
    file.write(QByteArray(4, '\0'));
    file.close();
    const QString allTranscript = Folder().SubFolder(u"logs"_qs) + u"/flags0.txt"_qs;
    SimulatorProcess fresh({u"--tcp"_qs, u"0"_qs, u"--model"_qs, model, u"--flags"_qs, u"0x4000"_qs,
                            u"--transcript"_qs, allTranscript});
    ASSERT_TRUE(fresh.Ready());
    ConnectToSimulator(frame, fresh.Port());
    Dialogs().ExpectPrompt(Chosen(package));
    Dialogs().ExpectBox(platform::IDYES); // clear the retentive data
    Dialogs().ExpectBox(platform::IDNO);  // run
    ASSERT_TRUE(TriggerCommand(frameid::kPackageToPLC));
    EXPECT_TRUE(Dialogs().Keys().contains(u"210234"_qs));
    const QList<int> sent = SentCommands(allTranscript);
    for (const int code : {93, 96, 94, 95, 79, 135})
        EXPECT_TRUE(sent.contains(code)) << code;
    EXPECT_EQ(sent.last(), 135);
    EXPECT_TRUE(QDir(tempFolder).isEmpty());
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(PackageRoadTest, RefusedPackagesSendNothingAndLeaveNoFolder) {
    ASSERT_TRUE(StartIde());
    frame = theApp.GetMainFrame();
    Link().info.wModel = 0x203;
    const QString folder = Folder().SubFolder(u"packages"_qs);
    const QByteArray header("\x25\xAE\x01\x00\x05\x00\x00\x00\x03\x02\x00\x00\x01", 13);
    const QByteArray empty(8, '\0');
    const struct {
        const char* name;
        QByteArray bytes;
        const char16_t* key;
    } cases[] = {
        {"short", header.left(15 - 8), u"210815"},
        {"version 2", QByteArray(header).replace(2, 1, "\x02") + empty + empty, u"210815"},
        {"another model", QByteArray(header).replace(8, 1, "\x04") + empty + empty, u"210816"},
    };
    for (const auto& c : cases) {
        const QString path = folder + u'/' + QString::fromLatin1(c.name) + u".cmf"_qs;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        Link().calls.clear();
        Dialogs().ExpectPrompt(Chosen(path));
        Dialogs().ExpectBox(platform::IDOK);
        ASSERT_TRUE(TriggerCommand(frameid::kPackageToPLC));
        EXPECT_EQ(Dialogs().Keys().last(), QString::fromUtf16(c.key)) << c.name;
        EXPECT_EQ(Link().calls.filter(u"Download"_qs), QStringList()) << c.name;
        EXPECT_TRUE(QDir(tempFolder).isEmpty()) << c.name;
    }

    // A package that cannot be opened is named; in online edit nothing is read at all.
    ASSERT_TRUE(QDir(folder).mkdir(u"folder.cmf"_qs));
    Dialogs().ExpectPrompt(Chosen(folder + u"/folder.cmf"_qs));
    Dialogs().ExpectBox(platform::IDOK);
    ASSERT_TRUE(TriggerCommand(frameid::kPackageToPLC));
    EXPECT_EQ(Dialogs().Keys().last(), u"210754"_qs);
    frame->SetOnlineEdit(1);
    Link().calls.clear();
    Dialogs().ExpectBox(platform::IDOK);
    frame->OnPackageToPLC();
    EXPECT_EQ(Dialogs().Keys().last(), u"210814"_qs);
    EXPECT_TRUE(Link().calls.isEmpty());
    frame->SetOnlineEdit(0);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
