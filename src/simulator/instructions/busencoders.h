#pragma once
// The encoders on the simulated bus: encoder n reads the motor of EtherCAT axis n, one count a pulse of
// the axis' encoder, while a counter block lets it count.

#include <cstdint>
#include <unordered_map>

namespace Sim {

class Axis;

struct BusEncoder {
    std::int64_t base = 0;     // the count at basePosition
    double basePosition = 0.0; // the axis position the count was last taken at
    bool counting = false, down = false;

    std::int64_t Count(const Axis& axis) const;
    // Counting or not from here on, up or down, keeping the count reached.
    void Follow(const Axis& axis, bool on, bool countDown);
    void Preset(const Axis& axis, std::int64_t value);
};

using BusEncoders = std::unordered_map<int, BusEncoder>;

} // namespace Sim
