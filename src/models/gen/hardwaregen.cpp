// Hardware descriptions (root HARDWAREDEF) of the fifteen models.

#include "modeltables.h"
#include "xmlwriter.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace modelgen {

namespace {

// A value per model: the first rule whose set holds the model wins; no rule: absent.
struct Rule {
    ModelSet set;
    long long value;
};
using Rules = std::initializer_list<Rule>;

// Order matters: a narrow set must stand before a wider one that contains it, and kAll must be
// last. A list ending in kAll always yields a value, which is what allows some callers to
// dereference the result unchecked.
std::optional<long long> Pick(Model m, Rules rules) {
    for (const Rule& r : rules)
        if (In(r.set, m))
            return r.value;
    return std::nullopt;
}

// The pattern must contain exactly one integer conversion. Output beyond 159 bytes is cut off by
// snprintf, not written past the buffer.
std::string Fmt(const char* pattern, int n) {
    char buf[160];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

// Joins the bits of the listed models into one set, so that tables can name models directly where
// no ready-made set fits.
constexpr ModelSet M(std::initializer_list<Model> models) {
    ModelSet set = 0;
    for (Model m : models)
        set |= Bit(m);
    return set;
}

// --- ZqmCapability -------------------------------------------------------------------------
struct Capacity {
    ModelSet models;
    long long ucd, sbk, dbk, dbkWords, pou, gvt;
    // A separate flag because 0 is a legitimate value: MR410 writes the four variable entries as
    // zeros, while PX6 leaves them out altogether.
    bool hasVar;
    long long var, hold, unhold, pointer;
};
const Capacity kCapacities[] = {
    {M({MR410, PX6T}), 16384, 5120, 9216, 4000, 4096, 4096, true, 0, 0, 0, 0},
    {M({PX6}), 16384, 5120, 9216, 4000, 4096, 4096, false, 0, 0, 0, 0},
    {M({PX6K}), 32768, 5120, 16384, 8000, 4096, 8192, true, 0, 0, 0, 0},
    {M({PX8}), 64000, 25600, 40960, 40768, 4096, 20480, false, 0, 0, 0, 0},
    {M({PX8Q}), 64000, 25600, 40960, 40768, 4096, 20480, true, 0, 0, 0, 0},
    {M({PX9}), 200000, 131072, 131072, 40768, 4096, 131072, false, 0, 0, 0, 0},
    {kMR600, 32000, 16384, 16384, 40768, 20480, 8192, true, 65536, 0xE020000, 0xF040000, 0xD002000},
    {kMR900Plus, 200000, 1572864, 262144, 40768, 1048576, 262144, true, 2097152, 0xE200000, 0xFE00000,
     0xD020000},
};

void WriteCapability(XmlWriter& w, Model m) {
    // The first row holding the model wins, and c is dereferenced without a check. Each model must
    // therefore appear in a row of kCapacities; a new one needs a row before this can run.
    const Capacity* c = std::find_if(std::begin(kCapacities), std::end(kCapacities),
                                     [m](const Capacity& row) { return In(row.models, m); });
    w.Open("ZqmCapability");
    w.Value("UcdCapability", c->ucd);
    w.Value("SbkCapability", c->sbk);
    w.Value("DbkCapability", c->dbk);
    w.Value("DbkWordCount", c->dbkWords);
    w.Value("PouCapability", c->pou);
    w.Value("GvtCapability", c->gvt);
    // Fixed at 0 for each model, in agreement with DBSSupport in kCharacters.
    w.Value("DbsCapability", 0);
    // All four entries appear together or not at all.
    if (c->hasVar) {
        w.Value("VarCapability", c->var);
        w.Value("VarHold", c->hold);
        w.Value("VarUnhold", c->unhold);
        w.Value("VarPointer", c->pointer);
    }
    w.Close();
}

// --- SoftElement ---------------------------------------------------------------------------
// Columns: small, PX6K, PX8/PX8Q/MR600, PX9, MR900+; -1 absent.
int RangeColumn(Model m) {
    // The tests pick out the special columns and everything left falls into column 2. A new model
    // lands there without notice unless a test is added.
    if (In(kSmall, m))
        return 0;
    if (m == PX6K)
        return 1;
    if (m == PX9)
        return 3;
    if (In(kMR900Plus, m))
        return 4;
    return 2;
}

struct ElementKind {
    const char* letters;
    // The number system in which addresses are shown. The limits themselves are stored as plain
    // decimal values: 127 for X is 177 in octal.
    int base;
    // The last valid address, inclusive, indexed by RangeColumn; the order of the five columns
    // must match its return values.
    int last[5];
};
// The order of the rows is the order of the elements written. DD and RR end one address below D
// and R, 7998 against 7999, so change such limits in pairs.
const ElementKind kElementKinds[] = {
    {"X", 8, {127, 127, 511, 511, 1023}},
    {"Y", 8, {127, 127, 511, 511, 1023}},
    {"M", 10, {2047, 2047, 10239, 10239, 10239}},
    {"LM", 10, {63, 63, 63, 63, 63}},
    {"SM", 10, {511, 511, 1023, 1023, 1023}},
    {"S", 10, {1023, 1023, 4095, 4095, 4095}},
    {"T", 10, {255, 255, 511, 511, 511}},
    {"C", 10, {263, 263, 263, 263, 263}},
    {"D", 10, {7999, 7999, 7999, 7999, 7999}},
    {"DD", 10, {7998, 7998, 7998, 7998, 7998}},
    {"R", 10, {-1, 32767, 32767, 32767, 32767}},
    {"RR", 10, {-1, 32766, 32766, 32766, 32766}},
    {"Z", 10, {15, 15, 15, 15, 15}},
    {"V", 10, {63, 63, 63, 63, 63}},
    {"SD", 10, {511, 511, 1023, 1023, 1023}},
    {"W", 10, {-1, -1, -1, 32767, 32767}},
};

void WriteSoftElements(XmlWriter& w, Model m) {
    const int col = RangeColumn(m);
    w.Open("SoftElement");
    for (const ElementKind& kind : kElementKinds) {
        // A negative limit drops the whole element instead of writing an empty range. W thus
        // appears only in columns 3 and 4, the same models for which SupportElemW is 1.
        if (kind.last[col] < 0)
            continue;
        w.Open(kind.letters);
        w.Value("StartAddr", 0);
        w.Value("EndAddr", kind.last[col]);
        w.Value("NumberSystem", kind.base);
        w.Close();
    }
    w.Close();
}

// --- ProgLimit -----------------------------------------------------------------------------
void WriteProgLimit(XmlWriter& w, Model m) {
    // PX9 is not part of this set and is added by name where it shares a limit: it gets 256
    // subprograms like the big models, but only 2000 for MaxEnEu.
    const ModelSet big = kMR900Plus;
    w.Open("ProgLimit");
    w.Value("MaxSubProg", *Pick(m, {{big | Bit(PX9), 256}, {kAll, 64}}));
    w.Value("MaxSubProgPar", 16);
    w.Value("MaxCallDepth", 6);
    w.Value("MaxForDepth", 8);
    w.Value("MaxProgLbl", 128);
    w.Value("MaxEnEu", *Pick(m, {{big, 10240}, {kAll, 2000}}));
    w.Value("MaxHcnt", 255);
    w.Value("MaxFGen", 100);
    w.Value("MaxERom", 16);
    w.Value("MaxModbusIns", *Pick(m, {{big, 512}, {kAll, 128}}));
    w.Value("MaxPID", 32);
    w.Value("MaxHTOUCH", 8);
    // These lists have no kAll rule, so models outside both sets get no value and the entry is
    // omitted below.
    const Rules fb = {{big, 8704}, {kMR600, 256}};
    const Rules fc = {{big, 512}, {kMR600, 128}};
    const Rules timer = {{big, 4096}, {kMR600, 512}};
    // Copying a Rules object copies only a view of its rows. The rows belong to fb, fc and timer,
    // which live until the function ends, so the pairs stay valid through the loop.
    for (auto [name, rules] :
         {std::pair{"MaxFbProg", fb}, std::pair{"MaxFcProg", fc}, std::pair{"MaxTimer", timer}})
        if (auto v = Pick(m, rules))
            w.Value(name, *v);
    if (In(big | kMR600 | Bit(PX8Q), m))
        w.Value("MaxCANXMT", 32);
    w.Close();
}

// --- ReadOnlyElement -----------------------------------------------------------------------
using Ranges = std::initializer_list<std::pair<int, int>>;

// Both ends are included, so {114, 114} adds one number and {20, 22} adds three. Numbers are
// appended as given, with no sorting and no check for duplicates.
void AddRanges(std::vector<int>& out, Ranges ranges) {
    for (auto [first, last] : ranges)
        for (int n = first; n <= last; ++n)
            out.push_back(n);
}

void WriteReadOnly(XmlWriter& w, Model m) {
    // The models in this set get the basic lists only; the others add the ranges below.
    const bool listA = In(M({MR410, PX6K, PX6T, PX6}), m);
    const bool listC = In(kMR900Plus | Bit(PX9), m);
    std::vector<int> sm, sd;
    AddRanges(sm, {{0, 15},
                   {20, 22},
                   {114, 114},
                   {124, 124},
                   {134, 134},
                   {140, 171},
                   {190, 193},
                   {248, 259},
                   {261, 263}});
    AddRanges(sd, {{0, 13},
                   {20, 26},
                   {30, 34},
                   {60, 66},
                   {105, 108},
                   {113, 113},
                   {125, 128},
                   {133, 134},
                   {145, 148},
                   {153, 154},
                   {164, 165},
                   {174, 174},
                   {184, 185},
                   {194, 194},
                   {204, 205},
                   {214, 214}});
    if (!listA) {
        AddRanges(sm, {{79, 79}, {86, 86}});
        AddRanges(sd, {{224, 225},
                       {234, 234},
                       {244, 245},
                       {254, 254},
                       {264, 265},
                       {274, 274},
                       {284, 285},
                       {294, 294},
                       {304, 305},
                       {314, 314},
                       {340, 409},
                       {411, 431},
                       {474, 481},
                       {612, 615},
                       {662, 665},
                       {712, 715},
                       {762, 765}});
        // Cuts 354 to 361 out of the 340 to 409 range added just above, leaving 340 to 353 and 362
        // to 409. It belongs inside this branch because the basic list has no numbers there.
        if (listC)
            sd.erase(std::remove_if(sd.begin(), sd.end(), [](int n) { return n >= 354 && n <= 361; }),
                     sd.end());
        // The added ranges stand behind the basic ones, and the output follows the vector order.
        // Without sorting, SM79 would come after SM263.
        std::sort(sm.begin(), sm.end());
        std::sort(sd.begin(), sd.end());
        // The shipped lists name SD400 twice.
        sd.insert(std::find(sd.begin(), sd.end(), 400), 400);
    }
    w.Open("ReadOnlyElement");
    // The address is part of the element name and the element itself is empty; the SM entries
    // precede the SD entries.
    for (int n : sm)
        w.Empty("SM" + std::to_string(n));
    for (int n : sd)
        w.Empty("SD" + std::to_string(n));
    w.Close();
}

// --- IntTable ------------------------------------------------------------------------------
std::string InterruptText(int id, Language lang) {
    // The ids form consecutive bands, and each test checks only the upper bound because earlier
    // returns have used up the lower ids. The order of the tests must therefore stay ascending.
    const bool zh = lang == kLangChinese;
    if (id < 8)
        return Fmt(zh ? "X%d输入上升沿中断" : "X%d input rising edge interrupt", id);
    if (id < 16)
        return Fmt(zh ? "X%d输入下降沿中断" : "X%d input trailing edge interrupt", id - 8);
    if (id < 22) {
        // Two ids per port, even for sending and odd for receiving: 19 gives (19 - 16) / 2 = 1
        // with remainder 1, the receive interrupt of COM1.
        const int port = (id - 16) / 2;
        if ((id - 16) % 2 == 0)
            return Fmt(zh ? "COM%d的帧发送中断" : "COM%d Frame Send Interruption", port);
        return Fmt(zh ? "COM%d的帧接收中断" : "COM%d Frame Receive Interruption", port);
    }
    if (id < 25)
        return Fmt(zh ? "定时中断%d" : "timing interrupt %d", id - 22);
    if (id < 33)
        return Fmt(zh ? "高速输出完成中断Y%d" : "high speed output complete Y%d", id - 25);
    if (id < 41)
        return Fmt(zh ? "高速计数器中断%d" : "high speed counter interrupt %d", id - 33);
    // This band counts from 1, not 0: ids 41 to 44 become 1 to 4. The last band does the same, 53
    // becoming 1 and 68 becoming 16.
    if (id < 45)
        return Fmt(zh ? "插补完成中断%d" : "interpolation complete interrupt %d", id - 40);
    if (id < 53)
        return Fmt(zh ? "高速输出经过位置中断%d" : "high speed output vialocation interrupt %d", id - 45);
    return Fmt(zh ? "位置比较中断%d" : "Position comparison interrupt %d", id - 52);
}

// Both ends belong to the range, as in AddRanges.
bool InRanges(int id, Ranges ranges) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [id](auto r) { return id >= r.first && id <= r.second; });
}

