// The Modbus master's own functions 0x66 to 0x6A and their reply decoders against the controller
// simulator's Modbus slave, over RTU on a pty and over Modbus TCP.
#include "linktestsupport.h"
#include "simulatorprocess.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/serialpath.h"
#include "platform/settings.h"
#include "trellink/modbusprotocol.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

// Start registers the pty's path under this number and puts the same number in m_info.nPort, so
// the two must agree for the open to reach the simulator.
constexpr int kMakerPort = 13;

// The key joins type and element name, so a lookup under another type misses: D7 stored as
// ZQM_DATA_INT is not found as ZQM_DATA_DINT.
QString Key(int type, const char* elem) {
    return MakeSoftAddrKey(type, QString::fromLatin1(elem));
}

// Values are text whatever the type, "ON" for a bit and "70000" for a double word; the conversion
// to coils and registers happens later in GetElemValueListFromMap.
void AddEntry(CSoftAddrMap& map, const char* elem, int type, const char* value) {
    auto* entry = new tagSoftAddr(QString::fromLatin1(elem), 0, QString(), type, 0);
    entry->m_strValue = QString::fromLatin1(value);
    map.SetAt(entry->GetKey(), entry);
}

// The parameter is the interface number handed to SetInterface: 0 runs a test over RTU, 1 over
// TCP. Tests call Start themselves instead of relying on SetUp, because some need extra simulator
// arguments or a file that exists before the process starts.
class MakerFunctions : public ::testing::TestWithParam<int> {
protected:
    // Returns void because the ASSERT macros leave with a plain return. The steps are ordered: the
    // simulator must be ready before its pty path or port is asked for, and m_info must be
    // complete before OpenSerial.
    void Start(const QStringList& extra = {}) {
        // Comes before SetSerialDevicePath, so the test's port path is set while the store folder
        // is the temporary one.
        platform::Settings::SetStoreFolder(m_dir.path());
        m_transcript = m_dir.filePath(QStringLiteral("t.log"));
        QStringList args{QStringLiteral("--modbus"), QStringLiteral("--transcript"), m_transcript};
        // TCP port 0 lets the system pick a free port; the real number is read back through Port()
        // below.
        args << (GetParam() == 0 ? QStringList{QStringLiteral("--pty")}
                                 : QStringList{QStringLiteral("--tcp"), QStringLiteral("0")});
        m_sim = std::make_unique<SimulatorProcess>(args + extra);
        ASSERT_TRUE(m_sim->Ready());
        if (GetParam() == 0) {
            platform::SetSerialDevicePath(kMakerPort, m_sim->PtyPath());
            m_info.nPort = kMakerPort;
        } else {
            // The address is in network byte order, while nTcpPort next to it is a plain
            // host-order number.
            m_info.dwIPAddr = htonl(INADDR_LOOPBACK);
            m_info.nTcpPort = m_sim->Port();
        }
        m_info.nTimeoutMs = 300;
        m_protocol.SetInterface(GetParam());
        ASSERT_EQ(m_protocol.OpenSerial(m_info), 1);
    }
    void TearDown() override {
        m_protocol.CloseSerial();
        platform::Settings::SetStoreFolder(QString());
    }
    // Sends one control code without a payload. Old replies are dropped first, so the decoder
    // called afterwards works on this reply alone; MODBUS_KEEP_REPLY is what leaves it in
    // m_buffer.
    int Control(std::uint8_t code) {
        m_buffer.ClearReceivePack();
        m_protocol.PackExtendSingleCmd(code);
        return m_protocol.SendProcess(MODBUS_CONTROL, MODBUS_KEEP_REPLY);
    }
    // Requests of one function in the transcript.
    int RequestsOf(const char* func) {
        // Reads the whole transcript again on each call, because the simulator may still be adding
        // to it. A file that cannot be opened gives -1, which no expected count can match.
        QFile file(m_transcript);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        int count = 0;
        // The second field is the direction and the third the function in hex. QList::value
        // returns an empty array past the end, so short or blank lines add nothing.
        for (const QByteArray& line : file.readAll().split('\n'))
            count += line.split(' ').value(1) == "rx" && line.split(' ').value(2) == func;
        return count;
    }

