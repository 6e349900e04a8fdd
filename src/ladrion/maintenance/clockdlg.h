#pragma once
// The controller clock: six fields read from the controller when the dialog opens, a button that fills
// them with the PC's local time, and Set, which checks the fields and writes them through the frame's
// clock operation (password check and report included). The dialog closes only when the clock was set.

#include "baslet/widgets/scrolldialog.h"

#include <array>

class QLineEdit;
class QSpinBox;

class CSetZQMTimeDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 218,
        IDC_DATE_GROUP = 2158,
        IDC_TIME_GROUP = 2159,
        IDC_PC_TIME = 1520,
        IDC_SET = 1054,
    };
    // Year, month, day, hour, minute, second: edit, spin and label ids, in that order.
    static constexpr std::array<int, 6> kEdit = {1053, 1058, 1059, 1052, 1056, 1057};
    static constexpr std::array<int, 6> kSpin = {1079, 1147, 1148, 1078, 1143, 1144};
    static constexpr std::array<int, 6> kLabel = {2388, 2389, 2390, 2391, 2392, 2393};
    enum Field { YEAR, MONTH, DAY, HOUR, MINUTE, SECOND };

    explicit CSetZQMTimeDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override {} // only Set closes the dialog with OK

    void OnPcTime();
    void OnSet();
    // The day spin's range from the month and year shown.
    void UpdateDayRange();

    std::array<int, 6> m_nFields{2000, 1, 1, 0, 0, 0};

private:
    QLineEdit* Edit(int field) const;
    QSpinBox* Spin(int field) const;
    // Shows the message and selects the field's text.
    void Refuse(int field, const QString& text);
};
