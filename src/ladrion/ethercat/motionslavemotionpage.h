#pragma once
// The motion page of the motion slave sheet (486): top speed with the motor speed, and the ramps set by
// times with smoothing ratios or directly by acceleration, deceleration and jerk, each converted into the
// other at once; six charts preview the normalised profile, whose samples are also written to "data.txt".

#include "ladrion/ethercat/motionprofile.h"
#include "ladrion/ethercat/motionslavedlg.h"

#include <QMap>

#include <array>

class CChartCtrl;
class CChartLineSerie;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;

class CMotionSlaveMotionPage : public CMotionSlavePage {
    Q_OBJECT
public:
    enum : int {
        IDD = 486,
        IDC_SPEED = 1901,
        IDC_SPEED_UNIT = 1902,
        IDC_MOTOR = 1903,
        IDC_BY_TIME = 1904,
        IDC_DIRECT = 1905,
        IDC_ACC_TIME = 1906,
        IDC_DEC_TIME = 1907,
        IDC_DEC_TIME_SAME = 1908,
        IDC_ACC_SLIDER = 1909,
        IDC_ACC_RATIO = 1910,
        IDC_DEC_SLIDER = 1911,
        IDC_DEC_RATIO = 1912,
        IDC_ACC = 1913,
        IDC_ACC_UNIT = 1914,
        IDC_DEC = 1915,
        IDC_DEC_SAME = 1916,
        IDC_DEC_UNIT = 1917,
        IDC_JERK = 1918,
        IDC_JERK_UNIT = 1919,
        IDC_STATUS = 1920,
        IDC_CHART_FIRST = 1921, // accelerating velocity, acceleration, jerk; decelerating velocity, ...
    };
    // The charts by role.
    enum Chart : int { ACC_VELOCITY, ACC_ACCEL, ACC_JERK, DEC_VELOCITY, DEC_ACCEL, DEC_JERK, CHART_COUNT };

    CMotionSlaveMotionPage(tagMotionSlave& slave, CESICfgData* description);

    void Store() override;
    const tagMotionProfile& GetProfile() const { return m_profile; }
    CChartCtrl* GetChart(int role) const { return m_charts[size_t(role)]; }
    // The curve of the chart and its two marker lines (t1, t2) of the last redraw; null when none.
    CChartLineSerie* GetCurve(int role) const { return m_curves[size_t(role)]; }
    CChartLineSerie* GetMarker(int role, int k) const { return m_markers[size_t(role)][size_t(k)]; }
    // The folder "data.txt" goes to: the per-user folder that holds the Public folder.
    static QString DumpFolder();

    // Redraws the six charts and rewrites "data.txt" from Ta, Td, ra and rd; -1 when the file cannot be
    // written (the charts stay as they were).
    int DrawProfileCharts();
    // The vertical ranges of one half from the values it plots.
    void SetProfileAxisRanges(bool accelerating);
    void InitProfileCharts();
    // Every field, both sliders and both labels from the profile.
    void RefreshProfileFields();
    // How many times the charts were drawn (the preview's redraws).
    int GetDrawCount() const { return m_nDraws; }

protected:
    void OnInitDialog() override;

private:
    void OnFieldEdited(QLineEdit* field);
    void OnSliderReleased(bool accelerating);
    void OnSameChecked(bool checked);
    void ApplyMode();
    void ApplySameRule();
    bool Convert(int cause, bool byDecelerationCheck);
    // Travel of the load per motor revolution after the gear: N / M × the mechanism's travel.
    double TravelPerRevolution() const;
    static QString Number3(double value);

    tagMotionProfile m_profile;
    int m_nDraws = 0;
    QLineEdit *m_pSpeed = nullptr, *m_pMotor = nullptr, *m_pAccTime = nullptr, *m_pDecTime = nullptr;
    QLineEdit *m_pAcc = nullptr, *m_pDec = nullptr, *m_pJerk = nullptr;
    QAbstractButton *m_pByTime = nullptr, *m_pDirect = nullptr;
    QCheckBox *m_pDecTimeSame = nullptr, *m_pDecSame = nullptr;
    QSlider *m_pAccSlider = nullptr, *m_pDecSlider = nullptr;
    QLabel *m_pAccRatio = nullptr, *m_pDecRatio = nullptr, *m_pStatus = nullptr;
    std::array<CChartCtrl*, CHART_COUNT> m_charts{};
    std::array<CChartLineSerie*, CHART_COUNT> m_curves{};
    std::array<std::array<CChartLineSerie*, 2>, CHART_COUNT> m_markers{};
    QMap<QLineEdit*, QString> m_oldTexts;
};
