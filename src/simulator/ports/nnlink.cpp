/*
 * Exchanges the blocks of an N:N link, both as the polling master and as a polled station. The
 * memory functions turn a station's words and bits into bytes and back, while NnPoll and NnServe
 * carry those bytes on the line without touching the memory. Both read through NextFrame, which
 * keeps unread bytes in the caller's leftover buffer, so the same buffer has to be passed again on
 * the next exchange of that line. The layout derived from the refresh mode fixes the block size,
 * and frames with another block size are ignored.
 */
#include "nnlink.h"

#include "baslet/core/crc16.h"

#include <algorithm>
#include <array>
#include <thread>

namespace Sim {

namespace {

constexpr std::uint8_t kMark = 0xA5;
// Stands where a poll names its station; it cannot be mistaken for one, since a layout has at most
// 32 stations, numbered from 0.
constexpr std::uint8_t kReply = 0xFF;
constexpr std::size_t kHead = 5;
constexpr int kReplyTimeoutMs = 100; // a polled station answers within this, after the extra delay
constexpr int kServeWaitMs = 500;    // a station waits this long for its poll before it looks again

// Number of stations by refresh mode. Entry 0 is never used, because NnLayoutOf replaces a mode
// out of range with 3.
constexpr std::array<int, 19> kStations = {0, 32, 16, 8, 4, 2, 16, 8, 4, 2, 16, 8, 4, 2, 32, 16, 8, 4, 2};

struct NnFrame {
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    Bytes block; // the words and bits, as carried
};

Bytes FrameOf(std::uint8_t from, std::uint8_t to, const NnLayout& layout, const Bytes& block) {
    Bytes out{kMark, from, to, std::uint8_t(layout.words), std::uint8_t((layout.bits + 7) / 8)};
    out.insert(out.end(), block.begin(), block.end());
    const std::uint16_t crc = g_ModBusCRC16(out.data(), out.size());
    out.push_back(std::uint8_t(crc));
    out.push_back(std::uint8_t(crc >> 8));
    return out;
}

// The next sound frame in the bytes read, from the front; bytes before it, and frames that fail their
// CRC, are dropped.
bool TakeFrame(Bytes& in, NnFrame& frame) {
    for (;;) {
        const auto mark = std::find(in.begin(), in.end(), kMark);
        // Without a mark in the buffer this empties it, since find then gives the end.
        in.erase(in.begin(), mark);
        if (in.size() < kHead)
            return false;
        // For 32 words and 8 bit bytes this is 5 + 64 + 8 + 2 = 79. The counts come from the line
        // before the CRC is checked, but as single bytes they cannot ask for more than 772.
        const std::size_t length = kHead + std::size_t(in[3]) * 2 + in[4] + 2;
        // The incomplete frame stays in the buffer, and the next call goes on from it.
        if (in.size() < length)
            return false;
        const std::uint16_t crc = std::uint16_t(in[length - 2] | in[length - 1] << 8);
        if (g_ModBusCRC16(in.data(), length - 2) != crc) {
            // Only the mark is dropped, not the whole length: it may have been a data byte with
            // the value of the mark, and a real frame may start among the bytes after it.
            in.erase(in.begin());
            continue;
        }
        frame.from = in[1];
        frame.to = in[2];
        frame.block.assign(in.begin() + kHead, in.begin() + std::ptrdiff_t(length - 2));
        in.erase(in.begin(), in.begin() + std::ptrdiff_t(length));
        return true;
    }
}

// Reads until a frame is there or the deadline passes.
enum class Read { Frame, Quiet, Gone };
Read NextFrame(int fd, Bytes& leftover, const Deadline& deadline, const std::atomic<bool>& stop,
               NnFrame& frame) {
    for (;;) {
        // The buffer is tried before the line, as an earlier read may have brought in more than
        // one frame.
        if (TakeFrame(leftover, frame))
            return Read::Frame;
        const std::size_t had = leftover.size();
        if (!ReadSome(fd, leftover, deadline, stop))
            return Read::Gone;
        if (leftover.size() == had)
            return Read::Quiet;
    }
}

void AddBlock(Bytes& blocks, const NnFrame& frame) {
    blocks.push_back(frame.from);
    blocks.insert(blocks.end(), frame.block.begin(), frame.block.end());
}

// Sleeps in steps of at most 50 ms so that stop cuts a long delay short; 0 ms returns at once.
void Pause(int ms, const std::atomic<bool>& stop) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stop && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            end - std::chrono::steady_clock::now(), std::chrono::milliseconds(50)));
}

} // namespace

NnLayout NnLayoutOf(int mode) {
    NnLayout layout;
    const int m = mode >= 1 && mode < int(kStations.size()) ? mode : 3;
    layout.stations = kStations[std::size_t(m)];
    // The area keeps its size and only the division changes: 8 stations get 32 words and 64 bits
    // each, 32 stations get 8 words and 16 bits.
    layout.words = 256 / std::uint32_t(layout.stations);
    layout.bits = 512 / std::uint32_t(layout.stations);
    if (m >= 10 && m <= 13) {
        layout.wordBase += 256;
        layout.bitBase += 512;
    }
    return layout;
}

