/*
 * Parses the wire and encoder texts and carries high-speed pulses from their sources to the
 * counters and on to the comparisons. Each Advance moves the pulse outputs first, then feeds
 * wires, encoders and X edges into Count, which updates a counter in element memory and runs the
 * comparisons registered for it. Comparisons are owned by a map keyed by instruction slot; the
 * lists per counter hold only pointers into it, so both must change together. Table actions can
 * reach back to an output's speed or raise an interrupt event.
 */
#include "simhighspeed.h"

#include "simengine.h"
#include "simscanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Sim {

const char* const kWireHelp =
    "Y<n>:C<m> feeds the pulses of output Y<n> (0-7) to the high-speed counter C<m> (236-255), up "
    "forward and down in reverse; Y<n>@FROM..TO:X<k> turns the input X<k> on while the position of Y<n> "
    "lies from FROM to TO pulses (a near-point dog)";
const char* const kEncoderHelp =
    "C<m>=HZ counts on the high-speed counter C<m> (236-255) at a steady HZ pulses a second (a negative "
    "rate counts down), down while SM<m> is on";

namespace {

// The whole text must be a number: "12a" and an empty text both fail, though from_chars alone
// would accept the 12.
template <typename T> bool Number(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

int OutputNumber(std::string_view text) {
    const Ref r = DecodeOperandText(std::string(text));
    return r.kind == Ref::Element && r.area == AREA_Y && !r.indexArea && r.number < kPulseOutputs
               ? int(r.number)
               : -1;
}

bool CounterNumber(std::string_view text, std::uint32_t& counter, std::string& error) {
    const Ref r = DecodeOperandText(std::string(text));
    if (!HighSpeedIo::IsCounter(r)) {
        error = std::string(text) + " is no high-speed counter C236-C255";
        return false;
    }
    counter = r.number;
    return true;
}

} // namespace

// Everything is gathered in a local spec and moved out only on success, so a failed parse leaves
// wire as it was. For example "Y0@-100..100:X2" gives output 0, from -100, to 100 and input 2,
// with counter left at 0, which marks an input wire.
bool ParseWire(std::string_view text, WireSpec& wire, std::string& error) {
    WireSpec w;
    w.text = std::string(text);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        error = "give the pulse output and where it goes as Y<n>:C<m> or Y<n>@FROM..TO:X<k>";
        return false;
    }
    std::string_view from = text.substr(0, colon);
    const std::string_view to = text.substr(colon + 1);
    const std::size_t at = from.find('@');
    // Without an '@', at is npos and substr returns the whole left side.
    const std::string_view output = from.substr(0, at);
    w.output = OutputNumber(output);
    if (w.output < 0) {
        error = std::string(output) + " is no pulse output Y0-Y7";
        return false;
    }
    if (at == std::string_view::npos) {
        if (!CounterNumber(to, w.counter, error))
            return false;
        wire = std::move(w);
        return true;
    }
    const std::string_view range = from.substr(at + 1);
    const std::size_t dots = range.find("..");
    if (dots == std::string_view::npos || !Number(range.substr(0, dots), w.from) ||
        !Number(range.substr(dots + 2), w.to) || w.from > w.to) {
        error = std::string(range) + " is no range of positions FROM..TO";
        return false;
    }
    const Ref input = DecodeOperandText(std::string(to));
    if (input.kind != Ref::Element || input.area != AREA_X || input.indexArea) {
        error = std::string(to) + " is no input X";
        return false;
    }
    w.input = input.number;
    wire = std::move(w);
    return true;
}

bool ParseEncoder(std::string_view text, EncoderSpec& encoder, std::string& error) {
    EncoderSpec e;
    e.text = std::string(text);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        error = "give the counter and its rate as C<m>=HZ";
        return false;
    }
    if (!CounterNumber(text.substr(0, equals), e.counter, error))
        return false;
    // from_chars also reads "inf" and "nan" for a double. The isfinite test is needed because a
    // NaN would pass the range comparison, which is false for it.
    if (!Number(text.substr(equals + 1), e.hz) || !std::isfinite(e.hz) || std::abs(e.hz) > 10e6) {
        error = std::string(text.substr(equals + 1)) + " is no rate from -10000000 to 10000000 Hz";
        return false;
    }
    encoder = std::move(e);
    return true;
}

void HighSpeedIo::SetWires(std::vector<WireSpec> wires, std::vector<EncoderSpec> encoders) {
    m_wires = std::move(wires);
    m_encoders = std::move(encoders);
}

// Called again for a slot, this refreshes the values but keeps a table's progress. The counter
// must be 236 to 255, as it indexes m_byCounter without a check.
void HighSpeedIo::Compare(std::uint32_t slot, const CounterComparison& c) {
    const auto [at, added] = m_comparisons.try_emplace(slot, c);
    const bool same = !added && at->second.kind == c.kind && at->second.counter == c.counter;
    // A table goes on from the row it has come to while its rows stay as many.
    const std::size_t row = same && at->second.rows.size() == c.rows.size() ? at->second.row : 0;
    // The assignment also overwrites row with the caller's, so the row worked out above is put
    // back afterwards.
    at->second = c;
    at->second.row = row;
    // Map nodes do not move, so with kind and counter unchanged the pointers in m_byCounter still
    // hold. Otherwise all lists are rebuilt from the map, which keeps them in slot order and drops
    // the entry under a former counter.
    if (same)
        return;
    for (auto& list : m_byCounter)
        list.clear();
    for (auto& [use, comparison] : m_comparisons)
        m_byCounter[comparison.counter - kFirstHighSpeedCounter].push_back(&comparison);
}

