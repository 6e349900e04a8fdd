#pragma once
// The operand wizard: one operand for a contact, step contact or coil. The kinds the instruction allows
// for its first operand are offered in a fixed order, the number is stepped in the model's base (octal
// for X and Y), and the line is checked by the IL verifier and placed by the document at its cursor.

#include "baslet/widgets/scrolldialog.h"

#include <QList>
#include <QString>

class CLDDoc;
class CMultiBaseSpin;
class IInstructionDobrin;
class QComboBox;
class QLineEdit;

class CLDSimpleWizardDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 202;
    static constexpr int IDC_KIND = 1045;
    static constexpr int IDC_NUMBER = 1065;
    static constexpr int IDC_SPIN = 1066;
    static constexpr int IDC_KIND_LABEL = 2388;
    static constexpr int IDC_NUMBER_LABEL = 2389;
    static constexpr int kUnordered = 0xFFFF;

    CLDSimpleWizardDlg(QString mnemonic, int elementKind, CLDDoc* document, IInstructionDobrin* instructions,
                       QWidget* parent = nullptr);

    void SetCaption(const QString& caption) { m_strCaption = caption; }
    bool OnInitDialog() override;
    void OnOK() override;

    // The kinds in the list, in their order.
    QStringList GetKinds() const;
    void FillKinds();
    void OnKindSelChange();
    // The kind with the number field's text ("D10.3" for "Dx.y" with "10.3").
    QString BuildOperand() const;
    // The order number of a kind for the command's element kind; kUnordered when not listed.
    static int OrderNumber(int elementKind, const QString& kind);

private:
    QString m_strMnemonic;
    int m_nElementKind;
    CLDDoc* m_pDoc;
    IInstructionDobrin* m_pInstructions;
    QString m_strCaption;
    QComboBox* m_pKinds;
    QLineEdit* m_pNumber;
    CMultiBaseSpin* m_pSpin;
};
