#pragma once
// A controller's EtherCAT master behind the recording link, at the bit addresses of the system variables
// (the simulator's test asserts the same addresses): ready after readyAfter reads, then the slaves. The
// reads come from the scan's worker; the test looks at the counts once the worker has ended.

#include "recordingcommlink.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

class FakeEthercatBus {
public:
    static constexpr std::uint32_t kReady = 0xFF00000, kCount = 0xFF00010, kSlaves = 0xFF00100;
    static constexpr std::uint32_t kSlaveBits = 1136;

    void Install(RecordingCommLink& link) {
        link.wordReader = [this](std::uint32_t address, const QString&, std::uint16_t count,
                                 QVector<std::uint16_t>* out) {
            if (onRead)
                onRead(address);
            for (std::uint16_t i = 0; i < count; ++i)
                (*out)[i] = Word(address + 16u * i);
            return 1;
        };
    }

    std::vector<std::vector<std::uint32_t>> bus; // vendor, product, revision, slot ids
    int readyAfter = 0;                          // -1: never ready
    std::atomic<int> readyReads{0};
    std::map<std::uint32_t, int> slaveReads; // words read per slave
    std::function<void(std::uint32_t address)> onRead;

private:
    std::uint16_t Word(std::uint32_t bit) {
        if (bit == kReady) {
            const bool ready = readyReads++ >= readyAfter;
            return readyAfter >= 0 && ready ? 1 : 0;
        }
        if (bit == kCount)
            return std::uint16_t(bus.size());
        const std::uint32_t n = (bit - kSlaves) / kSlaveBits, offset = (bit - kSlaves) % kSlaveBits;
        if (bit < kSlaves || n >= bus.size())
            return 0;
        ++slaveReads[n];
        const std::vector<std::uint32_t>& s = bus[n];
        std::uint32_t value = 0;
        if (offset < 96)
            value = s[offset / 32];
        else if (offset == 96)
            value = std::uint32_t(s.size() - 3);
        else if ((offset - 112) / 32 + 3 < s.size())
            value = s[(offset - 112) / 32 + 3];
        const bool high = offset < 96 ? offset % 32 == 16 : offset > 96 && (offset - 112) % 32 == 16;
        return std::uint16_t(high ? value >> 16 : value);
    }
};
