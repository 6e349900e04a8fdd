/*
 * Brings the module tool's application up in process with its strings and serial link, and plays
 * the module at the other end from a register map. A request frame enters Answer, which takes
 * station, function and address from it and reads or changes the map that Value and Set reach from
 * the test. One mutex guards that state, so a test may look at it while requests are being
 * answered.
 */
#include "qelmviewfixture.h"

#include "binfolder.h"

#include "tools/qelm/core/communicater.h"
#include "tools/qelm/link/linkwait.h"
#include "tools/qelm/qelmapp.h"

#include "baslet/core/csvdatamanager.h"

using namespace qelm;

void QelmViewFixture::SetUp() {
    ToolsFixture::SetUp();
    ASSERT_EQ(g_language.LoadStringData(LanguageFolder() + QStringLiteral("/1033.lang")), 1);
    m_app = std::make_unique<CQelmApp>();
    qelm::UsePaintingWaits();
    tagSerialInfo link;
    link.nPort = kTestCom;
    link.nBaudRate = 19200;
    link.nParity = 0;
    link.SetStopBitCode(0);
    link.SetReplyTimeoutChoice(0);
    qelm::CCommunicater::Instance().SetPortSettings(&link);
}

// The port is closed and the waiter removed while the application still exists; the base fixture
// goes last, the reverse of SetUp.
void QelmViewFixture::TearDown() {
    qelm::CCommunicater::Instance().ClosePort(false);
    qelm::CTaskThread::SetWaiter({});
    m_app.reset();
    ToolsFixture::TearDown();
}

qelm::CQelmModuleData QelmViewFixture::ShippedModule(int type, int station) {
    qelm::CQelmModuleData module;
    EXPECT_EQ(module.LoadDefinition(ladrion::test::ConfigFile(QStringLiteral("qelm/%1.module").arg(type))),
              1);
    module.m_nStation = station;
    return module;
}

namespace {

// Station 1 and address 0x1004 give 0x00011004, so equal addresses of two stations stay apart.
quint32 Key(int station, std::uint16_t address) {
    return quint32(station) << 16 | address;
}

// High byte first: 0x10, 0x04 gives 0x1004. The unsigned casts keep a byte of 0x80 or more from
// being sign-extended.
std::uint16_t Word(const QByteArray& bytes, int at) {
    return std::uint16_t(std::uint8_t(bytes[at]) << 8 | std::uint8_t(bytes[at + 1]));
}

} // namespace

std::uint16_t RegisterImage::Value(int station, std::uint16_t address) const {
    std::lock_guard lock(m_mutex);
    return m_written.value(Key(station, address), address);
}

void RegisterImage::Set(int station, std::uint16_t address, std::uint16_t value) {
    std::lock_guard lock(m_mutex);
    m_written.insert(Key(station, address), value);
}

int RegisterImage::Probes(int station) const {
    std::lock_guard lock(m_mutex);
    return m_probes.value(station);
}

FakeModule::Reply RegisterImage::Answer(const QByteArray& request) {
    if (request.size() < 8)
        return {};
    const int station = std::uint8_t(request[0]);
    const int function = std::uint8_t(request[1]);
    const std::uint16_t address = Word(request, 2);
    std::lock_guard lock(m_mutex);
    if (!m_stations.contains(station))
        return {};
    QByteArray reply;
    reply.append(char(station));
    if (m_failing.contains(address)) {
        // An exception reply sets the top bit of the function code, so 3 becomes 0x83, followed by
        // exception code 2.
        reply.append(char(function | 0x80)).append(char(2));
    } else if (function == 3) {
        const std::uint16_t count = Word(request, 4);
        if (address == 0 && count == 1)
            ++m_probes[station];
        reply.append(char(3)).append(char(2 * count));
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint16_t value =
                m_written.value(Key(station, std::uint16_t(address + i)), std::uint16_t(address + i));
            reply.append(char(value >> 8)).append(char(value & 0xFF));
        }
    } else if (function == 6) {
        m_written.insert(Key(station, address), Word(request, 4));
        reply = request.left(6);
    } else if (function == 16) {
        const std::uint16_t count = Word(request, 4);
        // The data starts at byte 7, after the byte count; the size test stops a count larger than
        // the frame from reading past its end.
        for (std::uint16_t i = 0; i < count && 7 + 2 * i + 1 < request.size(); ++i)
            m_written.insert(Key(station, std::uint16_t(address + i)), Word(request, 7 + 2 * i));
        reply = request.left(6);
    }
    return {WithCrc(reply.toHex().constData()), delayMs};
}
