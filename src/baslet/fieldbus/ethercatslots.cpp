// Start-up downloads of a slave's PDOs, the 0xF030 slot parameters, slot modules placed into and taken
// out of a slave, and texts of start parameters from the object dictionaries.
#include "baslet/fieldbus/ethercatslave.h"

#include "platform/exceptions.h"

#include <algorithm>

namespace {
// Packs one download step; the remaining fields of the parameter keep their defaults.
tagStartParam MakeParam(const QString& comment, quint16 index, quint8 sub, quint16 bits, quint32 value) {
    tagStartParam param;
    param.wIndex = index;
    param.bySub = sub;
    param.wBitSize = bits;
    param.dwValue = value;
    param.strComment = comment;
    return param;
}

// "0x%04X"
QString Hex4(quint16 value) {
    // Only the digits are upper-cased, after the prefix is set apart, so the x stays small: 0x1a00
    // gives "0x1A00".
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// Steps of assigning the assigned PDOs of one direction to its assignment object.
void AppendAssignment(QList<tagStartParam>& list, const QList<tagGroupPDO>& groups, quint16 object) {
    const QString name = QString::number(object, 16).toUpper();
    // The sub-index counts assigned groups only, so the sub-indices stay gapless: with groups
    // assigned, unassigned, assigned, the first goes to sub-index 1 and the third to 2.
    quint8 k = 0;
    for (const tagGroupPDO& group : groups)
        if (group.byAssigned) {
            ++k;
            list.append(MakeParam(QStringLiteral("Download %1:%2 index").arg(name).arg(k), object, k, 16,
                                  group.wIndex));
        }
    // Sub-index 0 comes last and holds the number of indexes just listed. With no assigned group
    // it is the only step and writes 0.
    list.append(MakeParam(QStringLiteral("Download %1 count").arg(name), object, 0, 8, k));
}

// Steps of mapping every PDO of one direction, assigned or not.
void AppendMapping(QList<tagStartParam>& list, const QList<tagGroupPDO>& groups) {
    // Each PDO gets its own run of steps: clear the count, write the entries from sub-index 1 up,
    // then write the count. A group without entries ends with a count of 0.
    for (const tagGroupPDO& group : groups) {
        const QString pdo = Hex4(group.wIndex);
        list.append(MakeParam(QStringLiteral("Clear PDO %1").arg(pdo), group.wIndex, group.bySub, 8, 0));
        quint8 j = 0;
        for (const tagStartParam& entry : group.lstEntry) {
            ++j;
            // Index in the high word, then sub-index, then bit size in the low byte: 0x6040,
            // sub-index 0, 16 bits gives 0x60400010.
            const quint32 value =
                quint32(entry.wIndex) << 16 | quint32(entry.bySub) << 8 | (entry.wBitSize & 0xFF);
            list.append(MakeParam(QStringLiteral("Download PDO %1:%2 entry").arg(pdo).arg(j), group.wIndex, j,
                                  32, value));
        }
        list.append(
            MakeParam(QStringLiteral("Download PDO %1 count").arg(pdo), group.wIndex, group.bySub, 8, j));
    }
}

// Refreshes the descriptive part of a group from the first known group with its index. Entries and
// the assigned flag stay as the caller has them, and without a match nothing changes.
int UpdatePdoFrom(const QList<tagGroupPDO>& source, tagGroupPDO& group) {
    for (const tagGroupPDO& known : source)
        if (known.wIndex == group.wIndex) {
            group.strName = known.strName;
            group.bFixed = known.bFixed;
            group.arrExclude = known.arrExclude;
            return 1;
        }
    return 0;
}

// Removes the first group of the list with that PDO index.
void RemoveFirstGroup(QList<tagGroupPDO>& list, quint16 index) {
    // Removes one group at most, so another group sharing the index stays in the list.
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const tagGroupPDO& g) { return g.wIndex == index; });
    if (it != list.end())
        list.erase(it);
}

