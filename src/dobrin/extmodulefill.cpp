#include "dobrin/extmodulefill.h"

#include "baslet/sysblock/extmodule.h"
#include "dobrin/extmoduledescription.h"

namespace dobrin {

namespace {

// Register names in the record's fixed slots; the dialogs address them by slot, the description by name.
constexpr const char* kModuleSlots[7] = {"BFMTransSpeed", "BFMIdentify", "BFMVersion", "BFMErrorState",
                                         "BFMOverflow",   "BFMConfirm1", "BFMConfirm2"};
// Channel slots: mode in, mode out, averaging count, average and current value, the two standard
// (X) and two measured (Y) calibration values, two unused slots, the NTC constant.
constexpr const char* kChannelSlots[12] = {"BFMModeIn",   "BFMModeOut", "BFMAvgCount", "BFMAvgValue",
                                           "BFMCurValue", "BFMX0",      "BFMX1",       "BFMY0",
                                           "BFMY1",       nullptr,      nullptr,       "BFMNTC"};

// A register the description lacks is no register (0xFFFF); nothing is configured yet.
BFMNode Node(const QMap<QString, BfmRef>& refs, const char* name) {
    BFMNode node;
    if (!name)
        return node;
    const auto it = refs.constFind(QLatin1String(name));
    if (it == refs.constEnd() || !it->IsRegister())
        return node;
    node.wId = quint16(it->nId);
    node.byList = quint8(it->nWRAttr & 3);
    return node;
}

} // namespace

void FillModuleRecord(const CModuleDesc& desc, SpecModal& module) {
    module.wId = desc.wId;
    module.nKind = desc.nType;
    module.nPrivate1 = desc.nPicture;
    module.nPrivate2 = qint32(desc.values.value(QStringLiteral("ErrorStateCount"), 0));
    for (size_t i = 0; i < module.M.size(); ++i)
        module.M[i] = Node(desc.refs, kModuleSlots[i]);
    if (desc.channels.isEmpty())
        return;
    module.arrChannels.assign(size_t(desc.channels.size()), SpecChannel{});
    for (qsizetype c = 0; c < desc.channels.size(); ++c) {
        const ModuleChannel& from = desc.channels[c];
        SpecChannel& to = module.arrChannels[size_t(c)];
        to.wHead = from.bInput ? 1 : 0;
        for (size_t i = 0; i < to.nodes.size(); ++i)
            to.nodes[i] = Node(from.refs, kChannelSlots[i]);
    }
}

} // namespace dobrin
