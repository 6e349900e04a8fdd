// Arithmetic and comparison over blocks of n words. An operand that is a constant stands for every word
// of its block.
#include "groups.h"

#include <utility>

namespace Sim {

namespace {

// The result is not yet narrowed: a constant is cut to 32 bits here, and the callers cast to
// int16_t, so constants and stored words end up as the same signed 16-bit range.
std::uint32_t Word(Execution& x, const Ref& r, std::uint32_t i) {
    return r.kind == Ref::Constant ? std::uint32_t(r.constant) : x.s.Value(r, 16, i);
}

// Gives 0 on any fault, so the callers' loops do not run. Without that, their cast to unsigned
// would turn a count of -1 into 4294967295 passes.
std::int32_t BlockCount(Execution& x, const Ref& count) {
    const std::int32_t n = x.s.Int(count, 16);
    if (!x.s.fault && n < 1)
        x.Fail(OPERROR_OPERAND);
    return x.s.fault ? 0 : n;
}

template <bool Add> void Arithmetic(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t n = BlockCount(x, op.ops[3]);
    for (std::uint32_t i = 0; i < std::uint32_t(n) && !x.s.fault; ++i) {
        // Both words are sign-extended before the sum, which therefore cannot overflow 32 bits:
        // 32767 + 1 gives 32768, whose low 16 bits read back as -32768.
        const std::int32_t a = std::int16_t(Word(x, op.ops[0], i)), b = std::int16_t(Word(x, op.ops[1], i));
        x.s.SetValue(op.ops[2], 16, std::uint32_t(Add ? a + b : a - b), i);
    }
}

// These values only pick the branch in Compare; they are not the digits in the instruction names,
// where for instance LE is 10.
enum Relation { EQ, LT, GT, NE, LE, GE };
template <int R> void Compare(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t n = BlockCount(x, op.ops[3]);
    // A fault part way ends the loop, and result bits already set for earlier words are not put
    // back.
    for (std::uint32_t i = 0; i < std::uint32_t(n) && !x.s.fault; ++i) {
        const std::int32_t a = std::int16_t(Word(x, op.ops[0], i)), b = std::int16_t(Word(x, op.ops[1], i));
        const bool hit = R == EQ   ? a == b
                         : R == LT ? a < b
                         : R == GT ? a > b
                         : R == NE ? a != b
                         : R == LE ? a <= b
                                   : a >= b;
        x.s.SetBit(op.ops[2], hit, i);
    }
}

} // namespace

void AddDataBlock(InstructionDefs& out) {
    const auto add = [&](std::string name, Executor run, std::string text) {
        out.push_back({std::move(name), Group::DataBlock, run, std::move(text)});
    };
    add("BKADD", Arithmetic<true>,
        "While the rung is on, D+i = S1+i + S2+i for the n words of the blocks (a constant stands for every "
        "word), wrapping at 16 bits; n below 1 is error 6502.");
    add("BKSUB", Arithmetic<false>, "BKADD with D+i = S1+i - S2+i.");
    // Ties each name suffix to its comparison: BKCMP10 runs Compare<LE>. A wrong pairing would
    // still compile.
    const struct {
        const char* digits;
        const char* sign;
        Executor run;
    } relations[] = {{"0", "=", Compare<EQ>},   {"1", "<", Compare<LT>},   {"2", ">", Compare<GT>},
                     {"10", "<=", Compare<LE>}, {"20", ">=", Compare<GE>}, {"12", "<>", Compare<NE>}};
    for (const auto& r : relations)
        add(std::string("BKCMP") + r.digits, r.run,
            std::string("While the rung is on, D+i on where S1+i ") + r.sign +
                " S2+i, for the n signed words of the blocks (a constant stands for every word).");
}

} // namespace Sim
