#pragma once
// What the communication instructions reach: the controller's ports, each running one exchange at a time
// on a thread of its own, so that a scan never waits for a peer. An instruction starts its exchange and
// takes the result in a later scan; the port's special elements tell the program how it went.

#include "simelements.h"
#include "simlayout.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Sim {

constexpr int kSerialPorts = 4; // COM0 to COM3

// The special elements of port n (0 to 3): SM410+10n on while an exchange runs, SM411+10n on once one
// ended (until the next starts), SM412+10n on when it ended with an error; SD410+10n its result code,
// SD411+10n the bytes the last receive took.
constexpr std::uint32_t kPortElementBase = 410;
constexpr std::uint32_t kPortElementStride = 10;

// Result codes: 0 done, 1 to 255 the exception code of the slave's reply, and these.
enum PortCode : std::uint16_t {
    PORT_DONE = 0,
    PORT_NO_REPLY = 256,  // no reply (or no character) within the timeout, after the port's retries
    PORT_BAD_REPLY = 257, // a reply that fails its check: CRC or LRC, station, function, length
    PORT_NOT_SET = 258,   // the port does not run the instruction's protocol, or is on no device
    PORT_REFUSED = 259,   // a peer outside the loopback range, which --allow-network would let through
};

// The most bits or registers one Modbus request of the function carries; 0 for a function the
// simulator does not send.
constexpr int ModbusMost(int function) {
    switch (function) {
    case 1:
    case 2:
        return 2000;
    case 3:
    case 4:
        return 125;
    case 5:
    case 6:
        return 1;
    case 15:
        return 1968;
    case 16:
        return 123;
    default:
        return 0;
    }
}
constexpr bool IsModbusBitFunction(int function) {
    return function == 1 || function == 2 || function == 5 || function == 15;
}
constexpr bool IsModbusWrite(int function) {
    return function == 5 || function == 6 || function == 15 || function == 16;
}

// One exchange an instruction asks of a port.
struct PortJob {
    enum Kind : std::uint8_t { Modbus, Send, Receive };
    Kind kind = Modbus;
    // Modbus: the slave's station, the function, the first address, the quantity of bits or registers
    // and, for the writes, their values (one a bit or a register).
    std::uint8_t station = 1;
    std::uint8_t function = 3;
    std::uint16_t address = 0;
    std::uint16_t quantity = 0;
    std::vector<std::uint16_t> values;
    // Free port: the bytes to send, or the most bytes to receive.
    Bytes bytes;
    std::size_t most = 0;
};

struct PortResult {
    std::uint16_t code = PORT_DONE;
    std::vector<std::uint16_t> values; // the bits or registers read
    Bytes bytes;                       // the bytes received
};

class PortAccess {
public:
    virtual ~PortAccess() = default;
    // Starts the job on the port for its owner; false while the port runs or holds another's exchange.
    virtual bool Start(int port, std::uint32_t owner, PortJob job) = 0;
    // The result of the owner's exchange once it ended, taken once.
    virtual std::optional<PortResult> Take(int port, std::uint32_t owner) = 0;
};

// The port's special elements as an exchange starts and as its result is taken.
inline void MarkPortStarted(ElementMemory& m, int port) {
    const std::uint32_t at = kPortElementBase + kPortElementStride * std::uint32_t(port);
    m.SetBit(AREA_SM, at, true);
    m.SetBit(AREA_SM, at + 1, false);
    m.SetBit(AREA_SM, at + 2, false);
}
inline void MarkPortEnded(ElementMemory& m, int port, const PortResult& result) {
    const std::uint32_t at = kPortElementBase + kPortElementStride * std::uint32_t(port);
    m.SetBit(AREA_SM, at, false);
    m.SetBit(AREA_SM, at + 1, true);
    m.SetBit(AREA_SM, at + 2, result.code != PORT_DONE);
    m.SetWord(AREA_SD, at, result.code);
    m.SetWord(AREA_SD, at + 1, std::uint16_t(result.bytes.size()));
}

} // namespace Sim
