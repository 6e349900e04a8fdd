#pragma once
// The older flying-cut dialog: the flying-shear parameters without the cut type and fixed length, previewed
// as segments on three charts. No command of the IDE opens it; it is registered under its class name.

#include "ladrion/cam/camflycutnewdlg.h"
#include "ladrion/cam/camoldershear.h"

#include <memory>

class CCamFlyCutDlg : public CCamFlyCutNewDlg {
    Q_OBJECT

public:
    enum { IDD = 528 };
    static constexpr int IDC_DIAGRAM = 1648;

    CCamFlyCutDlg(CCamSetting* cam, QWidget* parent = nullptr);
    ~CCamFlyCutDlg() override;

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
