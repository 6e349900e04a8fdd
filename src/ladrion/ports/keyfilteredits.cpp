#include "ladrion/ports/keyfilteredits.h"

#include <QKeyEvent>

namespace {

const QString kDigits = QStringLiteral("0123456789");

bool IsPassKey(int key) {
    return key == Qt::Key_Backspace || key == Qt::Key_Control || key == Qt::Key_Delete;
}

// The leading decimal number of the text, held at one above the limit so that it cannot overflow.
qint64 LeadingNumber(const QString& text, qint64 highest) {
    qint64 value = 0;
    for (QChar c : text) {
        if (!c.isDigit() || c.unicode() > u'9')
            break;
        value = std::min(value * 10 + (c.unicode() - u'0'), highest + 1);
    }
    return value;
}

} // namespace

CKeyFilterEdit::CKeyFilterEdit(Rule rule, QWidget* parent) : QLineEdit(parent), m_rule(std::move(rule)) {
    // Characters composed by an input method would bypass the filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

bool CKeyFilterEdit::Accepts(QChar c) const {
    if (c == u'+')
        return m_rule.plusAtStart && cursorPosition() == 0 && !hasSelectedText();
    if (!m_rule.accepted.contains(c))
        return false;
    // With a selection the digit replaces it, so the value is not checked.
    if (m_rule.highest < 0 || !c.isDigit() || hasSelectedText())
        return true;
    return LeadingNumber(text() + c, m_rule.highest) <= m_rule.highest;
}

void CKeyFilterEdit::keyPressEvent(QKeyEvent* event) {
    if (IsPassKey(event->key()))
        m_bPassThrough = true;
    const QString typed = event->text();
    const bool character = typed.size() == 1 && typed[0].isPrint();
    if (!character || m_bPassThrough || (event->modifiers() & Qt::ControlModifier) || Accepts(typed[0])) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept(); // refused without a sound
}

void CKeyFilterEdit::keyReleaseEvent(QKeyEvent* event) {
    if (IsPassKey(event->key()))
        m_bPassThrough = false;
    QLineEdit::keyReleaseEvent(event);
}

void CKeyFilterEdit::focusOutEvent(QFocusEvent* event) {
    // A key released in another window never reaches this one.
    m_bPassThrough = false;
    QLineEdit::focusOutEvent(event);
}

CNumEdit::CNumEdit(QWidget* parent) : CKeyFilterEdit({kDigits}, parent) {}
CIDEdit::CIDEdit(QWidget* parent) : CKeyFilterEdit({kDigits + QStringLiteral("ABCDEFabcdef")}, parent) {}
CCenterNumEdit::CCenterNumEdit(QWidget* parent) : CKeyFilterEdit({kDigits, true}, parent) {}
CBFMEdit::CBFMEdit(QWidget* parent) : CKeyFilterEdit({kDigits, false, 149}, parent) {}
CSendNumEdit::CSendNumEdit(QWidget* parent) : CKeyFilterEdit({QStringLiteral("0123"), false, 3}, parent) {}
CTriggerUnitEdit::CTriggerUnitEdit(QWidget* parent) : CKeyFilterEdit({kDigits, false, 65535}, parent) {}
