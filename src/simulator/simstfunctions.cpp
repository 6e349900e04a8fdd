/*
 * Looks up structured text functions by name and computes their values. A table built once maps
 * each accepted name to a kind, which picks the calculation, and a form, which sets the range that
 * numbers are held to. A caller finds the entry first and then uses it to place named arguments,
 * to count them and to run the function. Running fits the arguments to the form, calculates, and
 * fits the result again where it could leave the form. A failure gives 0 and sets the caller's
 * fault code.
 */
#include "simstfunctions.h"

#include <cmath>
#include <string>
#include <unordered_map>

namespace Sim {

namespace {

using Kind = StFunction::Kind;
using Form = StFunction::Form;

// The parameters of a function before OUT, by its kind.
std::span<const char* const> Parameters(Kind kind) {
    // Static storage keeps these arrays alive after the return, since the span only points at
    // them. Their order is the argument order RunStFunction reads.
    static constexpr const char* kUnary[] = {"IN"};
    static constexpr const char* kShift[] = {"IN", "N"};
    static constexpr const char* kBinary[] = {"IN1", "IN2"};
    static constexpr const char* kSelect[] = {"G", "IN0", "IN1"};
    switch (kind) {
    case StFunction::SHIFT_LEFT:
    case StFunction::SHIFT_RIGHT:
        return kShift;
    case StFunction::SELECT:
        return kSelect;
    case StFunction::MAX:
    case StFunction::MIN:
    case StFunction::POWER:
    case StFunction::ADD:
    case StFunction::SUB:
    case StFunction::MUL:
    case StFunction::DIV:
    case StFunction::MOD:
    case StFunction::AND:
    case StFunction::OR:
    case StFunction::XOR:
    case StFunction::EQ:
    case StFunction::NE:
    case StFunction::GT:
    case StFunction::LT:
    case StFunction::GE:
    case StFunction::LE:
        return kBinary;
    // Any kind not listed above counts as unary, so a new kind with two operands has to be added
    // to the cases.
    default:
        return kUnary;
    }
}

struct Names {
    std::unordered_map<std::string, StFunction> byName;

    // emplace keeps the entry already there when a name comes twice.
    void Add(const std::string& name, Kind kind, Form form) { byName.emplace(name, StFunction{kind, form}); }
    // The base form and the typed forms named by their prefix.
    void Typed(const char* base, Kind kind, std::initializer_list<std::pair<const char*, Form>> forms) {
        for (const auto& [prefix, form] : forms)
            Add(std::string(prefix) + base, kind, form);
    }

