// Limits, dead bands and zones of a value; scaling through tables of points; searches, largest and
// smallest.
#include "groups.h"

#include <algorithm>
#include <bit>

namespace Sim {

namespace {

// std::clamp requires low not to exceed high, so reversed limits leave with an error before it and
// the output is not written.
void Limit(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t low = x.s.Int(op.ops[0], 16), high = x.s.Int(op.ops[1], 16),
                       v = x.s.Int(op.ops[2], 16);
    if (!x.s.fault && low > high)
        return x.Fail(OPERROR_VALUE);
    x.s.SetValue(op.ops[3], 16, std::uint32_t(std::clamp(v, low, high)));
}

// The output is the distance from the nearer limit, not the input itself: with limits -10 and 10,
// an input of 15 gives 5, -13 gives -3 and 7 gives 0.
void Dband(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t low = x.s.Int(op.ops[0], 16), high = x.s.Int(op.ops[1], 16),
                       v = x.s.Int(op.ops[2], 16);
    if (!x.s.fault && low > high)
        return x.Fail(OPERROR_VALUE);
    x.s.SetValue(op.ops[3], 16, std::uint32_t(v < low ? v - low : v > high ? v - high : 0));
}

// Only the sign of the input picks the bias; the signs of the biases are not checked. With -100
// and 100, an input of -5 gives -105 and 5 gives 105.
void Zone(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t negative = x.s.Int(op.ops[0], 16), positive = x.s.Int(op.ops[1], 16);
    const std::int32_t v = x.s.Int(op.ops[2], 16);
    x.s.SetValue(op.ops[3], 16, std::uint32_t(v < 0 ? v + negative : v > 0 ? v + positive : 0));
}

// The value at v of the line through n points (x, y) from the table's offset on, the x ascending: the
// points' y outside them, the line between the two points around v inside, cut toward zero.
template <int Bits>
bool Interpolate(Execution& x, const Ref& table, std::uint32_t offset, std::int32_t n, double v,
                 double& out) {
    constexpr std::uint32_t kWords = Bits == 16 ? 1 : 2; // a real takes two words
    // Reads x (y = 0) or y (y = 1) of point i, counted in words from the table's start. For double
    // words with offset 2, the y of point 1 is at 2 + 3 * 2 = 8.
    const auto at = [&](std::int32_t i, int y) {
        const std::uint32_t k = offset + std::uint32_t(2 * i + y) * kWords;
        const std::uint32_t raw = x.s.Value(table, Bits == 16 ? 16 : 32, k);
        return Bits == 0 ? double(std::bit_cast<float>(raw))
                         : double(Bits == 16 ? std::int16_t(raw) : std::int32_t(raw));
    };
    // The code below always reads a pair of points, i and i + 1, so one point is not enough.
    if (n < 2) {
        x.Fail(OPERROR_OPERAND);
        return false;
    }
    std::int32_t i = 0;
    // Stops at the last pair at the latest, so i + 1 stays below n even when v lies beyond the
    // table. With x of 0, 10 and 20, v = 15 gives i = 1, while v = 10 stays at i = 0 and takes the
    // end of that pair.
    while (i + 2 < n && v > at(i + 1, 0))
        ++i;
    const double x0 = at(i, 0), y0 = at(i, 1), x1 = at(i + 1, 0), y1 = at(i + 1, 1);
    // A failed read makes the four numbers meaningless, so this comes before they are compared or
    // used.
    if (x.s.fault)
        return false;
    // Equal x would divide by zero below. Only the chosen pair is tested, so points out of order
    // elsewhere in the table raise no error.
    if (x1 <= x0) {
        x.Fail(OPERROR_VALUE);
        return false;
    }
    // Between (0, 0) and (10, 5), v = 3 gives 1.5. The fraction is kept here; Store cuts it for
    // the integer forms.
    out = v <= x0 ? y0 : v >= x1 ? y1 : y0 + (y1 - y0) * (v - x0) / (x1 - x0);
    return true;
}

// Bits is 16 or 32 for integers and 0 for reals. Going through int64_t cuts toward zero and keeps
// negatives defined, as converting a negative double straight to unsigned is not: -1.5 becomes -1,
// then 0xFFFFFFFF.
template <int Bits> void Store(Execution& x, const Ref& d, double v) {
    if (Bits == 0)
        x.s.SetReal(d, float(v));
    else
        x.s.SetValue(d, Bits, std::uint32_t(std::int64_t(v)));
}
// A double holds each 32-bit integer and each float exactly, so one code path can serve the three
// kinds without loss.
template <int Bits> double Load(Execution& x, const Ref& s) {
    return Bits == 0 ? double(x.s.Real(s)) : double(x.s.Int(s, Bits));
}

// SCL: the table's first word (double word) counts its points, the points follow.
template <int Bits> void Scl(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    double out = 0;
    // The count has the width of the table's entries, so the points start Bits / 16 words in: one
    // word for SCL, two for DSCL.
    const std::int32_t n = x.s.Int(op.ops[1], Bits);
    if (Interpolate<Bits>(x, op.ops[1], Bits / 16, n, Load<Bits>(x, op.ops[0]), out))
        Store<Bits>(x, op.ops[2], out);
}

// LCNV: n points at the table.
template <int Bits> void Lcnv(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    double out = 0;
    // Here the points start at offset 0, and the count is a separate operand read as a 16-bit word
    // even for double words and reals.
    if (Interpolate<Bits>(x, op.ops[1], 0, x.s.Int(op.ops[3], 16), Load<Bits>(x, op.ops[0]), out))
        Store<Bits>(x, op.ops[2], out);
}

// The count of the entries equal to S2 among the n from S1, the first and the last of them, and the places
// of the smallest and the largest entry (the first of equals for the smallest, the last for the largest).
template <int Bits> void Ser(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t n = x.s.Int(op.ops[3], 16), wanted = x.s.Int(op.ops[1], Bits);
    if (!x.s.fault && n < 1)
        return x.Fail(OPERROR_OPERAND);
    // The -1 in first and last is what gets reported when nothing matches; first also uses it to
    // tell that no match has been seen.
    std::int32_t count = 0, first = -1, last = -1, smallest = 0, largest = 0;
    std::int32_t low = 0, high = 0;
    for (std::int32_t i = 0; i < n && !x.s.fault; ++i) {
        const std::uint32_t raw = x.s.Value(op.ops[0], Bits, std::uint32_t(i) * (Bits / 16));
        const std::int32_t v = Bits == 16 ? std::int16_t(raw) : std::int32_t(raw);
        if (v == wanted) {
            ++count;
            first = first < 0 ? i : first;
            last = i;
        }
        // The first entry seeds both extremes, so the zeros in low and high never take part.
        // Strict < keeps the earliest smallest and >= moves to the latest largest: 5, 2, 9, 2, 9
        // gives places 1 and 4.
        if (i == 0 || v < low)
            low = v, smallest = i;
        if (i == 0 || v >= high)
            high = v, largest = i;
    }
    const std::int32_t result[] = {count, first, last, smallest, largest};
    // The results are written only after the whole search, so a fault while reading the table
    // leaves D untouched. They go to five consecutive words, whatever the width of the entries.
    for (std::uint32_t k = 0; k < 5 && !x.s.fault; ++k)
        x.s.SetValue(op.ops[2], 16, std::uint32_t(result[k]), k);
}

// For reals, std::max and std::min return their first argument when a comparison with NaN fails: a
// NaN in S2 gives S1, and a NaN in S1 gives NaN.
template <int Bits, bool Largest> void Extreme(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const double a = Load<Bits>(x, op.ops[0]), b = Load<Bits>(x, op.ops[1]);
    Store<Bits>(x, op.ops[2], Largest ? std::max(a, b) : std::min(a, b));
}

} // namespace

// The template argument sets how operands are read and stored: 16 for words, 32 for double words,
// 0 for reals.
void AddDataTable(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::DataTable, run, text});
    };
    add("LIMIT", Limit,
        "While the rung is on, the input held to the limits from the lower to the upper to the output; a "
        "lower "
        "limit above the upper is error 6508.");
    add("DBAND", Dband,
        "While the rung is on, the dead band: 0 for an input from the lower to the upper limit, else how far "
        "the input lies beyond the limit it passed (negative below); a lower limit above the upper is error "
        "6508.");
    add("ZONE", Zone,
        "While the rung is on, the input plus the negative bias when it is below 0, plus the positive bias "
        "when above, 0 for 0.");
    add("SCL", Scl<16>,
        "While the rung is on, scales the input through the table of points at S2: its first word counts the "
        "points (at least 2), the x and y of each follow, x ascending; the output lies on the line between "
        "the "
        "two points around the input (cut toward zero), the end point's y beyond the ends. Fewer points are "
        "error 6502, x not ascending 6508.");
    add("DSCL", Scl<32>, "SCL on double words: the count and the points in double words.");
    add("SER", Ser<16>,
        "While the rung is on, searches the n words from S1 for S2: D the count of equal words, D+1 and D+2 "
        "the places of the first and the last (from 0; -1 when none), D+3 the place of the smallest, D+4 of "
        "the largest. n below 1 is error 6502.");
    add("DSER", Ser<32>, "SER on double words; the results are words.");
    add("MAX", Extreme<16, true>, "While the rung is on, the larger of the signed words S1 and S2 to D.");
    add("MIN", Extreme<16, false>, "While the rung is on, the smaller of the signed words S1 and S2 to D.");
    add("DMAX", Extreme<32, true>, "MAX on double words.");
    add("DMIN", Extreme<32, false>, "MIN on double words.");
    add("RMAX", Extreme<0, true>, "MAX on reals.");
    add("RMIN", Extreme<0, false>, "MIN on reals.");
}

// Registered apart from the table instructions because these belong to Group::Converting, though
// they share Interpolate, Load and Store with SCL.
void AddLinearConversion(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Converting, run, text});
    };
    add("LCNV", Lcnv<16>,
        "While the rung is on, converts S through the n points (x, y) of the table from S2 (x ascending, n "
        "at "
        "least 2): D lies on the line between the two points around S, cut toward zero, the end point's y "
        "beyond the ends. n below 2 is error 6502, x not ascending 6508.");
    add("DLCNV", Lcnv<32>, "LCNV on double words.");
    add("RLCNV", Lcnv<0>, "LCNV on reals.");
}

} // namespace Sim