// The first parameter of the list with the same index and sub-index, or null.
template <typename List> auto* FindParam(List& list, const tagStartParam& like) {
    // The result points into the list itself, so writing through it changes the stored parameter.
    // It holds only until the list is next modified.
    const auto it = std::find_if(list.begin(), list.end(), [&](const tagStartParam& p) {
        return p.wIndex == like.wIndex && p.bySub == like.bySub;
    });
    return it == list.end() ? nullptr : &*it;
}

QString InstanceName(const QString& name, int slot) {
    // Slots count from 0 in the code but from 1 in names: slot 0 of "DI16" becomes "DI16_1".
    return QStringLiteral("%1_%2").arg(name).arg(slot + 1);
}

// The module's PDO groups of one direction, shifted for the slot.
QList<tagGroupPDO> PlacedGroups(const QList<tagGroupPDO>& groups, quint16 pdoShift, quint16 objShift,
                                const QString& name) {
    QList<tagGroupPDO> placed;
    // The group is taken by value, so the shifts below land in a copy and the module list keeps
    // its unshifted indexes for the next slot.
    for (tagGroupPDO group : groups) {
        group.wIndex = quint16(group.wIndex + pdoShift);
        group.strModule = name;
        for (tagStartParam& entry : group.lstEntry)
            entry.wIndex = quint16(entry.wIndex + objShift);
        // Exclusions name other PDOs by index, so they move by the PDO shift like the groups
        // themselves, while entries refer to objects and move by the object shift.
        for (quint16& exclude : group.arrExclude)
            exclude = quint16(exclude + pdoShift);
        placed.append(group);
    }
    return placed;
}
} // namespace

int LookupObjectTexts(tagStartParam& param, const EtherCATObjectMap& objects) {
    const auto it = objects.constFind(param.wIndex);
    if (it == objects.constEnd())
        return 0;
    const tagEtherCATItem* found = nullptr;
    // An object without sub-items answers sub-index 0 from its head. Once it has sub-items, even
    // sub-index 0 must be found among them. On failure the parameter is left untouched.
    if (param.bySub == 0 && it->lstSubItems.isEmpty())
        found = &it->head;
    else
        for (const tagEtherCATItem& sub : it->lstSubItems)
            if (sub.dwSub == param.bySub) {
                found = &sub;
                break;
            }
    if (!found)
        return 0;
    param.strComment = found->strName;
    param.strText = found->strText;
    return 1;
}

int tagEtherCATModule::UpdatePdoParam(tagGroupPDO& group, int transmit) const {
    return UpdatePdoFrom(transmit ? arrTxPdo : arrRxPdo, group);
}

// Returns the first module with that identifier, as a pointer into arrModules that is valid only
// while that list is unchanged.
const tagEtherCATModule* tagEtherCATModules::Find(quint32 ident) const {
    for (const tagEtherCATModule& module : arrModules)
        if (module.dwIdent == ident)
            return &module;
    return nullptr;
}

int tagEtherCATModules::GetModuleData(quint32 ident, int slot, tagEtherCATModule& out) const {
    const tagEtherCATModule* module = Find(ident);
    if (!module)
        return 0;
    // Slot 0 keeps the module's own indexes and each further slot adds one increment: with wPdoInc
    // 0x10, slot 2 shifts by 0x20, so PDO 0x1600 becomes 0x1620.
    const quint16 pdoShift = quint16(module->wPdoInc * slot);
    const quint16 objShift = quint16(module->wObjInc * slot);
    out = *module;
    // The instance name is set before the groups are placed, because each placed group takes it as
    // its strModule.
    out.strName = InstanceName(module->strName, slot);
    out.arrTxPdo = PlacedGroups(module->arrTxPdo, pdoShift, objShift, out.strName);
    out.arrRxPdo = PlacedGroups(module->arrRxPdo, pdoShift, objShift, out.strName);
    for (tagStartParam& param : out.lstStartParam)
        param.wIndex = quint16(param.wIndex + objShift);
    // The map is keyed by object index, so shifting the objects means inserting them again under
    // new keys. The head and every sub-item get the same index as the key.
    out.mapObjects.clear();
    for (tagEtherCATObject object : module->mapObjects) {
        const quint32 index = object.head.dwIndex + quint32(module->wObjInc) * quint32(slot);
        object.head.dwIndex = index;
        for (tagEtherCATItem& sub : object.lstSubItems)
            sub.dwIndex = index;
        out.mapObjects.insert(index, object);
    }
    return 1;
}

