#pragma once
// The dialog of a chart element's address or name and its comment: a new or edited step, jump or reset, or
// a LAD block. A name that is not a step, is used in the chart already or lies outside its kind's range is
// refused with the reason, and the dialog stays open with what was typed.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

class CGVTList;
class CSFCData;
class CSFCEditCtrl;
class QPlainTextEdit;
class QSpinBox;

class CSFCInputDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 205;
    static constexpr int IDC_COMMENT_LABEL = 1225;
    static constexpr int IDC_ADDRESS_LABEL = 1224;
    static constexpr int IDC_COMMENT = 1052;
    static constexpr int IDC_SPIN = 1078;
    static constexpr int IDC_ADDRESS = 1076;
    static constexpr int kMaxComment = 127;
    static constexpr int kMaxAddress = 64;
    enum Mode { ModeNew = 0, ModeEdit = 1 };

    CSFCInputDlg(CSFCData* chart, int kind, int mode, const QString& address, const QString& comment,
                 QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

    // After OK: the address in the chart's display form; an empty one leaves out unchanged.
    void GetSoftAddr(QString& out) const;
    // After OK: the comment; an empty one leaves out unchanged.
    void GetComment(QString& out) const;

    // The comment field shows the global comment of the address (or nothing).
    void ShowGlobalComment(const QString& address);

private:
    bool IsStepKind() const;
    bool HasStepAddress() const;
    bool AddressChanged() const;
    // The language key of the refusal; empty when the address is accepted.
    QString ValidateAddress();
    // The text brought into one form through the global variable list, for comparing.
    QString CommonForm(const QString& text) const;

    CSFCEditCtrl* m_pAddress;
    QSpinBox* m_pSpin;
    QPlainTextEdit* m_pComment;
    QString m_strAddress;
    QString m_strGivenAddress;
    QString m_strComment;
    QString m_strGivenComment;
    CSFCData* m_pChart;
    int m_nKind;
    int m_nMode;
    CGVTList* m_pGVTList;
    int m_bShowSymbol;
};
