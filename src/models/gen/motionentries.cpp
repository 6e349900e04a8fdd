// Motion: the function blocks of the single axis, the axis groups, cams and gears, the high-speed
// counters and encoders, the CANopen axis instructions and the EtherCAT parameter instructions.

#include "instructionfamilies.h"

namespace modelgen {

void AddMotion(std::vector<InstructionEntry>& out)
{
    const char* const status = "M S";
    out.push_back({"MC_POWER", 35595, "MC_Power", 205, 3,
                   {{nullptr, "Axis", 0, kInt, kRead, "K D R W", kNone},
                    {nullptr, "Status", 1, kBool, kWrite, status, kNone},
                    {nullptr, "Busy", 1, kBool, kWrite, status, kNone},
                    {nullptr, "Error", 1, kBool, kWrite, status, kNone},
                    {nullptr, "ErrorID", 1, kInt, kWrite, "D R W", kNone}}});
}

} // namespace modelgen
