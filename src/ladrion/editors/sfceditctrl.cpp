/*
 * Limits what can be typed into the address field by element kind and keeps its text in the form
 * of a step address. Keys pass through keyPressEvent and IsCharAllowed, while each text change,
 * typed or set by code, reaches OnEnChange through textChanged. OnEnChange may write the text
 * again under the m_bRewriting guard, then has the owner dialog show the comment for step kinds.
 * The owner must be set before the first text is written, or that lookup is skipped. A separate
 * helper caps the length of a multi-line edit.
 */
#include "ladrion/editors/sfceditctrl.h"

#include "ladrion/editors/sfcinputdlg.h"

#include "baslet/ladder/drawsettings.h"
#include "baslet/sfc/sfcelembase.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// Empty text is not a number here; OnEnChange handles it in a branch of its own.
bool IsNumberText(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

} // namespace

CSFCEditCtrl::CSFCEditCtrl(int kind, QWidget* parent)
    : QLineEdit(parent), m_nKind(kind), m_bShowSymbol(g_SettingInt(QStringLiteral("bShowSymbol"), 0)) {
    connect(this, &QLineEdit::textChanged, this, [this] { OnEnChange(); });
}

// Letters, digits, space, underscore, hyphen and full stop are not in the list and so pass.
bool CSFCEditCtrl::IsSymbolExcluded(QChar c) {
    static const QString kExcluded = QStringLiteral("~`!@#$%^&*()+={}[]|\\:;\"'<>,?/");
    return c.unicode() == 0 || kExcluded.contains(c);
}

bool CSFCEditCtrl::IsCharAllowed(QChar c) const {
    switch (m_nKind) {
    case CSFCElemBase::SFC_INIT_STEP:
    case CSFCElemBase::SFC_STEP:
    case CSFCElemBase::SFC_JUMP:
    case CSFCElemBase::SFC_RESET:
        // Without symbols only digits can be typed; the leading S is put there by OnEnChange.
        return m_bShowSymbol ? !IsSymbolExcluded(c) : (c >= u'0' && c <= u'9');
    case CSFCElemBase::SFC_LAD:
        return !IsSymbolExcluded(c);
    default:
        return true;
    }
}

void CSFCEditCtrl::keyPressEvent(QKeyEvent* event) {
    // Only printable characters are filtered; editing and moving keys always work.
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        for (QChar c : text) {
            // One refused character drops the whole key event, so no part of its text is inserted.
            if (!IsCharAllowed(c))
                return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CSFCEditCtrl::OnEnChange() {
    if (m_bRewriting || m_nKind == CSFCElemBase::SFC_LAD)
        return;
    const QString text = this->text();
    QString rewritten;
    // selectionStart() is -1 without a selection; the caret then serves as both start and end.
    int start = selectionStart() >= 0 ? selectionStart() : cursorPosition();
    int end = selectionStart() >= 0 ? start + selectionLength() : start;
    if (text.isEmpty()) {
        // A cleared field becomes S with the caret behind it, so typing 5 next gives S5.
        rewritten = QStringLiteral("S");
        start = end = 1;
    } else if (IsNumberText(text)) {
        // The spin writes plain numbers.
        rewritten = QStringLiteral("S") + text;
        // The new S moves the text one place to the right: 12 with the caret at 2 becomes S12 with
        // the caret at 3. A position of 0 stays in front of the S.
        start += start > 0 ? 1 : 0;
        end += end > 0 ? 1 : 0;
    }
    if (!rewritten.isEmpty()) {
        // setText emits textChanged again; the guard makes that inner call return, so the comment
        // is looked up once, with the final text.
        m_bRewriting = true;
        setText(rewritten);
        setSelection(start, end - start);
        if (start == end)
            setCursorPosition(end);
        m_bRewriting = false;
    }
    if (m_pOwner && (m_nKind == CSFCElemBase::SFC_INIT_STEP || m_nKind == CSFCElemBase::SFC_STEP))
        m_pOwner->ShowGlobalComment(this->text());
}

void LimitPlainTextLength(QPlainTextEdit* edit, int maxLength) {
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxLength] {
        const QString text = edit->toPlainText();
        if (text.size() <= maxLength)
            return;
        QTextCursor cursor = edit->textCursor();
        const int position = std::min(cursor.position(), maxLength);
        // What came last at the caret goes: the text before the caret and after it stay.
        const int over = int(text.size()) - maxLength;
        // With a limit of 127, a paste that brings the text to 130 and leaves the caret at 50
        // gives over = 3 and cut = 47, so characters 47 to 49 go. Near the start the cut stops at
        // 0.
        const int cut = std::max(cursor.position() - over, 0);
        QString kept = text;
        kept.remove(cut, over);
        // Without the blocker setPlainText would emit textChanged and enter this handler again.
        const QSignalBlocker blocker(edit);
        edit->setPlainText(kept);
        // setPlainText puts the caret back at the start, so it is fetched anew and moved to the
        // place of the cut.
        cursor = edit->textCursor();
        cursor.setPosition(std::min(cut, position));
        edit->setTextCursor(cursor);
    });
}
