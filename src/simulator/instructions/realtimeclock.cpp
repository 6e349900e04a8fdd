// The controller's calendar clock, times of day in hours, minutes and seconds, and the hour meter.
#include "groups.h"

#include "simclock.h"

#include <chrono>
#include <ctime>

namespace Sim {

namespace {

// Seven registers: year, month, day, hour, minute, second, weekday (0 Sunday), as the PC's clock reads.
void Trd(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const ClockFields f = ClockAt(std::time(nullptr) + x.mem.ClockOffset().count());
    const int fields[] = {f.year, f.month, f.day, f.hour, f.minute, f.second, f.weekday};
    for (std::uint32_t i = 0; i < 7 && !x.s.fault; ++i)
        x.s.SetValue(op.ops[0], 16, std::uint32_t(fields[i]), i);
}

void Twr(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    int fields[7];
    for (std::uint32_t i = 0; i < 7; ++i)
        fields[i] = std::int16_t(x.s.Value(op.ops[0], 16, i));
    if (x.s.fault)
        return;
    const ClockFields f{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
    if (!ValidClock(f))
        return x.Fail(OPERROR_VALUE);
    x.mem.ClockOffset() = std::chrono::seconds(ClockTime(f) - std::time(nullptr));
}

// A time of day in three registers (hours, minutes, seconds) as seconds; false with an error when a field
// is outside its range (hours to most).
bool Seconds(Execution& x, const Ref& r, std::int32_t most, std::int64_t& seconds) {
    const std::int32_t h = std::int16_t(x.s.Value(r, 16, 0)), m = std::int16_t(x.s.Value(r, 16, 1));
    const std::int32_t s = std::int16_t(x.s.Value(r, 16, 2));
    if (x.s.fault)
        return false;
    if (h < 0 || h > most || m < 0 || m > 59 || s < 0 || s > 59) {
        x.Fail(OPERROR_VALUE);
        return false;
    }
    seconds = std::int64_t(h) * 3600 + m * 60 + s;
    return true;
}
void SetTime(Execution& x, const Ref& d, std::int64_t seconds) {
    x.s.SetValue(d, 16, std::uint32_t(seconds / 3600), 0);
    x.s.SetValue(d, 16, std::uint32_t(seconds / 60 % 60), 1);
    x.s.SetValue(d, 16, std::uint32_t(seconds % 60), 2);
}

// A sum past 24 hours, or a difference below 0, wraps round the day and turns the carry SM182 on.
template <bool Add> void TimeArithmetic(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    std::int64_t a = 0, b = 0;
    if (!Seconds(x, op.ops[0], 23, a) || !Seconds(x, op.ops[1], 23, b))
        return;
    constexpr std::int64_t kDay = 24 * 3600;
    std::int64_t r = Add ? a + b : a - b;
    const bool wrapped = r >= kDay || r < 0;
    r = (r % kDay + kDay) % kDay;
    x.s.Memory().Bits(AREA_SM)[kSmCarry] = wrapped;
    SetTime(x, op.ops[2], r);
}

void Htos(Execution& x, const Operation& op) {
    std::int64_t seconds = 0;
    if (x.acc && Seconds(x, op.ops[0], 32767, seconds))
        x.s.SetValue(op.ops[1], 32, std::uint32_t(seconds));
}

void Stoh(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int64_t seconds = x.s.Int(op.ops[0], 32);
    if (!x.s.fault && (seconds < 0 || seconds / 3600 > 32767))
        return x.Fail(OPERROR_VALUE);
    SetTime(x, op.ops[1], seconds);
}

// The hours the rung has been on in D1, the seconds of the running hour in D1+1; the alarm D2 from the
// preset hours S on. The state word keeps the microseconds toward the next second.
void Hour(Execution& x, const Operation& op) {
    const std::int32_t preset = x.s.Int(op.ops[0], 16);
    std::int32_t hours = std::int16_t(x.s.Value(op.ops[1], 16, 0));
    std::int32_t seconds = std::int16_t(x.s.Value(op.ops[1], 16, 1));
    if (x.s.fault)
        return;
    if (x.acc) {
        std::uint32_t& us = x.State(op)[0];
        us += x.s.ElapsedUs();
        seconds += std::int32_t(us / 1000000);
        us %= 1000000;
        for (; seconds >= 3600; seconds -= 3600)
            hours = hours < 32767 ? hours + 1 : hours;
        x.s.SetValue(op.ops[1], 16, std::uint32_t(hours), 0);
        x.s.SetValue(op.ops[1], 16, std::uint32_t(seconds), 1);
    }
    x.s.SetBit(op.ops[2], hours >= preset);
}

} // namespace

void AddRealTimeClock(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text, std::uint8_t stateWords = 0) {
        out.push_back({name, Group::RealTimeClock, run, text, FLAG_NONE, stateWords});
    };
    add("TRD", Trd,
        "While the rung is on, reads the controller's clock (the one the IDE's clock dialog sets) into seven "
        "registers from D: year, month, day, hour, minute, second, weekday (0 Sunday).");
    add("TWR", Twr,
        "While the rung is on, sets the controller's clock from the seven registers from S, in TRD's order; "
        "a "
        "field outside its range (a 29 February outside a leap year, a minute of 60) is error 6508.");
    add("TADD", TimeArithmetic<true>,
        "While the rung is on, adds the times of day S1 and S2 (hours, minutes, seconds in three registers "
        "each) into D; past 24 hours the sum wraps round the day and turns the carry SM182 on. A field "
        "outside "
        "its range is error 6508.");
    add("TSUB", TimeArithmetic<false>,
        "As TADD, D = S1 - S2; below 0 the difference wraps round the day and turns SM182 on.");
    add("HOUR", Hour,
        "While the rung is on, counts the hours in D1 and the seconds of the running hour in D1+1; the alarm "
        "bit D2 is on from the preset hours S on.",
        1);
    add("HTOS", Htos,
        "While the rung is on, the hours, minutes and seconds in three registers from S as seconds in the "
        "double "
        "word D; minutes or seconds above 59 are error 6508.");
    add("STOH", Stoh,
        "While the rung is on, the seconds in the double word S as hours, minutes and seconds in three "
        "registers from D; a negative value or more than 32767 hours is error 6508.");
}

} // namespace Sim
