#pragma once
// The N:N link: stations on one serial line share their link registers and bits. The master (station 0)
// polls the stations in turn with its own block; each polled station answers with its block, and every
// station keeps the blocks it sees on the line in its own link area.
//
// The link area is D7500-D7755 and M1400-M1911 (the second layer of a double layer D7756-D8011 and
// M1912-M2423), cut into as many equal blocks as the refresh mode allows stations: station s has the s-th.
// A frame on the line: 0xA5, the sender's station, the polled station (0xFF in a reply), the word count,
// the bit byte count, the words (high byte first), the bits (the first in bit 0), CRC-16/MODBUS (low byte
// first).

#include "lineio.h"
#include "portsettings.h"
#include "simelements.h"
#include "simports.h"

namespace Sim {

struct NnLayout {
    int stations = 8;
    std::uint32_t words = 32; // a block's words and bits
    std::uint32_t bits = 64;
    std::uint32_t wordBase = 7500;
    std::uint32_t bitBase = 1400;
};
NnLayout NnLayoutOf(int mode);

// A station's block as it stands in the memory, and put into the memory.
Bytes NnBlock(const ElementMemory& memory, const NnLayout& layout, int station);
// Puts the blocks of a result (each: station, then its words and bits as a frame carries them).
void PutNnBlocks(ElementMemory& memory, const NnLayout& layout, const Bytes& blocks);

// The master polls one station with its own block; the result holds the block the station answered.
PortResult NnPoll(int fd, const PortSettings& settings, int station, const Bytes& block, Bytes& leftover,
                  const std::atomic<bool>& stop);
// A station serves until it was polled (or the wait ends): it answers with its block; the result holds
// every block it saw on the line.
PortResult NnServe(int fd, const PortSettings& settings, const Bytes& block, Bytes& leftover,
                   const std::atomic<bool>& stop);

} // namespace Sim
