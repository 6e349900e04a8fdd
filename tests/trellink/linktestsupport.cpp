/*
 * Gives the link tests a recorder for posted messages, a plain TCP peer and a polling wait.
 * Messages stay in Qt's queue until Drain delivers them to event, which keeps them in order for Of
 * to pick out by number. The peer listens as soon as it is built, so a client can connect before
 * Accept is called, but Send and Receive need the accepted connection.
 */
#include "linktestsupport.h"

#include "platform/serialpath.h"
#include "platform/settings.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

MessageRecorder::MessageRecorder() {
    EnsureCoreApplication();
    platform::RegisterMessageReceiver(this);
}

bool MessageRecorder::event(QEvent* e) {
    // From gives null for other kinds of event, which go on to QObject.
    if (auto* m = platform::CPostedMessage::From(e)) {
        m_messages.emplace_back(m->Message(), m->WParam(), m->LParam());
        return true;
    }
    return QObject::event(e);
}

void MessageRecorder::Drain() {
    QCoreApplication::sendPostedEvents(this);
}

std::vector<std::pair<quintptr, qintptr>> MessageRecorder::Of(quint32 message) const {
    std::vector<std::pair<quintptr, qintptr>> out;
    for (const auto& [m, w, l] : m_messages)
        if (m == message)
            out.emplace_back(w, l);
    return out;
}

LoopbackPeer::LoopbackPeer() {
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(m_listener, 1);
    socklen_t len = sizeof addr;
    // The address was bound with port 0, so the system chose the port and it has to be asked for.
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
}

LoopbackPeer::~LoopbackPeer() {
    if (m_client >= 0)
        close(m_client);
    close(m_listener);
}

void LoopbackPeer::Accept() {
    m_client = accept(m_listener, nullptr, nullptr);
}

void LoopbackPeer::Send(const Bytes& b) {
    ASSERT_EQ(send(m_client, b.data(), b.size(), 0), ssize_t(b.size()));
}

LoopbackPeer::Bytes LoopbackPeer::Receive(size_t count) {
    Bytes out(count);
    size_t done = 0;
    pollfd p{m_client, POLLIN, 0};
    // The second starts again with each piece received. Silence, an error or a closed connection
    // ends the loop early, and the result is cut to what arrived.
    while (done < count && poll(&p, 1, 1000) > 0) {
        const ssize_t got = recv(m_client, out.data() + done, count - done, 0);
        if (got <= 0)
            break;
        done += size_t(got);
    }
    out.resize(done);
    return out;
}

void LoopbackPeer::CloseClient() {
    close(m_client);
    // Keeps the destructor from closing the same descriptor number a second time.
    m_client = -1;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time, so it is checked at least once even with a timeout
    // of 0.
    while (!done()) {
        if (timer.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}
