#pragma once
// The monitors' channel picker: a controller element (kind letters and number), a parameter of a motion
// axis or a project variable, with the type it is read as and its colour. Stepwatch offers bit and word
// elements; Pathscope only word elements.

#include "baslet/elements/oscilloelem.h"
#include "baslet/widgets/scrolldialog.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tools {

class CElemSelectDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 130,
        IDC_KIND = 1006,
        IDC_NUMBER = 1012,
        IDC_AXIS = 1008,
        IDC_PARAMETER = 1046,
        IDC_VARIABLE = 1047,
        IDC_TYPE = 1007,
        IDC_COLOUR = 1003,
    };
    enum class Form { Full, WordOnly };
    // One element kind of a form: its letters, largest number and the types it is read as.
    struct Kind;

    CElemSelectDlg(bool newChannel, Form form, QList<tagOscilloElem> variables, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // In before DoModal, out after OK.
    tagOscilloElem m_elem;

private:
    const Kind* CurrentKind() const;
    bool IsAxisKind() const;
    bool IsVariableKind() const;
    void SelectChannel();
    void OnKindChanged();
    void FillTypes();
    void ShowColour();
    void OnColour();

    bool m_bNewChannel;
    Form m_form;
    QList<tagOscilloElem> m_variables;
    QComboBox* m_pKind;
    QLineEdit* m_pNumber;
    QComboBox* m_pAxis;
    QComboBox* m_pParameter;
    QComboBox* m_pVariable;
    QComboBox* m_pType;
    QPushButton* m_pColour;
    QList<QWidget*> m_elementControls, m_axisControls, m_variableControls;
};

} // namespace tools
