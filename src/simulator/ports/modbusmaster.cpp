/*
 * Carries out one Modbus request on an open descriptor and turns the outcome into a port result.
 * ModbusExchange frames the request once; each attempt then clears old input, writes the frame and
 * lets ReadReply gather bytes until the framing shows a complete reply or the deadline passes. A
 * lost line ends the exchange at once, while silence or a bad reply uses up an attempt. For TCP
 * the counter behind line.transaction ties the two directions together: Adu raises it and
 * ReadReply compares the reply with it.
 */
#include "modbusmaster.h"

#include "baslet/core/crc16.h"
#include "instructions/modbuspdu.h"

#include <cstdio>

namespace Sim {

namespace {

std::uint16_t Be16(const Bytes& b, std::size_t at) {
    return std::uint16_t(b[at] << 8 | b[at + 1]);
}

// The two's complement of the byte sum, so that data and check byte together add up to 0 modulo
// 256: for 01 03 the sum is 04 and the result FC. ReadReply relies on this by running Lrc over the
// data with its check byte and expecting 0.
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
        // The check byte is taken over the binary bytes, before they are written out as hex
        // digits.
        adu.push_back(Lrc(adu));
        Bytes text{':'};
        for (std::uint8_t b : adu) {
            // The third character holds the terminating zero of snprintf; only the two digits go
            // into the frame.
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
    // Needs a non-null transaction pointer. The number is raised once per exchange, so repeated
    // attempts carry the same one.
    return ModbusTcpFrame(++*line.transaction, station, pdu);
}

// How long the RTU reply whose first bytes arrived is, 0 while they do not tell yet.
std::size_t RtuLength(const Bytes& b) {
    if (b.size() < 2)
        return 0;
    const std::uint8_t function = b[1];
    // An exception reply has a fixed size: station, function, exception code and two CRC bytes.
    if (function & 0x80)
        return 5;
    // Replies to functions 1 to 4 carry a byte count in the third byte: a count of 4 gives 5 + 4 =
    // 9 bytes in all.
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
        // ReadSome succeeds without adding bytes when the deadline passed or stop was set; the
        // frame is still checked before the loop gives up.
        const bool more = in.size() > had;
        switch (line.framing) {
        case ModbusFraming::Rtu:
            if (const std::size_t length = RtuLength(in); length && in.size() >= length) {
                // Bytes beyond the expected length make the reply bad, even if its front part
                // would pass the CRC.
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
                // The index of the carriage return, or 0 when it is missing, which the next check
                // rejects. In ":0103FC\r\n" it is 7, which leaves six hex digits, or three bytes.
                const std::size_t end = in.size() >= 2 && in[in.size() - 2] == '\r' ? in.size() - 2 : 0;
                if (in[0] != ':' || end < 1 || (end - 1) % 2 != 0)
                    return Reply::Bad;
                for (std::size_t i = 1; i < end; i += 2) {
                    const int high = HexDigit(in[i]), low = HexDigit(in[i + 1]);
                    if (high < 0 || low < 0)
                        return Reply::Bad;
                    adu.push_back(std::uint8_t(high << 4 | low));
                }
                // The shortest possible content is station, function and check byte.
                if (adu.size() < 3 || Lrc(adu) != 0)
                    return Reply::Bad;
                station = adu[0];
                pdu.assign(adu.begin() + 1, adu.end() - 1);
                return Reply::Ok;
            }
            break;
        case ModbusFraming::Tcp:
            if (const std::size_t length = ModbusTcpLength(in); length && in.size() >= length) {
                if (in.size() > length || Be16(in, 0) != *line.transaction || Be16(in, 2) != 0 ||
                    Be16(in, 4) < 2)
                    return Reply::Bad;
                station = in[6];
                pdu.assign(in.begin() + 7, in.end());
                return Reply::Ok;
            }
            break;
        }
        // Nothing more will come: no bytes at all is silence, a frame cut short is a bad reply.
        if (!more)
            return in.empty() ? Reply::Silent : Reply::Bad;
    }
}

} // namespace

PortResult ModbusExchange(const ModbusLine& line, const PortJob& job, const std::atomic<bool>& stop) {
    const Bytes request = Adu(line, job.station, ModbusRequestPdu(job));
    PortResult result{PORT_NO_REPLY, {}, {}};
    // With retries at 2 the request goes out up to three times. If stop is set before the first
    // attempt, the result stays PORT_NO_REPLY.
    for (int attempt = 0; attempt <= line.retries && !stop; ++attempt) {
        DropWaiting(line.fd);
        if (!WriteAll(line.fd, request))
            return {PORT_NOT_SET, {}, {}};
        // A broadcast is answered by no slave.
        if (job.station == 0 && line.framing != ModbusFraming::Tcp)
            return {PORT_DONE, {}, {}};
        std::uint8_t station = 0;
        Bytes pdu;
        // Each attempt gets its own full timeout; a timeoutMs of 0 gives no deadline, and the wait
        // then lasts until a reply, stop or a lost line.
        const Reply reply = ReadReply(line, After(line.timeoutMs), stop, station, pdu);
        if (reply == Reply::Gone)
            return {PORT_NOT_SET, {}, {}};
        if (reply == Reply::Silent) {
            result = {PORT_NO_REPLY, {}, {}};
            continue;
        }
        PortResult answered;
        // A well-formed frame from another station, or one whose PDU does not fit the job, also
        // costs an attempt.
        if (reply == Reply::Ok && station == job.station && ModbusReplyValues(job, pdu, answered))
            return answered;
        result = {PORT_BAD_REPLY, {}, {}};
    }
    return result;
}

} // namespace Sim
