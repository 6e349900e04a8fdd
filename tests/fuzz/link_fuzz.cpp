// What the communication library reads from a controller, on arbitrary bytes. The first byte picks the
// road: the own protocol's frames cut from a byte stream as the link cuts them and handed to every reply
// decoder; Modbus replies (RTU, and TCP behind its header) to the maker's decoders, also as the GPRS
// tunnel returns them; or ARP replies through the address probe's link. A frame that parses writes back
// the bytes it came from.
#include "baslet/core/nethelpers.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "fuzzinput.h"
#include "trellink/buffer.h"
#include "trellink/cppconstants.h"
#include "trellink/modbusbuffer.h"
#include "trellink/modbusprotocol.h"

#include <QBuffer>

#include <memory>

namespace {

// The main frame's table of forced elements takes what the controller reported.
void ForceTable(const CSoftAddrMap& forced) {
    CForceTable table;
    table.InitForceTable(forced);
    table.GetForcedBitCount();
    for (const QString& name : {QStringLiteral("M0"), QStringLiteral("D0"), QStringLiteral("D1")}) {
        QString value;
        table.GetForcedResult(name, 0, value);
        table.CanForce(name, 1);
    }
}

void DecodeReplies(const CBuffer& buffer) {
    tagZQMInfo info;
    buffer.WriteZQMInfo(info);
    tagZQMTime time;
    buffer.WriteZQMTime(time);
    int state = 0;
    buffer.WriteZQMState(state);
    tagMDIInfo mdi;
    buffer.WriteMDIInfo(mdi);
    tagProgramCheck check;
    buffer.WriteProgCheck(check);
    std::uint32_t answer = 0;
    buffer.ReadShakeHand(answer);
    QVector<tagErrorInfo> errors;
    buffer.ReadErrorInfo(errors);
    tagOscilloSetting setting;
    buffer.ReadOscilloSetReply(setting);
    tagOscilloData samples;
    buffer.ReadOscilloData(samples);
    QVector<std::uint16_t> words;
    buffer.ReadSeriesWords(words, 4);
    buffer.ReadSeriesWords(words, 6);
    QByteArray bytes;
    buffer.ReadToByteArray(bytes);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    buffer.WriteDataFile(file);
    CSoftAddrMap forced;
    if (buffer.ReadForceTable(forced))
        ForceTable(forced);
    buffer.ReadElemValues(forced);
    CMonitElemBuffer watch;
    buffer.ReadWatchValues(watch);
}

// The stream cut into frames the way the link cuts a reply: length from the head, the long-data
// commands by their 16-bit count.
void OwnProtocol(fuzz::Input& in) {
    const std::vector<std::uint8_t> stream = in.Rest();
    CBuffer buffer;
    std::size_t pos = 0;
    while (pos < stream.size()) {
        const std::uint8_t* head = stream.data() + pos;
        const int left = int(stream.size() - pos);
        const int length = FrameLengthFromHead(head, left);
        if (length < CPP::kFrameOverhead || length > left)
            break;
        const bool longData = length > CPP::kFrameOverhead && CPP::IsLongDataCmd(head[2]);
        auto frame = std::make_unique<tagFrame>(tagFrame::Parse(head, length, longData));
        if (frame->ToBytes() != std::vector<std::uint8_t>(head, head + length))
            __builtin_trap();
        buffer.AddReceivedFrame(std::move(frame));
        pos += std::size_t(length);
    }
    DecodeReplies(buffer);
}

void DecodeModbus(const CModbusBuffer& buffer) {
    tagZQMTime time;
    buffer.WriteZQMTime(time);
    int state = 0;
    buffer.WriteZQMState(state);
    tagZQMInfo info;
    buffer.WriteZQMInfo(info);
    tagMDIInfo mdi;
    buffer.WriteMDIInfo(mdi);
    tagProgramCheck check;
    buffer.WriteProgCheck(check);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    buffer.WriteDataFile(file);
    QVector<std::uint16_t> words;
    buffer.ReadSeriersWordElemValue(words);
    CMonitElemBuffer watch;
    buffer.WriteWatchElemValue(watch);
    CSoftAddrMap forced;
    if (buffer.ReadForceTableFromReceiveBuf(forced))
        ForceTable(forced);
    buffer.GetAllPackDataLen();
}

// Replies of a length the byte before each names; a TCP reply drops its 6-byte header
// and gains the CRC an RTU reply carries, as the master does.
void Modbus(fuzz::Input& in, bool tcp) {
    CModbusBuffer buffer;
    CModbusBufferGPRS tunnel;
    while (!in.Empty()) {
        std::vector<std::uint8_t> reply = in.Piece();
        if (tcp) {
            reply.erase(reply.begin(),
                        reply.begin() + std::ptrdiff_t(std::min<std::size_t>(6, reply.size())));
            const std::uint16_t crc = CModbusProtocol::CrcCheck(reply.data(), int(reply.size()));
            reply.push_back(std::uint8_t(crc));
            reply.push_back(std::uint8_t(crc >> 8));
        }
        auto frame = std::make_unique<CMbusFrame>();
        if (!CModbusProtocol::CharToFrame(reply.data(), int(reply.size()), *frame))
            continue;
        tunnel.AddPackToReceiveList(std::make_unique<CMbusFrame>(*frame));
        buffer.AddPackToReceiveList(std::move(frame));
    }
    DecodeModbus(buffer);
    DecodeModbus(tunnel);
}

// The probe's link hands out the input's pieces as received Ethernet frames.
class ReplayLink : public IArpLink {
public:
    explicit ReplayLink(fuzz::Input& in) : m_in(in) {}
    bool Send(const QByteArray&) override { return true; }
    bool Receive(QByteArray& frame, int) override {
        if (m_in.Empty())
            return false;
        const std::vector<std::uint8_t> piece = m_in.Piece();
        frame = fuzz::ToByteArray(piece.data(), piece.size());
        return true;
    }

private:
    fuzz::Input& m_in;
};

void Arp(fuzz::Input& in) {
    tagNetCard adapter;
    adapter.mac = QByteArray::fromHex("020000000001");
    std::uint32_t address = 0;
    for (int i = 0; i < 4; ++i)
        address = address << 8 | in.Byte();
    ReplayLink link(in);
    CheckIpConflictOn(link, adapter, address);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    switch (in.Byte() % 4) {
    case 0:
        OwnProtocol(in);
        break;
    case 1:
        Modbus(in, false);
        break;
    case 2:
        Modbus(in, true);
        break;
    default:
        Arp(in);
        break;
    }
    return 0;
}
