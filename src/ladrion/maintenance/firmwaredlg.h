#pragma once
// Replaces the controller's firmware: the controller's identity is read, its upgrade password checked (an
// upgrade password can be set and cleared here), the package checked and its header offered under 144; the
// controller is switched into its update mode (157 without data) and the package sent under 157 with a
// progress bar, after which the controller's information is read again while it restarts.

#include "ladrion/maintenance/packagetransferdlg.h"

#include <cstdint>

class CFirmwareDlg : public CPackageTransferDlg {
    Q_OBJECT
public:
    enum {
        IDD = 447,
        IDC_INFO_GROUP = 2158,
        IDC_PACKAGE_GROUP = 2159,
        IDC_SET_PASSWORD = 1523,
        IDC_CLEAR_PASSWORD = 1524,
        IDC_READ_INFO = 1525,
        IDC_UPGRADE = 1526,
        IDC_MODEL_LABEL = 2388,
        IDC_VERSION_LABEL = 2389,
        IDC_MODEL = 1527,
        IDC_VERSION = 1528,
        IDC_PATH_LABEL = 2390,
        IDC_CODE_LABEL = 2391,
        IDC_TYPED_LABEL = 2392,
        IDC_STATUS_LABEL = 2393,
        IDC_STATUS = 1134
    };
    static constexpr int kInfoRereads = 10;

    explicit CFirmwareDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Enter does not start an upgrade.
    void OnOK() override {}

    void OnSetUpgradePsw();
    void OnClearUpgradePsw();
    void OnReadInfo();
    void OnUpgrade();

    // The upgrade password set here while the dialog is open (memory only).
    QString m_strUpgradePsw;
    // Low byte of the model code of the last information read.
    std::uint8_t m_nPlcModel = 0;

protected:
    QList<int> TransferControls() const override;
    void OnTransferDone(int result) override;

private:
    // Reads the information into the model and version edits; true on result 1.
    bool ReadInfo(bool report);
    bool CheckUpgradePassword();
    bool EnterUpdateMode();
};
