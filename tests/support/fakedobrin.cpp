/*
 * Answers hardware, instruction and module queries from in-memory tables that a test fills in.
 * Lookups return 1 and set their outputs on a hit, and return 0 with the outputs untouched on a
 * miss. The factory registers itself with IDobrinCreater and keeps one prototype of each fake; a
 * create call hands out a heap copy that deletes itself on Release. Prototypes must therefore be
 * set up before the code under test creates its objects, since later changes do not reach copies
 * already made.
 */
#include "fakedobrin.h"

#include "baslet/sysblock/extmodule.h"

#include <algorithm>

namespace {

// Octal kinds answer base-8 queries in written form: the octal digits read as a decimal number.
int WrittenForm(int nNumber, int nOwnBase, int nBase) {
    // Both bases must be 8 for a conversion: X asked in base 10 keeps 255, and M asked in base 8
    // keeps 7999.
    if (nBase != 8 || nOwnBase != 8)
        return nNumber;
    // 255 is written 377 in octal, so the result is the decimal number 377.
    return QString::number(nNumber, 8).toInt();
}

// Shared by the four code-to-key queries of the hardware fake; an unknown code leaves key as it
// was.
template <typename Map> int LookupKey(const Map& map, int nCode, QString& key) {
    auto it = map.constFind(nCode);
    if (it == map.constEnd())
        return 0;
    key = *it;
    return 1;
}

// "//INSTRUCTION_DESC/INSTRUCTION/MOV/operand" -> ("INSTRUCTION", "MOV"); a bare name -> ("INSTRUCTION",
// name).
QPair<QString, QString> SplitEntryPath(const QString& path) {
    if (!path.startsWith(QLatin1String("//")))
        return {QStringLiteral("INSTRUCTION"), path.toUpper()};
    // parts[0] is the document root and is ignored, as is whatever follows the name.
    const QStringList parts = path.mid(2).split(QLatin1Char('/'));
    // A path without root, section and name yields two empty strings, which FindByPath then looks
    // up as an empty name among the ordinary instructions.
    if (parts.size() < 3)
        return {};
    return {parts[1], parts[2].toUpper()};
}

} // namespace

FakeHardwareDobrin::FakeHardwareDobrin() {
    // Each entry holds first number, last number and base. The limits are plain numbers even for
    // the octal kinds and are converted only when queried. Keys are upper case because the lookups
    // convert letters to upper case.
    ranges = {
        {QStringLiteral("X"), {0, 255, 8}},   {QStringLiteral("Y"), {0, 255, 8}},
        {QStringLiteral("M"), {0, 7999, 10}}, {QStringLiteral("S"), {0, 1023, 10}},
        {QStringLiteral("T"), {0, 255, 10}},  {QStringLiteral("C"), {0, 255, 10}},
        {QStringLiteral("D"), {0, 7999, 10}}, {QStringLiteral("SM"), {0, 511, 10}},
        {QStringLiteral("SD"), {0, 511, 10}}, {QStringLiteral("Z"), {0, 15, 10}},
        {QStringLiteral("V"), {0, 63, 10}},   {QStringLiteral("LM"), {0, 63, 10}},
    };
    SetCharacter(QStringLiteral("BatterySupport"), 1);
    SetCharacter(QStringLiteral("MaxModalCount"), 16);
    SetCharacter(QStringLiteral("ElemMemoryType"), 1);
    progLimit.MaxSubProg = 64;
    progLimit.MaxPID = 32;
}

void FakeHardwareDobrin::SetCharacter(const QString& name, quint32 value) {
    // The value is noted by name only if the structure took it, so GetModCharacter and
    // GetModCharacterValue agree. A name that SetModCharacterField rejects is dropped without a
    // sign, so a misspelt one changes nothing.
    if (SetModCharacterField(character, name, value))
        characterValues[name] = value;
}

void FakeHardwareDobrin::Release() {
    // Counted before the possible delete, after which no member may be touched. Objects a test
    // owns itself leave bDeleteOnRelease off, survive the call and can have their count checked.
    ++nReleaseCount;
    if (bDeleteOnRelease)
        delete this;
}

int FakeHardwareDobrin::GetRunErrorText(int nCode, QString& text, QString* detail) {
    auto it = runErrors.constFind(nCode);
    if (it == runErrors.constEnd())
        return 0;
    text = it->first;
    // detail is optional and may be null; text is not.
    if (detail)
        *detail = it->second;
    return 1;
}

