// The module tool as a program: its start-up language, the lock of its project against a second process,
// the Upgrade launcher, the about box and the window's title.
#include "qelmprogramfixture.h"

#include "languagecheck.h"
#include "modaldriver.h"

#include "tools/common/frame/aboutdlg.h"
#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/mainframe.h"
#include "tools/qelm/qelmapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/mytoolbar.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QTest>

using namespace qelm;
using namespace tools;

namespace {

using QelmAppTest = QelmProgramFixture;

TEST_F(QelmAppTest, StartsInTheLanguageItIsGivenOrTheUsersOrFallsBackTo1033) {
    const struct {
        const char* command;
        quint16 user;
        quint32 language;
    } cases[] = {{"1033\n", 2052, 1033}, {"1049\n", 1033, 1033}, {"", 2052, 2052}, {"", 1031, 1033}};
    for (const auto& c : cases) {
        m_uiLanguage = c.user;
        CQelmApp app;
        ASSERT_TRUE(app.InitInstance(QString::fromLatin1(c.command))) << c.command;
        EXPECT_EQ(app.m_nStartLanguage, c.language) << c.command;
        EXPECT_EQ(app.GetMainFrame()->Command(CToolsMainFrame::ID_NEW)->text(),
                  g_language.GetString(u"200011"_qs));
        EXPECT_EQ(app.GetMainFrame()->windowTitle(), u"Qelm"_qs);
        app.ExitInstance();
    }
    UseLanguageFiles({});
    CQelmApp app;
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(app.InitInstance(u"1033\n"_qs));
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"Failed to load language configuration data!"_qs}));
    app.ExitInstance();
}

// Started from the IDE (its language handed on, the user's own another) and by hand (the user's own), in
// English and in Chinese, the window shows no text of the other language, Qt's own texts included.
TEST_F(QelmAppTest, OneLanguageFromTheIdeAndByHand) {
    for (const bool chinese : {false, true}) {
        for (const bool fromIde : {false, true}) {
            const quint16 language = chinese ? 2052 : 1033;
            m_uiLanguage = fromIde ? (chinese ? 1033 : 2052) : language;
            CQelmApp app;
            ASSERT_TRUE(app.InitInstance(fromIde ? QString::number(language) + u'\n' : QString()));
            EXPECT_EQ(languagecheck::ForeignTexts(app.GetMainFrame(), chinese).join(u" | "_qs).toStdString(),
                      "")
                << (chinese ? "Chinese" : "English") << (fromIde ? " from the IDE" : " by hand");
            app.ExitInstance();
        }
    }
    QLocale::setDefault(QLocale::c());
}

// The second process of this test program: opens the project named by the environment and reports the
// message it got in its exit code.
TEST_F(QelmAppTest, SecondProcess) {
    const QString path = qEnvironmentVariable("QELM_LOCKED_PROJECT");
    if (path.isEmpty())
        GTEST_SKIP() << "run by AnOpenProjectIsLockedAgainstASecondProcess";
    ASSERT_TRUE(Start());
    Dialogs().ExpectBox(platform::IDOK);
    const int opened = m_app->OpenProject(path, 0);
    std::_Exit(opened == 0 && Dialogs().Keys() == QStringList({u"210175"_qs}) && !m_app->HasProject() ? 3
                                                                                                      : 4);
}

TEST_F(QelmAppTest, AnOpenProjectIsLockedAgainstASecondProcess) {
    ASSERT_TRUE(Start());
    const QString path = NewProject(u"locked"_qs);
    ASSERT_TRUE(m_app->HasProject());
    EXPECT_EQ(Frame()->windowTitle(), u"Qelm - ["_qs + path + u']');
    const auto second = [&] {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QELM_LOCKED_PROJECT"_qs, path);
        environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(),
                      {u"--gtest_filter=QelmAppTest.SecondProcess"_qs});
        EXPECT_TRUE(process.waitForFinished(30000));
        return process.exitCode();
    };
    EXPECT_EQ(second(), 3) << "the second process got 210175 and holds no project";

    // Across a save the lock is taken again on the new file.
    m_app->SetModified();
    ASSERT_EQ(m_app->SaveProject(), 1);
    EXPECT_TRUE(m_app->IsProjectLocked());
    EXPECT_EQ(second(), 3);

    // The same path in another letter case changes nothing and asks nothing.
    EXPECT_EQ(m_app->OpenProject(path.toUpper(), 0), 1);
    EXPECT_EQ(m_app->ProjectPath(), path);
    EXPECT_TRUE(Dialogs().Keys().isEmpty());
}

TEST_F(QelmAppTest, UpgradeStartsOnlyWhenItIsThereWithTheLanguage) {
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Enabled(CMainFrame::ID_UPGRADE));
    Dialogs().ExpectBox(platform::IDOK);
    m_app->OnUpgrade();
    ASSERT_EQ(Dialogs().Boxes().size(), 1U);
    EXPECT_EQ(Dialogs().Boxes()[0].key, u"210350"_qs);
    EXPECT_TRUE(Dialogs().Boxes()[0].text.contains(CQelmApp::UpgradePath()));

    // A stand-in that writes its arguments.
    const QString seen = TempPath(u"arguments"_qs);
    QFile script(CQelmApp::UpgradePath());
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s|' \"$@\" > '" + seen.toLocal8Bit() + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(Enabled(CMainFrame::ID_UPGRADE));
    m_app->m_nLanguage = 2052;
    Trigger(CMainFrame::ID_UPGRADE);
    QFile written(seen);
    for (int i = 0; i < 100 && written.size() == 0; ++i)
        QTest::qWait(20);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("2052\n|")) << "one argument, no shell";
}

TEST_F(QelmAppTest, TheAboutBoxShowsTheProgramsNameAndVersion) {
    ASSERT_TRUE(Start());
    AnswerNextModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), u"About"_qs);
        EXPECT_EQ(Control<QLabel>(dialog, CAboutDlg::IDC_NAME)->text(), u"Module Parameters"_qs);
        EXPECT_EQ(Control<QLabel>(dialog, CAboutDlg::IDC_VERSION)->text(),
                  g_language.GetString(u"QelmVersion"_qs));
        Press(dialog, CScrollDialog::IDOK);
    });
    Trigger(CToolsMainFrame::ID_ABOUT);
}

// Every button of the main toolbar shows a picture of ours beside its text.
TEST_F(QelmAppTest, EveryToolbarButtonHasItsPicture) {
    ASSERT_TRUE(Start());
    int buttons = 0;
    for (const QAction* action : Frame()->GetToolBar()->actions()) {
        if (action->isSeparator())
            continue;
        ++buttons;
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    }
    EXPECT_GT(buttons, 10);
}

} // namespace
