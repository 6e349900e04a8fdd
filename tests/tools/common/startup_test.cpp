// The monitors' start-up: where the language comes from, the project's variables, and the language
// command's restart of the main dialog.
#include "toolsfixture.h"

#include "modaldriver.h"

#include "tools/common/languagedlg.h"
#include "tools/pathscope/pathscopeapp.h"
#include "tools/pathscope/pathscopedlg.h"
#include "tools/stepwatch/stepwatchapp.h"
#include "tools/stepwatch/stepwatchdlg.h"

#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>

#include <functional>
#include <vector>

using namespace stepwatch;
using namespace pathscope;

namespace {

// What one pass of the main dialog saw.
struct Pass {
    quint32 language = 0;
    // The channel names of the project's variables as this pass had them, address part included.
    QStringList variables;
    QString title;
};

// Runs a whole monitor, with its modal dialogs answered by callbacks. Run collects one Pass for
// each main dialog that opened, so the number of passes tells whether the language command led to
// a restart.
class StartupTest : public ToolsFixture {
protected:
    // Runs the monitor on the command text; each pass records what it saw, then act (default: close).
    std::vector<Pass> Run(CMonitorApp& app, const QString& commandText,
                          std::function<void(QWidget*)> act = {}) {
        std::vector<Pass> passes;
        // The callback refers to itself and to passes by reference. That holds because RunPasses
        // returns only after the dialogs are closed, while these locals still exist.
        std::function<void(QWidget*)> record = [&, act](QWidget* dialog) {
            Pass pass{CMonitorApp::Instance()->GetRunningLanguage(), {}, dialog->windowTitle()};
            for (const tagOscilloElem& variable : CMonitorApp::Instance()->GetProjectVariables())
                pass.variables << variable.strName;
            passes.push_back(pass);
            // Only the first pass is acted on; otherwise a restarted dialog would choose a
            // language again and restart without end.
            if (act && passes.size() == 1)
                act(dialog);
            // A dialog that is still open was not restarted and is closed here, which ends the
            // run. If act made it close itself, a second main dialog is coming, and the callback
            // is armed for it.
            if (dialog->isVisible())
                dialog->close();
            else if (act && passes.size() == 1)
                AnswerNextModal(record); // the restarted dialog
        };
        // Armed before RunPasses, which blocks in the dialog.
        AnswerNextModal(record);
        app.RunPasses(commandText);
        return passes;
    }
    std::vector<Pass> RunStepwatch(const QString& commandText, std::function<void(QWidget*)> act = {}) {
        CStepwatchApp app;
        return Run(app, commandText, std::move(act));
    }
    // The language command of the main dialog, choosing language in the language dialog.
    static std::function<void(QWidget*)> ChooseLanguage(quint32 language,
                                                        int command = CStepwatchDlg::ID_LANGUAGE) {
        return [language, command](QWidget* dialog) {
            // The answer to the language dialog is set up before the command is triggered, because
            // that dialog opens and closes inside trigger().
            AnswerNextModal([language](QWidget* languageDialog) {
                auto* combo = Control<QComboBox>(languageDialog, CLanguageDlg::IDC_LANGUAGE);
                // The entry is found by the language number in its data and not by its text, so
                // this works in either interface language.
                combo->setCurrentIndex(combo->findData(language));
                Press(languageDialog, CScrollDialog::IDOK);
            });
            // The actions carry their command number as object name.
            dialog->findChild<QAction*>(QString::number(command))->trigger();
        };
    }
    // A variable file with one INT variable Speed at D10.
    QString VariableFile() {
        CCustomVarData variables;
        CVarItem* speed = variables.AddVar(QStringLiteral("Speed"));
        speed->m_nDataType = VAR_TYPE_INT;
        speed->m_dwAddr = CVarItem::GetAddrByElem(QStringLiteral("D"), 10, 0);
        // The channel name is the variable's name, a # and the address as eight upper-case hex
        // digits with leading zeros; an address of 10 would give Speed#0000000A. Only the digits
        // are put in upper case.
        m_strSpeed = u"Speed#"_qs + QStringLiteral("%1").arg(speed->m_dwAddr, 8, 16, QChar(u'0')).toUpper();
        const QString path = TempPath(QStringLiteral("AllVar.data"));
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(variables.SaveFile(path), 1);
        return path;
    }
    QString m_strSpeed; // the channel name of Speed
};

TEST_F(StartupTest, TheLanguageComesFromLanguageCfgElseTheUiLanguage) {
    // A language counts only if its table exists. The copy makes 1041 a valid choice, while 1031
    // stays without a table and falls back to the user's language.
    QFile::copy(LanguageFolder() + QStringLiteral("/1033.lang"),
                LanguageFolder() + QStringLiteral("/1041.lang"));
    // The old values 0 and 1 stand for 2052 and 1033. Of several lines only the first is read, so
    // 2052 followed by x gives 2052. An empty file, a number without a table and a path all give
    // way to the user's language.
    const struct {
        const char* cfg; // null: no file
        quint16 ui;
        quint32 language;
    } cases[] = {{nullptr, 1033, 1033}, {nullptr, 2052, 2052},
                 {nullptr, 1041, 1041}, {"", 2052, 2052},
                 {"0", 1033, 2052},     {"1", 2052, 1033},
                 {"1041", 1033, 1041},  {"2052\r\nx", 1033, 2052},
                 {"1031", 1033, 1033},  {"../lang/2052", 1033, 1033},
                 {"1031", 2052, 2052}}; // a path is no language
    for (const auto& c : cases) {
        // Removed for each case, so that no case reads the file of the one before.
        QFile::remove(DocumentFolder() + QStringLiteral("/Language.cfg"));
        if (c.cfg)
            WriteLanguageCfg(c.cfg);
        m_uiLanguage = c.ui;
        const std::vector<Pass> passes = RunStepwatch({});
        ASSERT_EQ(passes.size(), 1U);
        EXPECT_EQ(passes[0].language, c.language) << (c.cfg ? c.cfg : "no file") << ' ' << c.ui;
    }
}

TEST_F(StartupTest, TheCommandLineGivesLanguageAndVariablesOnlyToTheFirstPass) {
    WriteLanguageCfg("1033");
    // The command has one item a line: the language, then the path of the variable file; the third
    // line is ignored. VariableFile also sets m_strSpeed, which the checks below need.
    const QString command = u"2052\n"_qs + VariableFile() + u"\njunk"_qs;
    // Yes to the restart question, box 1022.
    Dialogs().ExpectBox(platform::IDYES);
    const std::vector<Pass> passes = RunStepwatch(command, ChooseLanguage(1033));
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[0].language, 2052U);
    EXPECT_EQ(passes[0].variables, QStringList{m_strSpeed});
    EXPECT_EQ(passes[0].title, u"Orvanel-时序监视器"_qs);
    // The second pass no longer looks at the command: its language is the one just written to
    // Language.cfg, and its variables are gone.
    EXPECT_EQ(passes[1].language, 1033U);
    EXPECT_TRUE(passes[1].variables.isEmpty());
    EXPECT_EQ(passes[1].title, u"Orvanel-Stepwatch"_qs);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"1022"_qs});
    EXPECT_EQ(ReadLanguageCfg(), "1033");
}

