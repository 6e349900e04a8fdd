// The bus encoder blocks: an encoder is named by the number of the EtherCAT axis whose motor it reads
// (0-63); its count follows the axis' travel, one count a pulse of the axis' encoder.
#include "axisblocks.h"
#include "busencoders.h"
#include "groups.h"

#include <cmath>

namespace Sim {

// The count is worked out from the travel since basePosition, not added up call by call, so
// rounding errors do not gather. With base 100, basePosition 2.0, the axis at 5.0 and 0.01 units a
// pulse, the travel is 300 pulses: 400 counting up, -200 counting down.
std::int64_t BusEncoder::Count(const Axis& axis) const {
    if (!counting)
        return base;
    const auto pulses =
        std::int64_t(std::llround((axis.Position() - basePosition) / axis.Config().UnitsPerPulse()));
    return down ? base - pulses : base + pulses;
}

void BusEncoder::Follow(const Axis& axis, bool on, bool countDown) {
    // Moving the base in every call would round the travel each time: an axis that makes 0.4
    // pulses a call would never count.
    if (on == counting && countDown == down)
        return;
    // Must come before the two flags change, since Count still has to use the old ones. After 300
    // pulses up from 0 a switch to down sets base to 300, and 50 pulses more give 250.
    Preset(axis, Count(axis));
    counting = on;
    down = countDown;
}

// Value and position are set together, so travel before this moment no longer counts. It works on
// a stopped encoder too, whose count is just base.
void BusEncoder::Preset(const Axis& axis, std::int64_t value) {
    base = value;
    basePosition = axis.Position();
}

namespace {

// Error IDs of the blocks.
constexpr std::uint16_t kNoEncoder = 1, kBadParameter = 5;
// ENC_ReadStatus State bits.
constexpr std::int32_t kStateCounting = 1, kStateDown = 2;

// The lookup creates an encoder on first use, stopped and at count 0. The blocks here check the
// axis first, so no entry is made for a number without an axis.
BusEncoder& EncoderOf(Execution& x, const Operation& op) {
    return x.mem.encoders[IntPin(x, op, 0)];
}

// The count as a DINT register shows it.
std::int32_t Shown(std::int64_t count) {
    // Keeps the low 32 bits, so a count of 2147483648 shows as -2147483648.
    return std::int32_t(std::uint32_t(std::uint64_t(count)));
}

void Preset(Execution& x, const Operation& op) {
    EdgeBlock(x, op, McStatus(2, true, false), [&] {
        Axis* axis = AxisPin(x, op);
        if (!axis)
            return kNoEncoder;
        EncoderOf(x, op).Preset(*axis, IntPin(x, op, 1, 32));
        // The cast gives both returns the same type, which the deduced return type of the lambda
        // needs.
        return std::uint16_t(0);
    });
}

void Reset(Execution& x, const Operation& op) {
    EdgeBlock(x, op, McStatus(1, true, false), [&] {
        Axis* axis = AxisPin(x, op);
        if (!axis)
            return kNoEncoder;
        EncoderOf(x, op).Preset(*axis, 0);
        return std::uint16_t(0);
    });
}

// While Enable is on the encoder counts, up in mode 0, down in mode 1, its count in Value.
void Counter(Execution& x, const Operation& op) {
    Axis* axis = AxisPin(x, op);
    const std::int32_t mode = IntPin(x, op, 1);
    std::uint16_t error = 0;
    if (x.acc && !axis)
        error = kNoEncoder;
    else if (x.acc && mode != 0 && mode != 1)
        error = kBadParameter;
    // Runs with Enable off as well: that is when Follow stops the encoder and fixes the count
    // reached, and Value goes on showing it.
    if (axis) {
        BusEncoder& encoder = EncoderOf(x, op);
        // A wrong mode stops the counting but keeps the direction, as such a mode names none.
        encoder.Follow(*axis, x.acc && !error, error ? encoder.down : mode == 1);
        SetIntPin(x, Arg(op, 2), Shown(encoder.Count(*axis)), 32);
    }
    WriteStatus(x, op, McStatus(3, true, false), !x.acc ? 0 : error ? SHOW_ERROR : SHOW_DONE, error);
}

void ReadStatus(Execution& x, const Operation& op) {
    Axis* axis = AxisPin(x, op);
    const std::uint16_t error = x.acc && !axis ? kNoEncoder : 0;
    // With Enable off, State is not written and keeps what it last showed.
    if (x.acc && axis) {
        const BusEncoder& encoder = EncoderOf(x, op);
        SetIntPin(x, Arg(op, 1),
                  (encoder.counting ? kStateCounting : 0) |
                      (encoder.counting && encoder.down ? kStateDown : 0));
    }
    WriteStatus(x, op, McStatus(2, true, false), !x.acc ? 0 : error ? SHOW_ERROR : SHOW_DONE, error);
}

} // namespace

void AddBusEncoder(InstructionDefs& out) {
    const std::string encoder = "Encoder is the number of the EtherCAT axis (0-63) whose motor it reads, one "
                                "count a pulse of that axis' encoder (its pulses per turn, travel and gear).";
    const std::string noEncoder = " ErrorID 1: Encoder names no axis.";
    // Preset and Reset run through EdgeBlock and need its state words; the other two follow Enable
    // directly and ask for none.
    const auto add = [&](const char* name, Executor run, std::uint8_t words, const std::string& text) {
        out.push_back({name, Group::BusEncoder, run, text, FLAG_NONE, words});
    };
    add("ENC_Counter", Counter, 0,
        "While Enable is on the encoder counts as its axis travels, up in Mode 0, down in Mode 1; Value "
        "shows the count (kept while it does not count), Valid that it counts. " +
            encoder + noEncoder + " 5: another mode.");
    add("ENC_Preset", Preset, kAxisBlockWords,
        "On the rising edge of Execute the encoder's count takes Value; Done while Execute stays on. " +
            encoder + noEncoder);
    add("ENC_Reset", Reset, kAxisBlockWords,
        "On the rising edge of Execute the encoder's count turns 0; Done while Execute stays on. " + encoder +
            noEncoder);
    add("ENC_ReadStatus", ReadStatus, 0,
        "While Enable is on State shows the encoder: 1 counting, 3 counting down, 0 stopped; Valid with "
        "it. " +
            encoder + noEncoder);
}

} // namespace Sim
