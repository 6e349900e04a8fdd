#include "platform/serialdevice.h"

#include "platform/serialpath.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

speed_t BaudConstant(int baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 921600:
        return B921600;
    default:
        return B0;
    }
}

bool IsPtySlave(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode))
        return false;
    // The Unix 98 pty slaves' majors.
    return major(info.st_rdev) >= 136 && major(info.st_rdev) <= 143;
}

bool ApplyLineSettings(int fd, int baud, int dataBits, StopBits stopBits, int parity) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    const speed_t speed = BaudConstant(baud);
    if (speed == B0 || cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
        return false;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CMSPAR | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD;
    switch (dataBits) {
    case 5:
        tio.c_cflag |= CS5;
        break;
    case 6:
        tio.c_cflag |= CS6;
        break;
    case 7:
        tio.c_cflag |= CS7;
        break;
    default:
        tio.c_cflag |= CS8;
        break;
    }
    switch (parity) {
    case 1:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case 2:
        tio.c_cflag |= PARENB;
        break;
    case 3:
        tio.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
    case 4:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    // termios has no 1.5 stop bits: two, which a receiver set to 1.5 accepts.
    if (stopBits != StopBits::one)
        tio.c_cflag |= CSTOPB;
    // Received bytes are checked against the parity. A pty keeps this flag where it clears PARENB, so the
    // far end of a pty pair can tell a line with parity from one without.
    tio.c_iflag &= ~INPCK;
    if (parity != 0)
        tio.c_iflag |= INPCK;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) == 0)
        return true;
    // A pty runs eight data bits without PARENB whatever is asked, and refuses a request for parity once it
    // holds what that request comes to: it is set in the form it keeps.
    if (!IsPtySlave(fd))
        return false;
    tio.c_cflag = (tio.c_cflag & ~(CSIZE | PARENB)) | CS8;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

int OpenSerialDevice(int comPort, int baud, int dataBits, StopBits stopBits, int parity) {
    const QByteArray path = QFile::encodeName(platform::SerialDevicePath(comPort));
    if (path.isEmpty())
        return -1;
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Not shared: a second opener of the device is refused (a pty may not support it; that is no error).
    ioctl(fd, TIOCEXCL);
    if (!ApplyLineSettings(fd, baud, dataBits, stopBits, parity)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::size_t WriteAll(int fd, const std::uint8_t* bytes, std::size_t count, bool isSocket, int waitMs) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = isSocket ? ::send(fd, bytes + done, count - done, MSG_NOSIGNAL)
                                     : ::write(fd, bytes + done, count - done);
        if (put > 0) {
            done += std::size_t(put);
        } else if (put < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, waitMs) <= 0)
                break;
        } else {
            break;
        }
    }
    return done;
}

int QueuedBytes(int fd) {
    int queued = 0;
    return ioctl(fd, FIONREAD, &queued) == 0 ? queued : -1;
}

int ReadAvailable(int fd, std::uint8_t* to, int count, bool isSocket) {
    if (count <= 0)
        return 0;
    const ssize_t got =
        isSocket ? ::recv(fd, to, size_t(count), MSG_DONTWAIT) : ::read(fd, to, size_t(count));
    if (got > 0)
        return int(got);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    return isSocket || got < 0 ? -1 : 0;
}

bool WaitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    const int rc = ::poll(&p, 1, ms > 0 ? ms : 0);
    if (rc > 0 && (p.revents & POLLIN) && !(p.revents & (POLLERR | POLLHUP)))
        return true;
    if (rc != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
}

void PurgeSerialDevice(int fd) {
    tcflush(fd, TCIOFLUSH);
    std::uint8_t sink[256];
    while (ReadAvailable(fd, sink, int(sizeof sink), false) > 0) {
    }
}

} // namespace platform
