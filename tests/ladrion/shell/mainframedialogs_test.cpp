/*
 * Runs the main frame's commands that open dialogs, load the outside instruction library or start
 * other programs. The commands run their dialogs to the end before they return, so the answers to
 * dialogs and message boxes are queued before the command is triggered. Recorders in place of
 * registered dialogs, tool starts and the folder opener note what they receive. Tests then check
 * the project, its files, the keys of the boxes shown and the recorded arguments.
 */
#include "binfolder.h"
#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/helpfile.h"
#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/crossrefinfo.h"
#include "baslet/ladder/ldelement.h"
#include "baslet/ladder/ldgridmetrics.h"
#include "baslet/sysblock/sysblockinfo.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

// Adds to the IDE fixture the steps for making a project and for recording dialogs. The recorders
// write to members of the test object, so they must be unregistered before it is gone.
class MainFrameDialogsTest : public IdeFixture {
protected:
    // The dialog registry and the tool starter outlast a single test, so empty functions take the
    // place of what the test registered, before the IDE is taken down.
    void TearDown() override {
        for (const QString& key :
             {dialogkey::kOptions, dialogkey::kImportPrograms, dialogkey::kExportPrograms})
            RegisterDialog(key, {});
        CMainFrame::SetToolStarter({});
        IdeFixture::TearDown();
    }
    // A project made through File, New; its folder. Until an editor registers the main program's
    // language, showing the main program ends with a notice ("210172") the person answers.
    QString NewProject(const QString& library) {
        const QString parent = Folder().SubFolder(QStringLiteral("projects"));
        AnswerProjectDialog(Dialogs(), u"Line"_qs, library, parent);
        // The answer to the notice is queued before the command, which returns only after the box
        // has been closed.
        Dialogs().ExpectBox(platform::IDOK);
        EXPECT_TRUE(TriggerCommand(frameid::kNewProject));
        return parent + u"/Line"_qs;
    }
    // Leaves out the main program's notice, so that a test compares only the boxes its own command
    // brought up.
    QStringList Keys() {
        QStringList keys = Dialogs().Keys();
        keys.removeAll(u"210172"_qs);
        return keys;
    }
    // Registers a dialog that records its calls and answers as told.
    void Record(const QString& key, int answer, QVariantMap results = {}) {
        RegisterDialog(key, [this, answer, results](DialogArgs& args) {
            opened << args.mode;
            // Noted at the moment the dialog opens, which shows whether the command saved the
            // project before it.
            modifiedWhenOpened = theApp.GetProjCenter() && theApp.GetProjCenter()->IsModified();
            args.results = results;
            return answer;
        });
    }
    QList<int> opened;
    // Starts as true, so a later false shows that the dialog ran and found the project saved.
    bool modifiedWhenOpened = true;
};