int FakeHardwareDobrin::GetExpModTypeKey(int nType, QString& key) {
    return LookupKey(expModTypeKeys, nType, key);
}
int FakeHardwareDobrin::GetCommModTypeKey(int nType, QString& key) {
    return LookupKey(commModTypeKeys, nType, key);
}
int FakeHardwareDobrin::GetBatteryStateKey(int nCode, QString& key) {
    return LookupKey(batteryStateKeys, nCode, key);
}
int FakeHardwareDobrin::GetRunStateKey(int nCode, QString& key) {
    return LookupKey(runStateKeys, nCode, key);
}

int FakeHardwareDobrin::GetZqmCapability(tagZqmCapability& out) {
    if (!bHasCapability)
        return 0;
    out = capability;
    return 1;
}

int FakeHardwareDobrin::GetIntTable(QMap<int, QString>& table) {
    table = intTable;
    return 1;
}

int FakeHardwareDobrin::GetIntPriority(QByteArray& priorities) {
    priorities = intPriority;
    return 1;
}

// The limits follow the base the caller asks in, while nOwnBase reports the kind's own. X asked in
// base 8 gives 0, 377 and 8; asked in base 10 it gives 0, 255 and 8.
int FakeHardwareDobrin::GetSoftElementRange(const QString& letters, int nBase, int& nFirst, int& nLast,
                                            int& nOwnBase) {
    auto it = ranges.constFind(letters.toUpper());
    if (it == ranges.constEnd())
        return 0;
    nFirst = WrittenForm(it->nFirst, it->nBase, nBase);
    nLast = WrittenForm(it->nLast, it->nBase, nBase);
    nOwnBase = it->nBase;
    return 1;
}

int FakeHardwareDobrin::GetModCharacter(tagModCharacter& out) {
    out = character;
    return 1;
}

int FakeHardwareDobrin::GetModCharacterValue(const QString& name, quint32& value) {
    // Matched exactly as spelt, unlike element letters, which are converted to upper case first.
    auto it = characterValues.constFind(name);
    if (it == characterValues.constEnd())
        return 0;
    value = *it;
    return 1;
}

int FakeHardwareDobrin::GetProgLimit(tagProgLimit& limit) {
    limit = progLimit;
    return 1;
}

int FakeHardwareDobrin::CheckSpecRegister(const QString& letters, int nNumber) {
    auto it = ranges.constFind(letters.toUpper());
    // Compares with the stored limits, both ends included and without octal conversion: the last
    // X, written 377, has to be passed as 255. Unknown letters give 0.
    return it != ranges.constEnd() && nNumber >= it->nFirst && nNumber <= it->nLast;
}

int FakeHardwareDobrin::GetElemInfo(const QString& name, qint64& lower, qint64& upper) {
    // The name is converted to upper case but the table's keys are not, so tests must enter them
    // in upper case. The same holds for readOnly.
    auto it = valueLimits.constFind(name.toUpper());
    if (it == valueLimits.constEnd())
        return 0;
    lower = it->first;
    upper = it->second;
    return 1;
}

int FakeHardwareDobrin::IsReadOnlyElement(const QString& name) {
    return readOnly.contains(name.toUpper());
}

int FakeHardwareDobrin::GetCPUVersion(QString& version) {
    version = cpuVersion;
    return 1;
}

int FakeHardwareDobrin::GetModuleName(QString& name) {
    name = moduleName;
    return 1;
}

int FakeHardwareDobrin::GetDefMainModule(QString& name) {
    name = defMainModule;
    return 1;
}

FakeInstructionDobrin::FakeInstructionDobrin() {
    registerTypeMasks = {{QStringLiteral("X"), 1},   {QStringLiteral("Y"), 1},  {QStringLiteral("M"), 1},
                         {QStringLiteral("S"), 1},   {QStringLiteral("SM"), 1}, {QStringLiteral("LM"), 1},
                         {QStringLiteral("T"), 7},   {QStringLiteral("C"), 31}, {QStringLiteral("D"), 62},
                         {QStringLiteral("SD"), 30}, {QStringLiteral("Z"), 6},  {QStringLiteral("V"), 62}};
}

// Adding a name again, in whatever case, replaces its operands but keeps its other fields. The
// returned reference lets a test fill in the rest; it points into the table, so finish with it
// before the table changes.
FakeInstruction& FakeInstructionDobrin::AddInstruction(const QString& mnemonic,
                                                       const QList<FakeOperand>& operands) {
    FakeInstruction& entry = instructions[mnemonic.toUpper()];
    entry.info.strName = mnemonic.toUpper();
    // Kept equal to the operand list so that GetInstructionInfo and GetOperandCount report the
    // same total.
    entry.info.nOperandNum = int(operands.size());
    entry.operands = operands;
    return entry;
}

