#pragma once
// The serial search: the baud rate, stop bits and parity combinations tried in turn until the controller
// answers the state request, and what its answer says of its own serial format. The PC link dialogs of the
// IDE and of the monitor tools share it.

#include "baslet/core/sharedtypes.h"

#include <QByteArray>

#include <array>
#include <cstdint>

struct tagProbeEntry {
    std::int32_t nBaudRate = 0;
    std::int32_t nDataBits = 8;
    std::int32_t nStopBits = 1;
    std::int32_t nParity = 0; // 0 none, 1 odd, 2 even
    std::int32_t nReplyMs = 0;
};

inline constexpr int kProbeEntries = 49;
using ProbeTable = std::array<tagProbeEntry, kProbeEntries>;

// The process-wide table; entry 0 holds the settings of the last search's start.
ProbeTable& SerialProbeTable();
// Starts a search: entry 0 takes the record's baud rate, data bits, stop bits and parity (it keeps its
// reply time). The table.
ProbeTable& BeginSerialProbe(const tagSerialInfo& settings);
// Copies the entry's format into the record.
void ApplyProbeEntry(const tagProbeEntry& entry, tagSerialInfo& settings);
// The controller reports its own format in the first reply byte when bit 3 is set: parity in bits 4-5,
// stop bits bit 6 + 1, data bits bit 7 + 7. True when it did, and the record holds that format.
bool TakeReportedFormat(const QByteArray& reply, tagSerialInfo& settings);
// How long a probe waits for its answer: the entry's reply time and the record's extra seconds.
int ProbeWaitMs(int replyMs, const tagSerialInfo& settings);
// "N", "O" or "E".
char ParityLetter(int parity);
