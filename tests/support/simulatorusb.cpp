/*
 * Carries the USB bulk transfers of the communication code over one TCP connection to a simulator
 * on loopback. Devices offers a single device, identified by the address of a member, and
 * OpenDevice connects on its first use. BulkWrite sends the bytes as they are, while BulkRead
 * collects the stream in m_pending and cuts it back into frames, because TCP keeps no transfer
 * boundaries. OpenDevice must have succeeded before a transfer, as both directions use its socket.
 */
#include "simulatorusb.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr std::uint8_t kStart = 0xFA;

long long NowMs() {
    // The steady clock keeps read deadlines right when the system time is changed.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

SimulatorUsb::SimulatorUsb(int port, int deviceNumber, std::uint16_t vendor, std::uint16_t product)
    : m_port(port), m_deviceNumber(deviceNumber), m_wVendor(vendor), m_wProduct(product) {}

SimulatorUsb::~SimulatorUsb() {
    if (m_socket >= 0)
        ::close(m_socket);
}

std::vector<CUsbBackend::Device> SimulatorUsb::Devices() {
    return {Device{&m_device, m_wVendor, m_wProduct, m_deviceNumber}};
}

bool SimulatorUsb::Connect() {
    if (m_socket >= 0)
        return true;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(m_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    // Sends small frames at once instead of holding them back to be joined with later ones.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_socket = fd;
    return true;
}

// The simulator keeps one connection for the whole test: the port reopens its handle before every transfer.
void* SimulatorUsb::OpenDevice(void* device) {
    return device == &m_device && Connect() ? device : nullptr;
}

int SimulatorUsb::SerialNumber(void*, void*, char* text, int size) {
    const char serial[] = "SIM0001";
    // Keeps one byte for the terminator: a size of 5 gives "SIM0" and returns 4.
    const int n = std::min<int>(size - 1, int(sizeof serial) - 1);
    std::memcpy(text, serial, std::size_t(n));
    text[n] = 0;
    return n;
}

int SimulatorUsb::BulkWrite(void*, int, const std::uint8_t* bytes, int count, int) {
    int done = 0;
    while (done < count) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed
        // connection an error result instead of a signal that ends the test program.
        const ssize_t sent = ::send(m_socket, bytes + done, std::size_t(count - done), MSG_NOSIGNAL);
        if (sent <= 0)
            return done > 0 ? done : -5;
        done += int(sent);
    }
    return done;
}

// Returns 0 while too few bytes have come to tell the length. A second byte of 3 means 3 + 7 = 10
// bytes in all; 0xFF marks the long form, with the length in bytes 4 and 5, high byte first, so
// 0x01 0x2C gives 300 + 9 = 309. Bytes that do not begin with the start byte count as one piece,
// so they cannot block the queue.
std::size_t SimulatorUsb::FirstFrameLength() const {
    if (m_pending.empty() || m_pending[0] != kStart)
        return m_pending.size();
    if (m_pending.size() < 2)
        return 0;
    if (m_pending[1] != 0xFF)
        return std::size_t(m_pending[1]) + 7;
    if (m_pending.size() < 6)
        return 0;
    return std::size_t(m_pending[4] << 8 | m_pending[5]) + 9;
}

int SimulatorUsb::BulkRead(void*, int, std::uint8_t* bytes, int size, int timeoutMs) {
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        const std::size_t frame = FirstFrameLength();
        if (frame > 0 && m_pending.size() >= frame) {
            // At most one frame is handed out per call; what exceeds the caller's buffer, and any
            // following frame, stays pending for the next call.
            const std::size_t n = std::min<std::size_t>(frame, std::size_t(size));
            std::copy_n(m_pending.begin(), n, bytes);
            m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(n));
            return int(n);
        }
        const long long left = deadline - NowMs();
        if (left <= 0)
            return -110; // the time-out of libusb 0.1 on Linux
        pollfd wait{m_socket, POLLIN, 0};
        // A time-out or an interrupted wait goes back to the top, where the deadline decides.
        if (::poll(&wait, 1, int(left)) <= 0)
            continue;
        std::uint8_t chunk[4096];
        const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, 0);
        if (got <= 0)
            return -5;
        m_pending.insert(m_pending.end(), chunk, chunk + got);
    }
}
