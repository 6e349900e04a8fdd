// The link-table, CANopen network and Modbus TCP children of the ports: adding one switches the port's
// table on, deleting it switches the table off and empties it.

#include "ladrion/workspace/treecommands.h"
#include "ladrion/workspace/treedialogs.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockinfo.h"

using namespace treeid;
using namespace treecmd;

namespace {

using Tree = CWorkSpaceTreeCtrl;

// The link table of a serial port node; null for any other node.
CModLinkArray* PortLink(tagSysBlockInfo& info, int category) {
    // The result points into the project's settings, so writing through it changes them directly.
    // Null doubles as the sign that the node is no serial port, and the callers then try CAN and
    // Ethernet.
    switch (category) {
    case Tree::COM0:
        return &info.PortSetting.port0.link;
    case Tree::COM1:
        return &info.PortSetting.port1.link;
    case Tree::COM2:
        return &info.PortSetting2.port2.link;
    case Tree::COM3:
        return &info.PortSetting.port3.link;
    default:
        return nullptr;
    }
}

void AddPortChild(Tree* tree) {
    QTreeWidgetItem* port = tree->Selection();
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    if (!port || !info)
        return;
    const int category = tree->CategoryOf(port);
    // The setting is switched on before the node is added; a node of another category returns with
    // neither changed. For Ethernet just the first connection is switched on.
    if (CModLinkArray* link = PortLink(*info, category))
        link->byEnable = 1;
    else if (category == Tree::CAN)
        SetCanopenConfigured(*info, hub->GetModCharacter().CanOnMain, true);
    else if (category == Tree::ETHERNET)
        info->ModbusTcpSetting.wUsed[0] = 1;
    else
        return;
    CTreeCursor(port, tree).AddTail(PortChildName(category), IMG_GEAR, true);
    port->setExpanded(true);
    theApp.SetProjectModified();
}

void DeletePortChild(Tree* tree) {
    QTreeWidgetItem* child = tree->Selection();
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    if (!child || !child->parent() || !info)
        return;
    // The selected node is the child, so the port is told by its parent.
    const int category = tree->CategoryOf(child->parent());
    if (CModLinkArray* link = PortLink(*info, category)) {
        link->byEnable = 0;
        link->DeleteAll();
    } else if (category == Tree::CAN) {
        // ClearCANopenNetwork empties the data, closes the window and selects the CAN node. This
        // branch returns by itself, because reaching the common end would delete the child twice.
        delete child;
        tree->ClearCANopenNetwork();
        theApp.SetProjectModified();
        return;
    } else if (category == Tree::ETHERNET) {
        tagModbusTcpCfg& tcp = info->ModbusTcpSetting;
        // Resets each connection, not just the first, to unused, with no address or links and with
        // 502, the standard Modbus TCP port. A child added later starts from these values.
        for (int n = 0; n < tagModbusTcpCfg::kConnections; ++n) {
            tcp.wUsed[size_t(n)] = 0;
            tcp.byIp[size_t(n)] = {};
            tcp.wPort[size_t(n)] = 502;
            tcp.links[size_t(n)].DeleteAll();
        }
    } else {
        return;
    }
    delete child;
    theApp.SetProjectModified();
}

} // namespace

// The four serial ports share one text; OpenLinkTableItem adds the port number to the same text
// for its title. Other categories get an empty string.
QString PortChildName(int category) {
    const char* key = nullptr;
    switch (category) {
    case Tree::COM0:
    case Tree::COM1:
    case Tree::COM2:
    case Tree::COM3:
        key = "210882";
        break;
    case Tree::CAN:
        key = "210772";
        break;
    case Tree::ETHERNET:
        key = "210883";
        break;
    default:
        return {};
    }
    return g_language.GetString(QString::fromLatin1(key), 1);
}

void RegisterPortCommands() {
    Tree::SetCommandHandler(kAddPortChild, AddPortChild);
    Tree::SetCommandHandler(kDeletePortChild, DeletePortChild);
}
