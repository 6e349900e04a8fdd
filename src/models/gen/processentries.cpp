// Process control: PID, ramps and waves, timers of the process (TMON, HOUR), the real-time clock
// and date-time instructions.

#include "instructionfamilies.h"

namespace modelgen {

void AddProcessControl(std::vector<InstructionEntry>& out)
{
    (void)out;
}

} // namespace modelgen
