#pragma once
// What the firmware and FPGA dialogs share: the package path with its browse button, the confirmation code
// shown and typed back, the status text and the progress bar of an asynchronous transfer (1133 progress,
// 1130 end). While a transfer runs the dialog cannot be closed.

#include "baslet/widgets/scrolldialog.h"

#include <QList>
#include <QString>

class QGridLayout;
class QLineEdit;
class QProgressBar;

class CPackageTransferDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDC_PATH = 1529, IDC_BROWSE = 1059, IDC_CODE = 1531, IDC_TYPED_CODE = 1530, IDC_PROGRESS = 1230 };

    bool OnInitDialog() override;
    void OnCancel() override;

    const QString& GetCode() const { return m_strCode; }
    bool IsTransferring() const { return m_bTransferring; }

protected:
    CPackageTransferDlg(int templateId, int statusId, QWidget* parent);

    // Adds the path row, the code rows and the status with the bar to grid from row on, their labels with
    // the given ids; returns the next free row.
    int AddPackageRows(QGridLayout* grid, QWidget* parent, int row, const int labelIds[4]);
    // The labels' texts: path "530", shown code "376", typed code "377", status "531".
    void SetPackageTexts(const int labelIds[4]);

    QString Path() const;
    // The typed code equals the shown one, case included; otherwise false after "210333".
    bool CodeMatches() const;
    void SetStatus(const char* key);
    void SetProgress(int percent);
    // The transfer state: the controls listed by TransferControls are disabled until EndTransfer.
    void BeginTransfer();
    // Sends the package under command in the background; its end comes as 1130 also when it cannot start.
    void SendPackage(int command);

    virtual QString AllFilesFilter() const { return {}; }
    virtual QList<int> TransferControls() const = 0;
    virtual void OnTransferDone(int result) = 0;
    // Ends the transfer state: the controls are enabled again.
    void EndTransfer();

    bool event(QEvent* event) override;

private:
    void OnBrowse();

    int m_nStatusId;
    QString m_strCode;
    bool m_bTransferring = false;
};
