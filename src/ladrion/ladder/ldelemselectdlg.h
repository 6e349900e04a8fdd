#pragma once
// The element selection dialog: composes one operand of an instruction from an element type, a value, a
// width n for the "Kn" types and an index register, offering only the types the instruction's description
// allows for that operand. On IDOK GetResult holds the operand (K4M100, D10Z2, 16#FF, D100.5).

#include "baslet/widgets/scrolldialog.h"

#include <QStringList>

class CMultiBaseSpin;
class IInstructionDobrin;
class QComboBox;
class QLabel;
class QLineEdit;

class CLDElemSelectDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 574;
    static constexpr int IDC_TYPE = 1068;
    static constexpr int IDC_TYPE_LABEL = 2388;
    static constexpr int IDC_VALUE = 1093;
    static constexpr int IDC_VALUE_SPIN = 1078;
    static constexpr int IDC_VALUE_LABEL = 1100;
    static constexpr int IDC_N = 1053;
    static constexpr int IDC_N_SPIN = 1083;
    static constexpr int IDC_N_LABEL = 1104;
    static constexpr int IDC_INDEX = 1054;
    static constexpr int IDC_INDEX_SPIN = 1088;
    static constexpr int IDC_INDEX_LABEL = 1108;
    static constexpr int kValueMaxLength = 64;
    static constexpr int kStringMaxLength = 34;
    static constexpr int kAscMaxLength = 8;

    CLDElemSelectDlg(IInstructionDobrin* instructions, const QString& name, int operandIndex,
                     QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    QString GetResult() const { return m_strResult; }
    // The types in the list, in their order.
    QStringList GetTypes() const;
    // Shows the rows the selected type needs.
    void OnTypeSelChange();
    // The operand of the controls; empty (focus on the empty field) when one is missing.
    QString ComposeOperand();

private:
    struct Row {
        QLabel* label;
        QLineEdit* edit;
        CMultiBaseSpin* spin;
    };
    Row MakeRow(int labelId, int editId, int spinId);
    void ShowRow(const Row& row, bool show, bool withSpin);
    void FillTypes();
    void ApplyKn(const QString& converted);
    bool IsModRwChoice() const;
    bool IsAsc() const;

    IInstructionDobrin* m_pInstructions;
    QString m_strName;
    int m_nOperand;
    QString m_strResult;
    QString m_strLastType;
    QString m_strLetters;
    QComboBox* m_pType;
    Row m_value;
    Row m_n;
    Row m_index;
};
