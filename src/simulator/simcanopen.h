#pragma once
// A stand-in for the controller's CANopen master: the devices of a scenario file, the status registers
// it keeps current (bus load, last emergency, start-up SDO error, node states) and the SDO and NMT
// requests the PC writes into SD354-SD361. It runs on the element memory under the controller's lock.

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Sim {

class ElementMemory;

struct CanopenScenario {
    struct Object {
        int type = 0;   // EDS data type code 2..7
        int access = 0; // bit 0 readable, bit 1 writable
        std::uint32_t value = 0;
    };
    struct Emergency {
        int node = 0;
        int code = 0;
        int errorRegister = 0;
        std::uint8_t bytes[4] = {0, 0, 0, 0};
        int atMs = 0;
    };
    std::map<int, int> states; // node -> NMT state
    std::set<int> silent;
    std::map<std::tuple<int, int, int>, Object> objects; // (node, index, sub)
    int load = 0;
    std::vector<Emergency> emergencies;
    int errorNode = 0, errorStep = 0;
    std::uint32_t errorCode = 0;
    int sdoDelayMs = 50;
};

// The file's statements; false with "line N: ..." in error for the first malformed one.
bool LoadCanopenScenario(const QString& path, CanopenScenario& scenario, QString& error);
// The statements for --help.
QString CanopenScenarioHelp();

class CanopenMaster {
public:
    void SetScenario(const CanopenScenario& scenario) { m_scenario = scenario; }
    // Keeps the status registers current; nowUs is the controller time, stopped or not.
    void Tick(ElementMemory& memory, std::uint64_t nowUs, bool running);
    // SD361 was stored: a request starts with the values SD354-SD360 hold now.
    void OnRequest(ElementMemory& memory, std::uint64_t nowUs);
    // One line per finished request (node, index, sub-index, code, result) for the transcript.
    std::function<void(const std::string&)> onRequestDone;

private:
    void Finish(ElementMemory& memory);

    CanopenScenario m_scenario;
    struct Pending {
        int code = 0, node = 0, index = 0, sub = 0, size = 0;
        std::uint32_t value = 0;
        std::uint64_t dueUs = 0;
        bool active = false;
    } m_pending;
    std::map<int, std::uint64_t> m_resetUntil; // node -> end of its reset
};

} // namespace Sim
