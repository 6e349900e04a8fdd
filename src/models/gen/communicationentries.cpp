// Communication: serial, Modbus, TCP and UDP, CAN, extension bus and checksum instructions.

#include "instructionfamilies.h"

namespace modelgen {

void AddCommunication(std::vector<InstructionEntry>& out)
{
    (void)out;
}

} // namespace modelgen
