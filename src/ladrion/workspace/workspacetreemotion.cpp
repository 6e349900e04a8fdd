// The project tree's cam, axis, axis-group, EtherCAT slave and module items.

#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockinfo.h"

using namespace treeid;

namespace {

tagSysBlockInfo* SysBlockInfo() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    return hub ? hub->GetSysBlockInfoPtr() : nullptr;
}

QString WithName(const QString& label, const QString& name) {
    return name.isEmpty() ? label : label + u'_' + name;
}

} // namespace

void CWorkSpaceTreeCtrl::RebuildCamItems() {
    QTreeWidgetItem* node = m_categories[CAMS];
    const tagSysBlockInfo* info = SysBlockInfo();
    if (!node || !info)
        return;
    DeleteChildItems(node);
    for (size_t i = 0; i < info->CamList.size(); ++i) {
        CTreeCursor(node, this)
            .AddTail(WithName(u"CAM%1"_qs.arg(i), info->CamList[i].strName), IMG_CAM, true)
            .SetData(qint32(i));
    }
}

void CWorkSpaceTreeCtrl::RebuildAxisItems() {
    QTreeWidgetItem* node = m_categories[MOTION];
    const tagSysBlockInfo* info = SysBlockInfo();
    if (!node || !info)
        return;
    DeleteChildItems(node);
    for (const tagEtherCATAxis& axis : info->EtherCATSetting.arrAxes) {
        const QString label = WithName(u"Axis%1"_qs.arg(axis.wAxisId, 2, 10, QChar(u'0')), axis.strName);
        CTreeCursor(node, this).AddTail(label, IMG_GEAR, false).SetData(axis.wAxisId);
    }
    SortAlphabetically(node);
    node->setExpanded(true);
    m_nCopiedAxis = -1;
}

void CWorkSpaceTreeCtrl::RebuildGroupItems() {
    QTreeWidgetItem* node = m_categories[AXIS_GROUPS];
    const tagSysBlockInfo* info = SysBlockInfo();
    if (!node || !info)
        return;
    DeleteChildItems(node);
    for (const tagEtherCATAxisGroup& group : info->EtherCATSetting.arrGroups)
        CTreeCursor(node, this)
            .AddTail(u"Group%1"_qs.arg(group.wGroupId), IMG_GEAR, true)
            .SetData(group.wGroupId);
    node->setExpanded(true);
    m_nCopiedGroup = -1;
}

void CWorkSpaceTreeCtrl::RebuildSlaveItems(bool forgetCopy) {
    QTreeWidgetItem* node = m_categories[ETHERCAT];
    const tagSysBlockInfo* info = SysBlockInfo();
    if (!node || !info)
        return;
    DeleteChildItems(node);
    const tagEtherCATSetting& setting = info->EtherCATSetting;
    SetItemImage(node, setting.byEnable ? IMG_RACK : IMG_RACK_OFF);
    for (int i = 0; i < setting.arrSlaves.size(); ++i) {
        const tagEtherCATSlave& slave = setting.arrSlaves[i];
        const int image = slave.nPresent ? IMG_RACK : IMG_RACK_OFF;
        CTreeCursor added =
            CTreeCursor(node, this).AddTail(u"%1 - %2"_qs.arg(i).arg(slave.strName), image, false);
        added.SetData(i);
        RebuildModuleItems(added.Item(), slave, false, image);
    }
    node->setExpanded(true);
    if (forgetCopy)
        m_nCopiedSlave = -1;
}

void CWorkSpaceTreeCtrl::RebuildModuleItems(QTreeWidgetItem* slaveItem, const tagEtherCATSlave& slave,
                                            bool expand, int image) {
    DeleteChildItems(slaveItem);
    if (!slave.bSlots)
        return;
    for (int i = 0; i < slave.adwSlotIdent.size(); ++i) {
        const QString name = slave.lstModules.GetModuleName(slave.adwSlotIdent[i], i);
        if (!name.isEmpty())
            CTreeCursor(slaveItem, this).AddTail(name, image, true).SetData(i);
    }
    if (expand)
        slaveItem->setExpanded(true);
}

void CWorkSpaceTreeCtrl::RefreshSlaveItem(int slaveIndex) {
    QTreeWidgetItem* node = m_categories[ETHERCAT];
    const tagSysBlockInfo* info = SysBlockInfo();
    if (!node || !info || slaveIndex < 0 || slaveIndex >= info->EtherCATSetting.arrSlaves.size())
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        if (GetItemData(node->child(i)) == slaveIndex) {
            const tagEtherCATSlave& slave = info->EtherCATSetting.arrSlaves[slaveIndex];
            RebuildModuleItems(node->child(i), slave, true, slave.nPresent ? IMG_RACK : IMG_RACK_OFF);
            return;
        }
    }
}
