/*
 * Turns termination signals into an ordinary close of all windows on the UI thread. The handler
 * writes a byte into one end of a socket pair, and a notifier on the other end wakes the event
 * loop.
 */
#include "platform/widgets/terminationsignals.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the UI thread reads the byte and closes the windows.
void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

} // namespace

void CloseWindowsOnTerminationSignals() {
    if (g_signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier =
        new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        // Taking the byte out keeps the notifier from firing again for the same signal.
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[1], &byte, 1);
        QApplication::closeAllWindows();
    });
    // Handlers are installed last, when the pair and its notifier already exist.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
