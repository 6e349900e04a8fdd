// Arithmetic and functions on reals (single precision, two words). Angles are in radians.
#include "groups.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Sim {

namespace {

// The result is stored as it comes, with no check of its own: overflow gives infinity, and a NaN
// operand gives NaN. Operations that must refuse some operands, as Rdiv and Power do, cannot use
// it.
template <typename F> void Binary(Execution& x, const Operation& op, F f) {
    if (x.acc)
        x.s.SetReal(op.ops[2], f(x.s.Real(op.ops[0]), x.s.Real(op.ops[1])));
}
void Radd(Execution& x, const Operation& op) {
    Binary(x, op, [](float a, float b) { return a + b; });
}
void Rsub(Execution& x, const Operation& op) {
    Binary(x, op, [](float a, float b) { return a - b; });
}
void Rmul(Execution& x, const Operation& op) {
    Binary(x, op, [](float a, float b) { return a * b; });
}
template <bool Remainder> void Rdiv(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const float a = x.s.Real(op.ops[0]), b = x.s.Real(op.ops[1]);
    // A failed read ends here, before its value is judged as a divisor or reaches D.
    if (x.s.fault)
        return;
    // The comparison also holds for -0.0, so a negative zero is refused as well.
    if (b == 0.0f)
        return x.Fail(OPERROR_DIVIDE_BY_ZERO);
    // fmod takes the sign of the dividend: 7.5 by 2 leaves 1.5, and -7 by 3 leaves -1, not 2.
    x.s.SetReal(op.ops[2], Remainder ? std::fmod(a, b) : a / b);
}
// Reads and writes the same operand, so the sign flips again in each scan the rung stays on.
void Rneg(Execution& x, const Operation& op) {
    if (x.acc)
        x.s.SetReal(op.ops[0], -x.s.Real(op.ops[0]));
}
void Power(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const float a = x.s.Real(op.ops[0]), b = x.s.Real(op.ops[1]);
    const float r = std::pow(a, b);
    // A NaN that comes from two numbers means the power has no real value, as -8 to the power 0.5;
    // -2 to the power 3 is -8 and passes. Infinity is not NaN and is stored, as for 0 to the power
    // -1. If an operand was NaN already, the result goes to D without an error.
    if (std::isnan(r) && !std::isnan(a) && !std::isnan(b))
        return x.Fail(OPERROR_VALUE);
    x.s.SetReal(op.ops[2], r);
}

// A function of S into D. Where Checked, a number outside the function's domain (one it gives no number
// for) stops the controller; a NaN in S gives NaN.
template <float (*F)(float), bool Checked> void Function(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const float v = x.s.Real(op.ops[0]);
    if (x.s.fault)
        return;
    const float r = F(v);
    // Only a NaN the function itself produced counts as an error: the root of -4 fails, while an
    // infinite result passes even where Checked.
    if (Checked && std::isnan(r) && !std::isnan(v))
        return x.Fail(OPERROR_VALUE);
    x.s.SetReal(op.ops[1], r);
}

// These wrappers give Function one plain float function each to take as its template argument; the
// std names are overloaded.
float Abs(float v) {
    return std::fabs(v);
}
float Sqrt(float v) {
    return std::sqrt(v);
}
// Sine, cosine and tangent of infinity are NaN, which is how the check in Function catches them.
float Sin(float v) {
    return std::sin(v);
}
float Cos(float v) {
    return std::cos(v);
}
float Tan(float v) {
    return std::tan(v);
}
// Arc sine and arc cosine give NaN outside -1 to 1, so Function needs no range test of its own for
// them.
float Asin(float v) {
    return std::asin(v);
}
float Acos(float v) {
    return std::acos(v);
}
// Defined for every number, with infinity giving a quarter turn (pi / 2), so it is registered
// unchecked.
float Atan(float v) {
    return std::atan(v);
}
// 90 degrees gives about 1.5708; Deg is the inverse.
float Rad(float v) {
    return v * std::numbers::pi_v<float> / 180.0f;
}
float Deg(float v) {
    return v * 180.0f / std::numbers::pi_v<float>;
}
// The logarithms of 0 and below have no value here (not minus infinity).
float Log(float v) {
    // log10(0) would be minus infinity, which the NaN check in Function lets through, so 0 is
    // turned into NaN here. A NaN in v also fails the comparison and comes out as NaN, but
    // Function does not count that as an error.
    return v > 0 ? std::log10(v) : std::numeric_limits<float>::quiet_NaN();
}
float Ln(float v) {
    return v > 0 ? std::log(v) : std::numeric_limits<float>::quiet_NaN();
}
// Has a value for every number. Above about 88.7 the result exceeds single precision and becomes
// infinity, which is stored.
float Exp(float v) {
    return std::exp(v);
}

} // namespace

void AddFloating(InstructionDefs& out) {
    // The second template argument of Function must be true for each function that can turn a
    // number into NaN; with false that NaN would go to D without an error.
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Floating, run, text});
    };
    add("RADD", Radd, "While the rung is on, D = S1 + S2 on reals; overflow gives infinity.");
    add("RSUB", Rsub, "While the rung is on, D = S1 - S2 on reals.");
    add("RMUL", Rmul, "While the rung is on, D = S1 x S2 on reals.");
    add("RDIV", Rdiv<false>, "While the rung is on, D = S1 / S2 on reals; a divisor of 0 is error 6503.");
    add("RMOD", Rdiv<true>,
        "While the rung is on, the remainder of S1 / S2 (S1 minus the whole multiples of S2 toward zero) to "
        "D; "
        "a divisor of 0 is error 6503.");
    add("RVABS", Function<Abs, false>, "While the rung is on, the absolute value of the real S to D.");
    add("RNEG", Rneg, "While the rung is on, negates the real.");
    add("RSQT", Function<Sqrt, true>,
        "While the rung is on, the square root of S to D; a negative S is error 6508.");
    add("SIN", Function<Sin, true>,
        "While the rung is on, the sine of S (radians) to D; infinity is error 6508.");
    add("COS", Function<Cos, true>,
        "While the rung is on, the cosine of S (radians) to D; infinity is error 6508.");
    add("TAN", Function<Tan, true>,
        "While the rung is on, the tangent of S (radians) to D; infinity is error 6508.");
    add("ASIN", Function<Asin, true>,
        "While the rung is on, the arc sine of S in radians to D; S outside -1 to 1 is error 6508.");
    add("ACOS", Function<Acos, true>,
        "While the rung is on, the arc cosine of S in radians to D; S outside -1 to 1 is error 6508.");
    add("ATAN", Function<Atan, false>, "While the rung is on, the arc tangent of S in radians to D.");
    add("RAD", Function<Rad, false>, "While the rung is on, the angle S in degrees as radians in D.");
    add("DEG", Function<Deg, false>, "While the rung is on, the angle S in radians as degrees in D.");
    add("LOG", Function<Log, true>,
        "While the rung is on, the common (base 10) logarithm of S to D; S of 0 or below is error 6508.");
    add("LN", Function<Ln, true>,
        "While the rung is on, the natural logarithm of S to D; S of 0 or below is error 6508.");
    add("EXP", Function<Exp, false>, "While the rung is on, e to the power S to D; overflow gives infinity.");
    add("POWER", Power,
        "While the rung is on, S1 to the power S2 to D; a negative S1 to a power that is no whole number is "
        "error 6508.");
}

} // namespace Sim
