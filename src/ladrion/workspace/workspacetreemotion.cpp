// The project tree's cam, axis, axis-group, EtherCAT slave and module items.

#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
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

QString AxisLabel(int id, const QString& name) {
    return WithName(u"Axis%1"_qs.arg(id, 2, 10, QChar(u'0')), name);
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
        CTreeCursor(node, this)
            .AddTail(AxisLabel(axis.wAxisId, axis.strName), IMG_GEAR, false)
            .SetData(axis.wAxisId);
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

namespace {

// As the slave's document is titled: its position and display name.
QString SlaveLabel(int position, const tagEtherCATSlave& slave) {
    return u"%1 - %2"_qs.arg(position).arg(slave.strGroup);
}

} // namespace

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
        CTreeCursor added = CTreeCursor(node, this).AddTail(SlaveLabel(i, slave), image, false);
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
            const int image = slave.nPresent ? IMG_RACK : IMG_RACK_OFF;
            node->child(i)->setText(0, SlaveLabel(slaveIndex, slave));
            SetItemImage(node->child(i), image);
            RebuildModuleItems(node->child(i), slave, true, image);
            return;
        }
    }
}

void CWorkSpaceTreeCtrl::AddMotionItem(Category node, int id, const QString& name) {
    QTreeWidgetItem* parent = m_categories[node];
    if (!parent)
        return;
    const bool axis = node == MOTION;
    CTreeCursor added = CTreeCursor(parent, this)
                            .AddTail(axis ? AxisLabel(id, name) : u"Group%1"_qs.arg(id), IMG_GEAR, !axis);
    added.SetData(id);
    if (axis)
        SortAlphabetically(parent);
    parent->setExpanded(true);
    setCurrentItem(added.Item());
}

CCamSetting* CWorkSpaceTreeCtrl::CamRecord(int index) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    if (!info || index < 0)
        return nullptr;
    if (hub->IsCamModelSupportNew() == 0)
        return size_t(index) < info->CamSetting.size() ? &info->CamSetting[size_t(index)] : nullptr;
    return size_t(index) < info->CamList.size() ? &info->CamList[size_t(index)] : nullptr;
}

void CWorkSpaceTreeCtrl::RenameMotionItem(QTreeWidgetItem* item, const QString& label, const QString& name) {
    tagSysBlockInfo* info = SysBlockInfo();
    if (!info)
        return;
    const qint32 data = GetItemData(item);
    if (CategoryOf(item->parent()) == CAMS) {
        if (label.compare(m_strLabelBefore, Qt::CaseInsensitive) == 0)
            return;
        item->setText(0, label);
        if (data >= 0 && size_t(data) < info->CamList.size())
            info->CamList[size_t(data)].strName = name;
        theApp.GetProjCenter()->SetModified(true);
        return;
    }
    item->setText(0, label);
    for (tagEtherCATAxis& axis : info->EtherCATSetting.arrAxes) {
        if (axis.wAxisId == data)
            axis.strName = name;
    }
    theApp.SetProjectModified();
}