void WriteIntTable(XmlWriter& w, Model m, Language lang) {
    // The highest id written, inclusive; it stays 52 for models that neither branch below matches.
    int lastId = 52;
    if (In(kMR600, m))
        lastId = 44;
    else if (In(kMR900Plus | Bit(PX9), m))
        lastId = 68;
    // The same four models as kOld4, which is defined further down.
    const bool oldEvents = In(M({MR410, PX6K, PX6, PX6T}), m);
    w.Open("IntTable");
    w.Value("HasPriority", 0);
    // Ids that a model does not use still get an element, with InUse 0, so the list runs from 0 to
    // lastId without gaps.
    for (int id = 0; id <= lastId; ++id) {
        bool unused;
        bool priority255;
        if (oldEvents) {
            // For PX6T, ids 20 and 21 are the send and receive interrupts of COM2, since (20 - 16)
            // / 2 = 2. This fits its CommCount of 2, which leaves COM0 and COM1.
            unused = InRanges(id, {{28, 32}, {41, 52}}) || (m == PX6T && (id == 20 || id == 21));
            // Not the same set as the unused ids: 45 to 47 are unused but keep priority 0.
            priority255 = InRanges(id, {{28, 32}, {41, 44}, {48, 52}});
        } else {
            // Ids 29 to 32 are the completion interrupts of Y4 to Y7, which the MR600 set does not
            // use. Id 28, for Y3, stays in use and is the one with priority 255.
            unused = InRanges(id, {{41, 44}}) || (In(kMR600, m) && InRanges(id, {{29, 32}}));
            priority255 = id == 28;
        }
        w.Open("Int", "id", std::to_string(id));
        w.Value("InUse", unused ? 0 : 1);
        w.Value("Priority", priority255 ? 255 : 0);
        // Keyed models get a number in place of the text. Id 0 gives 94 and the highest id, 68,
        // gives 162, right below 163, where the keys of kRunStates begin. More interrupts would
        // run into those keys.
        w.Value("Description", In(kTextModels, m) ? InterruptText(id, lang) : std::to_string(94 + id));
        w.Close();
    }
    w.Close();
}

