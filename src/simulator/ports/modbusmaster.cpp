#include "modbusmaster.h"

#include "baslet/core/crc16.h"

#include <cstdio>

namespace Sim {

namespace {

void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

std::uint16_t Be16(const Bytes& b, std::size_t at) {
    return std::uint16_t(b[at] << 8 | b[at + 1]);
}

std::uint8_t Lrc(const Bytes& bytes) {
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes)
        sum = std::uint8_t(sum + b);
    return std::uint8_t(-sum);
}

Bytes Adu(const ModbusLine& line, std::uint8_t station, const Bytes& pdu) {
    Bytes adu{station};
    adu.insert(adu.end(), pdu.begin(), pdu.end());
    switch (line.framing) {
    case ModbusFraming::Rtu: {
        const std::uint16_t crc = g_ModBusCRC16(adu.data(), adu.size());
        adu.push_back(std::uint8_t(crc));
        adu.push_back(std::uint8_t(crc >> 8));
        return adu;
    }
    case ModbusFraming::Ascii: {
        adu.push_back(Lrc(adu));
        Bytes text{':'};
        for (std::uint8_t b : adu) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", b);
            text.insert(text.end(), hex, hex + 2);
        }
        text.insert(text.end(), {'\r', '\n'});
        return text;
    }
    case ModbusFraming::Tcp:
        break;
    }
    Bytes mbap;
    Put16(mbap, ++*line.transaction);
    Put16(mbap, 0);
    Put16(mbap, std::uint32_t(adu.size()));
    mbap.insert(mbap.end(), adu.begin(), adu.end());
    return mbap;
}

// How long the RTU reply whose first bytes arrived is, 0 while they do not tell yet.
std::size_t RtuLength(const Bytes& b) {
    if (b.size() < 2)
        return 0;
    const std::uint8_t function = b[1];
    if (function & 0x80)
        return 5;
    if (function >= 1 && function <= 4)
        return b.size() < 3 ? 0 : std::size_t(5) + b[2];
    return 8;
}

int HexDigit(std::uint8_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

enum class Reply { Ok, Silent, Bad, Gone };

// Reads one reply and gives its station and PDU.
Reply ReadReply(const ModbusLine& line, const Deadline& deadline, const std::atomic<bool>& stop,
                std::uint8_t& station, Bytes& pdu) {
    Bytes in;
    for (;;) {
        const std::size_t had = in.size();
        if (!ReadSome(line.fd, in, deadline, stop))
            return Reply::Gone;
        const bool more = in.size() > had;
        switch (line.framing) {
        case ModbusFraming::Rtu:
            if (const std::size_t length = RtuLength(in); length && in.size() >= length) {
                if (in.size() > length ||
                    g_ModBusCRC16(in.data(), length - 2) != (in[length - 2] | in[length - 1] << 8))
                    return Reply::Bad;
                station = in[0];
                pdu.assign(in.begin() + 1, in.begin() + std::ptrdiff_t(length - 2));
                return Reply::Ok;
            }
            break;
        case ModbusFraming::Ascii:
            if (!in.empty() && in.back() == '\n') {
                Bytes adu;
                const std::size_t end = in.size() >= 2 && in[in.size() - 2] == '\r' ? in.size() - 2 : 0;
                if (in[0] != ':' || end < 1 || (end - 1) % 2 != 0)
                    return Reply::Bad;
                for (std::size_t i = 1; i < end; i += 2) {
                    const int high = HexDigit(in[i]), low = HexDigit(in[i + 1]);
                    if (high < 0 || low < 0)
                        return Reply::Bad;
                    adu.push_back(std::uint8_t(high << 4 | low));
                }
                if (adu.size() < 3 || Lrc(adu) != 0)
                    return Reply::Bad;
                station = adu[0];
                pdu.assign(adu.begin() + 1, adu.end() - 1);
                return Reply::Ok;
            }
            break;
        case ModbusFraming::Tcp:
            if (in.size() >= 7 && in.size() >= std::size_t(6) + Be16(in, 4)) {
                if (in.size() > std::size_t(6) + Be16(in, 4) || Be16(in, 0) != *line.transaction ||
                    Be16(in, 2) != 0 || Be16(in, 4) < 2)
                    return Reply::Bad;
                station = in[6];
                pdu.assign(in.begin() + 7, in.end());
                return Reply::Ok;
            }
            break;
        }
        if (!more)
            return in.empty() ? Reply::Silent : Reply::Bad;
    }
}

} // namespace