TEST_F(MainFrameDialogsTest, ChangeOfModelThroughTheProjectDialog) {
    ASSERT_TRUE(StartIde());
    const QString folder = NewProject(u"MR620"_qs);
    const QString compiled = folder + u"/Release/Line.bin"_qs;
    // An empty file is enough as a compiled result, since only its presence is checked.
    QFile(compiled).open(QIODevice::WriteOnly);
    CProjCenter* centre = theApp.GetProjCenter();

    // The same model: only the project's information changes.
    AnswerNextModal([](QWidget* dialog) {
        Control<QLineEdit>(dialog, 1048)->setText(u"Bottling line"_qs);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kChangeModel));
    EXPECT_EQ(centre->GetDescription(), u"Bottling line"_qs);
    EXPECT_EQ(centre->GetModel(), ModelOf(u"MR620"_qs));
    EXPECT_TRUE(QFileInfo::exists(compiled));

    // Another model: confirmed in the dialog, the project is saved for it and Release is emptied.
    AnswerNextModal([](QWidget* dialog) {
        PickModel(dialog, u"MR935"_qs);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    Dialogs().ExpectBox(platform::IDYES); // "210683": change the model?
    Dialogs().ExpectBox(platform::IDOK);  // the main program's notice
    ASSERT_TRUE(TriggerCommand(frameid::kChangeModel));
    EXPECT_EQ(centre->GetModel(), ModelOf(u"MR935"_qs));
    // The model is kept in the project centre and in the data centre, and the hardware data must
    // follow it; all have to agree after the change.
    EXPECT_EQ(theApp.GetDataCenter()->strModelName, ModelOf(u"MR935"_qs));
    EXPECT_EQ(theApp.GetDataCenter()->GetHardwareDobrin(), theApp.GetHardwareDobrin());
    EXPECT_FALSE(centre->IsModified());
    EXPECT_FALSE(QFileInfo::exists(compiled));
    // Emptying Release removes the files in it but keeps the folder.
    EXPECT_TRUE(QDir(folder + u"/Release"_qs).exists());
    EXPECT_EQ(Keys(), QStringList{u"210683"_qs});

    // The saved project opens with the new model.
    const QString path = centre->GetProjectFilePath();
    theApp.CloseProject(false, true);
    Dialogs().ExpectBox(platform::IDOK);
    ASSERT_TRUE(theApp.OpenProject(path));
    EXPECT_EQ(theApp.GetProjCenter()->GetModel(), ModelOf(u"MR935"_qs));
}

TEST_F(MainFrameDialogsTest, OptionsAskToRestartAfterALanguageChangeAndStillApplyTheCellWidth) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->UpdateCommandStates();
    // No options dialog is registered yet, so the command is hidden; it appears once one is
    // registered and the states are recomputed.
    EXPECT_FALSE(FindCommand(frameid::kOptions)->isVisible());

    // Sets the added width to 0 and recomputes the grid, which gives a known narrow cell to
    // compare with.
    CResourceCenter::m_pSimpleDatas->SetValue(u"AddLdWidth"_qs, 0);
    CalcLDGridMetrics(frame);
    const std::uint32_t narrow = CLDElement::m_nGridWidth;
    // Acts as the dialog: it stores the new width itself and hands back the old one. The change
    // from 0 to 1 tells the command to compute the grid again.
    RegisterDialog(dialogkey::kOptions, [this](DialogArgs& args) {
        opened << args.mode;
        CResourceCenter::m_pSimpleDatas->SetValue(u"AddLdWidth"_qs, 1);
        args.results = {{u"languageChanged"_qs, true}, {u"oldAddLdWidth"_qs, 0}};
        return platform::IDOK;
    });
    frame->UpdateCommandStates();
    EXPECT_TRUE(FindCommand(frameid::kOptions)->isVisible());
    // No refuses the restart, so the program must stay open, keep the language flag and still
    // widen the cells.
    Dialogs().ExpectBox(platform::IDNO);
    ASSERT_TRUE(TriggerCommand(frameid::kOptions));
    ASSERT_EQ(Dialogs().Boxes().size(), 1U);
    EXPECT_EQ(Dialogs().Boxes()[0].key, u"210637"_qs);
    // The second button is the default, so pressing Enter by mistake does not restart the program.
    EXPECT_TRUE(Dialogs().Boxes()[0].type & platform::MB_DEFBUTTON2);
    EXPECT_TRUE(IsLanguageChanged());
    EXPECT_GT(CLDElement::m_nGridWidth, narrow);
    EXPECT_TRUE(frame->isVisible());
    // The flag belongs to the whole process, so it is cleared for the Cancel case below and for
    // later tests.
    SetLanguageChanged(false);

    // Cancel changes nothing.
    CResourceCenter::m_pSimpleDatas->SetValue(u"AddLdWidth"_qs, 0);
    Record(dialogkey::kOptions, platform::IDCANCEL, {{u"languageChanged"_qs, true}});
    ASSERT_TRUE(TriggerCommand(frameid::kOptions));
    EXPECT_FALSE(IsLanguageChanged());
    // The count still includes the box from the first part, so 1 means that Cancel brought up
    // none.
    EXPECT_EQ(Dialogs().Boxes().size(), 1U);
}

TEST_F(MainFrameDialogsTest, ImportAndExportSaveTheProjectFirstAndPassTheirMode) {
    ASSERT_TRUE(StartIde());
    Record(dialogkey::kImportPrograms, platform::IDOK);
    Record(dialogkey::kExportPrograms, platform::IDOK);
    theApp.GetMainFrame()->UpdateCommandStates();
    EXPECT_FALSE(FindCommand(frameid::kImportPrograms)->isEnabled());
    EXPECT_FALSE(theApp.GetMainFrame()->ExportPrograms(0)); // nothing to save: no dialog
    EXPECT_TRUE(opened.isEmpty());

    NewProject(u"MR620"_qs);
    // Marked as changed before each command, so that a project found unmodified by the dialog must
    // have been saved by that command.
    theApp.SetProjectModified();
    ASSERT_TRUE(TriggerCommand(frameid::kImportPrograms));
    EXPECT_FALSE(modifiedWhenOpened);
    theApp.SetProjectModified();
    ASSERT_TRUE(TriggerCommand(frameid::kExportPrograms));
    EXPECT_FALSE(modifiedWhenOpened);
    EXPECT_TRUE(theApp.GetMainFrame()->ImportPrograms(2));
    // Both menu commands pass mode 0, and the direct call passes on its own 2.
    EXPECT_EQ(opened, (QList<int>{0, 0, 2}));

    // Monitoring keeps import from running, not export.
    theApp.GetMainFrame()->SetMonitoring(1);
    theApp.GetMainFrame()->UpdateCommandStates();
    EXPECT_FALSE(FindCommand(frameid::kImportPrograms)->isEnabled());
    EXPECT_TRUE(FindCommand(frameid::kExportPrograms)->isEnabled());
    theApp.GetMainFrame()->SetMonitoring(0);
}

// The stand-in for the outside instruction library, built beside the test program.
QString InstructionStub() {
    // The library's file name comes from the build as a macro.
    return QCoreApplication::applicationDirPath() + u'/' + QString::fromUtf8(INSTRUCTION_STUB);
}

TEST_F(MainFrameDialogsTest, TheOutsideInstructionEntrySavesFirstAndKeepsTheNNReservation) {
    ASSERT_TRUE(StartIde());
    NewProject(u"MR620"_qs);
    const QString mark = Folder().SubFolder(u"library"_qs) + u"/called"_qs;
    // The library is told through the environment where to leave a file, and the test takes that
    // file as the sign that it ran.
    qputenv("INSTRUCTION_STUB_MARK", mark.toLocal8Bit());
    // The application path already ends with a separator, so the file name is simply added.
    const QString library = g_fGetAppPath() + u"libYarrow.so"_qs;
    ASSERT_TRUE(QFile::copy(InstructionStub(), library));
    CMainFrame* frame = theApp.GetMainFrame();
    CProjCenter* centre = theApp.GetProjCenter();
    CDataManageCenter* hub = theApp.GetDataCenter();
    ASSERT_NE(hub->GetCrossRefData(), nullptr);
    // The boxes shown since the given count.
    const auto shownSince = [this](size_t from) {
        QStringList keys;
        for (size_t i = from; i < Dialogs().Boxes().size(); ++i)
            keys << Dialogs().Boxes()[i].key;
        return keys;
    };

    // While monitoring: refused, nothing saved.
    centre->SetModified(true);
    frame->SetMonitoring(1);
    size_t shown = Dialogs().Boxes().size();
    Dialogs().ExpectBox(platform::IDOK);
    ASSERT_TRUE(TriggerCommand(frameid::kOutsideInstruction));
    frame->SetMonitoring(0);
    EXPECT_EQ(shownSince(shown), QStringList{u"210736"_qs});
    // The project is still modified, which shows that the refusal comes before the save.
    EXPECT_TRUE(centre->IsModified());
    EXPECT_FALSE(QFile::exists(mark));

    // An N:N master in mode 16 on port 1 reserves D7500-D7755 and M1400-M1911.
    tagPortBlocks& port = hub->GetSysBlockInfoPtr()->PortSetting.port1;
    // Word 4 takes the mode and word 1, set for each case below, the station, where 0 is the
    // master.
    port.nProtocol = 3;
    port.nn.w[4] = 16;
    struct Case {
        const char* element;
        quint16 station;
        bool refused;
    };
    // The cases lie around the limits: D7600 is inside, M1911 is the last reserved relay, and
    // D7499 and D7756 are just outside. D7600 on station 1 is allowed because only the master
    // reserves the range.
    for (const Case& c : {Case{"D7600", 0, true}, Case{"M1911", 0, true}, Case{"D7499", 0, false},
                          Case{"D7756", 0, false}, Case{"D7600", 1, false}}) {
        // The old entries are removed, so that the element of this case is the only one in use.
        hub->GetCrossRefData()->FreeCrossRefInfo();
        auto* use = new CCrossRefInfo;
        use->SetElemName(QString::fromLatin1(c.element));
        hub->GetCrossRefData()->Add(use);
        port.nn.w[1] = c.station;
        // A file left by an earlier case would look like a call in this one.
        QFile::remove(mark);
        shown = Dialogs().Boxes().size();
        if (c.refused)
            Dialogs().ExpectBox(platform::IDOK);
        centre->SetModified(true);
        ASSERT_TRUE(TriggerCommand(frameid::kOutsideInstruction)) << c.element;
        // The project is saved in every case, also when the entry is then refused, so the save
        // comes before the check of the range.
        EXPECT_FALSE(centre->IsModified()) << "saved first";
        EXPECT_EQ(QFile::exists(mark), !c.refused) << c.element << " station " << c.station;
        EXPECT_EQ(shownSince(shown), c.refused ? QStringList{u"200815"_qs} : QStringList()) << c.element;
        if (c.refused) {
            EXPECT_TRUE(Dialogs().Boxes().back().text.contains(QString::fromLatin1(c.element)));
        }
    }

    // A library that is not there, or that does not load, is reported with its path.
    port.nn.w[1] = 1;
    // Empty content means that no file is written and the library is missing, box 3962600. The
    // text makes a file that exists but cannot be loaded, box 3962601.
    for (const QByteArray& content : {QByteArray(), QByteArray("not a library")}) {
        QFile::remove(library);
        if (!content.isEmpty()) {
            QFile file(library);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        shown = Dialogs().Boxes().size();
        Dialogs().ExpectBox(platform::IDOK);
        ASSERT_TRUE(TriggerCommand(frameid::kOutsideInstruction));
        EXPECT_EQ(shownSince(shown), QStringList{content.isEmpty() ? u"3962600"_qs : u"3962601"_qs});
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(library))
            << Dialogs().Boxes().back().text.toStdString();
    }
}

// The loader reads LD_LIBRARY_PATH when a process starts, so the test runs itself again with a folder on
// that path holding a library of the outside name; the program's own folder holds none.
TEST_F(MainFrameDialogsTest, TheOutsideInstructionLibraryComesOnlyFromTheProgramFolder) {
    const QByteArray childFlag = "LADRION_OUTSIDE_LIBRARY_CHILD";
    // The variable is set only in the second process, which does the real check and returns before
    // it could start a further one.
    if (qEnvironmentVariableIsSet(childFlag.constData())) {
        ASSERT_TRUE(StartIde());
        NewProject(u"MR620"_qs);
        Dialogs().ExpectBox(platform::IDOK);
        ASSERT_TRUE(TriggerCommand(frameid::kOutsideInstruction));
        ASSERT_FALSE(Dialogs().Boxes().empty());
        EXPECT_EQ(Dialogs().Boxes().back().key, u"3962600"_qs);
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(g_fGetAppPath() + u"libYarrow.so"_qs));
        return;
    }
    const QString searched = Folder().SubFolder(u"searched"_qs);
    ASSERT_TRUE(QFile::copy(InstructionStub(), searched + u"/libYarrow.so"_qs));
    const QString mark = Folder().SubFolder(u"library"_qs) + u"/called"_qs;
    // The child keeps the present environment and gets three more values, so it runs under the
    // same conditions as this test apart from the search path.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childFlag), u"1"_qs);
    environment.insert(u"LD_LIBRARY_PATH"_qs, searched);
    environment.insert(u"INSTRUCTION_STUB_MARK"_qs, mark);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter is built from the running test's own names, so it still fits after a rename.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    ASSERT_TRUE(child.waitForFinished(120000));
    // Failed checks in the child show up here only through its exit code, so its whole output is
    // added to the message.
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    EXPECT_FALSE(QFile::exists(mark)) << "the library on LD_LIBRARY_PATH ran";
}

