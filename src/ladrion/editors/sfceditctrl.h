#pragma once
// The address field of the SFC element dialog: it takes only characters that can form a step address (or,
// with symbols shown, a symbol), turns the plain numbers of its spin into step addresses, and shows the
// global comment of the step it names in its dialog's comment field.

#include <QLineEdit>

class CSFCInputDlg;
class QKeyEvent;
class QPlainTextEdit;

class CSFCEditCtrl : public QLineEdit {
    Q_OBJECT
public:
    explicit CSFCEditCtrl(int kind, QWidget* parent = nullptr);

    void SetOwner(CSFCInputDlg* owner) { m_pOwner = owner; }
    // Whether a typed character passes for the kind.
    bool IsCharAllowed(QChar c) const;
    // The symbol exclusions of names and symbols.
    static bool IsSymbolExcluded(QChar c);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnEnChange();

    int m_nKind;
    int m_bShowSymbol;
    CSFCInputDlg* m_pOwner = nullptr;
    bool m_bRewriting = false;
};

// Keeps a multi-line edit at most maxLength characters long: what is typed past it is dropped.
void LimitPlainTextLength(QPlainTextEdit* edit, int maxLength);
