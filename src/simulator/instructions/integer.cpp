// Integer arithmetic on signed words and double words: results wrap at their width.
#include "groups.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Sim {

namespace {

// Shared body of the two-operand instructions: sources in operands 0 and 1, destination in operand
// 2. With the rung off nothing is written, so the destination keeps its last value. Working in 64
// bits avoids signed overflow, which is undefined in C++; the conversion to unsigned then wraps in
// a defined way.
template <int Bits, typename F> void Binary(Execution& x, const Operation& op, F f) {
    if (x.acc)
        x.s.SetValue(
            op.ops[2], Bits,
            std::uint32_t(f(std::int64_t(x.s.Int(op.ops[0], Bits)), std::int64_t(x.s.Int(op.ops[1], Bits)))));
}

// For words, 32767 + 1 gives 32768, whose low 16 bits read back as -32768.
template <int Bits> void Add(Execution& x, const Operation& op) {
    Binary<Bits>(x, op, [](std::int64_t a, std::int64_t b) { return a + b; });
}
// For words, -32768 - 1 gives -32769, whose low 16 bits read back as 32767.
template <int Bits> void Sub(Execution& x, const Operation& op) {
    Binary<Bits>(x, op, [](std::int64_t a, std::int64_t b) { return a - b; });
}

// The product takes twice the width: a double word for MUL, two for DMUL.
template <int Bits> void Mul(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    // Widening one factor first makes the multiplication 64 bits wide; even the smallest double
    // word squared, 2^62, fits.
    const std::int64_t r = std::int64_t(x.s.Int(op.ops[0], Bits)) * x.s.Int(op.ops[1], Bits);
    // For MUL this is the whole product: 300 * 300 = 90000 exceeds a word but fits the double
    // word.
    x.s.SetValue(op.ops[2], 32, std::uint32_t(r));
    // DMUL puts the upper half two words further on: 65536 * 65536 = 2^32 leaves 0 in D, D+1 and 1
    // in D+2, D+3.
    if (Bits == 32)
        x.s.SetValue(op.ops[2], 32, std::uint32_t(std::uint64_t(r) >> 32), 2);
}

// Division toward zero: DIV keeps the quotient in D and the remainder after it, DIV2 the quotient only, MOD
// the remainder only. The one quotient that does not fit, the smallest value by -1, wraps.
enum class Keep { Both, Quotient, Remainder };
template <int Bits, Keep K> void Div(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    // Both operands are read before anything is written, so a destination that overlaps a source
    // does not disturb the result. In 64 bits the smallest double word divided by -1 is an
    // ordinary division instead of an overflow.
    const std::int64_t a = x.s.Int(op.ops[0], Bits), b = x.s.Int(op.ops[1], Bits);
    // A fault present after the reads ends the instruction before the divisor is judged or the
    // destination touched.
    if (x.s.fault)
        return;
    // Tested ahead of both writes, so a zero divisor leaves the destination as it was.
    if (b == 0)
        return x.Fail(OPERROR_DIVIDE_BY_ZERO);
    if (K != Keep::Remainder)
        x.s.SetValue(op.ops[2], Bits, std::uint32_t(a / b));
    // Kept with the quotient, the remainder goes just behind it, 1 word on for DIV and 2 for DDIV;
    // kept alone, it goes to D itself. For -7 / 2 the quotient is -3 and the remainder -1.
    if (K != Keep::Quotient)
        x.s.SetValue(op.ops[2], Bits, std::uint32_t(a % b), K == Keep::Both ? std::uint32_t(Bits / 16) : 0);
}

// Changes operand 0 in place, once per execution with the rung on, not once per rising edge. Step
// 0 is the marker for negation, other values are added.
template <int Bits, int Step> void Unary(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int64_t v = x.s.Int(op.ops[0], Bits);
    x.s.SetValue(op.ops[0], Bits, std::uint32_t(Step == 0 ? -v : v + Step));
}

// std::llabs works on at least 64 bits, so the smallest double word has a positive counterpart
// there; narrowing to 32 bits brings the same bit pattern back.
template <int Bits> void Vabs(Execution& x, const Operation& op) {
    if (x.acc)
        x.s.SetValue(op.ops[1], Bits, std::uint32_t(std::llabs(x.s.Int(op.ops[0], Bits))));
}

// The integer part of the square root; a negative value has none.
template <int Bits> void Sqt(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int64_t v = x.s.Int(op.ops[0], Bits);
    if (x.s.fault)
        return;
    if (v < 0)
        return x.Fail(OPERROR_VALUE);
    // The floating-point root is only an estimate. The two loops correct it until r * r <= v < (r
    // + 1) * (r + 1); for v = 10 that is r = 3, since 9 <= 10 < 16.
    std::int64_t r = std::int64_t(std::sqrt(double(v)));
    while (r * r > v)
        --r;
    // The squares need 64 bits: for v = 2147483647 the root is 46340, and the test squares 46341,
    // which gives 2147488281, more than a signed double word holds.
    while ((r + 1) * (r + 1) <= v)
        ++r;
    x.s.SetValue(op.ops[1], Bits, std::uint32_t(r));
}

} // namespace