TEST_F(MainFrameDialogsTest, ToolsStartWithTheLanguageAndTheProjectsVariables) {
    ASSERT_TRUE(StartIde());
    // The folder ends with a separator, because tool names are added to it directly.
    const QString tools = Folder().SubFolder(QStringLiteral("tools")) + u'/';
    QList<QPair<QString, QStringList>> started;
    // The starter notes path and arguments instead of running a program; the second argument is
    // the folder where the tools are looked for.
    CMainFrame::SetToolStarter(
        [&](const QString& path, const QStringList& arguments) {
            started.append({path, arguments});
        },
        tools);
    const QString language = QString::number(GetCurrentLangId());

    // A program that is not there is reported with its path.
    Dialogs().ExpectBox(platform::IDOK);
    // A missing Stepwatch is reported when its command runs, while the four commands checked below
    // are disabled as long as their programs are missing.
    ASSERT_TRUE(TriggerCommand(frameid::kStepwatch));
    EXPECT_TRUE(started.isEmpty());
    ASSERT_EQ(Dialogs().Boxes().size(), 1U);
    EXPECT_EQ(Dialogs().Boxes()[0].key, u"210350"_qs);
    EXPECT_TRUE(Dialogs().Boxes()[0].text.contains(tools + u"stepwatch"_qs));
    theApp.GetMainFrame()->UpdateCommandStates();
    for (const int command : {frameid::kQelm, frameid::kPortsmith, frameid::kFarwick, frameid::kFerrow})
        EXPECT_FALSE(FindCommand(command)->isEnabled()) << command;

    // Opening a file for writing does not create its folder, so the folder is made first.
    QDir(tools).mkpath(u"Farwick"_qs);
    for (const char* file : {"stepwatch", "pathscope", "qelm", "ferrow", "Farwick/farwick"})
        QFile(tools + QString::fromLatin1(file)).open(QIODevice::WriteOnly);
    theApp.GetMainFrame()->UpdateCommandStates();
    // Portsmith gets no file, so its command stays disabled while the others can run.
    EXPECT_FALSE(FindCommand(frameid::kPortsmith)->isEnabled());
    for (const int command :
         {frameid::kStepwatch, frameid::kPathscope, frameid::kQelm, frameid::kFarwick, frameid::kFerrow})
        ASSERT_TRUE(TriggerCommand(command)) << command;
    // Most tools get the language number followed by a line break as one argument, but Farwick
    // gets it as language= and the number.
    const QList<QPair<QString, QStringList>> expected = {
        {tools + u"stepwatch"_qs, {language + u'\n'}},
        {tools + u"pathscope"_qs, {language + u'\n'}},
        {tools + u"qelm"_qs, {language + u'\n'}},
        {tools + u"Farwick/farwick"_qs, {u"language="_qs + language}},
        {tools + u"ferrow"_qs, {language + u'\n'}}};
    EXPECT_EQ(started, expected);

    // With a project the monitor tools get its variables, written just before.
    NewProject(u"MR620"_qs);
    const QString variables = theApp.GetDataCenter()->GetAllVarFileName();
    // With the file removed first, its presence afterwards shows that the command wrote it again.
    QFile::remove(variables);
    started.clear();
    ASSERT_TRUE(TriggerCommand(frameid::kStepwatch));
    ASSERT_EQ(started.size(), 1);
    // Language and path travel in a single argument, parted by the line break, not as two.
    EXPECT_EQ(started[0].second, QStringList{language + u'\n' + variables});
    EXPECT_TRUE(QFileInfo::exists(variables));
}

