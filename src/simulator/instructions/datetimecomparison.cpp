// Comparisons of dates (year, month, day) and times (hour, minute, second) held in three registers each.
#include "groups.h"

#include <string>
#include <utility>

namespace Sim {

namespace {

enum Relation { EQ, LT, GT, LE, GE, NE };

// The result bit D while the rung is on: S1 against S2, field by field from the first.
template <int R> void Compare(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    int order = 0;
    for (std::uint32_t i = 0; i < 3 && order == 0 && !x.s.fault; ++i) {
        const std::int32_t a = std::int16_t(x.s.Value(op.ops[0], 16, i)),
                           b = std::int16_t(x.s.Value(op.ops[1], 16, i));
        order = a < b ? -1 : a > b ? 1 : 0;
    }
    const bool hit = R == EQ   ? order == 0
                     : R == LT ? order < 0
                     : R == GT ? order > 0
                     : R == LE ? order <= 0
                     : R == GE ? order >= 0
                               : order != 0;
    x.s.SetBit(op.ops[2], hit);
}

} // namespace

void AddDateTimeComparison(InstructionDefs& out) {
    const struct {
        const char* digits;
        const char* sign;
        Executor run;
    } relations[] = {{"0", "=", Compare<EQ>},   {"1", "<", Compare<LT>},   {"2", ">", Compare<GT>},
                     {"10", "<=", Compare<LE>}, {"20", ">=", Compare<GE>}, {"12", "<>", Compare<NE>}};
    for (const auto& [word, what] : {std::pair{"DCMP", "dates (year, month, day)"},
                                     std::pair{"TCMP", "times of day (hour, minute, second)"}})
        for (const auto& r : relations)
            out.push_back({std::string(word) + r.digits, Group::DateTimeComparison, r.run,
                           std::string("While the rung is on, the bit D on when S1 ") + r.sign +
                               " S2, off otherwise: the " + what +
                               " in three registers each, compared field by field from the first."});
}

} // namespace Sim
