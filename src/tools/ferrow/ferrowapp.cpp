#include "tools/ferrow/ferrowapp.h"

#include "tools/ferrow/ferrowdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/languageids.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "platform/settings.h"
#include "platform/widgets/terminationsignals.h"
#include "platform/widgets/widgetdialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>

namespace {

constexpr quint32 kDefaultLanguage = 1033;
constexpr quint32 kChineseLanguage = 2052;

QString LanguageFile(quint32 language) {
    return g_fGetConfigPath() + u"/lang/"_qs + QString::number(language) + u".lang"_qs;
}

} // namespace

bool CFerrowApp::InitInstance() {
    // The language that the IDE's language choice stored; none means the Chinese table.
    m_dwLanguage = platform::Settings().ReadDword(u"Settings"_qs, u"Language"_qs, 0);
    if (m_dwLanguage == 0)
        m_dwLanguage = kChineseLanguage;
    QString file = LanguageFile(m_dwLanguage);
    if (!QFileInfo(file).isFile() && m_dwLanguage != kDefaultLanguage)
        file = LanguageFile(kDefaultLanguage);
    if (!g_language.LoadStringData(file)) {
        platform::ShowMessageBox(u"Failed to load language configuration data!"_qs, platform::MB_OK);
        return false;
    }
    QLocale::setDefault(QLocale(LocaleNameOfLanguage(quint16(m_dwLanguage))));
    platform::SetLegacyCodePage(platform::CodePageForLanguage(m_dwLanguage));
    platform::SetTextLookup([](const QString& key) { return g_language.GetString(key); });
    platform::SetDefaultCaption(g_language.GetString(u"257"_qs));

    CFerrowDlg dialog;
    dialog.DoModal();
    return true;
}

int RunFerrow(int argc, char** argv) {
    QApplication application(argc, argv);
    platform::InstallWidgetDialogs();
    CloseWindowsOnTerminationSignals();
    CFerrowApp app;
    app.InitInstance();
    return 0;
}