Bytes NnBlock(const ElementMemory& memory, const NnLayout& layout, int station) {
    Bytes out;
    // In a layout of 8 stations, station 2 starts at D7564 (7500 + 2 * 32) and its bits at M1528
    // (1400 + 2 * 64).
    const std::uint32_t word = layout.wordBase + std::uint32_t(station) * layout.words;
    for (std::uint32_t i = 0; i < layout.words; ++i) {
        const std::uint16_t v = memory.Word(AREA_D, int(word + i));
        out.push_back(std::uint8_t(v >> 8));
        out.push_back(std::uint8_t(v));
    }
    const std::uint32_t bit = layout.bitBase + std::uint32_t(station) * layout.bits;
    Bytes bits((layout.bits + 7) / 8, 0);
    for (std::uint32_t i = 0; i < layout.bits; ++i)
        if (memory.Bit(AREA_M, int(bit + i)))
            bits[i / 8] |= std::uint8_t(1 << (i % 8));
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

void PutNnBlocks(ElementMemory& memory, const NnLayout& layout, const Bytes& blocks) {
    const std::size_t size = 1 + layout.words * 2 + (layout.bits + 7) / 8;
    // Walks in steps of one whole block, 73 bytes for 32 words and 64 bits, and ignores an
    // incomplete rest. If a station appears twice, its later block wins.
    for (std::size_t at = 0; at + size <= blocks.size(); at += size) {
        const std::uint32_t station = blocks[at];
        // A station number beyond the layout would write outside the link area, so its block is
        // skipped.
        if (station >= std::uint32_t(layout.stations))
            continue;
        const std::uint32_t word = layout.wordBase + station * layout.words;
        for (std::uint32_t i = 0; i < layout.words; ++i)
            memory.SetWord(AREA_D, int(word + i),
                           std::uint16_t(blocks[at + 1 + i * 2] << 8 | blocks[at + 2 + i * 2]));
        const std::size_t bitsAt = at + 1 + layout.words * 2;
        const std::uint32_t bit = layout.bitBase + station * layout.bits;
        for (std::uint32_t i = 0; i < layout.bits; ++i)
            memory.SetBit(AREA_M, int(bit + i), blocks[bitsAt + i / 8] >> (i % 8) & 1);
    }
}

PortResult NnPoll(int fd, const PortSettings& settings, int station, const Bytes& block, Bytes& leftover,
                  const std::atomic<bool>& stop) {
    const NnLayout layout = NnLayoutOf(settings.nnMode);
    const Bytes request = FrameOf(0, std::uint8_t(station), layout, block);
    for (int attempt = 0; attempt <= settings.nnRetries && !stop; ++attempt) {
        Pause(settings.nnDelayMs, stop);
        if (!WriteAll(fd, request))
            return {PORT_NOT_SET, {}, {}};
        // One deadline covers the whole attempt, so frames that are passed over do not prolong it.
        const Deadline deadline = After(kReplyTimeoutMs + settings.nnDelayMs);
        NnFrame frame;
        for (;;) {
            const Read read = NextFrame(fd, leftover, deadline, stop, frame);
            if (read == Read::Gone)
                return {PORT_NOT_SET, {}, {}};
            if (read == Read::Quiet)
                break;
            // Other frames are passed over, such as an echo of the request, which names the
            // station instead of kReply. The size must match because PutNnBlocks cuts the result
            // into blocks of one fixed size.
            if (frame.from == station && frame.to == kReply && frame.block.size() == block.size()) {
                PortResult result;
                AddBlock(result.bytes, frame);
                return result;
            }
        }
    }
    return {PORT_NO_REPLY, {}, {}};
}

PortResult NnServe(int fd, const PortSettings& settings, const Bytes& block, Bytes& leftover,
                   const std::atomic<bool>& stop) {
    const NnLayout layout = NnLayoutOf(settings.nnMode);
    const std::uint8_t me = std::uint8_t(settings.nnStation);
    const Deadline deadline = After(kServeWaitMs);
    PortResult result;
    NnFrame frame;
    for (;;) {
        const Read read = NextFrame(fd, leftover, deadline, stop, frame);
        if (read == Read::Gone)
            return {PORT_NOT_SET, {}, {}};
        // Blocks overheard before the line went quiet are still handed over, even though no poll
        // came.
        if (read == Read::Quiet)
            return result.bytes.empty() ? PortResult{PORT_NO_REPLY, {}, {}} : result;
        // Skips this station's own frames, which an echoing line may return, and blocks of another
        // size.
        if (frame.block.size() != block.size() || frame.from == me)
            continue;
        AddBlock(result.bytes, frame);
        // The poll's own block has been added by now, so the master's data is in the result too.
        // Returning after one answer lets the caller supply a fresh block for the next poll.
        if (frame.to == me) {
            if (!WriteAll(fd, FrameOf(me, kReply, layout, block)))
                return {PORT_NOT_SET, {}, {}};
            return result;
        }
    }
}

} // namespace Sim
