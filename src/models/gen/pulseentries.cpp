// Pulse output, positioning and the high-speed counter instructions.

#include "instructionfamilies.h"

namespace modelgen {

void AddPulseAndHighSpeed(std::vector<InstructionEntry>& out)
{
    (void)out;
}

} // namespace modelgen
