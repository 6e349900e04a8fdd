#pragma once
// The download options: which compiled parts of the project's Release folder, which element memory areas
// of a saved element memory table, and three options (forbid upload, initialise retentive data, set the
// clock). Download checks the controller's download password first and ends with OK only when it is
// accepted or not needed; the opener reads the members after OK and runs the transfer.

#include "ladrion/maintenance/elemareas.h"

#include "trellink/commtypes.h"

#include "baslet/widgets/scrolldialog.h"

#include <array>

class CDownLoadDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 212,
        IDC_PARTS_GROUP = 2158,
        IDC_APPLICATION = 1073,
        IDC_GLOBAL_VARS = 1076,
        IDC_SYSTEM_BLOCK = 1074,
        IDC_DATA_BLOCK = 1075,
        IDC_OPTIONS_GROUP = 2159,
        IDC_FORBID_UPLOAD = 1938,
        IDC_UPDATE_TIME = 2188,
        IDC_CLEAR_AFTER = 1939,
        IDC_ELEM_GROUP = 2160,
        IDC_ELEM_MEMORY = 1940,
        IDC_ELEM_TABLE = 1941,
        IDC_HOLD_VARS = 2189,
        IDC_DOWNLOAD = 1053,
    };
    // Per area D, M, R, W: check box, first and last edit, range hint, dash.
    static constexpr std::array<int, 4> kAreaBox = elemareas::kAreaBox;
    static constexpr std::array<int, 4> kAreaFirst = elemareas::kAreaFirst;
    static constexpr std::array<int, 4> kAreaLast = elemareas::kAreaLast;
    static constexpr std::array<int, 4> kAreaHint = elemareas::kAreaHint;
    static constexpr std::array<int, 4> kAreaDash = elemareas::kAreaDash;

    explicit CDownLoadDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    // Enter never closes the dialog: only Download does.
    void OnOK() override {}

    // Inputs from the controller's flags word, set before the dialog shows.
    int m_bSupportElemMemory = 0;
    int m_bSupportVar = 0;
    int m_bSupportCanopen = 0;
    int m_bSupportST = 0;
    int m_bSupportHoldVar = 0;

    // Choices.
    int m_bApplication = 0;
    int m_bSysBlock = 0;
    int m_bUserData = 0;
    int m_bGlobalVar = 0;
    int m_bForbidUpload = 0;
    int m_bClearAfterDown = 0;
    int m_bUpdatePlcTime = 0;
    int m_bElemMemory = 0;
    std::array<int, 4> m_bElemArea{};
    int m_bHoldVar = 0;
    std::array<std::uint32_t, 4> m_nFirst{};
    std::array<std::uint32_t, 4> m_nLast{};

    // Found while initialising.
    int m_bHasGvtFile = 0;
    int m_bHasVarFile = 0;
    int m_bHasSTUnit = 0;
    std::array<std::uint32_t, 4> m_nAreaLast{}; // 0: the model has no such area
    int m_bElemFileHasVar = 0;

    // The element memory to send: a path only when something was chosen.
    tagElemMemoryFlag m_ElemMemoryFlag;

    void OnApplicationClicked();
    void OnPartClicked();
    void OnElemMemoryClicked();
    void OnElemTableChanged();
    void OnDownload();

private:
    void UpdateDownloadButton();
    void EnableElemAreas(bool on);
    QString ElemTablePath(const QString& name) const;
    void BuildElemMemoryFlag();
};
