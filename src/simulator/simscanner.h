#pragma once
// A scan's access to the element memory through decoded operands: indexes added, areas checked.

#include "simelements.h"
#include "simoperand.h"

#include <bit>

namespace Sim {

// What ends a scan early: the operation error and the step (a structured-text unit's line) it met.
struct ScanFault {
    OperationError code = OPERROR_NONE;
    std::uint32_t step = 0;
    std::int32_t element = -1; // the register a parameter error names, -1 for none
};

// One scan's working state over the element memory.
class Scanner {
public:
    Scanner(ElementMemory& memory, std::uint32_t elapsedUs) : m_mem(memory), m_elapsedUs(elapsedUs) {}

    OperationError fault = OPERROR_NONE;

    // The element number an operand reaches (its index added), or fault when it leaves the area.
    std::uint32_t Reach(const Ref& r, std::uint32_t offset = 0, std::uint32_t span = 1) {
        std::int64_t n = std::int64_t(r.number) + offset;
        if (r.indexArea)
            n += std::int16_t(m_mem.Words(r.indexArea)[r.indexNumber < kAreaElements ? r.indexNumber : 0]);
        if (n < 0 || n + span > kAreaElements || r.indexNumber >= kAreaElements) {
            fault = OPERROR_OPERAND;
            return 0;
        }
        return std::uint32_t(n);
    }

    bool Bit(const Ref& r, std::uint32_t offset = 0) {
        if (r.direct == Ref::DIRECT_BIT && Within(r.number, offset, 1))
            return m_mem.Bits(r.area)[r.number + offset] != 0;
        if (r.kind == Ref::Element)
            return m_mem.Bits(r.area)[Reach(r, offset)] != 0;
        if (r.kind == Ref::WordBit)
            return (m_mem.Words(r.area)[Reach(r)] >> ((r.detail + offset) & 15)) & 1;
        fault = OPERROR_OPERAND;
        return false;
    }
    void SetBit(const Ref& r, bool on, std::uint32_t offset = 0) {
        if (r.direct == Ref::DIRECT_BIT && Within(r.number, offset, 1)) {
            m_mem.Bits(r.area)[r.number + offset] = on;
            return;
        }
        if (r.kind == Ref::Element) {
            m_mem.Bits(r.area)[Reach(r, offset)] = on;
        } else if (r.kind == Ref::WordBit) {
            std::uint16_t& w = m_mem.Words(r.area)[Reach(r)];
            const std::uint16_t mask = std::uint16_t(1u << ((r.detail + offset) & 15));
            w = on ? w | mask : w & ~mask;
        } else {
            fault = OPERROR_OPERAND;
        }
    }

    // Values of width 16 or 32 bits; a constant or a word without index at once, any other form through
    // the general path.
    std::uint32_t Value(const Ref& r, int bits, std::uint32_t offset = 0) {
        if (r.direct == Ref::DIRECT_WORD && Within(r.number, offset, 2)) {
            const std::uint16_t* const w = m_mem.Words(r.area) + r.number + offset;
            return bits == 32 ? w[0] | std::uint32_t(w[1]) << 16 : w[0];
        }
        if (r.kind == Ref::Constant)
            return std::uint32_t(r.constant);
        return ValueOf(r, bits, offset);
    }
    // The general forms: groups, indexes, counters, and the checks of the area.
    std::uint32_t ValueOf(const Ref& r, int bits, std::uint32_t offset);
    void SetValueOf(const Ref& r, int bits, std::uint32_t v, std::uint32_t offset);
    std::int32_t Int(const Ref& r, int bits) {
        const std::uint32_t v = Value(r, bits);
        return bits == 16 && r.kind != Ref::Constant ? std::int16_t(v) : std::int32_t(v);
    }
    void SetValue(const Ref& r, int bits, std::uint32_t v, std::uint32_t offset = 0) {
        if (r.direct == Ref::DIRECT_WORD && Within(r.number, offset, 2)) {
            std::uint16_t* const w = m_mem.Words(r.area) + r.number + offset;
            w[0] = std::uint16_t(v);
            if (bits == 32)
                w[1] = std::uint16_t(v >> 16);
            return;
        }
        SetValueOf(r, bits, v, offset);
    }
    float Real(const Ref& r) {
        if (r.kind == Ref::Real)
            return r.real;
        if (r.kind == Ref::Constant)
            return float(r.constant);
        return std::bit_cast<float>(Value(r, 32));
    }
    void SetReal(const Ref& r, float v) { SetValue(r, 32, std::bit_cast<std::uint32_t>(v)); }

    ElementMemory& Memory() { return m_mem; }
    std::uint32_t ElapsedUs() const { return m_elapsedUs; }

private:
    // Whether span elements from number + offset lie inside an area, without overflow.
    static bool Within(std::uint32_t number, std::uint32_t offset, std::uint32_t span) {
        return number <= kAreaElements - span && offset <= kAreaElements - span - number;
    }
    static std::uint32_t Signed(std::uint32_t v, int bits) {
        return bits >= 32 || !(v >> (bits - 1) & 1) ? v : v | ~((1u << bits) - 1);
    }
    static bool WideCounter(const Ref& r) {
        return r.area == AREA_C && IsWideCounter(r.number) && !r.indexArea;
    }

    ElementMemory& m_mem;
    std::uint32_t m_elapsedUs;
};

} // namespace Sim
