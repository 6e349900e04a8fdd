#pragma once
// Keys and repaints on a text editor's component as the editors' tests drive it: painting delivers the
// component's style and caret notifications, so each step ends with one.

#include "ladrion/editors/zqmtextctrl.h"

#include <QCoreApplication>
#include <QTest>

inline void SettleText(CZQMTextCtrl* ctrl) {
    ctrl->viewport()->repaint();
    QCoreApplication::processEvents();
    ctrl->viewport()->repaint();
}

inline void TypeText(CZQMTextCtrl* ctrl, const QString& text) {
    QTest::keyClicks(ctrl, text);
    SettleText(ctrl);
}

inline void PressKey(CZQMTextCtrl* ctrl, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(ctrl, Qt::Key(key), modifiers);
    SettleText(ctrl);
}
