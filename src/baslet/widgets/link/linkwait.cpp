/*
 * Keeps the windows alive while a request to the controller runs: the hook given to CCommunicater
 * builds a modal progress dialog, whose local event loop asks every 20 ms whether the request has
 * ended, and the answer goes back to the library.
 */
#include "baslet/widgets/link/linkwait.h"

#include "trellink/communicater.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kPollMs = 20;

} // namespace

CLinkWaitDlg::CLinkWaitDlg(TextOf text, QWidget* parent) : QProgressDialog(parent) {
    setWindowTitle(text("3996305"));
    setLabelText(text("3996304"));
    setCancelButtonText(text("63"));
    setRange(0, 0);
    setMinimumDuration(0);
    setAutoClose(false);
    setAutoReset(false);
    setWindowModality(Qt::ApplicationModal);
}

bool CLinkWaitDlg::WaitUntil(const std::function<bool(int ms)>& ended) {
    QEventLoop loop;
    QTimer poll;
    bool done = false;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ended(0)) {
            done = true;
            loop.quit();
        }
    });
    connect(this, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    poll.start(kPollMs);
    show();
    loop.exec();
    hide();
    // Asked once more after a cancel, so a request that ended between the last poll and the click
    // still counts as ended.
    return done || ended(0);
}

void InstallLinkWait(CLinkWaitDlg::TextOf text) {
    CCommunicater::SetWaitHook([text](const std::function<bool(int ms)>& ended) {
        QWidget* parent = QApplication::activeModalWidget();
        if (!parent)
            parent = QApplication::activeWindow();
        CLinkWaitDlg dialog(text, parent);
        return dialog.WaitUntil(ended);
    });
}

void RemoveLinkWait() {
    CCommunicater::SetWaitHook({});
}
