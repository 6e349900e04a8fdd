#pragma once
// Operands of the downloaded program, decoded once into a form a scan reads and writes without parsing.

#include "compiler/build/ucdformat.h"
#include "simlayout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Sim {

struct Ref {
    enum Kind : std::uint8_t { None, Constant, Real, Element, WordBit, Group, Pointer, Name };
    // An element without index that a scan reaches at once: DIRECT_BIT a bit, DIRECT_WORD a word (the
    // counters, with their 32-bit values, aside).
    enum Direct : std::uint8_t { NOT_DIRECT, DIRECT_BIT, DIRECT_WORD };
    Kind kind = None;
    std::uint8_t area = 0;
    std::uint8_t detail = 0;    // WordBit: the bit; Group: the digit count (K1-K8)
    std::uint8_t indexArea = 0; // Z or V when indexed, else 0
    Direct direct = NOT_DIRECT;
    std::uint32_t number = 0; // element number, pointer number
    std::uint32_t indexNumber = 0;
    // By the kind: small, since a scan walks the operands of every step.
    union {
        std::int32_t constant = 0;
        float real;
        std::uint32_t text; // Name: index into the program's names
    };
};

inline Ref Directed(Ref r) {
    if (r.kind == Ref::Element && !r.indexArea && r.area)
        r.direct = r.area <= AREA_S ? Ref::DIRECT_BIT : r.area != AREA_C ? Ref::DIRECT_WORD : Ref::NOT_DIRECT;
    return r;
}

struct Execution;

// The most operands a step may have: a function block's pins.
constexpr std::size_t kMaxOperands = 32;

// One instruction with its operands decoded: a step of the user code, or an instruction that structured
// text calls.
struct Operation {
    void (*run)(Execution& x, const Operation& op) = nullptr; // its executor, once loaded
    std::uint16_t code = 0;                                   // the shared table's code
    std::uint8_t count = 0;                                   // operands
    std::uint32_t step = 0;   // the step number in the user code (a line in structured text), for errors
    std::uint32_t target = 0; // jump and call target; a structured-text unit's place
    std::uint32_t slot = 0;   // the first of the state words it keeps from scan to scan
    std::array<Ref, 4> ops{};
    // The operands past the fourth (function blocks have up to twenty pins), kept by the engine.
    const Ref* more = nullptr;
};

// Operand i of an operation; an operand the step leaves out is None, like an open pin ("-").
inline const Ref& Arg(const Operation& op, std::size_t i) {
    static const Ref kNone{};
    if (i >= op.count)
        return kNone;
    return i < op.ops.size() ? op.ops[i] : op.more[i - op.ops.size()];
}

// The area code of element letters ("D", "SM"), 0 when there is none.
std::uint8_t AreaOfLetters(std::string_view letters);

// Decodes an operand; a form no instruction takes comes back as None. Names (units, labels in
// structured text) are handed to nameIndex, which returns their number.
template <typename NameIndex> Ref DecodeOperand(const ucd::Operand& op, NameIndex&& nameIndex);

Ref DecodeOperandText(std::string_view text);

// X and Y elements are kept at the number their octal digits read as decimal (X10 at 10): the element k
// places after r.
Ref OctalAfter(Ref r, std::uint32_t k);

template <typename NameIndex> Ref DecodeOperand(const ucd::Operand& op, NameIndex&& nameIndex) {
    Ref r;
    switch (op.form) {
    case ucd::FORM_DECIMAL:
    case ucd::FORM_HEX:
        r.kind = Ref::Constant;
        r.constant = std::int32_t(op.value);
        return r;
    case ucd::FORM_ELEMENT:
        r.area = AreaOfLetters(op.text);
        r.kind = r.area ? Ref::Element : Ref::None;
        r.number = op.value;
        return Directed(r);
    default:
        r = DecodeOperandText(op.text);
        // "-" is a block's open pin: no operand.
        if (r.kind == Ref::None && !op.text.empty() && op.text != "-") {
            r.kind = Ref::Name;
            r.text = nameIndex(op.text);
        }
        return r;
    }
}

} // namespace Sim
