#pragma once
// Authored tables of the controller models. The build tool modelgen turns them into the XML
// descriptions that each model library embeds; nothing else reads them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace modelgen {

enum Model : int {
    MR410, PX6K, PX8, MR935, MR620, PX8Q, PX6T, MR752, DT62_145, MR934, MR933, MR918, PX6, PX9, MR740,
    kModelCount
};

using ModelSet = std::uint32_t;
constexpr ModelSet Bit(Model m) { return ModelSet(1) << m; }
constexpr ModelSet kAll = (ModelSet(1) << kModelCount) - 1;
constexpr ModelSet kMR900 = Bit(MR935) | Bit(MR934) | Bit(MR933) | Bit(MR918);
constexpr ModelSet kMR700 = Bit(MR752) | Bit(MR740);
constexpr ModelSet kMR600 = Bit(MR620) | Bit(DT62_145);
constexpr ModelSet kMR900Plus = kMR900 | kMR700;
constexpr ModelSet kSmall = Bit(MR410) | Bit(PX6T) | Bit(PX6);
// Models whose descriptions hold display texts in three language variants.
constexpr ModelSet kTextModels = Bit(PX8) | Bit(PX6) | Bit(PX9);
constexpr bool In(ModelSet set, Model m) { return (set >> m) & 1u; }

// Description languages.
enum Language : int { kLangChinese = 2052, kLangEnglish = 1033, kLangRussian = 1049 };

struct ModelInfo {
    const char* library;   // library and target name
    int number;            // model number of GetModuleIdentifier
    const char* identifier; // MODULE_IDENTIFIER text, fields separated by CR LF
};
extern const ModelInfo kModels[kModelCount];

// A text in the two written languages (the Russian variant carries the English text).
struct Text {
    const char* zh;
    const char* en;
    const char* For(Language lang) const { return lang == kLangChinese ? zh : en; }
};

// The three XML descriptions of one model in one language, UTF-8 without the byte-order mark.
std::string HardwareXml(Model model, Language lang);
std::string SpecModulesXml(Model model, Language lang);
std::string InstructionXml(Model model, Language lang);

// One operand of an instruction entry; children written in this order, absent ones left out.
// input_type and input_type_Z lose the R and W bits in models without those elements.
struct InstructionOperand {
    const char* desc;                    // oper_desc: language key or text; null: none
    const char* name;                    // oper_name; null: none
    std::optional<int> dataDefault;      // data_default
    long long dataType, ioType, inputType, indexType;
    std::optional<int> valueMax = {}, valueMin = {}; // nValueMax, nValueMin
};

// One entry of INSTRUCTION or STINSTRUCTION, named by its upper-case mnemonic.
struct InstructionEntry {
    const char* name;
    int insType;
    const char* spec; // null: no spec child
    int elemType, scope, code;
    std::vector<InstructionOperand> operands;
    ModelSet models = kAll; // INSTRUCTION entries also need HasInstruction for the model
};

// The authored entries (instructionentries.cpp).
const std::vector<InstructionEntry>& InstructionEntries();
const std::vector<InstructionEntry>& StInstructionEntries();

// Instruction names that a model has (upper case, as stored).
bool HasInstruction(Model model, const std::string& name, Language lang);

} // namespace modelgen
