#pragma once
// Loads a new FPGA image into the controller: the package (type 2, any model) is checked, its header offered
// under 145, and the image sent under 153 with a progress bar.

#include "ladrion/maintenance/packagetransferdlg.h"

class CFPGADlg : public CPackageTransferDlg {
    Q_OBJECT
public:
    enum {
        IDD = 448,
        IDC_PATH_LABEL = 2388,
        IDC_CODE_LABEL = 2389,
        IDC_TYPED_LABEL = 2390,
        IDC_STATUS_LABEL = 2391,
        IDC_STATUS = 1533
    };

    explicit CFPGADlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // The Download button (1, the default).
    void OnOK() override;

protected:
    QString AllFilesFilter() const override;
    QList<int> TransferControls() const override;
    void OnTransferDone(int result) override;
};
