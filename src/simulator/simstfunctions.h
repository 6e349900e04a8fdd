#pragma once
// The functions of structured text that give a value inside an expression: the conversions, the
// arithmetic, logic, comparison and mathematical functions in their base and typed forms (IABS, DADD,
// RMAX, BXOR ...). Each takes its arguments in the order of its parameters (IN, IN1, IN2, N, G, IN0) and
// gives the value of its OUT.

#include "simlayout.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace Sim {

struct StFunction {
    enum Kind : std::uint8_t {
        TO_BOOL,
        TO_INTEGER, // cut toward zero
        TO_NEAREST, // the _AUTO forms: rounded to the nearest integer
        TO_REAL,
        ABS,
        SQRT,
        SHIFT_LEFT,
        SHIFT_RIGHT,
        MAX,
        MIN,
        SELECT,
        LN,
        LOG,
        EXP,
        POWER,
        SIN,
        COS,
        TAN,
        ASIN,
        ACOS,
        ATAN,
        NEG,
        NOT,
        ADD,
        SUB,
        MUL,
        DIV,
        MOD,
        AND,
        OR,
        XOR,
        EQ,
        NE,
        GT,
        LT,
        GE,
        LE,
    };
    // What the value is held to: the arguments' own (a base form), a BOOL, a signed or unsigned word, a
    // double word, a real.
    enum Form : std::uint8_t { NATURAL, BOOL, INT, WORD, DINT, REAL };
    Kind kind;
    Form form;
};

// The integer part of a value, held to what 64 bits take (a value past them is no integer to convert).
inline std::int64_t StInteger(double v) {
    if (!(v > -9.2e18 && v < 9.2e18))
        return v > 0 ? INT64_MAX : v < 0 ? INT64_MIN : 0;
    return std::int64_t(v);
}

// The function of a name (upper case), or null when structured text has no such function.
const StFunction* FindStFunction(std::string_view name);
// The place of a named parameter among the function's arguments, or -1.
int StFunctionParameter(const StFunction& f, std::string_view name);
// The arguments a call of the function takes: its parameters without OUT.
int StFunctionArity(const StFunction& f);
// The function's value; a value it gives no result for sets fault (6508), a division by zero 6503.
double RunStFunction(const StFunction& f, std::span<const double> args, OperationError& fault);

} // namespace Sim