    QTemporaryDir m_dir;
    QString m_transcript;
    std::unique_ptr<SimulatorProcess> m_sim;
    tagModbusSerialInfo m_info;
    // Declared before m_protocol, which is given its address, so the buffer is built first and
    // destroyed last.
    CModbusBuffer m_buffer;
    CModbusProtocol m_protocol{&m_buffer};
};

TEST_P(MakerFunctions, ElementWritesAndWordSeries) {
    Start();
    CSoftAddrMap map;
    // 70000 is 1 * 65536 + 4464, so D100 gets 1 and D101 gets 4464. C255 below splits the same
    // way: 65539 is 1 * 65536 + 3.
    AddEntry(map, "D100", ZQM_DATA_DINT, "70000");
    AddEntry(map, "C255", ZQM_DATA_DINT, "65539");
    AddEntry(map, "M2048", ZQM_DATA_BOOL, "ON");
    WordElemList words;
    BitElemList bits;
    ASSERT_EQ(CModbusProtocol::GetElemValueListFromMap(&map, words, bits), 1);
    // Both calls only queue frames; the single SendProcess below sends the coil and the register
    // writes together.
    m_protocol.AddBitPackToSenList(bits, MB_FUNC_WRITE_COILS, 0, true);
    m_protocol.AddWORDPackToSenList(words, MB_FUNC_WRITE_WORDS, 0, true);
    ASSERT_EQ(m_protocol.SendProcess(MODBUS_ELEM_WRITE, MODBUS_DROP_REPLY), MODBUS_OK);

    // D100 and D101 hold the two halves, high first; read back by word series and by function 3.
    ASSERT_EQ(m_protocol.UpLoadSerialsWordProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, MB_UP_WORD_SERIES,
                                                  QStringLiteral("D100"), 2),
              MODBUS_OK);
    QVector<std::uint16_t> series;
    ASSERT_EQ(m_buffer.ReadSeriersWordElemValue(series), 1);
    EXPECT_EQ(series, (QVector<std::uint16_t>{1, 4464}));
    // Needed so that FirstReceivePack below is the reply to function 3 and not the word series.
    m_buffer.ClearReceivePack();

    auto read = std::make_unique<CMbusFrame>();
    read->nSlave = 1;
    read->nFunc = MB_FUNC_READ_REGS;
    // 9810 and 9811 are the two registers of the 32-bit counter C255, high word first.
    read->wStart = 9810;
    read->wQuantity = 2;
    m_protocol.AddFrame(std::move(read));
    ASSERT_EQ(m_protocol.SendProcess(MODBUS_CONTROL, MODBUS_KEEP_REPLY), MODBUS_OK);
    // The frame's data starts after the byte count, so two registers give exactly four bytes.
    EXPECT_EQ((*m_buffer.FirstReceivePack())->data, (std::vector<std::uint8_t>{0, 1, 0, 3}));

    // A word series longer than one packet.
    m_buffer.ClearReceivePack();
    // 300 registers are 600 bytes, more than one Modbus frame can hold. The series starts at D0,
    // so index 100 is D100 and index 101 is D101.
    ASSERT_EQ(m_protocol.UpLoadSerialsWordProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, MB_UP_WORD_SERIES,
                                                  QStringLiteral("D0"), 300),
              MODBUS_OK);
    EXPECT_GT(m_buffer.GetReceivePackSize(), 1);
    ASSERT_EQ(m_buffer.ReadSeriersWordElemValue(series), 1);
    // The vector still held two values from the first series; a size of 300 and not 302 shows that
    // the decoder replaces its contents.
    ASSERT_EQ(series.size(), 300);
    EXPECT_EQ(series[100], 1);
    EXPECT_EQ(series[101], 4464);
}

