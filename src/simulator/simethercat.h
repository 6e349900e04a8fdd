#pragma once
// A stand-in for the controller's EtherCAT master: the slaves of a bus file, answered at the addresses
// of the master and slave system variables. The addresses come from the SystemVar.data the simulator is
// given, laid out here by the controller's rules, so the IDE and the simulator agree by construction.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Sim {

struct EthercatBus {
    struct Slave {
        std::uint32_t vendor = 0, product = 0, revision = 0;
        std::vector<std::uint32_t> slotList;
    };
    std::vector<Slave> slaves;
    int readyAfter = 0; // reads of the ready flag that answer 0 after a restart; -1: never ready
};

// Bit addresses of the members the scan reads.
struct EthercatLayout {
    std::uint32_t scanReady = 0, slaveNumber = 0;
    std::uint32_t slaveBase = 0, slaveSize = 0; // the first slave and one slave's size, in bits
    std::uint32_t vendor = 0, product = 0, revision = 0, slotCount = 0, slotIds = 0; // offsets in a slave
    int slaveCount = 0, slotIdCount = 0;                                             // array lengths
};

// "vendor product revision [slot ids...]" per line, an optional first line "ready-after N|never";
// false with "line N: ..." in error for the first malformed line.
bool LoadEthercatBus(const QString& path, EthercatBus& bus, QString& error);
// The layout of _ECATMaster and _ECATSlave in a SystemVar.data file; false with the reason in error.
bool LoadEthercatLayout(const QString& path, EthercatLayout& layout, QString& error);
QString EthercatBusHelp();

class EthercatMaster {
public:
    void Set(const EthercatBus& bus, const EthercatLayout& layout) {
        m_bus = bus;
        m_layout = layout;
        m_active = true;
        Restart();
    }
    // The bus is scanned again: the ready flag reads 0 for the file's number of reads.
    void Restart() { m_readyReads = 0; }
    // The address lies in the master's or the slaves' variables.
    bool Serves(std::uint32_t bitAddress) const;
    // The word at a bit address, or nothing when the address is none of the master's.
    std::optional<std::uint16_t> Word(std::uint32_t bitAddress);

private:
    std::optional<std::uint32_t> Value(std::uint32_t bitAddress, bool& high);
    EthercatBus m_bus;
    EthercatLayout m_layout;
    bool m_active = false;
    int m_readyReads = 0;
};

} // namespace Sim
