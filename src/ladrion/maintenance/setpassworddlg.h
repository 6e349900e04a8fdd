#pragma once
// Changes one of the controller's passwords: the old one is checked with the controller (again with an
// empty one when that fails, for a controller without this password), then the new one is set. A changed
// download, upload or clock password is remembered as typed but not accepted, so the next guarded
// operation checks it again.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

#include <initializer_list>
#include <utility>

class QLineEdit;

// What a controller or storage-card password may be: at most 8 characters, each a basic Latin letter, a
// digit or a blank.
enum class PasswordRule { Valid, TooLong, BadCharacter };
PasswordRule CheckPasswordRule(const QString& password);
// False after the rule's message, with edit focused, when the password breaks the rule.
bool AcceptPasswordRule(const QString& password, QLineEdit* edit);

// The client of a password dialog: a group (its id) of labelled, masked password edits (label id, edit id)
// above the OK and Cancel row.
void MakePasswordClient(CScrollDialog* dialog, int groupId, std::initializer_list<std::pair<int, int>> rows);

// Shows a controller result in a message box, its text formatted with the text of nameKey.
void ShowCommResultBox(int result, const QString& nameKey);

class CSetPassWordDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 216,
        IDC_GROUP = 2158,
        IDC_OLD_LABEL = 2388,
        IDC_NEW_LABEL = 2389,
        IDC_CONFIRM_LABEL = 2390,
        IDC_OLD = 1052,
        IDC_NEW = 1056,
        IDC_CONFIRM = 1057
    };
    // The passwords: 0 download, 1 upload, 2 clock, 3 firmware upgrade; any other kind is 0.
    enum Kind { KIND_DOWNLOAD = 0, KIND_UPLOAD = 1, KIND_CLOCK = 2, KIND_UPGRADE = 3 };
    static constexpr int kMaxLength = 8;

    explicit CSetPassWordDlg(int kind, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

    int m_nPswKind;
    QString m_strOldPsw;
    QString m_strNewPsw;
    QString m_strConfirmPsw;

private:
    bool ValidateInput();
    QLineEdit* Edit(int id) const;
};
