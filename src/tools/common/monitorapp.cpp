/*
 * A monitor runs as a loop of passes: each reads the language, creates the main dialog, runs it to
 * its end and saves its state. The language command sets the restart flag and cancels the main
 * dialog, which makes the loop go round once more. For the length of the loop the object is
 * reachable through Instance(), which the language dialog relies on.
 */
#include "tools/common/monitorapp.h"

#include "tools/common/languagedlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/uilanguage.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/widgets/scrolldialog.h"
#include "platform/messagebox.h"
#include "platform/widgets/terminationsignals.h"
#include "platform/widgets/widgetdialogs.h"
#include "trellink/communicater.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>

namespace {

CMonitorApp* g_app = nullptr;

// The language that Language.cfg stores: its first line trimmed, "0" meaning 2052 and "1" meaning 1033;
// 0 without the file, for an empty one or any text but digits.
quint32 StoredLanguage() {
    QFile file(CMonitorApp::LanguageFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QString line = QTextStream(&file).readLine().trimmed();
    if (line == u"0")
        return 2052;
    if (line == u"1")
        return 1033;
    return HandedLanguage(line);
}

} // namespace

CMonitorApp::CMonitorApp(MonitorNames names) : m_names(std::move(names)) {}

CMonitorApp::~CMonitorApp() {
    if (g_app == this)
        g_app = nullptr;
}

CMonitorApp* CMonitorApp::Instance() {
    return g_app;
}

QString CMonitorApp::LanguageFilePath() {
    return g_fGetDocPath() + u"Ladrion/Language.cfg"_qs;
}

int CMonitorApp::Run(int argc, char** argv) {
    // Must exist before any widget and outlive the loop, so it is created first and lives until
    // the passes are over.
    QApplication application(argc, argv);
    platform::InstallWidgetDialogs();
    CloseWindowsOnTerminationSignals();
    // The command text is the program's arguments after its name; the IDE passes one.
    RunPasses(QCoreApplication::arguments().mid(1).join(u' '));
    return 0;
}

void CMonitorApp::RunPasses(const QString& commandText) {
    g_app = this;
    m_strCommandText = commandText;
    // Makes the loop run at least once, even on an object whose earlier loop left the flag false.
    m_bRestart = true;
    CCommunicater::Instance();
    platform::SetTextLookup([](const QString& key) { return g_language.GetString(key); });
    // The keys are captured by value, so the lookup does not depend on this object's lifetime; a
    // command without an entry gives an empty key.
    CCsvDataManager::SetStringResourceSource(
        [keys = m_names.commandKeys](unsigned command) { return keys.value(command); });
    while (m_bRestart) {
        // Cleared before the dialog runs, since the request comes while it is open; clearing it
        // afterwards would lose the restart.
        m_bRestart = false;
        ReadStartupArguments();
        platform::SetDefaultCaption(g_language.GetString(m_names.captionKey));
        // A new dialog for each pass takes its texts from the language just loaded. It lives until
        // SaveState has read it.
        std::unique_ptr<CScrollDialog> dialog = CreateMainDialog();
        dialog->DoModal();
        SaveState(*dialog);
    }
    CCommunicater::CloseCPPSerialPort();
    CCommunicater::Destroy();
    g_app = nullptr;
}

void CMonitorApp::SaveState(CScrollDialog&) {}

void CMonitorApp::ReadStartupArguments() {
    quint32 handed = 0;
    QString variablePath;
    if (!m_strCommandText.isEmpty()) {
        // "<language>\n<variable file>", the path ending at a further line feed; read once, so that a
        // restart takes the language from Language.cfg.
        handed = HandedLanguage(m_strCommandText);
        // "1033\nC:/a.var\nx" gives the path "C:/a.var"; without a line feed the path stays empty
        // and no variables are loaded.
        const qsizetype feed = m_strCommandText.indexOf(u'\n');
        if (feed >= 0)
            variablePath = m_strCommandText.mid(feed + 1).section(u'\n', 0, 0);
        m_strCommandText.clear();
    }
    // A handed language takes precedence, and Language.cfg is then not even opened. What was
    // loaded, not what was asked for, counts as the running language.
    m_dwRunningLanguage = LoadUiLanguage(handed, handed != 0 ? 0 : StoredLanguage());
    m_dwChosenLanguage = m_dwRunningLanguage;

    m_projectVariables.clear();
    if (!variablePath.isEmpty()) {
        CCustomVarData variables;
        if (variables.OpenFile(variablePath)) {
            for (int i = 0; i < variables.GetCount(); ++i)
                variables.GetAt(i)->ExportOscillo(m_projectVariables, {}, true);
        }
    }
}

bool RunLanguageCommand(CScrollDialog* mainDialog) {
    CMonitorApp* app = CMonitorApp::Instance();
    if (app == nullptr)
        return false;
    CLanguageDlg dialog(mainDialog);
    if (dialog.DoModal() != CScrollDialog::IDOK || !dialog.IsChanged())
        return false;
    // Answering No leaves Language.cfg as written, so the choice still applies at a later start
    // that is handed no language.
    if (platform::MessageBoxByKey(QStringLiteral("1022"), platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return false;
    // The flag must be set before the dialog is cancelled, as the loop tests it once DoModal
    // returns.
    app->RequestRestart();
    mainDialog->OnCancel();
    return true;
}
