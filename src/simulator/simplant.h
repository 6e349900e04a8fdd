#pragma once
// A simulated process between an output and an input of the controller, so that a control loop closes:
// a first-order lag with gain, time constant, dead time and offset, stepped with the controller clock.

#include "simelements.h"
#include "simoperand.h"

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Sim {

struct PlantSpec {
    std::string text; // as given
    Ref output;       // what drives it: a word register, or a bit (on counts 1)
    Ref input;        // the word register that measures it
    double gain = 1;
    double timeConstantS = 1;
    double deadTimeS = 0;
    double offset = 0;
};

// Reads "OUT:IN[,gain=G][,tau=S][,dead=S][,offset=V]"; false with what is wrong in error.
bool ParsePlant(std::string_view text, PlantSpec& spec, std::string& error);
// The form ParsePlant reads, for --help and the state file's help.
extern const char* const kPlantHelp;

class Plant {
public:
    explicit Plant(PlantSpec spec) : m_spec(std::move(spec)) {}
    const PlantSpec& Spec() const { return m_spec; }
    // Advances the process by elapsedUs of controller time with the output's value now, and writes the
    // measured value (rounded, held to the register's range) to the input.
    void Step(ElementMemory& memory, std::uint32_t elapsedUs);

private:
    PlantSpec m_spec;
    double m_state = 0;                                   // the lag's output, before the offset
    std::uint64_t m_clockUs = 0;                          // controller time since the plant started
    std::deque<std::pair<std::uint64_t, double>> m_delay; // the drive by its time, for the dead time
};

} // namespace Sim
