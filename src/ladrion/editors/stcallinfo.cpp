/*
 * Builds the call record of an ST instruction from the instruction model and puts data-type bits
 * into words. The trimmed, upper-cased name forms a catalogue path; the entry found there gives
 * the number and the class, and the operand path below it gives separate lists that are merged by
 * index. The class decides the call kind, and through it whether the last operand is a return
 * value. The caller holds the record, and no state is kept between calls.
 */
#include "ladrion/editors/stcallinfo.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/elements/elementtypes.h"

#include <algorithm>
#include <iterator>

namespace {

// The catalogue's ST classes that return a value in their last operand, by the call kind they make.
struct ReturnClass {
    int nClass;
    int nKind;
};
constexpr ReturnClass kReturnClasses[] = {
    {12, tagCallPOUInfo::KIND_FUNCTION}, // ST functions: ADD, TO_INT, SEL, ...
    {13, tagCallPOUInfo::KIND_OPERATOR}, // operators and comparisons
};

int CallKindOfClass(int catalogueClass) {
    const auto* found =
        std::find_if(std::begin(kReturnClasses), std::end(kReturnClasses),
                     [catalogueClass](const ReturnClass& row) { return row.nClass == catalogueClass; });
    // A class outside the table makes a call without a return value, so all its operands are
    // counted as parameters.
    return found == std::end(kReturnClasses) ? tagCallPOUInfo::KIND_NONE : found->nKind;
}

// The catalogue writes operand descriptions as language keys.
QString ModelText(const QString& text) {
    return text.isEmpty() ? text : g_language.GetString(text, 1);
}

QString StEntryPath(const QString& name) {
    return QString::fromUtf16(kStInstructionPath) + name.trimmed().toUpper();
}

} // namespace

bool QueryCallInfo(IInstructionDobrin* model, const QString& name, tagCallPOUInfo& info) {
    // The record is reset before the first test, so a failed query never leaves the operands of an
    // earlier one.
    info = tagCallPOUInfo();
    tagInstructionInfo entry;
    if (!model || name.trimmed().isEmpty() || !model->GetInstructionInfo(StEntryPath(name), entry))
        return false;
    info.strName = entry.strSpec.isEmpty() ? name.trimmed().toUpper() : entry.strSpec;
    info.nRecord = entry.nCode;
    info.nClass = entry.nInsType;
    info.nKind = CallKindOfClass(entry.nInsType);
    const QString path = StEntryPath(name) + QStringLiteral("/operand");
    QStringList descriptions, names;
    QList<quint32> types, directions, fills;
    model->GetOperandTexts(path, descriptions, names);
    model->GetOperandTypes(path, types, directions, &fills);
    // The lists may differ in length, and value(i) gives an empty text or 0 past the end: with
    // three names and two types the third operand has type 0.
    const qsizetype count = std::max({descriptions.size(), names.size(), types.size()});
    // An entry without operands must not count as one with named parameters, so the flag starts
    // from the count.
    bool allNamed = count > 0;
    for (qsizetype i = 0; i < count; ++i) {
        tagCallOperand operand;
        operand.strName = names.value(i);
        operand.strDescription = ModelText(descriptions.value(i));
        operand.nDirection = int(directions.value(i));
        operand.dwType = types.value(i);
        operand.dwFill = fills.value(i);
        allNamed = allNamed && !operand.strName.isEmpty();
        info.operands.append(operand);
    }
    // The catalogue carries no parameter-style flag: an entry whose every operand has a name is called
    // with named parameters.
    info.bNamedParams = allNamed;
    // An entry that was found but carries kNoRecord as its number also gives false, though the
    // record is filled by then.
    return info.nRecord != tagCallPOUInfo::kNoRecord;
}

QString QueryCallDescription(IInstructionDobrin* model, const QString& name) {
    QString text;
    if (!model || !model->GetDescription(name.trimmed(), text, 1))
        return {};
    return ModelText(text);
}

QString CallTypeText(std::uint32_t dataType) {
    static const struct {
        std::uint32_t bits;
        const char* text;
    } kTypes[] = {
        {ZQM_DATA_BOOL, "BOOL"},
        {ZQM_DATA_WORD | ZQM_DATA_INT, "INT"},
        {ZQM_DATA_DWORD | ZQM_DATA_DINT, "DINT"},
        {ZQM_DATA_REAL, "REAL"},
        {ZQM_DATA_POINTER, "POINTER"},
        {ZQM_DATA_STRING, "STRING"},
    };
    QStringList parts;
    for (const auto& type : kTypes) {
        // One matching bit is enough, so the word bit, the int bit or both give a single INT. The
        // parts follow the order of the table, unknown bits add nothing, and 0 gives an empty
        // text.
        if (dataType & type.bits)
            parts << QString::fromLatin1(type.text);
    }
    return parts.join(u'|');
}
