/*
 * Keeps the registers of all modules in one sparse map, where a register not yet set reads as 0.
 */
#include "modules.h"

namespace Sim {

namespace {

// Keys are distinct only inside the bounds Holds checks: slot 1 register 4096 would be slot 2
// register 0. Get and Set do not check.
std::uint32_t Key(int slot, int reg) {
    return std::uint32_t(slot) * kModuleRegisters + std::uint32_t(reg);
}

} // namespace

bool ModuleRack::Holds(std::int64_t slot, std::int64_t first, std::int64_t count) {
    return slot >= 1 && slot <= kModuleSlots && first >= 0 && count >= 1 && first + count <= kModuleRegisters;
}

std::uint16_t ModuleRack::Get(int slot, int reg) const {
    const auto found = m_registers.find(Key(slot, reg));
    return found == m_registers.end() ? 0 : found->second;
}

void ModuleRack::Set(int slot, int reg, std::uint16_t value) {
    m_registers[Key(slot, reg)] = value;
}

void ModuleRack::Set(int slot, int reg, std::span<const std::uint16_t> values) {
    for (std::uint16_t value : values)
        Set(slot, reg++, value);
}

} // namespace Sim
