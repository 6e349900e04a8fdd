// Conversions between binary, BCD, reals and codes.
#include "groups.h"

#include <cmath>

namespace Sim {

namespace {

template <int Bits> void Bcd(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    std::uint32_t v = x.s.Value(op.ops[0], Bits) & (Bits == 16 ? 0xFFFFu : 0xFFFFFFFFu);
    if (v > (Bits == 16 ? 9999u : 99999999u))
        return x.Fail(OPERROR_OPERAND);
    std::uint32_t r = 0;
    for (int shift = 0; v; shift += 4, v /= 10)
        r |= (v % 10) << shift;
    x.s.SetValue(op.ops[1], Bits, r);
}

template <int Bits> void Bin(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::uint32_t v = x.s.Value(op.ops[0], Bits);
    std::uint32_t r = 0;
    for (int shift = Bits - 4; shift >= 0; shift -= 4) {
        const std::uint32_t digit = v >> shift & 15;
        if (digit > 9)
            return x.Fail(OPERROR_OPERAND);
        r = r * 10 + digit;
    }
    x.s.SetValue(op.ops[1], Bits, r);
}

template <int Bits> void Flt(Execution& x, const Operation& op) {
    if (x.acc)
        x.s.SetReal(op.ops[1], float(x.s.Int(op.ops[0], Bits)));
}

template <int Bits> void Int(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const float v = x.s.Real(op.ops[0]);
    const float limit = Bits == 16 ? 32767.0f : 2147483520.0f;
    if (!std::isfinite(v) || v > limit || v < -limit - 1)
        return x.Fail(OPERROR_OPERAND);
    x.s.SetValue(op.ops[1], Bits, std::uint32_t(std::int32_t(std::trunc(v))));
}

} // namespace

void AddConverting(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Converting, run, text});
    };
    add("FLT", Flt<16>, "While the rung is on, the signed word S as a real in D.");
    add("DFLT", Flt<32>, "While the rung is on, the signed double word S as a real in D.");
    add("INT", Int<16>,
        "While the rung is on, the real S cut toward zero to a word in D; NaN, infinity or a value outside "
        "the word's range is error 6502.");
    add("DINT", Int<32>, "INT to a double word.");
    add("BCD", Bcd<16>,
        "While the rung is on, the word S (0 to 9999) as four BCD digits in D; above, error 6502.");
    add("DBCD", Bcd<32>, "BCD of a double word (0 to 99999999) into eight digits.");
    add("BIN", Bin<16>,
        "While the rung is on, the four BCD digits of S as a binary word in D; a digit above 9 is error "
        "6502.");
    add("DBIN", Bin<32>, "BIN of eight digits into a double word.");
}

} // namespace Sim
