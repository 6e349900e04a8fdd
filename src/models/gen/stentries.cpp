// The structured-text section of the models programmed in ST: the ST functions with their typed
// forms, the operators, the statements, and the ST forms of instructions whose master entry the
// instruction table already holds (they keep its operands and take the ST class).

#include "functionblocks.h"
#include "instructionfamilies.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <sstream>
#include <string>

namespace modelgen {

namespace {

constexpr int kScopeSt = 65535;
constexpr int kBox = 5, kMark = 9999;
// ST classes: functions, operators and comparisons (both return their value in the last
// operand), statements.
constexpr int kClassFunction = 12, kClassOperator = 13, kClassStatement = 15;

// Operand flag bits of the ST section.
constexpr const char* kFlagFunction = "268435456";
constexpr const char* kFlagSelect = "134217728"; // IF, CASE, MAX, MIN
constexpr const char* kFlagPtrConversion = "1048576";

// Keyed operand descriptions of the ST section (config/lang).
constexpr const char* kDescReturn = "60800";
constexpr const char* kDescCondition = "60801";
constexpr const char* kDescSelector = "60802";
constexpr const char* kDescIfFalse = "60803";
constexpr const char* kDescIfTrue = "60804";
constexpr const char* kDescShift = "60805";
constexpr const char* kDescLoopVariable = "60806";
constexpr const char* kDescStart = "60807";
constexpr const char* kDescEnd = "60808";
constexpr const char* kDescIncrement = "60809";
constexpr const char* kDescPointer = "60810";

// The elements an ST operand of one data type may name; the prefix names the typed form of a
// function (I, D, R, B, P).
constexpr DataForm kStBool{
    .prefix = "B", .dataType = kBool, .read = kContact, .write = kCoil, .index = kBitIndexed};
constexpr DataForm kStInt{.prefix = "I", .dataType = kInt, .read = kWordRead, .write = kWordWrite};
constexpr const DataForm& kStWord = kWordForm;
constexpr DataForm kStDint{.prefix = "D", .dataType = kDint, .read = kDWordRead, .write = kDWordWrite};
constexpr const DataForm& kStReal = kRealForm;
constexpr DataForm kStPtr{
    .prefix = "P", .dataType = kPtr, .read = kPointer, .write = kPointer, .index = kNone};
// The untyped base form of a numeric function: INT, DINT or REAL.
constexpr DataForm kStNumber{
    .prefix = "", .dataType = kInt | kDint | kReal, .read = kWordRead, .write = kWordWrite};

// A kind set made of a flag bit and element kinds; entries keep pointers into these texts.
const char* Kinds(const char* flag, const char* elements) {
    static std::deque<std::string> texts;
    texts.push_back(std::string(flag) + " " + elements);
    return texts.back().c_str();
}

// A read or written operand; a named pin (a function's parameter) tells whether it must be given.
InstructionOperand Input(const char* desc, const char* name, const DataForm& t,
                         const char* flag = kFlagFunction) {
    return {desc,   name, name ? std::optional(0) : std::nullopt, t.dataType, kRead, Kinds(flag, t.read),
            t.index};
}

InstructionOperand Output(const char* desc, const char* name, const DataForm& t,
                          const char* flag = kFlagFunction) {
    return {desc,   name, name ? std::optional(1) : std::nullopt, t.dataType, kWrite, Kinds(flag, t.write),
            t.index};
}

InstructionOperand Result(const DataForm& t, const char* flag = kFlagFunction) {
    return Output(kDescReturn, "OUT", t, flag);
}

InstructionEntry StEntry(std::string name, int insType, std::string spec,
                         std::vector<InstructionOperand> operands) {
    return {std::move(name), insType, std::move(spec), kBox, kScopeSt, std::move(operands), kMR900Plus};
}

// Conversions to one target type: the base form, then every typed form and its _AUTO twin, all
// with the base form in spec. A pointer source carries the pointer-conversion flag.
void AddConversions(std::vector<InstructionEntry>& out) {
    const struct {
        const char* name;
        const DataForm* type;
    } types[] = {
        {"BOOL", &kStBool}, {"INT", &kStInt}, {"DINT", &kStDint}, {"REAL", &kStReal}, {"PTR", &kStPtr}};
    const DataForm any{.prefix = "",
                       .dataType = kBool | kInt | kDint | kReal | kPtr,
                       .read = "K KNX KNY KNM KNS KNLM KNSM D SD CV TV V Z R X Y M S LM SM T C 536870912",
                       .write = kNone};
    for (const auto& target : types) {
        if (target.type == &kStPtr)
            continue;
        const std::string base = std::string("TO_") + target.name;
        out.push_back(
            StEntry(base, kClassFunction, "", {Input(kDescSource, "IN", any), Result(*target.type)}));
        for (const char* ending : {"", "_AUTO"}) {
            for (const auto& source : types) {
                if (source.type == target.type)
                    continue;
                const bool pointer = source.type == &kStPtr;
                out.push_back(StEntry(std::string(source.name) + "_TO_" + target.name + ending,
                                      kClassFunction, base,
                                      {Input(pointer ? kDescPointer : kDescSource, "IN", *source.type,
                                             pointer ? kFlagPtrConversion : kFlagFunction),
                                       Result(*target.type)}));
            }
        }
    }
}

// A function family in its base form and its typed forms (IABS DABS RABS; spec the base name).
template <typename Operands>
void AddTyped(std::vector<InstructionEntry>& out, const char* base,
              std::initializer_list<const DataForm*> forms, Operands operands) {
    out.push_back(StEntry(base, kClassFunction, "", operands(kStNumber)));
    for (const DataForm* t : forms)
        out.push_back(StEntry(std::string(t->prefix) + base, kClassFunction, base, operands(*t)));
}

void AddMathFunctions(std::vector<InstructionEntry>& out) {
    const auto unary = [](const DataForm& t) { return std::vector{Input(kDescSource, "IN", t), Result(t)}; };
    const std::initializer_list<const DataForm*> all = {&kStInt, &kStDint, &kStReal};
    AddTyped(out, "ABS", all, unary);
    AddTyped(out, "SQT", all, unary);
    // Reals are not shifted.
    for (const char* shift : {"SHL", "SHR"})
        AddTyped(out, shift, {&kStInt, &kStDint}, [](const DataForm& t) {
            return std::vector{Input(kDescSource, "IN", t), Input(kDescShift, "N", kStInt), Result(t)};
        });
    for (const char* pick : {"MAX", "MIN"})
        AddTyped(out, pick, all, [](const DataForm& t) {
            return std::vector{Input(kDescSource1, "IN1", t, kFlagSelect),
                               Input(kDescSource2, "IN2", t, kFlagSelect), Result(t, kFlagSelect)};
        });
    AddTyped(out, "SEL", all, [](const DataForm& t) {
        return std::vector{Input(kDescSelector, "G", kStBool), Input(kDescIfFalse, "IN0", t),
                           Input(kDescIfTrue, "IN1", t), Result(t)};
    });
    const auto real = [](const char* name) {
        return StEntry(name, kClassFunction, "", {Input(kDescSource, "IN", kStReal), Result(kStReal)});
    };
    for (const char* name : {"LN", "LOG", "EXP"})
        out.push_back(real(name));
    out.push_back(
        StEntry("POWER", kClassFunction, "",
                {Input(kDescSource1, "IN1", kStReal), Input(kDescSource2, "IN2", kStReal), Result(kStReal)}));
    for (const char* name : {"SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN"})
        out.push_back(real(name));
}

// Operators and arithmetic in the word (or INT), double-word and real forms, named by prefix.
void AddOperators(std::vector<InstructionEntry>& out) {
    const auto binary = [&out](const std::string& name, int insType, const DataForm& t,
                               const DataForm& result) {
        out.push_back(
            StEntry(name, insType, "",
                    {Input(kDescSource1, "IN1", t), Input(kDescSource2, "IN2", t), Result(result)}));
    };
    const auto unary = [&out](const std::string& name, const DataForm& t) {
        out.push_back(StEntry(name, kClassOperator, "", {Input(kDescSource, "IN", t), Result(t)}));
    };
    unary("NEG", kStInt);
    unary("DNEG", kStDint);
    unary("RNEG", kStReal);
    unary("BNOT", kStBool);
    unary("NOT", kStWord);
    unary("DNOT", kStDint);
    for (const DataForm* t : {&kStInt, &kStDint, &kStReal}) {
        const std::string prefix = t == &kStInt ? "" : t->prefix;
        for (const char* op : {"ADD", "SUB", "MUL", "DIV", "MOD"})
            binary(prefix + op, kClassFunction, *t, *t);
    }
    for (const DataForm* t : {&kStWord, &kStBool, &kStDint})
        for (const char* op : {"AND", "OR", "XOR"})
            binary(std::string(t->prefix) + op, kClassOperator, *t, *t);
    for (const char* relation : {"EQUAL", "UNEQUAL", "GREATER", "LESS", "GREATER_E", "LESS_E"}) {
        binary(relation, kClassOperator, kStInt, kStBool);
        for (const DataForm* t : {&kStBool, &kStDint, &kStReal, &kStPtr})
            binary(std::string(t->prefix) + relation, kClassOperator, *t, kStBool);
    }
}

// The statements: structure marks of the ST compiler, with the expressions they carry.
void AddStatements(std::vector<InstructionEntry>& out) {
    const auto statement = [&out](const char* name, std::vector<InstructionOperand> operands = {}) {
        InstructionEntry e = StEntry(name, kClassStatement, "", std::move(operands));
        e.elemType = kMark;
        out.push_back(std::move(e));
    };
    const auto condition = [](const char* flag) { return Input(kDescCondition, nullptr, kStBool, flag); };
    const auto loop = [](const DataForm& t) {
        return std::vector{Output(kDescLoopVariable, nullptr, t), Input(kDescStart, nullptr, t),
                           Input(kDescEnd, nullptr, t), Input(kDescIncrement, nullptr, t)};
    };
    const InstructionOperand label = Op(kDescLabel, kInt, kRead, kLabel, kNone);
    statement("EXPSTART");
    statement("EXPEND");
    statement("IF", {condition(kFlagSelect)});
    statement("ELSIF", {condition(kFlagFunction)});
    statement("ELSE");
    statement("END_IF");
    statement("JUMP", {label});
    statement("SWITCH", {Input(kDescSelector, nullptr, kStInt)});
    statement("CASE", {Input(kDescSelector, nullptr, kStInt, kFlagSelect)});
    statement("END_CASE");
    statement("BEGIN_FOR");
    statement("FOR", loop(kStInt));
    statement("DFOR", loop(kStDint));
    statement("RFOR", loop(kStReal));
    statement("CONTINUE");
    statement("END_FOR");
    statement("BEGIN_WHILE");
    statement("WHILE", {condition(kFlagFunction)});
    statement("END_WHILE");
    statement("REPEAT");
    statement("BEGIN_UNTIL");
    statement("UNTIL", {condition(kFlagFunction)});
    statement("END_REPEAT");
    statement("EXIT");
    statement("RETURN");
    statement("LABEL", {label});
    statement("GOTO", {label});
}

// The ST forms of instructions: the master entry with the ST class and scope, in the ST models that
// execute the instruction. A name whose master entry is not authored yet has no ST form either.
void AddInstructionForms(std::vector<InstructionEntry>& out, const char* names, int stClass) {
    std::istringstream words(names);
    for (std::string name; words >> name;) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        for (const InstructionEntry& e : InstructionEntries()) {
            if (e.name != name)
                continue;
            InstructionEntry st = e;
            st.insType = stClass;
            st.scope = kScopeSt;
            st.models = 0;
            for (int m = 0; m < kModelCount; ++m)
                if (In(kMR900Plus, Model(m)) && HasInstruction(Model(m), name, kLangChinese))
                    st.models |= Bit(Model(m));
            out.push_back(std::move(st));
            break;
        }
    }
}

// Pointer reads into a BOOL and an INT, the ST companions of DPTGET and RPTGET.
void AddPointerReads(std::vector<InstructionEntry>& out) {
    const char* const pointer = Kinds(kFlagFunction, kPointer);
    for (const DataForm* t : {&kStBool, &kStInt})
        out.push_back(
            StEntry(std::string(t->prefix) + "PTGET", 2, "",
                    {Op(kDescPointer, kPtr, kRead, pointer, kNone),
                     Op(kDescDestination, t->dataType, kWrite, Kinds(kFlagFunction, t->write), t->index)}));
}

// Whole structures and pointers copied as they stand.
void AddStructureMoves(std::vector<InstructionEntry>& out) {
    const char* const structure = Kinds(kFlagPtrConversion, "D R");
    const char* const pointer = Kinds(kFlagPtrConversion, kPointer);
    out.push_back(StEntry("STRUCTMOV", 2, "",
                          {Op(kDescSource, kWord, kRead, structure, kNone),
                           Op(kDescDestination, kWord, kWrite, structure, kNone)}));
    out.push_back(StEntry(
        "PTRMOV", 2, "",
        {Op(kDescSource, kPtr, kRead, pointer, kNone), Op(kDescDestination, kPtr, kWrite, pointer, kNone)}));
}

} // namespace

