#pragma once
// The modeless progress of a modem dial or hang-up: a caption, a status line, a detail line, OK (1) and
// Cancel (2). OK redials while it offers the redial, else closes as Cancel does. While the buttons are hidden
// a dial runs: Escape and the close box do nothing then. The frame owns it hidden.

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

class CDialProcessDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 403, IDC_STATUS = 1383, IDC_DETAIL = 1384 };

    explicit CDialProcessDlg(QWidget* parent = nullptr);

    void SetStatusText(const QString& text);
    void SetDetailText(const QString& text);
    void SetOKText(const QString& text);
    // Both buttons shown or hidden; OK enabled or not, Cancel then reads "Cancel" or "Close".
    void ShowButtons(bool show, bool okEnabled);
    QString StatusText() const;
    QString DetailText() const;

    // What OK (while it offers the redial) and closing do besides hiding the dialog.
    std::function<void()> onRedial;
    std::function<void()> onCancel;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnOK();
    void OnCancelButton();

    QLabel* m_pStatus;
    QLabel* m_pDetail;
    QPushButton* m_pOK;
    QPushButton* m_pCancel;
};
