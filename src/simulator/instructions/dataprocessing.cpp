// Means, byte and nibble packing, and the annunciators.
#include "groups.h"

namespace Sim {

namespace {

// A count n of at least 1 (and at most most); else an operand error.
std::uint32_t CountOf(Execution& x, const Ref& count, std::int32_t most) {
    const std::int32_t n = x.s.Int(count, 16);
    if (!x.s.fault && (n < 1 || n > most))
        x.Fail(OPERROR_OPERAND);
    return x.s.fault ? 0 : std::uint32_t(n);
}

void Mean(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint32_t n = CountOf(x, op.ops[2], 32767);
    std::int64_t sum = 0;
    for (std::uint32_t i = 0; i < n && !x.s.fault; ++i)
        sum += std::int16_t(x.s.Value(op.ops[0], 16, i));
    if (n)
        x.s.SetValue(op.ops[1], 16, std::uint32_t(sum / std::int64_t(n)));
}

// n bytes from S (two a word, low byte first) into the low bytes of n words from D.
void Wtob(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint32_t n = CountOf(x, op.ops[2], 32767);
    for (std::uint32_t i = 0; i < n && !x.s.fault; ++i)
        x.s.SetValue(op.ops[1], 16, x.s.Value(op.ops[0], 16, i / 2) >> (i % 2 * 8) & 0xFF, i);
}

// The low bytes of n words from S packed two a word from D; an odd n leaves the last high byte 0.
void Btow(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint32_t n = CountOf(x, op.ops[2], 32767);
    for (std::uint32_t i = 0; i < n && !x.s.fault; i += 2) {
        const std::uint32_t low = x.s.Value(op.ops[0], 16, i) & 0xFF;
        const std::uint32_t high = i + 1 < n ? x.s.Value(op.ops[0], 16, i + 1) & 0xFF : 0;
        x.s.SetValue(op.ops[1], 16, low | high << 8, i / 2);
    }
}

// The low 4 bits of n words from S (n 1 to 4) into the digits of D, the first lowest; the others 0.
void Uni(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint32_t n = CountOf(x, op.ops[2], 4);
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < n && !x.s.fault; ++i)
        v |= (x.s.Value(op.ops[0], 16, i) & 15) << (4 * i);
    if (n)
        x.s.SetValue(op.ops[1], 16, v);
}

// The n digits of S (n 1 to 4), the lowest first, into the low 4 bits of n words from D.
void Dis(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint32_t n = CountOf(x, op.ops[2], 4);
    const std::uint32_t v = x.s.Value(op.ops[0], 16);
    for (std::uint32_t i = 0; i < n && !x.s.fault; ++i)
        x.s.SetValue(op.ops[1], 16, v >> (4 * i) & 15, i);
}

// Annunciators S900-S999: ANS sets one once its condition has held for the judgement time (in 100 ms), ANR
// clears the lowest that is on, once for each rising edge of its rung.
constexpr std::uint32_t kFirstAnnunciator = 900, kLastAnnunciator = 999;

void Ans(Execution& x, const Operation& op) {
    const Ref& timer = op.ops[0];
    const Ref& annunciator = op.ops[2];
    if (timer.kind != Ref::Element || timer.area != AREA_T || annunciator.kind != Ref::Element)
        return x.Fail(OPERROR_OPERAND);
    const std::uint32_t t = x.s.Reach(timer);
    const std::int32_t tenths = x.s.Int(op.ops[1], 16);
    if (x.s.fault)
        return;
    std::uint16_t& value = x.s.Memory().Words(AREA_T)[t];
    std::uint32_t& gathered = x.mem.timerUs[t];
    if (!x.acc) {
        value = 0;
        gathered = 0;
        return;
    }
    for (gathered += x.s.ElapsedUs(); gathered >= 100000 && std::int16_t(value) < tenths; gathered -= 100000)
        ++value;
    if (std::int16_t(value) >= tenths)
        x.s.SetBit(annunciator, true);
}

void Anr(Execution& x, const Operation& op) {
    if (!x.Rising(op, x.acc))
        return;
    std::uint8_t* const steps = x.s.Memory().Bits(AREA_S);
    for (std::uint32_t n = kFirstAnnunciator; n <= kLastAnnunciator; ++n)
        if (steps[n]) {
            steps[n] = 0;
            return;
        }
}

} // namespace

void AddDataProcessing(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text, std::uint8_t stateWords = 0) {
        out.push_back({name, Group::DataProcessing, run, text, FLAG_NONE, stateWords});
    };
    add("MEAN", Mean,
        "While the rung is on, the mean of the n signed words from S (cut toward zero) to D; n below 1 is "
        "error 6502.");
    add("WTOB", Wtob,
        "While the rung is on, the n bytes from S (two a word, low byte first) into the low bytes of n words "
        "from D, their high bytes 0.");
    add("BTOW", Btow,
        "While the rung is on, the low bytes of the n words from S packed two a word from D, low byte "
        "first.");
    add("UNI", Uni,
        "While the rung is on, the low 4 bits of n words from S (n 1 to 4) as the digits of D, the first "
        "lowest.");
    add("DIS", Dis,
        "While the rung is on, the n digits of S (n 1 to 4), the lowest first, into the low 4 bits of n "
        "words from D.");
    add("ANS", Ans,
        "Sets the annunciator S once the rung has been on for the judgement time (in 100 ms, timed by the "
        "timer T); off, the timer is reset.");
    add("ANR", Anr,
        "On each rising edge of the rung, turns off the lowest annunciator of S900-S999 that is on.", 1);
}

} // namespace Sim
