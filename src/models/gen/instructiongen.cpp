// Instruction descriptions (root INSTRUCTION_DESC): operand kinds, code phases, groups and the
// instruction entries.

#include "modeltables.h"
#include "xmlwriter.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace modelgen {

namespace {

constexpr long long kBitR = 4194304;
constexpr long long kBitW = 16777216;

bool HasR(Model m) { return !In(kSmall, m); }

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// --- CASTTYPE ------------------------------------------------------------------------------
enum KindModels { kAllKinds, kAsR, kAsW, kAsStr };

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

bool ModelHasKind(const CastKind& kind, Model m, Language lang)
{
    switch (kind.models) {
    case kAsR: return HasR(m);
    case kAsW:
        // The English and Russian variants of PX9 lack W and WZ, but keep WD.
        return In(kMR900Plus, m) || (m == PX9 && (lang == kLangChinese || std::string(kind.name) == "WD"));
    case kAsStr: return !In(kSmall | Bit(PX6K), m);
    default: return true;
    }
}

void WriteCastTypes(XmlWriter& w, Model m, Language lang)
{
    w.Open("CASTTYPE");
    for (const CastKind& kind : kCastKinds) {
        if (!ModelHasKind(kind, m, lang))
            continue;
        w.Open(kind.name);
        if (kind.type)
            w.Value("type", *kind.type);
        if (kind.en)
            w.Value("en", kind.en);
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
void WritePhaseDiv(XmlWriter& w)
{
    struct Phase {
        const char* kind;
        int phase, start, end, offset;
    };
    const Phase phases[] = {{"M", 0, 0, 255, 8},      {"M", 1, 256, 511, 9},     {"M", 2, 512, 767, 10},
                            {"M", 3, 768, 1023, 11},  {"M", 4, 1024, 1279, 12},  {"M", 5, 1280, 1535, 13},
                            {"SM", 0, 0, 255, 5},     {"SM", 1, 256, 511, 14}};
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

// --- INSTRUCTTYPE --------------------------------------------------------------------------
struct Group {
    int type; // number in the MR900 models
    int captionKey;
    Text caption;
    std::string members;
};

std::string ComparisonMembers()
{
    std::string out;
    for (const char* word : {"LD", "AND", "OR"})
        for (const char* rel : {"0", "2", "20", "1", "10", "12"})
            for (const char* form : {"", "D", "R", "Z", "DZ"})
                out += std::string(word) + form + rel + " ";
    for (const char* word : {"PTLD", "PTAND", "PTOR"})
        for (const char* rel : {"0", "1", "2", "12", "20", "10"})
            out += std::string(word) + rel + " ";
    return out + "BLD BLDI BAND BANI BOR BORI";
}

const std::string kSingleAxisBlocks =
    "MC_Power MC_Reset MC_Home MC_Homing MC_Stop MC_MoveVelocity MC_Jog MC_Move MC_ReadAxisError MC_ReadPosition "
    "MC_ReadStatus MC_TorqueControl MC_SetPosition MC_MoveSuperImposed MC_TouchProbe MC_Linear MC_Circle_CW "
    "MC_Circle_CCW MC_MoveBuffer MC_MoveBuffer_Ex MC_MoveAbsolute MC_MoveRelative MC_ReadVelocity MC_MoveFeed "
    "MC_Halt MC_SyncTorqueControl MC_ReadActualTorque MC_FollowVelocity MC_ReadDigitalInput MC_MoveVelocityCSV "
    "MC_SyncMoveVelocity MC_MoveThreeDimensionalCircular MC_MoveSpiral MC_SetAxisConfigPara MC_SetAxisBackLash "
    "MC_GetAxisBackLash MC_SetOverride MC_GetOverride MC_WriteDigitalOutput MC_ReadDigitalOutput MC_FeedbackMove";
const std::string kAxisGroupBlocks =
    "MC_MoveLinear MC_MoveCircular MC_GroupStop MC_GroupPause MC_AddAxisToGroup MC_RemoveAxisFromGroup MC_PathAdd "
    "MC_PathMov MC_SetForwardLookingPara";
const std::string kCamBlocks =
    "MC_GearIn MC_GearOut MC_CombineAxes MC_CamIn MC_CamOut MC_GenerateCamTable MC_Phasing MC_GetCamTablePhase "
    "MC_GetCamTableDistance MC_GenerateTappet MC_GetCamTable MC_RotaryCut MC_ChasingCut MC_GetCamTableVelocityRatio "
    "MC_GetCamInPosition MC_GetCamMasterPosition";
const std::string kEtherCatBlocks =
    "E_WriteParameter_CoE E_ReadParameter_CoE E_RestartMaster E_GetProhibited E_SetProhibited";
const std::string kCounterBlocks =
    "HC_Preset HC_Counter HC_TouchProbe HC_Compare HC_ArrayCompare HC_StepCompare HC_MSC HC_OutCompare";

const std::vector<Group>& ToolboxGroups()
{
    static const std::vector<Group> groups = {
        {0, 60608, {"所有应用指令", "all application instructions"}, ""},
        {2, 60610, {"基本指令", "basic instructions"},
         "LD LDI AND ANI OR ORI OUT SET RST ANB ORB INV NOP MPS MRD MPP EU ED LDP LDF ANDP ANDF ORP ORF PLP PLF"},
        {1, 60609, {"比较指令", "comparison instructions"}, ComparisonMembers()},
        {3, 60611, {"计时计数", "counting"}, "TON TOF TMON TONR CTU CTR DCNT DTPR DTON DTOF DTACR"},
        {4, 60612, {"程序控制", "program control"},
         "LBL CJ CALL CSRET CFEND CIRET FOR NEXT MC MCR WDT STOP EI DI TRANS STL RET"},
        {5, 60613, {"数据传送", "data transmission"}, "MOV DMOV RMOV BMOV SWAP XCH DXCH FMOV DFMOV WSFR WSFL PUSH FIFO LIFO"},
        {6, 60614, {"整数运算", "integer calculation"},
         "ADD DADD SUB DSUB INC DINC DEC DDEC MUL DMUL DIV DIV2 DDIV DDIV2 MOD DMOD VABS DVABS NEG DNEG SQT DSQT"},
        {7, 60615, {"浮点运算", "floating point calculation"},
         "RADD RSUB RMUL RDIV RMOD RVABS RNEG RSQT SIN COS TAN ASIN ACOS ATAN RAD DEG LOG LN EXP POWER"},
        {8, 60616, {"累加", "accumulator"}, "SUM DSUM RSUM"},
        {9, 60617, {"逻辑运算", "logic operation"}, "WAND DWAND WOR DWOR WXOR DWXOR WINV DWINV"},
        {10, 60618, {"循环移位", "rotating shift"}, "ROR DROR ROL DROL RCR DRCR RCL DRCL SHR DSHR SHL DSHL SFTL SFTR"},
        {11, 60619, {"增强位处理", "enhanced bit processing"}, "DECO ENCO BITS DBITS ZRST ZSET BON"},
        {12, 60620, {"高速输入输出", "high speed I/O"},
         "HCNT DHSCS DHSCR DHSCI DHSPI DHSZ DHST DHSP SPD PLSY PLSR DPLSR PLSB PWM PLS HTOUCH"},
        {13, 60621, {"控制计算", "control and calculation"}, "PID PID2 RAMP HACKLE TRIANGLE ALT TPID"},
        {14, 60622, {"外部设备", "external device"}, "REFF REF TKY"},
        {15, 60623, {"实时时钟", "real-time clock"}, "TRD TWR TADD TSUB HOUR HTOS STOH"},
        {16, 60624, {"日期时间比较", "date and time comparison"},
         "DCMP0 DCMP1 DCMP2 DCMP10 DCMP20 DCMP12 TCMP0 TCMP1 TCMP2 TCMP10 TCMP20 TCMP12"},
        {17, 60625, {"数据转换", "data converting"},
         "ITD DTI FLT DFLT INT DINT BCD DBCD BIN DBIN GRY DGRY GBIN DGBIN SEG ASC ITA ATI LCNV DLCNV RLCNV PR"},
        {18, 60626, {"字触点", "word contact"}, "BSET BRST BOUT"},
        {19, 60627, {"通讯", "communication"}, "XMT RCV MODBUS MODRW CANSDORD CANSDOWR CANXMT CANRCV"},
        {20, 60628, {"数据校验", "data parity"}, "CCITT CRC16 LRC"},
        {21, 60629, {"定位", "locating"}, "ZRN PLSV DRVI DRVA DSZR STOPDV DVIT DPIT"},
        {22, 60630, {"数据比较", "data comparison"}, "ABSD DABSD CMP LCMP RCMP ZCP DZCP RZCP"},
        {23, 60631, {"字符串处理", "string processing"},
         "STRCLEAR STRADD STRDELET STRINSTR STRINSERT STRLEFT STRRIGHT STRLEN STRMIDW STRMIDR STRMOV STRCMP STR DSTR "
         "RSTR VAL DVAL RVAL"},
        {24, 60632, {"数据处理", "data processing"}, "MEAN WTOB BTOW UNI DIS ANS ANR"},
        {25, 60633, {"数据块处理", "data block processing"}, "BKADD BKSUB BKCMP0 BKCMP1 BKCMP2 BKCMP10 BKCMP20 BKCMP12"},
        {26, 60634, {"数据表处理", "data table processing"},
         "LIMIT DBAND ZONE SCL DSCL SER DSER MAX MIN DMAX DMIN RMAX RMIN"},
        {27, 60635, {"凸轮", "cam"}, kCamBlocks},
        {28, 60636, {"EtherCAT通讯", "EtherCAT communication"}, kEtherCatBlocks},
        {29, 60637, {"轴组", "axis group"}, kAxisGroupBlocks},
        {30, 60639, {"CANopen轴", "CANopen axis"},
         "MCPOWER MCRESET MCSTOP MCHALT MCRDPOS MCRDVEL MCRDPAR MCWRPAR MCHOME MCMOVABS MCMOVREL MCMOVVEL MCJOG "
         "MCRDPOS_R MCRDVEL_R MCHOME_R MCMOVABS_R MCMOVREL_R MCMOVVEL_R MCJOG_R MCTORQUE_R"},
        {31, 60640, {"MC轴控制", "MC axis control"}, kSingleAxisBlocks},
        {32, 60638, {"网络通讯", "network communication"},
         "TCP_Listen TCP_Accept TCP_Connect TCP_Close TCP_Send TCP_Receive MB_Client UDP_Bind UDP_Receive UDP_Send"},
        {33, 60641, {"本地高速计数", "local high-speed counter"}, kCounterBlocks},
        {34, 60642, {"其他", "other"}, "RND DUTY"},
        {35, 60643, {"指针", "pointer"}, "PTGET DPTGET RPTGET PTINC PTDEC PTADD PTSUB PTMOV"},
        {36, 61156, {"扩展模块读写", "expansion module access"},
         "EXP_WRITE EXP_READ EXP_WRITE_D EXP_READ_D EXP_WRITE_R EXP_READ_R"},
    };
    return groups;
}

// Members of a group that the model executes, with their place in the whole group: the basic and
// comparison groups key a member's description by that place, so a model without some members
// keeps the keys of the others.
std::vector<std::pair<std::string, int>> ModelMembers(const Group& g, Model m, Language lang)
{
    std::vector<std::pair<std::string, int>> out;
    const std::vector<std::string> names = Words(g.members);
    for (size_t i = 0; i < names.size(); ++i) {
        if (m == PX6 && lang != kLangChinese && names[i] == "MODRW")
            continue;
        if (HasInstruction(m, Upper(names[i]), lang))
            out.emplace_back(names[i], int(i));
    }
    return out;
}

void WriteToolbox(XmlWriter& w, Model m, Language lang)
{
    const bool texts = In(kTextModels, m);
    w.Open("INSTRUCTTYPE");
    int next = 3;
    for (const Group& g : ToolboxGroups()) {
        const std::vector<std::pair<std::string, int>> members = ModelMembers(g, m, lang);
        int type;
        if (g.type <= 2) {
            if (texts && g.type == 0)
                continue; // the text models list no "all instructions" group
            type = texts && g.type == 1 ? 18 : g.type;
        } else {
            if (members.empty())
                continue;
            if (texts && next == 18)
                ++next;
            type = next++;
        }
        w.Open("instruct", "type", std::to_string(type));
        w.Value("caption", texts ? std::string(g.caption.For(lang)) : std::to_string(g.captionKey));
        const int firstKey = g.type == 2 ? 60648 : g.type == 1 ? 60674 : 0;
        for (const auto& [name, place] : members) {
            if (firstKey && !texts)
                w.Value(name, firstKey + place);
            else
                w.Empty(name);
        }
        w.Close();
    }
    w.Close();
}

void WriteSfcGroup(XmlWriter& w, Model m, Language lang)
{
    w.Open("SFCINSTRUCTTYPE");
    w.Open("instruct", "type", "2");
    if (In(kTextModels, m)) {
        const Text nodes[] = {{"初始步进符", "initial-step-symbol"}, {"普通步进符", "common-step-symbol"},
                              {"梯形图块", "ladder-chart-block"},   {"转移符", "transfer-symbol"},
                              {"跳转符", "jump-symbol"},           {"重置符", "reset-symbol"}};
        w.Value("caption", Text{"顺序功能图", "SFC"}.For(lang));
        for (const Text& node : nodes)
            w.Empty(node.For(lang));
    } else {
        w.Value("caption", 60644);
        for (int key = 61077; key <= 61082; ++key)
            w.Value("node", key);
    }
    w.Close();
    w.Close();
}

void WriteStGroups(XmlWriter& w, Model m, Language lang)
{
    struct StGroup {
        int captionKey;
        std::string members;
        bool blocks; // members are function blocks the model may lack
    };
    const StGroup groups[] = {
        {60645, "FUZHI IF CASE FOR WHILE REPEAT CONTINUE EXIT RETURN GOTO LABEL NOT MOD AND OR XOR", false},
        {60612, "EI DI", false},
        {60619, "ZRST ZSET", false},
        {60643, "PTGET PTINC PTDEC PTADD PTSUB PTMOV", false},
        {60625, "TO_BOOL TO_INT TO_DINT TO_REAL", false},
        {60646, "ABS SQT LN LOG EXP POWER SIN COS TAN ASIN ACOS ATAN", false},
        {60632, "SHL SHR MAX MIN SEL", false},
        {60631,
         "STRCLEAR STRADD STRDELET STRINSTR STRINSERT STRLEFT STRRIGHT STRLEN STRMIDW STRMIDR STRCMP STR DSTR RSTR VAL "
         "DVAL RVAL",
         false},
        {60647, "DTPR DTON DTOF DTACR", false},
        {60640, kSingleAxisBlocks, true},
        {60637, kAxisGroupBlocks, true},
        {60635, kCamBlocks, true},
        {60636, kEtherCatBlocks, true},
        {60641, kCounterBlocks, true},
        {60627, "MB_Client MODRW XMT RCV", false},
    };
    w.Open("STINSTRUCTTYPE");
    int type = 2;
    for (const StGroup& g : groups) {
        std::vector<std::string> members;
        for (const std::string& name : Words(g.members))
            if (!g.blocks || HasInstruction(m, Upper(name), lang))
                members.push_back(name);
        if (members.empty())
            continue;
        w.Open("instruct", "type", std::to_string(type++));
        w.Value("caption", g.captionKey);
        for (const std::string& name : members)
            w.Empty(name);
        w.Close();
    }
    w.Close();
}

// --- INSTRUCTION ---------------------------------------------------------------------------
void WriteEntries(XmlWriter& w, const char* section, const std::vector<ModelEntry>& entries)
{
    w.Open(section);
    for (const ModelEntry& e : entries) {
        w.Open(e.name);
        w.Value("ins_type", e.insType);
        if (!e.spec.empty())
            w.Value("spec", e.spec);
        w.Value("elem_type", e.elemType);
        w.Value("scope", e.scope);
        w.Value("code", e.code);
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

const CastKind* FindKind(const std::string& name)
{
    for (const CastKind& kind : kCastKinds)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

} // namespace

bool IsKindName(const std::string& kind)
{
    return FindKind(kind) != nullptr;
}

std::optional<long long> ModelKindBit(const std::string& name, Model model, Language lang)
{
    const CastKind* kind = FindKind(name);
    if (!kind || !kind->type || !ModelHasKind(*kind, model, lang))
        return std::nullopt;
    return *kind->type;
}

long long ModelKindBits(Model model, Language lang)
{
    long long bits = 0;
    for (const CastKind& kind : kCastKinds)
        if (kind.type && ModelHasKind(kind, model, lang))
            bits |= *kind.type;
    return bits;
}

std::string InstructionXml(Model model, Language lang)
{
    // Faults of the tables were reported by CheckInstructionDescriptions before anything is written.
    std::vector<std::string> faults;
    XmlWriter w;
    w.Open("INSTRUCTION_DESC");
    WriteEntries(w, "INSTRUCTION", ModelInstructions(model, lang, InstructionEntries(), false, faults));
    WriteCastTypes(w, model, lang);
    WritePhaseDiv(w);
    WriteToolbox(w, model, lang);
    WriteSfcGroup(w, model, lang);
    if (In(kMR900Plus, model)) {
        WriteStGroups(w, model, lang);
        WriteEntries(w, "STINSTRUCTION", ModelInstructions(model, lang, StInstructionEntries(), true, faults));
    }
    return w.Finish();
}

} // namespace modelgen