const std::vector<InstructionEntry>& StInstructionEntries() {
    static const std::vector<InstructionEntry> entries = [] {
        std::vector<InstructionEntry> out;
        AddInstructionForms(out, "EI DI", 8);
        AddInstructionForms(out, "ZRST ZSET PTGET", 2);
        AddPointerReads(out);
        AddInstructionForms(out, "DPTGET RPTGET PTINC PTDEC PTADD PTSUB PTMOV", 2);
        AddConversions(out);
        AddMathFunctions(out);
        AddInstructionForms(out, "DTPR DTON DTOF DTACR", 35585);
        AddInstructionForms(out, kSingleAxisBlocks, 2829);
        AddInstructionForms(out, kCamBlocks, 2830);
        AddInstructionForms(out, kAxisGroupBlocks, 2831);
        AddInstructionForms(out, kEtherCatBlocks, 2832);
        AddInstructionForms(out, kCounterBlocks, 35587);
        AddInstructionForms(out, "SBR", 2816);
        AddInstructionForms(out, "FB FC", 3);
        AddInstructionForms(out, "INTR", 2816);
        AddInstructionForms(out, "FEND SRET IRET", 8);
        AddInstructionForms(out, "CALL", 3);
        AddInstructionForms(out, "BMOV MOV DMOV RMOV", 2);
        AddStructureMoves(out);
        AddOperators(out);
        AddStatements(out);
        AddInstructionForms(
            out,
            "STRCLEAR STRADD STRDELET STRINSTR STRINSERT STRLEFT STRRIGHT STRLEN STRMIDW STRMIDR "
            "STRMOV STRCMP",
            9);
        AddInstructionForms(out, "MB_CLIENT", 2818);
        AddInstructionForms(out, "MODRW XMT RCV", 2827);
        AddInstructionForms(out, "STR DSTR RSTR VAL DVAL RVAL", 9);
        return out;
    }();
    return entries;
}

} // namespace modelgen
