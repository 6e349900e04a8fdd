// Instruction entries of the INSTRUCTION and STINSTRUCTION sections. An entry is written into
// every model that has the instruction (instructionnames.cpp) and lies in its model set.

#include "modeltables.h"

namespace modelgen {

const std::vector<InstructionEntry>& InstructionEntries()
{
    static const std::vector<InstructionEntry> entries = {
        {"LD", 1, nullptr, 0, 3, 16, {{nullptr, nullptr, std::nullopt, 1, 0, 2614784, 257726}}},
        {"OUT", 1, nullptr, 6, 3, 112, {{nullptr, nullptr, std::nullopt, 1, 1, 2605056, 257726}}},
        {"MOV", 2, nullptr, 5, 3, 61485,
         {{"60010", nullptr, std::nullopt, 6, 0, 4202495, 4452030},
          {"60003", nullptr, std::nullopt, 6, 1, 4202428, 4452030}}},
        {"TON", 2, nullptr, 5, 3, 61460,
         {{"60004", nullptr, std::nullopt, 4, 0, 67109888, 0}, {"60005", nullptr, std::nullopt, 4, 3, 4202495, 4452030}}},
        {"CALL", 3, nullptr, 5, 5, 61473, {{nullptr, nullptr, std::nullopt, 2, 0, 524288, 0}}},
        {"LD0", 2, "LD=", 10, 3, 61497,
         {{"60021", nullptr, std::nullopt, 4, 0, 4202495, 4452030},
          {"60022", nullptr, std::nullopt, 4, 0, 4202495, 4452030}}},
        {"END", 8, nullptr, 9999, 65535, 65535, {}},
        {"MC_POWER", 35595, "MC_Power", 205, 3, 61828,
         {{nullptr, "Axis", 0, 4, 0, 20971649, 0},
          {nullptr, "Status", 1, 1, 1, 98304, 0},
          {nullptr, "Busy", 1, 1, 1, 98304, 0},
          {nullptr, "Error", 1, 1, 1, 98304, 0},
          {nullptr, "ErrorID", 1, 4, 1, 20971648, 0}}},
    };
    return entries;
}

const std::vector<InstructionEntry>& StInstructionEntries()
{
    static const std::vector<InstructionEntry> entries;
    return entries;
}

} // namespace modelgen
