// Arithmetic on reals (single precision, two words).
#include "groups.h"

namespace Sim {

namespace {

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
void Rdiv(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const float b = x.s.Real(op.ops[1]);
    if (b == 0.0f)
        return x.Fail(OPERROR_DIVIDE_BY_ZERO);
    x.s.SetReal(op.ops[2], x.s.Real(op.ops[0]) / b);
}
void Rneg(Execution& x, const Operation& op) {
    if (x.acc)
        x.s.SetReal(op.ops[0], -x.s.Real(op.ops[0]));
}

} // namespace

void AddFloating(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Floating, run, text});
    };
    add("RADD", Radd, "While the rung is on, D = S1 + S2 on reals; overflow gives infinity.");
    add("RSUB", Rsub, "While the rung is on, D = S1 - S2 on reals.");
    add("RMUL", Rmul, "While the rung is on, D = S1 x S2 on reals.");
    add("RDIV", Rdiv, "While the rung is on, D = S1 / S2 on reals; a divisor of 0 is error 6503.");
    add("RNEG", Rneg, "While the rung is on, negates the real.");
}

} // namespace Sim
