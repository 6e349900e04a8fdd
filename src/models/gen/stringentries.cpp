// Strings and pointers: the string instructions, the number-text conversions, the pointer
// instructions and the function calls FB and FC.

#include "instructionfamilies.h"

namespace modelgen {

namespace {

// Keyed operand descriptions of this family (config/lang).
constexpr const char* kDescFunctionBlock = "60200";
constexpr const char* kDescFunction = "60201";
constexpr const char* kDescString1 = "60280";
constexpr const char* kDescString2 = "60281";
constexpr const char* kDescResultString = "60282";
constexpr const char* kDescString = "60283";
constexpr const char* kDescCompareResult = "60284";
constexpr const char* kDescPosition = "60285";
constexpr const char* kDescCharacters = "60286";
constexpr const char* kDescSourceString = "60287";
constexpr const char* kDescTargetString = "60288";
constexpr const char* kDescSearched = "60289";
constexpr const char* kDescFound = "60290";
constexpr const char* kDescLength = "60291";
constexpr const char* kDescPositionAndCount = "60292";
constexpr const char* kDescNumberFormat = "60293";
constexpr const char* kDescValue = "60294";
constexpr const char* kDescPointer = "60300";
constexpr const char* kDescAddressed = "60301";

constexpr int kClassString = 9;
constexpr long long kText = 1024 | kInt; // STRING, kept in word registers
// Strings live in word registers; a source may also be a string constant.
constexpr const char* kTextRead = "1073741824 STR D R";
constexpr const char* kTextWrite = "1073741824 D R";
// Two or three consecutive registers of settings (position and count, digits and decimal places).
constexpr const char* kSettings = "D R";
// The element a pointer is set to: any element that has an address, or another pointer.
constexpr const char* kAddressable = "33554432 536870912 X Y M S LM D SD CV TV V R";
constexpr long long kAnyData = kPtr | kBool | kWord | kDWord | kReal;

InstructionOperand Source(const char* desc) {
    return Op(desc, kText, kRead, kTextRead);
}
InstructionOperand Target(const char* desc, long long ioType = kWrite) {
    return Op(desc, kText, ioType, kTextWrite);
}
InstructionOperand Count(const char* desc) {
    return Op(desc, kInt, kRead, kWordRead);
}
InstructionOperand Result(const char* desc) {
    return Op(desc, kInt, kWrite, kWordWrite);
}

void AddStrings(std::vector<InstructionEntry>& out) {
    const auto add = [&out](const char* name, std::vector<InstructionOperand> operands) {
        out.push_back(Box(name, kClassString, std::move(operands)));
    };
    add("STRADD", {Source(kDescString1), Source(kDescString2), Target(kDescResultString)});
    add("STRCLEAR", {Target(kDescString)});
    add("STRCMP", {Source(kDescString1), Source(kDescString2), Result(kDescCompareResult)});
    add("STRLEN", {Source(kDescSourceString), Result(kDescLength)});
    add("STRMOV", {Source(kDescSourceString), Target(kDescTargetString)});
    // Positions count characters from 1.
    add("STRDELET", {Target(kDescString, kReadWrite), Count(kDescPosition), Count(kDescCharacters)});
    add("STRINSERT",
        {Source(kDescSourceString), Target(kDescTargetString, kReadWrite), Count(kDescPosition)});
    add("STRINSTR", {Source(kDescString), Source(kDescSearched), Result(kDescFound), Count(kDescPosition)});
    for (const char* name : {"STRLEFT", "STRRIGHT"})
        add(name, {Source(kDescSourceString), Target(kDescTargetString), Count(kDescCharacters)});
    const InstructionOperand middle = Op(kDescPositionAndCount, kInt, kRead, kSettings);
    add("STRMIDR", {Source(kDescSourceString), Target(kDescTargetString), middle});
    add("STRMIDW", {Source(kDescSourceString), Target(kDescTargetString, kReadWrite), middle});
}

// Numbers to text and back, in the word, double-word and real forms; the number format gives the
// digits and decimal places (and for reals the notation) in consecutive registers.
void AddConversions(std::vector<InstructionEntry>& out) {
    const struct {
        const char* toText;
        const char* toNumber;
        long long dataType;
        const char* read;
        const char* write;
    } forms[] = {{"STR", "VAL", kInt, kWordRead, kWordWrite},
                 {"DSTR", "DVAL", kDint, kDWordRead, kDWordWrite},
                 {"RSTR", "RVAL", kReal, kRealRead, kRealWrite}};
    for (const auto& f : forms) {
        out.push_back(Box(f.toText, 2,
                          {Op(kDescNumberFormat, kInt, kRead, kSettings),
                           Op(kDescValue, f.dataType, kRead, f.read), Target(kDescTargetString)}));
        std::vector<InstructionOperand> operands{Source(kDescSourceString)};
        // A real is read in any notation, so only the integer forms report the format they found.
        if (f.dataType != kReal)
            operands.push_back(Op(kDescNumberFormat, kInt, kWrite, kSettings));
        operands.push_back(Op(kDescValue, f.dataType, kWrite, f.write));
        out.push_back(Box(f.toNumber, 2, std::move(operands)));
    }
}

void AddPointers(std::vector<InstructionEntry>& out) {
    const auto pointer = [](long long ioType) { return Op(kDescPointer, kPtr, ioType, kPointer, kNone); };
    const struct {
        const char* name;
        long long dataType;
        const char* write;
    } reads[] = {{"PTGET", kInt, kWordWrite}, {"DPTGET", kDint, kDWordWrite}, {"RPTGET", kReal, kRealWrite}};
    for (const auto& r : reads)
        out.push_back(Box(r.name, 2, {pointer(kRead), Op(kDescDestination, r.dataType, kWrite, r.write)}));
    // Steps count elements of the pointer's type.
    for (const char* name : {"PTINC", "PTDEC"})
        out.push_back(Box(name, 2, {pointer(kReadWrite)}));
    for (const char* name : {"PTADD", "PTSUB"})
        out.push_back(Box(name, 2, {pointer(kReadWrite), Count(kDescNumber)}));
    out.push_back(Box("PTMOV", 2, {Op(kDescAddressed, kAnyData, kRead, kAddressable), pointer(kWrite)}));
}

} // namespace

void AddStringsAndPointers(std::vector<InstructionEntry>& out) {
    AddStrings(out);
    AddConversions(out);
    AddPointers(out);
    // The heads of function block and function units, like SBR.
    out.push_back({"FB", 3, "", 9999, 65535, {Op(kDescFunctionBlock, 2, kRead, "SUB", kNone)}});
    out.push_back({"FC", 3, "", 9999, 65535, {Op(kDescFunction, 2, kRead, "SUB", kNone)}});
}

} // namespace modelgen