// Tools > Open the Manual Folder: the manual's folder in the file manager, or, where none starts, a message
// that says where the folder is.
TEST_F(MainFrameDialogsTest, TheManualFolderOpensOrIsNamed) {
    ASSERT_TRUE(StartIde());
    QStringList opened;
    bool starts = true;
    // The opener reads starts by reference, so setting it to false later makes the same opener
    // report a failure.
    const CMainFrame::FolderOpener previous = CMainFrame::SetFolderOpener([&](const QString& folder) {
        opened << folder;
        return starts;
    });
    // The manual's folder may not exist in a test run, so it is made first.
    ASSERT_TRUE(QDir().mkpath(HelpFolder()));
    ASSERT_TRUE(TriggerCommand(frameid::kManualFolder));
    EXPECT_EQ(opened, QStringList{HelpFolder()});
    EXPECT_TRUE(Dialogs().Boxes().empty());
    starts = false;
    Dialogs().ExpectBox(platform::IDOK);
    ASSERT_TRUE(TriggerCommand(frameid::kManualFolder));
    ASSERT_EQ(Dialogs().Keys(), QStringList{u"3996312"_qs});
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(QDir::toNativeSeparators(HelpFolder())));
    // The opener is shared by all frames, so the previous one is put back.
    CMainFrame::SetFolderOpener(previous);
}

