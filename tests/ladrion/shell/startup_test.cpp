/*
 * Takes the IDE through start and exit, both as a separate process, judged by its log lines and
 * exit code, and inside the test process, where theApp and its windows can be read. UseFolder sets
 * up the program folder, with chosen parts left out, and has to come before the start. StartIde
 * and StopIde enclose a session, and what it stored is read after the stop. A test that expects an
 * error box announces it through Dialogs() first and compares the recorded message afterwards.
 */
#include "idefixture.h"
#include "ideprocess.h"
#include "simulatorstub.h"

#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/shellconstants.h"
#include "ladrion/shell/skin.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/settings.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMenuBar>
#include <QSettings>
#include <QStyle>

namespace {

class StartupTest : public IdeFixture {};

// The road a user takes: start the program, see the window, end the session.
TEST_F(StartupTest, ProgramStartsAndEndsOnSigtermWithEverySettingStored) {
    UseFolder({.program = true});
    IdeProcess ide(Folder().ProgramFolder(), Folder().SubFolder(QStringLiteral("config")),
                   Folder().SubFolder(QStringLiteral("runtime")));
    ASSERT_TRUE(ide.Start());
    // Waiting for this line keeps the signal from arriving in the middle of the start, where the
    // exit code would not speak for a normal session.
    ASSERT_TRUE(ide.WaitForLogLine(QStringLiteral("Main window shown: Ladrion")))
        << ide.StandardError().toStdString();
    EXPECT_EQ(ide.Terminate(), 0);

    // The process has ended by now, so the file is read in its final state.
    QSettings store(ide.StoreFile(), QSettings::IniFormat);
    store.beginGroup(QStringLiteral("Resource"));
    const QStringList stored = store.childGroups();
    // Each default has to appear as a group of its own under Resource, as nZoomScale does with its
    // Data value, even though nobody changed a setting in this session.
    for (const SettingDefault& setting : IdeSettingDefaults())
        EXPECT_TRUE(stored.contains(setting.key)) << setting.key.toStdString();
    store.endGroup();
    EXPECT_TRUE(store.contains(QStringLiteral("Settings 1.0/WindowState")));
}

TEST_F(StartupTest, InProcessStartShowsTheMainWindowAndExitWritesTheStore) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Ladrion"));
    EXPECT_EQ(frame->objectName(), QStringLiteral("Morvex.SOFTWARE"));
    EXPECT_EQ(frame->GetMdiArea()->viewMode(), QMdiArea::TabbedView);
    // No splash or other window stays over the main window.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_TRUE(window == frame || !window->isVisible()) << window->metaObject()->className();
    EXPECT_EQ(GetCurrentLangId(), 1033);
    EXPECT_TRUE(Link().serialWindow == frame);

    // The stop destroys the main window and the language manager, so the local frame pointer must
    // not be used past this point.
    EXPECT_EQ(StopIde(), 0);
    EXPECT_EQ(theApp.GetMainFrame(), nullptr);
    EXPECT_EQ(GetLanguageManager(), nullptr);
    QSettings store(StoreFile(), QSettings::IniFormat);
    EXPECT_TRUE(store.contains(QStringLiteral("Resource/nZoomScale/Data")));
}

// A first start without settings on a system whose language has no file shows the English menus, however the
// language files are listed.
TEST_F(StartupTest, FirstStartOnAnotherLanguageShowsEnglishMenus) {
    // Neither 1031 nor 0 has a language file here. 2052 is listed ahead of 1033, so a fallback
    // that simply took the first file would not show "&File".
    for (const quint16 system : {quint16(1031), quint16(0)}) {
        UseFolder({.languageFiles = {QStringLiteral("2052.lang"), QStringLiteral("1033.lang")}});
        SetUiLanguage(system);
        ASSERT_TRUE(StartIde());
        const QList<QAction*> menus = theApp.GetMainFrame()->menuBar()->actions();
        ASSERT_FALSE(menus.isEmpty());
        EXPECT_EQ(menus.first()->text(), QStringLiteral("&File")) << system;
        EXPECT_EQ(GetCurrentLangId(), 1033);
        StopIde();
    }
}

TEST_F(StartupTest, LanguageChangeDropsTheSavedLayoutAtExit) {
    // The pass without a change proves that the layout is normally stored; without it, a missing
    // key in the second pass would prove nothing.
    for (const bool changed : {false, true}) {
        ASSERT_TRUE(StartIde());
        SetLanguageChanged(changed);
        StopIde();
        EXPECT_EQ(platform::Settings().SubKeys({}).contains(shell::kWorkspaceSubKey.toString()), !changed)
            << changed;
    }
}

TEST_F(StartupTest, NoUsableLanguageEndsStartWithTheLiteralMessage) {
    for (const QStringList& files : {QStringList{}, QStringList{QStringLiteral("1033.lang")}}) {
        // 1033 alone is not offered without the bundle.
        UseFolder({.languageFiles = files, .languageBundle = false});
        // Announced once per pass, because each of the two file sets must fail with a box of its
        // own; the final comparison therefore expects the message twice.
        Dialogs().ExpectBox(platform::IDOK);
        EXPECT_FALSE(StartIde());
        EXPECT_EQ(theApp.GetMainFrame(), nullptr);
    }
    EXPECT_EQ(Dialogs().Keys(),
              QStringList(2, QStringLiteral("Failed to load language configuration data!")));
}

