// The master table of instructions made into one model's entries, and the checks that stop the
// build when the descriptions would contradict the code table or the model's operand kinds.

#include "instructiongroups.h"
#include "models/codes/instructioncodes.h"
#include "modeltables.h"

#include <cctype>
#include <map>
#include <sstream>

namespace modelgen {

namespace {

// Models that give each resource-limited instruction family a class number of its own.
constexpr ModelSet kLargeCoding = kMR900Plus | kMR600;

constexpr int kFirstBlockFamily = 35595, kLastBlockFamily = 35600;

// Models whose process families (TMON, MODBUS, waves, TPID, HOUR) keep a small number of their own.
constexpr ModelSet kOwnProcessClasses = Bit(MR410) | Bit(PX6K) | Bit(PX8Q) | Bit(PX6T);

int ModelClass(int insType, Model m) {
    const bool large = In(kLargeCoding, m);
    const bool text = In(kTextModels, m);
    // A process family: its own small number, 4 in the text models, its family number in the large series.
    const auto process = [&](int own, int family) {
        return large ? family : In(kOwnProcessClasses, m) ? own : 4;
    };
    switch (insType) {
    case kClassEdgeInstruction:
        return large ? 2817 : 7;
    case kClassEdgeContact:
        return large ? 2817 : text ? 4 : 7;
    case kClassSubroutine:
        return large ? 2816 : 6;
    case kClassHighSpeed:
        return large ? 2825 : 4;
    case kClassPulse:
        return large ? 2826 : 2;
    case kClassTmon:
        return process(10, 2815);
    case kClassModbus:
        return process(17, 2819);
    case kClassWave:
        return process(19, 2821);
    case kClassTpid:
        return process(20, 2822);
    case kClassHour:
        return process(21, 2823);
    case kClassHtouch:
        return large ? 2814 : m == PX8Q ? 22 : 4;
    case kClassCanXmt:
        return large ? 2820 : m == PX8Q ? 7 : 4;
    case kClassCanAxis:
        return large ? 2824 : 2;
    case kClassNetwork:
        return large ? 2833 : 2;
    default:
        // The small-number coding knows no function block family numbers (MC_, HC_, cams, E_, axis
        // groups): there the blocks are ordinary application instructions.
        return !large && insType >= kFirstBlockFamily && insType <= kLastBlockFamily ? 2 : insType;
    }
}

int ModelScope(int scope, Model m) {
    return scope == kScopeJump ? (In(kLargeCoding, m) ? 7 : 3) : scope;
}

// The mask of a kind set in a model: the bits of the kinds it has, and the flag bits.
long long KindSetMask(const char* kinds, Model m, Language lang, const std::string& where,
                      std::vector<std::string>& errors) {
    long long mask = 0;
    std::istringstream words(kinds ? kinds : "");
    for (std::string word; words >> word;) {
        if (std::isdigit(static_cast<unsigned char>(word.front()))) {
            const long long bit = std::stoll(word);
            if ((bit & ~kFlagBits) != 0)
                errors.push_back(where + ": " + word + " is not a flag bit");
            mask |= bit;
        } else if (!IsKindName(word)) {
            errors.push_back(where + ": unknown operand kind " + word);
        } else if (const auto bit = ModelKindBit(word, m, lang)) {
            mask |= *bit;
        }
    }
    return mask;
}

std::string Label(Model m, Language lang) {
    return std::string(kModels[m].library) + "/" + std::to_string(int(lang));
}

// oper_desc: the key in the keyed models, the variant's display text in the text models.
std::string Description(const char* key, Model m, Language lang, const std::string& where,
                        std::vector<std::string>& errors) {
    if (!key || !In(kTextModels, m))
        return key ? key : "";
    if (const auto text = LanguageText(lang, key))
        return *text;
    errors.push_back(where + ": no text for key " + key);
    return key;
}

} // namespace

std::vector<ModelEntry> ModelInstructions(Model m, Language lang, const std::vector<InstructionEntry>& table,
                                          bool stSection, std::vector<std::string>& errors) {
    std::vector<ModelEntry> out;
    for (const InstructionEntry& e : table) {
        if (!In(e.models, m) || (!stSection && !HasInstruction(m, e.name, lang)))
            continue;
        const std::string where = Label(m, lang) + " " + e.name;
        ModelEntry entry;
        entry.name = e.name;
        entry.spec = e.spec;
        entry.insType = ModelClass(e.insType, m);
        entry.elemType = e.elemType;
        entry.scope = ModelScope(e.scope, m);
        entry.code = stSection ? models::StInstructionCodeOf(e.name) : models::InstructionCodeOf(e.name);
        if (entry.code < 0)
            errors.push_back(where + ": no code in the code table");
        for (const InstructionOperand& op : e.operands) {
            ModelOperand o;
            o.desc = Description(op.desc, m, lang, where, errors);
            o.name = op.name ? op.name : "";
            o.dataDefault = op.dataDefault;
            o.dataType = op.dataType;
            o.ioType = op.ioType;
            o.inputType = KindSetMask(op.kinds, m, lang, where, errors);
            o.indexType = KindSetMask(op.indexKinds, m, lang, where, errors);
            o.valueMax = op.valueMax;
            o.valueMin = op.valueMin;
            o.typeMark = op.typeMark;
            entry.operands.push_back(std::move(o));
        }
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<std::string> CheckModelEntries(Model m, Language lang, const std::vector<ModelEntry>& entries) {
    std::vector<std::string> errors;
    const std::string label = Label(m, lang);
    std::map<int, std::string> byCode;
    const long long allowed = ModelKindBits(m, lang) | kFlagBits;
    for (const ModelEntry& e : entries) {
        const auto [it, fresh] = byCode.emplace(e.code, e.name);
        if (!fresh)
            errors.push_back(label + ": " + it->second + " and " + e.name + " share code " +
                             std::to_string(e.code));
        for (const ModelOperand& op : e.operands)
            if (((op.inputType | op.indexType) & ~allowed) != 0)
                errors.push_back(label + " " + e.name + ": operand mask names a kind the model lacks");
    }
    return errors;
}

std::vector<std::string> CheckCodesAcrossModels(const std::vector<ModelEntries>& models) {
    std::vector<std::string> errors;
    std::map<std::string, std::pair<int, std::string>> first; // name -> code, where
    for (const ModelEntries& model : models) {
        for (const ModelEntry& e : model.entries) {
            const auto [it, fresh] = first.emplace(e.name, std::make_pair(e.code, model.label));
            if (!fresh && it->second.first != e.code)
                errors.push_back(e.name + " has code " + std::to_string(it->second.first) + " in " +
                                 it->second.second + " and " + std::to_string(e.code) + " in " + model.label);
        }
    }
    return errors;
}

std::vector<std::string> CheckInstructionDescriptions() {
    std::vector<std::string> errors;
    // Both sections: one code per mnemonic across models and sections.
    std::vector<ModelEntries> all;
    for (int i = 0; i < kModelCount; ++i) {
        const Model m = static_cast<Model>(i);
        for (Language lang : ModelLanguages(m)) {
            for (const bool st : {false, true}) {
                std::vector<ModelEntry> entries = ModelInstructions(
                    m, lang, st ? StInstructionEntries() : InstructionEntries(), st, errors);
                for (const std::string& e : CheckModelEntries(m, lang, entries))
                    errors.push_back(e);
                all.push_back({Label(m, lang) + (st ? " ST" : ""), std::move(entries)});
            }
        }
    }
    for (const std::string& e : CheckCodesAcrossModels(all))
        errors.push_back(e);
    for (const std::string& e : CheckGroupTables())
        errors.push_back(e);
    // Every name that a model executes needs a code.
    for (const std::string& name : InstructionNames())
        if (models::InstructionCodeOf(name) < 0)
            errors.push_back(name + ": no code in the code table");
    return errors;
}

std::vector<Language> ModelLanguages(Model m) {
    if (In(kTextModels, m))
        return {kLangChinese, kLangEnglish};
    return {kLangChinese};
}

} // namespace modelgen
