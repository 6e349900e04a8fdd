#pragma once
// The port settings of a downloaded system block: each serial port's protocol with its parameter block
// and Modbus link table, and the Modbus TCP connections with theirs.

#include "simframes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Sim {

enum PortProtocol : std::uint8_t {
    PROTOCOL_PROGRAM = 0,
    PROTOCOL_FREE = 1,
    PROTOCOL_MODBUS = 2,
    PROTOCOL_NN = 3
};

// One exchange of a link table: a trigger M bit (when the entry has one) that must be on, and the local
// register: a D register, or an R register.
struct LinkEntry {
    std::uint8_t station = 1;
    bool triggered = false;
    std::uint8_t function = 3;
    std::uint16_t triggerM = 0;
    std::uint16_t remote = 0;
    std::uint16_t count = 1;
    bool localR = false;
    std::uint16_t local = 0;
};

struct SerialFormat {
    int baud = 9600;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
};

struct PortSettings {
    PortProtocol protocol = PROTOCOL_PROGRAM;
    SerialFormat format;
    // Modbus
    bool master = false;
    bool ascii = false;
    std::uint8_t station = 1;
    int timeoutMs = 1000;
    int retries = 0;
    int intervalMs = 0;
    // Free port: the frame's delimiters, each when on
    std::optional<std::uint8_t> startChar;
    std::optional<std::uint8_t> endChar;
    int charTimeoutMs = 0;  // 0: none
    int frameTimeoutMs = 0; // 0: none
    // N:N link
    int nnStation = 0;
    int nnRetries = 3;
    int nnMode = 3;
    int nnDelayMs = 0;
    int nnStations = 8;
    std::vector<LinkEntry> links;
};

struct TcpConnection {
    std::array<std::uint8_t, 4> ip{};
    std::uint16_t port = 502;
    std::vector<LinkEntry> links;
};

struct SystemPorts {
    std::array<std::optional<PortSettings>, 4> serial; // COM0 to COM3, as far as the block holds them
    std::vector<TcpConnection> tcp;                    // the connections in use
};

// Reads the ports of a system block body (kind 1, unscrambled); a body whose port sections cannot be
// found gives no ports.
SystemPorts DecodeSystemPorts(const Bytes& body);

} // namespace Sim
