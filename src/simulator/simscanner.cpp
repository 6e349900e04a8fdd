/*
 * Reads and writes operands that the inline paths of Value and SetValue pass on. Reach turns an
 * operand into an element number or sets fault, and a form without a numeric value sets fault too.
 */
#include "simscanner.h"

namespace Sim {

std::uint32_t Scanner::ValueOf(const Ref& r, int bits, std::uint32_t offset) {
    switch (r.kind) {
    case Ref::Constant:
        return std::uint32_t(r.constant);
    case Ref::Real:
        return std::uint32_t(std::int32_t(r.real));
    case Ref::Group: {
        const std::uint32_t n = Reach(r, offset, std::uint32_t(r.detail) * 4);
        std::uint32_t v = 0;
        // Goes from the highest bit down, so element n ends as bit 0: elements 1, 0, 1, 0 from n
        // give 5.
        for (int i = r.detail * 4 - 1; i >= 0; --i)
            v = v << 1 | (m_mem.Bits(r.area)[n + std::uint32_t(i)] & 1);
        return Signed(v, r.detail * 4);
    }
    case Ref::Element: {
        if (ElementMemory::IsBitArea(r.area))
            break;
        // A wide counter keeps its high half in a separate array, so it spans one element where
        // other 32-bit values span two.
        const std::uint32_t n = Reach(r, offset, bits == 32 && !WideCounter(r) ? 2 : 1);
        std::uint32_t v = m_mem.Words(r.area)[n];
        if (bits == 32)
            v |= std::uint32_t(WideCounter(r) ? m_mem.CounterHighWords()[n] : m_mem.Words(r.area)[n + 1])
                 << 16;
        return v;
    }
    default:
        break;
    }
    fault = OPERROR_OPERAND;
    return 0;
}

void Scanner::SetValueOf(const Ref& r, int bits, std::uint32_t v, std::uint32_t offset) {
    if (r.kind == Ref::Group) {
        const std::uint32_t n = Reach(r, offset, std::uint32_t(r.detail) * 4);
        for (int i = 0; i < r.detail * 4 && !fault; ++i)
            m_mem.Bits(r.area)[n + std::uint32_t(i)] = (v >> i) & 1;
        return;
    }
    if (r.kind != Ref::Element || ElementMemory::IsBitArea(r.area)) {
        fault = OPERROR_OPERAND;
        return;
    }
    const std::uint32_t n = Reach(r, offset, bits == 32 && !WideCounter(r) ? 2 : 1);
    // Reach answers 0 on a fault, so writing on would overwrite element 0.
    if (fault)
        return;
    m_mem.Words(r.area)[n] = std::uint16_t(v);
    if (bits == 32)
        (WideCounter(r) ? m_mem.CounterHighWords()[n] : m_mem.Words(r.area)[n + 1]) = std::uint16_t(v >> 16);
}

} // namespace Sim
