// Decoders of the controller's replies to the Modbus master's own functions.
#include "trellink/modbusbuffer.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "trellink/buffer.h"
#include "trellink/modbusprotocol.h"

namespace {

constexpr int kReplyHeader = 2; // sub-code and packet number

// High byte first. A position past the end reads as 0, which lets the decoders read optional
// fields without checks of their own.
std::uint16_t Word(const std::vector<std::uint8_t>& bytes, size_t at) {
    return at + 2 <= bytes.size() ? std::uint16_t(bytes[at] << 8 | bytes[at + 1]) : 0;
}

// The record decoded by the framed protocol's decoder, which has the same layout.
template <typename Decode> int DecodeAsFramed(const std::vector<std::uint8_t>& record, Decode decode) {
    CBuffer framed;
    auto frame = std::make_unique<tagFrame>();
    // The frame's length byte stays 0, so it counts as a short frame and its payload is the whole
    // record, with no two count bytes skipped.
    frame->data = record;
    framed.AddReceivedFrame(std::move(frame));
    return decode(framed);
}

} // namespace

// Drops only the sub-code, one byte, since these replies are read as a single record; the methods
// that join several packets drop two.
std::vector<std::uint8_t> CModbusBuffer::FirstRecord() const {
    const CMbusFrame* reply = FirstReply();
    if (!reply || reply->data.empty())
        return {};
    return {reply->data.begin() + 1, reply->data.end()};
}

int CModbusBuffer::WriteZQMTime(tagZQMTime& time) const {
    const CMbusFrame* reply = FirstReply();
    if (!reply || reply->nDataLen <= 18)
        return 0;
    return DecodeAsFramed(FirstRecord(), [&](const CBuffer& b) { return b.WriteZQMTime(time); });
}

int CModbusBuffer::WriteZQMState(int& state) const {
    const CMbusFrame* reply = FirstReply();
    // The echoed control code, then the state byte.
    if (!reply || reply->nDataLen < 5 || reply->data.size() < 2 || reply->data[1] > 1)
        return 0;
    state = reply->data[1] == 1 ? ZQM_STATE_RUN : ZQM_STATE_STOP;
    return 1;
}

// Spreads the record over the info fields at fixed byte positions. The later fields may be absent
// from a shorter record and then become 0.
void CModbusBuffer::FillInfo(const std::vector<std::uint8_t>& record, tagZQMInfo& info, int lastMember) {
    const size_t n = record.size();
    info.wModel = Word(record, 0);
    info.wMember2 = Word(record, 2);
    for (size_t i = 0; i < info.words3.size(); ++i)
        info.words3[i] = Word(record, 4 + 2 * i);
    // The low word comes first here, although each word has its high byte first: 00 01 00 02 is
    // 0x00020001.
    for (size_t i = 0; i < info.dwords15.size(); ++i)
        info.dwords15[i] = Word(record, 28 + 4 * i) | std::uint32_t(Word(record, 30 + 4 * i)) << 16;
    for (size_t i = 0; i < info.words23.size(); ++i)
        info.words23[i] = n >= 45 ? Word(record, 44 + 2 * i) : 0;
    info.wMember29 = n > 56 ? Word(record, 56) : 0;
    // With 29 as the last member, fields 30 and 31 are not written and keep what the caller had in
    // them.
    if (lastMember >= 31) {
        info.wMember30 = n > 58 ? Word(record, 58) : 0;
        info.wMember31 = n > 58 ? Word(record, 60) : 0;
    }
}

int CModbusBuffer::WriteZQMInfo(tagZQMInfo& info) const {
    const std::vector<std::uint8_t> record = FirstRecord();
    // Tested before the size, because the records of older models have their own decoder and are
    // not held to kInfoBytes here.
    if (CBuffer::IsOlderInfoModel(Word(record, 0)))
        return DecodeAsFramed(record, [&](const CBuffer& b) { return b.WriteZQMInfo(info); });
    if (record.size() < size_t(CBuffer::kInfoBytes))
        return 0;
    FillInfo(record, info, 31);
    return 1;
}

int CModbusBufferGPRS::WriteZQMInfo(tagZQMInfo& info) const {
    const std::vector<std::uint8_t> record = FirstRecord();
    if (record.size() < size_t(CBuffer::kInfoBytes))
        return 0;
    FillInfo(record, info, 29);
    return 1;
}

int CModbusBuffer::WriteMDIInfo(tagMDIInfo& info) const {
    const CMbusFrame* reply = FirstReply();
    // One byte of sub-code and two bytes for each word must have arrived.
    if (!reply || reply->data.size() < 1 + 2 * info.words.size())
        return 0;
    return DecodeAsFramed(FirstRecord(), [&](const CBuffer& b) { return b.WriteMDIInfo(info); });
}

int CModbusBuffer::WriteProgCheck(tagProgramCheck& check) const {
    const CMbusFrame* reply = FirstReply();
    if (!reply || reply->nDataLen <= 7)
        return 0;
    return DecodeAsFramed(FirstRecord(), [&](const CBuffer& b) { return b.WriteProgCheck(check); });
}