// The language still holds when the second line is absent or names a file that does not exist.
TEST_F(StartupTest, ALanguageAloneOrAnUnreadableVariableFileGivesNoVariables) {
    for (const QString& command : {u"2052"_qs, u"2052\n"_qs + TempPath(u"missing.data"_qs)}) {
        const std::vector<Pass> passes = RunStepwatch(command);
        ASSERT_EQ(passes.size(), 1U);
        EXPECT_EQ(passes[0].language, 2052U);
        EXPECT_TRUE(passes[0].variables.isEmpty()) << command.toStdString();
    }
}

TEST_F(StartupTest, ChoosingTheRunningLanguageWritesTheFileButOffersNoRestart) {
    // Another language, then the running one again in a second run of the dialog: no restart either time.
    Dialogs().ExpectBox(platform::IDNO);
    // This one answers the first choice in the second run. The later choice of 1033, the language
    // already running, raises no question.
    Dialogs().ExpectBox(platform::IDNO);
    std::vector<Pass> passes = RunStepwatch(u"1033\n"_qs, ChooseLanguage(2052));
    EXPECT_EQ(passes.size(), 1U);
    EXPECT_EQ(ReadLanguageCfg(), "2052");
    passes = RunStepwatch(u"1033\n"_qs, [](QWidget* dialog) {
        ChooseLanguage(2052)(dialog);
        ChooseLanguage(1033)(dialog);
    });
    EXPECT_EQ(passes.size(), 1U);
    EXPECT_EQ(ReadLanguageCfg(), "1033");
    // Three choices but two questions, although the file was written each time.
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"1022"_qs, u"1022"_qs}));
}

TEST_F(StartupTest, ALanguageCfgThatCannotBeWrittenIsReportedAndOffersNoRestart) {
    QDir().mkpath(DocumentFolder() + u"/Language.cfg"_qs); // a folder in its place
    Dialogs().ExpectBox(platform::IDOK);
    const std::vector<Pass> passes = RunStepwatch(u"1033\n"_qs, ChooseLanguage(2052));
    EXPECT_EQ(passes.size(), 1U);
    // Only the write error is shown; the restart question 1022 does not follow, as a restart could
    // not find the new language.
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"1021"_qs});
}

TEST_F(StartupTest, WithoutALanguageTableTheMonitorRunsWithEmptyTexts) {
    // Leaves the language folder without a table, so the monitor's part of the title is empty and
    // the box has to use a fixed English text.
    UseLanguageFiles({});
    Dialogs().ExpectBox(platform::IDOK);
    const std::vector<Pass> passes = RunStepwatch(u"1033\n"_qs);
    ASSERT_EQ(passes.size(), 1U);
    EXPECT_EQ(passes[0].title, u"Orvanel-"_qs);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"Failed to load language configuration data!"_qs});
}

TEST_F(StartupTest, PathscopeRestartsFromItsContextMenu) {
    Dialogs().ExpectBox(platform::IDYES);
    CPathscopeApp app;
    // Pathscope has its own command number for the language, so it is passed in place of the
    // Stepwatch default.
    const std::vector<Pass> passes = Run(app, u"1033\n"_qs, ChooseLanguage(2052, CPathscopeDlg::ID_LANGUAGE));
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[0].title, u"Orvanel-Pathscope"_qs);
    EXPECT_EQ(passes[1].title, u"Orvanel-轨迹监视器"_qs);
    EXPECT_EQ(passes[1].language, 2052U);
}

} // namespace
