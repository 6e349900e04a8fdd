/*
 * Looks at wheel and key events for the whole application before their widgets receive them.
 * eventFilter passes on whatever is of another type or aimed outside the root's descendants; what
 * remains may be a wheel to redirect, an Enter to drop or an edit shortcut to claim. Returning
 * true swallows the event, and false lets it travel on.
 */
#include "baslet/widgets/controlfilter.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>

namespace {

bool IsEditKey(const QKeyEvent* key) {
    // The comparison is exact, so Ctrl+Shift+C does not count as an edit key.
    if (key->modifiers() != Qt::ControlModifier) {
        return false;
    }
    switch (key->key()) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
        return true;
    default:
        return false;
    }
}

bool IsEdit(const QObject* object) {
    return qobject_cast<const QLineEdit*>(object) != nullptr ||
           qobject_cast<const QTextEdit*>(object) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(object) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(object) != nullptr;
}

// The wheel over a closed list, handed to the list's parent (and on up while nobody takes it, as a wheel
// from the system would travel) in each receiver's coordinates.
bool PassWheelToParent(QComboBox* combo, QWheelEvent* wheel) {
    // An open list keeps its wheel, so that it can scroll.
    if (combo->view() != nullptr && combo->view()->isVisible()) {
        return false;
    }
    for (QWidget* target = combo->parentWidget(); target != nullptr; target = target->parentWidget()) {
        const QPointF pos = target->mapFromGlobal(wheel->globalPosition());
        QWheelEvent forwarded(pos, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                              wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
        // A new event starts out accepted; clearing that lets the test below tell whether a
        // receiver took it.
        forwarded.setAccepted(false);
        QApplication::sendEvent(target, &forwarded);
        if (forwarded.isAccepted() || target->isWindow()) {
            break;
        }
    }
    // The wheel counts as handled even when no parent took it, so the closed list never changes
    // its choice.
    return true;
}

} // namespace

CControlFilter::CControlFilter(QWidget* root) : QObject(root), m_pRoot(root) {
    qApp->installEventFilter(this);
}

bool CControlFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::KeyPress && type != QEvent::ShortcutOverride) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // The root itself is not its own ancestor, so events sent directly to it pass untouched.
    if (widget == nullptr || !m_pRoot->isAncestorOf(widget)) {
        return false;
    }
    if (type == QEvent::Wheel) {
        auto* combo = qobject_cast<QComboBox*>(widget);
        return combo != nullptr && PassWheelToParent(combo, static_cast<QWheelEvent*>(event));
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress && m_bDropEnter &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        return true;
    }
    if (type == QEvent::ShortcutOverride && m_bKeepEditKeys && IsEditKey(key) && IsEdit(widget)) {
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead
        // of triggering a shortcut. The filter still returns false, so the edit sees the event as
        // well.
        event->accept();
    }
    return false;
}