// Entries keep this order within their group in the printed lists. Flags and state words stay at
// their defaults, as none of these executors remembers anything from scan to scan.
void AddInteger(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Integer, run, text});
    };
    add("ADD", Add<16>, "While the rung is on, D = S1 + S2 on signed words; the sum wraps at 16 bits.");
    add("DADD", Add<32>, "ADD on double words; the sum wraps at 32 bits.");
    add("SUB", Sub<16>,
        "While the rung is on, D = S1 - S2 on signed words; the difference wraps at 16 bits.");
    add("DSUB", Sub<32>, "SUB on double words; wraps at 32 bits.");
    add("INC", Unary<16, 1>, "While the rung is on, adds 1 to the word; 32767 wraps to -32768.");
    add("DINC", Unary<32, 1>, "INC on a double word.");
    add("DEC", Unary<16, -1>, "While the rung is on, takes 1 from the word; -32768 wraps to 32767.");
    add("DDEC", Unary<32, -1>, "DEC on a double word.");
    add("MUL", Mul<16>, "While the rung is on, the 32-bit product of the signed words S1 and S2 to D, D+1.");
    add("DMUL", Mul<32>, "While the rung is on, the 64-bit product of the double words S1 and S2 to D-D+3.");
    // The template arguments choose width and result, so the text beside them must be kept in step
    // by hand.
    add("DIV", Div<16, Keep::Both>,
        "While the rung is on, the quotient of the signed words S1 / S2 (toward zero) to D, the remainder "
        "(with the sign of S1) to D+1; a divisor of 0 stops the controller with error 6503.");
    add("DIV2", Div<16, Keep::Quotient>,
        "DIV keeping the quotient only, in D; a divisor of 0 is error 6503.");
    add("DDIV", Div<32, Keep::Both>,
        "DIV on double words: quotient in D, D+1, remainder in D+2, D+3; 0 is error 6503.");
    add("DDIV2", Div<32, Keep::Quotient>, "DDIV keeping the quotient only, in D, D+1.");
    add("MOD", Div<16, Keep::Remainder>,
        "While the rung is on, the remainder of S1 / S2 (with the sign of S1) to D; 0 is error 6503.");
    add("DMOD", Div<32, Keep::Remainder>, "MOD on double words.");
    add("VABS", Vabs<16>, "While the rung is on, the absolute value of S to D; -32768 stays -32768.");
    add("DVABS", Vabs<32>, "VABS on double words.");
    add("NEG", Unary<16, 0>, "While the rung is on, negates the word; -32768 stays -32768.");
    add("DNEG", Unary<32, 0>, "NEG on a double word.");
    add("SQT", Sqt<16>,
        "While the rung is on, the integer part of the square root of S to D; a negative S stops the "
        "controller with error 6508.");
    add("DSQT", Sqt<32>, "SQT on double words.");
}

} // namespace Sim
