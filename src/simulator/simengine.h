#pragma once
// The program a scan executes: the downloaded user code decoded once into operations with resolved
// operands and jump targets, and the state it keeps from scan to scan (edges, timers, counters).

#include "compiler/build/ucdformat.h"
#include "simelements.h"
#include "simoperand.h"
#include "simst.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace Sim {

struct Operation {
    std::uint16_t code = 0;   // the shared code table's code; basic ones without their phase offset
    std::uint8_t count = 0;   // operands
    std::uint32_t step = 0;   // the step number in the user code, for error records
    std::uint32_t target = 0; // jump and call target, or the slot of the operation's edge memory
    std::array<Ref, 4> ops{};
};

class Engine {
public:
    Engine();

    // Decodes the program; an instruction outside the executed set becomes an operation that stops
    // the controller when a scan reaches it.
    void Load(const ucd::UserCode& code);
    bool Loaded() const { return !m_ops.empty(); }
    // Forgets edges and non-retentive timing: the first scan after RUN starts from here.
    void Restart();
    // One scan of the main program. elapsedUs is the controller time since the previous scan; a scan
    // still running at the deadline ends with a watchdog fault.
    ScanFault Scan(ElementMemory& memory, std::uint32_t elapsedUs,
                   std::chrono::steady_clock::time_point deadline);

private:
    struct Frame;
    std::vector<Operation> m_ops;
    std::vector<StProgram> m_st;              // structured-text units, run by their unit's operation
    std::vector<std::uint8_t> m_edges;        // one per operation with an edge
    std::vector<std::uint32_t> m_timerUs;     // time gathered toward each timer's next count
    std::vector<std::uint8_t> m_counterInput; // each counter's input in the previous scan
    std::uint32_t m_mainStart = 0;
};

} // namespace Sim
