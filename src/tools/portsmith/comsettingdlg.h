#pragma once
// The USB link of Portsmith: the attached controller to use, an extra reply time, and a test of the link.

#include "baslet/core/sharedtypes.h"
#include "baslet/widgets/scrolldialog.h"

class QComboBox;

namespace portsmith {

class CComSettingDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 327;
    static constexpr int IDC_DEVICE_LABEL = 2388;
    static constexpr int IDC_TIME_LABEL = 2393;
    static constexpr int IDC_DEVICE = 2238;
    static constexpr int IDC_TIME = 2243;
    static constexpr int IDC_TEST = 2488;

    enum TestResult { LinkWorks = 0, LinkFails = 1, NoDevice = 2 };

    explicit CComSettingDlg(const tagSerialInfo& link, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    TestResult TestLink();

    tagSerialInfo m_serialInfo; // the working copy

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QComboBox* m_pDevice;
    QComboBox* m_pTime;
};

} // namespace portsmith
