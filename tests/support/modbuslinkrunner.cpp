/*
 * Runs a table of Modbus TCP links as the master, one used connection after another and its
 * entries in table order. Reads store into the register image and writes take their values from
 * it, so an entry can send on what an earlier one fetched. Each entry of a used connection yields
 * one result, even when the connection could not be opened.
 */
#include "modbuslinkrunner.h"

#include "baslet/sysblock/sysblockinfo.h"

#include <modbus/modbus.h>

#include <cerrno>
#include <memory>

namespace modbuslink {

namespace {

constexpr quint16 kRBit = 0x8000;
constexpr int kReplyHeader = 9; // MBAP (7 bytes), function, byte count

struct ContextFree {
    void operator()(modbus_t* ctx) const {
        modbus_close(ctx);
        modbus_free(ctx);
    }
};

// The top bit of the local element picks R over D and the rest is the number: 0x8064 with offset 2
// gives R102, 0x0064 gives D102.
QString LocalName(const CMODLINKItem& entry, int offset) {
    const int number = (entry.wLocalElem & ~kRBit) + offset;
    return (entry.wLocalElem & kRBit ? u"R%1"_qs : u"D%1"_qs).arg(number);
}

// libmodbus reports a slave's exception as MODBUS_ENOBASE plus its code, so MODBUS_ENOBASE + 2
// yields exception 2. Call it right after the failed call, before anything else can change errno.
EntryResult::Kind FromErrno(int& exception) {
    if (errno > MODBUS_ENOBASE && errno < MODBUS_ENOBASE + 0x20) {
        exception = errno - MODBUS_ENOBASE;
        return EntryResult::Exception;
    }
    return errno == EMBMDATA ? EntryResult::Refused : EntryResult::Failed;
}

// The reads go out as raw requests, so a count beyond what a reply holds reaches the slave, which answers
// it with its exception.
EntryResult::Kind Read(modbus_t* ctx, const CMODLINKItem& entry, RegisterImage& image, int& exception) {
    // Address and count go high byte first. libmodbus puts the MBAP header in front and takes the
    // station from the first byte.
    const uint8_t request[] = {entry.byStation,
                               entry.byFunction,
                               uint8_t(entry.wRemoteAddr >> 8),
                               uint8_t(entry.wRemoteAddr),
                               uint8_t(entry.wCount >> 8),
                               uint8_t(entry.wCount)};
    if (modbus_send_raw_request(ctx, request, sizeof request) < 0)
        return EntryResult::Failed;
    uint8_t reply[MODBUS_TCP_MAX_ADU_LENGTH];
    const int length = modbus_receive_confirmation(ctx, reply);
    if (length < 0)
        return FromErrno(exception);
    // A raw confirmation does not turn exceptions into errno, so they are picked out here: the
    // function byte follows the 7 header bytes, and its high bit (0x83 for function 3) marks an
    // exception whose code comes next.
    if (reply[7] & 0x80) {
        exception = reply[8];
        return EntryResult::Exception;
    }
    const bool bits = entry.byFunction <= 2;
    for (int i = 0; i < entry.wCount; ++i) {
        // Bits are packed eight to a byte, lowest first, so bit 10 is bit 2 of byte 10; register 2
        // takes bytes 13 and 14.
        const int at = kReplyHeader + (bits ? i / 8 : i * 2);
        // A reply shorter than the count fails the entry, but values already stored stay in the
        // image.
        if (at + (bits ? 0 : 1) >= length)
            return EntryResult::Failed;
        image[LocalName(entry, i)] =
            bits ? quint16((reply[at] >> (i % 8)) & 1) : quint16(reply[at] << 8 | reply[at + 1]);
    }
    return EntryResult::Done;
}

EntryResult::Kind Write(modbus_t* ctx, const CMODLINKItem& entry, const RegisterImage& image,
                        int& exception) {
    std::vector<uint16_t> words(entry.wCount);
    std::vector<uint8_t> bits(entry.wCount);
    for (int i = 0; i < entry.wCount; ++i) {
        words[size_t(i)] = image.value(LocalName(entry, i));
        // Any nonzero word turns the coil on. Functions 5 and 6 send just the first value, or 0
        // when the count is 0.
        bits[size_t(i)] = words[size_t(i)] ? 1 : 0;
    }
    int written = -1;
    switch (entry.byFunction) {
    case 5:
        written = modbus_write_bit(ctx, entry.wRemoteAddr, bits.empty() ? 0 : bits[0]);
        break;
    case 6:
        written = modbus_write_register(ctx, entry.wRemoteAddr, words.empty() ? 0 : words[0]);
        break;
    case 15:
        written = modbus_write_bits(ctx, entry.wRemoteAddr, entry.wCount, bits.data());
        break;
    case 16:
        written = modbus_write_registers(ctx, entry.wRemoteAddr, entry.wCount, words.data());
        break;
    default:
        return EntryResult::Refused;
    }
    return written < 0 ? FromErrno(exception) : EntryResult::Done;
}

} // namespace

std::vector<EntryResult> RunLinks(const tagModbusTcpCfg& record, RegisterImage& image) {
    std::vector<EntryResult> results;
    for (int c = 0; c < tagModbusTcpCfg::kConnections; ++c) {
        if (!record.wUsed[size_t(c)])
            continue;
        const auto& ip = record.byIp[size_t(c)];
        const QByteArray address = u"%1.%2.%3.%4"_qs.arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]).toLatin1();
        std::unique_ptr<modbus_t, ContextFree> ctx(
            modbus_new_tcp(address.constData(), record.wPort[size_t(c)]));
        const bool connected = ctx && modbus_connect(ctx.get()) == 0;
        // A slave waits out its own response time before it answers a malformed request.
        if (connected)
            modbus_set_response_timeout(ctx.get(), 2, 0);
        const CModLinkArray& table = record.links[size_t(c)];
        for (int e = 0; e < table.GetSize(); ++e) {
            const CMODLINKItem& entry = *table.GetAt(e);
            EntryResult result{c, e, EntryResult::Failed, 0};
            if (connected) {
                // Entries of one connection may address different stations, and the write calls
                // take theirs from the context, so it is set before each entry.
                modbus_set_slave(ctx.get(), entry.byStation);
                result.kind = entry.byFunction <= 4 ? Read(ctx.get(), entry, image, result.exception)
                                                    : Write(ctx.get(), entry, image, result.exception);
            }
            results.push_back(result);
        }
    }
    return results;
}

} // namespace modbuslink