// The pointer leaves its counter's list before the map entry is destroyed, or Count would follow a
// dangling pointer. An unknown slot is ignored.
void HighSpeedIo::Forget(std::uint32_t slot) {
    if (const auto at = m_comparisons.find(slot); at != m_comparisons.end()) {
        auto& list = m_byCounter[at->second.counter - kFirstHighSpeedCounter];
        list.erase(std::find(list.begin(), list.end(), &at->second));
        m_comparisons.erase(at);
    }
}

void HighSpeedIo::Reset() {
    for (PulseOutput& output : m_outputs) {
        output.Stop(false);
        output.owner = UINT32_MAX;
    }
    m_enabled.fill(false);
    m_comparisons.clear();
    for (auto& list : m_byCounter)
        list.clear();
    // With -1 the next Advance only records X0-X7, so an input already on at the start is not
    // counted as an edge.
    m_inputsSeen = -1;
}

PulseOutput* HighSpeedIo::Output(const Ref& y, int* number) {
    if (y.kind != Ref::Element || y.area != AREA_Y || y.indexArea || y.number >= kPulseOutputs)
        return nullptr;
    if (number)
        *number = int(y.number);
    return &m_outputs[y.number];
}

void HighSpeedIo::Show(ElementMemory& memory, int n) {
    const PulseOutput& out = m_outputs[std::size_t(n)];
    // Two-word values are stored low word first. Output 1 at position 70000 gives SD184 = 4464 and
    // SD185 = 1, since 70000 = 65536 + 4464.
    std::uint16_t* const sd = memory.Words(AREA_SD) + kSdPulseBlock + kSdPulseStride * std::uint32_t(n);
    const auto put = [sd](std::uint32_t at, std::int64_t v) {
        sd[at] = std::uint16_t(v);
        sd[at + 1] = std::uint16_t(std::uint64_t(v) >> 16);
    };
    put(kSdPulsePosition, out.position);
    put(kSdPulseFrequency, std::int64_t(out.Frequency() + 0.5));
    put(kSdPulseGiven, out.Given());
    std::uint8_t* const sm = memory.Bits(AREA_SM);
    sm[kSmPulseBusy + n] = out.Busy();
    sm[kSmPulseDone + n] = out.Done();
    sm[kSmPulseReverse + n] = out.Busy() && out.Reverse();
}

// Carries out the action of one met table row; Count calls it only for the three table kinds.
void HighSpeedIo::Act(ElementMemory& memory, const CounterComparison& c, std::int64_t action,
                      Engine& events) {
    Scanner s(memory, 0);
    switch (c.kind) {
    case CounterComparison::TABLE_PATTERN: {
        // The low word's bits turn Y0-Y17 on, the high word's off.
        Ref y;
        y.kind = Ref::Element;
        y.area = AREA_Y;
        // An action of 0x00020001 turns Y0 on and Y1 off. When a bit is set in both words, off
        // wins because it is written second.
        for (std::uint32_t bit = 0; bit < 16; ++bit) {
            if (action >> bit & 1)
                s.SetBit(OctalAfter(y, bit), true);
            if (action >> (16 + bit) & 1)
                s.SetBit(OctalAfter(y, bit), false);
        }
        break;
    }
    case CounterComparison::TABLE_SPEED: {
        PulseOutput& out = m_outputs[std::size_t(c.output)];
        // A speed of zero or less ends the move, and higher ones are capped at 200000. As Advance
        // has already moved the outputs when it counts, a new speed shapes the next advance, but
        // Show makes it visible at once.
        if (action <= 0)
            out.Stop(true);
        else
            out.SetFrequency(double(std::min<std::int64_t>(action, 200000)));
        Show(memory, c.output);
        break;
    }
    default:
        // The row's value is written before the event is raised, so it is in the target register
        // by the time the event is known.
        s.SetValue(c.target, 32, std::uint32_t(action));
        events.RaiseInterruptEvent(kFirstCounterEvent + c.event);
        break;
    }
}

