#include "tools/common/monitorapp.h"

#include "tools/common/languagedlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/languageids.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/widgets/scrolldialog.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "platform/widgets/terminationsignals.h"
#include "platform/widgets/widgetdialogs.h"
#include "trellink/communicater.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr QStringView kDefaultLanguage = u"1033";
constexpr quint16 kChineseLanguage = 2052;

CMonitorApp* g_app = nullptr;

// The language text of Language.cfg: its first line trimmed, "0" meaning 2052 and "1" meaning 1033;
// without the file 2052 only for a user whose UI language is 2052.
QString StoredLanguage() {
    QFile file(CMonitorApp::LanguageFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return UserUiLanguage() == kChineseLanguage ? QString::number(kChineseLanguage)
                                                    : kDefaultLanguage.toString();
    const QString line = QTextStream(&file).readLine().trimmed();
    if (line.isEmpty())
        return kDefaultLanguage.toString();
    if (line == u"0")
        return QString::number(kChineseLanguage);
    if (line == u"1")
        return kDefaultLanguage.toString();
    return line;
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
    m_bRestart = true;
    CCommunicater::Instance();
    platform::SetTextLookup([](const QString& key) { return g_language.GetString(key); });
    CCsvDataManager::SetStringResourceSource(
        [keys = m_names.commandKeys](unsigned command) { return keys.value(command); });
    while (m_bRestart) {
        m_bRestart = false;
        ReadStartupArguments();
        platform::SetDefaultCaption(g_language.GetString(m_names.captionKey));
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
    QString language;
    QString variablePath;
    if (m_strCommandText.isEmpty()) {
        language = StoredLanguage();
    } else {
        // "<language>\n<variable file>", the path ending at a further line feed; read once, so that a
        // restart takes the language from Language.cfg.
        const qsizetype feed = m_strCommandText.indexOf(u'\n');
        language = feed < 0 ? m_strCommandText : m_strCommandText.left(feed);
        if (feed >= 0)
            variablePath = m_strCommandText.mid(feed + 1).section(u'\n', 0, 0);
        m_strCommandText.clear();
    }

    // Only a language number names a file: any other text (a path among them) is a missing language.
    const bool number = !language.isEmpty() && std::all_of(language.begin(), language.end(),
                                                           [](QChar c) { return c >= u'0' && c <= u'9'; });
    QString file = g_fGetConfigPath() + u"/lang/"_qs + language + u".lang"_qs;
    if ((!number || !QFileInfo(file).isFile()) && language != kDefaultLanguage) {
        language = kDefaultLanguage.toString();
        file = g_fGetConfigPath() + u"/lang/"_qs + language + u".lang"_qs;
    }
    if (!g_language.LoadStringData(file))
        platform::ShowMessageBox(QStringLiteral("Failed to load language configuration data!"),
                                 platform::MB_OK);
    m_dwRunningLanguage = language.toUInt();
    m_dwChosenLanguage = m_dwRunningLanguage;
    QLocale::setDefault(QLocale(LocaleNameOfLanguage(quint16(m_dwRunningLanguage))));
    platform::SetLegacyCodePage(platform::CodePageForLanguage(m_dwRunningLanguage));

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
    if (platform::MessageBoxByKey(QStringLiteral("1022"), platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return false;
    app->RequestRestart();
    mainDialog->OnCancel();
    return true;
}
