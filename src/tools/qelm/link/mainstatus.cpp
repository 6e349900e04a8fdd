#include "tools/qelm/link/mainstatus.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

namespace qelm {

void ShowMainStatus(const QString& text) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* frame = qobject_cast<QMainWindow*>(window)) {
            // Asking the frame for its bar would make one where it has none.
            if (auto* bar = frame->findChild<QStatusBar*>(); bar && bar->parent() == frame)
                bar->showMessage(text);
            return;
        }
    }
}

} // namespace qelm
