#pragma once
// The module tool's dialogs and views in process: the tools harness with the English language table, the
// application object, the master's painting waits and its link on COM7 at the shortest reply time-out.
// A module end of our own on COM7 keeps a register image and answers reads and writes from it.

#include "toolsfixture.h"

#include "fakemodule.h"

#include "tools/qelm/core/qelmdata.h"

#include <QHash>

#include <memory>
#include <mutex>

constexpr int kTestCom = 7;

namespace qelm {
class CQelmApp;
} // namespace qelm

class QelmViewFixture : public ToolsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A module of a shipped type (Config/qelm/<type>.module) at the station.
    static qelm::CQelmModuleData ShippedModule(int type, int station);

    std::unique_ptr<qelm::CQelmApp> m_app;
};

// Holding registers of one or more stations: each holds its own address until written. Reads and writes
// are answered from them; a station not listed stays silent; an address in the failing set gets an
// exception reply.
class RegisterImage {
public:
    explicit RegisterImage(QList<int> stations = {1}) : m_stations(std::move(stations)) {}
    FakeModule::Reply Answer(const QByteArray& request);
    std::uint16_t Value(int station, std::uint16_t address) const;
    void Set(int station, std::uint16_t address, std::uint16_t value);
    void Fail(std::uint16_t address) {
        std::lock_guard lock(m_mutex);
        m_failing.append(address);
    }
    // Requests of the link probe (a read of register 0) seen, per station.
    int Probes(int station) const;
    int delayMs = 0;

private:
    mutable std::mutex m_mutex;
    QList<int> m_stations;
    QList<std::uint16_t> m_failing;
    QHash<quint32, std::uint16_t> m_written;
    QHash<int, int> m_probes;
};
