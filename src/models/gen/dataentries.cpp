// Data processing: tables, sums and means, limits and zones, scaling, code conversions and
// displays, block arithmetic and comparison, date and time comparison.

#include "instructionfamilies.h"

#include <string>

namespace modelgen {

namespace {

// Keyed operand descriptions of this family (config/lang).
constexpr const char* kDescTable = "60030";
constexpr const char* kDescCurrent = "60031";
constexpr const char* kDescJudgeTime = "60032";
constexpr const char* kDescAnnunciator = "60033";
constexpr const char* kDescText = "60034";
constexpr const char* kDescBit = "60035";
constexpr const char* kDescResult = "60036";
constexpr const char* kDescLower = "60037";
constexpr const char* kDescUpper = "60038";
constexpr const char* kDescInput = "60039";
constexpr const char* kDescOutput = "60040";
constexpr const char* kDescNegativeBias = "60041";
constexpr const char* kDescPositiveBias = "60042";
constexpr const char* kDescDataTable = "60043";
constexpr const char* kDescSearchValue = "60044";
constexpr const char* kDescSearchResult = "60045";
constexpr const char* kDescConversion = "60046";
constexpr const char* kDescKeys = "60047";
constexpr const char* kDescKeyBits = "60048";
constexpr const char* kDescOnScans = "60063";
constexpr const char* kDescOffScans = "60064";
constexpr const char* kDescClockOutput = "60065";
constexpr const char* kDescFilterTime = "60066";
constexpr const char* kDescWorkArea = "60067";

// The n operand of the table and block entries. Callers place it by hand because its position is
// part of the operand order: last in MEAN, but between source and destination in SUM.
InstructionOperand Count() {
    return Op(kDescNumber, kInt, kRead, kCount);
}

// One operand stands for a whole run of result bits: CMP writes three bits through a single Bits
// operand. kBitIndexed overrides the last argument that most other operands leave at its default.
InstructionOperand Bits(const char* desc) {
    return Op(desc, kBool, kWrite, kCoil, kBitIndexed);
}

// S1 S2 -> D in one width.
InstructionEntry Binary(const std::string& name, const DataForm& w) {
    // The form w decides the data type of all three operands and which kinds may be read or
    // written. The name gets no prefix here, so callers pass it complete, as with DIV2 and DDIV2.
    return Box(name, 2,
               {Op(kDescSource1, w.dataType, kRead, w.read), Op(kDescSource2, w.dataType, kRead, w.read),
                Op(kDescDestination, w.dataType, kWrite, w.write)});
}

// The one-source counterpart of Binary, with the same rule that the caller supplies the full name
// and w only the width.
InstructionEntry Unary(const std::string& name, const DataForm& w) {
    return Box(
        name, 2,
        {Op(kDescSource, w.dataType, kRead, w.read), Op(kDescDestination, w.dataType, kWrite, w.write)});
}

// S D n between word blocks: nibble, byte and character packing.
InstructionEntry Packing(const char* name, const char* sourceKinds) {
    // The destination is a writable word in each case; only the source kinds differ between
    // callers, so they are the one thing passed in besides the name.
    return Box(name, 2,
               {Op(kDescSource, kWord, kRead, sourceKinds), Op(kDescDestination, kWord, kWrite, kWordWrite),
                Count()});
}

// The relation numbers of the comparing families; spec carries the sign.
const struct {
    // The suffix of the stored name, while sign is the suffix of the spec: number 20 gives BKCMP20
    // with spec BKCMP>=. A two-digit number joins two single relations of this table: 12 is < with
    // >, 10 is < with =, 20 is > with =.
    const char* number;
    const char* sign;
} kRelations[] = {{"0", "="}, {"2", ">"}, {"1", "<"}, {"12", "<>"}, {"10", "<="}, {"20", ">="}};

void AddArithmeticForms(std::vector<InstructionEntry>& out) {
    out.push_back(Binary("DIV2", kWordForm));
    out.push_back(Binary("DDIV2", kDWordForm));
    // Four entries for each of the three widths, twelve in all. DIV2 stays outside the loop
    // because it has no real form here.
    for (const DataForm& w : {kWordForm, kDWordForm, kRealForm}) {
        out.push_back(Binary(std::string(w.prefix) + "MOD", w));
        out.push_back(Binary(std::string(w.prefix) + "MAX", w));
        out.push_back(Binary(std::string(w.prefix) + "MIN", w));
        // The sum of n values from S.
        out.push_back(Box(std::string(w.prefix) + "SUM", 2,
                          {Op(kDescSource, w.dataType, kRead, w.block), Count(),
                           Op(kDescDestination, w.dataType, kWrite, w.write)}));
    }
    // These take reals yet carry no width prefix, so they cannot be built by the loop above.
    for (const char* name : {"RAD", "DEG", "LOG"})
        out.push_back(Unary(name, kRealForm));
    // The count comes after the destination, the reverse of SUM; keep the two orders apart when
    // copying an entry.
    out.push_back(Box("MEAN", 2,
                      {Op(kDescSource, kWord, kRead, kBlockRead),
                       Op(kDescDestination, kWord, kWrite, kWordWrite), Count()}));
    out.push_back(Box("RND", 2, {Op(kDescDestination, kWord, kWrite, kWordWrite)}));
}

// Comparison of values, zones and blocks; the results go to consecutive bits.
void AddComparing(std::vector<InstructionEntry>& out) {
    // Three result bits: S1 above, equal to and below S2; below, inside and above the zone.
    const struct {
        const char* compare; // the double-word form is LCMP: DCMP names the date comparison
        // A reference to the shared form rather than a copy, so a row must name a form that
        // outlives the table.
        const DataForm& w;
    } widths[] = {{"CMP", kWordForm}, {"LCMP", kDWordForm}, {"RCMP", kRealForm}};
    // Each width gives two entries. The comparison uses its full name from the row, while the zone
    // comparison still builds its name from the form's prefix.
    for (const auto& [compare, w] : widths) {
        out.push_back(Box(compare, 2,
                          {Op(kDescCompare1, w.dataType, kRead, w.read),
                           Op(kDescCompare2, w.dataType, kRead, w.read), Bits(kDescResult)}));
        // Both limits precede the tested value, lower first; the three result bits close the list.
        out.push_back(
            Box(std::string(w.prefix) + "ZCP", 2,
                {Op(kDescLower, w.dataType, kRead, w.read), Op(kDescUpper, w.dataType, kRead, w.read),
                 Op(kDescInput, w.dataType, kRead, w.read), Bits(kDescResult)}));
    }
    // A counter value against a table of n on/off pairs.
    for (const DataForm& w : {kWordForm, kDWordForm})
        out.push_back(Box(std::string(w.prefix) + "ABSD", 2,
                          {Op(kDescTable, w.dataType, kRead, w.block),
                           Op(kDescCurrent, w.dataType, kRead, w.read), Bits(kDescResult), Count()}));
    // Exists only for double words and takes the current value before the table, the opposite of
    // ABSD.
    out.push_back(Box("MSC", 2,
                      {Op(kDescCurrent, kDWord, kRead, kDWordRead),
                       Op(kDescTable, kDWord, kRead, kDWordBlock), Bits(kDescResult), Count()}));

    // Each relation yields three entries, BKCMP, DCMP and TCMP, so the list is grouped by relation
    // and not by instruction: 6 relations give 18 entries.
    for (const auto& rel : kRelations) {
        // The first operand takes the plain word kinds and the second the block kinds; the count
        // gives the length of the comparison.
        out.push_back(Box(std::string("BKCMP") + rel.number, 2,
                          {Op(kDescCompare1, kWord, kRead, kWordRead),
                           Op(kDescCompare2, kWord, kRead, kBlockRead), Bits(kDescResult), Count()},
                          std::string("BKCMP") + rel.sign));
        // Dates (year, month, day) and times (hour, minute, second) in three registers each.
        for (const char* word : {"DCMP", "TCMP"})
            out.push_back(Box(std::string(word) + rel.number, 2,
                              {Op(kDescCompare1, kInt, kRead, kBlockRead),
                               Op(kDescCompare2, kInt, kRead, kBlockRead), Bits(kDescResult)},
                              std::string(word) + rel.sign));
    }
    // Here the block is the first source and the plain word kinds belong to the second, the
    // reverse of BKCMP.
    for (const char* name : {"BKADD", "BKSUB"})
        out.push_back(
            Box(name, 2,
                {Op(kDescSource1, kWord, kRead, kBlockRead), Op(kDescSource2, kWord, kRead, kWordRead),
                 Op(kDescDestination, kWord, kWrite, kWordWrite), Count()}));
}

// Limits, dead bands and zones of a word; scaling, table search and linear conversion.
void AddTables(std::vector<InstructionEntry>& out) {
    // The three instructions share one operand shape; only the descriptions of the first two
    // operands change, limits for LIMIT and DBAND and bias values for ZONE.
    const struct {
        const char* name;
        const char* low;
        const char* high;
    } bands[] = {{"LIMIT", kDescLower, kDescUpper},
                 {"DBAND", kDescLower, kDescUpper},
                 {"ZONE", kDescNegativeBias, kDescPositiveBias}};
    for (const auto& b : bands)
        out.push_back(
            Box(b.name, 2,
                {Op(b.low, kInt, kRead, kWordRead), Op(b.high, kInt, kRead, kWordRead),
                 Op(kDescInput, kInt, kRead, kWordRead), Op(kDescOutput, kInt, kWrite, kWordWrite)}));

    // SCL's output follows the width of the form, but SER's result stays kInt with word kinds even
    // in the double-word entry.
    for (const DataForm& w : {kWordForm, kDWordForm}) {
        const std::string prefix = w.prefix;
        out.push_back(
            Box(prefix + "SCL", 2,
                {Op(kDescInput, w.dataType, kRead, w.read), Op(kDescConversion, w.dataType, kRead, w.block),
                 Op(kDescOutput, w.dataType, kWrite, w.write)}));
        // The result: count of matches, first and last match, smallest and largest value.
        out.push_back(Box(prefix + "SER", 2,
                          {Op(kDescDataTable, w.dataType, kRead, w.block),
                           Op(kDescSearchValue, w.dataType, kRead, w.read),
                           Op(kDescSearchResult, kInt, kWrite, kWordWrite), Count()}));
    }
    // Unlike SCL, this converts a block of values: the source has block kinds and a count is
    // added. It also has a real form.
    for (const DataForm& w : {kWordForm, kDWordForm, kRealForm})
        out.push_back(
            Box(std::string(w.prefix) + "LCNV", 2,
                {Op(kDescSource, w.dataType, kRead, w.block), Op(kDescConversion, w.dataType, kRead, w.block),
                 Op(kDescDestination, w.dataType, kWrite, w.write), Count()}));
}

// Word tables with a pointer in their first register; bit and code conversions; displays and keys.
void AddConversions(std::vector<InstructionEntry>& out) {
    // The table is kReadWrite because storing a value both reads and changes the pointer in its
    // first register.
    out.push_back(Box("PUSH", 2,
                      {Op(kDescSource, kWord, kRead, kWordRead),
                       Op(kDescDataTable, kWord, kReadWrite, kWordWrite), Count()}));
    // The table is the source here, yet it stays kReadWrite with writable kinds: taking a value
    // out also updates the pointer.
    for (const char* name : {"FIFO", "LIFO"})
        out.push_back(Box(name, 2,
                          {Op(kDescDataTable, kWord, kReadWrite, kWordWrite),
                           Op(kDescDestination, kWord, kWrite, kWordWrite), Count()}));

    for (const char* name : {"WTOB", "BTOW", "UNI", "ATI"})
        out.push_back(Packing(name, kBlockRead));
    // These two start from a single word, so constants and registers allowed by kWordRead replace
    // the block kinds of the four above.
    for (const char* name : {"DIS", "ITA"})
        out.push_back(Packing(name, kWordRead));
    // The bit number comes last and borrows the kinds of a count, although it selects a position
    // and not a length.
    out.push_back(Box("BON", 2,
                      {Op(kDescSource, kWord, kRead, kWordRead), Bits(kDescDestination),
                       Op(kDescBit, kInt, kRead, kCount)}));
    // Hours, minutes and seconds in three registers against seconds in a double word.
    out.push_back(
        Box("HTOS", 2,
            {Op(kDescSource, kInt, kRead, kBlockRead), Op(kDescDestination, kDint, kWrite, kDWordWrite)}));
    // The mirror of HTOS, so the data types swap sides: 3661 in the double word becomes 1, 1 and 1
    // in three registers.
    out.push_back(
        Box("STOH", 2,
            {Op(kDescSource, kDint, kRead, kDWordRead), Op(kDescDestination, kInt, kWrite, kWordWrite)}));
    out.push_back(Unary("SEG", kWordForm));
    // The text operand is described by literal type and kind values instead of the shared
    // constants, and kNone stands where Bits passes kBitIndexed.
    out.push_back(Box(
        "ASC", 2,
        {Op(kDescText, 1028, kRead, "1073741824", kNone), Op(kDescDestination, kWord, kWrite, kWordWrite)}));
    out.push_back(Box("PR", 2, {Op(kDescSource, kWord, kRead, kBlockRead), Bits(kDescDestination)}));
    // The keys are bits that are read, so they are spelled out with kContact; Bits serves written
    // bits only.
    out.push_back(Box("TKY", 2,
                      {Op(kDescKeys, kBool, kRead, kContact, kBitIndexed),
                       Op(kDescDestination, kWord, kWrite, kWordWrite), Bits(kDescKeyBits)}));
    // The work area is both read and written, and only D and R are accepted for it.
    out.push_back(Box("DSRCDES1", 2,
                      {Op(kDescWorkArea, kWord, kReadWrite, "D R", kNone),
                       Op(kDescDestination, kWord, kWrite, kWordWrite)}));
}

// Refresh, filters, annunciators and clock pulses.
void AddDevices(std::vector<InstructionEntry>& out) {
    out.push_back(Box("REF", 2, {Op(kDescFirst, kBool, kRead, "X Y", kNone), Count()}));
    out.push_back(Box("REFF", 2, {Op(kDescFilterTime, kInt, kRead, kCount)}));
    // The judge time accepts only a K constant, and the annunciator only S.
    out.push_back(Box("ANS", 2,
                      {Op(kDescTimer, kInt, kRead, kTimer, kNone), Op(kDescJudgeTime, kInt, kRead, "K"),
                       Op(kDescAnnunciator, kBool, kWrite, "S", kNone)}));
    // An empty operand list is valid: the instruction stands alone.
    out.push_back(Box("ANR", 2, {}));
    out.push_back(Box("DUTY", 2,
                      {Op(kDescOnScans, kInt, kRead, kWordRead), Op(kDescOffScans, kInt, kRead, kWordRead),
                       Bits(kDescClockOutput)}));
}

} // namespace

// Appends to whatever out already holds. No group reads out, so swapping two calls changes the
// order of the entries but not their content.
void AddDataProcessing(std::vector<InstructionEntry>& out) {
    AddArithmeticForms(out);
    AddComparing(out);
    AddTables(out);
    AddConversions(out);
    AddDevices(out);
}

} // namespace modelgen
