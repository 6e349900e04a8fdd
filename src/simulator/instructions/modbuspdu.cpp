/*
 * Builds Modbus request PDUs from a PortJob, checks and unpacks the replies, and wraps PDUs for
 * TCP. A request goes through ModbusRequestPdu, then ModbusTcpFrame; on the way back
 * ModbusTcpLength finds where a frame ends and ModbusReplyValues holds its PDU against the same
 * job. Nothing is kept between calls, and 16-bit fields travel high byte first.
 */
#include "modbuspdu.h"

namespace Sim {

namespace {

void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

std::uint16_t Be16(const Bytes& b, std::size_t at) {
    return std::uint16_t(b[at] << 8 | b[at + 1]);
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
        // Bits are packed lowest first and padded with zeros: 10 values take (10 + 7) / 8 = 2
        // bytes, and value 9 becomes bit 1 of the second.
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
    // An exception is an answer too, hence true: for function 3 it is 0x83 and a nonzero code.
    if (pdu.size() == 2 && pdu[0] == (job.function | 0x80) && pdu[1] != 0) {
        result.code = pdu[1];
        return true;
    }
    if (pdu.empty() || pdu[0] != job.function)
        return false;
    switch (job.function) {
    case 1:
    case 2:
        // Byte count and real size must both fit the quantity asked for, or the loop could read
        // past the end.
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

Bytes ModbusTcpFrame(std::uint16_t transaction, std::uint8_t unit, const Bytes& pdu) {
    Bytes out;
    Put16(out, transaction);
    Put16(out, 0);
    // The length field counts the unit byte too: a 5-byte PDU gives 6, a frame of 12 bytes.
    Put16(out, std::uint32_t(pdu.size() + 1));
    out.push_back(unit);
    out.insert(out.end(), pdu.begin(), pdu.end());
    return out;
}

std::size_t ModbusTcpLength(const Bytes& in) {
    return in.size() < 6 ? 0 : std::size_t(6) + Be16(in, 4);
}

} // namespace Sim