void FakeInstructionDobrin::Release() {
    ++nReleaseCount;
    if (bDeleteOnRelease)
        delete this;
}

const FakeInstruction* FakeInstructionDobrin::FindByPath(const QString& path) const {
    const auto [section, name] = SplitEntryPath(path);
    // Any section other than STINSTRUCTION, an empty one included, falls to the ordinary table.
    // Names arrive in upper case, so keys entered directly into stInstructions must be too.
    const auto& table = section == QLatin1String("STINSTRUCTION") ? stInstructions : instructions;
    auto it = table.constFind(name);
    return it == table.constEnd() ? nullptr : &*it;
}

int FakeInstructionDobrin::GetAllILOperand(QStringList& names) {
    names = instructions.keys();
    return 1;
}

int FakeInstructionDobrin::GetOperandTypes(const QString& path, QList<quint32>& dataTypes,
                                           QList<quint32>& directions, QList<quint32>* optional) {
    const FakeInstruction* entry = FindByPath(path);
    if (!entry)
        return 0;
    // The lists are cleared only once the entry is found, so a miss leaves the caller's contents
    // alone. Afterwards index i in each list belongs to operand i.
    dataTypes.clear();
    directions.clear();
    if (optional)
        optional->clear();
    for (const FakeOperand& op : entry->operands) {
        dataTypes << op.dwDataType;
        directions << op.dwIoType;
        if (optional)
            *optional << op.dwOptional;
    }
    return 1;
}

int FakeInstructionDobrin::GetOperandInputTypes(const QString& path, QList<quint32>& masks,
                                                QList<quint32>& indexMasks) {
    const FakeInstruction* entry = FindByPath(path);
    if (!entry)
        return 0;
    masks.clear();
    indexMasks.clear();
    for (const FakeOperand& op : entry->operands) {
        masks << op.dwInputType;
        indexMasks << op.dwIndexType;
    }
    return 1;
}

int FakeInstructionDobrin::GetOperandTexts(const QString& path, QStringList& descriptions,
                                           QStringList& names) {
    const FakeInstruction* entry = FindByPath(path);
    if (!entry)
        return 0;
    descriptions.clear();
    names.clear();
    for (const FakeOperand& op : entry->operands) {
        descriptions << op.strDesc;
        names << op.strName;
    }
    return 1;
}

int FakeInstructionDobrin::GetOperandCount(const QString& path, int& nMin, int& nMax) {
    const FakeInstruction* entry = FindByPath(path);
    if (!entry)
        return 0;
    nMax = int(entry->operands.size());
    // The minimum counts operands whose dwOptional is 0: three operands, one of them optional,
    // give nMin 2 and nMax 3.
    nMin = int(std::count_if(entry->operands.begin(), entry->operands.end(),
                             [](const FakeOperand& op) { return op.dwOptional == 0; }));
    return 1;
}

// The range is kept per instruction, so the operand index is ignored.
int FakeInstructionDobrin::GetOperandKnRange(const QString& mnemonic, int, int& nMax, int& nMin,
                                             quint32& flags) {
    const FakeInstruction* entry = FindByPath(mnemonic);
    if (!entry)
        return 0;
    nMax = entry->nKnMax;
    nMin = entry->nKnMin;
    flags = entry->dwKnFlags;
    return 1;
}

int FakeInstructionDobrin::GetInstructTypes(const QString& path, QStringList& types, QStringList& captions) {
    // Group paths are compared as written, with neither the splitting nor the upper case used for
    // instruction paths.
    auto it = groups.constFind(path);
    if (it == groups.constEnd())
        return 0;
    types.clear();
    captions.clear();
    for (const FakeGroup& group : *it) {
        types << group.strType;
        captions << group.strCaption;
    }
    return 1;
}

int FakeInstructionDobrin::GetInstructions(const QString& path, const QString& type, QStringList& names,
                                           int bImages, QList<int>& images, int) {
    // An unknown path yields an empty list, so the loop is skipped and 0 returned. The first group
    // with the wanted type wins.
    for (const FakeGroup& group : groups.value(path)) {
        if (group.strType != type)
            continue;
        names = group.members;
        if (bImages) {
            images.clear();
            for (int i = 0; i < group.members.size(); ++i)
                images << entryImages.value(group.members[i], i);
        }
        return 1;
    }
    return 0;
}