// --- ZqmRunInfoCode ------------------------------------------------------------------------
struct RunError {
    int code;
    // N, S or E; LevelText turns it into the words written to the file.
    char level;
    Text desc;
};
const RunError kRunErrors[] = {
    {0, 'N', {"无错误发生", "system normal, no error"}},
    {10, 'S', {"SRAM错误", "SRAM Error"}},
    {11, 'S', {"FLASH错误", "FLASH Error"}},
    {12, 'S', {"通讯口错误", "Communication Port Error"}},
    {13, 'S', {"实时时钟错误", "Real-time Clock Error"}},
    {14, 'S', {"I2C错误", "I2C Error"}},
    {15, 'S', {"FPGA固件加载错误", "FPGA load error"}},
    {20, 'S', {"本机I/O严重错误", "serious I/O error (cannot addressing zero)"}},
    {21, 'S', {"扩展I/O严重错误", "extend I/O serious error"}},
    {22, 'S', {"特殊模块严重错误", "Special Module Severe Error"}},
    {23, 'S', {"实时时钟错误刷新", "real time clock error refreshing"}},
    {24, 'S', {"EEPROM读写操作错误", "EEPROM Read and Write Operation Error"}},
    {25, 'S', {"本地模拟量错误", "Local Analog Value Error"}},
    {26, 'S', {"系统特殊模块配置错误", "Special module configuration error"}},
    {27, 'S', {"电池电压过低错误", "Dual Port SRAM error"}},
    {28, 'S', {"CanOpen运行错误", "CanOpen run  error"}},
    {40, 'S', {"用户程序文件错误", "user program file error"}},
    {41, 'S', {"系统配置文件错误", "system configuration file error"}},
    {42, 'S', {"数据块文件错误", "data block file error"}},
    {43, 'S', {"保持元件数据丢失错误", "battery backup data loss error"}},
    {44, 'S', {"强制表丢失错误", "forced list loss error"}},
    {45, 'S', {"用户信息文件错误", "user info file loss error"}},
    {46, 'S', {"电源错误", "power error"}},
    {60, 'E', {"用户程序编译错误", "user program compilation error"}},
    {61, 'E', {"用户程序运行超时", "user program operation overtime error"}},
    {62, 'E', {"执行到非法的用户程序指令", "illegal user program instruction execution error"}},
    {63, 'E', {"指令操作数的元件类型非法", "illegal element type of instruciton operand"}},
    {64, 'E', {"指令操作数数值非法", "illegal instruction operand value"}},
    {65, 'E', {"指令操作数元件编号范围超出", "outside instruction element range"}},
    {66, 'E', {"子程序栈溢出", "subprogram stack overflow"}},
    {67, 'E', {"用户中断请求队列溢出", "user interrupt request queue overflow"}},
    {68, 'E', {"非法的标号跳转或子程序调用", "illegal label jump or subprogram call"}},
    {69, 'E', {"零除错误", "divided by 0 error"}},
    {70, 'E', {"栈定义非法", "PUSH operation stack overflow"}},
    {72, 'E', {"未定义用户子程序或中断子程序", "undefined user subprogram or interrupt subprogram"}},
    {75, 'E', {"I/O立即刷新出错", " cannot set real time clock time correctly using TWR"}},
    {76, 'E', {"时钟设置出错", "TWR cannot set correct time for Real-time Clock"}},
    {77,
     'E',
     {"PLSR或DPLSY指令参数错误",
      "The 3rd parameter of PLSR or DPLSR instruction isn't reasonable by constant scanning"}},
    {79, 'E', {"ABS数据读取超时", "ABS Data Read Timeout"}},
    {80, 'E', {"ABS数据读取和校验错误", "ABS Data Read and Check Error"}},
};

