#pragma once
// The number field of the cam dialogs: it tidies its text to the set decimals when it loses the focus and
// tells its parent of every change of its text (WM_DIGIT_EDIT_CHANGED, 0, 0), programmatic ones too.

#include <QLineEdit>

class CDigitEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CDigitEdit(QWidget* parent = nullptr);

    // 0: whole numbers toward zero; 2: two decimals; any other count leaves the text as typed.
    int decimals = 0;

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
