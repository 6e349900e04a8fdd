/*
 * Frames the bytes of one job on a file descriptor: sending adds the set delimiters, receiving
 * cuts one frame from the stream. The caller keeps leftover between receives, and its bytes are
 * used before the line is read. A failed write or read gives PORT_NOT_SET.
 */
#include "freeport.h"

namespace Sim {

PortResult FreePortSend(int fd, const PortSettings& settings, const PortJob& job) {
    Bytes out;
    if (settings.startChar)
        out.push_back(*settings.startChar);
    out.insert(out.end(), job.bytes.begin(), job.bytes.end());
    if (settings.endChar)
        out.push_back(*settings.endChar);
    return {WriteAll(fd, out) ? PORT_DONE : PORT_NOT_SET, {}, {}};
}

PortResult FreePortReceive(int fd, const PortSettings& settings, const PortJob& job, Bytes& leftover,
                           const std::atomic<bool>& stop) {
    PortResult result;
    Bytes in = std::move(leftover);
    leftover.clear();
    std::size_t used = 0;
    const auto ended = [&] {
        leftover.assign(in.begin() + std::ptrdiff_t(used), in.end());
        return result;
    };
    bool started = !settings.startChar;
    Deadline deadline = After(settings.frameTimeoutMs);
    while (!stop) {
        const std::size_t had = in.size();
        // Reads only when the bytes at hand are used up, so a frame already complete in leftover
        // returns without waiting.
        if (used == in.size() && !ReadSome(fd, in, deadline, stop))
            return {PORT_NOT_SET, {}, {}};
        if (in.size() == had && used == had) {
            // The deadline passed: before the frame began it is the frame timeout, after it the pause
            // that ends the frame.
            if (result.bytes.empty())
                return {PORT_NO_REPLY, {}, {}};
            return result;
        }
        for (; used < in.size(); ++used) {
            const std::uint8_t c = in[used];
            if (!started) {
                started = c == *settings.startChar;
                if (!started)
                    continue;
            }
            result.bytes.push_back(c);
            // When start and end are the same character, the size test keeps the opening one from
            // ending the frame at once.
            const bool endChar = settings.endChar && c == *settings.endChar &&
                                 !(settings.startChar && result.bytes.size() == 1);
            if (result.bytes.size() >= job.most || endChar) {
                ++used;
                return ended();
            }
        }
        // Each batch of frame bytes restarts the wait; without a character timeout the frame
        // timeout serves as the pause.
        if (!result.bytes.empty())
            deadline = After(settings.charTimeoutMs > 0 ? settings.charTimeoutMs : settings.frameTimeoutMs);
    }
    return result;
}

} // namespace Sim
