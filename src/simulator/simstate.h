#pragma once
// What the controller tells about itself: its information record (command 116), its name record (111), the
// inverter words (138), the current faults (149) and the fault history (150). The options set the first
// fields; a state file (--state) sets any of them by name and is read again whenever its text changes, so
// that a test can change the controller between two requests. Its format is StateFileHelp's.

#include "simplant.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace Sim {

using Bytes = std::vector<std::uint8_t>;
struct Options;

// A state file's module line: registers of an extension module from reg on.
struct ModuleValues {
    int slot = 1;
    int reg = 0;
    std::vector<std::uint16_t> values;
};

struct ControllerState {
    // The information record, by the name its field has in the state file.
    std::uint16_t model = 0;
    std::uint16_t version = 0;
    std::uint16_t format = 0;
    std::uint16_t fault1 = 0;
    std::uint16_t fault2 = 0;
    std::uint16_t batteryVoltage = 0;
    std::uint16_t timeA = 0;
    std::uint16_t timeC = 0;
    std::uint16_t timeB = 0;
    std::uint16_t runState = 0;
    int stateByte = -1; // the first byte of the state reply (120); -1: the run state, 1 or 0
    std::uint16_t batteryState = 0;
    std::uint16_t count1 = 0;
    std::uint16_t count2 = 0;
    std::uint16_t count3 = 0;
    std::array<std::uint16_t, 16> extension{};
    std::array<std::uint16_t, 4> comm{};
    std::uint16_t leftModule = 0;
    std::uint16_t secondVersion = 0;
    std::uint16_t motion = 0;
    std::uint16_t flags = 0;
    std::array<std::uint16_t, 7> coupler{};
    bool networkTail = true;
    std::uint8_t canProtocol = 0;
    std::uint8_t canStation = 0;
    std::uint8_t canBaud = 0;
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 6> mac{};

    // The name record; its model word and address follow the information's unless the file sets them.
    Bytes name; // 48 bytes of UTF-16 little-endian
    std::uint16_t nameModel = 0;
    bool nameModelSet = false;
    std::array<std::uint16_t, 16> nameModules{};
    std::array<std::uint8_t, 6> nameMac{};
    bool nameMacSet = false;
    std::uint16_t nameCount1 = 0x1234;
    std::uint16_t nameCount2 = 0x5678;

    std::array<std::uint16_t, 10> inverter{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Fault records of 12 bytes as the controller sends them.
    std::vector<Bytes> currentFaults;
    std::vector<Bytes> faultHistory;
    bool malformedFaults = false;  // 149 and 150 answer a count that does not match their records
    std::vector<PlantSpec> plants; // beside those of the command line
    std::vector<ModuleValues> modules;

    explicit ControllerState(const Options& options);
    void SetName(const QString& text);

    // The reply of 116: the couplers' layout for their model codes, else the long form, with the
    // network tail when it is on. partSizes: user code, system block, POU table, data block, global
    // variables, user-defined variables.
    Bytes InformationReply(const std::array<std::uint32_t, 6>& partSizes) const;
    Bytes NameReply() const;
    Bytes InverterReply() const;
    Bytes FaultReply(const std::vector<Bytes>& records) const;
};

// A fault record: code, auxiliary number, and a date or a running time in milliseconds.
Bytes DatedFault(std::uint16_t code, std::uint32_t value, int year, int month, int day, int hour, int minute,
                 int second);
Bytes RunningTimeFault(std::uint16_t code, std::uint32_t value, std::uint32_t milliseconds);

// Applies the state file's text to base; false with a message naming the line when a line is malformed,
// and then state is left as it was.
bool ApplyStateText(const QByteArray& text, ControllerState& state, QString& error);
QString StateFileHelp();

} // namespace Sim
