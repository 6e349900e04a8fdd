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

// Every instruction mnemonic that some model executes, in the order of the availability lists.
std::span<const InstructionCode> InstructionCodes();

// Names that only the structured-text section carries; their codes clash with no instruction's.
std::span<const InstructionCode> StOnlyCodes();

// The code of an instruction mnemonic (matched without regard to case), or -1 when no model has it.
int InstructionCodeOf(std::string_view mnemonic);

// The code of a structured-text entry: the instruction's code for a name that is also an
// instruction (one mnemonic, one code), else its ST-only code; -1 when there is none.
int StInstructionCodeOf(std::string_view mnemonic);

// The mnemonic of a code (instruction or ST-only), or null when none carries it.
const char* InstructionNameOf(int code);

} // namespace models
