#pragma once
// The wait cursor for the length of a long step; nothing without a widget application (tests of the
// core run without one).

#include <QApplication>

class CWaitCursor {
public:
    CWaitCursor() : m_bGui(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        if (m_bGui)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CWaitCursor() {
        if (m_bGui)
            QApplication::restoreOverrideCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_bGui;
};
