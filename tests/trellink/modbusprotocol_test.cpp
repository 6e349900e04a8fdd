// The Modbus master: frames, CRC, the element address map and packing by hand-written bytes, and the
// standard functions against an independent libmodbus slave over RTU on a pty pair and over Modbus TCP.
#include "mbslaveprocess.h"
#include "platform/serialpath.h"
#include "platform/settings.h"
#include "trellink/modbusprotocol.h"
#include "trellink/modbusserial.h"

#include "baslet/core/sharedtypes.h"
#include "baslet/elements/softaddrmap.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <arpa/inet.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
// Used both for registering the pty path and for m_info.nPort in the RTU runs below.
constexpr int kProtocolPort = 12;

// Returns a queued frame as it would go out, CRC included. The index must be below
// GetSendPackSize, since the iterator is advanced unchecked. 512 bytes is scratch space, cut to
// the length FrameToChar returns.
Bytes SentBytes(const CModbusProtocol& protocol, const CModbusBuffer& buffer, size_t index) {
    auto it = buffer.FirstSendPack();
    std::advance(it, index);
    Bytes bytes(512);
    bytes.resize(size_t(protocol.FrameToChar(**it, bytes.data())));
    return bytes;
}

TEST(ModbusFrames, CrcOfAReadRequest) {
    const Bytes request{0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    const std::uint16_t crc = CModbusProtocol::CrcCheck(request.data(), int(request.size()));
    // On the wire the low byte of the CRC goes first, so the value 0x0A84 is sent as 84 0A, as the
    // full frame below shows.
    EXPECT_EQ(crc & 0xFF, 0x84);
    EXPECT_EQ(crc >> 8, 0x0A);

    CModbusBuffer buffer;
    CModbusProtocol protocol(&buffer);
    auto frame = std::make_unique<CMbusFrame>();
    frame->nSlave = 1;
    frame->nFunc = 3;
    frame->wQuantity = 1;
    // AddFrame takes the frame over and only queues it, so no open port is needed to look at its
    // bytes.
    protocol.AddFrame(std::move(frame));
    EXPECT_EQ(SentBytes(protocol, buffer, 0), (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
}

TEST(ModbusFrames, RepliesThatDoNotParse) {
    CMbusFrame frame;
    const Bytes three{1, 3, 0};
    EXPECT_EQ(CModbusProtocol::CharToFrame(three.data(), 3, frame), 0);
    const Bytes tooLong(256, 1);
    EXPECT_EQ(CModbusProtocol::CharToFrame(tooLong.data(), 256, frame), 0);
    // A byte count beyond the frame's end.
    const Bytes shortRead{1, 3, 10, 0, 1, 0xAA, 0xBB};
    EXPECT_EQ(CModbusProtocol::CharToFrame(shortRead.data(), int(shortRead.size()), frame), 0);
    // 0xEA is function 0x6A with the exception bit 0x80 set, and the single data byte is the
    // exception number. The last two bytes are not this frame's CRC, yet it parses: CharToFrame
    // does not check the CRC.
    const Bytes exception{1, 0xEA, 2, 0x12, 0x34};
    ASSERT_EQ(CModbusProtocol::CharToFrame(exception.data(), int(exception.size()), frame), 1);
    EXPECT_EQ(frame.data, Bytes{2});
}

TEST(ModbusAddressMap, ElementsAndAddresses) {
    // The entries sit on the edges of the address ranges. M2047 is 2000 + 2047, but M2048 starts a
    // second range at 12000. X10 is 1200 + 10, so the number is read as decimal. Address 10000 is
    // C256 as a coil and C312 as a register, which is why both conversions need the coil flag.
    const struct {
        const char* elem;
        bool coil;
        int addr;
    } cases[] = {{"M2047", true, 4047},  {"M2048", true, 12000}, {"Y7", true, 7},        {"X10", true, 1210},
                 {"SM256", true, 30000}, {"S1024", true, 31000}, {"C256", true, 10000},  {"D100", false, 100},
                 {"SD255", false, 8255}, {"C311", false, 9811},  {"C312", false, 10000}, {"R5", false, 13005},
                 {"T256", false, 11000}};
    for (const auto& c : cases) {
        std::uint16_t addr = 0;
        ASSERT_TRUE(CModbusProtocol::ConvElemToModbusAddr(QString::fromLatin1(c.elem), c.coil, addr))
            << c.elem;
        EXPECT_EQ(addr, c.addr) << c.elem;
        QString back;
        // The way back must give the same name, so no two elements of one kind may share an
        // address.
        ASSERT_TRUE(CModbusProtocol::ConvModbusAddrToElem(addr, c.coil, back)) << c.elem;
        EXPECT_EQ(back, QString::fromLatin1(c.elem));
    }
    std::uint16_t addr = 0;
    // Asked for as registers: numbers past the end of their range, a bit element, an unknown
    // letter and a name without a number.
    for (const char* elem : {"SD512", "T512", "C412", "M10240", "V1", "D"})
        EXPECT_FALSE(CModbusProtocol::ConvElemToModbusAddr(QString::fromLatin1(elem), false, addr)) << elem;
    EXPECT_FALSE(CModbusProtocol::ConvElemToModbusAddr(QStringLiteral("M10240"), true, addr));
    QString elem;
    EXPECT_FALSE(CModbusProtocol::ConvModbusAddrToElem(23000, false, elem)); // R10000 needs five digits
    // No counter maps to the registers between C311 (9811) and C312 (10000).
    for (int addr : {9812, 9900, 9999})
        EXPECT_FALSE(CModbusProtocol::ConvModbusAddrToElem(std::uint16_t(addr), false, elem)) << addr;
}

TEST(ModbusAddressMap, ThirtyTwoBitCounterAndDint) {
    QString high, low;
    // A 32-bit counter takes two registers, so its register names run ahead of its own number:
    // C255 fits 200 + 2 * 55 = 310 for the high word and 311 for the low.
    ASSERT_TRUE(CModbusProtocol::Analyze1AddrTo2Addr(QStringLiteral("C255"), high, low));
    EXPECT_EQ(high, QStringLiteral("C310"));
    EXPECT_EQ(low, QStringLiteral("C311"));

    CModbusBuffer buffer;
    CModbusProtocol protocol(&buffer);
    CSoftAddrMap map;
    // The raw pointer is kept because the last check reads the value through it after the map has
    // been updated in place.
    auto* d = new tagSoftAddr(QStringLiteral("D100"), 0, QString(), ZQM_DATA_DINT, 0);
    d->m_strValue = QStringLiteral("70000");
    map.SetAt(d->GetKey(), d);
    auto* c = new tagSoftAddr(QStringLiteral("C255"), 0, QString(), ZQM_DATA_DINT, 0);
    c->m_strValue = QStringLiteral("65539");
    map.SetAt(c->GetKey(), c);
    auto* s = new tagSoftAddr(QStringLiteral("D7"), 0, QString(), ZQM_DATA_STRING, 0); // no Modbus form
    map.SetAt(s->GetKey(), s);
    auto* sd = new tagSoftAddr(QStringLiteral("SD512"), 0, QString(), ZQM_DATA_INT, 0); // no register
    sd->m_strValue = QStringLiteral("5");
    map.SetAt(sd->GetKey(), sd);
    WordElemList words;
    BitElemList bits;
    // Entries without a register form are left out and the call still returns 1, so a caller
    // cannot tell from the result that something was dropped.
    ASSERT_EQ(protocol.GetElemValueListFromMap(&map, words, bits), 1);
    // Sorting by address makes the comparison independent of the order in which the source map is
    // walked.
    std::map<int, int> byAddr;
    for (const auto& w : words)
        byAddr[w.wAddr] = w.wValue;
    // 70000 becomes 1 and 4464 at D100 and D101; 65539 becomes 1 and 3 at 9810 and 9811. The
    // string and SD512 add nothing.
    EXPECT_EQ(byAddr, (std::map<int, int>{{100, 1}, {101, 4464}, {9810, 1}, {9811, 3}}));
    EXPECT_TRUE(bits.empty());

    // Back from registers: the counter's words join into one DINT; a register past the counters that no
    // element maps to gives no entry.
    CSoftAddrMap created;
    // With true, entries are created for registers the map does not have yet. The type follows
    // from the address: the counter pair becomes a DINT, the D register an INT.
    protocol.UpdateMapFromWordList({{9810, 1}, {9811, 3}, {9812, 5}, {100, 0xFFFF}}, created, true);
    ASSERT_NE(created.Find(MakeSoftAddrKey(ZQM_DATA_DINT, QStringLiteral("C255"))), nullptr);
    EXPECT_EQ(created.Find(MakeSoftAddrKey(ZQM_DATA_DINT, QStringLiteral("C255")))->m_strValue,
              QStringLiteral("65539"));
    EXPECT_EQ(created.Find(MakeSoftAddrKey(ZQM_DATA_DINT, QStringLiteral("C256"))), nullptr);
    EXPECT_EQ(created.Find(MakeSoftAddrKey(ZQM_DATA_INT, QStringLiteral("C312"))), nullptr);
    EXPECT_EQ(created.GetCount(), 2);
    // A created INT entry shows the register as unsigned, so 0xFFFF reads 65535 and not -1.
    EXPECT_EQ(created.Find(MakeSoftAddrKey(ZQM_DATA_INT, QStringLiteral("D100")))->m_strValue,
              QStringLiteral("65535"));

    // With false, the entries already in the map take the values. D100 is a DINT there, so 0xFFFF
    // and 0xFFFE join into 0xFFFFFFFE, which is -2 as a signed number.
    protocol.UpdateMapFromWordList({{100, 0xFFFF}, {101, 0xFFFE}}, map, false);
    EXPECT_EQ(d->m_strValue, QStringLiteral("-2"));
}

TEST(ModbusPacking, ListsSplitIntoFrames) {
    CModbusBuffer buffer;
    CModbusProtocol protocol(&buffer);
    // One more than the 80 coils a frame holds, so the second frame carries a single one.
    BitElemList coils(81, tagBitElemAndValue{0x0102, 1});
    protocol.AddBitPackToSenList(coils, MB_FUNC_WRITE_COILS, 0, true);
    ASSERT_EQ(buffer.GetSendPackSize(), 2);
    // Slave, function, a count byte, three bytes per coil (address and value) and the CRC: 245
    // bytes.
    EXPECT_EQ(SentBytes(protocol, buffer, 0).size(), 2 + 1 + 80 * 3 + 2u);
    Bytes second = SentBytes(protocol, buffer, 1);
    // The CRC is cut off, so the expected bytes can be written by hand.
    second.resize(second.size() - 2);
    EXPECT_EQ(second, (Bytes{0x01, 0x66, 1, 0x01, 0x02, 1}));

    // The queue must be emptied between the parts, or the size checks would count the earlier
    // frames too.
    buffer.ClearSendPack();
    // Registers split after 60. With false the value 0x1170 is left out, and the last frame ends
    // with the count 1 and the address 0x0064.
    WordElemList regs(61, tagWordElemAndValue{0x0064, 0x1170});
    protocol.AddWORDPackToSenList(regs, MB_FUNC_CONTROL, MB_CTL_UNFORCE_REGS, false);
    ASSERT_EQ(buffer.GetSendPackSize(), 2);
    Bytes last = SentBytes(protocol, buffer, 1);
    last.resize(last.size() - 2);
    EXPECT_EQ(last, (Bytes{0x01, 0x6A, 8, 1, 0x00, 0x64}));

    buffer.ClearSendPack();
    protocol.PackMonWord(regs, MB_FUNC_DOWNLOAD, MB_DOWN_WATCH_REGS, 9);
    ASSERT_EQ(buffer.GetSendPackSize(), 2);
    Bytes watch = SentBytes(protocol, buffer, 1);
    watch.resize(watch.size() - 2);
    // After the list code 7 comes the packet number, 254 for the last one, and then the caller's
    // argument 9. The register values are not sent, only the address.
    EXPECT_EQ(watch, (Bytes{0x01, 0x68, 7, 254, 9, 0, 1, 0x00, 0x64}));
    // The first of the two packets has number 1.
    EXPECT_EQ(SentBytes(protocol, buffer, 0)[3], 1);
}

TEST(ModbusPacking, FilePackets) {
    CModbusBuffer buffer;
    CModbusProtocol protocol(&buffer);
    // Exactly two packets of 240 bytes: an even division must not add an empty third one. Each
    // packet is 242 long because the type and the packet number come first.
    const Bytes file(480, 0x5A);
    ASSERT_EQ(protocol.PackData(MODBUS_MULTI_PACKET, file.data(), 480, MB_FUNC_DOWNLOAD, 95), MODBUS_OK);
    ASSERT_EQ(buffer.GetSendPackSize(), 2);
    const auto& first = *buffer.FirstSendPack();
    EXPECT_EQ(first->data.size(), 242u);
    EXPECT_EQ(first->data[0], 95);
    EXPECT_EQ(first->data[1], 1);
    const auto& last = *std::next(buffer.FirstSendPack());
    EXPECT_EQ(last->data[1], 254);
    EXPECT_EQ(last->data.size(), 242u);

    // Numbers run 1 to 253 and start again; the last packet is always 254.
    const Bytes big(255 * 240, 0);
    ASSERT_EQ(protocol.PackData(MODBUS_MULTI_PACKET, big.data(), int(big.size()), MB_FUNC_DOWNLOAD, 93),
              MODBUS_OK);
    // The two packets of the first file are gone without a ClearSendPack, so PackData empties the
    // queue itself.
    ASSERT_EQ(buffer.GetSendPackSize(), 255);
    auto it = buffer.FirstSendPack();
    EXPECT_EQ((*std::next(it, 252))->data[1], 253);
    EXPECT_EQ((*std::next(it, 253))->data[1], 1);
    EXPECT_EQ((*std::next(it, 254))->data[1], 254);

    // 105 is not a file type, and the 7 below is not a known packet mode; both are refused.
    EXPECT_EQ(protocol.PackData(MODBUS_MULTI_PACKET, file.data(), 480, MB_FUNC_DOWNLOAD, 105),
              MODBUS_ERR_PACK);
    EXPECT_EQ(protocol.PackData(7, file.data(), 480, MB_FUNC_DOWNLOAD, 95), MODBUS_ERR_PACK);
    // An empty file is no error but queues nothing, and the packets of the big file are gone as
    // well.
    EXPECT_EQ(protocol.PackData(MODBUS_MULTI_PACKET, file.data(), 0, MB_FUNC_DOWNLOAD, 95), MODBUS_OK);
    EXPECT_FALSE(buffer.IsHasSendPack());
}

// The information record of a control reply (echoed code 16 first): the tunnel's twin stops at member 29.
TEST(ModbusDecoders, InformationRecord) {
    std::vector<std::uint8_t> data{16};
    // Each record byte holds its own offset, so an expected value shows where it was read: 0x1A1B
    // stands at bytes 26 and 27, and 0x2A2B2829 is the two words at 40 and 42, low word first.
    for (int i = 0; i < 62; ++i)
        data.push_back(std::uint8_t(i));
    // Without this the offsets 0 and 1 would be read as model 1. The index is one higher than the
    // record offset because of the echoed code.
    data[1] = 0x02; // model 0x0203, not an older one
    data[2] = 0x03;
    const auto fill = [&](CModbusBuffer& buffer) {
        auto reply = std::make_unique<CMbusFrame>();
        reply->nSlave = 1;
        reply->nFunc = MB_FUNC_CONTROL;
        // The lambda copies the bytes, so both buffers decode the same record.
        reply->data = data;
        reply->nDataLen = std::uint8_t(data.size() + 4);
        buffer.AddPackToReceiveList(std::move(reply));
    };
    CModbusBuffer modbus;
    CModbusBufferGPRS gprs;
    fill(modbus);
    fill(gprs);
    tagZQMInfo viaModbus, viaGprs;
    // A marker value: it must be overwritten by the Modbus decoder and survive the GPRS one.
    viaModbus.wMember30 = viaGprs.wMember30 = 0xEEEE;
    ASSERT_EQ(modbus.WriteZQMInfo(viaModbus), 1);
    ASSERT_EQ(gprs.WriteZQMInfo(viaGprs), 1);
    for (const tagZQMInfo* info : {&viaModbus, &viaGprs}) {
        EXPECT_EQ(info->wModel, 0x0203);
        EXPECT_EQ(info->words3[11], 0x1A1B);
        EXPECT_EQ(info->dwords15[3], 0x2A2B2829u);
        EXPECT_EQ(info->words23[0], 0x2C2D);
        EXPECT_EQ(info->wMember29, 0x3839);
    }
    EXPECT_EQ(viaModbus.wMember30, 0x3A3B);
    EXPECT_EQ(viaModbus.wMember31, 0x3C3D);
    EXPECT_EQ(viaGprs.wMember30, 0xEEEE);
}

// Records shorter than the members they always carry fail in both twins and change nothing.
TEST(ModbusDecoders, InformationRecordShorterThanItsLayout) {
    const auto reply = [](size_t recordSize, std::uint16_t model) {
        auto frame = std::make_unique<CMbusFrame>();
        frame->nSlave = 1;
        frame->nFunc = MB_FUNC_CONTROL;
        // One byte more than the record, for the echoed code in front. The record needs at least
        // two bytes, since the model is written into it below.
        frame->data.assign(recordSize + 1, 0x11);
        frame->data[0] = MB_CTL_INFO;
        frame->data[1] = std::uint8_t(model >> 8);
        frame->data[2] = std::uint8_t(model);
        return frame;
    };
    // For model 0x0203 both decoders need 44 bytes. For model 25 the Modbus decoder needs 52,
    // while the GPRS one is content with 51.
    const struct {
        size_t size;
        std::uint16_t model;
        int modbus, gprs;
    } cases[] = {{2, 0x0203, 0, 0}, {43, 0x0203, 0, 0}, {44, 0x0203, 1, 1}, {51, 25, 0, 1}, {52, 25, 1, 1}};
    for (const auto& c : cases) {
        CModbusBuffer modbus;
        CModbusBufferGPRS gprs;
        modbus.AddPackToReceiveList(reply(c.size, c.model));
        gprs.AddPackToReceiveList(reply(c.size, c.model));
        tagZQMInfo viaModbus, viaGprs;
        // If a decoder fails, this marker must still be there, which shows that the length is
        // checked before the model is written.
        viaModbus.wModel = viaGprs.wModel = 0xBEEF;
        EXPECT_EQ(modbus.WriteZQMInfo(viaModbus), c.modbus) << c.size;
        EXPECT_EQ(gprs.WriteZQMInfo(viaGprs), c.gprs) << c.size;
        EXPECT_EQ(viaModbus.wModel, c.modbus ? c.model : 0xBEEF) << c.size;
        EXPECT_EQ(viaGprs.wModel, c.gprs ? c.model : 0xBEEF) << c.size;
    }
}

TEST(ModbusConversions, ControlCodes) {
    EXPECT_EQ(CModbusProtocol::GetCTLCodeFromCmdCode(84), 3);
    EXPECT_EQ(CModbusProtocol::GetCTLCodeFromCmdCode(139), 65);
    // -1 marks a command without a control code, so the result has to be tested as an int before
    // it is narrowed to a byte.
    EXPECT_EQ(CModbusProtocol::GetCTLCodeFromCmdCode(118), -1);
    EXPECT_EQ(CModbusProtocol::GetFileTypeCodeFromCmdCode(104), 104);
    EXPECT_EQ(CModbusProtocol::GetFileTypeCodeFromCmdCode(105), -1);
}

// wFrameLen counts slave, function, start and quantity: 1 + 1 + 2 + 2 = 6, without the CRC.
std::unique_ptr<CMbusFrame> ReadRequest(int start, int count) {
    auto frame = std::make_unique<CMbusFrame>();
    frame->nSlave = 1;
    frame->nFunc = MB_FUNC_READ_REGS;
    frame->wStart = std::uint16_t(start);
    frame->wQuantity = std::uint16_t(count);
    frame->nDataLen = std::uint8_t(count);
    frame->wFrameLen = 6;
    return frame;
}

// The registers are given as bytes, high byte first, two per register. The length is the six bytes
// of a read request plus the byte count and the data, so 11 for two registers.
std::unique_ptr<CMbusFrame> WriteRequest(int start, const Bytes& registers) {
    auto frame = std::make_unique<CMbusFrame>();
    frame->nSlave = 1;
    frame->nFunc = MB_FUNC_WRITE_REGS;
    frame->wStart = std::uint16_t(start);
    frame->wQuantity = std::uint16_t(registers.size() / 2);
    frame->nDataLen = std::uint8_t(registers.size());
    frame->data = registers;
    frame->wFrameLen = std::uint16_t(7 + registers.size());
    return frame;
}

// Standard functions against libmodbus: the same cases over RTU and over TCP.
class ModbusAgainstLibmodbus : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (GetParam() == 0) {
            // The RTU run needs a pty pair made outside the test: the master opens the end "pc",
            // the slave the end "ctl". Without the variable the RTU cases are skipped, while the
            // TCP ones still run.
            const QString dir = qEnvironmentVariable("LADRION_PTY_DIR");
            if (dir.isEmpty())
                GTEST_SKIP() << "needs the socat pty pair fixture";
            platform::Settings::SetStoreFolder(m_dir.path());
            platform::SetSerialDevicePath(kProtocolPort, dir + QStringLiteral("/pc"));
            m_slave = std::make_unique<LibmodbusSlave>(
                QStringList{QStringLiteral("rtu"), dir + QStringLiteral("/ctl")});
            m_info.nPort = kProtocolPort;
        } else {
            m_slave = std::make_unique<LibmodbusSlave>(QStringList{QStringLiteral("tcp")});
            m_info.dwIPAddr = htonl(INADDR_LOOPBACK);
            m_info.nTcpPort = m_slave->Port();
        }
        ASSERT_TRUE(m_slave->Ready());
        m_info.nTimeoutMs = 500;
        m_protocol.SetInterface(GetParam());
        ASSERT_EQ(m_protocol.OpenSerial(m_info), 1);
    }
    // GoogleTest runs this after a skipped SetUp too, so CloseSerial must cope with a port that
    // was never opened.
    void TearDown() override {
        m_protocol.CloseSerial();
        platform::Settings::SetStoreFolder(QString());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<LibmodbusSlave> m_slave;
    tagModbusSerialInfo m_info;
    CModbusBuffer m_buffer;
    CModbusProtocol m_protocol{&m_buffer};
};

TEST_P(ModbusAgainstLibmodbus, ReadWriteAndException) {
    m_protocol.AddFrame(ReadRequest(5000, 20));
    ASSERT_EQ(m_protocol.SendProcess(MODBUS_CONTROL, MODBUS_KEEP_REPLY), MODBUS_OK);
    ASSERT_EQ(m_buffer.GetReceivePackSize(), 1);
    // A reference into the receive list, not to be used after the ClearReceivePack below.
    const CMbusFrame& reply = **m_buffer.FirstReceivePack();
    ASSERT_EQ(reply.data.size(), 40u);
    // 5000 is 0x1388 and 5019 is 0x139B. Register n of the reply stands at byte 2 * n, so the last
    // of the twenty is at 38 and 39.
    EXPECT_EQ(reply.data[0], 0x13); // register 5000 holds 5000
    EXPECT_EQ(reply.data[1], 0x88);
    EXPECT_EQ(reply.data[38], 0x13); // register 5019
    EXPECT_EQ(reply.data[39], 0x9B);
    m_buffer.ClearReceivePack();

    m_protocol.AddFrame(WriteRequest(10, {0x12, 0x34, 0xAB, 0xCD}));
    // The reply is checked but not kept; the values are proved by reading the registers back.
    ASSERT_EQ(m_protocol.SendProcess(MODBUS_ELEM_WRITE, MODBUS_DROP_REPLY), MODBUS_OK);
    EXPECT_FALSE(m_buffer.IsHasReceivePack());
    m_protocol.AddFrame(ReadRequest(10, 2));
    ASSERT_EQ(m_protocol.SendProcess(MODBUS_CONTROL, MODBUS_KEEP_REPLY), MODBUS_OK);
    EXPECT_EQ((*m_buffer.FirstReceivePack())->data, (Bytes{0x12, 0x34, 0xAB, 0xCD}));
    m_buffer.ClearReceivePack();

    // Beyond the slave's mapping: 0x83 02, an exception and not "another slave".
    m_protocol.AddFrame(ReadRequest(6990, 20));
    EXPECT_EQ(m_protocol.SendProcess(MODBUS_CONTROL, MODBUS_KEEP_REPLY), MODBUS_ERR_EXCEPTION + 2);
    EXPECT_FALSE(m_buffer.IsHasReceivePack());
    // A failed exchange also empties the send queue, so the next SendProcess does not repeat the
    // refused request.
    EXPECT_FALSE(m_buffer.IsHasSendPack());
}

INSTANTIATE_TEST_SUITE_P(RtuAndTcp, ModbusAgainstLibmodbus, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Rtu" : "Tcp"; });

TEST(ModbusExchange, PortNotOpenAndNoReply) {
    CModbusBuffer buffer;
    CModbusProtocol protocol(&buffer);
    protocol.AddFrame(ReadRequest(0, 1));
    EXPECT_EQ(protocol.SendProcess(MODBUS_CONTROL, MODBUS_KEEP_REPLY), MODBUS_ERR_PORT);
    // The request is discarded when the port is closed, so it cannot go out later with another
    // one.
    EXPECT_FALSE(buffer.IsHasSendPack());
    EXPECT_EQ(protocol.IsSerialOpen(), MODBUS_ERR_PORT);
    EXPECT_EQ(protocol.UpLoadProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, 99), MODBUS_ERR_PORT);
    // SD512 has no register, and this is reported ahead of the closed port: the element is
    // converted before the port is looked at.
    EXPECT_EQ(protocol.UpLoadSerialsWordProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, 70,
                                                QStringLiteral("SD512"), 4),
              MODBUS_ERR_ELEM);
}

} // namespace
