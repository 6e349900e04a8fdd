#pragma once
// The instruction codes of the controllers: one code per mnemonic, equal in every model and every
// language variant. The model descriptions, the compiler and the controller simulator all take
// their codes from this table.

#include <span>
#include <string_view>

namespace models {

struct InstructionCode {
    const char* name; // upper-case mnemonic as stored in the descriptions
    int code;
};

// Every mnemonic that some model executes, in the order of the availability lists.
std::span<const InstructionCode> InstructionCodes();

// The code of a mnemonic (matched without regard to case), or -1 when no model has it.
int InstructionCodeOf(std::string_view mnemonic);

// The mnemonic of a code, or null when no instruction carries it.
const char* InstructionNameOf(int code);

} // namespace models
