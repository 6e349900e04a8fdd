#pragma once
// The device mode of an axis with its limits, as the mode pane and the encoder pane show it: a linear
// device has software limits, a rotary one a rotation period in the same edit as the negative limit.
// The panes place the list and the two groups; each edit goes into the axis record at once.

#include <QObject>

#include <functional>

class CCustomComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;
struct tagEtherCATAxis;

class CAxisDeviceMode : public QObject {
    Q_OBJECT
public:
    enum : int { IDC_MODE = 1046, IDC_LOWER = 1054, IDC_UPPER = 1055 };
    // The template's ids of the software-limit group, the period group and their labels.
    struct Ids {
        int limitGroup, periodGroup, lowerLabel, upperLabel, periodLabel;
    };

    // changed runs after each change of the record.
    CAxisDeviceMode(const Ids& ids, std::function<void()> changed, QObject* parent);

    CCustomComboBox* GetModeList() const { return m_pMode; }
    // Row 0 of its grid is free for the pane's own limit controls.
    QGroupBox* GetLimitGroup() const { return m_pLimitGroup; }
    QGroupBox* GetPeriodGroup() const { return m_pPeriodGroup; }

    void Load(tagEtherCATAxis* axis);

private:
    void Relayout();
    void OnModeChosen();
    void OnLowerEdited();
    void OnUpperEdited();

    std::function<void()> m_changed;
    CCustomComboBox* m_pMode;
    QGroupBox* m_pLimitGroup;
    QGroupBox* m_pPeriodGroup;
    QLabel* m_pLowerLabel;
    QLabel* m_pUpperLabel;
    QLabel* m_pPeriodLabel;
    QLineEdit* m_pLower;
    QLineEdit* m_pUpper;
    tagEtherCATAxis* m_pAxis = nullptr;
};
