/*
 * Checks a drive's values field by field against bounds that partly depend on the other values:
 * the gear gives a pulse factor, the factor a speed limit.
 */
#include "ladrion/canopen/axislimits.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::uint64_t kMax32 = 4294967295u;
// The timeout field of the record has 16 bits.
constexpr std::uint64_t kMaxTimeout = 65535;
} // namespace

float AxisPulseFactor(const AxisValues& axis) {
    const std::uint64_t numerator = axis.values[AxisValues::GearNum] * axis.values[AxisValues::Pulses];
    const std::uint64_t denominator = axis.values[AxisValues::GearDen] * axis.values[AxisValues::Travel];
    if (denominator == 0)
        return 0.0f;
    return float(numerator) / float(denominator);
}

std::uint64_t AxisSpeedLimit(const AxisValues& axis) {
    const float factor = AxisPulseFactor(axis);
    // A zero factor cannot be divided by. The full 32-bit range stands in, and the zero gear value
    // fails its own lower bound of 1.
    if (!(factor > 0.0f))
        return kMax32;
    // With a factor of 100 this gives 42949672; a factor of 1 or less is capped at kMax32.
    const double limit = std::trunc(4294967296.0 / double(factor));
    return limit >= double(kMax32) ? kMax32 : std::uint64_t(limit);
}

AxisCheckFailure CheckAxisValues(const AxisValues& axis) {
    const std::uint64_t limit = AxisSpeedLimit(axis);
    // The rows follow the order of AxisValues::Field. The creep speed may not exceed the homing
    // speed entered.
    const std::uint64_t bounds[AxisValues::Count][2] = {
        {1, kMax32}, {1, kMax32},     {1, kMax32},
        {1, kMax32}, {1, limit},      {1, axis.values[AxisValues::HomingSpeed]},
        {1, limit},  {0, kMaxTimeout}};
    for (int field = 0; field < AxisValues::Count; ++field) {
        const std::uint64_t value = axis.values[size_t(field)];
        const std::uint64_t highest = bounds[field][1];
        if (value < bounds[field][0] || value > highest)
            return {field, bounds[field][0], highest};
    }
    return {};
}
