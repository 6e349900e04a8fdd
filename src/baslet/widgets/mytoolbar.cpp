/*
 * Hands over text typed in a toolbar edit box before a press elsewhere on the bar takes effect,
 * and gives command actions their texts from the language table. childEvent puts the bar's event
 * filter on its child widgets, so a press on a button reaches CommitFocusedEdit, which makes the
 * focused edit emit committed; the action that created the edit passes that on as its own signal.
 * Typing travels separately, from textChanged to textUpdated.
 */
#include "baslet/widgets/mytoolbar.h"

#include "baslet/core/csvdatamanager.h"

#include <QAction>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>

CMyToolBar::CMyToolBar(int barId, const QString& title, QWidget* parent) : QToolBar(title, parent) {
    setObjectName(QString::number(barId));
    setIconSize(QSize(16, 16));
}

QString CMyToolBar::ToolTipText(int command) {
    if (command == 0 || command == -1)
        return {};
    return g_language.LoadToolTip(unsigned(command), 0).remove(u'&');
}

QString CMyToolBar::DescriptionText(int command) {
    if (command == 0)
        return {};
    return g_language.LoadToolTip(unsigned(command), 1);
}

void CMyToolBar::AddCommand(QAction* action) {
    bool valid = false;
    const int command = action->objectName().toInt(&valid);
    QString tip;
    if (!valid || command == 0 || command == -1) {
        tip = action->text().remove(u'&');
    } else {
        tip = ToolTipText(command);
        if (action->text().isEmpty())
            action->setText(tip);
    }
    // The key is added after the text was set from the tip, so the button reads Save while its tip
    // reads Save (Ctrl+S).
    if (!tip.isEmpty() && !action->shortcut().isEmpty())
        tip += u" ("_qs + action->shortcut().toString(QKeySequence::NativeText) + u')';
    action->setToolTip(tip);
    action->setStatusTip(valid ? DescriptionText(command) : QString());
    addAction(action);
}

void CMyToolBar::CommitFocusedEdit() {
    for (auto* edit : findChildren<CMyToolBarEditCtrl*>()) {
        if (edit->hasFocus()) {
            emit edit->committed(edit->text());
            return;
        }
    }
}

void CMyToolBar::mousePressEvent(QMouseEvent* event) {
    CommitFocusedEdit();
    QToolBar::mousePressEvent(event);
}

void CMyToolBar::childEvent(QChildEvent* event) {
    // A child can be announced before its constructor has finished, so only its widget flag is
    // tested here; its exact type is checked later, in eventFilter.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    QToolBar::childEvent(event);
}

bool CMyToolBar::eventFilter(QObject* watched, QEvent* event) {
    // A press inside an edit box must not commit what is being typed there.
    if (event->type() == QEvent::MouseButtonPress && !qobject_cast<CMyToolBarEditCtrl*>(watched))
        CommitFocusedEdit();
    return QToolBar::eventFilter(watched, event);
}

void CMyToolBar::contextMenuEvent(QContextMenuEvent* event) {
    CommitFocusedEdit();
    // Ignored, the event reaches the main window, which offers its bars and panes.
    if (m_bContextMenu)
        event->ignore();
    else
        event->accept();
}

CMyToolBarEditCtrl::CMyToolBarEditCtrl(QWidget* parent) : QLineEdit(parent) {}

void CMyToolBarEditCtrl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
        focusNextChild();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Returning without the base handler also keeps QLineEdit's returnPressed from firing.
        emit committed(text());
        return;
    case Qt::Key_Delete:
        if (event->modifiers() & Qt::ControlModifier) {
            // Removes one character or the selection, where QLineEdit's own Ctrl+Delete would
            // remove to the end of the word.
            del();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

CMyToolBarEditBoxButton::CMyToolBarEditBoxButton(int command, int width, QObject* parent)
    : QWidgetAction(parent), m_nCommand(command), m_nWidth(width) {
    setObjectName(QString::number(command));
}

QString CMyToolBarEditBoxButton::GetText() const {
    const auto widgets = createdWidgets();
    return widgets.isEmpty() ? QString() : static_cast<CMyToolBarEditCtrl*>(widgets.first())->text();
}

void CMyToolBarEditBoxButton::SetText(const QString& text) {
    m_text = text;
    // setText emits textChanged at once; the flag lets that handler store the text without
    // reporting it as typed.
    m_bSetting = true;
    for (QWidget* widget : createdWidgets()) {
        auto* edit = static_cast<CMyToolBarEditCtrl*>(widget);
        edit->setText(text);
        edit->end(false);
    }
    m_bSetting = false;
}

QWidget* CMyToolBarEditBoxButton::createWidget(QWidget* parent) {
    auto* edit = new CMyToolBarEditCtrl(parent);
    edit->setObjectName(QString::number(m_nCommand));
    edit->setFixedWidth(m_nWidth);
    // Filled before the signals are connected, so a new edit takes over the stored text without
    // emitting textUpdated.
    edit->setText(m_text);
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_text = text;
        if (!m_bSetting)
            emit textUpdated(text);
    });
    connect(edit, &CMyToolBarEditCtrl::committed, this, &CMyToolBarEditBoxButton::committed);
    return edit;
}