TEST_P(MakerFunctions, ForceTableAndWatchValues) {
    Start();
    CSoftAddrMap forced;
    AddEntry(forced, "Y3", ZQM_DATA_BOOL, "ON");
    AddEntry(forced, "D7", ZQM_DATA_INT, "-2");
    WordElemList words;
    BitElemList bits;
    ASSERT_EQ(CModbusProtocol::GetElemValueListFromMap(&forced, words, bits), 1);
    // The last argument true packs a value after each address; the unforce calls further down pass
    // false and send addresses alone.
    m_protocol.AddBitPackToSenList(bits, MB_FUNC_CONTROL, MB_CTL_FORCE_COILS, true);
    m_protocol.AddWORDPackToSenList(words, MB_FUNC_CONTROL, MB_CTL_FORCE_REGS, true);
    ASSERT_EQ(m_protocol.SendProcess(MODBUS_ELEM_WRITE, MODBUS_DROP_REPLY), MODBUS_OK);

    ASSERT_EQ(m_protocol.UpLoadProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, MB_UP_FORCED_COILS), MODBUS_OK);
    // The replies of both uploads gather in m_buffer, so one decoder call below builds a table
    // with the coil and the register.
    ASSERT_EQ(m_protocol.UpLoadProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, MB_UP_FORCED_REGS), MODBUS_OK);
    CSoftAddrMap table;
    ASSERT_EQ(m_buffer.ReadForceTableFromReceiveBuf(table), 1);
    m_buffer.ClearReceivePack();
    EXPECT_EQ(table.GetCount(), 2);
    ASSERT_NE(table.Find(Key(ZQM_DATA_BOOL, "Y3")), nullptr);
    EXPECT_EQ(table.Find(Key(ZQM_DATA_BOOL, "Y3"))->m_strValue, QStringLiteral("ON"));
    ASSERT_NE(table.Find(Key(ZQM_DATA_INT, "D7")), nullptr);
    // The force table shows the raw register: -2 is 0xFFFE, read as unsigned 65534. The monitor
    // buffer below knows the type and gives -2 for the same register.
    EXPECT_EQ(table.Find(Key(ZQM_DATA_INT, "D7"))->m_strValue, QStringLiteral("65534"));

    // The watch list: the monitor buffer's own entries take the values in their types.
    CSoftAddrMap watched;
    // The starting values differ from the forced ones, so ON and -2 at the end can only have come
    // from the controller.
    AddEntry(watched, "Y3", ZQM_DATA_BOOL, "OFF");
    AddEntry(watched, "D7", ZQM_DATA_INT, "0");
    CMonitElemBuffer monitor;
    ASSERT_EQ(monitor.WriteMonitBuf(watched, 0), 1);
    ASSERT_EQ(CModbusProtocol::GetElemValueListFromMap(&watched, words, bits), 1);
    // The watch lists tell the controller which elements to report; the values come back with the
    // two uploads that follow.
    m_protocol.PackMonBit(bits, MB_FUNC_DOWNLOAD, MB_DOWN_WATCH_COILS, 0);
    m_protocol.PackMonWord(words, MB_FUNC_DOWNLOAD, MB_DOWN_WATCH_REGS, 0);
    ASSERT_EQ(m_protocol.SendProcess(MODBUS_ELEM_WRITE, MODBUS_DROP_REPLY), MODBUS_OK);
    ASSERT_EQ(m_protocol.UpLoadProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, MB_UP_WATCH_COILS), MODBUS_OK);
    ASSERT_EQ(m_protocol.UpLoadProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, MB_UP_WATCH_REGS), MODBUS_OK);
    ASSERT_EQ(m_buffer.WriteWatchElemValue(monitor), 1);
    m_buffer.ClearReceivePack();
    CSoftAddrMap values;
    ASSERT_EQ(monitor.ReadMonitBuf(values), 1);
    EXPECT_EQ(values.Find(Key(ZQM_DATA_BOOL, "Y3"))->m_strValue, QStringLiteral("ON"));
    EXPECT_EQ(values.Find(Key(ZQM_DATA_INT, "D7"))->m_strValue, QStringLiteral("-2"));

    // Unforced, the table is empty.
    m_protocol.AddBitPackToSenList(bits, MB_FUNC_CONTROL, MB_CTL_UNFORCE_COILS, false);
    m_protocol.AddWORDPackToSenList(words, MB_FUNC_CONTROL, MB_CTL_UNFORCE_REGS, false);
    ASSERT_EQ(m_protocol.SendProcess(MODBUS_CONTROL, MODBUS_DROP_REPLY), MODBUS_OK);
    ASSERT_EQ(m_protocol.UpLoadProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, MB_UP_FORCED_COILS), MODBUS_OK);
    CSoftAddrMap empty;
    ASSERT_EQ(m_buffer.ReadForceTableFromReceiveBuf(empty), 1);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST_P(MakerFunctions, ControlRecords) {
    // Members at known places of the information reply: the format word at bytes 4-5, the first two
    // extension words at 28-31 and the motion word at 60-61.
    const QString stateFile = m_dir.filePath(QStringLiteral("state.txt"));
    QFile file(stateFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each byte's value is its own offset in the record (0x1C is 28, 0x3C is 60), so a decoder
    // reading from the wrong place gives a visibly wrong number.
    file.write("format = 0x0405\nextension = 0x1C1D 0x1E1F\nmotion = 0x3C3D\n");
    // Closing flushes the text to disk before Start launches the process that is given the file.
    file.close();
    Start({QStringLiteral("--model"), QStringLiteral("0x0203"), QStringLiteral("--program-check"),
           QStringLiteral("0x5A3C"), QStringLiteral("--state"), stateFile});
    // Command code 84 converts to control code 3. The run state is asked for after it.
    ASSERT_EQ(Control(std::uint8_t(CModbusProtocol::GetCTLCodeFromCmdCode(84))), MODBUS_OK);
    ASSERT_EQ(Control(MB_CTL_RUN_STATE), MODBUS_OK);
    int state = -1;
    ASSERT_EQ(m_buffer.WriteZQMState(state), 1);
    EXPECT_EQ(state, ZQM_STATE_RUN);

    ASSERT_EQ(Control(MB_CTL_CLOCK_READ), MODBUS_OK);
    tagZQMTime time;
    ASSERT_EQ(m_buffer.WriteZQMTime(time), 1);
    // The simulator's current time is not known to the test, so these are bounds and not exact
    // values.
    EXPECT_GE(time.wYear, 2024);
    EXPECT_LE(time.wMonth, 12);

    ASSERT_EQ(Control(MB_CTL_INFO), MODBUS_OK);
    tagZQMInfo info;
    info.dwords19[0] = 77; // members the Modbus record does not carry stay as they were
    info.dwMember37 = 88;
    ASSERT_EQ(m_buffer.WriteZQMInfo(info), 1);
    EXPECT_EQ(info.wModel, 0x0203);
    EXPECT_EQ(info.words3[0], 0x0405);
    // The words arrive as 0x1C1D, 0x1E1F and the first becomes the low half, the reverse of the
    // order used for D100 and D101.
    EXPECT_EQ(info.dwords15[0], 0x1E1F1C1Du); // low word first
    EXPECT_EQ(info.wMember31, 0x3C3D);
    EXPECT_EQ(info.dwords19[0], 77u);
    EXPECT_EQ(info.dwMember37, 88u);

    ASSERT_EQ(Control(std::uint8_t(CModbusProtocol::GetCTLCodeFromCmdCode(117))), MODBUS_OK);
    tagProgramCheck check;
    ASSERT_EQ(m_buffer.WriteProgCheck(check), 1);
    EXPECT_EQ(check.wCheck, 0x5A3C);

    ASSERT_EQ(Control(MB_CTL_MDI_INFO), MODBUS_OK);
    tagMDIInfo mdi;
    ASSERT_EQ(m_buffer.WriteMDIInfo(mdi), 1);
    EXPECT_EQ(mdi.words[0], 1);
    EXPECT_EQ(mdi.words[9], 10);

    // The clock set, then read back.
    const std::uint8_t clock[14] = {0x07, 0xE9, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 1};
    ASSERT_EQ(m_protocol.PackData(MODBUS_CONTROL, clock, 14, MB_FUNC_CONTROL, MB_CTL_CLOCK_SET), MODBUS_OK);
    ASSERT_EQ(m_protocol.SendProcess(MODBUS_CONTROL, MODBUS_DROP_REPLY), MODBUS_OK);
    ASSERT_EQ(Control(MB_CTL_CLOCK_READ), MODBUS_OK);
    ASSERT_EQ(m_buffer.WriteZQMTime(time), 1);
    EXPECT_EQ(time.wYear, 2025);
    EXPECT_EQ(time.wMonth, 3);
    EXPECT_EQ(time.wDay, 4);

    // A wrong password is refused: an exception, not success.
    const std::uint8_t wrong[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    // Packing succeeds because it only queues the bytes; the refusal shows up in the result of
    // SendProcess. Any exception number is accepted here.
    ASSERT_EQ(m_protocol.PackData(MODBUS_CONTROL, wrong, 8, MB_FUNC_CONTROL, 88), MODBUS_OK);
    EXPECT_TRUE(IsModbusException(m_protocol.SendProcess(MODBUS_CONTROL, MODBUS_DROP_REPLY)));
}

TEST_P(MakerFunctions, FileDownloadAndUpload) {
    Start();
    std::vector<std::uint8_t> file(1000);
    // Multiplying by 7 makes each 240-byte packet start with a different byte (0, 144, 32, 176,
    // 64), so swapped packets would change the result.
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = std::uint8_t(i * 7);
    ASSERT_EQ(m_protocol.PackData(MODBUS_MULTI_PACKET, file.data(), int(file.size()), MB_FUNC_DOWNLOAD, 95),
              MODBUS_OK);
    ASSERT_EQ(m_protocol.SendProcess(MODBUS_MULTI_PACKET, MODBUS_DROP_REPLY), MODBUS_OK);
    const int type = CModbusProtocol::GetFileTypeCodeFromCmdCode(101);
    ASSERT_EQ(m_protocol.UpLoadProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, std::uint8_t(type)), MODBUS_OK);
    // 1000 bytes at 240 per packet are four full packets and one of 40.
    EXPECT_EQ(m_buffer.GetReceivePackSize(), 5);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The output must equal the file byte for byte, so whatever precedes the data in each packet
    // has to be stripped.
    ASSERT_EQ(m_buffer.WriteDataFile(out), 1);
    EXPECT_EQ(out.data(), QByteArray(reinterpret_cast<const char*>(file.data()), int(file.size())));
}

// The controller answers every 0x6A request with exception 2: the master tries four times and reports it.
TEST_P(MakerFunctions, ExceptionEndsAfterFourAttempts) {
    Start({QStringLiteral("--modbus-exception"), QStringLiteral("2")});
    // The controller's exception number is added to the base code, so callers can tell which
    // exception it was.
    EXPECT_EQ(Control(MB_CTL_RUN_STATE), MODBUS_ERR_EXCEPTION + 2);
    EXPECT_FALSE(m_buffer.IsHasReceivePack());
    // The transcript is written by another process and may lag behind the reply, hence the
    // polling.
    EXPECT_TRUE(WaitUntil([&] { return RequestsOf("6A") == 4; })) << RequestsOf("6A");
}

INSTANTIATE_TEST_SUITE_P(RtuAndTcp, MakerFunctions, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Rtu" : "Tcp"; });

} // namespace
