#pragma once
// Pane 10 of a bus or pulse axis (template 577): the S-curve of the axis set by times with smoothing or
// directly by acceleration, deceleration and jerk. The other form is computed and stored with it, the
// target speed is shown in Unit/s and motor r/min, and a preview draws both phases.

#include "ladrion/ethercat/ethercatpane.h"

#include <QImage>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
struct tagAccDecConvert;
struct tagEtherCATAxis;

// Velocity, acceleration and jerk over time of the acceleration (left) and deceleration (right) phase.
class CProfilePreview : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void SetProfile(const tagAccDecConvert* profile);
    // The preview at the widget's size, as it is painted.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const tagAccDecConvert* m_pProfile = nullptr;
};

class CAxisConvertDlg : public CEtherCATPane {
    Q_OBJECT
public:
    enum : int {
        IDD = 577,
        IDC_TARGET_SPEED = 1698,
        IDC_MOTOR_SPEED = 1699,
        IDC_DEC_EQUAL = 1918,
        IDC_BY_TIMES = 1919,
        IDC_DIRECT = 1920,
        IDC_ACC_TIME = 1701,
        IDC_DEC_TIME = 1702,
        IDC_ACC_SMOOTH = 1696,
        IDC_DEC_SMOOTH = 1697,
        IDC_ACC_SMOOTH_TEXT = 1704,
        IDC_DEC_SMOOTH_TEXT = 1705,
        IDC_ACC = 1709,
        IDC_DEC = 1710,
        IDC_JERK = 1711,
        IDC_PREVIEW = 1921,
    };

    CAxisConvertDlg(CEtherCATDoc* document, QWidget* parent);

    void OnUpdate() override;
    // Derives the other form (afterEdit: an edit, else a slider move), shows and draws it.
    void Recalculate(bool afterEdit);

    CProfilePreview* GetPreview() const { return m_pPreview; }

private:
    enum Field { TARGET, MOTOR, ACC_TIME, DEC_TIME, ACC, DEC, JERK, FIELD_COUNT };

    void Modified();
    void RenewEnables();
    void ShowSpeeds();
    // A kill focus of an edit whose text changed.
    void OnFieldFinished(Field field);
    void OnSlider();
    // The focused edit of the pane takes Copy or Paste.
    QLineEdit* FocusedEdit() const;

    std::array<QLineEdit*, FIELD_COUNT> m_edits{};
    QCheckBox* m_pDecEqual;
    QRadioButton* m_pByTimes;
    QRadioButton* m_pDirect;
    QSlider* m_pAccSmooth;
    QSlider* m_pDecSmooth;
    QLabel* m_pAccSmoothText;
    QLabel* m_pDecSmoothText;
    CProfilePreview* m_pPreview;
    QList<std::pair<QLabel*, const char*>> m_labels;
    tagEtherCATAxis* m_pAxis = nullptr;
};