std::string LevelText(const RunError& e, Language lang) {
    // Tested before the switch because this one code has its own wording outside Chinese, with a
    // space at each end that the general text lacks.
    if (e.code == 61 && lang != kLangChinese)
        return " execution error ";
    switch (e.level) {
    case 'N':
        return Text{"正常", "normal"}.For(lang);
    case 'S':
        return Text{"系统错误", "system error"}.For(lang);
    // Covers E and would also take any letter not listed above.
    default:
        return Text{"执行错误", "execution error"}.For(lang);
    }
}

struct CodedText {
    int code;
    // Written instead of the text for models outside kTextModels.
    int key;
    Text text;
};
// The output follows this order, not the order of the codes: run, stop, reset.
const CodedText kRunStates[] = {
    {1, 163, {"运行", "run"}}, {0, 164, {"停止", "stop"}}, {3, 165, {"复位", "reset"}}};
const CodedText kBatteryStates[] = {{0, 91, {"正常", "normal"}}, {1, 92, {"低", "low"}}};
// Codes have gaps, and 1 and 6 share key 32 and the same text, so a key does not lead back to a
// single code.
const CodedText kExpModTypes[] = {
    {1, 32, {"AD(模拟量输入模块)", "AD(Analog Value Input Module)"}},
    {2, 33, {"DA(模拟量输出模块)", "DA(Analog Value Output Module)"}},
    {3, 34, {"AM(模拟量混合模块)", "AM(Analog Value Mixed Module)"}},
    {4, 35, {"TC(热电偶温度模块)", "TC(Thermocouple Temperature Module)"}},
    {5, 36, {"PT(热电阻温度模块)", "PT(Resistor Temperature Module)"}},
    {6, 32, {"AD(模拟量输入模块)", "AD(Analog Value Input Module)"}},
    {7, 37, {"MC(定位控制模块)", "MC(Locating Control Module)"}},
    {9, 38, {"LC(温度模块)", "LC(Temperature Module)"}},
    {10, 39, {"HC(高速输入模块)", "HC(High Speed Input Module)"}},
    {14, 40, {nullptr, nullptr}}, // keyed models only
};
const CodedText kCommModTypes[] = {
    {1, 166, {"Profibus通讯模块", "Profibus Communication Module"}},
    {2, 167, {"DeviceNet通讯模块", "DeviceNet Communication Module"}},
    {3, 168, {"ModBus通讯模块", "ModBus Communication Module"}},
    {4, 169, {"232通讯模块", "232 Communication Module"}},
    {5, 170, {"485通讯模块", "485 Communication Module"}},
    {6, 171, {"CANOpen模块", "CANOpen Module"}},
    {7, 172, {"以太网模块", "Ethernet Module"}},
};

