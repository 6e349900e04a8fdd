// The master table of instructions: class, drawing kind, scope and the operand signature in named
// kind sets. Codes come from the code table (models/codes); each model's entries are this table
// cut to the instructions it executes (instructionnames.cpp) and to the operand kinds it has.

#include "instructionfamilies.h"

#include <string>

namespace modelgen {

namespace {

// Structure marks and the other operand-free instructions.
InstructionEntry Mark(const char* name, int insType, int elemType, int scope) {
    // The brace order is name, class, base or spec text, element type, scope, operands. The third
    // field stays empty because a mark has no other spelling, and the empty operand list is what
    // sets these entries apart.
    return {name, insType, "", elemType, scope, {}};
}

// The first and last element of a range that ZRST resets and ZSET sets: bits as well as words.
std::vector<InstructionOperand> Range() {
    // Both ends take the same kind set and are marked as written, so an instruction built on this
    // declares its first and last element alike. Order matters: first, then last.
    return {Op(kDescFirst, kBitsOrWords, kWrite, kRange), Op(kDescLast, kBitsOrWords, kWrite, kRange)};
}

} // namespace

// Appends the contacts, coils, marks and edge instructions. The operand objects are copied into
// each entry as it is pushed, so one object can serve several entries and be altered between
// pushes.
void AddBasic(std::vector<InstructionEntry>& out) {
    // These three have no description, since the first field is null, and differ only in direction
    // and in the kinds they accept. RST needs its own object because its kind set is not the one
    // OUT and SET use.
    const InstructionOperand contact{nullptr, nullptr, std::nullopt, kBool, kRead, kContact, kBitIndexed};
    const InstructionOperand coil{nullptr, nullptr, std::nullopt, kBool, kWrite, kCoil, kBitIndexed};
    const InstructionOperand reset{nullptr, nullptr, std::nullopt, kBool, kWrite, kResettable, kBitIndexed};
    out.push_back({"LD", 1, "", 0, 3, {contact}});
    out.push_back({"LDI", 1, "", 1, 3, {contact}});
    out.push_back({"AND", 1, "", 0, 3, {contact}});
    out.push_back({"ANI", 1, "", 1, 3, {contact}});
    out.push_back({"OR", 1, "", 0, 3, {contact}});
    out.push_back({"ORI", 1, "", 1, 3, {contact}});
    out.push_back({"OUT", 1, "", 6, 3, {coil}});
    out.push_back(Box("SET", 1, {coil}));
    out.push_back(Box("RST", 1, {reset}));

    // The LM forms act on the local bits of a function; the SA forms on the bits of a step.
    InstructionOperand local{nullptr, nullptr, std::nullopt, kBool, kRead, "LM", kNone};
    // The third field names the basic instruction this form belongs to, so LDLM stays a distinct
    // entry while carrying "LD" as its base.
    out.push_back({"LDLM", 2, "LD", 0, 3, {local}});
    out.push_back({"LDILM", 2, "LDI", 1, 3, {local}});
    out.push_back({"ANDLM", 2, "AND", 0, 3, {local}});
    out.push_back({"ANILM", 2, "ANI", 1, 3, {local}});
    out.push_back({"ORLM", 2, "OR", 0, 3, {local}});
    // From here on the mark is set on every copy taken: ORILM, OUTLM, RSTLM and SETLM. The entries
    // pushed above keep their unmarked copies, so moving this line changes which entries carry it.
    local.typeMark = true;
    out.push_back({"ORILM", 2, "ORI", 1, 3, {local}});
    // The direction switches only after the last contact form; the three entries that follow write
    // the bit.
    local.ioType = kWrite;
    out.push_back({"OUTLM", 2, "OUT", 6, 3, {local}});
    out.push_back({"RSTLM", 2, "RST", 5, 3, {local}});
    out.push_back({"SETLM", 2, "SET", 5, 3, {local}});
    // A separate object rather than a reuse of local: it has a description, kind "S" and starts as
    // written and unmarked. Its four entries all have scope 0.
    InstructionOperand step{kDescStep, nullptr, std::nullopt, kBool, kWrite, "S", kNone};
    out.push_back({"OUTSA", 2, "OUT", 6, 0, {step}});
    step.typeMark = true;
    out.push_back({"SETSA", 2, "SET", 5, 0, {step}});
    out.push_back({"RSTSA", 2, "RST", 5, 0, {step}});
    // STL reads the step where the others write it. The type mark set above is still in force, and
    // the base text is empty because STL is its own instruction.
    step.ioType = kRead;
    out.push_back({"STL", 2, "", 4, 0, {step}});

    // The DXY forms act on one bit of a D register ("D10.3").
    const struct {
        // Used twice: as the start of the name and as the base text, so "LD" yields the entry
        // LDDXY with base "LD".
        const char* base;
        int elemType;
        long long ioType;
    } bitForms[] = {{"LD", 0, kRead},   {"LDI", 1, kRead},  {"AND", 0, kRead},
                    {"ANI", 1, kRead},  {"OR", 0, kRead},   {"ORI", 1, kRead},
                    {"SET", 5, kWrite}, {"RST", 5, kWrite}, {"OUT", 6, kWrite}};
    // Each row supplies its own direction, so contacts read the bit and SET, RST and OUT write it,
    // while the rest of the operand is the same for all nine.
    for (const auto& f : bitForms)
        out.push_back({std::string(f.base) + "DXY",
                       2,
                       f.base,
                       f.elemType,
                       3,
                       {{nullptr, nullptr, std::nullopt, kBool, f.ioType, "DXY", kNone}}});

    // The first letter picks the element type: ANB gives 7, ORB gives 8, and INV falls through to
    // 9. A name added to this list with any other initial would also get 9.
    for (const char* name : {"ANB", "ORB", "INV"})
        out.push_back(Mark(name, 8, name[0] == 'A' ? 7 : name[0] == 'O' ? 8 : 9, 3));
    for (const char* name : {"MPS", "MRD", "MPP"})
        out.push_back(Mark(name, 8, 9999, 3));
    // Same class and element type as the stack marks above; only the scope differs, 65535 instead
    // of 3.
    for (const char* name : {"END", "FEND", "SRET", "IRET"})
        out.push_back(Mark(name, 8, 9999, 65535));
    out.push_back(Mark("NOP", 8, 5, 3));
    // RET, CFEND, CSRET, CIRET and TRANS match NOP in everything but name and scope, so the last
    // argument is the whole difference between them.
    out.push_back(Mark("RET", 8, 5, 0));
    out.push_back(Mark("CFEND", 8, 5, 0));
    out.push_back(Mark("CSRET", 8, 5, 1));
    out.push_back(Mark("CIRET", 8, 5, 2));
    out.push_back(Mark("TRANS", 8, 5, 4));
    for (const char* name : {"EI", "DI", "STOP", "WDT", "NEXT"})
        out.push_back(Mark(name, 8, 5, 3));

    // EU and ED take no operand, unlike the edge contacts below, which name the bit they watch.
    out.push_back(Mark("EU", kClassEdgeInstruction, 2, 3));
    out.push_back(Mark("ED", kClassEdgeInstruction, 3, 3));
    const struct {
        const char* name;
        int elemType;
    } edges[] = {{"LDP", 12}, {"LDF", 13}, {"ANDP", 12}, {"ANDF", 13}, {"ORP", 12}, {"ORF", 13}};
    // The P forms get 12 and the F forms 13, whichever of LD, AND or OR they start from. The
    // operand is the same contact that LD uses, so both accept the same kinds.
    for (const auto& edge : edges)
        out.push_back({edge.name, kClassEdgeContact, "", edge.elemType, 3, {contact}});
    // These share the class of the edge contacts but write their bit, hence the coil operand.
    out.push_back(Box("PLP", kClassEdgeContact, {coil}));
    out.push_back(Box("PLF", kClassEdgeContact, {coil}));
}

// LD, AND and OR in every form and relation; the name carries the relation number, spec its sign.
void AddComparisons(std::vector<InstructionEntry>& out) {
    // The digits combine: 1 is less, 2 is greater and 0 is equal, so "12" is "<>", "10" is "<="
    // and "20" is ">=".
    const struct {
        const char* number;
        const char* sign;
    } relations[] = {{"0", "="}, {"2", ">"}, {"1", "<"}, {"12", "<>"}, {"10", "<="}, {"20", ">="}};
    // Z and DZ take their operands from the same kind sets as the word and double-word forms; only
    // the data type tells them apart.
    const struct {
        const char* form;
        int dataType;
        const char* kinds;
    } forms[] = {{"", kInt, kWordRead},
                 {"D", kDint, kDWordRead},
                 {"R", kReal, kRealRead},
                 {"Z", 2, kWordRead},
                 {"DZ", 8, kDWordRead}};
    // Each word yields 36 entries, 5 forms by 6 relations plus 6 pointer comparisons, which makes
    // 108 in total.
    for (const char* word : {"LD", "AND", "OR"}) {
        for (const auto& form : forms) {
            for (const auto& rel : relations) {
                // Name and spec differ only in their tail: LD with form D and relation "20" gives
                // the name LDD20 and the spec "LDD>=".
                const std::string name = std::string(word) + form.form + rel.number;
                const std::string spec = std::string(word) + form.form + rel.sign;
                out.push_back({name,
                               2,
                               spec,
                               10,
                               3,
                               {Op(kDescCompare1, form.dataType, kRead, form.kinds),
                                Op(kDescCompare2, form.dataType, kRead, form.kinds)}});
            }
        }
        // The pointer forms stand outside the forms loop because PT goes before the word, as in
        // PTLD0 with spec "PTLD=", and because their operands pass kNone for indexing.
        for (const auto& rel : relations) {
            const std::string name = std::string("PT") + word + rel.number;
            const std::string spec = std::string("PT") + word + rel.sign;
            out.push_back({name,
                           2,
                           spec,
                           10,
                           3,
                           {Op(kDescCompare1, kPtr, kRead, kPointer, kNone),
                            Op(kDescCompare2, kPtr, kRead, kPointer, kNone)}});
        }
    }
}

// Source and destination share a data type but not a kind set: the source draws on the read set of
// its width, the destination on the write set.
void AddTransfers(std::vector<InstructionEntry>& out) {
    out.push_back(
        Box("MOV", 2,
            {Op(kDescSource, kWord, kRead, kWordRead), Op(kDescDestination, kWord, kWrite, kWordWrite)}));
    out.push_back(
        Box("DMOV", 2,
            {Op(kDescSource, kDWord, kRead, kDWordRead), Op(kDescDestination, kDWord, kWrite, kDWordWrite)}));
    out.push_back(
        Box("RMOV", 2,
            {Op(kDescSource, kReal, kRead, kRealRead), Op(kDescDestination, kReal, kWrite, kRealWrite)}));
    // BMOV differs from FMOV only in its source, which uses the block set instead of the word set.
    out.push_back(
        Box("BMOV", 2,
            {Op(kDescSource, kWord, kRead, kBlockRead), Op(kDescDestination, kWord, kWrite, kWordWrite),
             Op(kDescNumber, kInt, kRead, kCount)}));
    out.push_back(
        Box("FMOV", 2,
            {Op(kDescSource, kWord, kRead, kWordRead), Op(kDescDestination, kWord, kWrite, kWordWrite),
             Op(kDescNumber, kInt, kRead, kCount)}));
    // Only the data moved is double word; the count stays a kInt from kCount, as in FMOV.
    out.push_back(
        Box("DFMOV", 2,
            {Op(kDescSource, kDWord, kRead, kDWordRead), Op(kDescDestination, kDWord, kWrite, kDWordWrite),
             Op(kDescNumber, kInt, kRead, kCount)}));
}

// ADD SUB MUL DIV in the word, double-word and real forms; INC and DEC in word and double word.
void AddArithmetic(std::vector<InstructionEntry>& out) {
    // The form supplies name prefix, data type and both kind sets together, so the three cannot
    // drift apart within an entry. The loop yields 16 entries: 4 for each of three forms, plus INC
    // and DEC for two.
    for (const DataForm& form : {kWordForm, kDWordForm, kRealForm}) {
        for (const char* op : {"ADD", "SUB", "MUL", "DIV"})
            out.push_back(Box(std::string(form.prefix) + op, 2,
                              {Op(kDescSource1, form.dataType, kRead, form.read),
                               Op(kDescSource2, form.dataType, kRead, form.read),
                               Op(kDescDestination, form.dataType, kWrite, form.write)}));
        // Keeps INC and DEC out of the real form, which has no such entries in this table.
        if (form.dataType != kReal)
            for (const char* op : {"INC", "DEC"})
                out.push_back(Box(std::string(form.prefix) + op, 2,
                                  {Op(kDescElement, form.dataType, kWrite, form.write)}));
    }
}

void AddTimersAndCounters(std::vector<InstructionEntry>& out) {
    // The preset has the direction kPreset, where the counters below use plain kRead.
    for (const char* name : {"TON", "TOF", "TONR"})
        out.push_back(
            Box(name, 2,
                {Op(kDescTimer, kInt, kRead, kTimer, kNone), Op(kDescPreset, kInt, kPreset, kWordRead)}));
    for (const char* name : {"CTU", "CTR"})
        out.push_back(
            Box(name, 2,
                {Op(kDescCounter, kInt, kRead, kCounter, kNone), Op(kDescPreset, kInt, kRead, kWordRead)}));
    // Both operands are kDint and the preset comes from the double-word set, so DCNT cannot join
    // the loop above.
    out.push_back(
        Box("DCNT", 2,
            {Op(kDescCounter, kDint, kRead, kCounter, kNone), Op(kDescPreset, kDint, kRead, kDWordRead)}));
    // Both carry "RST" as base text, like RSTLM, RSTSA and RSTDXY, so one base covers several
    // entries told apart by operand kind.
    out.push_back({"RSTTA", 2, "RST", 5, 3, {Op(kDescTimer, kInt, kWrite, kTimer, kNone)}});
    out.push_back({"RSTCA", 2, "RST", 5, 3, {Op(kDescCounter, kInt, kReadWrite, kCounter, kNone)}});
}

void AddProgramControl(std::vector<InstructionEntry>& out) {
    // CALL and SBR agree on kind "SUB" and data type 2, which keeps the call and the subroutine
    // head naming the same sort of operand. A change to one belongs in the other.
    out.push_back({"CALL", 3, "", 5, 5, {{nullptr, nullptr, std::nullopt, 2, kRead, "SUB", kNone}}});
    out.push_back({"SBR", kClassSubroutine, "", 9999, 65535, {Op(kDescSubroutine, 2, kRead, "SUB", kNone)}});
    out.push_back({"INTR", kClassSubroutine, "", 9999, 65535, {Op(kDescEvent, kInt, kRead, "K", kNone)}});
    // CJ and LBL have identical signatures and scope, so a jump accepts exactly the label kinds
    // that can be declared.
    out.push_back({"CJ", 2, "", 5, kScopeJump, {Op(kDescLabel, kInt, kRead, kLabel, kNone)}});
    out.push_back({"LBL", 2, "", 5, kScopeJump, {Op(kDescLabel, kInt, kRead, kLabel, kNone)}});
    out.push_back(Box("FOR", 2, {Op(kDescLoops, kInt, kRead, kWordRead)}));
    // The control operand takes a literal set of two kinds, separated by a space. MCR below
    // repeats only the nesting operand.
    out.push_back(
        {"MC",
         2,
         "",
         5,
         0,
         {Op(kDescNesting, kInt, kRead, "K", kNone), Op(kDescControl, kBool, kWrite, "Y M", kNone)}});
    out.push_back({"MCR", 2, "", 5, 0, {Op(kDescNesting, kInt, kRead, "K", kNone)}});
    out.push_back(Box("ZRST", 2, Range()));
}

// Application instructions whose operands follow one shape per family: word logic, real functions,
// conversions, rotations and shifts, exchanges.
void AddApplication(std::vector<InstructionEntry>& out) {
    // Only the word and double-word forms pass through here; the real counterparts are spelled out
    // after the loop.
    for (const DataForm& w : {kWordForm, kDWordForm}) {
        for (const char* op : {"WAND", "WOR", "WXOR"})
            out.push_back(
                Box(std::string(w.prefix) + op, 2,
                    {Op(kDescSource1, w.dataType, kRead, w.read), Op(kDescSource2, w.dataType, kRead, w.read),
                     Op(kDescDestination, w.dataType, kWrite, w.write)}));
        // Captures w by reference, so it is valid only within the current pass and takes data type
        // and kind sets from it. The caller passes the full name, prefix included.
        const auto unary = [&](const std::string& name) {
            out.push_back(Box(name, 2,
                              {Op(kDescSource, w.dataType, kRead, w.read),
                               Op(kDescDestination, w.dataType, kWrite, w.write)}));
        };
        unary(std::string(w.prefix) + "WINV");
        for (const char* op : {"SQT", "VABS", "BITS", "BCD", "BIN", "GRY", "GBIN"})
            unary(std::string(w.prefix) + op);
        out.push_back(
            Box(std::string(w.prefix) + "NEG", 2, {Op(kDescElement, w.dataType, kReadWrite, w.write)}));
        // Both operands are read and written, because an exchange changes each side.
        out.push_back(Box(std::string(w.prefix) + "XCH", 2,
                          {Op(kDescElement, w.dataType, kReadWrite, w.write),
                           Op(kDescElement, w.dataType, kReadWrite, w.write)}));
        for (const char* op : {"ROR", "ROL", "RCR", "RCL", "SHR", "SHL"}) {
            // A local copy is needed because the limits are set after Op has built the operand.
            // Minimum and maximum get the same number, which leaves one permitted value, the width
            // of the current form.
            InstructionOperand shifted = Op(kDescElement, w.dataType, kReadWrite, w.write);
            shifted.valueMax = w.knWidth;
            shifted.valueMin = w.knWidth;
            out.push_back(
                Box(std::string(w.prefix) + op, 2, {shifted, Op(kDescNumber, kInt, kRead, kCount)}));
        }
    }
    // SWAP exists in the word form only, so it sits outside the loop and sets its own equal limits
    // of 4.
    InstructionOperand swapped = Op(kDescElement, kWord, kReadWrite, kWordWrite);
    swapped.valueMax = 4;
    swapped.valueMin = 4;
    out.push_back(Box("SWAP", 2, {swapped}));

    // RSQT and RVABS are the real versions of SQT and VABS from the loop above, written with their
    // prefix in place.
    for (const char* op : {"RSQT", "RVABS", "SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN", "LN", "EXP"})
        out.push_back(
            Box(op, 2,
                {Op(kDescSource, kReal, kRead, kRealRead), Op(kDescDestination, kReal, kWrite, kRealWrite)}));
    out.push_back(Box("POWER", 2,
                      {Op(kDescSource1, kReal, kRead, kRealRead), Op(kDescSource2, kReal, kRead, kRealRead),
                       Op(kDescDestination, kReal, kWrite, kRealWrite)}));
    out.push_back(Box("RNEG", 2, {Op(kDescElement, kReal, kReadWrite, kRealWrite)}));

    // Conversions between the word, double-word and real forms.
    const struct {
        // Each row pairs a data type with the kind set of the same width on both sides. The
        // leading D is no guide to direction: DFLT reads a double word, while DINT reads a real
        // and writes a double word.
        const char* name;
        int from;
        const char* read;
        int to;
        const char* write;
    } conversions[] = {
        {"FLT", kWord, kWordRead, kReal, kRealWrite},   {"DFLT", kDWord, kDWordRead, kReal, kRealWrite},
        {"INT", kReal, kRealRead, kWord, kWordWrite},   {"DINT", kReal, kRealRead, kDWord, kDWordWrite},
        {"ITD", kWord, kWordRead, kDWord, kDWordWrite}, {"DTI", kDWord, kDWordRead, kWord, kWordWrite}};
    for (const auto& c : conversions)
        out.push_back(
            Box(c.name, 2,
                {Op(kDescSource, c.from, kRead, c.read), Op(kDescDestination, c.to, kWrite, c.write)}));

    // Bit and word strings shifted by n2 places within a string of n1.
    out.push_back(Box("SFTL", 2,
                      {Op(kDescSource, kBool, kRead, kContact, kBitIndexed),
                       Op(kDescDestination, kBool, kWrite, kCoil, kBitIndexed),
                       Op(kDescNumber, kInt, kRead, "K"), Op(kDescNumber, kInt, kRead, kCount)}));
    // SFTR is a copy of SFTL with only the name changed, so an edit to the SFTL operands reaches
    // both. The copy must directly follow its original, since back() is whatever was pushed last.
    // Pushing a vector's own element is allowed even when it reallocates.
    out.push_back(out.back());
    out.back().name = "SFTR";
    out.push_back(
        Box("WSFL", 2,
            {Op(kDescSource, kWord, kRead, kWordRead), Op(kDescDestination, kWord, kWrite, kWordWrite),
             Op(kDescNumber, kInt, kRead, "K"), Op(kDescNumber, kInt, kRead, kCount)}));
    // The same copy and rename, this time from WSFL; nothing may be pushed between the two.
    out.push_back(out.back());
    out.back().name = "WSFR";
    // The bit is both read and written, since its new state depends on the old one.
    out.push_back(Box("ALT", 2, {Op(kDescElement, kBool, kReadWrite, kCoil, kBitIndexed)}));

    out.push_back(Box("ZSET", 2, Range()));
    // The number accepts only "K" here, unlike the shift count n2 above, which takes the wider
    // named set kCount.
    for (const char* op : {"DECO", "ENCO"})
        out.push_back(
            Box(op, 2,
                {Op(kDescSource, kWord, kRead, kWordRead), Op(kDescDestination, kWord, kWrite, kWordWrite),
                 Op(kDescNumber, kInt, kRead, "K")}));
}

// One bit of a word register, named by its number: contacts (drawn as word-bit contacts) and coils.
void AddWordBits(std::vector<InstructionEntry>& out) {
    // Contacts share element type 10 with the comparisons, coils use 5 like SETLM and RSTLM.
    const struct {
        const char* name;
        int elemType;
        long long ioType;
    } forms[] = {{"BLD", 10, kRead},  {"BLDI", 10, kRead}, {"BAND", 10, kRead},
                 {"BANI", 10, kRead}, {"BOR", 10, kRead},  {"BORI", 10, kRead},
                 {"BOUT", 5, kWrite}, {"BSET", 5, kWrite}, {"BRST", 5, kWrite}};
    // The direction also picks the kind set: BLD reads and gets kWordRead, BOUT writes and gets
    // kWordWrite. The bit number is read in both cases.
    for (const auto& f : forms)
        out.push_back({f.name,
                       2,
                       "",
                       f.elemType,
                       3,
                       {Op(kDescElement, kWord, f.ioType, f.ioType == kRead ? kWordRead : kWordWrite),
                        Op(kDescNumber, kInt, kRead, kCount)}});
}

// Returns the one shared table by constant reference. It lives until the program ends, so callers
// may keep the reference.
const std::vector<InstructionEntry>& InstructionEntries() {
    // Built on the first call only; later calls skip the lambda, and threads that arrive during
    // the first call wait for it to finish.
    static const std::vector<InstructionEntry> entries = [] {
        std::vector<InstructionEntry> out;
        // The call order fixes the order of the entries, and a new family reaches the table only
        // if it is called from here.
        AddBasic(out);
        AddProgramControl(out);
        AddTimersAndCounters(out);
        AddTransfers(out);
        AddArithmetic(out);
        AddApplication(out);
        AddWordBits(out);
        AddComparisons(out);
        AddDataProcessing(out);
        AddProcessControl(out);
        AddPulseAndHighSpeed(out);
        AddCommunication(out);
        AddStringsAndPointers(out);
        AddMotion(out);
        return out;
    }();
    return entries;
}

} // namespace modelgen
