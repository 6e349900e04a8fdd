#pragma once
// The trace channel dialog: an element of a register area with its number and type, or a motion axis
// parameter, and the curve colour.

#include "baslet/elements/oscilloelem.h"
#include "baslet/widgets/scrolldialog.h"

#include <QStringList>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CElemSelectDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 132;
    enum : int {
        IDC_AREA_LABEL = 2388,
        IDC_AREA = 1006,
        IDC_ADDRESS_LABEL = 1021,
        IDC_ADDRESS = 1012,
        IDC_AXIS_LABEL = 1022,
        IDC_AXIS = 1771,
        IDC_PARAM_LABEL = 1023,
        IDC_PARAM = 1046,
        IDC_TYPE_LABEL = 2389,
        IDC_TYPE = 1048,
        IDC_COLOUR_LABEL = 2390,
        IDC_COLOUR = 1003,
    };

    // mode 1: a new channel; 0: editing one.
    CElemSelectDlg(int mode, QWidget* parent = nullptr);

    const tagOscilloElem& Record() const { return m_record; }
    void SetRecord(const tagOscilloElem& record) { m_record = record; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnAreaChanged();
    void RefreshTypeList();
    void OnColourButton();

private:
    bool IsAxisEntry() const;
    void ShowColour();

    int m_nMode;
    tagOscilloElem m_record;
    QString m_strNumber = QStringLiteral("0");
    QStringList m_areas;            // the listed areas' names
    std::vector<int> m_lastNumbers; // their last numbers
    QComboBox* m_pArea;
    QLineEdit* m_pAddress;
    QComboBox* m_pAxis;
    QComboBox* m_pParam;
    QComboBox* m_pType;
    QPushButton* m_pColour;
    QLabel* m_pAddressLabel;
    QLabel* m_pAxisLabel;
    QLabel* m_pParamLabel;
};
