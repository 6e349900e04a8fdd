// Special module descriptions (root Modules) of the fifteen models.

#include "modeltables.h"
#include "xmlwriter.h"

#include <optional>
#include <string>
#include <vector>

namespace modelgen {

namespace {

// The access codes are the last argument of Register. kNone is used as a register address and
// marks a register that the module or channel does not have.
enum { kRead = 0, kReadCyclic = 1, kWrite = 2, kWriteCyclic = 3, kNone = 65535 };

// Keys 174-214 of the mode lists, with the display texts of the text family.
const Text kClose = {"关闭", "Close"};

// The id is the value the module's mode register receives.
struct Mode {
    int id;
    // Written in place of the text for models whose descriptions are keyed; the other models get
    // the text itself.
    int key;
    Text text;
};

const std::vector<Mode> kAdModes = {{0, 174, kClose},
                                    {1, 175, {"-10～10V", "-10~10V"}},
                                    {2, 176, {"-20～20mA", "-20~20mA"}},
                                    {3, 177, {"4～20mA", "4~20mA"}}};
// Ids keep the values of the full list, so 1 is skipped: -20~20mA is 2 here just as in kAdModes.
// An id is therefore not a position in its list.
const std::vector<Mode> kAdCurrentModes = {
    {0, 174, kClose}, {2, 176, {"-20～20mA", "-20~20mA"}}, {3, 177, {"4～20mA", "4~20mA"}}};
const std::vector<Mode> kAdVoltageModes = {{0, 174, kClose}, {1, 175, {"-10～10V", "-10~10V"}}};
// Id 2 means 0~20mA for outputs but -20~20mA for inputs, so the input and output lists cannot be
// merged.
const std::vector<Mode> kDaModes = {{0, 174, kClose},
                                    {1, 175, {"-10～10V", "-10~10V"}},
                                    {2, 178, {"0～20mA", "0~20mA"}},
                                    {3, 177, {"4～20mA", "4~20mA"}}};

// Builds Close followed by two modes per sensor, centigrade before Fahrenheit, with ids and keys
// rising together. From firstKey 179, K gets id 1, key 179 and id 2, key 180; J goes on with id 3,
// key 181.
std::vector<Mode> SensorModes(int firstKey, std::initializer_list<const char*> sensors) {
    std::vector<Mode> modes = {{0, 174, kClose}};
    int key = firstKey;
    // The texts outlive the generator run: keep them in a static pool.
    static std::vector<std::string> pool;
    // The modes keep c_str() pointers into the pool, and a reallocation would leave them dangling,
    // as short strings store their characters inside the string object. Each sensor adds four
    // strings, so the ten sensors below use 40 of the 256 places; stay within the reserve when
    // adding sensors.
    pool.reserve(256);
    for (const char* sensor : sensors) {
        for (int fahrenheit = 0; fahrenheit < 2; ++fahrenheit) {
            pool.push_back(std::string(sensor) + (fahrenheit ? "型，华氏度" : "型，摄氏度"));
            const char* zh = pool.back().c_str();
            pool.push_back(std::string("Model ") + sensor + (fahrenheit ? ",Fahrenheit" : ",centigrade"));
            const char* en = pool.back().c_str();
            // Close already holds place 0, so the current size is the next free id.
            modes.push_back({int(modes.size()), key++, {zh, en}});
        }
    }
    return modes;
}

// Seven sensors take keys 179 to 192, which is why the next list starts at 193; its three sensors
// end at 198, just before the first key of kPt2Modes.
const std::vector<Mode> kTcModes = SensorModes(179, {"K", "J", "E", "N", "T", "R", "S"});
const std::vector<Mode> kPtModes = SensorModes(193, {"Pt100", "Cu100", "Cu50"});
// These modes have keys but null texts, so the list may be written only in keyed form. PX-4PT2,
// which uses it, is marked keyedOnly for that reason.
const std::vector<Mode> kPt2Modes = [] {
    std::vector<Mode> modes = {{0, 174, kClose}};
    // Keys 199 to 214 become ids 1 to 16.
    for (int key = 199; key <= 214; ++key)
        modes.push_back({key - 198, key, {nullptr, nullptr}});
    return modes;
}();

struct CompactModule {
    const char* name;
    int id;
    int type; // 0 AD, 1 DA, 2 AM, 3 TC, 4 PT, 255 digital
    int picture;
    int channels;
    int firstOutput; // channels from here on are outputs
    // Null when the module has no channels in that direction; WriteModes then writes an empty
    // section.
    const std::vector<Mode>* inModes;
    const std::vector<Mode>* outModes;
    // Leaves the module out of the descriptions of text models.
    bool keyedOnly;
};

// firstOutput splits the channels: PX-4AM has 4 with firstOutput 2, so 0 and 1 are inputs, 2 and 3
// outputs. A value equal to channels means inputs only, 0 on an analog module outputs only.
const CompactModule kCompactModules[] = {
    {"PX-4AM", 12832, 2, 0, 4, 2, &kAdModes, &kDaModes, true},
    {"PX-4AD", 4162, 0, 1, 4, 4, &kAdModes, nullptr, false},
    {"PX-8AD-I", 24704, 0, 2, 8, 8, &kAdCurrentModes, nullptr, false},
    {"PX-8AD-V", 4224, 0, 3, 8, 8, &kAdVoltageModes, nullptr, false},
    {"PX-4DA", 9218, 1, 4, 4, 0, nullptr, &kDaModes, false},
    {"PX-4TC", 16450, 3, 5, 4, 4, &kTcModes, nullptr, false},
    {"PX-8TC", 16512, 3, 6, 8, 8, &kTcModes, nullptr, false},
    {"PX-4PT", 20546, 4, 7, 4, 4, &kPtModes, nullptr, false},
    {"PX-4PT2", 28736, 4, 8, 4, 4, &kPt2Modes, nullptr, true},
    {"PX-0016ENR", 65, 255, 9, 0, 0, nullptr, nullptr, false},
    {"PX-0016ENT", 66, 255, 10, 0, 0, nullptr, nullptr, false},
    {"PX-0808ENR", 2081, 255, 11, 0, 0, nullptr, nullptr, false},
    {"PX-0808ENT", 2082, 255, 12, 0, 0, nullptr, nullptr, false},
    {"PX-1600ENN", 4096, 255, 13, 0, 0, nullptr, nullptr, false},
};

void WriteModes(XmlWriter& w, const char* section, const std::vector<Mode>* modes, bool keyed,
                Language lang) {
    // The element is written even without modes, so both mode sections are present for each analog
    // module.
    if (!modes) {
        w.Empty(section);
        return;
    }
    w.Open(section);
    for (const Mode& mode : *modes) {
        const std::string value = keyed ? std::to_string(mode.key) : std::string(mode.text.For(lang));
        w.Attributed("item", "id", std::to_string(mode.id), value);
    }
    w.Close();
}

void WriteCompactModule(XmlWriter& w, const CompactModule& module, bool keyed, Language lang) {
    w.Open(module.name);
    w.Value("Identifier", module.id);
    w.Value("ModuleType", module.type);
    if (keyed)
        w.Value("Picture", module.picture);
    // Digital modules have no registers or modes. The module element must be closed before this
    // early return, or the next module would be nested inside it.
    if (module.type == 255) {
        w.Empty("ChBFMDefine");
        w.Close();
        return;
    }
    w.Value("CHCloseValueIn", 0);
    w.Value("CHCloseValueOut", 0);
    w.Value("LowPoint", 0);
    // The default upper point depends on the module type: 12000 for TC, 6000 for PT and 2000 for
    // the rest.
    w.Value("HighPoint", module.type == 3 ? 12000 : module.type == 4 ? 6000 : 2000);
    w.Value("SampleCount", 8);
    w.Value("ErrorStateCount", 1);
    w.Register("BFMTransSpeed", kNone, kWrite);
    w.Register("BFMErrorState", 20, kReadCyclic);
    w.Register("BFMOverflow", module.type == 3 ? 130 : kNone, kReadCyclic);
    w.Register("BFMVersion", 140, kRead);
    w.Register("BFMIdentify", 141, kRead);
    w.Register("BFMConfirm1", kNone, kWrite);
    w.Register("BFMConfirm2", kNone, kWrite);
    WriteModes(w, "InputModals", module.inModes, keyed, lang);
    WriteModes(w, "OutputModals", module.outModes, keyed, lang);
    w.Open("ChBFMDefine");
    for (int n = 0; n < module.channels; ++n) {
        const bool input = n < module.firstOutput;
        w.Open("Channel_" + std::to_string(n));
        w.Value("IsInCh", input ? 1 : 0);
        // One mode register per channel, 30 + n, is entered on the side that fits its direction
        // and kNone on the other. Channel 2 of PX-4AM has no BFMModeIn and 32 as BFMModeOut.
        w.Register("BFMModeIn", input ? 30 + n : kNone, kWrite);
        w.Register("BFMModeOut", input ? kNone : 30 + n, kWrite);
        w.Register("BFMAvgCount", input ? 40 + n : kNone, kWrite);
        w.Register("BFMAvgValue", input ? n : kNone, kReadCyclic);
        // The address is the same for both directions, but an input's value is read cyclically and
        // an output's is written cyclically.
        w.Register("BFMCurValue", 10 + n, input ? kReadCyclic : kWriteCyclic);
        // Each channel owns a block of ten addresses from 50 on, of which four are used here:
        // channel 1 has 60 to 63. With eight channels the last is 123, still below the overflow
        // register 130.
        w.Register("BFMX0", 50 + 10 * n, kWrite);
        w.Register("BFMY0", 51 + 10 * n, kWrite);
        w.Register("BFMX1", 52 + 10 * n, kWrite);
        w.Register("BFMY1", 53 + 10 * n, kWrite);
        // This id is PX-4PT2. Its registers 90 to 93 are free only because it has four channels; a
        // fifth would have its BFMX0 at 90.
        if (module.id == 28736)
            w.Register("BFMNTC", 90 + n, kWrite);
        w.Close();
    }
    w.Close();
    w.Close();
}

struct HighEndModule {
    const char* name;
    int id, type, picture, channelMode;
    // An absent value differs from 0: absent fields are not written at all, while the filter 0 of
    // MR-4DA is.
    std::optional<int> filter = {}, inOutNum = {}, sampleTime = {}, tempUp = {}, tempDown = {}, defVal = {};
    std::optional<long long> highVal = {}, lowVal = {};
};

// The braces fill the fields by position, and a row that stops early leaves the rest absent.
// MR-2HC therefore spells out three nullopt values to reach tempUp.
const HighEndModule kMainModules[] = {
    {"MR-0008ER", 22, 20, 46, 255, 4, 8},
    {"MR-0008ETN", 1, 20, 14, 255, 4, 8},
    {"MR-0008ETP", 2, 20, 15, 255, 4, 8},
    {"MR-0016ETN", 3, 21, 16, 255, 4, 16},
    {"MR-0016ETP", 4, 21, 17, 255, 4, 16},
    {"MR-0032ETN", 26, 38, 49, 255, 4, 32},
    {"MR-0032ETP", 27, 38, 50, 255, 4, 32},
    {"MR-0800END", 5, 22, 18, 255, 4, 2048},
    {"MR-1600END", 6, 23, 19, 255, 4, 4096},
    {"MR-3200END", 28, 39, 51, 255, 4, 8192},
    {"MR-0808ETN", 7, 24, 20, 255, 4, 2056},
    {"MR-0808ETP", 8, 24, 21, 255, 4, 2056},
    {"MR-1616ETN", 24, 37, 47, 255, 4, 4112},
    {"MR-1616ETP", 25, 37, 48, 255, 4, 4112},
    {"MR-4AD", 9, 25, 22, 128, 8, 1024},
    {"MR-4DA", 10, 28, 25, 128, 0, 4},
    {"MR-4DA2", 20, 28, 44, 128, 0, 4},
    {"MR-4PT", 11, 31, 28, 129, 5, 1024, 3, 6000, -1500},
    {"MR-4TC", 12, 32, 29, 128, 1, 1024, 2, 12000, -1000},
    {"MR-2WT", 23, 34, 31, 1, 0, 0, 2},
    {"MR-2HC", 19, 35, 43, 2, std::nullopt, std::nullopt, std::nullopt, 10, 10000, 5000, 2147483647LL,
     -2147483648LL},
};

// Identifiers are unique only within one list: 1 is MR-4DI-RTC here and MR-0008ETN in
// kMainModules.
const HighEndModule kLeftModules[] = {
    {"MR-4DI-RTC", 1, 51, 32, 0, 4},
    {"MR-4DO-RTC", 2, 52, 33, 0, 4},
    {"MR-RS485-RTC", 3, 53, 34, 0, 4},
    {"MR-RTC", 4, 54, 35, 0, 4},
    {"MR-2AD1DA-I-RTC", 5, 55, 36, 129, 8},
    {"MR-2AD1DA-V-RTC", 6, 56, 37, 128, 8},
    {"MR-RS232-RTC", 7, 53, 53, 0, 4},
    {"MR-RS232", 8, 53, 52, 0, 4},
    {"MR-4DI", 9, 51, 38, 0, 4},
    {"MR-4DO", 10, 52, 39, 0, 4},
    {"MR-RS485", 11, 53, 40, 0, 4},
    {"MR-2AD1DA-I", 13, 55, 41, 129, 8},
    {"MR-2AD1DA-V", 14, 56, 42, 128, 8},
};

void WriteHighEnd(XmlWriter& w, const HighEndModule& m) {
    w.Open(m.name);
    w.Value("Identifier", m.id);
    w.Value("ModuleType", m.type);
    w.Value("Picture", m.picture);
    w.Value("ChannelMode", m.channelMode);
    // Generic because the fields are optionals of two integer types; both are widened to long
    // long. The test is for presence, so a stored 0 is still written.
    auto optional = [&w](const char* name, auto value) {
        if (value)
            w.Value(name, static_cast<long long>(*value));
    };
    optional("ChannelFilter", m.filter);
    optional("INOUTNUM", m.inOutNum);
    optional("SampleTime", m.sampleTime);
    optional("TempUp", m.tempUp);
    optional("TempDown", m.tempDown);
    optional("DefVal", m.defVal);
    optional("HighVal", m.highVal);
    optional("LowVal", m.lowVal);
    w.Empty("ChBFMDefine");
    w.Close();
}

} // namespace

std::string SpecModulesXml(Model model, Language lang) {
    XmlWriter w;
    w.Open("Modules");
    // The two families differ in layout: these models get a main and a left list with one fixed
    // form, the others a single list whose content depends on keyed.
    if (In(kMR900Plus | Bit(MR620), model)) {
        w.Open("ModuleDefine");
        for (const HighEndModule& m : kMainModules)
            WriteHighEnd(w, m);
        w.Close();
        w.Open("LeftModuleDefine");
        for (const HighEndModule& m : kLeftModules)
            WriteHighEnd(w, m);
        w.Close();
    } else {
        const bool keyed = !In(kTextModels, model);
        w.Open("ModuleDefine");
        for (const CompactModule& m : kCompactModules)
            if (keyed || !m.keyedOnly)
                WriteCompactModule(w, m, keyed, lang);
        w.Close();
    }
    // Modules is still open at this point; Finish is called without a matching Close for the root.
    return w.Finish();
}

} // namespace modelgen
