#pragma once
// The axis page (600) of the slave sheet, shown for CiA 402 drives: the electronic gear (pulses per
// motor revolution, travel per revolution, gear ratio) and the homing (method with its picture, speeds,
// acceleration, timeout). Leaving the page checks and stores the values and rebuilds the start-up list.

#include "ladrion/canopen/axislimits.h"
#include "ladrion/canopen/custompropertysheet.h"

class CCanopenSlaveDlg;
class QComboBox;
class QLabel;
class QLineEdit;

class CCanopenSlaveAxisDlg : public CCanopenPage {
    Q_OBJECT
public:
    enum {
        IDD = 600,
        IDC_PULSES = 1600,
        IDC_TRAVEL = 1053,
        IDC_UNIT = 1663,
        IDC_GEAR_NUM = 1055,
        IDC_GEAR_DEN = 1056,
        IDC_METHOD = 1052,
        IDC_SPEED = 1798,
        IDC_CREEP = 1800,
        IDC_ACC = 1799,
        IDC_TIMEOUT = 1801,
        IDC_PICTURE = 1805,
        IDC_FORMULA = 578,
    };
    // The methods offered: 1 to 35 without 15, 16, 31 and 32.
    static constexpr int kMethodCount = 31;

    explicit CCanopenSlaveAxisDlg(CCanopenSlaveDlg& sheet);

    bool CheckAndStore() override;
    // The picture file of the method (1 to 35) in the configuration folder for the language:
    // "pic/CN" or "pic/EN", "Home%d.jpg", else "Null.jpg" of the same folder; empty when neither exists.
    static QString HomingPicturePath(const QString& configFolder, int method, bool chinese);
    QLabel* GetPicture() const { return m_pPicture; }
    void ShowPicture();

protected:
    void OnInitDialog() override;
    bool OnOK() override { return true; } // the sheet's OK runs the check itself, after the other pages
    void showEvent(QShowEvent* event) override;

private:
    void SelectMethod(int methodIndex);
    QLineEdit* Field(int field) const { return m_pFields[field]; }

    CCanopenSlaveDlg& m_sheet;
    QLineEdit* m_pFields[AxisValues::Count] = {};
    QComboBox* m_pUnit = nullptr;
    QComboBox* m_pMethod = nullptr;
    QLabel* m_pPicture = nullptr;
};
