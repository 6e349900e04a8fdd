// Strings and pointers: the string instructions, the number-text conversions, the pointer
// instructions and the function calls FB and FC.

#include "instructionfamilies.h"

namespace modelgen {

void AddStringsAndPointers(std::vector<InstructionEntry>& out)
{
    (void)out;
}

} // namespace modelgen