QString tagEtherCATModules::GetModuleName(quint32 ident, int slot) const {
    if (ident == 0)
        return {};
    // An identifier the list lacks still gets a readable name: slot 2 shows "Unknown_3". Only
    // identifier 0, an empty slot, gives an empty text.
    const tagEtherCATModule* module = Find(ident);
    return module ? InstanceName(module->strName, slot) : QStringLiteral("Unknown_%1").arg(slot + 1);
}

QString tagEtherCATModules::GetModuleClass(quint32 ident) const {
    const tagEtherCATModule* module = Find(ident);
    return module ? module->strClass : QString();
}

void tagEtherCATCfg::UpdateStartParam(tagStartParam& param) const {
    LookupObjectTexts(param, mapObjects);
}

int tagEtherCATCfg::GetStartParam(tagEtherCATItem& item) const {
    const auto it = mapObjects.constFind(item.dwIndex);
    if (it == mapObjects.constEnd())
        return 0;
    // Follows the same rule for sub-index 0 as LookupObjectTexts, but replaces the whole item
    // instead of its texts.
    if (item.dwSub == 0 && it->lstSubItems.isEmpty()) {
        item = it->head;
        return 1;
    }
    for (const tagEtherCATItem& sub : it->lstSubItems)
        if (sub.dwSub == item.dwSub) {
            item = sub;
            return 1;
        }
    return 0;
}

int tagEtherCATCfg::UpdatePdoParam(tagGroupPDO& group, int transmit) const {
    return UpdatePdoFrom(transmit ? arrTxPdo : arrRxPdo, group);
}

void tagEtherCATSlave::GetSysStartParamList(QList<tagStartParam>& list) const {
    // Both assignment objects are cleared before any index is written to either. Outputs then come
    // before inputs, in the assignment as in the mapping.
    list.append(MakeParam(QStringLiteral("Clear PDO 1C12"), 0x1C12, 0, 8, 0));
    list.append(MakeParam(QStringLiteral("Clear PDO 1C13"), 0x1C13, 0, 8, 0));
    AppendAssignment(list, arrRxPdo, 0x1C12);
    AppendAssignment(list, arrTxPdo, 0x1C13);
    AppendMapping(list, arrRxPdo);
    AppendMapping(list, arrTxPdo);
}

void tagEtherCATSlave::UpdateSlotStartParam() {
    if (!bSlotCfgByParam)
        return;
    // Dropping the earlier 0xF030 entries first makes repeated calls give the same list instead of
    // piling up downloads. Parameters of other indexes keep their order, and the new ones go to
    // the end.
    lstStartParam.removeIf([](const tagStartParam& p) { return p.wIndex == 0xF030; });
    lstStartParam.append(MakeParam(QStringLiteral("Clear slot cfg 0xF030 entry"), 0xF030, 0, 8, 0));
    quint32 filled = 0;
    if (bSlots)
        for (qsizetype i = 0; i < adwSlotIdent.size(); ++i)
            if (adwSlotIdent[i] != 0) {
                // The sub-index is the slot number counted from 1. For identifiers {5, 7} the
                // steps are clear, 5 to sub-index 1, 7 to sub-index 2, then count 2. With no
                // filled slot only the clear step remains.
                lstStartParam.append(MakeParam(QStringLiteral("Download slot cfg 0xF030 entry"), 0xF030,
                                               quint8(i + 1), 32, adwSlotIdent[i]));
                ++filled;
            }
    if (filled)
        lstStartParam.append(
            MakeParam(QStringLiteral("Download slot cfg 0xF030 entry count"), 0xF030, 0, 8, filled));
}

// Expects a module already placed by GetModuleData, as no index is shifted here.
void tagEtherCATSlave::AddModuleData(const tagEtherCATModule& module) {
    arrTxPdo.append(module.arrTxPdo);
    arrRxPdo.append(module.arrRxPdo);
    lstStartParam.append(module.lstStartParam);
}

