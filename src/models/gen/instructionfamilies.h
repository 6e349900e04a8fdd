#pragma once
// What the families of the instruction master table share: the named kind sets of operand
// signatures, the data and access types, the keyed operand descriptions, and one function per
// family file that appends its entries.

#include "modeltables.h"

#include <string>
#include <utility>
#include <vector>

namespace modelgen {

// Named kind sets of the operand signatures. Numbers are flag bits that no kind owns.
inline constexpr const char* kContact = "X Y M S LM SM T C DXY";
inline constexpr const char* kCoil = "Y M S LM SM DXY";
inline constexpr const char* kResettable = "Y M S LM SM T C DXY";
inline constexpr const char* kWordRead = "K KNX KNY KNM KNS KNLM KNSM D SD CV TV V Z R";
inline constexpr const char* kWordWrite = "KNY KNM KNS KNLM D SD CV TV V Z R";
inline constexpr const char* kDWordRead = "K KNX KNY KNM KNS KNLM KNSM D SD CV V R";
inline constexpr const char* kDWordWrite = "KNY KNM KNS KNLM D SD CV V R";
inline constexpr const char* kRealRead = "K D V R";
inline constexpr const char* kRealWrite = "D V R";
inline constexpr const char* kBlockRead = "KNX KNY KNM KNS KNLM D SD CV TV R";
// Blocks of double words or reals (timer values are 16 bits).
inline constexpr const char* kDWordBlock = "KNX KNY KNM KNS KNLM D SD CV R";
inline constexpr const char* kRealBlock = "D V R";
inline constexpr const char* kCount = "K D";
inline constexpr const char* kIndexed = "KNX KNY KNM KNS KNLM D CV TV V X Y M S LM R";
inline constexpr const char* kBitIndexed = "KNX KNY KNM KNS KNLM D CV TV V X Y M S LM"; // contacts and coils
inline constexpr const char* kTimer = "67108864 T";
inline constexpr const char* kCounter = "67108864 C";
inline constexpr const char* kLabel = "67108864";
inline constexpr const char* kRange = "134217728 Y M S LM SM T C D SD CV TV V Z R";
inline constexpr const char* kPointer = "536870912";
inline constexpr const char* kNone = "";

inline constexpr int kWord = 6, kInt = 4, kDWord = 24, kDint = 16, kReal = 32, kBool = 1, kPtr = 256;
// A range of bits or of words (ZRST, ZSET, the local data of a Modbus exchange).
inline constexpr int kBitsOrWords = kBool | kWord;
inline constexpr int kRead = 0, kWrite = 1, kReadWrite = 2, kPreset = 3;

inline InstructionOperand Op(const char* desc, long long dataType, long long ioType, const char* kinds,
                             const char* indexKinds = kIndexed) {
    return {desc, nullptr, std::nullopt, dataType, ioType, kinds, indexKinds};
}

// An instruction drawn as a box in every scope, spec naming the form it belongs to (if any).
inline InstructionEntry Box(std::string name, int insType, std::vector<InstructionOperand> operands,
                            std::string spec = {}) {
    return {std::move(name), insType, std::move(spec), 5, 3, std::move(operands)};
}

// One data form of a family (word, double word, real; the ST types): the prefix of its name, its
// data type, the kinds it is read from and written to, the kinds of a block of such values, the Kn
// limit of a rotated or shifted operand, and the index kinds.
struct DataForm {
    const char* prefix;
    long long dataType;
    const char* read;
    const char* write;
    const char* block = kBlockRead;
    int knWidth = 0;
    const char* index = kIndexed;
};
inline constexpr DataForm kWordForm{"", kWord, kWordRead, kWordWrite, kBlockRead, 4};
inline constexpr DataForm kDWordForm{"D", kDWord, kDWordRead, kDWordWrite, kDWordBlock, 8};
inline constexpr DataForm kRealForm{"R", kReal, kRealRead, kRealWrite, kRealBlock};

// Keyed operand descriptions (config/lang).
inline constexpr const char* kDescSource = "60010";
inline constexpr const char* kDescSource1 = "60001";
inline constexpr const char* kDescSource2 = "60002";
inline constexpr const char* kDescDestination = "60003";
inline constexpr const char* kDescTimer = "60004";
inline constexpr const char* kDescPreset = "60005";
inline constexpr const char* kDescCounter = "60006";
inline constexpr const char* kDescNumber = "60007";
inline constexpr const char* kDescSubroutine = "60008";
inline constexpr const char* kDescLabel = "60009";
inline constexpr const char* kDescLoops = "60011";
inline constexpr const char* kDescNesting = "60012";
inline constexpr const char* kDescFirst = "60013";
inline constexpr const char* kDescLast = "60014";
inline constexpr const char* kDescEvent = "60015";
inline constexpr const char* kDescStep = "60016";
inline constexpr const char* kDescElement = "60017";
inline constexpr const char* kDescControl = "60019";
inline constexpr const char* kDescCompare1 = "60021";
inline constexpr const char* kDescCompare2 = "60022";

// The families, one file each; every function appends its entries to out.
void AddBasic(std::vector<InstructionEntry>& out);              // instructionentries.cpp
void AddProgramControl(std::vector<InstructionEntry>& out);     // instructionentries.cpp
void AddTimersAndCounters(std::vector<InstructionEntry>& out);  // instructionentries.cpp
void AddTransfers(std::vector<InstructionEntry>& out);          // instructionentries.cpp
void AddArithmetic(std::vector<InstructionEntry>& out);         // instructionentries.cpp
void AddApplication(std::vector<InstructionEntry>& out);        // instructionentries.cpp
void AddWordBits(std::vector<InstructionEntry>& out);           // instructionentries.cpp
void AddComparisons(std::vector<InstructionEntry>& out);        // instructionentries.cpp
void AddDataProcessing(std::vector<InstructionEntry>& out);     // dataentries.cpp
void AddProcessControl(std::vector<InstructionEntry>& out);     // processentries.cpp
void AddPulseAndHighSpeed(std::vector<InstructionEntry>& out);  // pulseentries.cpp
void AddCommunication(std::vector<InstructionEntry>& out);      // communicationentries.cpp
void AddStringsAndPointers(std::vector<InstructionEntry>& out); // stringentries.cpp
void AddMotion(std::vector<InstructionEntry>& out);             // motionentries.cpp

} // namespace modelgen
