#pragma once
// The checks of a drive's gear and homing values before they are stored: each value's bounds, the
// speeds bounded by what the drive's pulse rate can carry in 32 bits.

#include <array>
#include <cstdint>

struct AxisValues {
    enum Field { Pulses, Travel, GearNum, GearDen, HomingSpeed, CreepSpeed, HomingAcc, Timeout, Count };
    std::array<std::uint64_t, Count> values{};
};

struct AxisCheckFailure {
    int field = -1; // AxisValues::Field; -1 when every check passed
    std::uint64_t lowest = 0;
    std::uint64_t highest = 0;
};

// Pulses per unit: (numerator x pulses per revolution) / (denominator x travel per revolution), the
// products in 64 bits, the quotient in single precision.
float AxisPulseFactor(const AxisValues& axis);
// The largest speed or acceleration whose pulse rate fits 32 bits.
std::uint64_t AxisSpeedLimit(const AxisValues& axis);
// The first check that fails, in the order of the fields.
AxisCheckFailure CheckAxisValues(const AxisValues& axis);
