// Pointers: variables of type POINTER that hold the element they address. PTMOV sets one, the GET forms
// read through it, and the steps move it element by element inside its area.
#include "groups.h"

#include "simengine.h"

namespace Sim {

namespace {

// The pointer variable an operand names, or null (an operand error) when it names none.
const std::string* PointerName(Execution& x, const Ref& r) {
    // A name whose text opens with a quote is refused like an operand of another kind.
    if (r.kind != Ref::Name || x.engine.Text(r.text).starts_with('"')) {
        x.Fail(OPERROR_OPERAND);
        return nullptr;
    }
    return &x.engine.Text(r.text);
}

void PtMov(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const Ref& source = op.ops[0];
    const std::string* name = PointerName(x, op.ops[1]);
    if (!name)
        return;
    if (source.kind != Ref::Element)
        return x.Fail(OPERROR_OPERAND);
    Ref target;
    target.kind = Ref::Element;
    target.area = source.area;
    // Reach works out the element number now, index included, so the pointer keeps addressing that
    // element when the index changes later.
    target.number = x.s.Reach(source);
    // A fault in Reach leaves the pointer at its old target. The first PTMOV of a name creates its
    // entry, without which PointerTarget fails.
    if (!x.s.fault)
        x.mem.pointers[*name] = Directed(target);
}

template <int Bits, bool IsReal> void PtGet(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    // Null needs no error here, as PointerTarget has already raised it.
    const Ref* target = PointerTarget(x, op.ops[0]);
    if (!target)
        return;
    // Relies on the order of the area constants: those up to AREA_S are read as bits, those after
    // it as words.
    if (target->area <= AREA_S) // a bit element reads as 0 or 1
        return x.s.SetValue(op.ops[1], Bits, x.s.Bit(*target) ? 1 : 0);
    if constexpr (IsReal)
        x.s.SetReal(op.ops[1], x.s.Real(*target));
    else
        x.s.SetValue(op.ops[1], Bits, x.s.Value(*target, Bits));
}

// Moves a pointer by steps elements; a pointer that would leave its area stays and raises 6502.
void Step(Execution& x, const Operation& op, std::int64_t steps) {
    const Ref* target = PointerTarget(x, op.ops[0]);
    if (!target || x.s.fault)
        return;
    // The sum is taken in 64 bits so that a step back from element 0 gives -1 and is caught, where
    // 32 unsigned bits would wrap to a huge number.
    const std::int64_t number = std::int64_t(target->number) + steps;
    if (number < 0 || number >= std::int64_t(kAreaElements))
        return x.Fail(OPERROR_OPERAND);
    Ref moved = *target;
    moved.number = std::uint32_t(number);
    // The name cannot be null here, since PointerTarget has already resolved the same operand.
    x.mem.pointers[*PointerName(x, op.ops[0])] = Directed(moved);
}

// There is no edge detection: the pointer moves in each scan the rung is on, so a rung on for 5
// scans moves it 5 elements.
template <int Sign> void PtIncDec(Execution& x, const Operation& op) {
    if (x.acc)
        Step(x, op, Sign);
}

template <int Sign> void PtAddSub(Execution& x, const Operation& op) {
    if (!x.acc)
        return;
    const std::int32_t n = x.s.Int(op.ops[1], 16);
    // Sign turns the same code into PTADD or PTSUB: PTSUB with n = -3 steps by -1 * -3 = 3, which
    // is forward.
    if (!x.s.fault)
        Step(x, op, std::int64_t(Sign) * n);
}

} // namespace

// Looks the pointer up by name and raises the operand error itself when the operand is no pointer
// name or nothing has set it, so callers just return on null. The result points into
// x.mem.pointers and shows a later change of that entry, which is why Step copies it before
// moving.
const Ref* PointerTarget(Execution& x, const Ref& pointer) {
    const std::string* name = PointerName(x, pointer);
    if (!name)
        return nullptr;
    const auto found = x.mem.pointers.find(*name);
    if (found == x.mem.pointers.end()) {
        x.Fail(OPERROR_OPERAND);
        return nullptr;
    }
    return &found->second;
}

// Packs the area into the top 8 bits and the element number into the low 24: area 3, element 100
// gives 0x03000064. Numbers must stay below 2^24, or they would run into the area.
std::uint32_t PointerAddress(const Ref& target) {
    return std::uint32_t(target.area) << 24 | target.number;
}

void AddPointer(InstructionDefs& out) {
    // The shared endings are plain char pointers, which cannot be added to a literal, so each text
    // below that uses them starts as a std::string.
    const char* const unset = " A pointer no PTMOV has set is error 6502.";
    out.push_back(
        {"PTGET", Group::Pointer, PtGet<16, false>,
         std::string("While the rung is on, the word the pointer addresses to D (a bit as 0 or 1).") +
             unset});
    out.push_back({"DPTGET", Group::Pointer, PtGet<32, false>,
                   std::string("While the rung is on, the double word from the element the pointer addresses "
                               "to D.") +
                       unset});
    out.push_back(
        {"RPTGET", Group::Pointer, PtGet<32, true>,
         std::string("While the rung is on, the real from the element the pointer addresses to D.") + unset});
    const char* const leaves = " A pointer that would leave its element area stays as it was: error 6502.";
    out.push_back(
        {"PTINC", Group::Pointer, PtIncDec<1>,
         std::string("While the rung is on, the pointer moves to the next element.") + leaves + unset});
    out.push_back(
        {"PTDEC", Group::Pointer, PtIncDec<-1>,
         std::string("While the rung is on, the pointer moves to the element before.") + leaves + unset});
    out.push_back({"PTADD", Group::Pointer, PtAddSub<1>,
                   std::string("While the rung is on, the pointer moves n elements on (n may be negative).") +
                       leaves + unset});
    out.push_back({"PTSUB", Group::Pointer, PtAddSub<-1>,
                   std::string("While the rung is on, the pointer moves n elements back.") + leaves + unset});
    out.push_back({"PTMOV", Group::Pointer, PtMov,
                   "While the rung is on, the pointer addresses the element S (its index added). S of "
                   "another form is error 6502."});
}

} // namespace Sim