int FakeInstructionDobrin::GetGroupCaption(const QString& path, int nType, QString& caption) {
    for (const FakeGroup& group : groups.value(path)) {
        // The number is compared as text: 3 finds a group of type "3" but not "03".
        if (group.strType == QString::number(nType)) {
            caption = group.strCaption;
            return 1;
        }
    }
    return 0;
}

int FakeInstructionDobrin::GetInstructionInfo(const QString& nameOrPath, tagInstructionInfo& info) {
    const FakeInstruction* entry = FindByPath(nameOrPath);
    if (!entry)
        return 0;
    info = entry->info;
    return 1;
}

int FakeInstructionDobrin::GetDescription(const QString& mnemonic, QString& text, int) {
    const FakeInstruction* entry = FindByPath(mnemonic);
    if (!entry)
        return 0;
    text = entry->strDescription;
    return 1;
}

int FakeInstructionDobrin::GetElemType(const QString& mnemonic, int& nKind, int) {
    const FakeInstruction* entry = FindByPath(mnemonic);
    if (!entry)
        return 0;
    nKind = entry->info.nElemType;
    return 1;
}

quint32 FakeInstructionDobrin::GetRegisterTypeMask(const QString& letters) {
    // Letters without an entry give 0, a mask with no type in it.
    return registerTypeMasks.value(letters.toUpper(), 0);
}

int FakeInstructionDobrin::IsExtendIndex() {
    return bExtendIndex;
}

int FakeInstructionDobrin::GetCastTypes(QList<tagCastType>& kinds) {
    kinds = castTypes;
    return 1;
}

// Lists the kinds sharing at least one bit with mask: for mask 6 a kind of type 4 is named and one
// of type 1 is not. No match still returns 1, with an empty list.
int FakeInstructionDobrin::GetKindNamesByType(quint32 mask, QStringList& names) {
    names.clear();
    for (const tagCastType& kind : castTypes)
        if (kind.bHasType && (kind.dwType & mask))
            names << kind.strName;
    return 1;
}

const FakeModule* FakeSpecModalDobrin::Find(const QString& name, int bLeft) const {
    // bLeft comes as an int, so it is reduced to a bool first; otherwise a value such as 2 would
    // match neither side. The same name may stand on both sides as separate entries.
    for (const FakeModule& module : modules)
        if (module.strName == name && module.bLeft == (bLeft != 0))
            return &module;
    return nullptr;
}

int FakeSpecModalDobrin::GetModuleNames(QStringList& names, int bLeft) {
    names.clear();
    for (const FakeModule& module : modules)
        if (module.bLeft == (bLeft != 0))
            names << module.strName;
    return 1;
}

int FakeSpecModalDobrin::FindModuleByName(const QString& name, int& nType, quint16& wId, int& nPicture,
                                          int& nCount, int bLeft) {
    const FakeModule* module = Find(name, bLeft);
    if (!module)
        return 0;
    nType = module->nType;
    wId = module->wId;
    nPicture = module->nPicture;
    nCount = module->nCount;
    return 1;
}

int FakeSpecModalDobrin::FindModule(quint16 wId, QString& nameKey, int& nType, int& nPicture, int& nCount,
                                    int bLeft) {
    for (const FakeModule& module : modules) {
        // Ids are matched per side too, and the first match in list order wins.
        if (module.wId == wId && module.bLeft == (bLeft != 0)) {
            nameKey = module.strName;
            nType = module.nType;
            nPicture = module.nPicture;
            nCount = module.nCount;
            return 1;
        }
    }
    return 0;
}

int FakeSpecModalDobrin::LoadSpecModal(SpecModal* module, int bLeft) {
    const FakeModule* known = module ? Find(module->strName, bLeft) : nullptr;
    // A module's own nFillResult overrides the general nLoadResult unless it is negative. With
    // nLoadResult 1, a module set to 0 fails while the others load. A null module or unknown name
    // gets nLoadResult and nothing is filled in.
    const int result = known && known->nFillResult >= 0 ? known->nFillResult : nLoadResult;
    if (result && known) {
        module->wId = known->wId;
        module->nKind = known->nType;
        module->nPrivate1 = known->nPicture;
        // The count is clamped to 0..kSpecChannels, so a negative nCount gives no channels instead
        // of a huge size.
        module->arrChannels.resize(size_t(qBound(0, known->nCount, kSpecChannels)));
    }
    return result;
}

