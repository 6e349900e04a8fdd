#pragma once
// Authored tables of the controller models. The build tool modelgen turns them into the XML
// descriptions that each model library embeds; nothing else reads them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace modelgen {

enum Model : int {
    MR410,
    PX6K,
    PX8,
    MR935,
    MR620,
    PX8Q,
    PX6T,
    MR752,
    DT62_145,
    MR934,
    MR933,
    MR918,
    PX6,
    PX9,
    MR740,
    kModelCount
};

using ModelSet = std::uint32_t;
constexpr ModelSet Bit(Model m) {
    return ModelSet(1) << m;
}
constexpr ModelSet kAll = (ModelSet(1) << kModelCount) - 1;
constexpr ModelSet kMR900 = Bit(MR935) | Bit(MR934) | Bit(MR933) | Bit(MR918);
constexpr ModelSet kMR700 = Bit(MR752) | Bit(MR740);
constexpr ModelSet kMR600 = Bit(MR620) | Bit(DT62_145);
constexpr ModelSet kMR900Plus = kMR900 | kMR700;
constexpr ModelSet kSmall = Bit(MR410) | Bit(PX6T) | Bit(PX6);
// Models whose descriptions hold display texts in three language variants.
constexpr ModelSet kTextModels = Bit(PX8) | Bit(PX6) | Bit(PX9);
constexpr bool In(ModelSet set, Model m) {
    return (set >> m) & 1u;
}

// Description languages.
enum Language : int { kLangChinese = 2052, kLangEnglish = 1033, kLangRussian = 1049 };

struct ModelInfo {
    const char* library;    // library and target name
    int number;             // model number of GetModuleIdentifier
    const char* identifier; // MODULE_IDENTIFIER text, fields separated by CR LF
};
extern const ModelInfo kModels[kModelCount];

// A text in the two written languages (the Russian variant carries the English text).
struct Text {
    const char* zh;
    const char* en;
    const char* For(Language lang) const { return lang == kLangChinese ? zh : en; }
};

// The name a model's hardware description gives it (ModuleName).
std::string ModuleName(Model model);
// A value of the model's ModCharacter; none when the model's description leaves it out.
std::optional<long long> ModelCharacter(Model model, const std::string& name);

// The model's system element comments (the IDE's Config/gvt/<ModuleName>.gvt): rows of element and
// comment language key, UTF-8 with the byte-order mark.
std::string SystemElementTable(Model model);

// The three XML descriptions of one model in one language, UTF-8 without the byte-order mark.
std::string HardwareXml(Model model, Language lang);
std::string SpecModulesXml(Model model, Language lang);
std::string InstructionXml(Model model, Language lang);

// Instruction class families whose number follows the model's class coding (small numbers, or one
// number per resource-limited family in the large series); instructionmodel.cpp maps them.
enum ClassFamily : int {
    kClassEdgeInstruction = -1, // EU ED
    kClassEdgeContact = -2,     // LDP ... PLF
    kClassSubroutine = -3,      // SBR INTR
    kClassHighSpeed = -4,       // DHSCS DHSCI DHSCR DHSZ DHST DHSP DHSPI
    kClassPulse = -5,           // pulse output and positioning
    kClassTmon = -6,            // TMON
    kClassModbus = -7,          // MODBUS MODRW MODRWF
    kClassWave = -8,            // RAMP HACKLE TRIANGLE
    kClassTpid = -9,            // TPID
    kClassHour = -10,           // HOUR
    kClassHtouch = -11,         // HTOUCH
    kClassCanXmt = -12,         // CANXMT
    kClassCanAxis = -13,        // the CANopen axis instructions MCPOWER ... MCTORQUE_R
    kClassNetwork = -14,        // TCP_ and UDP_
};
// Scope of CJ and LBL: 7 in the large series, 3 elsewhere.
constexpr int kScopeJump = -1;

// One operand of the master table. Kind sets name operand kinds (the CASTTYPE names); a number
// in a set stands for a flag bit that no kind owns. A model keeps the kinds it has.
struct InstructionOperand {
    const char* desc;               // oper_desc: language key; null: none
    const char* name;               // oper_name; null: none
    std::optional<int> dataDefault; // data_default
    long long dataType, ioType;
    const char* kinds;                               // input_type
    const char* indexKinds;                          // input_type_Z
    std::optional<int> valueMax = {}, valueMin = {}; // nValueMax, nValueMin
    bool typeMark = false;                           // the type child of the LM and SA forms
};

// One entry of the master table, named by its upper-case mnemonic; the code comes from the code
// table (models/codes).
struct InstructionEntry {
    std::string name;
    int insType;      // or a ClassFamily
    std::string spec; // empty: no spec child
    int elemType, scope;
    std::vector<InstructionOperand> operands;
    ModelSet models = kAll; // INSTRUCTION entries also need HasInstruction for the model
};

// The authored entries (instructionentries.cpp).
const std::vector<InstructionEntry>& InstructionEntries();
const std::vector<InstructionEntry>& StInstructionEntries();

// An entry as one model's description carries it.
struct ModelOperand {
    std::string desc, name;
    std::optional<int> dataDefault;
    long long dataType = 0, ioType = 0, inputType = 0, indexType = 0;
    std::optional<int> valueMax, valueMin;
    bool typeMark = false;
};
struct ModelEntry {
    std::string name, spec;
    int insType = 0, elemType = 0, scope = 0, code = 0;
    std::vector<ModelOperand> operands;
};

// The entries of one section for a model and language (instructionmodel.cpp); faults of the master
// table (unknown kinds or codes, missing texts) go to errors.
std::vector<ModelEntry> ModelInstructions(Model model, Language lang,
                                          const std::vector<InstructionEntry>& table, bool stSection,
                                          std::vector<std::string>& errors);
// Faults of one model's entries: two entries with one code, a mask naming a kind the model lacks.
std::vector<std::string> CheckModelEntries(Model model, Language lang,
                                           const std::vector<ModelEntry>& entries);
// Faults across models: one mnemonic with different codes.
struct ModelEntries {
    std::string label; // model and language
    std::vector<ModelEntry> entries;
};
std::vector<std::string> CheckCodesAcrossModels(const std::vector<ModelEntries>& models);
// Every fault of the instruction descriptions of every model and language; empty when sound.
std::vector<std::string> CheckInstructionDescriptions();

// Operand kinds (instructiongen.cpp): whether a kind name exists, and its type bit in a model
// (none when the model lacks it or the kind has no bit); the bits of all the model's kinds.
bool IsKindName(const std::string& kind);
std::optional<long long> ModelKindBit(const std::string& kind, Model model, Language lang);
long long ModelKindBits(Model model, Language lang);
// Mask bits that no operand kind owns (pointer, label, range, ST and string operands).
constexpr long long kFlagBits =
    1048576LL | 33554432LL | 67108864LL | 134217728LL | 268435456LL | 536870912LL | 1073741824LL;

// Languages of a model's descriptions.
std::vector<Language> ModelLanguages(Model model);

// Texts of the language tables (config/lang), for the models that carry display texts.
bool LoadLanguageTexts(const std::string& langDir, std::string& error);
std::optional<std::string> LanguageText(Language lang, const std::string& key);

// Instruction names that a model has (upper case, as stored).
bool HasInstruction(Model model, const std::string& name, Language lang);
// Every name that some model executes.
std::vector<std::string> InstructionNames();

} // namespace modelgen
