#pragma once

#include <QObject>

class QWidget;

// What the dialog and form bases filter before a control sees it: the mouse wheel over a closed drop-down
// list goes to the list's parent, so that the wheel scrolls the dialog instead of changing the choice;
// Enter can be dropped; Ctrl+A, C, V and X stay with a focused edit instead of the frame's shortcuts.
class CControlFilter : public QObject {
public:
    // Watches the events of the root's descendants from the application's filter while the root lives.
    explicit CControlFilter(QWidget* root);

    void SetDropEnter(bool drop) { m_bDropEnter = drop; }
    void SetKeepEditKeys(bool keep) { m_bKeepEditKeys = keep; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_pRoot;
    bool m_bDropEnter = false;
    bool m_bKeepEditKeys = false;
};
