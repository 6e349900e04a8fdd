#pragma once
// What of the project the take-over of a bus scan keeps: its axes, its slaves. The choices are kept as
// settings, written only on OK.

#include "baslet/widgets/scrolldialog.h"

class QCheckBox;

class CEtherCATUpdateDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 630, IDC_KEEP_AXES = 2188, IDC_KEEP_SLAVES = 2189 };

    explicit CEtherCATUpdateDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    bool KeepAxes() const;
    bool KeepSlaves() const;

private:
    QCheckBox* m_pKeepAxes = nullptr;
    QCheckBox* m_pKeepSlaves = nullptr;
};