template <size_t N>
void WriteCoded(XmlWriter& w, const char* section, const char* prefix, const CodedText (&rows)[N], Model m,
                Language lang, int maxCode = 1000) {
    // N is deduced from the array, so a table can grow without a change here. The default maxCode
    // of 1000 lies above the codes in all four tables and so filters nothing.
    const bool texts = In(kTextModels, m);
    w.Open(section);
    for (const CodedText& row : rows) {
        // The missing text is tested for text models only: type 14 has none and is skipped there,
        // but keyed models still write its key 40.
        if (row.code > maxCode || (texts && !row.text.zh))
            continue;
        const std::string name = prefix + std::to_string(row.code);
        // Both branches must be std::string for the conditional to have one type. Row 1 of
        // kRunStates becomes State_1 with "run" or 163.
        w.Value(name, texts ? std::string(row.text.For(lang)) : std::to_string(row.key));
    }
    w.Close();
}

void WriteRunInfo(XmlWriter& w, Model m, Language lang) {
    w.Open("ZqmRunInfoCode");
    // RunError rows carry texts but no keys, so keyed models have nothing to write here and omit
    // the whole section.
    if (In(kTextModels, m)) {
        w.Open("RunError");
        for (const RunError& e : kRunErrors) {
            // PX6 omits these two codes; the other text models write the full table.
            if (m == PX6 && (e.code == 15 || e.code == 28))
                continue;
            w.Open("ID_" + std::to_string(e.code));
            w.Value("level", LevelText(e, lang));
            // Only PX6 outside Chinese replaces the text of code 27; in all other cases the
            // table's text is used.
            w.Value("desc", (m == PX6 && e.code == 27 && lang != kLangChinese) ? "Low battery error"
                                                                               : e.desc.For(lang));
            w.Close();
        }
        w.Close();
    }
    WriteCoded(w, "RunState", "State_", kRunStates, m, lang);
    WriteCoded(w, "BatteryState", "State_", kBatteryStates, m, lang);
    // The limit of 6 removes types 7, 9, 10 and 14 for PX6.
    WriteCoded(w, "ExpModType", "Type_", kExpModTypes, m, lang, m == PX6 ? 6 : 1000);
    WriteCoded(w, "CommModType", "Type_", kCommModTypes, m, lang);
    w.Close();
}

