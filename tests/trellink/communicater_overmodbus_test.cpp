// The facade bound to the Modbus master, against the simulator as a Modbus slave over RTU on its pty and
// over Modbus TCP.
#include "facadefixture.h"
#include "softaddrhelpers.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"

#include <QFile>

namespace {

// Drives the CCommunicater facade with PROTOCOL_MODBUS selected against a simulator process, once
// over a serial pty and once over loopback TCP. The fixture starts a new simulator for each test,
// points the facade's static state at it and destroys that state afterwards. The tests then send
// control commands, element values and files through the facade and compare result codes, posted
// messages and the data read back. Steps within a test build on each other, since the simulator
// keeps what earlier calls wrote.
enum class ModbusLink { Rtu, Tcp };

// The element supplies its own key, so e must not be null. The raw pointer goes into the map and
// is not deleted here.
void Add(CSoftAddrMap& map, tagSoftAddr* e) {
    map.SetAt(e->GetKey(), e);
}

class FacadeOverModbus : public ::testing::TestWithParam<ModbusLink> {
protected:
    static constexpr int kPort = 13;
    void SetUp() override {
        EnsureCoreApplication();
        platform::Settings::SetStoreFolder(m_dir.path());
        const bool rtu = GetParam() == ModbusLink::Rtu;
        // TCP port 0 leaves the choice of port to the simulator's side; the number in use is read
        // back with Port(), which is why Ready() has to hold first.
        m_sim = std::make_unique<SimulatorProcess>(
            QStringList{QStringLiteral("--modbus")} +
            (rtu ? QStringList{QStringLiteral("--pty")}
                 : QStringList{QStringLiteral("--tcp"), QStringLiteral("0")}));
        ASSERT_TRUE(m_sim->Ready());
        tagModbusSerialInfo info;
        if (rtu) {
            // kPort is just a label: the mapping set here leads serial port 13 to the simulator's
            // pty, so no real device of that number is needed.
            platform::SetSerialDevicePath(kPort, m_sim->PtyPath());
            info.nPort = kPort;
        } else {
            info.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
            info.nTcpPort = m_sim->Port();
        }
        info.nTimeoutMs = 500;
        // SetProtocal takes a pointer, hence the named constant. Protocol and interface are chosen
        // before the settings are handed over, so that they apply to the right link.
        const EnumProtocalType modbus = PROTOCOL_MODBUS;
        CCommunicater::SetProtocal(&modbus);
        CCommunicater::SetInterface(rtu ? INTERFACE_COM : INTERFACE_TCP);
        CCommunicater::SetCommunicatModbusCfg(&info, nullptr);
    }
    // The facade's state is static and would otherwise carry the Modbus binding into the next
    // test. It is destroyed while the simulator still exists, because m_sim goes with the fixture
    // object after TearDown.
    void TearDown() override {
        CCommunicater::Destroy();
        platform::Settings::SetStoreFolder(QString());
    }
    QTemporaryDir m_dir;
    std::unique_ptr<SimulatorProcess> m_sim;
};

TEST_P(FacadeOverModbus, ControlAndRecords) {
    MessageRecorder window;
    EXPECT_EQ(CCommunicater::SingleCommand(CMD_RUN, &window, EXECUTE_ASYNC, LEVEL_BACKGROUND), 1);
    EXPECT_EQ(CCommunicater::GetZQMState(nullptr, &window, EXECUTE_ASYNC, LEVEL_BACKGROUND), 1);
    // One wait covers both requests: they were queued in this order at the same level, so once the
    // state message is there the run message has been recorded and index 0 below exists.
    ASSERT_TRUE(WaitFor(window, WM_COMM_STATE, 1));
    EXPECT_EQ(window.Of(WM_COMM_COMMAND_DONE)[0], (std::pair<quintptr, qintptr>{CMD_RUN, COMM_RESULT_DONE}));
    EXPECT_EQ(window.Of(WM_COMM_STATE)[0], (std::pair<quintptr, qintptr>{0, 1}));

    tagZQMInfo info;
    ASSERT_EQ(CCommunicater::GetZQMInfo(&info, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(info.wModel, 0x0203);
    const tagZQMTime set{2024, 2, 29, 23, 59, 58, 4};
    ASSERT_EQ(CCommunicater::SetZQMClock(&set, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    tagZQMTime read;
    ASSERT_EQ(CCommunicater::GetZQMClock(&read, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(read.wYear, 2024);
    EXPECT_EQ(read.wMonth, 2);
    // The order matters: at first the empty password is accepted and "bad" refused; then "secret"
    // is set, and the last check shows that the new password took effect.
    EXPECT_EQ(CCommunicater::CheckPassword(CMD_CHECK_PASSWORD1, QString(), EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_EQ(
        CCommunicater::CheckPassword(CMD_CHECK_PASSWORD1, QStringLiteral("bad"), EXECUTE_SYNC, LEVEL_URGENT),
        COMM_RESULT_REFUSED_PASSWORD);
    EXPECT_EQ(CCommunicater::SettingPassword(CMD_SET_PASSWORD1, QString(), QStringLiteral("secret"),
                                             EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_EQ(CCommunicater::CheckPassword(CMD_CHECK_PASSWORD1, QStringLiteral("secret"), EXECUTE_SYNC,
                                           LEVEL_URGENT),
              COMM_RESULT_DONE);
}

TEST_P(FacadeOverModbus, ElementsAndWatchList) {
    CSoftAddrMap values;
    Add(values, Element("D100", ZQM_DATA_WORD, "4321"));
    Add(values, Element("M5", ZQM_DATA_BOOL, "ON"));
    ASSERT_EQ(CCommunicater::WriteElemValue(&values, nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    CSoftAddrMap force;
    Add(force, Element("M7", ZQM_DATA_BOOL, "ON"));
    ASSERT_EQ(CCommunicater::Force(&force, nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    CSoftAddrMap forced;
    ASSERT_EQ(CCommunicater::ReadFouceElemTable(&forced, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(ValueOf(forced, "M7", ZQM_DATA_BOOL), QStringLiteral("ON"));
    ASSERT_EQ(CCommunicater::Unforce(&force, nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    // The map is emptied before it is used again; otherwise M7 from the first read could still be
    // in it and IsEmpty() would say nothing about the second read.
    forced.FreeAllElements();
    ASSERT_EQ(CCommunicater::ReadFouceElemTable(&forced, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_TRUE(forced.IsEmpty());

    CMonitElemBuffer buffer;
    CSoftAddrMap watch;
    Add(watch, Element("D100", ZQM_DATA_WORD));
    Add(watch, Element("M5", ZQM_DATA_BOOL));
    // One buffer makes the whole round: it is filled from the watch map, sent as the list, filled
    // with values by the read, and unpacked into a second map.
    ASSERT_EQ(buffer.WriteMonitBuf(watch, 0), 1);
    ASSERT_EQ(CCommunicater::WriteWatchElem(0, PROG_TYPE_MAIN, &buffer, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    ASSERT_EQ(CCommunicater::ReadWatchElemValue(&buffer, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    CSoftAddrMap seen;
    ASSERT_EQ(buffer.ReadMonitBuf(seen), 1);
    EXPECT_EQ(ValueOf(seen, "D100", ZQM_DATA_WORD), QStringLiteral("4321"));
    EXPECT_EQ(ValueOf(seen, "M5", ZQM_DATA_BOOL), QStringLiteral("ON"));

    QVector<std::uint16_t> words;
    // Starting one element below D100 checks both address and order: D99 was not written and reads
    // 0, D100 follows with 4321. A start address off by one would shift the pair.
    ASSERT_EQ(
        CCommunicater::ReadSeriesWordElem(0, QStringLiteral("D99"), 2, &words, EXECUTE_SYNC, LEVEL_URGENT),
        COMM_RESULT_DONE);
    EXPECT_EQ(words, (QVector<std::uint16_t>{0, 4321}));
}

TEST_P(FacadeOverModbus, FileDownloadAndUpload) {
    QByteArray content(700, '\0');
    // The product is cut to one byte, for example i = 20 gives 260, stored as 4. As 13 is odd, the
    // pattern repeats after 256 bytes and not sooner, so a shifted or swapped piece shows up in
    // the comparison.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 13);
    const QString path = m_dir.filePath(QStringLiteral("PLCAPP.POU"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    MessageRecorder window;
    EXPECT_EQ(
        CCommunicater::Download(path, EnumCommunicaterCmd(96), &window, EXECUTE_ASYNC, LEVEL_BACKGROUND), 1);
    const QString back = m_dir.filePath(QStringLiteral("back.pou"));
    EXPECT_EQ(CCommunicater::Upload(back, EnumCommunicaterCmd(102), &window, EXECUTE_ASYNC, LEVEL_BACKGROUND),
              1);
    // Both transfers run in the background, so back.pou may be read only after the second message.
    // The upload fetches what the download stored, and the messages must come in that order, each
    // with the result first and the command code second.
    ASSERT_TRUE(WaitFor(window, WM_COMM_TRANSFER_DONE, 2));
    EXPECT_EQ(window.Of(WM_COMM_TRANSFER_DONE),
              (std::vector<std::pair<quintptr, qintptr>>{{COMM_RESULT_DONE, 96}, {COMM_RESULT_DONE, 102}}));
    QFile up(back);
    ASSERT_TRUE(up.open(QIODevice::ReadOnly));
    EXPECT_EQ(up.readAll(), content);
}

// The lambda supplies the last part of the test name, as in
// Links/FacadeOverModbus.ControlAndRecords/Rtu.
INSTANTIATE_TEST_SUITE_P(Links, FacadeOverModbus, ::testing::Values(ModbusLink::Rtu, ModbusLink::Tcp),
                         [](const auto& info) { return info.param == ModbusLink::Rtu ? "Rtu" : "Tcp"; });

} // namespace
