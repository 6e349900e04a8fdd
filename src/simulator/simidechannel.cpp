/*
 * Answers line requests on a Unix-domain socket and carries the retained elements from one run to
 * the next in a file. Listen has to succeed before Serve, which blocks, takes one peer at a time
 * and hands each complete line to Answer. A hold request loads the file and fixes the path; once
 * serving ends, the same path is written back. Element memory is reached only under the
 * controller's mutex.
 */
#include "simidechannel.h"

#include "simlayout.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Sim {

namespace {

// The retained elements the file holds: the D words, then the variable area, 16-bit words low byte first.
constexpr std::uint32_t kHoldDWords = kAreaElements;

// The kernel supplies these credentials, so the peer has no say in them. A failed query counts as
// a foreign user.
bool PeerIsOwnUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == getuid();
}

} // namespace

IdeChannel::IdeChannel(Controller& controller, std::mutex& controllerMutex, const Options& options)
    : m_controller(controller), m_controllerMutex(controllerMutex), m_options(options) {}

IdeChannel::~IdeChannel() {
    CloseListener();
}

void IdeChannel::CloseListener() {
    // -1 means this object has no bound socket. A second call, such as the destructor's after
    // Serve, must not unlink a path that somebody else may have bound since.
    if (m_listener < 0)
        return;
    ::close(m_listener);
    m_listener = -1;
    ::unlink(QFile::encodeName(m_options.ideChannel).constData());
}

bool IdeChannel::Listen() {
    const QByteArray path = QFile::encodeName(m_options.ideChannel);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte stays free for the terminating zero that the zeroed address already holds: with the
    // 108 bytes of Linux, the longest path is 107.
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path) {
        std::fprintf(stderr, "simulator: --ide-channel %s: not a usable socket path\n", path.constData());
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "simulator: --ide-channel %s: %s\n", path.constData(), std::strerror(errno));
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1; // the socket of another is not ours to remove
        return false;
    }
    if (::listen(m_listener, 4) != 0) {
        std::fprintf(stderr, "simulator: --ide-channel %s: %s\n", path.constData(), std::strerror(errno));
        // The path is bound by now, so this failure has to remove the socket file too.
        CloseListener();
        return false;
    }
    return true;
}

void IdeChannel::Serve() {
    bool close = false;
    while (!close) {
        const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) {
            if (errno == EINTR)
                continue;
            // Any other failure ends serving just as a CLOSE does, with the retained data still
            // written below.
            break;
        }
        if (!PeerIsOwnUser(peer)) {
            ::close(peer);
            continue;
        }
        // Belongs to one peer: an unfinished line is dropped with its connection.
        QByteArray pending;
        char buffer[512];
        while (!close) {
            const ssize_t n = ::read(peer, buffer, sizeof buffer);
            if (n <= 0)
                break;
            pending.append(buffer, n);
            // A read may end inside a line or bring several. "addr" followed by "ess\nCLOSE\n"
            // gives two requests, and lines after CLOSE are left unanswered.
            for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                const QString request = QString::fromUtf8(pending.left(end)).trimmed();
                pending.remove(0, end + 1);
                const QByteArray reply = Answer(request, close).toUtf8() + '\n';
                if (::write(peer, reply.constData(), size_t(reply.size())) < 0 || close)
                    break;
            }
        }
        ::close(peer);
    }
    CloseListener();
    SaveHold();
}

// The request comes trimmed, so "hold" without a path has lost its space and falls through to
// "error".
QString IdeChannel::Answer(const QString& request, bool& close) {
    if (request.startsWith(QLatin1String("hold ")))
        return LoadHold(request.mid(5)) ? QStringLiteral("ok") : QStringLiteral("error");
    if (request == QLatin1String("address"))
        return QStringLiteral("%1.%2.%3.%4")
            .arg(m_options.ip[0])
            .arg(m_options.ip[1])
            .arg(m_options.ip[2])
            .arg(m_options.ip[3]);
    if (request == QLatin1String("CLOSE")) {
        close = true;
        return QStringLiteral("ok");
    }
    return QStringLiteral("error");
}

// A missing file is a first start: nothing to load, written on close.
bool IdeChannel::LoadHold(const QString& path) {
    // Kept before the file is looked at, so that a first start also has a path to write to.
    m_holdPath = path;
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    std::lock_guard lock(m_controllerMutex);
    ElementMemory& memory = m_controller.Memory();
    std::vector<std::uint16_t>& vars = memory.VarArea();
    // An odd last byte is ignored. A short file leaves the remaining elements as they are, and
    // words past the variable area are skipped.
    const qsizetype words = bytes.size() / 2;
    for (qsizetype i = 0; i < words && i < qsizetype(kHoldDWords + vars.size()); ++i) {
        // The bytes pass through an unsigned type, as a plain char from 0x80 up could extend its
        // sign into the high byte. 34 12 in the file reads as 0x1234.
        const auto word = std::uint16_t(std::uint8_t(bytes[2 * i]) | std::uint8_t(bytes[2 * i + 1]) << 8);
        if (i < qsizetype(kHoldDWords))
            memory.SetWord(AREA_D, int(i), word);
        else
            vars[size_t(i - kHoldDWords)] = word;
    }
    return true;
}

void IdeChannel::SaveHold() {
    if (m_holdPath.isEmpty())
        return;
    QByteArray bytes;
    {
        // The lock covers only the copying; the disk is written after it is released, so the
        // controller does not wait for it.
        std::lock_guard lock(m_controllerMutex);
        ElementMemory& memory = m_controller.Memory();
        for (std::uint32_t i = 0; i < kHoldDWords; ++i) {
            const std::uint16_t word = memory.Word(AREA_D, int(i));
            bytes.append(char(word & 0xFF)).append(char(word >> 8));
        }
        for (const std::uint16_t word : memory.VarArea())
            bytes.append(char(word & 0xFF)).append(char(word >> 8));
    }
    // The data goes to a temporary file that replaces the old one on commit, so a failed write
    // leaves the previous file in place.
    QSaveFile file(m_holdPath);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    file.commit();
}

} // namespace Sim
