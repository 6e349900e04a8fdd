// Data processing: tables, sums and means, limits and zones, scaling, code conversions and
// displays, block arithmetic and comparison, the clock.

#include "instructionfamilies.h"

namespace modelgen {

void AddDataProcessing(std::vector<InstructionEntry>& out)
{
    (void)out;
}

} // namespace modelgen
