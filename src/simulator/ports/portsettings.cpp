#include "portsettings.h"

namespace Sim {

namespace {

// The section identities the port records begin with.
constexpr std::uint16_t kPortIds[4] = {9, 10, 16, 23};
constexpr std::uint16_t kEthernetId = 17;
constexpr std::uint16_t kModbusTcpId = 18;
constexpr std::size_t kBlockBytes = 18;    // the identity and eight words
constexpr std::size_t kLinkHeadBytes = 12; // enable, radix, eight zeros, the row count
constexpr std::size_t kLinkRowBytes = 12;
constexpr std::size_t kEthernetBytes = 22;

std::uint16_t Be16(const Bytes& b, std::size_t at) {
    return std::uint16_t(b[at] << 8 | b[at + 1]);
}

constexpr int kBauds[8] = {38400, 19200, 9600, 4800, 2400, 1200, 57600, 115200};

SerialFormat FormatOf(std::uint8_t format) {
    SerialFormat f;
    f.baud = kBauds[format & 7];
    f.stopBits = format & 0x08 ? 2 : 1;
    f.parity = !(format & 0x20) ? 'N' : format & 0x10 ? 'O' : 'E';
    f.dataBits = format & 0x40 ? 7 : 8;
    return f;
}

LinkEntry RowAt(const Bytes& b, std::size_t at) {
    LinkEntry e;
    e.station = b[at];
    e.triggered = b[at + 1] != 0;
    e.function = b[at + 2];
    e.triggerM = Be16(b, at + 4);
    e.remote = Be16(b, at + 6);
    e.count = Be16(b, at + 8);
    const std::uint16_t local = Be16(b, at + 10);
    e.localR = local & 0x8000;
    e.local = local & (e.localR ? 0x7FFF : 0xFFFF);
    return e;
}

// The rows after a row count at at; the offset after them, or 0 when the body ends before.
std::size_t Rows(const Bytes& b, std::size_t at, std::vector<LinkEntry>& out) {
    if (at + 2 > b.size())
        return 0;
    const std::size_t count = Be16(b, at);
    at += 2;
    if (at + count * kLinkRowBytes > b.size())
        return 0;
    for (std::size_t i = 0; i < count; ++i, at += kLinkRowBytes)
        out.push_back(RowAt(b, at));
    return at;
}

PortSettings BlockAt(const Bytes& b, std::size_t at) {
    const auto word = [&](int k) { return Be16(b, at + std::size_t(k) * 2); }; // word 0: the identity
    PortSettings p;
    const std::uint16_t head = word(1);
    const std::uint8_t format = std::uint8_t(head);
    const std::uint8_t flags = std::uint8_t(head >> 8);
    p.format = FormatOf(format);
    // The block of the protocol in force is the one downloaded; bits 5 and 6 of its flags tell which it
    // is (bit 7 set: none).
    if (flags & 0x80)
        return p;
    p.protocol = PortProtocol((flags >> 5) & 3);
    switch (p.protocol) {
    case PROTOCOL_MODBUS:
        p.ascii = flags & 0x08;
        p.master = flags & 0x10;
        p.station = std::uint8_t(word(2));
        p.timeoutMs = word(3);
        p.retries = word(4);
        p.intervalMs = word(5);
        break;
    case PROTOCOL_NN:
        p.nnStation = word(2);
        p.nnRetries = word(4);
        p.nnMode = word(5);
        p.nnDelayMs = word(6);
        p.nnStations = word(7);
        break;
    case PROTOCOL_FREE:
        if (format & 0x80)
            p.startChar = std::uint8_t(word(5));
        if (flags & 0x01)
            p.endChar = std::uint8_t(word(6));
        p.charTimeoutMs = flags & 0x02 ? word(7) : 0;
        p.frameTimeoutMs = flags & 0x04 ? word(8) : 0;
        break;
    case PROTOCOL_PROGRAM:
        break;
    }
    return p;
}

// A link table at at: enable and radix bytes, eight zeros, the rows; the offset after it, or 0 when there
// is none.
std::size_t LinkAt(const Bytes& b, std::size_t at, std::vector<LinkEntry>& out) {
    if (at + kLinkHeadBytes > b.size())
        return 0;
    for (std::size_t i = 2; i < 10; ++i)
        if (b[at + i] != 0)
            return 0;
    return Rows(b, at + 10, out);
}

// A port record at at: its block and its link table, which some ports carry only on some models: with
// next, the record is taken with or without one, whichever ends where the section of that identity (0:
// the body's end) begins. The offset after it, or 0 when it is none.
std::size_t PortAt(const Bytes& b, std::size_t at, int port, std::optional<std::uint16_t> next,
                   PortSettings& out) {
    if (at + kBlockBytes > b.size() || Be16(b, at) != kPortIds[port])
        return 0;
    out = BlockAt(b, at);
    const std::size_t after = at + kBlockBytes;
    const auto endsRight = [&](std::size_t end) {
        return end != 0 && (*next == 0 ? end == b.size() : end + 2 <= b.size() && Be16(b, end) == *next);
    };
    std::vector<LinkEntry> rows;
    const std::size_t withLink = LinkAt(b, after, rows);
    if (!next || endsRight(withLink)) {
        out.links = std::move(rows);
        return withLink;
    }
    return endsRight(after) ? after : 0;
}

void DecodeModbusTcp(const Bytes& b, std::size_t at, SystemPorts& out) {
    // The identity, a mask word, six zeros, the count; each connection: number, address, port, rows.
    at += 2 + 2 + 6;
    if (at + 2 > b.size())
        return;
    const std::size_t count = Be16(b, at);
    at += 2;
    for (std::size_t i = 0; i < count; ++i) {
        if (at + 8 > b.size())
            return;
        TcpConnection c;
        for (std::size_t k = 0; k < 4; ++k)
            c.ip[k] = b[at + 2 + k];
        c.port = Be16(b, at + 6);
        at = Rows(b, at + 8, c.links);
        if (at == 0)
            return;
        out.tcp.push_back(std::move(c));
    }
}

} // namespace

SystemPorts DecodeSystemPorts(const Bytes& body) {
    SystemPorts out;
    // Ports 0 and 1 follow the first eight sections; the identity of section 8 is the last before them.
    std::size_t at = 0;
    for (std::size_t i = 0; i + 4 <= body.size(); i += 2)
        if (Be16(body, i) == 8 && Be16(body, i + 4) == kPortIds[0]) {
            at = i + 4;
            break;
        }
    if (at == 0)
        return out;
    PortSettings port0, port1;
    const std::size_t after0 = PortAt(body, at, 0, kPortIds[1], port0);
    if (after0 == 0)
        return out;
    out.serial[0] = std::move(port0);
    if (PortAt(body, after0, 1, std::nullopt, port1) != 0)
        out.serial[1] = std::move(port1);
    // The later sections are found by their identities: the Ethernet section is followed by the Modbus
    // TCP record, port 2 carries its link table, port 3 ends the body.
    for (std::size_t i = after0; i + kEthernetBytes + 2 <= body.size(); ++i) {
        if (Be16(body, i) == kEthernetId && Be16(body, i + kEthernetBytes) == kModbusTcpId) {
            DecodeModbusTcp(body, i + kEthernetBytes, out);
            break;
        }
    }
    for (std::size_t i = after0; i + kBlockBytes <= body.size(); ++i) {
        PortSettings port;
        if (!out.serial[2] && Be16(body, i) == kPortIds[2] && PortAt(body, i, 2, std::nullopt, port) != 0)
            out.serial[2] = std::move(port);
        else if (!out.serial[3] && Be16(body, i) == kPortIds[3] && PortAt(body, i, 3, 0, port) == body.size())
            out.serial[3] = std::move(port);
    }
    return out;
}

} // namespace Sim
