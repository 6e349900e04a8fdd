#pragma once
// The controller information: the record the opener read shown as a property grid (model, versions,
// network, CAN, times, faults, battery, run state, counts, left module) and the list of the modules fitted
// (or a coupler's slots). The dialog sends nothing to the controller.

#include "ladrion/maintenance/zqminfodecode.h"

#include "baslet/widgets/scrolldialog.h"

class CPropertyGrid;
class QTreeWidget;

class CZQMInfoDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 221, IDC_MODULES = 1147, IDC_PROPERTIES = 1148 };

    explicit CZQMInfoDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    tagZQMInfo m_info; // filled by the opener

private:
    // Looks the model up; with an entry the hardware interface is created.
    tagInfoModel CreateModelDobrin() const;
    void FillModuleList(const tagInfoModel& model);

    CPropertyGrid* m_pProperties;
    QTreeWidget* m_pModules;
};
