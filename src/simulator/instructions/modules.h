#pragma once
// The extension modules of the expansion module instructions: each module's registers by its slot, the
// inputs set from the state file, every other register kept as the program last wrote it.

#include <cstdint>
#include <map>
#include <span>

namespace Sim {

inline constexpr int kModuleSlots = 16;       // slots 1 to 16 on the right of the controller
inline constexpr int kModuleRegisters = 4096; // registers 0 to 4095 of each module

class ModuleRack {
public:
    // Whether slot and the count registers from first lie in the rack.
    static bool Holds(std::int64_t slot, std::int64_t first, std::int64_t count);
    std::uint16_t Get(int slot, int reg) const;
    void Set(int slot, int reg, std::uint16_t value);
    // Registers from first, as a state file's module line gives them.
    void Set(int slot, int reg, std::span<const std::uint16_t> values);

private:
    std::map<std::uint32_t, std::uint16_t> m_registers; // by slot * kModuleRegisters + register
};

} // namespace Sim
