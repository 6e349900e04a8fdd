#pragma once
// The older follow-cut dialog: the chasing-shear parameters previewed as segments on three charts. No
// command of the IDE opens it; it is registered under its class name.

#include "ladrion/cam/camfollowcutnewdlg.h"
#include "ladrion/cam/camoldershear.h"

#include <memory>

class CCamFollowCutDlg : public CCamFollowCutNewDlg {
    Q_OBJECT

public:
    enum { IDD = 527 };

    CCamFollowCutDlg(CCamSetting* cam, QWidget* parent = nullptr);
    ~CCamFollowCutDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnPreview() override;
    const OlderShearPlot& Plot() const { return m_plot; }
    const COlderShearCharts& Charts() const { return *m_charts; }

protected:
    void OpenPushRods() override;

private:
    std::unique_ptr<COlderShearCharts> m_charts;
    OlderShearPlot m_plot;
};
