/*
 * Keeps the replaceable callbacks through which the tree opens its dialogs and lists the wizards,
 * and reads the CANopen and Modbus TCP state from the system block. Registering hands back the
 * previous callback, so a caller can put it back later. The CANopen functions choose between two
 * records by the CAN support number.
 */
#include "ladrion/workspace/treedialogs.h"

#include "baslet/sysblock/sysblockinfo.h"
#include "platform/messagebox.h"

#include <map>

namespace {

std::map<TreeDialog, TreeDialogOpener>& Openers() {
    // Built on first use, so registration works even from another file's static initialisation.
    static std::map<TreeDialog, TreeDialogOpener> openers;
    return openers;
}

GuideLister& Lister() {
    static GuideLister lister;
    return lister;
}

// The mode that carries a CANopen network.
constexpr int kCanopenMasterMode = 2;

} // namespace

TreeDialogOpener RegisterTreeDialog(TreeDialog kind, TreeDialogOpener opener) {
    TreeDialogOpener previous = std::move(Openers()[kind]);
    Openers()[kind] = std::move(opener);
    return previous;
}

int OpenTreeDialog(TreeDialogRequest& request) {
    const auto found = Openers().find(request.kind);
    // An entry can exist with an empty opener, after a removal for instance; calling it would
    // throw, hence the second test.
    return found != Openers().end() && found->second ? found->second(request) : platform::IDCANCEL;
}

GuideLister SetGuideLister(GuideLister lister) {
    GuideLister previous = std::move(Lister());
    Lister() = std::move(lister);
    return previous;
}

QStringList ListGuides(const QString& configFolder) {
    return Lister() ? Lister()(configFolder) : QStringList();
}

int CanopenMode(const tagSysBlockInfo& info, int canSupport) {
    return canSupport == 2 ? info.CanopenData.byProtocol : info.CanopenSetting.byProtocol;
}

bool IsCanopenNetworkOn(const tagSysBlockInfo& info, int canSupport) {
    if (CanopenMode(info, canSupport) != kCanopenMasterMode)
        return false;
    // A network saved before the flag was kept counts as configured by its slaves.
    if (canSupport == 2)
        return info.CanopenData.byConfigured != 0 || !info.CanopenData.lstSlaves.empty();
    return info.CanopenSetting.byValue != 0 || !info.CanopenSetting.module.lstSlaves.empty();
}

// Clearing the flag does not switch the network off by itself: IsCanopenNetworkOn still answers
// true in master mode while slaves are listed.
void SetCanopenConfigured(tagSysBlockInfo& info, int canSupport, bool configured) {
    if (canSupport == 2)
        info.CanopenData.byConfigured = configured ? 1 : 0;
    else
        info.CanopenSetting.byValue = configured ? 1 : 0;
}

bool IsModbusTcpOn(const tagSysBlockInfo& info) {
    for (quint16 used : info.ModbusTcpSetting.wUsed) {
        if (used != 0)
            return true;
    }
    return false;
}