    Names() {
        const std::pair<const char*, Form> types[] = {{"BOOL", StFunction::BOOL},
                                                      {"INT", StFunction::INT},
                                                      {"DINT", StFunction::DINT},
                                                      {"REAL", StFunction::REAL}};
        for (const auto& [target, form] : types) {
            // Only the target decides kind and form; the source type appears in the name alone and
            // is not stored.
            const Kind kind = form == StFunction::BOOL   ? StFunction::TO_BOOL
                              : form == StFunction::REAL ? StFunction::TO_REAL
                                                         : StFunction::TO_INTEGER;
            Add(std::string("TO_") + target, kind, form);
            for (const auto& [source, sourceForm] : types) {
                if (sourceForm == form)
                    continue;
                const std::string name = std::string(source) + "_TO_" + target;
                Add(name, kind, form);
                // Rounding matters for integer targets only: REAL_TO_INT turns 2.7 into 2,
                // REAL_TO_INT_AUTO into 3. For BOOL and REAL the _AUTO name does the same as the
                // plain one.
                Add(name + "_AUTO", kind == StFunction::TO_INTEGER ? StFunction::TO_NEAREST : kind, form);
            }
        }
        // The empty prefix gives the base name, here NATURAL, which leaves values as given: MAX of
        // 40000 and 1 is 40000, but IMAX wraps 40000 to -25536 first and gives 1.
        const auto numbers = {std::pair{"", StFunction::NATURAL}, std::pair{"I", StFunction::INT},
                              std::pair{"D", StFunction::DINT}, std::pair{"R", StFunction::REAL}};
        Typed("ABS", StFunction::ABS, numbers);
        Typed("SQT", StFunction::SQRT, numbers);
        Typed("MAX", StFunction::MAX, numbers);
        Typed("MIN", StFunction::MIN, numbers);
        Typed("SEL", StFunction::SELECT, numbers);
        const auto integers = {std::pair{"", StFunction::NATURAL}, std::pair{"I", StFunction::INT},
                               std::pair{"D", StFunction::DINT}};
        Typed("SHL", StFunction::SHIFT_LEFT, integers);
        Typed("SHR", StFunction::SHIFT_RIGHT, integers);
        const std::pair<const char*, Kind> reals[] = {
            {"LN", StFunction::LN},       {"LOG", StFunction::LOG},   {"EXP", StFunction::EXP},
            {"POWER", StFunction::POWER}, {"SIN", StFunction::SIN},   {"COS", StFunction::COS},
            {"TAN", StFunction::TAN},     {"ASIN", StFunction::ASIN}, {"ACOS", StFunction::ACOS},
            {"ATAN", StFunction::ATAN}};
        for (const auto& [name, kind] : reals)
            Add(name, kind, StFunction::REAL);
        // From here on a base name has a fixed form instead of NATURAL: ADD of 32767 and 1 gives
        // -32768, DADD gives 32768.
        Typed("NEG", StFunction::NEG,
              {{"", StFunction::INT}, {"D", StFunction::DINT}, {"R", StFunction::REAL}});
        Typed("NOT", StFunction::NOT,
              {{"", StFunction::WORD}, {"B", StFunction::BOOL}, {"D", StFunction::DINT}});
        const std::pair<const char*, Kind> arithmetic[] = {{"ADD", StFunction::ADD},
                                                           {"SUB", StFunction::SUB},
                                                           {"MUL", StFunction::MUL},
                                                           {"DIV", StFunction::DIV},
                                                           {"MOD", StFunction::MOD}};
        for (const auto& [name, kind] : arithmetic)
            Typed(name, kind, {{"", StFunction::INT}, {"D", StFunction::DINT}, {"R", StFunction::REAL}});
        for (const auto& [name, kind] : {std::pair{"AND", StFunction::AND}, std::pair{"OR", StFunction::OR},
                                         std::pair{"XOR", StFunction::XOR}})
            Typed(name, kind, {{"", StFunction::WORD}, {"B", StFunction::BOOL}, {"D", StFunction::DINT}});
        const std::pair<const char*, Kind> relations[] = {
            {"EQUAL", StFunction::EQ}, {"UNEQUAL", StFunction::NE},   {"GREATER", StFunction::GT},
            {"LESS", StFunction::LT},  {"GREATER_E", StFunction::GE}, {"LESS_E", StFunction::LE}};
        // Both operands are fitted before they are compared, so BEQUAL finds 5 and 1 equal, and
        // EQUAL finds 65536 and 0 equal.
        for (const auto& [name, kind] : relations)
            Typed(name, kind,
                  {{"", StFunction::INT},
                   {"B", StFunction::BOOL},
                   {"D", StFunction::DINT},
                   {"R", StFunction::REAL}});
    }
};

// A value held to a form: a BOOL, a word or double word wrapped, a real rounded to single precision.
double Fit(double v, Form form) {
    // StInteger drops the fraction before the cast wraps: 40000.9 becomes -25536 as INT and 40000
    // as WORD, and -1 as WORD becomes 65535.
    switch (form) {
    case StFunction::BOOL:
        return v != 0;
    case StFunction::INT:
        return std::int16_t(StInteger(v));
    case StFunction::WORD:
        return std::uint16_t(StInteger(v));
    case StFunction::DINT:
        return std::int32_t(StInteger(v));
    case StFunction::REAL:
        return float(v);
    case StFunction::NATURAL:
        break;
    }
    return v;
}

// NATURAL is not integral, because a base form's value may carry a fraction.
bool Integral(Form form) {
    return form == StFunction::INT || form == StFunction::WORD || form == StFunction::DINT ||
           form == StFunction::BOOL;
}

// The width a shift works in: a base form's value takes a word when it fits one.
int ShiftBits(Form form, double v) {
    // The limits cover signed and unsigned words together, so 65535 shifts in 16 bits and 65536 in
    // 32.
    if (form == StFunction::DINT)
        return 32;
    return form == StFunction::NATURAL && (v < -32768 || v > 65535) ? 32 : 16;
}

// Shifts the bit pattern, not the number: the mask removes the sign extension, so zeros enter from
// the left and -1 shifted right by 1 in a word gives 32767. The result is read back as signed,
// hence the caller does not fit it again.
double Shift(Form form, double value, double count, bool left, OperationError& fault) {
    const std::int64_t n = StInteger(count);
    if (n < 0) {
        fault = OPERROR_VALUE;
        return 0;
    }
    const int bits = ShiftBits(form, value);
    const std::uint64_t mask = bits == 32 ? 0xFFFFFFFFu : 0xFFFFu;
    const std::uint64_t v = std::uint64_t(StInteger(value)) & mask;
    // A count of the full width or more clears the value; testing it first also keeps n below 32,
    // where the 64-bit shift is defined.
    const std::uint64_t shifted = n >= bits ? 0 : (left ? v << n : v >> n) & mask;
    return bits == 32 ? double(std::int32_t(std::uint32_t(shifted))) : double(std::int16_t(shifted));
}

// A real function of the floating point group's domain: a value outside it sets fault.
double Real(Kind kind, float v, float w, OperationError& fault) {
    // Sets the fault and returns the condition, so that each case can test its domain and choose 0
    // in one expression. It never clears a fault set earlier.
    const auto outside = [&](bool condition) {
        if (condition)
            fault = OPERROR_VALUE;
        return condition;
    };
    switch (kind) {
    case StFunction::LN:
        // Written as a negation so that NaN, which fails every ordered comparison, is refused too;
        // the arc functions below do likewise.
        return outside(!(v > 0)) ? 0 : std::log(v);
    case StFunction::LOG:
        return outside(!(v > 0)) ? 0 : std::log10(v);
    case StFunction::EXP:
        return std::exp(v);
    case StFunction::POWER:
        // A negative base needs a whole exponent: -2 to the power 3 gives -8, but -8 to the power
        // 0.5 faults.
        return outside(v < 0 && w != std::trunc(w)) ? 0 : std::pow(v, w);
    case StFunction::SIN:
        return outside(std::isinf(v)) ? 0 : std::sin(v);
    case StFunction::COS:
        return outside(std::isinf(v)) ? 0 : std::cos(v);
    case StFunction::TAN:
        return outside(std::isinf(v)) ? 0 : std::tan(v);
    case StFunction::ASIN:
        return outside(!(v >= -1 && v <= 1)) ? 0 : std::asin(v);
    case StFunction::ACOS:
        return outside(!(v >= -1 && v <= 1)) ? 0 : std::acos(v);
    default:
        return std::atan(v);
    }
}

// Integer arithmetic in 64 bits, wrapped to the form after.
double Arithmetic(Kind kind, Form form, double x, double y, OperationError& fault) {
    // The operands are already fitted, so an INT divisor of 0.5 or 65536 has become 0 and faults
    // here. Real division by zero faults as well, instead of giving infinity.
    if ((kind == StFunction::DIV || kind == StFunction::MOD) && y == 0) {
        fault = OPERROR_DIVIDE_BY_ZERO;
        return 0;
    }
    if (!Integral(form)) {
        switch (kind) {
        case StFunction::ADD:
            return x + y;
        case StFunction::SUB:
            return x - y;
        case StFunction::MUL:
            return x * y;
        case StFunction::DIV:
            return x / y;
        default:
            return std::fmod(x, y);
        }
    }
    // Fitted operands have at most 32 bits, so no operation overflows 64. Dividing -2147483648 by
    // -1 gives 2147483648 here, and the caller's Fit wraps it back to -2147483648. Division cuts
    // toward zero and the remainder takes the dividend's sign: -7 and 3 give -2 and -1.
    const std::int64_t a = StInteger(x), b = StInteger(y);
    switch (kind) {
    case StFunction::ADD:
        return double(a + b);
    case StFunction::SUB:
        return double(a - b);
    case StFunction::MUL:
        return double(a * b);
    case StFunction::DIV:
        return double(a / b);
    default:
        return double(a % b);
    }
}

double Bitwise(Kind kind, Form form, double x, double y) {
    const std::int64_t a = StInteger(x), b = StInteger(y);
    // BOOL needs its own negation: ~1 is -2, which would still count as true. For a word, ~0 is -1
    // and becomes 65535 in the caller's Fit.
    if (kind == StFunction::NOT)
        return form == StFunction::BOOL ? double(a == 0) : double(~a);
    if (form == StFunction::BOOL) {
        const bool p = a != 0, q = b != 0;
        return kind == StFunction::AND ? p && q : kind == StFunction::OR ? p || q : p != q;
    }
    return double(kind == StFunction::AND ? a & b : kind == StFunction::OR ? a | b : a ^ b);
}

} // namespace

// The table is built on the first call and not changed afterwards, so the returned pointer stays
// valid and must not be freed. The match is exact, including case.
const StFunction* FindStFunction(std::string_view name) {
    static const Names names;
    const auto found = names.byName.find(std::string(name));
    return found == names.byName.end() ? nullptr : &found->second;
}

// The place depends on the kind: IN1 is 0 for MAX but 2 for SEL, after G and IN0.
int StFunctionParameter(const StFunction& f, std::string_view name) {
    const std::span<const char* const> params = Parameters(f.kind);
    for (std::size_t i = 0; i < params.size(); ++i)
        if (name == params[i])
            return int(i);
    return -1;
}

int StFunctionArity(const StFunction& f) {
    return int(Parameters(f.kind).size());
}

// Missing arguments count as 0 and those past the third are ignored, except that SELECT reads
// given[0] directly and needs at least one. fault is written only on failure, so the caller must
// set it beforehand.
double RunStFunction(const StFunction& f, std::span<const double> given, OperationError& fault) {
    // The arguments in the function's form; a selector and a shift count keep their own.
    double args[3] = {};
    for (std::size_t i = 0; i < std::min<std::size_t>(given.size(), 3); ++i) {
        // Fitting would change the meaning of these two: as INT, a shift count of 65536 would wrap
        // to 0 and shift nothing instead of clearing the value.
        const bool own = (f.kind == StFunction::SELECT && i == 0) ||
                         ((f.kind == StFunction::SHIFT_LEFT || f.kind == StFunction::SHIFT_RIGHT) && i == 1);
        args[i] = own ? given[i] : Fit(given[i], f.form);
    }
    // Relies on the conversions standing first in Kind, up to TO_REAL. They take the raw value,
    // since fitting to INT would cut 2.7 to 2 before TO_NEAREST could round it.
    const double x = given.empty() ? 0 : f.kind <= StFunction::TO_REAL ? given[0] : args[0];
    const double y = args[1];
    switch (f.kind) {
    case StFunction::TO_BOOL:
        return x != 0;
    case StFunction::TO_INTEGER:
    case StFunction::TO_NEAREST:
        if (!std::isfinite(x)) {
            fault = OPERROR_VALUE;
            return 0;
        }
        // Halves round away from zero, 2.5 to 3 and -2.5 to -3. A result beyond the form wraps
        // without a fault.
        return Fit(f.kind == StFunction::TO_NEAREST ? std::round(x) : std::trunc(x), f.form);
    case StFunction::TO_REAL:
        return float(x);
    case StFunction::ABS:
        // The lowest integer has no positive counterpart: IABS of -32768 wraps back to -32768, as
        // does NEG.
        return Fit(std::fabs(x), f.form);
    case StFunction::SQRT:
        if (x < 0) {
            fault = OPERROR_VALUE;
            return 0;
        }
        // ISQT of 10 gives 3, while the base form keeps the fraction.
        return Fit(Integral(f.form) ? std::trunc(std::sqrt(x)) : std::sqrt(x), f.form);
    case StFunction::SHIFT_LEFT:
    case StFunction::SHIFT_RIGHT:
        return Shift(f.form, x, y, f.kind == StFunction::SHIFT_LEFT, fault);
    case StFunction::MAX:
        return std::max(x, y);
    case StFunction::MIN:
        return std::min(x, y);
    case StFunction::SELECT:
        return given[0] != 0 ? args[2] : args[1];
    case StFunction::NEG:
        return Fit(-x, f.form);
    case StFunction::NOT:
    case StFunction::AND:
    case StFunction::OR:
    case StFunction::XOR:
        return Fit(Bitwise(f.kind, f.form, x, y), f.form);
    case StFunction::ADD:
    case StFunction::SUB:
    case StFunction::MUL:
    case StFunction::DIV:
    case StFunction::MOD:
        return Fit(Arithmetic(f.kind, f.form, x, y, fault), f.form);
    case StFunction::EQ:
        return x == y;
    case StFunction::NE:
        return x != y;
    case StFunction::GT:
        return x > y;
    case StFunction::LT:
        return x < y;
    case StFunction::GE:
        return x >= y;
    case StFunction::LE:
        return x <= y;
    default:
        // Only LN to ATAN arrive here, calculated from single precision arguments; y is 0 and
        // unused for the unary ones.
        return float(Real(f.kind, float(x), float(y), fault));
    }
}

} // namespace Sim
