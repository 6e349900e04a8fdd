/*
 * Finds the modal dialog by polling from a timer, since a dialog's exec blocks its caller while
 * its own event loop still fires timers. AnswerNextModal therefore has to be called before the
 * code that opens the dialog.
 */
#include "modaldriver.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

void Press(QWidget* dialog, int id) {
    QTest::mouseClick(Control<QPushButton>(dialog, id), Qt::LeftButton);
}

void AnswerNextModal(std::function<void(QWidget*)> act) {
    constexpr int kTicks = 500; // 10 ms each
    auto* timer = new QTimer(qApp);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ticks, act = std::move(act)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before act runs: act may spin an event loop itself, and a further tick would
            // call it again.
            timer->stop();
            timer->deleteLater();
            act(modal);
        } else if (++*ticks > kTicks) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog showed";
        }
    });
    timer->start(10);
}
