// Moves, block and fill moves, exchanges.
#include "groups.h"

#include <bit>

namespace Sim {

namespace {

void Mov(Execution& x, const Operation& op) {
    if (x.acc)
        x.s.SetValue(op.ops[1], 16, x.s.Value(op.ops[0], 16));
}
void Dmov(Execution& x, const Operation& op) {
    if (x.acc)
        x.s.SetValue(op.ops[1], 32, x.s.Value(op.ops[0], 32));
}
void Rmov(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const Ref& a = op.ops[0];
    // A real constant carries a float, whose bits are taken as they are; any other source is
    // copied as 32 raw bits without conversion.
    x.s.SetValue(op.ops[1], 32,
                 a.kind == Ref::Real ? std::bit_cast<std::uint32_t>(a.real) : x.s.Value(a, 32));
}

// A block move copies from the end when the blocks overlap with the destination after the source.
template <bool Fill, int Bits = 16> void BlockMove(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const Ref& from = op.ops[0];
    const Ref& to = op.ops[1];
    const std::int32_t count = x.s.Int(op.ops[2], 16);
    // Copying 3 words from word 10 to word 11 upward would overwrite word 11 before it is read, so
    // there k runs 2, 1, 0. Different areas are taken not to overlap, and a fill reads the same
    // source each time, so both go up.
    const bool up = Fill || from.area != to.area || x.s.Reach(from) >= x.s.Reach(to);
    const std::uint32_t width = Bits / 16;
    for (std::int32_t i = 0; i < count && !x.s.fault; ++i) {
        // k is an offset in words, so double words step by 2: i = 1 gives k = 2. A count of 0 or
        // less moves nothing.
        const std::uint32_t k = std::uint32_t(up ? i : count - 1 - i) * width;
        x.s.SetValue(to, Bits, Fill ? x.s.Value(from, Bits) : x.s.Value(from, Bits, k), k);
    }
}

// The row of n1 words from D shifted by n2 words, the n2 words from S coming in at the end it leaves.
template <bool Left> void ShiftWords(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    Scanner& s = x.s;
    const Ref& from = op.ops[0];
    const Ref& row = op.ops[1];
    const std::int32_t length = s.Int(op.ops[2], 16), shift = s.Int(op.ops[3], 16);
    // After this test n - k cannot go below 0, which the unsigned loops rely on. A shift equal to
    // the length replaces the whole row with words from S.
    if (length < 1 || shift < 1 || shift > length)
        return x.Fail(OPERROR_OPERAND);
    const auto n = std::uint32_t(length), k = std::uint32_t(shift);
    if (Left) {
        // Runs from the top down so that each word is read before it is overwritten. With n 5 and
        // k 2, i is 4, 3, 2 and takes words 2, 1, 0; S then fills words 0 and 1.
        for (std::uint32_t i = n; i-- > k && !s.fault;)
            s.SetValue(row, 16, s.Value(row, 16, i - k), i);
        for (std::uint32_t i = 0; i < k && !s.fault; ++i)
            s.SetValue(row, 16, s.Value(from, 16, i), i);
    } else {
        // Runs upward for the same reason: with n 5 and k 2, words 0 to 2 take words 2 to 4, then
        // S fills words 3 and 4.
        for (std::uint32_t i = 0; i + k < n && !s.fault; ++i)
            s.SetValue(row, 16, s.Value(row, 16, i + k), i);
        for (std::uint32_t i = 0; i < k && !s.fault; ++i)
            s.SetValue(row, 16, s.Value(from, 16, i), n - k + i);
    }
}

// A table of n words whose first word counts the entries after it. A full table takes nothing more and
// an empty one gives nothing; the carry flag tells.
struct Table {
    std::int32_t size = 0;  // entries the table holds at most
    std::int32_t count = 0; // entries in it
};
// Push and Take call this before they change anything. The size operand includes the count word,
// so n = 5 leaves room for 4 entries and n below 2 is refused.
bool OpenTable(Execution& x, const Ref& table, const Ref& size, Table& t) {
    t.size = x.s.Int(size, 16) - 1;
    t.count = x.s.Int(table, 16);
    if (t.size < 1 || t.count < 0 || t.count > t.size) {
        x.Fail(OPERROR_OPERAND);
        return false;
    }
    // Reaches for the whole table, count word included, so that a fault shows before an entry or
    // the carry flag changes.
    x.s.Reach(table, 0, std::uint32_t(t.size) + 1);
    return !x.s.fault;
}
void Carry(Execution& x, bool on) {
    x.s.Memory().Bits(AREA_SM)[kSmCarry] = on;
}

void Push(Execution& x, const Operation& op) {
    Table t;
    if (!x.acc || !OpenTable(x, op.ops[1], op.ops[2], t))
        return;
    // Written on both outcomes, so a push that succeeds also clears a carry left on earlier.
    Carry(x, t.count == t.size);
    if (t.count == t.size)
        return;
    x.s.SetValue(op.ops[1], 16, x.s.Value(op.ops[0], 16), std::uint32_t(t.count) + 1);
    x.s.SetValue(op.ops[1], 16, std::uint32_t(t.count + 1));
}

template <bool Oldest> void Take(Execution& x, const Operation& op) {
    Table t;
    if (!x.acc || !OpenTable(x, op.ops[0], op.ops[2], t))
        return;
    Carry(x, t.count == 0);
    if (t.count == 0)
        return;
    const Ref& table = op.ops[0];
    const auto count = std::uint32_t(t.count);
    // The value is delivered before the entries move, as the shift overwrites word 1. With count
    // 3, words 2 and 3 move to 1 and 2; word 3 keeps its old value but no longer counts.
    x.s.SetValue(op.ops[1], 16, x.s.Value(table, 16, Oldest ? 1 : count));
    if (Oldest)
        for (std::uint32_t i = 1; i < count; ++i)
            x.s.SetValue(table, 16, x.s.Value(table, 16, i + 1), i);
    x.s.SetValue(table, 16, count - 1);
}

void Swap(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint32_t v = x.s.Value(op.ops[0], 16);
    // 0x1234 becomes 0x3412.
    x.s.SetValue(op.ops[0], 16, (v & 0xFF) << 8 | (v >> 8 & 0xFF));
}

template <int Bits> void Xch(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    // Kept aside because the first operand is overwritten before the second is written.
    const std::uint32_t first = x.s.Value(op.ops[0], Bits);
    x.s.SetValue(op.ops[0], Bits, x.s.Value(op.ops[1], Bits));
    x.s.SetValue(op.ops[1], Bits, first);
}

} // namespace

void AddTransmission(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Transmission, run, text});
    };
    add("MOV", Mov, "While the rung is on, copies the word S to D.");
    add("DMOV", Dmov, "While the rung is on, copies the double word S (two words, low first) to D.");
    add("RMOV", Rmov, "While the rung is on, copies the real S to D.");
    add("BMOV", BlockMove<false>,
        "While the rung is on, copies n words from S on to D on; overlapping blocks are copied so that no "
        "word is overwritten before it is read. A block leaving its area is error 6502.");
    add("SWAP", Swap, "While the rung is on, swaps the two bytes of the word.");
    add("XCH", Xch<16>, "While the rung is on, exchanges the words D1 and D2.");
    add("DXCH", Xch<32>, "While the rung is on, exchanges the double words D1 and D2.");
    add("FMOV", BlockMove<true>, "While the rung is on, writes the word S to n words from D on.");
    add("DFMOV", BlockMove<true, 32>,
        "While the rung is on, writes the double word S to n double words from D on.");
    // The template argument gives the direction: false moves words toward the start of the row,
    // true toward its end.
    add("WSFR", ShiftWords<false>,
        "While the rung is on, shifts the row of n1 words from D toward D by n2 words and writes the n2 "
        "words "
        "from S into the top of the row; n2 outside 1 to n1 is error 6502.");
    add("WSFL", ShiftWords<true>,
        "While the rung is on, shifts the row of n1 words from D away from D by n2 words and writes the n2 "
        "words from S into its bottom; n2 outside 1 to n1 is error 6502.");
    add("PUSH", Push,
        "While the rung is on, writes S into the table of n words at D: D counts the entries, S goes to "
        "D+1+count and the count goes up. A full table (count n-1) takes nothing and turns the carry flag "
        "SM182 on. A count outside 0 to n-1 is error 6502.");
    add("FIFO", Take<true>,
        "While the rung is on, takes the oldest entry (D+1) of the table of n words at D to the destination, "
        "moves the others down and counts one less; an empty table gives nothing and turns SM182 on.");
    add("LIFO", Take<false>,
        "While the rung is on, takes the newest entry of the table of n words at D to the destination and "
        "counts one less; an empty table gives nothing and turns SM182 on.");
}

} // namespace Sim