Bytes ModbusRequestPdu(const PortJob& job) {
    Bytes pdu{job.function};
    Put16(pdu, job.address);
    switch (job.function) {
    case 5:
        Put16(pdu, job.values.at(0) ? 0xFF00 : 0);
        break;
    case 6:
        Put16(pdu, job.values.at(0));
        break;
    case 15: {
        Put16(pdu, job.quantity);
        Bytes bits(std::size_t((job.quantity + 7) / 8), 0);
        for (std::size_t i = 0; i < job.values.size(); ++i)
            if (job.values[i])
                bits[i / 8] |= std::uint8_t(1 << (i % 8));
        pdu.push_back(std::uint8_t(bits.size()));
        pdu.insert(pdu.end(), bits.begin(), bits.end());
        break;
    }
    case 16:
        Put16(pdu, job.quantity);
        pdu.push_back(std::uint8_t(job.quantity * 2));
        for (std::uint16_t v : job.values)
            Put16(pdu, v);
        break;
    default:
        Put16(pdu, job.quantity);
        break;
    }
    return pdu;
}

bool ModbusReplyValues(const PortJob& job, const Bytes& pdu, PortResult& result) {
    if (pdu.size() == 2 && pdu[0] == (job.function | 0x80) && pdu[1] != 0) {
        result.code = pdu[1];
        return true;
    }
    if (pdu.empty() || pdu[0] != job.function)
        return false;
    switch (job.function) {
    case 1:
    case 2:
        if (pdu.size() < 2 || pdu[1] != (job.quantity + 7) / 8 || pdu.size() != std::size_t(2) + pdu[1])
            return false;
        for (std::size_t i = 0; i < job.quantity; ++i)
            result.values.push_back(pdu[2 + i / 8] >> (i % 8) & 1);
        return true;
    case 3:
    case 4:
        if (pdu.size() < 2 || pdu[1] != job.quantity * 2 || pdu.size() != std::size_t(2) + pdu[1])
            return false;
        for (std::size_t i = 0; i < job.quantity; ++i)
            result.values.push_back(Be16(pdu, 2 + i * 2));
        return true;
    case 5:
    case 6:
        return pdu == ModbusRequestPdu(job);
    default:
        return pdu.size() == 5 && Be16(pdu, 1) == job.address && Be16(pdu, 3) == job.quantity;
    }
}

PortResult ModbusExchange(const ModbusLine& line, const PortJob& job, const std::atomic<bool>& stop) {
    const Bytes request = Adu(line, job.station, ModbusRequestPdu(job));
    PortResult result{PORT_NO_REPLY, {}, {}};
    for (int attempt = 0; attempt <= line.retries && !stop; ++attempt) {
        DropWaiting(line.fd);
        if (!WriteAll(line.fd, request))
            return {PORT_NOT_SET, {}, {}};
        // A broadcast is answered by no slave.
        if (job.station == 0 && line.framing != ModbusFraming::Tcp)
            return {PORT_DONE, {}, {}};
        std::uint8_t station = 0;
        Bytes pdu;
        const Reply reply = ReadReply(line, After(line.timeoutMs), stop, station, pdu);
        if (reply == Reply::Gone)
            return {PORT_NOT_SET, {}, {}};
        if (reply == Reply::Silent) {
            result = {PORT_NO_REPLY, {}, {}};
            continue;
        }
        PortResult answered;
        if (reply == Reply::Ok && station == job.station && ModbusReplyValues(job, pdu, answered))
            return answered;
        result = {PORT_BAD_REPLY, {}, {}};
    }
    return result;
}

} // namespace Sim