int FakeSpecModalDobrin::GetChannelModes(const QString& name, int& nClosedIn, int& nClosedOut,
                                         QList<quint16>& inModes, QStringList& inKeys,
                                         QList<quint16>& outModes, QStringList& outKeys) {
    // The caller names no side, so entries with bLeft off are tried first and left ones after; a
    // name on both sides gives the former. GetChannelDefaults does the same.
    const FakeModule* module = Find(name, 0);
    if (!module)
        module = Find(name, 1);
    if (!module)
        return 0;
    nClosedIn = module->nClosedIn;
    nClosedOut = module->nClosedOut;
    inModes = module->inModes;
    inKeys = module->inKeys;
    outModes = module->outModes;
    outKeys = module->outKeys;
    return 1;
}

int FakeSpecModalDobrin::GetChannelDefaults(const QString& name, int& nLow, int& nHigh, int& nAverage) {
    const FakeModule* module = Find(name, 0);
    if (!module)
        module = Find(name, 1);
    if (!module)
        return 0;
    nLow = module->nLow;
    nHigh = module->nHigh;
    nAverage = module->nAverage;
    return 1;
}

void FakeSpecModalDobrin::Release() {
    ++nReleaseCount;
    if (bDeleteOnRelease)
        delete this;
}

FakeDobrinFactory::FakeDobrinFactory() {
    // The registration is global, so the factory must outlive all code that creates through it.
    // The destructor clears it without restoring an earlier factory, so only one should live at a
    // time.
    IDobrinCreater::SetFactory(this);
}

FakeDobrinFactory::~FakeDobrinFactory() {
    IDobrinCreater::SetFactory(nullptr);
}

bool FakeDobrinFactory::Knows(const QString& path) const {
    // An empty unknownPath excludes no path; otherwise just that one is refused. With bKnowsModels
    // off every path is.
    return bKnowsModels && (unknownPath.isEmpty() || path != unknownPath);
}

int FakeDobrinFactory::SupportedQuery(const QString&, QList<tagZqmLib>& libs) {
    libs = models;
    return 1;
}

int FakeDobrinFactory::GetModuleInfo(tagZqmLib& lib) {
    for (const tagZqmLib& model : models) {
        // lib is both question and answer: its strLibPath selects the model, then the whole
        // structure is overwritten.
        if (model.strLibPath == lib.strLibPath) {
            lib = model;
            return 1;
        }
    }
    return 0;
}

int FakeDobrinFactory::SupportXml() {
    return 1;
}

int FakeDobrinFactory::CreateZQMDobrin(const QString& libraryPath, IHardwareDobrin** hw,
                                       IInstructionDobrin** ins) {
    // Checked before anything is allocated, so the caller gets both objects or neither, and on 0
    // its pointers are unchanged.
    if (!hw || !ins || !Knows(libraryPath))
        return 0;
    auto* hwCopy = new FakeHardwareDobrin(hardware);
    auto* insCopy = new FakeInstructionDobrin(instruction);
    // Set on the copies and not on the prototypes, which belong to the factory and must not delete
    // themselves.
    hwCopy->bDeleteOnRelease = true;
    insCopy->bDeleteOnRelease = true;
    *hw = hwCopy;
    *ins = insCopy;
    // One call counts as two objects, since each is released on its own.
    nCreated += 2;
    return 1;
}

ISpecModalDobrin* FakeDobrinFactory::CreateSpecModalDobrin(const QString& libraryPath) {
    // Null stands for a model without module data as well as for an unknown path, and neither is
    // counted in nCreated.
    if (!bHasSpecModal || !Knows(libraryPath))
        return nullptr;
    auto* copy = new FakeSpecModalDobrin(specModal);
    copy->bDeleteOnRelease = true;
    ++nCreated;
    return copy;
}

// This kind and the four below have no fake, so code under test gets null for them whatever the
// path.
IProjectDobrin* FakeDobrinFactory::CreateProjectDobrin(const QString&, int) {
    return nullptr;
}
IEsiDobrin* FakeDobrinFactory::CreateEsiDobrin(const QString&) {
    return nullptr;
}
IEthercatDobrin* FakeDobrinFactory::CreateEthercatDobrin(const QString&) {
    return nullptr;
}
IErrorDobrin* FakeDobrinFactory::CreateErrorDobrin(const QString&) {
    return nullptr;
}
IFerrowDobrin* FakeDobrinFactory::CreateFerrowDobrin(const QString&) {
    return nullptr;
}