TEST_F(MainFrameDialogsTest, ToolsStartTheBuiltMonitors) {
    ASSERT_TRUE(StartIde());
    // Takes the folder of the built Stepwatch as the tools folder, so that the names the commands
    // look for are checked against the programs the build really makes.
    const QString bin = QFileInfo(ladrion::test::BinFile(u"stepwatch"_qs)).absolutePath() + u'/';
    QList<QPair<QString, QStringList>> started;
    CMainFrame::SetToolStarter(
        [&](const QString& path, const QStringList& arguments) {
            started.append({path, arguments});
        },
        bin);
    theApp.GetMainFrame()->UpdateCommandStates();
    EXPECT_TRUE(FindCommand(frameid::kFerrow)->isEnabled());
    EXPECT_TRUE(FindCommand(frameid::kPortsmith)->isEnabled());
    EXPECT_TRUE(FindCommand(frameid::kQelm)->isEnabled());
    ASSERT_TRUE(TriggerCommand(frameid::kStepwatch));
    ASSERT_TRUE(TriggerCommand(frameid::kPathscope));
    ASSERT_TRUE(TriggerCommand(frameid::kFerrow));
    ASSERT_TRUE(TriggerCommand(frameid::kPortsmith));
    ASSERT_TRUE(TriggerCommand(frameid::kQelm));
    // The entries are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(started.size(), 5);
    EXPECT_EQ(started[0].first, bin + u"stepwatch"_qs);
    EXPECT_EQ(started[1].first, bin + u"pathscope"_qs);
    const QString language = QString::number(GetCurrentLangId());
    EXPECT_EQ(started[2], (QPair<QString, QStringList>{bin + u"ferrow"_qs, {language + u'\n'}}));
    EXPECT_EQ(started[3], (QPair<QString, QStringList>{bin + u"portsmith"_qs, {language + u'\n'}}));
    EXPECT_EQ(started[4], (QPair<QString, QStringList>{bin + u"qelm"_qs, {language + u'\n'}}));
    EXPECT_TRUE(Dialogs().Boxes().empty()); // no "210350"
}

} // namespace