int tagEtherCATSlave::DeleteSlotData(int slot) {
    if (slot < 0)
        throw CInvalidArgException(QStringLiteral("slot %1").arg(slot));
    if (slot >= adwSlotIdent.size() || adwSlotIdent[slot] == 0)
        return 0;
    // The identifier is kept aside before the slot is emptied, since it is needed to work out what
    // the module had contributed.
    const quint32 ident = adwSlotIdent[slot];
    adwSlotIdent[slot] = 0;
    tagEtherCATModule placed;
    // With a module the list does not know there are no groups or parameters to look for, yet the
    // slot did hold something, so the answer is still 1.
    if (!lstModules.GetModuleData(ident, slot, placed))
        return 1;
    // Placing the module again for the same slot yields the shifted indexes under which
    // AddModuleData stored its parts, and these select what to remove. The 0xF030 parameters are
    // not rebuilt here; that takes a call of UpdateSlotStartParam.
    for (const tagGroupPDO& group : placed.arrTxPdo)
        RemoveFirstGroup(arrTxPdo, group.wIndex);
    for (const tagGroupPDO& group : placed.arrRxPdo)
        RemoveFirstGroup(arrRxPdo, group.wIndex);
    for (const tagStartParam& param : placed.lstStartParam)
        if (tagStartParam* mine = FindParam(lstStartParam, param))
            lstStartParam.removeAt(mine - lstStartParam.data());
    return 1;
}

int tagEtherCATSlave::PlaceSlotModule(int slot, quint32 ident, tagEtherCATModule* placed) {
    // Unlike DeleteSlotData, a negative slot is answered with 0; the test has to come first, or
    // the call below would raise the error.
    if (slot < 0 || slot >= adwSlotIdent.size())
        return 0;
    // The old module must go while its identifier is still in the slot; after the overwrite its
    // groups and parameters could no longer be traced.
    DeleteSlotData(slot);
    adwSlotIdent[slot] = ident;
    tagEtherCATModule module;
    if (!lstModules.GetModuleData(ident, slot, module))
        return 0;
    AddModuleData(module);
    // The slave has its own copy by now, so the local module can be moved out to the caller.
    if (placed)
        *placed = std::move(module);
    return 1;
}

int tagEtherCATSlave::UpdateObjectParam(tagStartParam& param, const EtherCATObjectMap* objects) const {
    return objects ? LookupObjectTexts(param, *objects) : 0;
}

int tagEtherCATSlave::UpdateStartParam(tagStartParam& param, const EtherCATObjectMap* objects) const {
    // A parameter that already has a comment counts as done and is not changed. Otherwise the
    // given dictionary is tried before those of the slots.
    if (!param.strComment.isEmpty() || UpdateObjectParam(param, objects))
        return 1;
    if (!bSlots)
        return 0;
    // Each filled slot's module is placed before the lookup, because its objects must carry the
    // slot's shifted indexes to match the parameter.
    for (qsizetype i = 0; i < adwSlotIdent.size(); ++i) {
        tagEtherCATModule placed;
        if (adwSlotIdent[i] != 0 && lstModules.GetModuleData(adwSlotIdent[i], int(i), placed) &&
            LookupObjectTexts(param, placed.mapObjects))
            return 1;
    }
    return 0;
}

// Copies current values from the slave into a module placed for its slot; the shifted index and
// sub-index are the match. Parameters the slave lacks keep the module's value.
void tagEtherCATSlave::GetSlotStartParamVal(tagEtherCATModule& module) const {
    for (tagStartParam& param : module.lstStartParam)
        if (const tagStartParam* found = FindParam(lstStartParam, param))
            param.dwValue = found->dwValue;
}

// The reverse of GetSlotStartParamVal: values go back into the slave, and parameters without a
// match are skipped, not added.
void tagEtherCATSlave::SetSlotStartParamVal(const tagEtherCATModule& module) {
    for (const tagStartParam& param : module.lstStartParam)
        if (tagStartParam* found = FindParam(lstStartParam, param))
            found->dwValue = param.dwValue;
}
