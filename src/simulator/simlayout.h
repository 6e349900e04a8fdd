#pragma once
// Where the simulated controller keeps its special elements, how its timers and counters are laid out,
// and the codes of its operation errors. One layout serves every model code the simulator reports.

#include <cstdint>

namespace Sim {

// Area codes of the framed protocol's element descriptors.
enum Area : std::uint8_t {
    AREA_X = 1,
    AREA_Y = 2,
    AREA_M = 3,
    AREA_LM = 4,
    AREA_SM = 5,
    AREA_S = 6,
    AREA_T = 7,
    AREA_C = 8,
    AREA_D = 9,
    AREA_V = 10,
    AREA_Z = 11,
    AREA_SD = 12,
    AREA_R = 15,
    AREA_W = 16,
};
constexpr int kAreaCount = 19;
constexpr std::uint32_t kAreaElements = 65536;

// Special bits (SM) and registers (SD).
constexpr std::uint32_t kSmRunOn = 0;     // on while running
constexpr std::uint32_t kSmRunOff = 1;    // off while running
constexpr std::uint32_t kSmFirstScan = 2; // on during the first scan after RUN
constexpr std::uint32_t kSmFirstScanOff = 3;
constexpr std::uint32_t kSmClock10ms = 11; // clocks of these periods, half on, half off
constexpr std::uint32_t kSmClock100ms = 12;
constexpr std::uint32_t kSmClock1s = 13;
constexpr std::uint32_t kSmClock1min = 14;
constexpr std::uint32_t kSmOperationError = 67;
constexpr std::uint32_t kSmCarry = 182;   // the carry of the rotations and shifts, a full or empty table
constexpr std::uint32_t kSdFirmware = 1;  // the firmware version in hundredths
constexpr std::uint32_t kSdFaultCode = 3; // the code of the fault that stands, 0 for none
constexpr std::uint32_t kSdScanLast = 10; // scan times in units of 0.1 ms
constexpr std::uint32_t kSdScanMin = 11;
constexpr std::uint32_t kSdScanMax = 12;
constexpr std::uint32_t kSdErrorCode = 67;
constexpr std::uint32_t kSdCanopenRequest = 361; // the CANopen master's request code, written last
constexpr std::uint32_t kSdErrorStep = 68;       // two words, low first
constexpr std::uint32_t kSdErrorRegister = 70;   // the register a parameter error names, 65535 for none

// Timers: T0-T199 100 ms, T200-T245 10 ms, T246-T249 1 ms retentive, T250-T255 100 ms retentive,
// T256 and above 100 ms.
struct TimerKind {
    std::uint32_t periodUs;
    bool retentive;
};
constexpr TimerKind TimerKindOf(std::uint32_t number) {
    if (number >= 200 && number <= 245)
        return {10000, false};
    if (number >= 246 && number <= 249)
        return {1000, true};
    if (number >= 250 && number <= 255)
        return {100000, true};
    return {100000, false};
}

// Counters C200-C255 are 32-bit up/down counters; SM<n> set makes Cn count down.
constexpr std::uint32_t kFirstWideCounter = 200;
constexpr std::uint32_t kLastWideCounter = 255;
constexpr bool IsWideCounter(std::uint32_t number) {
    return number >= kFirstWideCounter && number <= kLastWideCounter;
}

// Timed interrupts: the interrupt events 22-24 of the POU table, each run every SD170-SD172 ms (0: not).
constexpr int kTimedInterrupts = 3;
constexpr int kFirstTimedEvent = 22;
constexpr std::uint32_t kSdTimedPeriod = 170;
constexpr int kTimedCatchUp = 100; // at most this many runs of one timed interrupt in one scan
// The other interrupt events of the POU table, by number: X0-X7 rising edges 0-7 and falling edges 8-15,
// the high-speed counters' comparisons 33-40; the largest model's table ends at 68.
constexpr int kEdgeInterruptInputs = 8;
constexpr int kFirstFallingEdgeEvent = 8;
constexpr int kFirstCounterEvent = 33;
constexpr int kInterruptEvents = 69;

constexpr int kForNestingLimit = 5;
constexpr int kCallNestingLimit = 16;
constexpr int kLogicStackLimit = 11;
constexpr int kDefaultWatchdogMs = 200;
constexpr int kDefaultScanPeriodMs = 10;

// Operation errors: the code in the error record and in SD67.
enum OperationError : std::uint16_t {
    OPERROR_NONE = 0,
    OPERROR_UNSUPPORTED = 6501, // an instruction the simulator does not run
    OPERROR_OPERAND = 6502,     // an operand outside its area, or of a form the instruction cannot take
    OPERROR_DIVIDE_BY_ZERO = 6503,
    OPERROR_FOR_NESTING = 6504, // FOR nested past the limit, or NEXT without FOR
    OPERROR_WATCHDOG = 6505,    // a scan longer than the watchdog time
    OPERROR_CALL = 6506, // a jump or call to no label, calls nested past the limit, SRET outside a call
    OPERROR_LOGIC_STACK = 6507, // MPS nested past the limit, MRD/MPP/ANB/ORB with nothing to take
    OPERROR_VALUE = 6508, // a value the instruction takes no result from: a BCD digit above 9, a root of a
                          // negative number, a result outside the destination's range
};

} // namespace Sim