// --- ModCharacter --------------------------------------------------------------------------
struct Character {
    const char* name;
    // An initializer_list does not own its rows. They live as long as kCharacters because they are
    // written inside its braces; a Rules object taken from a local list would dangle once that
    // list is gone.
    Rules rules;
};

// Must stand before kCharacters, whose rows use it.
const ModelSet kOld4 = M({MR410, PX6K, PX6T, PX6});

// Row order is output order. A rule giving 0 is not the same as no rule: OldSysBlock is 0 for
// MR410, 1 for PX6K and absent for the others. The first match also lets a single model leave its
// family: MR740 gets 0 for EthernetSurport and never reaches the 16 of kAll.
const Character kCharacters[] = {
    {"BatterySupport", {{kAll, 1}}},
    {"FreeHighLowByte", {{kOld4, 1}, {kAll, 0}}},
    {"ModbusASC", {{kAll, 0}}},
    {"DBSSupport", {{kAll, 0}}},
    {"InOutOnline", {{kAll, 1}}},
    {"NeedSolidity", {{kAll, 1}}},
    {"SpecModSupport", {{Bit(PX6T), 0}, {kAll, 1}}},
    {"MaxModalCount",
     {{M({MR935, MR620, MR752, MR934, MR933, MR918, MR740}), 16},
      {M({PX8, PX9}), 8},
      {Bit(PX6), 7},
      {kAll, 15}}},
    {"IntPriSupport", {{kAll, 0}}},
    {"FilterMode", {{kOld4, 100}, {M({PX8, PX8Q}) | kMR600, 103}, {kAll, 105}}},
    {"SaveAreaMode",
     {{M({MR410, PX6T}), 1},
      {Bit(PX8Q) | kMR600, 2},
      {kMR900Plus, 3},
      {M({PX6K, PX8, PX9}), 5},
      {Bit(PX6), 6}}},
    {"KelbusSupport", {{kAll, 1}}},
    {"CryptSupport", {{kAll, 1}}},
    {"POUCompress", {{kAll, 1}}},
    {"DBCompress", {{M({PX8, PX6}), 1}, {kAll, 2}}},
    {"FormatForbid", {{kAll, 1}}},
    {"UploadForbid", {{kAll, 1}}},
    {"SupportedGuide", {{kMR900Plus | kMR600 | Bit(PX8Q), 15}, {kOld4, 11}, {kAll, 7}}},
    {"CommCount", {{Bit(PX6T), 2}, {kAll, 3}}},
    {"MDILibSupp", {{kAll, 1}}},
    {"SaveGroupNum", {{M({PX6K, PX8, PX8Q, PX6T, PX6, PX9}), 2}, {kAll, 3}}},
    {"CommModalSupport", {{kAll, 0}}},
    {"EROMLowLimit", {{kAll, 6000}}},
    {"MDIConfigSupport", {{kAll, 0}}},
    {"DispBatteryInfo", {{kMR600, 0}, {kMR900Plus, 2}, {kAll, 1}}},
    {"DispCOM1Info", {{kAll, 1}}},
    {"Support485Modal", {{kOld4, 0}, {kAll, 1}}},
    {"SupportCanOpenModal", {{kAll, 0}}},
    {"Comm0SupportModbusM", {{kMR900Plus | kMR600, 1}, {kAll, 0}}},
    {"SelfHasCom2", {{M({MR410, MR620, PX6T}), 0}, {kAll, 1}}},
    {"InputPoint0to17", {{M({PX6K, PX8, PX8Q, PX6T, PX6, PX9}), 1}, {kAll, 0}}},
    {"MenuEPXUPRG", {{kAll, 0}}},
    {"GraphicMonitor", {{M({PX8, PX6, PX9}), 0}, {kAll, 6}}},
    {"HighSpeedModbus", {{kAll, 1}}},
    {"SupportETC", {{kAll, 1}}},
    {"ModbusSupport0", {{kMR900Plus | Bit(DT62_145), 1}, {kAll, 0}}},
    {"Com0SupportCPPP", {{kAll, 1}}},
    {"LimitY0Y1High", {{M({MR410, PX6T, PX6}), 2}, {Bit(PX6K) | kMR600, 3}, {kAll, 7}}},
    {"MODRWNolySurport1", {{Bit(PX6T), 1}, {kAll, 0}}},
    {"EthernetSurport",
     {{M({MR410, PX6K, PX6T, PX6, MR740}), 0}, {M({PX8, PX9}), 1}, {kMR600, 8}, {kAll, 16}}},
    {"ModListSupport", {{M({MR410, PX6T}), 0}, {M({PX6K, PX8, PX8Q, DT62_145, PX6, PX9}), 1}, {kAll, 2}}},
    {"CanOnMain", {{M({PX8, PX8Q}), 1}, {M({MR935, MR752, MR934, MR933, PX9}), 2}, {kAll, 0}}},
    {"CamNumSupport", {{kMR900Plus | Bit(PX9), 32}, {Bit(PX8Q), 4}, {kAll, 0}}},
    {"MotionSupport", {{kMR900, 3}, {kMR700, 4}, {Bit(PX9), 1}, {kAll, 0}}},
    {"EthernetDIPSwitch", {{kOld4, 0}, {kAll, 1}}},
    {"CanopenDIPSwitch", {{kOld4, 0}, {kAll, 1}}},
    {"CamModelSuppert", {{kMR900Plus | Bit(PX9), 2}, {Bit(PX8Q), 1}, {kAll, 0}}},
    {"SupportElemW", {{kMR900Plus | Bit(PX9), 1}, {kAll, 0}}},
    {"BatterySaveR", {{M({PX6K, MR935, MR752, MR934, MR933, MR918, PX9, MR740}), 1}, {kAll, 0}}},
    {"OnlySupportSlave", {{Bit(PX6K), 2}, {Bit(PX6), 1}, {kAll, 0}}},
    // From here each model has its own subset, in this order.
    {"ElemMemoryType", {{M({MR410, PX6T}), 1}, {M({PX6K, PX8Q}) | kMR600, 2}, {kMR900Plus, 3}}},
    {"OldSysBlock", {{Bit(MR410), 0}, {Bit(PX6K), 1}}},
    {"SupportElemVD", {{kMR900Plus | kMR600, 1}}},
    {"SupportCustomVar", {{kMR900Plus, 1}, {kMR600, 2}}},
    {"SupportInitHold", {{kMR900Plus | kMR600, 1}}},
    {"SupportST", {{kMR900Plus, 1}, {kMR600, 0}}},
    {"Com0Protocol", {{kMR900Plus | kMR600, 1}}},
    {"SupportLeftExtend", {{kMR900Plus, 117}, {kMR600, 0}}},
    {"RightExtendLeft", {{kMR900Plus, 174}, {Bit(MR620), 79}}},
    {"RightExtendOffset", {{kMR900Plus | Bit(MR620), 39}}},
    {"SupportEndMode", {{kMR900Plus | kMR600, 1}}},
    {"OnlineNew", {{kMR900Plus | kMR600, 1}}},
    {"SupportFun", {{Bit(MR410) | kMR900Plus, 1}, {kMR600, 3}}},
    {"MainPic",
     {{M({MR935, MR934, MR933}), 1}, {Bit(MR620), 2}, {Bit(MR740), 3}, {Bit(MR752), 4}, {Bit(MR918), 5}}},
    {"SupportCom3", {{Bit(DT62_145), 1}}},
};

