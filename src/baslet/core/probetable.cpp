/*
 * Builds the table of serial formats for the link search and moves formats between its entries, a
 * settings record and the controller's reply. The table is made on first use and then shared and
 * writable, so the format that BeginSerialProbe puts into entry 0 stays until the next search
 * starts.
 */
#include "baslet/core/probetable.h"

namespace {

ProbeTable MakeTable() {
    ProbeTable table{};
    table[0] = {19200, 8, 1, 0, 150};
    struct Rate {
        std::int32_t baud;
        std::int32_t replyMs;
    };
    constexpr Rate kRates[] = {{115200, 100}, {9600, 100}, {57600, 100}, {38400, 100},
                               {19200, 100},  {1200, 400}, {2400, 200},  {4800, 150}};
    // Per baud rate: 1 stop bit none, even, odd, then 2 stop bits the same.
    constexpr std::int32_t kParities[] = {0, 2, 1};
    // Entry 0 plus 8 rates * 2 stop bits * 3 parities makes the 49 of kProbeEntries. Another rate
    // or parity needs a larger constant, or the writes run past the array.
    int next = 1;
    for (const Rate& rate : kRates) {
        for (std::int32_t stop = 1; stop <= 2; ++stop) {
            for (const std::int32_t parity : kParities)
                table[size_t(next++)] = {rate.baud, 8, stop, parity, rate.replyMs};
        }
    }
    return table;
}

} // namespace

ProbeTable& SerialProbeTable() {
    static ProbeTable table = MakeTable();
    return table;
}

ProbeTable& BeginSerialProbe(const tagSerialInfo& settings) {
    ProbeTable& table = SerialProbeTable();
    tagProbeEntry& first = table[0];
    first.nBaudRate = settings.nBaudRate;
    first.nDataBits = settings.nDataBits;
    first.nStopBits = settings.StopBitCount();
    first.nParity = settings.nParity;
    return table;
}

void ApplyProbeEntry(const tagProbeEntry& entry, tagSerialInfo& settings) {
    settings.nBaudRate = entry.nBaudRate;
    settings.nDataBits = entry.nDataBits;
    settings.SetStopBitCount(entry.nStopBits);
    settings.nParity = entry.nParity;
}

bool TakeReportedFormat(const QByteArray& reply, tagSerialInfo& settings) {
    if (reply.isEmpty())
        return false;
    const auto first = std::uint8_t(reply[0]);
    // Without this bit the byte says nothing of the format, and the record stays as it was.
    if (!(first & 0x08))
        return false;
    // The byte 0xA8 reads as parity 2 (even), 1 stop bit and 8 data bits.
    settings.nParity = (first >> 4) & 3;
    settings.SetStopBitCount(((first >> 6) & 1) + 1);
    settings.nDataBits = ((first >> 7) & 1) + 7;
    return true;
}

int ProbeWaitMs(int replyMs, const tagSerialInfo& settings) {
    return replyMs + settings.ExtraReplySeconds() * 1000;
}

char ParityLetter(int parity) {
    return parity == 0 ? 'N' : parity == 1 ? 'O' : 'E';
}
