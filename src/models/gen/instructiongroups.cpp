// The group sections: tool box groups, function groups and ST groups. One master list of tool box
// groups in the order of the large models serves every model: the keyed models show the groups in
// which they have members, numbered in turn; the text models number theirs from 2 on with the
// comparison contacts at 18, and the function groups of the text models take their members from it.

#include "instructiongroups.h"

#include "functionblocks.h"
#include "models/codes/instructioncodes.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace modelgen {

namespace {

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Models whose basic group leaves the coils to a group of output instructions of their own.
constexpr ModelSet kSplitOutputs = Bit(PX8) | Bit(PX9);
const char* const kOutputMembers = "OUT SET RST PLP PLF";

// Groups that only the text models show count on past the numbers of the large models.
constexpr int kGroupOutput = 40, kGroupEncoder = 41;

// The keyed small models end their catalogue without the data comparison group, though they execute
// ABSD and DABSD: the group is built around the CMP and ZCP family, which they lack.
constexpr ModelSet kSmallKeyed = Bit(MR410) | Bit(PX6K) | Bit(PX6T);

struct Group {
    int type;       // number in the large models (MR935 ...), or one of the text-model groups above
    int captionKey; // keyed models; 0 for the text-model groups
    Text caption;
    std::string members;
    ModelSet models = kAll;
};

std::string ComparisonMembers() {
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

// Members past those of the large models belong to the families of the smaller ones: the CANopen
// network start, the PX8Q cam tables, interpolation and the PX6T frame transfers.
const std::vector<Group>& ToolboxGroups() {
    static const std::vector<Group> groups = {
        {0, 60608, {"所有应用指令", "all application instructions"}, ""},
        {2,
         60610,
         {"基本指令", "basic instructions"},
         "LD LDI AND ANI OR ORI OUT SET RST ANB ORB INV NOP MPS MRD MPP EU ED LDP LDF ANDP ANDF ORP ORF PLP "
         "PLF"},
        {kGroupOutput, 0, {"输出指令", "output instructions"}, kOutputMembers, kSplitOutputs},
        {1, 60609, {"比较指令", "comparison instructions"}, ComparisonMembers()},
        {3, 60611, {"计时计数", "counting"}, "TON TOF TMON TONR CTU CTR DCNT DTPR DTON DTOF DTACR"},
        {4,
         60612,
         {"程序控制", "program control"},
         "LBL CJ CALL CSRET CFEND CIRET FOR NEXT MC MCR WDT STOP EI DI TRANS STL RET"},
        {5,
         60613,
         {"数据传送", "data transmission"},
         "MOV DMOV RMOV BMOV SWAP XCH DXCH FMOV DFMOV WSFR WSFL PUSH FIFO LIFO"},
        {6,
         60614,
         {"整数运算", "integer calculation"},
         "ADD DADD SUB DSUB INC DINC DEC DDEC MUL DMUL DIV DIV2 DDIV DDIV2 MOD DMOD VABS DVABS NEG DNEG SQT "
         "DSQT"},
        {7,
         60615,
         {"浮点运算", "floating point calculation"},
         "RADD RSUB RMUL RDIV RMOD RVABS RNEG RSQT SIN COS TAN ASIN ACOS ATAN RAD DEG LOG LN EXP POWER"},
        {8, 60616, {"累加", "accumulator"}, "SUM DSUM RSUM"},
        {9, 60617, {"逻辑运算", "logic operation"}, "WAND DWAND WOR DWOR WXOR DWXOR WINV DWINV"},
        {10,
         60618,
         {"循环移位", "rotating shift"},
         "ROR DROR ROL DROL RCR DRCR RCL DRCL SHR DSHR SHL DSHL SFTL SFTR"},
        {11, 60619, {"增强位处理", "enhanced bit processing"}, "DECO ENCO BITS DBITS ZRST ZSET BON"},
        {12,
         60620,
         {"高速输入输出", "high speed I/O"},
         "HCNT DHSCS DHSCR DHSCI DHSPI DHSZ DHST DHSP SPD PLSY PLSR DPLSR PLSB PWM PLS HTOUCH"},
        {13, 60621, {"控制计算", "control and calculation"}, "PID PID2 RAMP HACKLE TRIANGLE ALT TPID"},
        {14, 60622, {"外部设备", "external device"}, "REFF REF TKY"},
        {15, 60623, {"实时时钟", "real-time clock"}, "TRD TWR TADD TSUB HOUR HTOS STOH"},
        {16,
         60624,
         {"日期时间比较", "date and time comparison"},
         "DCMP0 DCMP1 DCMP2 DCMP10 DCMP20 DCMP12 TCMP0 TCMP1 TCMP2 TCMP10 TCMP20 TCMP12"},
        {17,
         60625,
         {"数据转换", "data converting"},
         "ITD DTI FLT DFLT INT DINT BCD DBCD BIN DBIN GRY DGRY GBIN DGBIN SEG ASC ITA ATI LCNV DLCNV RLCNV "
         "PR"},
        {18, 60626, {"字触点", "word contact"}, "BSET BRST BOUT"},
        {19,
         60627,
         {"通讯", "communication"},
         "XMT RCV MODBUS MODRW CANSDORD CANSDOWR CANXMT CANRCV CANNMT XMTF RCVF MODRWF"},
        {20, 60628, {"数据校验", "data parity"}, "CCITT CRC16 LRC"},
        {21, 60629, {"定位", "locating"}, "ZRN PLSV DRVI DRVA DSZR STOPDV DVIT DPIT DRISV LIN CW CCW"},
        {22,
         60630,
         {"数据比较", "data comparison"},
         "ABSD DABSD CMP LCMP RCMP ZCP DZCP RZCP",
         kAll & ~kSmallKeyed},
        {23,
         60631,
         {"字符串处理", "string processing"},
         "STRCLEAR STRADD STRDELET STRINSTR STRINSERT STRLEFT STRRIGHT STRLEN STRMIDW STRMIDR STRMOV STRCMP "
         "STR DSTR "
         "RSTR VAL DVAL RVAL"},
        {24, 60632, {"数据处理", "data processing"}, "MEAN WTOB BTOW UNI DIS ANS ANR"},
        {25,
         60633,
         {"数据块处理", "data block processing"},
         "BKADD BKSUB BKCMP0 BKCMP1 BKCMP2 BKCMP10 BKCMP20 BKCMP12"},
        {26,
         60634,
         {"数据表处理", "data table processing"},
         "LIMIT DBAND ZONE SCL DSCL SER DSER MAX MIN DMAX DMIN RMAX RMIN"},
        {27,
         60635,
         {"凸轮", "cam"},
         std::string(kCamBlocks) + " CAMWR ECAMWR CAMRD ECAMRD EX_CAMWR EX_ECAMWR EX_CAMRD EX_ECAMRD"},
        {28, 60636, {"EtherCAT通讯", "EtherCAT communication"}, kEtherCatBlocks},
        {29, 60637, {"轴组", "axis group"}, kAxisGroupBlocks},
        {30,
         60639,
         {"CANopen轴", "CANopen axis"},
         "MCPOWER MCRESET MCSTOP MCHALT MCRDPOS MCRDVEL MCRDPAR MCWRPAR MCHOME MCMOVABS MCMOVREL MCMOVVEL "
         "MCJOG "
         "MCRDPOS_R MCRDVEL_R MCHOME_R MCMOVABS_R MCMOVREL_R MCMOVVEL_R MCJOG_R MCTORQUE_R"},
        {31, 60640, {"MC轴控制", "MC axis control"}, kSingleAxisBlocks},
        {kGroupEncoder,
         0,
         {"总线编码器", "bus encoder"},
         "ENC_Counter ENC_Reset ENC_Preset ENC_TouchProbe ENC_ArrayCompare ENC_StepCompare "
         "ENC_GroupArrayCompare "
         "ENC_ReadStatus ENC_DigitalOutput ENC_ResetCompare",
         kTextModels},
        {32,
         60638,
         {"网络通讯", "network communication"},
         "TCP_Listen TCP_Accept TCP_Connect TCP_Close TCP_Send TCP_Receive MB_Client UDP_Bind UDP_Receive "
         "UDP_Send"},
        {33, 60641, {"本地高速计数", "local high-speed counter"}, kCounterBlocks},
        {34, 60642, {"其他", "other"}, "RND DUTY"},
        {35, 60643, {"指针", "pointer"}, "PTGET DPTGET RPTGET PTINC PTDEC PTADD PTSUB PTMOV"},
        {36,
         61156,
         {"扩展模块读写", "expansion module access"},
         "EXP_WRITE EXP_READ EXP_WRITE_D EXP_READ_D EXP_WRITE_R EXP_READ_R"},
    };
    return groups;
}

const Group& ToolboxGroup(int type) {
    const std::vector<Group>& groups = ToolboxGroups();
    return *std::find_if(groups.begin(), groups.end(), [type](const Group& g) { return g.type == type; });
}

// Members of a group that the model executes, with their place in the whole group: the basic and
// comparison groups key a member's description by that place, so a model without some members
// keeps the keys of the others. A group that the model does not show has none. The English and Russian texts
// of PX6 leave MODRW out of its groups; models with a group of outputs leave the coils out of the basic
// group.
std::vector<std::pair<std::string, int>> ModelMembers(const Group& g, Model m, Language lang) {
    std::vector<std::pair<std::string, int>> out;
    if (!In(g.models, m))
        return out;
    const std::vector<std::string> names = Words(g.members);
    const std::vector<std::string> outputs = Words(kOutputMembers);
    for (size_t i = 0; i < names.size(); ++i) {
        if (m == PX6 && lang != kLangChinese && names[i] == "MODRW")
            continue;
        if (g.type == 2 && In(kSplitOutputs, m) && std::ranges::count(outputs, names[i]))
            continue;
        if (HasInstruction(m, Upper(names[i]), lang))
            out.emplace_back(names[i], int(i));
    }
    return out;
}

// The function groups of the text models, by number, with the tool box group they take their
// members from. Some list names that no model executes: the extension-module transfers and the
// linked and geared moves of the CANopen axes.
struct FunctionGroup {
    int type;
    int toolboxType;
    const char* listed = ""; // names listed though no model executes them
    ModelSet listedIn = 0;
};
const FunctionGroup kFunctionGroups[] = {
    {0, 0},
    {1, 1},
    {2, kGroupOutput},
    {3, 3},
    {4, 4},
    {5, 5},
    {6, 6},
    {7, 7},
    {8, 8},
    {9, 9},
    {10, 10},
    {11, 11},
    {12, 12},
    {13, 13},
    {14, 14, "FROM DFROM TO DTO", kTextModels},
    {15, 15},
    {16, 16},
    {17, 17},
    {18, 18},
    {19, 19},
    {20, 32},
    {21, 20},
    {22, 21},
    {23, 22},
    {24, 23},
    {25, 24},
    {26, 25},
    {27, 26},
    {28, 27, "MOVELINK GEARBOX", Bit(PX8) | Bit(PX9)},
    {30, 28},
    {31, 29},
    {33, 30},
    {34, 31},
    {35, kGroupEncoder},
    {36, 33},
    {37, 34},
    {100, 2},
};

} // namespace

void WriteFunctionGroups(XmlWriter& w, Model m, Language lang) {
    w.Open("FUNCTYPE");
    for (const FunctionGroup& f : kFunctionGroups) {
        const Group& g = ToolboxGroup(f.toolboxType);
        std::vector<std::string> members;
        for (const auto& [name, place] : ModelMembers(g, m, lang))
            members.push_back(name);
        if (In(f.listedIn, m))
            for (const std::string& name : Words(f.listed))
                members.push_back(name);
        // Group 0 stands for all application instructions and lists none.
        if (f.type != 0 && members.empty())
            continue;
        w.Open("function", "type", std::to_string(f.type));
        w.Value("caption", g.caption.For(lang));
        for (const std::string& name : members)
            w.Empty(name);
        w.Close();
    }
    w.Close();
}

void WriteToolbox(XmlWriter& w, Model m, Language lang) {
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
            // Every language variant shows the groups of the Chinese one: a variant that lacks some
            // instructions leaves out those members only, even all members of a group.
            if (lang == kLangChinese ? members.empty() : ModelMembers(g, m, kLangChinese).empty())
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

namespace {

struct StGroup {
    int captionKey;
    std::string members;
};

// FUZHI stands for the assignment; it has no entry and the ST list leaves it out.
const char* const kAssignment = "FUZHI";

const std::vector<StGroup>& StGroups() {
    static const std::vector<StGroup> groups = {
        {60645, "FUZHI IF CASE FOR WHILE REPEAT CONTINUE EXIT RETURN GOTO LABEL NOT MOD AND OR XOR"},
        {60612, "EI DI"},
        {60619, "ZRST ZSET"},
        {60643, "PTGET PTINC PTDEC PTADD PTSUB PTMOV"},
        {60625, "TO_BOOL TO_INT TO_DINT TO_REAL"},
        {60646, "ABS SQT LN LOG EXP POWER SIN COS TAN ASIN ACOS ATAN"},
        {60632, "SHL SHR MAX MIN SEL"},
        {60631, "STRCLEAR STRADD STRDELET STRINSTR STRINSERT STRLEFT STRRIGHT STRLEN STRMIDW STRMIDR STRCMP "
                "STR DSTR RSTR VAL "
                "DVAL RVAL"},
        {60647, "DTPR DTON DTOF DTACR"},
        {60640, kSingleAxisBlocks},
        {60637, kAxisGroupBlocks},
        {60635, kCamBlocks},
        {60636, kEtherCatBlocks},
        {60641, kCounterBlocks},
        {60627, "MB_Client MODRW XMT RCV"},
    };
    return groups;
}

} // namespace

void WriteStGroups(XmlWriter& w, Model m, Language lang, const std::vector<ModelEntry>& stEntries) {
    // An instruction the model executes stays listed while its ST form waits for its master entry.
    const auto held = [&](const std::string& name) {
        const std::string upper = Upper(name);
        return name == kAssignment || HasInstruction(m, upper, lang) ||
               std::ranges::any_of(stEntries, [&](const ModelEntry& e) { return e.name == upper; });
    };
    w.Open("STINSTRUCTTYPE");
    int type = 2;
    for (const StGroup& g : StGroups()) {
        std::vector<std::string> members;
        for (const std::string& name : Words(g.members))
            if (held(name))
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

std::vector<std::string> CheckGroupTables() {
    std::vector<std::string> errors;
    for (const Group& g : ToolboxGroups())
        for (const std::string& name : Words(g.members))
            if (models::InstructionCodeOf(name) < 0)
                errors.push_back("tool box group " + std::to_string(g.type) + ": " + name +
                                 " is no instruction");
    for (const StGroup& g : StGroups())
        for (const std::string& name : Words(g.members))
            if (name != kAssignment && models::StInstructionCodeOf(name) < 0)
                errors.push_back("ST group " + std::to_string(g.captionKey) + ": " + name +
                                 " is no ST entry");
    return errors;
}

} // namespace modelgen