TEST_F(StartupTest, UnreadableLanguageFileEndsStart) {
    UseFolder({});
    // Removing the file first makes the empty one a new file; were the entry a link, opening it
    // for writing would empty its target. The language is thus still listed but holds nothing to
    // load.
    QFile::remove(Folder().LanguageFolder() + QStringLiteral("/1033.lang"));
    QFile empty(Folder().LanguageFolder() + QStringLiteral("/1033.lang"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(StartIde());
    EXPECT_EQ(Dialogs().Keys(), QStringList{QStringLiteral("Failed to load language configuration data!")});
}

TEST_F(StartupTest, ProgramWithoutLanguagesExitsWithCodeOne) {
    UseFolder({.languageFiles = {}, .program = true});
    IdeProcess ide(Folder().ProgramFolder(), Folder().SubFolder(QStringLiteral("config")),
                   Folder().SubFolder(QStringLiteral("runtime")));
    ASSERT_TRUE(ide.Start());
    // The box is up once this line is logged, so the Terminate below meets a start that is still
    // waiting for an answer.
    ASSERT_TRUE(ide.WaitForLogLine(QStringLiteral("Failed to load language configuration data!")));
    // The session ends while the message box waits: the box closes and the start fails.
    EXPECT_EQ(ide.Terminate(), 1);
    // This line must not come, so the wait is cut to one second.
    EXPECT_FALSE(ide.WaitForLogLine(QStringLiteral("Main window shown"), 1000));
}

TEST_F(StartupTest, MissingConfigDataStartsWithEmptyKeys) {
    // Unlike missing languages, missing configuration data does not stop the start: a lookup gives
    // an empty string and the table counts no entries.
    UseFolder({.configData = false});
    ASSERT_TRUE(StartIde());
    EXPECT_EQ(theApp.GetConfigTable().GetString(QStringLiteral("ShowSolidTip")), QString());
    EXPECT_EQ(theApp.GetConfigTable().GetCount(), 0);
}

TEST_F(StartupTest, ConfigDataKeysAreRead) {
    // Counterpart to the test without the data: the same key gives "1" here, so the empty result
    // there comes from the missing data and not from a wrong key.
    ASSERT_TRUE(StartIde());
    EXPECT_EQ(theApp.GetConfigTable().GetString(QStringLiteral("ShowSolidTip")), QStringLiteral("1"));
}

// A leading slash does not decide the matter: "/home/p/line.kprj" is a file, while "/p" is a
// switch, and a file name that follows a switch is not opened either.
TEST(ShellCommandTest, OnlyAFileArgumentOpensAProject) {
    const struct {
        QStringList arguments;
        QString file;
    } cases[] = {
        {{}, {}},
        {{QStringLiteral("/home/p/line.kprj")}, QStringLiteral("/home/p/line.kprj")},
        {{QStringLiteral("/p"), QStringLiteral("/home/p/line.kprj")}, {}},
        {{QStringLiteral("/PT"), QStringLiteral("a.kprj"), QStringLiteral("printer")}, {}},
        {{QStringLiteral("/dde")}, {}},
        {{QStringLiteral("--new")}, {}},
        {{QStringLiteral("/Register")}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseShellCommand(c.arguments).fileToOpen, c.file) << c.arguments.join(u' ').toStdString();
}

TEST_F(StartupTest, PrintRequestOpensNothing) {
    ASSERT_TRUE(StartIde({QStringLiteral("/p"), Folder().Root() + QStringLiteral("/line.kprj")}));
    EXPECT_FALSE(theApp.IsProjectOpen());
    EXPECT_TRUE(theApp.GetMainFrame()->GetMdiArea()->subWindowList().isEmpty());
}

TEST_F(StartupTest, StoredSkinZeroAppliesNoSkin) {
    // Written before the start, because the skin is chosen while the IDE starts. The style name is
    // also taken beforehand, to show that the start left it alone.
    platform::Settings().WriteLong(shell::kWorkspaceSubKey.toString(), shell::kSkinValue.toString(), 0);
    const QString style = QApplication::style()->name();
    ASSERT_TRUE(StartIde());
    EXPECT_EQ(theApp.GetSkin(), SKIN_NONE);
    EXPECT_EQ(QApplication::style()->name(), style);
}

// At exit the IDE asks the simulator of its own channel to close.
TEST_F(StartupTest, ClosingTheIdeClosesItsSimulator) {
    SimulatorStub stub;
    ASSERT_TRUE(stub.IsListening());
    ASSERT_TRUE(StartIde());
    // Nothing may be sent during the start, so the CLOSE found after the stop can come only from
    // the exit.
    EXPECT_TRUE(stub.Received(100).isEmpty());
    EXPECT_EQ(StopIde(), 0);
    EXPECT_EQ(stub.Received(300), QByteArrayLiteral("CLOSE\n"));
}

} // namespace
