/*
 * Posts text changes to the parent as a message and tidies the text on focus loss.
 */
#include "ladrion/cam/digitedit.h"

#include "baslet/core/numberhelpers.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

CDigitEdit::CDigitEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (parentWidget())
            platform::PostMessage(parentWidget(), WM_DIGIT_EDIT_CHANGED, 0, 0);
    });
}

void CDigitEdit::focusOutEvent(QFocusEvent* event) {
    const QString tidy = g_fFormatFloat(text(), decimals);
    if (tidy != text())
        setText(tidy);
    // Runs last, so that editingFinished, which the base class emits from here, finds the tidied
    // text.
    QLineEdit::focusOutEvent(event);
}