// Adds signed pulses to a counter and runs its comparisons in slot order. Pulses for a counter
// that is not enabled are dropped, not saved up.
void HighSpeedIo::Count(ElementMemory& memory, std::uint32_t counter, std::int64_t pulses, Engine& events) {
    if (pulses == 0 || !m_enabled[counter - kFirstHighSpeedCounter])
        return;
    const std::int64_t before = CounterValue(memory, counter);
    // The count wraps as a signed 32-bit number: 2147483647 plus 1 becomes -2147483648.
    const std::int64_t after = std::int32_t(std::uint32_t(before + pulses));
    SetCounterValue(memory, counter, after);
    // A compare value passed on the way from before to after acts as the count meets it.
    const auto met = [&](std::int64_t value) {
        // The starting count is excluded and the final one included, so a value is not met twice
        // by adjoining steps. From 10 with 5 pulses the values 11 to 15 are met; with -5 pulses, 9
        // down to 5.
        return pulses > 0 ? value > before && value <= before + pulses
                          : value < before && value >= before + pulses;
    };
    for (CounterComparison* compared : m_byCounter[counter - kFirstHighSpeedCounter]) {
        CounterComparison& c = *compared;
        Scanner s(memory, 0);
        switch (c.kind) {
        case CounterComparison::SET:
        case CounterComparison::RESET:
            if (!met(c.value))
                break;
            // A high-speed counter as target loses its value and its contact bit together.
            // Comparisons later in the list still judge by the before and after taken above, even
            // if this very counter was cleared.
            if (c.kind == CounterComparison::RESET && IsCounter(c.target)) {
                SetCounterValue(memory, c.target.number, 0);
                memory.Bits(AREA_C)[c.target.number] = 0;
            } else {
                s.SetBit(c.target, c.kind == CounterComparison::SET);
            }
            break;
        case CounterComparison::INTERRUPT:
            if (met(c.value))
                events.RaiseInterruptEvent(kFirstCounterEvent + c.event);
            break;
        case CounterComparison::OUTPUT_ROWS:
            // One step may meet several rows: with rows 100 on and 200 off, going from 50 to 250
            // runs both and leaves the bit off. After the last row nothing more happens, unlike
            // the tables below.
            for (; c.row < c.rows.size() && met(c.rows[c.row].first); ++c.row)
                s.SetBit(c.target, c.rows[c.row].second != 0);
            break;
        case CounterComparison::ZONE:
            // All three bits are rewritten on every count, and both limits belong to the middle
            // zone: with 100 and 200, the counts 100 and 200 both set the second bit.
            s.SetBit(c.target, after < c.value);
            s.SetBit(c.target, after >= c.value && after <= c.upper, 1);
            s.SetBit(c.target, after > c.upper, 2);
            break;
        default:
            // The turn limit allows one pass through the table per step. With rows 100 and 200, a
            // step from 0 to 250 meets both and returns to row 0, whose 100 would be met again
            // without end.
            for (std::size_t turn = 0; turn < c.rows.size() && met(c.rows[c.row].first); ++turn) {
                Act(memory, c, c.rows[c.row].second, events);
                c.row = (c.row + 1) % c.rows.size();
            }
            break;
        }
    }
}

// The order matters: wires need the pulses and positions of this advance, and the edge check comes
// last so that it also sees inputs a position wire has just switched.
void HighSpeedIo::Advance(ElementMemory& memory, std::uint32_t elapsedUs, Engine& events) {
    std::array<std::int64_t, kPulseOutputs> given{};
    for (int n = 0; n < kPulseOutputs; ++n) {
        PulseOutput& out = m_outputs[std::size_t(n)];
        // An output that is idle but still shown busy goes through once more, so that Show clears
        // its busy bit.
        if (!out.Busy() && !memory.Bits(AREA_SM)[kSmPulseBusy + n])
            continue;
        given[std::size_t(n)] = out.Advance(elapsedUs);
        Show(memory, n);
    }
    for (const WireSpec& wire : m_wires) {
        if (wire.counter) {
            Count(memory, wire.counter, given[std::size_t(wire.output)], events);
        } else {
            const std::int64_t at = m_outputs[std::size_t(wire.output)].position;
            // The input is written on every advance, off as well as on, so the wire overrides what
            // was set there before.
            memory.Bits(AREA_X)[wire.input] = at >= wire.from && at <= wire.to;
        }
    }
    for (const EncoderSpec& encoder : m_encoders) {
        double& fraction = m_encoderFraction[encoder.counter - kFirstHighSpeedCounter];
        // The part of a pulse left over is carried to the next advance. At 1500 Hz and 1000 us
        // each step adds 1.5: the first counts 1 and keeps 0.5, the second counts 2. Truncation
        // toward zero does the same for negative rates.
        fraction += encoder.hz * elapsedUs / 1e6;
        const std::int64_t whole = std::int64_t(std::trunc(fraction));
        fraction -= double(whole);
        Count(memory, encoder.counter, memory.Bits(AREA_SM)[encoder.counter] ? -whole : whole, events);
    }
    // Each rising edge of X0-X7, written or forced since the last advance, counts one.
    int inputs = 0;
    for (std::uint32_t k = 0; k < kEdgeCountedInputs; ++k)
        inputs |= memory.Bits(AREA_X)[k] ? 1 << k : 0;
    if (m_inputsSeen >= 0)
        for (std::uint32_t k = 0; k < kEdgeCountedInputs; ++k)
            if ((inputs & ~m_inputsSeen) >> k & 1) {
                const std::uint32_t counter = kFirstHighSpeedCounter + k;
                Count(memory, counter, memory.Bits(AREA_SM)[counter] ? -1 : 1, events);
            }
    m_inputsSeen = inputs;
}

} // namespace Sim
