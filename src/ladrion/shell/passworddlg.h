#pragma once
// The password question of the IDE: one masked edit of at most 16 characters under a prompt that names
// what the password is for. It checks nothing; the caller checks the typed text after OK.
//
// Every password prompt of the IDE (platform::PromptPassword) is shown in it once InstallPasswordPrompt
// ran: the request's label is the name inserted into the prompt.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

class CPassWordDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 213, IDC_PROMPT = 1136, IDC_PASSWORD = 1056 };
    static constexpr int kMaxLength = 16;

    // name: a language text naming the operation, or empty.
    explicit CPassWordDlg(const QString& name, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;

    const QString& GetPrompt() const { return m_strPrompt; }

    // The typed password, read after OK.
    QString m_strPassword;

private:
    QString m_strPrompt;
};

// Shows CPassWordDlg for password prompts and hands every other prompt to the handler installed before.
void InstallPasswordPrompt();
