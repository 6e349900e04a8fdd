#pragma once
// The application object both monitors share: the language from the command line, Language.cfg or the
// user's UI language, the project's variables from the file the IDE passed, and the main dialog run again
// after a language change. Each monitor gives its names and its main dialog.

#include "baslet/elements/oscilloelem.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class CScrollDialog;
class QWidget;

struct MonitorNames {
    QString profile;                      // the settings profile ("Morvex-Stepwatch")
    QString captionKey;                   // the key of the program's name, the caption of every message box
    QString stateFile;                    // the state file in the Ladrion folder of the Documents folder
    QHash<unsigned, QString> commandKeys; // command id -> the key of its prompt (LoadToolTip)
};

class CMonitorApp {
public:
    explicit CMonitorApp(MonitorNames names);
    virtual ~CMonitorApp();
    CMonitorApp(const CMonitorApp&) = delete;
    CMonitorApp& operator=(const CMonitorApp&) = delete;

    // The whole life of the program on its arguments; the exit code.
    int Run(int argc, char** argv);
    // The passes of the main dialog on the command text (the program's arguments after its name), under
    // an application object that already exists.
    void RunPasses(const QString& commandText);
    // One start-up pass: the language and the project's variables.
    void ReadStartupArguments();

    const MonitorNames& Names() const { return m_names; }
    quint32 GetRunningLanguage() const { return m_dwRunningLanguage; }
    quint32 GetChosenLanguage() const { return m_dwChosenLanguage; }
    void SetChosenLanguage(quint32 language) { m_dwChosenLanguage = language; }
    const QList<tagOscilloElem>& GetProjectVariables() const { return m_projectVariables; }
    // Runs the start-up pass again once the main dialog has ended.
    void RequestRestart() { m_bRestart = true; }

    // The running monitor's application object; null outside Run and RunPasses.
    static CMonitorApp* Instance();
    // Language.cfg in the Ladrion folder of the Documents folder.
    static QString LanguageFilePath();

protected:
    virtual std::unique_ptr<CScrollDialog> CreateMainDialog() = 0;
    // After every end of the main dialog.
    virtual void SaveState(CScrollDialog& dialog);

private:
    MonitorNames m_names;
    QString m_strCommandText;
    QList<tagOscilloElem> m_projectVariables;
    quint32 m_dwRunningLanguage = 1033;
    quint32 m_dwChosenLanguage = 1033;
    bool m_bRestart = true;
};

// The language command of both main dialogs: the language dialog, then, when the language was changed,
// the question "1022"; Yes restarts the main dialog in the new language (the dialog is closed through its
// cancel path). True when the restart was asked for.
bool RunLanguageCommand(CScrollDialog* mainDialog);
