// Comparison contacts: LD, AND and OR of a relation of two words, double words or reals, with or without
// sign, or of two pointers (PTLD ...) by the elements they address.
#include "groups.h"

#include <string>
#include <utility>

namespace Sim {

namespace {

// The Z forms compare without sign.
enum Width { WORD, DWORD, REAL, UWORD, UDWORD, POINTER };
// The relations in the order of their name digits below.
enum Relation { EQ, GT, LT, NE, LE, GE };
// The tables from here to kWidthNames are indexed by enumerator: kDigits and kSigns by Relation,
// kForms and kWidthNames by Width. A change to one order without the other gives names to the
// wrong comparisons.
constexpr const char* kDigits[] = {"0", "2", "1", "12", "10", "20"};
constexpr const char* kSigns[] = {"=", ">", "<", "<>", "<=", ">="};
constexpr const char* kHeads[] = {"LD", "AND", "OR"};
// POINTER has no entry here; its names carry PT before the head instead.
constexpr const char* kForms[] = {"", "D", "R", "Z", "DZ"};
constexpr const char* kWidthNames[] = {"signed words",
                                       "signed double words",
                                       "reals",
                                       "words without sign",
                                       "double words without sign",
                                       "the addresses of the pointers' elements (area, then number)"};

// T decides how the bits are ordered: std::int32_t compares with sign, std::uint32_t without. For
// reals a NaN on either side makes NE hold and the other five fail.
template <int R, typename T> bool Holds(T a, T b) {
    if constexpr (R == EQ)
        return a == b;
    else if constexpr (R == GT)
        return a > b;
    else if constexpr (R == LT)
        return a < b;
    else if constexpr (R == NE)
        return a != b;
    else if constexpr (R == LE)
        return a <= b;
    else
        return a >= b;
}

// How is the index into kHeads: 0 loads, 1 ANDs, 2 ORs. The operands are read before the rung is
// looked at, so an AND on a rung that is off still reads them and can still fault.
template <int How, int W, int R> void Contact(Execution& x, const Operation& op) {
    bool hit;
    if constexpr (W == POINTER) {
        const Ref* a = PointerTarget(x, op.ops[0]);
        // The second pointer is looked up only when the first has a target. Without both targets
        // hit is false: a load or an AND gives off, and an OR leaves the rung as it was.
        const Ref* b = a ? PointerTarget(x, op.ops[1]) : nullptr;
        hit = b && Holds<R>(PointerAddress(*a), PointerAddress(*b));
    } else if constexpr (W == REAL)
        hit = Holds<R>(x.s.Real(op.ops[0]), x.s.Real(op.ops[1]));
    else if constexpr (W == UWORD)
        hit = Holds<R>(x.s.Value(op.ops[0], 16) & 0xFFFFu, x.s.Value(op.ops[1], 16) & 0xFFFFu);
    else if constexpr (W == UDWORD)
        hit = Holds<R>(x.s.Value(op.ops[0], 32), x.s.Value(op.ops[1], 32));
    else
        hit = Holds<R>(x.s.Int(op.ops[0], W == DWORD ? 32 : 16), x.s.Int(op.ops[1], W == DWORD ? 32 : 16));
    if constexpr (How == 0)
        x.Load(hit);
    else if constexpr (How == 1)
        x.acc = x.acc && hit;
    else
        x.acc = x.acc || hit;
}

// Adds one definition for each R, each with its own instance of Contact, so nothing is chosen at
// run time. How 1, DWORD and r 5 give "AND" + "D" + "20", ANDD20; POINTER in the same place gives
// PTAND20.
template <int How, int W, std::size_t... R>
void AddRelations(InstructionDefs& out, std::index_sequence<R...>) {
    constexpr const char* kRoles[] = {"Starts a rung on while", "ANDs the rung with", "ORs the rung with"};
    const auto one = [&](std::size_t r, Executor run) {
        std::string text = std::string(kRoles[How]) + (How == 0 ? "" : " whether") + " S1 " + kSigns[r] +
                           " S2, compared as " + kWidthNames[W] + '.';
        if (W == REAL)
            text += " A NaN compares unequal to every value.";
        if (W == POINTER)
            text += " A pointer no PTMOV has set is error 6502.";
        std::string name =
            W == POINTER ? std::string("PT") + kHeads[How] : std::string(kHeads[How]) + kForms[W];
        out.push_back({name + kDigits[r], Group::Comparison, run, std::move(text), FLAG_FLOW});
    };
    (one(R, Contact<How, W, int(R)>), ...);
}

// The six relations for six widths make 36 instructions a head.
template <std::size_t... H> void AddHeads(InstructionDefs& out, std::index_sequence<H...>) {
    ((AddRelations<int(H), WORD>(out, std::make_index_sequence<6>()),
      AddRelations<int(H), DWORD>(out, std::make_index_sequence<6>()),
      AddRelations<int(H), REAL>(out, std::make_index_sequence<6>()),
      AddRelations<int(H), UWORD>(out, std::make_index_sequence<6>()),
      AddRelations<int(H), UDWORD>(out, std::make_index_sequence<6>()),
      AddRelations<int(H), POINTER>(out, std::make_index_sequence<6>())),
     ...);
}

} // namespace

void AddComparison(InstructionDefs& out) {
    // The 3 is the length of kHeads; a new head needs its own case in Contact, which treats any
    // How beyond 1 as an OR.
    AddHeads(out, std::make_index_sequence<3>());
}

} // namespace Sim
