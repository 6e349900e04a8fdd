// Instruction descriptions (root INSTRUCTION_DESC): operand kinds, code phases, groups and the
// instruction entries.

#include "instructiongroups.h"
#include "modeltables.h"
#include "xmlwriter.h"

#include <optional>
#include <string>
#include <vector>

namespace modelgen {

namespace {

// R and W each have a single flag bit, 2^22 and 2^24, that three rows of kCastKinds share: the
// plain kind, its Z form and its D form. The values are ORed into masks, so each must stay a power
// of two that no unrelated kind uses.
constexpr long long kBitR = 4194304;
constexpr long long kBitW = 16777216;

bool HasR(Model m) {
    return !In(kSmall, m);
}

// --- CASTTYPE ------------------------------------------------------------------------------
enum KindModels { kAllKinds, kAsR, kAsW, kAsStr };

// One row describes one element under CASTTYPE. The optional members and a null en leave their
// element out altogether, which differs from writing 0. The type is a flag bit and need not be
// unique: T, TV, TZ and TVZ all carry 1024, so a bit alone does not lead back to one row, while
// name and code differ in every row.
struct CastKind {
    const char* name;
    std::optional<long long> type;
    const char* en;
    std::vector<long long> dataTypes;
    int dataSize;
    long long code;
    std::optional<int> cast;
    std::optional<int> rwattr;
    KindModels models;
};

// Row order is the order of the written elements. The names must stay unique, because FindKind
// stops at the first match. The vector is built during static initialization, so the lookups below
// must not be called from static initializers of other source files.
const std::vector<CastKind> kCastKinds = {
    {"K", 1, nullptr, {62}, 2, 0, 1, 0, kAllKinds},
    {"KNX", 2, "X", {30}, 2, 12, 2, 0, kAllKinds},
    {"KNY", 4, "Y", {30}, 2, 13, 2, 2, kAllKinds},
    {"KNM", 8, "M", {30}, 2, 14, 2, 2, kAllKinds},
    {"KNS", 16, "S", {30}, 2, 15, 2, 2, kAllKinds},
    {"KNLM", 32, "LM", {30}, 2, 16, 2, 2, kAllKinds},
    {"KNSM", 64, "SM", {30}, 2, 23, 2, 0, kAllKinds},
    {"D", 128, nullptr, {62}, 1, 17, 3, 2, kAllKinds},
    {"R", kBitR, nullptr, {62}, 1, 26, 3, 2, kAsR},
    {"W", kBitW, nullptr, {62}, 1, 24, 3, 2, kAsW},
    {"V", 2048, nullptr, {62}, 1, 22, 3, 2, kAllKinds},
    {"Z", 4096, nullptr, {6}, 1, 18, 3, 2, kAllKinds},
    {"SD", 256, nullptr, {30}, 1, 19, 3, 2, kAllKinds},
    {"CV", 512, "C", {30}, 1, 20, 3, 2, kAllKinds},
    {"TV", 1024, "T", {6}, 1, 21, 3, 2, kAllKinds},
    {"X", 8192, nullptr, {1}, 1, 1, 3, 0, kAllKinds},
    {"Y", 16384, nullptr, {1}, 1, 2, 3, 2, kAllKinds},
    {"M", 32768, nullptr, {1}, 1, 6, 3, 2, kAllKinds},
    {"S", 65536, nullptr, {1}, 1, 7, 3, 2, kAllKinds},
    {"LM", 131072, nullptr, {1}, 1, 8, 3, 2, kAllKinds},
    {"SM", 262144, nullptr, {1}, 1, 5, 3, 2, kAllKinds},
    {"T", 1024, nullptr, {1}, 1, 4, 3, 2, kAllKinds},
    {"C", 512, nullptr, {1}, 1, 3, 3, 2, kAllKinds},
    {"A", 4, nullptr, {32}, 1, 40, std::nullopt, std::nullopt, kAllKinds},
    {"P", std::nullopt, nullptr, {4, 64}, 1, 41, std::nullopt, std::nullopt, kAllKinds},
    {"DZ", 128, "D", {62}, 1, 50, 5, 2, kAllKinds},
    {"RZ", kBitR, "R", {62}, 1, 49, 5, 2, kAsR},
    {"WZ", kBitW, "W", {62}, 1, 48, 5, 2, kAsW},
    {"VZ", 2048, "V", {62}, 1, 60, 5, 2, kAllKinds},
    {"CVZ", 512, "C", {30}, 1, 51, 5, 2, kAllKinds},
    {"TVZ", 1024, "T", {6}, 1, 52, 5, 2, kAllKinds},
    {"XZ", 8192, "X", {1}, 1, 53, 5, 2, kAllKinds},
    {"YZ", 16384, "Y", {1}, 1, 54, 5, 2, kAllKinds},
    {"MZ", 32768, "M", {1}, 1, 55, 5, 2, kAllKinds},
    {"SZ", 65536, "S", {1}, 1, 56, 5, 2, kAllKinds},
    {"LMZ", 131072, "LM", {1}, 1, 57, 5, 2, kAllKinds},
    {"TZ", 1024, "T", {1}, 1, 58, 5, 2, kAllKinds},
    {"CZ", 512, "C", {1}, 1, 59, 5, 2, kAllKinds},
    {"KNXZ", 2, "X", {30}, 1, 61, 6, 0, kAllKinds},
    {"KNYZ", 4, "Y", {30}, 1, 62, 6, 2, kAllKinds},
    {"KNMZ", 8, "M", {30}, 1, 63, 6, 2, kAllKinds},
    {"KNSZ", 16, "S", {30}, 1, 64, 6, 2, kAllKinds},
    {"KNLMZ", 32, "LM", {30}, 1, 65, 6, 2, kAllKinds},
    {"DXY", 2097152, nullptr, {1}, 1, 9, 8, 2, kAllKinds},
    {"STR", 8388608, nullptr, {30}, 1, 66, 9, 0, kAsStr},
    {"SUB", 524288, "SBR", {2}, 1, 65536, 1, 2, kAllKinds},
    {"XD", 8192, "X", {1}, 1, 27, 5, 2, kAllKinds},
    {"YD", 16384, "Y", {1}, 1, 28, 5, 2, kAllKinds},
    {"MD", 32768, "M", {1}, 1, 29, 5, 2, kAllKinds},
    {"DD", 128, "D", {62}, 1, 30, 5, 2, kAllKinds},
    {"RD", kBitR, "R", {62}, 1, 31, 5, 2, kAsR},
    {"WD", kBitW, "W", {62}, 1, 32, 5, 2, kAsW},
};

// Decides by row and not by flag bit, so rows that share a bit can differ in one model. An English
// PX9 takes the WD row but neither W nor WZ, although all three carry kBitW.
bool ModelHasKind(const CastKind& kind, Model m, Language lang) {
    switch (kind.models) {
    case kAsR:
        return HasR(m);
    case kAsW:
        // The English and Russian variants of PX9 lack W and WZ, but keep WD.
        return In(kMR900Plus, m) || (m == PX9 && (lang == kLangChinese || std::string(kind.name) == "WD"));
    case kAsStr:
        // The exclusion is wider than the one for R: PX6K loses STR in addition to the models of
        // kSmall.
        return !In(kSmall | Bit(PX6K), m);
    default:
        return true;
    }
}

void WriteCastTypes(XmlWriter& w, Model m, Language lang) {
    w.Open("CASTTYPE");
    for (const CastKind& kind : kCastKinds) {
        // A kind the model lacks is skipped as a whole element, so the section's length varies
        // with model and language.
        if (!ModelHasKind(kind, m, lang))
            continue;
        w.Open(kind.name);
        if (kind.type)
            w.Value("type", *kind.type);
        if (kind.en)
            w.Value("en", kind.en);
        // Each listed data type becomes an element of its own: P, with {4, 64}, yields two
        // data_type elements in that order.
        for (long long dataType : kind.dataTypes)
            w.Value("data_type", dataType);
        w.Value("data_size", kind.dataSize);
        w.Value("code", kind.code);
        // SZ carries rwattr before cast; readers go by name.
        const bool rwFirst = std::string(kind.name) == "SZ";
        if (rwFirst && kind.rwattr)
            w.Value("rwattr", *kind.rwattr);
        if (kind.cast)
            w.Value("cast", *kind.cast);
        if (!rwFirst && kind.rwattr)
            w.Value("rwattr", *kind.rwattr);
        w.Close();
    }
    w.Close();
}

// --- PhaseDiv ------------------------------------------------------------------------------
void WritePhaseDiv(XmlWriter& w) {
    struct Phase {
        const char* kind;
        int phase, start, end, offset;
    };
    // Each phase spans 256 consecutive numbers, so the phase is the number divided by 256: M600
    // falls in phase 2, 512 to 767, with offset 10. The offsets do not run on between kinds, since
    // 8 to 13 belong to M while SM has 5 and 14; a further range therefore needs its offset given
    // explicitly.
    const Phase phases[] = {{"M", 0, 0, 255, 8},     {"M", 1, 256, 511, 9},    {"M", 2, 512, 767, 10},
                            {"M", 3, 768, 1023, 11}, {"M", 4, 1024, 1279, 12}, {"M", 5, 1280, 1535, 13},
                            {"SM", 0, 0, 255, 5},    {"SM", 1, 256, 511, 14}};
    w.Open("PhaseDiv");
    for (const Phase& p : phases) {
        w.Open(p.kind, "phase", std::to_string(p.phase));
        w.Value("Start", p.start);
        w.Value("End", p.end);
        w.Value("Offset", p.offset);
        w.Close();
    }
    w.Close();
}

// --- SFCINSTRUCTTYPE -----------------------------------------------------------------------
void WriteSfcGroup(XmlWriter& w, Model m, Language lang) {
    w.Open("SFCINSTRUCTTYPE");
    w.Open("instruct", "type", "2");
    // Text models get literal captions and use the node texts themselves as element names, which
    // is why those are hyphenated: an XML name cannot hold spaces. The other models get numeric
    // keys instead.
    if (In(kTextModels, m)) {
        const Text nodes[] = {{"初始步进符", "initial-step-symbol"},
                              {"普通步进符", "common-step-symbol"},
                              {"梯形图块", "ladder-chart-block"},
                              {"转移符", "transfer-symbol"},
                              {"跳转符", "jump-symbol"},
                              {"重置符", "reset-symbol"}};
        w.Value("caption", Text{"顺序功能图", "SFC"}.For(lang));
        for (const Text& node : nodes)
            w.Empty(node.For(lang));
    } else {
        w.Value("caption", 60644);
        // The bounds are inclusive and give six keys, one for each of the six nodes in the text
        // branch. The two lists have to grow together.
        for (int key = 61077; key <= 61082; ++key)
            w.Value("node", key);
    }
    w.Close();
    w.Close();
}

// --- INSTRUCTION ---------------------------------------------------------------------------
void WriteEntries(XmlWriter& w, const char* section, const std::vector<ModelEntry>& entries) {
    // Serves both the INSTRUCTION and the STINSTRUCTION section, so a change to the layout of an
    // entry affects both. Entries and operands keep the order in which they are passed in.
    w.Open(section);
    for (const ModelEntry& e : entries) {
        w.Open(e.name);
        w.Value("ins_type", e.insType);
        if (!e.spec.empty())
            w.Value("spec", e.spec);
        w.Value("elem_type", e.elemType);
        w.Value("scope", e.scope);
        w.Value("code", e.code);
        // The count comes from the same vector as the loop below, so it always agrees with the
        // operand ids, which run from 0 to the count minus one.
        w.Value("operand_num", static_cast<long long>(e.operands.size()));
        for (size_t i = 0; i < e.operands.size(); ++i) {
            const ModelOperand& op = e.operands[i];
            w.Open("operand", "id", std::to_string(i));
            if (!op.desc.empty())
                w.Value("oper_desc", op.desc);
            if (!op.name.empty())
                w.Value("oper_name", op.name);
            if (op.typeMark)
                w.Value("type", 1);
            // This tests for presence and not for the value, so a default of 0 is still written.
            // The limits nValueMax and nValueMin below work the same way.
            if (op.dataDefault)
                w.Value("data_default", *op.dataDefault);
            w.Value("data_type", op.dataType);
            w.Value("io_type", op.ioType);
            w.Value("input_type", op.inputType);
            w.Value("input_type_Z", op.indexType);
            if (op.valueMax)
                w.Value("nValueMax", *op.valueMax);
            if (op.valueMin)
                w.Value("nValueMin", *op.valueMin);
            w.Close();
        }
        w.Close();
    }
    w.Close();
}

// Compares names exactly, including case, and returns a pointer into the constant table, which
// stays valid for the rest of the program. An unknown name gives nullptr, which callers must
// check.
const CastKind* FindKind(const std::string& name) {
    for (const CastKind& kind : kCastKinds)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

} // namespace

// Ignores model and language: RZ counts as a kind name even for a model without R. The bare
// numbers in operand signatures, such as the 67108864 of kTimer, are not kind names and give
// false.
bool IsKindName(const std::string& kind) {
    return FindKind(kind) != nullptr;
}

// An empty result has three possible causes: the name is unknown, the row has no flag bit (P), or
// the model lacks the kind. A caller that must tell a misspelt name from a missing kind has to ask
// IsKindName as well.
std::optional<long long> ModelKindBit(const std::string& name, Model model, Language lang) {
    const CastKind* kind = FindKind(name);
    if (!kind || !kind->type || !ModelHasKind(*kind, model, lang))
        return std::nullopt;
    return *kind->type;
}

// A bit is set as soon as one row carrying it applies, so the mask can hold more than ModelKindBit
// grants by name. For an English PX9 the WD row sets kBitW, yet asking for W returns nothing.
long long ModelKindBits(Model model, Language lang) {
    long long bits = 0;
    for (const CastKind& kind : kCastKinds)
        if (kind.type && ModelHasKind(kind, model, lang))
            bits |= *kind.type;
    return bits;
}

// Builds the whole document in memory and returns it as a string. The sections follow in a fixed
// order; function groups appear for text models only, and the two ST sections for kMR900Plus only.
std::string InstructionXml(Model model, Language lang) {
    // Faults of the tables were reported by CheckInstructionDescriptions before anything is written.
    std::vector<std::string> faults;
    XmlWriter w;
    w.Open("INSTRUCTION_DESC");
    WriteEntries(w, "INSTRUCTION", ModelInstructions(model, lang, InstructionEntries(), false, faults));
    WriteCastTypes(w, model, lang);
    WritePhaseDiv(w);
    if (In(kTextModels, model))
        WriteFunctionGroups(w, model, lang);
    WriteToolbox(w, model, lang);
    WriteSfcGroup(w, model, lang);
    if (In(kMR900Plus, model)) {
        // The ST entries are resolved once, before either ST section, because WriteStGroups
        // consults them to decide which names a group keeps, although the entries themselves are
        // written after the groups.
        const std::vector<ModelEntry> st =
            ModelInstructions(model, lang, StInstructionEntries(), true, faults);
        WriteStGroups(w, model, lang, st);
        WriteEntries(w, "STINSTRUCTION", st);
    }
    return w.Finish();
}

} // namespace modelgen