// Appends the packets in the order received, without their headers; replies with no data are
// passed over. After a failed write the earlier packets are already in the file.
int CModbusBuffer::WriteDataFile(QIODevice& file) const {
    for (const auto& reply : m_receive) {
        if (reply->data.size() <= kReplyHeader)
            continue;
        const auto* bytes = reinterpret_cast<const char*>(reply->data.data()) + kReplyHeader;
        const qint64 count = qint64(reply->data.size()) - kReplyHeader;
        if (file.write(bytes, count) != count)
            return 0;
    }
    return 1;
}

// Joins the packets before decoding, so a word may be split between two of them. With no reply at
// all it returns 1 and leaves words as they were.
int CModbusBuffer::ReadSeriersWordElemValue(QVector<std::uint16_t>& words) const {
    if (m_receive.empty())
        return 1;
    std::vector<std::uint8_t> joined;
    for (const auto& reply : m_receive)
        if (reply->data.size() > kReplyHeader)
            joined.insert(joined.end(), reply->data.begin() + kReplyHeader, reply->data.end());
    if (joined.size() < 4)
        return 0;
    const int count = Word(joined, 0);
    // The count and two further bytes come before the words.
    if (joined.size() < size_t(4 + 2 * count))
        return 0;
    words.resize(count);
    for (int i = 0; i < count; ++i)
        words[i] = Word(joined, size_t(4 + 2 * i));
    return 1;
}

int CModbusBuffer::GetAllPackDataLen() const {
    int total = 0;
    // A reply shorter than the header counts as 0 instead of reducing the total.
    for (const auto& reply : m_receive)
        total += std::max(0, int(reply->data.size()) - kReplyHeader);
    return total;
}

// Collects only the packets with one of the two sub-codes, so coil and register replies can sit in
// the same receive list and be decoded separately.
std::vector<std::uint8_t> CModbusBuffer::JoinReplies(std::uint8_t subA, std::uint8_t subB) const {
    std::vector<std::uint8_t> joined;
    for (const auto& reply : m_receive)
        if (reply->data.size() >= kReplyHeader && (reply->data[0] == subA || reply->data[0] == subB))
            joined.insert(joined.end(), reply->data.begin() + kReplyHeader, reply->data.end());
    return joined;
}

int CModbusBuffer::DistillBitFromReceiveBufData(BitElemList& bits) const {
    bits.clear();
    const std::vector<std::uint8_t> joined = JoinReplies(MB_UP_WATCH_COILS, MB_UP_FORCED_COILS);
    // No coil packets is a valid result with an empty list, as when only registers were asked for.
    if (joined.empty())
        return 1;
    // One count byte for the whole joined run, then an address of two bytes and a value byte per
    // coil: two coils take exactly 7 bytes. Any other size is refused.
    if (joined.size() != 1 + 3 * size_t(joined[0]))
        return 0;
    for (size_t at = 1; at < joined.size(); at += 3)
        bits.push_back({Word(joined, at), joined[at + 2]});
    return 1;
}

int CModbusBuffer::DistillWordFromReceiveBufData(WordElemList& words) const {
    words.clear();
    const std::vector<std::uint8_t> joined = JoinReplies(MB_UP_WATCH_REGS, MB_UP_FORCED_REGS);
    if (joined.empty())
        return 1;
    // Registers take four bytes each, address and value, so two of them make 9 bytes with the
    // count.
    if (joined.size() != 1 + 4 * size_t(joined[0]))
        return 0;
    for (size_t at = 1; at < joined.size(); at += 4)
        words.push_back({Word(joined, at), Word(joined, at + 2)});
    return 1;
}

int CModbusBuffer::WriteWatchElemValue(CMonitElemBuffer& buffer) const {
    BitElemList bits;
    WordElemList words;
    // Both lists are decoded before the buffer is touched, so a malformed reply leaves the old
    // watch values in place.
    if (!DistillBitFromReceiveBufData(bits) || !DistillWordFromReceiveBufData(words))
        return 0;
    CSoftAddrMap map;
    // Entries of the buffer take the values in their own types; without them the coils come as new entries.
    if (buffer.ReadMonitBuf(map) == 1) {
        CModbusProtocol::UpdateMapFromBitList(bits, map, false);
        CModbusProtocol::UpdateMapFromWordList(words, map, false);
    } else {
        CModbusProtocol::UpdateMapFromBitList(bits, map, true);
    }
    return buffer.WriteMonitBuf(map, 1);
}

// The reply is the only source of the entries, so they are created here. The map is not cleared
// first, and it stays unchanged when decoding fails.
int CModbusBuffer::ReadForceTableFromReceiveBuf(CSoftAddrMap& map) const {
    BitElemList bits;
    WordElemList words;
    if (!DistillBitFromReceiveBufData(bits) || !DistillWordFromReceiveBufData(words))
        return 0;
    CModbusProtocol::UpdateMapFromBitList(bits, map, true);
    CModbusProtocol::UpdateMapFromWordList(words, map, true);
    return 1;
}
