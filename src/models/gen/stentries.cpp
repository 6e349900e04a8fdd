// The ST functions, statements and function block forms of the models that are programmed in ST.

#include "instructionfamilies.h"

namespace modelgen {

const std::vector<InstructionEntry>& StInstructionEntries()
{
    static const std::vector<InstructionEntry> entries;
    return entries;
}

} // namespace modelgen
