/*
 * Serves module queries from a shared, read-only description. Each lookup finds a module by name
 * or identifier and copies its fields into the caller's variables; if nothing matches it returns 0
 * and leaves them as they were. LoadSpecModal goes further and has FillModuleRecord fill a whole
 * system block record. Queries with a bLeft argument search that side only, while the two channel
 * queries take a name alone and try the right side first.
 */
#include "dobrin/extmoduledobrin.h"

#include "baslet/sysblock/extmodule.h"
#include "dobrin/extmodulefill.h"

namespace dobrin {

namespace {

// The two lists run in parallel: the key at position i belongs to the id at position i. Earlier
// contents are removed, so a module without modes gives two empty lists.
void SplitModes(const QList<ModuleMode>& modes, QList<quint16>& ids, QStringList& keys) {
    ids.clear();
    keys.clear();
    for (const ModuleMode& mode : modes) {
        ids << mode.wId;
        keys << mode.strKey;
    }
}

} // namespace

CSpecModalDobrin::CSpecModalDobrin(std::shared_ptr<const CSpecModuleDescription> desc)
    : m_desc(std::move(desc)) {}

void CSpecModalDobrin::Release() {
    delete this;
}

// Any non-zero bLeft means the left side. The names keep the order of the description.
int CSpecModalDobrin::GetModuleNames(QStringList& names, int bLeft) {
    names.clear();
    for (const CModuleDesc& module : m_desc->modules)
        if (module.bLeft == (bLeft != 0))
            names << module.strName;
    return 1;
}

int CSpecModalDobrin::FindModuleByName(const QString& name, int& nType, quint16& wId, int& nPicture,
                                       int& nCount, int bLeft) {
    const CModuleDesc* module = m_desc->FindByName(name, bLeft != 0);
    if (!module)
        return 0;
    nType = module->nType;
    wId = module->wId;
    nPicture = module->nPicture;
    // Either the packed INOUTNUM or a plain channel count, as Count decides; callers have to
    // expect both forms.
    nCount = module->Count();
    return 1;
}

int CSpecModalDobrin::FindModule(quint16 wId, QString& nameKey, int& nType, int& nPicture, int& nCount,
                                 int bLeft) {
    const CModuleDesc* module = m_desc->FindById(wId, bLeft != 0);
    if (!module)
        return 0;
    nameKey = module->strName;
    nType = module->nType;
    nPicture = module->nPicture;
    nCount = module->Count();
    return 1;
}

int CSpecModalDobrin::LoadSpecModal(SpecModal* module, int bLeft) {
    if (!module)
        return 0;
    // The name is the module's key; callers that only know the identifier leave it empty.
    const CModuleDesc* desc = m_desc->FindByName(module->strName, bLeft != 0);
    // The identifier is tried only when the name finds nothing. 0 is excluded because a module
    // described without an Identifier also carries 0 and would match by accident.
    if (!desc && module->wId != 0)
        desc = m_desc->FindById(module->wId, bLeft != 0);
    if (!desc)
        return 0;
    // FillModuleRecord does not set the name, so it is written here; a caller that knew only the
    // identifier gets the key for later lookups by name.
    module->strName = desc->strName;
    FillModuleRecord(*desc, *module);
    return 1;
}

int CSpecModalDobrin::GetChannelModes(const QString& name, int& nClosedIn, int& nClosedOut,
                                      QList<quint16>& inModes, QStringList& inKeys, QList<quint16>& outModes,
                                      QStringList& outKeys) {
    // If both sides have a module of this name, the right one answers.
    const CModuleDesc* module = m_desc->FindByName(name);
    if (!module)
        return 0;
    nClosedIn = int(module->values.value(QStringLiteral("CHCloseValueIn"), 0));
    nClosedOut = int(module->values.value(QStringLiteral("CHCloseValueOut"), 0));
    SplitModes(module->inModes, inModes, inKeys);
    SplitModes(module->outModes, outModes, outKeys);
    return 1;
}

// A value the description lacks comes back as 0 with a result of 1, so the caller cannot tell it
// from a described 0.
int CSpecModalDobrin::GetChannelDefaults(const QString& name, int& nLow, int& nHigh, int& nAverage) {
    const CModuleDesc* module = m_desc->FindByName(name);
    if (!module)
        return 0;
    nLow = int(module->values.value(QStringLiteral("LowPoint"), 0));
    nHigh = int(module->values.value(QStringLiteral("HighPoint"), 0));
    nAverage = int(module->values.value(QStringLiteral("SampleCount"), 0));
    return 1;
}

} // namespace dobrin