void WriteModCharacter(XmlWriter& w, Model m) {
    w.Open("ModCharacter");
    // Tests whether a rule matched, not its value, so zeros are written and only entries without a
    // matching rule are left out.
    for (const Character& c : kCharacters)
        if (auto v = Pick(m, c.rules))
            w.Value(c.name, *v);
    w.Close();
}

} // namespace

// ModuleName indexes this array with the Model value, so the rows must stay in enum order and a
// new model must be inserted at the same place in both.
const ModelInfo kModels[kModelCount] = {
    {"MR410", 130, "MR410;\r\nSeries_MR410;"},
    {"PX6K", 10, "PX6K;\r\nSeries_PX;"},
    {"PX8", 80, "PX8;\r\nPX8;\r\nPX-S;"},
    {"MR935", 113, "MR935;\r\nSeries_MR900;"},
    {"MR620", 140, "MR620;\r\nSeries_MR600;"},
    {"PX8Q", 90, "PX8Q;\r\nSeries_PX;"},
    {"PX6T", 40, "PX6T;\r\nSeries_PX;"},
    {"MR752", 122, "MR752;\r\nSeries_MR700;"},
    {"DT62-145", 150, "DT62-145;\r\nSeries_DT62;"},
    {"MR934", 112, "MR934;\r\nSeries_MR900;"},
    {"MR933", 111, "MR933;\r\nSeries_MR900;"},
    {"MR918", 110, "MR918;\r\nSeries_MR900;"},
    {"PX6", 50, "PX6;\r\nPX6;\r\nPX-B;"},
    {"PX9", 100, "PX9;\r\nPX9;\r\nPX-P;"},
    {"MR740", 120, "MR740;\r\nSeries_MR700;"},
};

