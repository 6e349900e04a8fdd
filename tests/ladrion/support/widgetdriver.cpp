#include "widgetdriver.h"

#include "platform/widgets/commandmanager.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

QAction* FindCommand(int id) {
    QAction* action = GetCommandManager().GetAction(id);
    GetCommandManager().UpdateActions();
    return action;
}

bool TriggerCommand(int id) {
    QAction* action = FindCommand(id);
    if (!action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void AnswerNextModal(std::function<void(QWidget*)> act) {
    constexpr int kTicks = 500; // 10 ms each
    auto* timer = new QTimer(qApp);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ticks, act = std::move(act)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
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
