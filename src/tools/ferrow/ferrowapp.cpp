/*
 * Starts the power budget tool: RunFerrow sets up the Qt application and its dialog hooks, then
 * InitInstance loads the language, installs the text lookup and runs the dialog until it closes.
 */
#include "tools/ferrow/ferrowapp.h"

#include "tools/ferrow/ferrowdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/uilanguage.h"
#include "platform/messagebox.h"
#include "platform/settings.h"
#include "platform/widgets/terminationsignals.h"
#include "platform/widgets/widgetdialogs.h"

#include <QApplication>

namespace ferrow {

bool CFerrowApp::InitInstance(const QString& commandText) {
    // The language the IDE hands on, else the one its language choice stored.
    m_dwLanguage = LoadUiLanguage(HandedLanguage(commandText),
                                  platform::Settings().ReadDword(u"Settings"_qs, u"Language"_qs, 0));
    // Zero means no language was loaded, so the tool ends before any window opens.
    if (m_dwLanguage == 0)
        return false;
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
    // The program's own name is dropped; the remaining arguments are joined into one text.
    app.InitInstance(QCoreApplication::arguments().mid(1).join(u' '));
    return 0;
}

} // namespace ferrow
