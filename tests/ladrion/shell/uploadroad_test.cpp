// PLC > Upload answered "Yes": the controller's program is rebuilt into the project that is open, and an
// upload that fails on the way leaves that project as it was.

#include "idefixture.h"
#include "projectdriver.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/uploaddlg.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/operationstate.h"
#include "ladrion/shell/progressdlg.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/ucodecrypt.h"
#include "baslet/core/zqmfile.h"
#include "trellink/communicater.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

namespace {

// The files of the project folder outside its transfer folders, with their sizes.
QMap<QString, qint64> ProjectFiles(const QString& folder) {
    QMap<QString, qint64> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        const QString relative = QDir(folder).relativeFilePath(file.filePath());
        // Qt returns relative paths with forward slashes on every platform, so these prefixes fit.
        // An upload may leave files in the two folders, and they must not count as a change to the
        // project.
        if (!relative.startsWith(u"Temp/"_qs) && !relative.startsWith(u"UpLoad/"_qs))
            files.insert(relative, file.size());
    }
    return files;
}

// The checksum is taken over the decrypted program, from a copy in Temp that is removed
// afterwards. A failed decryption or read gives 0, so a caller has to rule out 0 before comparing
// two results, or two failures would look equal.
std::uint16_t UserCodeCheck(const QString& project) {
    const QString copy = project + u"/Temp/check.UCD"_qs;
    std::uint16_t check = 0;
    if (!CUCodeCrypt::UCodeDecrypt(project + u"/Release/PLCAPP.UCD"_qs, copy) ||
        !CZQMFile::GetFileCRCValue(copy, check))
        return 0;
    QFile::remove(copy);
    return check;
}

class UploadRoadTest : public IdeFixture {
protected:
    // UseRealLink comes before StartIde so that the IDE starts with the real connection. The
    // project is compiled as well, because the simulator is later loaded from its Release folder.
    void SetUp() override {
        IdeFixture::SetUp();
        UseRealLink();
        ASSERT_TRUE(StartIde());
        frame = theApp.GetMainFrame();
        project = NewProjectByMenu(Dialogs(), u"Here"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
        ASSERT_TRUE(theApp.IsProjectOpen());
        ASSERT_TRUE(TriggerCommand(frameid::kCompileProject));
        // The compile goes on after the command returns, so the test waits up to 30 seconds for
        // the frame to become idle before looking for the output.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->IsBusy(); }, 30000));
        ASSERT_TRUE(QFileInfo::exists(project + u"/Release/PLCAPP.UCD"_qs));
    }
    // A controller holding the project's compiled program.
    std::unique_ptr<SimulatorProcess> StartController(const QStringList& extra) {
        // The mask keeps the lower 15 bits of the identifier, so 0x8123 would be passed on as
        // 0x0123.
        const QString model = QString::number(theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF);
        // The simulator is started with port 0, and the port to connect to is read back from
        // Port() once it is ready.
        auto simulator =
            std::make_unique<SimulatorProcess>(QStringList{u"--tcp"_qs, u"0"_qs, u"--model"_qs, model,
                                                           u"--program"_qs, project + u"/Release"_qs} +
                                               extra);
        // A simulator that did not start is returned unconnected, so each test asserts Ready()
        // first and holds the pointer until it ends.
        if (simulator->Ready())
            ConnectToSimulator(frame, simulator->Port());
        return simulator;
    }
    // "Yes" to upload into the open project, Upload in the options; the boxes that follow answered with OK.
    void UploadHere(bool& progressSeen, int boxesAfter) {
        // All answers are queued before the command is triggered, because the boxes and dialogs
        // open while it is handled. The first is the "Yes"; boxesAfter counts those that follow
        // the options dialog.
        Dialogs().ExpectBox(platform::IDYES);
        for (int box = 0; box < boxesAfter; ++box)
            Dialogs().ExpectBox(platform::IDOK);
        // The two handlers are nested because the progress dialog comes up as a result of the
        // Upload click, so its handler must be in place before the click. The flag is captured by
        // reference and has to outlive the upload.
        AnswerNextModal([&progressSeen](QWidget* options) {
            AnswerNextModal([&progressSeen](QWidget* progress) {
                progressSeen = qobject_cast<CProgressDlg*>(progress) != nullptr;
            });
            QTest::mouseClick(Control<QPushButton>(options, CUpLoadDlg::IDC_UPLOAD), Qt::LeftButton);
        });
        ASSERT_TRUE(TriggerCommand(frameid::kUpload));
    }

    CMainFrame* frame = nullptr;
    QString project;
};

TEST_F(UploadRoadTest, YesRebuildsTheOpenProjectInPlace) {
    const auto simulator = StartController({});
    ASSERT_TRUE(simulator->Ready());
    // The checksum is taken before the upload, so that the program file present afterwards can be
    // compared with what was compiled.
    const std::uint16_t compiled = UserCodeCheck(project);
    ASSERT_NE(compiled, 0);
    const QString projectFile = theApp.GetProjectFilePath();

    bool progressSeen = false;
    UploadHere(progressSeen, 1); // the main program has no editor in this test program
    // Both conditions are needed: the last box may be answered while the frame is still finishing,
    // and the frame alone says nothing about an expected box that has not come yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dialogs().AllAnswered() && !frame->IsBusy(); }, 30000));
    EXPECT_TRUE(progressSeen);
    EXPECT_TRUE(Dialogs().Keys().contains(u"1133"_qs));
    EXPECT_FALSE(Dialogs().Keys().contains(u"210600"_qs));

    ASSERT_TRUE(theApp.IsProjectOpen());
    EXPECT_EQ(theApp.GetProjectFilePath(), projectFile) << "no new project";
    // The projects folder still holds the one folder "Here", so the upload did not set up a second
    // project beside it.
    EXPECT_EQ(QDir(Folder().SubFolder(u"projects"_qs)).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{u"Here"_qs});
    tagFileProp main;
    ASSERT_TRUE(theApp.GetProjCenter()->GetFileProp(1, main));
    EXPECT_TRUE(main.strPath.startsWith(project + u"/POUS/"_qs)) << main.strPath.toStdString();
    EXPECT_TRUE(QFileInfo::exists(main.strPath));
    // After the trip through the controller the project holds the same user code as the compile
    // produced.
    EXPECT_EQ(UserCodeCheck(project), compiled);
    EXPECT_EQ(frame->GetOperation(), OPERATION_IDLE);
}

TEST_F(UploadRoadTest, AFailedPartLeavesTheOpenProjectAsItWas) {
    // The two refusals make the simulator turn down parts of the upload, which ends in the 210600
    // box.
    const auto simulator = StartController({u"--refuse"_qs, u"99"_qs, u"--refuse"_qs, u"160"_qs});
    ASSERT_TRUE(simulator->Ready());
    // The file snapshot is taken after connecting and just before the upload, so any difference
    // found later comes from the upload.
    const QMap<QString, qint64> before = ProjectFiles(project);
    // The list is copied by value. Holding only the pointer would compare the live list with
    // itself.
    const QList<tagFileProp> records = *theApp.GetProjectFiles();

    bool progressSeen = false;
    UploadHere(progressSeen, 1); // the upload failed
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dialogs().AllAnswered() && !frame->IsBusy(); }, 30000));
    EXPECT_EQ(Dialogs().Keys().last(), u"210600"_qs);
    ASSERT_TRUE(theApp.IsProjectOpen());
    EXPECT_EQ(ProjectFiles(project), before);
    EXPECT_EQ(*theApp.GetProjectFiles(), records);
    EXPECT_EQ(frame->GetOperation(), OPERATION_IDLE);
}

} // namespace
