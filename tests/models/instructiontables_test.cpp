// The code table and the checks that stop the build on contradicting instruction tables.

#include "models/codes/instructioncodes.h"
#include "modeltables.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

namespace {

using namespace modelgen;

// The language files of the source tree, named by the launcher.
std::string LanguageFolder() {
    // getenv returns null when the variable is not set, and a std::string must not be built from
    // null, so an empty folder name is returned instead.
    const char* folder = std::getenv("LADRION_LANG_DIR");
    return folder ? folder : "";
}

// Works on its own copy of the text. The unsigned char parameter matters: toupper is undefined for
// the negative values a plain char can hold.
std::string Upper(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// Inserting into a set reports a repeat through its second member, so a shared code or a doubled
// name fails with the name concerned. The total is fixed at 585 and has to be changed here
// whenever the table grows or shrinks.
TEST(InstructionCodesTest, OneCodePerNameAndNoneShared) {
    const auto codes = models::InstructionCodes();
    EXPECT_EQ(codes.size(), 585u);
    std::set<int> seen;
    std::set<std::string> names;
    for (const models::InstructionCode& c : codes) {
        EXPECT_TRUE(seen.insert(c.code).second) << c.name;
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
    }
    // Every name a model executes has a code.
    for (const std::string& name : InstructionNames())
        EXPECT_GE(models::InstructionCodeOf(name), 0) << name;
}

// Each pair is looked up in both directions. Lookup by name ignores case, so mc_Power finds 61828,
// and gives -1 for an unknown or empty name; lookup by code gives a null pointer for a code nobody
// has.
TEST(InstructionCodesTest, KnownCodesAndLookups) {
    const struct {
        const char* name;
        int code;
    } known[] = {{"LD", 16},
                 {"OUT", 112},
                 {"MOV", 61485},
                 {"TON", 61460},
                 {"CALL", 61473},
                 {"LD0", 61497},
                 {"END", 65535},
                 {"DIS", 61733},
                 {"MC_POWER", 61828},
                 // the codes on which the editors open the cam, flying-cut and chasing-cut dialogs
                 {"MC_CAMIN", 61877},
                 {"MC_ROTARYCUT", 61911},
                 {"MC_CHASINGCUT", 61912}};
    for (const auto& k : known) {
        EXPECT_EQ(models::InstructionCodeOf(k.name), k.code) << k.name;
        EXPECT_STREQ(models::InstructionNameOf(k.code), k.name);
    }
    EXPECT_EQ(models::InstructionCodeOf("mc_Power"), 61828);
    EXPECT_EQ(models::InstructionCodeOf("NOPE"), -1);
    EXPECT_EQ(models::InstructionCodeOf(""), -1);
    EXPECT_EQ(models::InstructionNameOf(12345), nullptr);
}

TEST(InstructionTablesTest, TablesOfTheBuildAreSound) {
    std::string error;
    ASSERT_TRUE(LoadLanguageTexts(LanguageFolder(), error)) << error;
    const std::vector<std::string> faults = CheckInstructionDescriptions();
    // The message may call front() because gtest evaluates it only when the expectation fails, and
    // then the list holds at least one fault.
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// Builds the smallest entry the checks accept as input: a name, a code and one operand, whose
// input mask is the part varied by the tests.
ModelEntry Entry(const char* name, int code, long long mask = 1) {
    ModelEntry e;
    e.name = name;
    e.code = code;
    ModelOperand op;
    op.inputType = mask;
    e.operands.push_back(op);
    return e;
}

// The checks run on small made-up lists, so each fault is provoked on its own. The fault count is
// asserted before faults[0] is read.
TEST(InstructionTablesTest, FaultsOfOneModel) {
    // Two instructions with one code.
    auto faults = CheckModelEntries(MR935, kLangChinese, {Entry("MOV", 61485), Entry("DMOV", 61485)});
    // The clashing pair yields one fault together, not one for each instruction.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("share code 61485"), std::string::npos);

    // The R bit in a model without R elements; the same mask is sound where R exists.
    const long long withR = 8191 | 4194304;
    faults = CheckModelEntries(MR410, kLangChinese, {Entry("MOV", 61485, withR)});
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("MOV"), std::string::npos);
    EXPECT_TRUE(CheckModelEntries(PX6K, kLangChinese, {Entry("MOV", 61485, withR)}).empty());
    // W exists in PX9's Chinese variant only; flag bits never are faults.
    const long long withW = 1 | 16777216 | 67108864;
    // The same mask passes for MR935 and is faulted for PX6: a bit is judged against the model at
    // hand, not against a common list.
    EXPECT_TRUE(CheckModelEntries(MR935, kLangChinese, {Entry("X", 1, withW)}).empty());
    EXPECT_FALSE(CheckModelEntries(PX6, kLangChinese, {Entry("X", 1, withW)}).empty());
}

// The variants are compared with each other: two give DIS the code 61733 and the third 61734. One
// fault is expected, and it has to name the variant that deviates.
TEST(InstructionTablesTest, OneMnemonicWithTwoCodes) {
    const auto faults = CheckCodesAcrossModels({{"MR935/2052", {Entry("DIS", 61733)}},
                                                {"PX9/2052", {Entry("DIS", 61733)}},
                                                {"PX9/1033", {Entry("DIS", 61734)}}});
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("PX9/1033"), std::string::npos);
}

// Kind letters become bits of the input mask, cut to those the model has. K and D together give
// 129 and R adds 4194304, so "K D R" yields 129 on MR410, which lacks R, and 4194433 on PX6K.
// Dropping R is no error.
TEST(InstructionTablesTest, KindSetsAreCutToTheModel) {
    // The number in the first row's last string is a flag bit and passes straight into the index
    // mask. The second row holds two mistakes on purpose, and the last field of the third bars its
    // entry from MR410.
    const std::vector<InstructionEntry> table = {
        {"MOV", 2, "", 5, 3, {{nullptr, nullptr, std::nullopt, 6, 0, "K D R", "67108864"}}},
        {"ZRST", 2, "", 5, 3, {{nullptr, nullptr, std::nullopt, 6, 0, "Q 1", ""}}},
        {"NOPE", 2, "", 5, 3, {}, Bit(MR410)},
    };
    std::vector<std::string> errors;
    auto entries = ModelInstructions(MR410, kLangChinese, table, false, errors);
    ASSERT_EQ(entries.size(), 2u);                    // NOPE is not an instruction of MR410
    EXPECT_EQ(entries[0].operands[0].inputType, 129); // R left out
    EXPECT_EQ(entries[0].operands[0].indexType, 67108864);
    EXPECT_EQ(entries[0].code, 61485);
    ASSERT_EQ(errors.size(), 2u); // an unknown kind, a number that is no flag bit
    errors.clear();
    entries = ModelInstructions(PX6K, kLangChinese, table, false, errors);
    EXPECT_EQ(entries[0].operands[0].inputType, 129 | 4194304);
}

// Availability depends on the language as well as on the model: PX9 has MC_MOVELINEAR in its
// Chinese variant but not in the English one, while MC_POWER is in both.
TEST(InstructionTablesTest, AvailabilityByModel) {
    const struct {
        const char* name;
        Model model;
        Language lang;
        bool has;
    } cases[] = {
        {"MC_POWER", PX8, kLangChinese, false},      {"STR", PX8, kLangChinese, false},
        {"MC_POWER", MR935, kLangChinese, true},     {"STR", MR935, kLangChinese, true},
        {"TPID", PX8, kLangChinese, false},          {"TPID", PX9, kLangChinese, false},
        {"TPID", MR410, kLangChinese, true},         {"TRD", PX6T, kLangChinese, false},
        {"TRD", MR620, kLangChinese, false},         {"TRD", DT62_145, kLangChinese, false},
        {"TRD", PX6K, kLangChinese, true},           {"MC_MOVELINEAR", PX9, kLangChinese, true},
        {"MC_MOVELINEAR", PX9, kLangEnglish, false}, {"MC_SYNCMOVEVELOCITY", PX9, kLangRussian, false},
        {"MC_POWER", PX9, kLangEnglish, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasInstruction(c.model, c.name, c.lang), c.has)
            << c.name << " " << kModels[c.model].library;
}

// Entries and groups of each section as the descriptions carry them (-1: the section is absent), for every
// model and language variant.
TEST(InstructionTablesTest, SectionCountsPerModelAndLanguage) {
    // The texts are loaded before any description is built; if that fails, the test stops with the
    // loader's message instead of reporting wrong counts.
    std::string error;
    ASSERT_TRUE(LoadLanguageTexts(LanguageFolder(), error)) << error;
    // The order of these names fixes the columns of the counts below, so a section added here
    // needs a value at the same place in every row. A row left short would be filled with 0, which
    // means present but empty, not absent.
    const char* const sections[] = {"INSTRUCTION",  "CASTTYPE",       "FUNCTYPE",
                                    "INSTRUCTTYPE", "STINSTRUCTTYPE", "STINSTRUCTION"};
    constexpr int kSections = int(std::size(sections));
    const struct {
        Model model;
        Language lang;
        int counts[kSections];
    } cases[] = {
        {MR410, kLangChinese, {303, 45, -1, 24, -1, -1}},
        {PX6K, kLangChinese, {306, 48, -1, 24, -1, -1}},
        {PX8, kLangChinese, {399, 49, 32, 30, -1, -1}},
        {PX8, kLangEnglish, {399, 49, 32, 30, -1, -1}},
        {PX8, kLangRussian, {399, 49, 32, 30, -1, -1}},
        {MR935, kLangChinese, {556, 52, -1, 37, 15, 292}},
        {MR934, kLangChinese, {556, 52, -1, 37, 15, 292}},
        {MR933, kLangChinese, {556, 52, -1, 37, 15, 292}},
        {MR918, kLangChinese, {556, 52, -1, 37, 15, 292}},
        {MR620, kLangChinese, {442, 49, -1, 31, -1, -1}},
        {PX8Q, kLangChinese, {436, 49, -1, 31, -1, -1}},
        {PX6T, kLangChinese, {301, 45, -1, 23, -1, -1}},
        {MR752, kLangChinese, {548, 52, -1, 36, 14, 284}},
        {MR740, kLangChinese, {548, 52, -1, 36, 14, 284}},
        {DT62_145, kLangChinese, {433, 49, -1, 30, -1, -1}},
        {PX6, kLangChinese, {302, 45, 25, 24, -1, -1}},
        {PX6, kLangEnglish, {302, 45, 25, 24, -1, -1}},
        {PX6, kLangRussian, {302, 45, 25, 24, -1, -1}},
        {PX9, kLangChinese, {465, 52, 36, 35, -1, -1}},
        // The English and Russian variants of PX9 lack the axis group blocks, W and WZ, and function group
        // 31; their tool box keeps the axis group without members.
        {PX9, kLangEnglish, {454, 50, 35, 35, -1, -1}},
        {PX9, kLangRussian, {454, 50, 35, 35, -1, -1}},
    };
    std::set<std::pair<int, int>> covered;
    for (const auto& c : cases) {
        // Remembers each pair that has a row, for the completeness check after the loop.
        covered.emplace(c.model, c.lang);
        const std::string xml = InstructionXml(c.model, c.lang);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
        for (int i = 0; i < kSections; ++i) {
            // pugixml returns an empty node for a missing child, and that node tests as false.
            // This is how an absent section becomes -1 while one without entries would count 0.
            const pugi::xml_node section = doc.document_element().child(sections[i]);
            const int count = section ? int(std::distance(section.begin(), section.end())) : -1;
            EXPECT_EQ(count, c.counts[i]) << kModels[c.model].library << "/" << c.lang << " " << sections[i];
        }
    }
    // The reverse check: a model or language variant added to the generator without a row above
    // fails here instead of going untested.
    for (int m = 0; m < kModelCount; ++m)
        for (Language lang : ModelLanguages(Model(m)))
            EXPECT_TRUE(covered.count({m, lang})) << kModels[m].library << "/" << lang << " has no counts";
}

// The tool box of a language variant shows the groups of the Chinese variant in the same order; only members
// the variant lacks are left out.
TEST(InstructionTablesTest, VariantsKeepTheToolboxGroups) {
    std::string error;
    ASSERT_TRUE(LoadLanguageTexts(LanguageFolder(), error)) << error;
    // Reads the tool box as pairs of group type and member names. Everything is copied into
    // strings because the document they come from is gone when the lambda returns.
    const auto groups = [](Model m, Language lang) {
        const std::string xml = InstructionXml(m, lang);
        pugi::xml_document doc;
        // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size()));
        std::vector<std::pair<std::string, std::vector<std::string>>> out;
        for (const pugi::xml_node g : doc.document_element().child("INSTRUCTTYPE").children("instruct")) {
            // Members are told by their element names; the caption child is skipped because it is
            // no instruction.
            std::vector<std::string> members;
            for (const pugi::xml_node member : g.children())
                if (std::string(member.name()) != "caption")
                    members.emplace_back(member.name());
            out.emplace_back(g.attribute("type").value(), members);
        }
        return out;
    };
    for (Model m : {PX8, PX6, PX9}) {
        const auto chinese = groups(m, kLangChinese);
        for (Language lang : {kLangEnglish, kLangRussian}) {
            const auto variant = groups(m, lang);
            // Fatal, because the loop uses one index for both lists.
            ASSERT_EQ(variant.size(), chinese.size()) << kModels[m].library << "/" << lang;
            for (size_t i = 0; i < variant.size(); ++i) {
                EXPECT_EQ(variant[i].first, chinese[i].first);
                for (const std::string& name : variant[i].second)
                    EXPECT_TRUE(std::ranges::count(chinese[i].second, name)) << name;
                // The opposite direction: a name missing from the variant is accepted if the model
                // lacks that instruction in this language. MODRW on PX6 is the one exception, left
                // out there even though the instruction may exist. Names go through Upper before
                // the lookup.
                for (const std::string& name : chinese[i].second) {
                    if (!std::ranges::count(variant[i].second, name)) {
                        EXPECT_FALSE(HasInstruction(m, Upper(name), lang) && !(m == PX6 && name == "MODRW"))
                            << kModels[m].library << "/" << lang << " drops " << name;
                    }
                }
            }
        }
    }
    // PX9's axis group stays in the English variant without its blocks.
    const auto english = groups(PX9, kLangEnglish);
    // The group is found by its type, compared as text. It has to be there and be empty; if it
    // vanished along with its blocks, the group counts compared above would differ as well.
    const auto axis = std::ranges::find_if(english, [](const auto& g) { return g.first == "31"; });
    ASSERT_NE(axis, english.end());
    EXPECT_TRUE(axis->second.empty());
}

// The small keyed models show no data comparison group; the others that have its members do, and every
// keyed tool box stays numbered 0, 2, 1, 3, ... without a gap.
TEST(InstructionTablesTest, SmallKeyedModelsHaveNoDataComparisonGroup) {
    std::string error;
    ASSERT_TRUE(LoadLanguageTexts(LanguageFolder(), error)) << error;
    // All of these are read in their Chinese variant. ABSD serves as the marker: the data
    // comparison group counts as shown if any group holds it.
    for (Model m : {MR410, PX6K, PX6T, MR620, DT62_145, PX8Q, MR935}) {
        const std::string xml = InstructionXml(m, kLangChinese);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
        bool shown = false;
        int place = 0;
        for (const pugi::xml_node g : doc.document_element().child("INSTRUCTTYPE").children("instruct")) {
            shown = shown || g.child("ABSD");
            // Places 1 and 2 are swapped and the rest run straight on, so the expected types are
            // 0, 2, 1, 3, 4. As place advances by one for each group found, a group left out must
            // not leave a hole in the numbering.
            EXPECT_EQ(g.attribute("type").as_int(), place == 1   ? 2
                                                    : place == 2 ? 1
                                                                 : place)
                << kModels[m].library;
            ++place;
        }
        // Three of the seven models must lack the group: MR410, PX6K and PX6T. The other four must
        // show it.
        EXPECT_EQ(shown, m != MR410 && m != PX6K && m != PX6T) << kModels[m].library;
    }
}

} // namespace
