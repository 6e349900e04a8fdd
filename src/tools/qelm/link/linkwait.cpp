/*
 * Holds back user input during a wait while other events flow on. Each gate filters the
 * application's events, and g_nGates makes nested gates act as one: the shared queue is replayed
 * when the last one goes. The globals have no lock, so gates belong on the user-interface thread.
 */
#include "tools/qelm/link/linkwait.h"

#include "tools/qelm/core/taskpool.h"

#include "platform/wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

namespace qelm {

namespace {

int g_nGates = 0;
bool g_bEscape = false;
// The QPointer turns null when its receiver is deleted, and the destructor then drops that event.
std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> g_held;

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

CInputGate::CInputGate() {
    // A wait nested in a search must not wipe an Escape already noted.
    if (g_nGates++ == 0)
        g_bEscape = false;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CInputGate::~CInputGate() {
    if (--g_nGates > 0)
        return;
    auto held = std::exchange(g_held, {});
    for (auto& [receiver, event] : held)
        if (receiver)
            QCoreApplication::postEvent(receiver, event.release());
}

bool CInputGate::EscapePressed() {
    return g_bEscape;
}

bool CInputGate::eventFilter(QObject* watched, QEvent* event) {
    if (!IsInput(event->type()))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        g_bEscape = true;
    // Cloned because Qt keeps ownership of the original; release() later hands the clone to
    // postEvent, which deletes it.
    g_held.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
    return true;
}

void UsePaintingWaits() {
    static const int owner = 0;
    // Results: 0 done, 2 timed out, 1 busy.
    CTaskThread::SetWaiter([](const std::function<bool()>& done, int timeoutMs) -> std::int16_t {
        CInputGate gate;
        switch (platform::WaitUntil(done, timeoutMs, &owner)) {
        case platform::WaitResult::Done:
            return 0;
        case platform::WaitResult::TimedOut:
            return 2;
        case platform::WaitResult::Busy:
            break;
        }
        return 1;
    });
}

} // namespace qelm