std::string ModuleName(Model m) {
    // PX6T's description names itself PX6.
    return m == PX6T ? "PX6" : kModels[m].library;
}

// Uses the same table and rule order as WriteModCharacter, so the answer equals the value in the
// written file. The name must match the table's spelling exactly, including EthernetSurport. An
// unknown name and a model without a matching rule both return nullopt, and the caller cannot tell
// them apart.
std::optional<long long> ModelCharacter(Model m, const std::string& name) {
    for (const Character& c : kCharacters)
        if (name == c.name)
            return Pick(m, c.rules);
    return std::nullopt;
}

// Each helper opens and closes its own section, so the call order here is the section order of the
// file. Only the interrupt table and the run information depend on lang.
std::string HardwareXml(Model m, Language lang) {
    XmlWriter w;
    w.Open("HARDWAREDEF");
    w.Value("ModuleName", ModuleName(m));
    w.Value("DefMainModule", In(kOld4, m) ? "CPU16A" : "CPU32A");
    w.Value("CPUVersion", "RT2.0");
    WriteCapability(w, m);
    WriteSoftElements(w, m);
    WriteProgLimit(w, m);
    WriteReadOnly(w, m);
    // Present but empty for each model.
    w.Empty("SpecRegisterRange");
    WriteIntTable(w, m, lang);
    WriteRunInfo(w, m, lang);
    WriteModCharacter(w, m);
    // The root element is still open here and is left to Finish, as in SpecModulesXml.
    return w.Finish();
}

} // namespace modelgen
