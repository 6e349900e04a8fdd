#pragma once
// The upload options: which parts the controller gives back (application, system block, data block) and
// which element memory areas and retentive variables. Upload checks the controller's upload password
// first and ends with OK only when it is accepted or not needed; the opener reads the members after OK and
// runs the transfer.

#include "ladrion/maintenance/elemareas.h"

#include "trellink/commtypes.h"

#include "baslet/widgets/scrolldialog.h"

#include <array>

struct CLinkSettings;

class CUpLoadDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 214,
        IDC_PARTS_GROUP = 1138,
        IDC_APPLICATION = 1073,
        IDC_SYSTEM_BLOCK = 1074,
        IDC_DATA_BLOCK = 1075,
        IDC_ELEM_GROUP = 2158,
        IDC_ELEM_MEMORY = 1940,
        IDC_HOLD_VARS = 2188,
        IDC_UPLOAD = 1053,
    };

    explicit CUpLoadDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    // Enter never closes the dialog: only Upload does.
    void OnOK() override {}

    // Whether the link leads to the controller simulator the IDE started (or, none recorded, to the
    // loopback address), whose element memory is not offered at first.
    static bool LeadsToSimulator(const CLinkSettings& link);

    // Inputs set before the dialog shows.
    int m_bSupportElemMemory = 0;
    int m_bSupportVar = 0;
    int m_nElemMemoryType = 0;

    // Choices.
    int m_bApplication = 1;
    int m_bSysBlock = 1;
    int m_bUserData = 1;
    int m_bElemMemory = 0;
    std::array<int, 4> m_bElemArea{};
    int m_bHoldVar = 0;
    std::array<std::uint32_t, 4> m_nFirst{};
    std::array<std::uint32_t, 4> m_nLast{};
    std::array<std::uint32_t, 4> m_nAreaLast{}; // 0: the model has no such area

    // The element memory to read: a path only when something was chosen.
    tagElemMemoryFlag m_ElemMemoryFlag;

    void OnPartClicked();
    void OnElemMemoryClicked();
    void OnUpload();

private:
    void UpdateUploadButton();
    void EnableElemAreas(bool on);
    void BuildElemMemoryFlag();
};
