/*
 * Translates instruction mnemonics into numeric codes and back, using two constant tables: one of
 * instructions and one of names that exist only in structured text. The name lookups scan from the
 * front and ignore letter case; the structured-text lookup tries its own table and then falls back
 * to the instructions. The lookup from code to name goes through both tables. A compile-time check
 * keeps the structured-text table distinct from the instructions, so the order in which the tables
 * are searched does not affect the answer. Nothing here changes at run time, so the functions can
 * be called in any order.
 */
#include "models/codes/instructioncodes.h"

#include <algorithm>
#include <cctype>

namespace models {

namespace {

// Basic instructions take multiples of 16: the compiler adds the phase offset of an M or SM
// operand to the low bits. Application instructions count on from 0xF000; END closes the range.
constexpr InstructionCode kCodes[] = {
    {"LD", 16}, {"LDI", 32}, {"AND", 48}, {"ANI", 64}, {"OR", 80}, {"ORI", 96}, {"OUT", 112}, {"SET", 128},
    {"RST", 144}, {"INV", 61440}, {"ANB", 61441}, {"ORB", 61442}, {"MPS", 61443}, {"MRD", 61444}, {"MPP", 61445},
    {"NOP", 61446}, {"LBL", 61447}, {"SBR", 61448}, {"INTR", 61449}, {"LDLM", 61450}, {"LDILM", 61451},
    {"ANDLM", 61452}, {"ANILM", 61453}, {"ORLM", 61454}, {"ORILM", 61455}, {"OUTLM", 61456}, {"RSTLM", 61457},
    {"SETLM", 61458}, {"EU", 61459}, {"ED", 61461}, {"LDP", 61462}, {"LDF", 61463}, {"ANDP", 61464}, {"ANDF", 61465},
    {"ORP", 61466}, {"ORF", 61467}, {"PLP", 61468}, {"PLF", 61469}, {"STL", 61470}, {"RSTSA", 61471},
    {"SETSA", 61472}, {"OUTSA", 61474}, {"RET", 61475}, {"TON", 61460}, {"TOF", 61476}, {"TONR", 61477},
    {"RSTTA", 61478}, {"CTU", 61479}, {"CTR", 61480}, {"DCNT", 61481}, {"RSTCA", 61482}, {"MC", 61483},
    {"MCR", 61484}, {"CJ", 61486}, {"FOR", 61487}, {"NEXT", 61488}, {"CALL", 61473}, {"CSRET", 61489},
    {"SRET", 61490}, {"CIRET", 61491}, {"IRET", 61492}, {"EI", 61493}, {"DI", 61494}, {"STOP", 61495}, {"WDT", 61496},
    {"CFEND", 61498}, {"FEND", 61499}, {"END", 65535}, {"MOV", 61485}, {"RMOV", 61500}, {"DMOV", 61501},
    {"BMOV", 61502}, {"FMOV", 61503}, {"DFMOV", 61504}, {"SWAP", 61505}, {"XCH", 61506}, {"DXCH", 61507},
    {"WSFR", 61508}, {"WSFL", 61509}, {"LD0", 61497}, {"LD2", 61510}, {"LD1", 61511}, {"LD12", 61512},
    {"LD10", 61513}, {"LD20", 61514}, {"AND0", 61515}, {"AND2", 61516}, {"AND1", 61517}, {"AND12", 61518},
    {"AND10", 61519}, {"AND20", 61520}, {"OR0", 61521}, {"OR2", 61522}, {"OR1", 61523}, {"OR12", 61524},
    {"OR10", 61525}, {"OR20", 61526}, {"LDD0", 61527}, {"LDD2", 61528}, {"LDD1", 61529}, {"LDD12", 61530},
    {"LDD10", 61531}, {"LDD20", 61532}, {"ANDD0", 61533}, {"ANDD2", 61534}, {"ANDD1", 61535}, {"ANDD12", 61536},
    {"ANDD10", 61537}, {"ANDD20", 61538}, {"ORD0", 61539}, {"ORD2", 61540}, {"ORD1", 61541}, {"ORD12", 61542},
    {"ORD10", 61543}, {"ORD20", 61544}, {"LDR0", 61545}, {"LDR2", 61546}, {"LDR1", 61547}, {"LDR12", 61548},
    {"LDR10", 61549}, {"LDR20", 61550}, {"ANDR0", 61551}, {"ANDR2", 61552}, {"ANDR1", 61553}, {"ANDR12", 61554},
    {"ANDR10", 61555}, {"ANDR20", 61556}, {"ORR0", 61557}, {"ORR2", 61558}, {"ORR1", 61559}, {"ORR12", 61560},
    {"ORR10", 61561}, {"ORR20", 61562}, {"ADD", 61563}, {"SUB", 61564}, {"MUL", 61565}, {"DIV", 61566},
    {"SQT", 61567}, {"INC", 61568}, {"DEC", 61569}, {"VABS", 61570}, {"NEG", 61571}, {"DADD", 61572}, {"DSUB", 61573},
    {"DMUL", 61574}, {"DDIV", 61575}, {"DSQT", 61576}, {"DINC", 61577}, {"DDEC", 61578}, {"DVABS", 61579},
    {"DNEG", 61580}, {"RADD", 61581}, {"RSUB", 61582}, {"RMUL", 61583}, {"RDIV", 61584}, {"RSQT", 61585},
    {"SIN", 61586}, {"COS", 61587}, {"TAN", 61588}, {"LN", 61589}, {"EXP", 61590}, {"RNEG", 61591}, {"POWER", 61592},
    {"RVABS", 61593}, {"WAND", 61594}, {"WOR", 61595}, {"WXOR", 61596}, {"WINV", 61597}, {"DWAND", 61598},
    {"DWOR", 61599}, {"DWXOR", 61600}, {"DWINV", 61601}, {"ROR", 61602}, {"ROL", 61603}, {"RCR", 61604},
    {"RCL", 61605}, {"DROR", 61606}, {"DROL", 61607}, {"DRCR", 61608}, {"DRCL", 61609}, {"SHR", 61610},
    {"SHL", 61611}, {"DSHR", 61612}, {"DSHL", 61613}, {"SFTL", 61614}, {"SFTR", 61615}, {"FLT", 61616},
    {"DFLT", 61617}, {"INT", 61618}, {"DINT", 61619}, {"BCD", 61620}, {"DBCD", 61621}, {"BIN", 61622},
    {"DBIN", 61623}, {"GRY", 61624}, {"DGRY", 61625}, {"GBIN", 61626}, {"DGBIN", 61627}, {"ITD", 61628},
    {"DTI", 61629}, {"SEG", 61630}, {"ASC", 61631}, {"ITA", 61632}, {"ATI", 61633}, {"REFF", 61634}, {"REF", 61635},
    {"DECO", 61636}, {"ENCO", 61637}, {"BITS", 61638}, {"DBITS", 61639}, {"ZRST", 61640}, {"ZSET", 61641},
    {"PID", 61642}, {"TADD", 61643}, {"TSUB", 61644}, {"HOUR", 61645}, {"PUSH", 61646}, {"FIFO", 61647},
    {"LIFO", 61648}, {"BLD", 61649}, {"BLDI", 61650}, {"BAND", 61651}, {"BANI", 61652}, {"BOR", 61653},
    {"BORI", 61654}, {"BOUT", 61655}, {"BSET", 61656}, {"BRST", 61657}, {"DHSCS", 61658}, {"DHSCI", 61659},
    {"DHSCR", 61660}, {"DHSZ", 61661}, {"DHST", 61662}, {"DHSP", 61663}, {"PLSY", 61664}, {"PLSR", 61665},
    {"DPLSR", 61666}, {"PWM", 61667}, {"PLS", 61668}, {"SPD", 61669}, {"HCNT", 61670}, {"XMT", 61671}, {"RCV", 61672},
    {"TRANS", 61673}, {"MODBUS", 61674}, {"SUM", 61675}, {"DSUM", 61676}, {"RSUM", 61677}, {"ASIN", 61678},
    {"ACOS", 61679}, {"ATAN", 61680}, {"DCMP0", 61681}, {"DCMP2", 61682}, {"DCMP1", 61683}, {"DCMP12", 61684},
    {"DCMP10", 61685}, {"DCMP20", 61686}, {"TCMP0", 61687}, {"TCMP2", 61688}, {"TCMP1", 61689}, {"TCMP12", 61690},
    {"TCMP10", 61691}, {"TCMP20", 61692}, {"RAMP", 61693}, {"HACKLE", 61694}, {"TRIANGLE", 61695}, {"TMON", 61696},
    {"CCITT", 61697}, {"CRC16", 61698}, {"LRC", 61699}, {"ZRN", 61700}, {"PLSV", 61701}, {"DRVI", 61702},
    {"DRVA", 61703}, {"ALT", 61704}, {"MODRW", 61705}, {"DSZR", 61706}, {"DVIT", 61707}, {"LDDXY", 61708},
    {"LDIDXY", 61709}, {"ANDDXY", 61710}, {"ANIDXY", 61711}, {"ORDXY", 61712}, {"ORIDXY", 61713}, {"SETDXY", 61714},
    {"RSTDXY", 61715}, {"OUTDXY", 61716}, {"ABSD", 61717}, {"DABSD", 61718}, {"TRD", 61719}, {"TWR", 61720},
    {"TPID", 61721}, {"MAX", 61722}, {"MIN", 61723}, {"DMAX", 61724}, {"DMIN", 61725}, {"RMAX", 61726},
    {"RMIN", 61727}, {"BKADD", 61728}, {"BKSUB", 61729}, {"LCNV", 61730}, {"DLCNV", 61731}, {"SCL", 61732},
    {"SER", 61734}, {"MSC", 61735}, {"DSRCDES1", 61736}, {"LDZ0", 61737}, {"LDZ2", 61738}, {"LDZ1", 61739},
    {"LDZ12", 61740}, {"LDZ10", 61741}, {"LDZ20", 61742}, {"ANDZ0", 61743}, {"ANDZ2", 61744}, {"ANDZ1", 61745},
    {"ANDZ12", 61746}, {"ANDZ10", 61747}, {"ANDZ20", 61748}, {"ORZ0", 61749}, {"ORZ2", 61750}, {"ORZ1", 61751},
    {"ORZ12", 61752}, {"ORZ10", 61753}, {"ORZ20", 61754}, {"LDDZ0", 61755}, {"LDDZ2", 61756}, {"LDDZ1", 61757},
    {"LDDZ12", 61758}, {"LDDZ10", 61759}, {"LDDZ20", 61760}, {"ANDDZ0", 61761}, {"ANDDZ2", 61762}, {"ANDDZ1", 61763},
    {"ANDDZ12", 61764}, {"ANDDZ10", 61765}, {"ANDDZ20", 61766}, {"ORDZ0", 61767}, {"ORDZ2", 61768}, {"ORDZ1", 61769},
    {"ORDZ12", 61770}, {"ORDZ10", 61771}, {"ORDZ20", 61772}, {"TKY", 61773}, {"BON", 61774}, {"HTOS", 61775},
    {"STOH", 61776}, {"RAD", 61777}, {"DEG", 61778}, {"LOG", 61779}, {"CMP", 61780}, {"LCMP", 61781}, {"RCMP", 61782},
    {"RLCNV", 61783}, {"PR", 61784}, {"STRADD", 61785}, {"STRLEN", 61786}, {"STRRIGHT", 61787}, {"STRLEFT", 61788},
    {"STRMIDR", 61789}, {"STRMIDW", 61790}, {"STRINSTR", 61791}, {"STRMOV", 61792}, {"MEAN", 61793}, {"WTOB", 61794},
    {"BTOW", 61795}, {"UNI", 61796}, {"DIS", 61733}, {"ANS", 61797}, {"ANR", 61798}, {"BKCMP0", 61799},
    {"BKCMP2", 61800}, {"BKCMP1", 61801}, {"BKCMP12", 61802}, {"BKCMP10", 61803}, {"BKCMP20", 61804},
    {"LIMIT", 61805}, {"DBAND", 61806}, {"ZONE", 61807}, {"RND", 61808}, {"DUTY", 61809}, {"DHSPI", 61810},
    {"PLSB", 61811}, {"STOPDV", 61812}, {"CANSDORD", 61813}, {"CANSDOWR", 61814}, {"DPIT", 61815}, {"HTOUCH", 61816},
    {"CANXMT", 61817}, {"CANRCV", 61818}, {"MCPOWER", 61819}, {"MCRESET", 61820}, {"MCSTOP", 61821},
    {"MCHALT", 61822}, {"MCRDPOS", 61823}, {"MCRDVEL", 61824}, {"MCRDPAR", 61825}, {"MCWRPAR", 61826},
    {"MCHOME", 61827}, {"MCMOVABS", 61829}, {"MCMOVREL", 61830}, {"MCMOVVEL", 61831}, {"MCJOG", 61832},
    {"CANNMT", 61833}, {"TCP_LISTEN", 61834}, {"TCP_ACCEPT", 61835}, {"TCP_CONNECT", 61836}, {"TCP_CLOSE", 61837},
    {"TCP_SEND", 61838}, {"TCP_RECEIVE", 61839}, {"FB", 61840}, {"FC", 61841}, {"PTGET", 61842}, {"DPTGET", 61843},
    {"RPTGET", 61844}, {"PTINC", 61845}, {"PTDEC", 61846}, {"PTADD", 61847}, {"PTSUB", 61848}, {"PTMOV", 61849},
    {"PTLD2", 61850}, {"PTLD20", 61851}, {"PTLD1", 61852}, {"PTLD10", 61853}, {"PTLD0", 61854}, {"PTLD12", 61855},
    {"PTAND2", 61856}, {"PTAND20", 61857}, {"PTAND1", 61858}, {"PTAND10", 61859}, {"PTAND0", 61860},
    {"PTAND12", 61861}, {"PTOR2", 61862}, {"PTOR20", 61863}, {"PTOR1", 61864}, {"PTOR10", 61865}, {"PTOR0", 61866},
    {"PTOR12", 61867}, {"DTPR", 61868}, {"DTON", 61869}, {"DTOF", 61870}, {"DTACR", 61871}, {"STRCLEAR", 61872},
    {"STRDELET", 61873}, {"STRINSERT", 61874}, {"STRCMP", 61875}, {"DIV2", 61876}, {"DDIV2", 61935}, {"MOD", 61878},
    {"DMOD", 61879}, {"RMOD", 61880}, {"PID2", 61881}, {"DSCL", 61882}, {"DSER", 61883}, {"EXP_WRITE", 61884},
    {"EXP_READ", 61885}, {"EXP_WRITE_D", 61886}, {"EXP_READ_D", 61887}, {"EXP_WRITE_R", 61888}, {"EXP_READ_R", 61889},
    {"STR", 61890}, {"DSTR", 61891}, {"RSTR", 61892}, {"VAL", 61893}, {"DVAL", 61894}, {"RVAL", 61895},
    {"ZCP", 61896}, {"DZCP", 61897}, {"RZCP", 61898}, {"MCRDPOS_R", 61899}, {"MCRDVEL_R", 61900}, {"MCHOME_R", 61901},
    {"MCMOVABS_R", 61902}, {"MCMOVREL_R", 61903}, {"MCMOVVEL_R", 61904}, {"MCJOG_R", 61905}, {"MCTORQUE_R", 61906},
    {"MC_POWER", 61828}, {"MC_RESET", 61907}, {"MC_HOME", 61908}, {"MC_STOP", 61909}, {"MC_MOVEVELOCITY", 61910},
    {"MC_JOG", 61943}, {"MC_MOVE", 61944}, {"MC_READAXISERROR", 61913}, {"MC_READPOSITION", 61914},
    {"MC_READSTATUS", 61915}, {"MC_SETPOSITION", 61916}, {"MC_MOVESUPERIMPOSED", 61917}, {"MC_TOUCHPROBE", 61918},
    {"MC_LINEAR", 61919}, {"MC_CIRCLE_CW", 61920}, {"MC_CIRCLE_CCW", 61921}, {"MC_MOVEBUFFER", 61922},
    {"MC_MOVEABSOLUTE", 61923}, {"MC_MOVERELATIVE", 61924}, {"MC_READVELOCITY", 61925}, {"MC_MOVEFEED", 61926},
    {"MC_HALT", 61927}, {"MC_FOLLOWVELOCITY", 61928}, {"MC_READDIGITALINPUT", 61929}, {"MC_MOVEVELOCITYCSV", 61930},
    {"MC_SYNCMOVEVELOCITY", 61931}, {"MC_GEARIN", 61932}, {"MC_GEAROUT", 61933}, {"MC_COMBINEAXES", 61934},
    {"MC_CAMIN", 61877}, {"MC_CAMOUT", 61936}, {"MC_GENERATECAMTABLE", 61937}, {"MC_PHASING", 61938},
    {"MC_GETCAMTABLEPHASE", 61939}, {"MC_GETCAMTABLEDISTANCE", 61940}, {"MC_GENERATETAPPET", 61941},
    {"MC_GETCAMTABLE", 61942}, {"MC_ROTARYCUT", 61911}, {"MC_CHASINGCUT", 61912}, {"HC_PRESET", 61945},
    {"HC_COUNTER", 61946}, {"HC_TOUCHPROBE", 61947}, {"HC_COMPARE", 61948}, {"HC_ARRAYCOMPARE", 61949},
    {"HC_STEPCOMPARE", 61950}, {"MC_MOVELINEAR", 61951}, {"MC_MOVECIRCULAR", 61952}, {"MC_GROUPSTOP", 61953},
    {"MC_GROUPPAUSE", 61954}, {"MC_ADDAXISTOGROUP", 61955}, {"MC_REMOVEAXISFROMGROUP", 61956}, {"MC_PATHADD", 61957},
    {"MC_PATHMOV", 61958}, {"MC_SETFORWARDLOOKINGPARA", 61959}, {"MC_HOMING", 61960}, {"MC_MOVEBUFFER_EX", 61961},
    {"MC_MOVETHREEDIMENSIONALCIRCULAR", 61962}, {"MC_MOVESPIRAL", 61963}, {"MC_SETAXISCONFIGPARA", 61964},
    {"MC_SETAXISBACKLASH", 61965}, {"MC_GETAXISBACKLASH", 61966}, {"MC_SETOVERRIDE", 61967},
    {"MC_GETOVERRIDE", 61968}, {"MC_WRITEDIGITALOUTPUT", 61969}, {"MC_READDIGITALOUTPUT", 61970},
    {"MC_FEEDBACKMOVE", 61971}, {"MC_GETCAMTABLEVELOCITYRATIO", 61972}, {"MC_GETCAMINPOSITION", 61973},
    {"MC_GETCAMMASTERPOSITION", 61974}, {"HC_MSC", 61975}, {"HC_OUTCOMPARE", 61976}, {"MB_CLIENT", 61977},
    {"UDP_BIND", 61978}, {"UDP_RECEIVE", 61979}, {"UDP_SEND", 61980}, {"E_WRITEPARAMETER_COE", 61981},
    {"E_READPARAMETER_COE", 61982}, {"MC_TORQUECONTROL", 61983}, {"MC_SYNCTORQUECONTROL", 61984},
    {"MC_READACTUALTORQUE", 61985}, {"E_RESTARTMASTER", 61986}, {"E_GETPROHIBITED", 61987},
    {"E_SETPROHIBITED", 61988}, {"LIN", 61989}, {"CW", 61990}, {"CCW", 61991}, {"DRISV", 61992}, {"CAMWR", 61993},
    {"ECAMWR", 61994}, {"CAMRD", 61995}, {"ECAMRD", 61996}, {"EX_CAMWR", 61997}, {"EX_ECAMWR", 61998},
    {"EX_CAMRD", 61999}, {"EX_ECAMRD", 62000}, {"XMTF", 62001}, {"RCVF", 62002}, {"MODRWF", 62003}, {"EROMWR", 62004},
    {"ENC_COUNTER", 62005}, {"ENC_RESET", 62006}, {"ENC_PRESET", 62007}, {"ENC_TOUCHPROBE", 62008},
    {"ENC_ARRAYCOMPARE", 62009}, {"ENC_STEPCOMPARE", 62010}, {"ENC_GROUPARRAYCOMPARE", 62011},
    {"ENC_READSTATUS", 62012}, {"ENC_DIGITALOUTPUT", 62013}, {"ENC_RESETCOMPARE", 62014},
};

// Names that only the structured-text section carries (statements, operators, typed function
// forms). They count on from 0xF400, clear of the instruction codes.
constexpr InstructionCode kStOnlyCodes[] = {
    {"BPTGET", 62464}, {"IPTGET", 62465}, {"TO_BOOL", 62466}, {"INT_TO_BOOL", 62467}, {"DINT_TO_BOOL", 62468},
    {"REAL_TO_BOOL", 62469}, {"PTR_TO_BOOL", 62470}, {"INT_TO_BOOL_AUTO", 62471}, {"DINT_TO_BOOL_AUTO", 62472},
    {"REAL_TO_BOOL_AUTO", 62473}, {"PTR_TO_BOOL_AUTO", 62474}, {"TO_INT", 62475}, {"BOOL_TO_INT", 62476},
    {"DINT_TO_INT", 62477}, {"REAL_TO_INT", 62478}, {"PTR_TO_INT", 62479}, {"BOOL_TO_INT_AUTO", 62480},
    {"DINT_TO_INT_AUTO", 62481}, {"REAL_TO_INT_AUTO", 62482}, {"PTR_TO_INT_AUTO", 62483}, {"TO_DINT", 62484},
    {"BOOL_TO_DINT", 62485}, {"INT_TO_DINT", 62486}, {"REAL_TO_DINT", 62487}, {"PTR_TO_DINT", 62488},
    {"BOOL_TO_DINT_AUTO", 62489}, {"INT_TO_DINT_AUTO", 62490}, {"REAL_TO_DINT_AUTO", 62491},
    {"PTR_TO_DINT_AUTO", 62492}, {"TO_REAL", 62493}, {"BOOL_TO_REAL", 62494}, {"INT_TO_REAL", 62495},
    {"DINT_TO_REAL", 62496}, {"PTR_TO_REAL", 62497}, {"BOOL_TO_REAL_AUTO", 62498}, {"INT_TO_REAL_AUTO", 62499},
    {"DINT_TO_REAL_AUTO", 62500}, {"PTR_TO_REAL_AUTO", 62501}, {"ABS", 62502}, {"IABS", 62503}, {"DABS", 62504},
    {"RABS", 62505}, {"ISQT", 62506}, {"ISHL", 62507}, {"ISHR", 62508}, {"IMAX", 62509}, {"IMIN", 62510},
    {"SEL", 62511}, {"ISEL", 62512}, {"DSEL", 62513}, {"RSEL", 62514}, {"STRUCTMOV", 62515}, {"PTRMOV", 62516},
    {"BNOT", 62517}, {"NOT", 62518}, {"DNOT", 62519}, {"XOR", 62520}, {"BXOR", 62521}, {"DAND", 62522},
    {"DOR", 62523}, {"DXOR", 62524}, {"EQUAL", 62525}, {"BEQUAL", 62526}, {"DEQUAL", 62527}, {"REQUAL", 62528},
    {"PEQUAL", 62529}, {"UNEQUAL", 62530}, {"BUNEQUAL", 62531}, {"DUNEQUAL", 62532}, {"RUNEQUAL", 62533},
    {"PUNEQUAL", 62534}, {"GREATER", 62535}, {"BGREATER", 62536}, {"DGREATER", 62537}, {"RGREATER", 62538},
    {"PGREATER", 62539}, {"LESS", 62540}, {"BLESS", 62541}, {"DLESS", 62542}, {"RLESS", 62543}, {"PLESS", 62544},
    {"GREATER_E", 62545}, {"BGREATER_E", 62546}, {"DGREATER_E", 62547}, {"RGREATER_E", 62548}, {"PGREATER_E", 62549},
    {"LESS_E", 62550}, {"BLESS_E", 62551}, {"DLESS_E", 62552}, {"RLESS_E", 62553}, {"PLESS_E", 62554},
    {"EXPSTART", 62555}, {"EXPEND", 62556}, {"IF", 62557}, {"ELSIF", 62558}, {"ELSE", 62559}, {"END_IF", 62560},
    {"JUMP", 62561}, {"SWITCH", 62562}, {"CASE", 62563}, {"END_CASE", 62564}, {"BEGIN_FOR", 62565}, {"DFOR", 62566},
    {"RFOR", 62567}, {"CONTINUE", 62568}, {"END_FOR", 62569}, {"BEGIN_WHILE", 62570}, {"WHILE", 62571},
    {"END_WHILE", 62572}, {"REPEAT", 62573}, {"BEGIN_UNTIL", 62574}, {"UNTIL", 62575}, {"END_REPEAT", 62576},
    {"EXIT", 62577}, {"RETURN", 62578}, {"LABEL", 62579}, {"GOTO", 62580},
};

constexpr bool SameText(const char* a, const char* b)
{
    // Testing only a for the terminator is enough: if b ends first, its zero byte differs from the
    // character in a and the loop stops, so neither pointer runs past its end.
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    // The loop ends at the first difference or at the end of both texts. "LD" against "LDI" stops
    // with a zero byte facing 'I' and gives false; "LD" against "LD" stops with two zero bytes and
    // gives true.
    return *a == *b;
}

// The compiler and the simulator tell a step by its code alone: an ST-only name may take neither
// the name nor the code of an instruction, nor of another ST-only name.
constexpr bool StOnlyCodesClashWithNothing()
{
    // Each structured-text entry is held against both tables. Pairs within kCodes are not
    // compared, so whoever adds an instruction has to pick a name and a code that no other
    // instruction uses.
    for (const InstructionCode& st : kStOnlyCodes) {
        // Either match alone is a clash. An entry with code 61618 would collide with INT whatever
        // its name, and an entry named "INT" would collide whatever its code.
        for (const InstructionCode& c : kCodes)
            if (c.code == st.code || SameText(c.name, st.name))
                return false;
        // The entry itself is skipped by address, not by content. Comparing contents would also
        // skip a true duplicate, which is what this loop has to find. Every pair is met twice,
        // which costs compile time only.
        for (const InstructionCode& other : kStOnlyCodes)
            if (&other != &st && (other.code == st.code || SameText(other.name, st.name)))
                return false;
    }
    return true;
}
// A clash stops the build, and the check costs nothing at run time. Apart from END at 65535, the
// instruction codes run up to 62014 and the structured-text codes start at 62464, so new
// instructions can use 62015 to 62463 before they run into that range. New structured-text names
// continue after 62580.
static_assert(StOnlyCodesClashWithNothing(), "an ST-only name or code clashes with the code table");

// Compares whole names, so there is no prefix match and no trimming: "ld" matches "LD", but "LD "
// with a trailing blank does not. An empty name matches no table entry, as none of them is empty.
bool SameName(std::string_view a, std::string_view b)
{
    // Both views know their size, so std::ranges::equal compares the lengths first and names of
    // different length fail without a look at the characters.
    return std::ranges::equal(a, b, [](char x, char y) {
        // The cast matters for bytes above 127. Where char is signed, the byte 0xE4 would reach
        // std::toupper as -28, and a negative value other than EOF is undefined behaviour there.
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

} // namespace

// The span is a view of a constant array that lives as long as the program, so callers may keep it
// and nothing is copied. The rows are not sorted by code: TON with 61460 comes well after ED with
// 61461. A binary search by code would therefore miss entries.
std::span<const InstructionCode> InstructionCodes()
{
    // The span takes its length from the array type, so adding a row needs no count to be updated.
    return kCodes;
}

// Holds just the additional names, with the same lifetime as the instruction table. A caller that
// wants all names usable in structured text has to walk both spans, since instructions such as ADD
// are not repeated here.
std::span<const InstructionCode> StOnlyCodes()
{
    return kStOnlyCodes;
}

// Looks through the instruction table only: "mov" gives 61485, while "IF" gives -1 because it is a
// structured-text name. For the basic instructions the result is the bare multiple of 16, such as
// 16 for LD, without any phase offset.
int InstructionCodeOf(std::string_view mnemonic)
{
    // The comparison turns each stored name into a string_view, which measures it up to its
    // terminator, so a row must never hold a null name. The first matching row wins.
    for (const InstructionCode& c : kCodes)
        if (SameName(c.name, mnemonic))
            return c.code;
    // Since the smallest code in the tables is 16, -1 cannot be mistaken for a real one. Callers
    // must test for it before they use the result as a code.
    return -1;
}

// Traced through both tables: "while" is found in the first loop and gives 62571; "add" is not
// there and gets 61563 from the instructions; an unknown name falls through both and gives -1.
// "FOR" also comes from the instructions, as 61487, because the structured-text table spells its
// own loop entry BEGIN_FOR.
int StInstructionCodeOf(std::string_view mnemonic)
{
    for (const InstructionCode& c : kStOnlyCodes)
        if (SameName(c.name, mnemonic))
            return c.code;
    // The fallback supplies the -1 for unknown names too, so no separate failure case is needed
    // here.
    return InstructionCodeOf(mnemonic);
}

// The code has to match exactly: 16 gives "LD", but 17, which is LD with a phase offset of 1,
// gives null. Such an offset must be taken off first, and only from the basic codes below 0xF000;
// clearing the low bits of 61441 would turn ANB into INV.
const char* InstructionNameOf(int code)
{
    // The braced list holds two spans, so only views are copied and not the rows. Code 62557 finds
    // nothing among the instructions and then yields "IF" from the second table. The returned
    // pointer refers to a string literal, so it stays valid and must not be freed.
    for (const std::span<const InstructionCode> table : {InstructionCodes(), StOnlyCodes()})
        for (const InstructionCode& c : table)
            if (c.code == code)
                return c.name;
    // The -1 of a failed name lookup also ends here, as no row carries it. Test the result before
    // building a std::string or string_view from it, since neither accepts a null pointer.
    return nullptr;
}

} // namespace models
