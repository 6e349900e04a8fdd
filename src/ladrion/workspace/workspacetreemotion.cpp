// The project tree's cam, axis, axis-group, EtherCAT slave and module items.

#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/sysblock/sysblockinfo.h"

#include <QSignalBlocker>

using namespace treeid;

namespace {

// Null when there is no data center or when it hands back null, so each caller tests the result
// before it touches the tree or the project.
tagSysBlockInfo* SysBlockInfo() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    return hub ? hub->GetSysBlockInfoPtr() : nullptr;
}

// An empty name leaves no dangling underscore: "CAM0" with "Lift" gives "CAM0_Lift", with no name
// just "CAM0".
QString WithName(const QString& label, const QString& name) {
    return name.isEmpty() ? label : label + u'_' + name;
}

// Padding to two digits keeps text order equal to id order up to 99: id 3 gives "Axis03", which
// sorts before "Axis12"; unpadded, "Axis12" would come before "Axis3".
QString AxisLabel(int id, const QString& name) {
    return WithName(u"Axis%1"_qs.arg(id, 2, 10, QChar(u'0')), name);
}

// The boxes of axes and slaves mark several for one delete; the EtherCAT node's box is the master's
// switch, which the project keeps.
const QString kMarkTip = u"3996001"_qs;
const QString kAllAxesTip = u"3996002"_qs;
const QString kMasterTip = u"3996000"_qs;

// A tooltip changes no box: the tree's box handling stays quiet.
void SetTip(QTreeWidgetItem* item, const QString& key) {
    const QSignalBlocker quiet(item->treeWidget());
    item->setToolTip(0, g_language.GetString(key, 1));
}

} // namespace

// The item data is the index into CamList, which RenameMotionItem uses to find the record again. A
// change in the order of the list therefore needs a rebuild.
void CWorkSpaceTreeCtrl::RebuildCamItems() {
    QTreeWidgetItem* node = m_categories[CAMS];
    const tagSysBlockInfo* info = SysBlockInfo();
    // This test stands before the deletion, so without project data the old items stay as they
    // are.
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
    SetTip(node, kAllAxesTip);
    for (const tagEtherCATAxis& axis : info->EtherCATSetting.arrAxes) {
        CTreeCursor added =
            CTreeCursor(node, this).AddTail(AxisLabel(axis.wAxisId, axis.strName), IMG_GEAR, false);
        // The data is the axis id and not the array position, so the item still leads to its axis
        // after the sort below.
        added.SetData(axis.wAxisId);
        SetTip(added.Item(), kMarkTip);
    }
    SortAlphabetically(node);
    node->setExpanded(true);
    // The remembered copy source goes with the old items, since the list it was taken from may
    // have changed.
    m_nCopiedAxis = -1;
}

// Groups stay in array order and show only their id; the item data is that id, not the index.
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
    return u"%1 - %2"_qs.arg(position).arg(slave.DeviceName());
}

} // namespace

void CWorkSpaceTreeCtrl::RebuildSlaveItems(bool forgetCopy) {
    QTreeWidgetItem* node = m_categories[ETHERCAT];
    const tagSysBlockInfo* info = SysBlockInfo();
    if (!node || !info)
        return;
    DeleteChildItems(node);
    const tagEtherCATSetting& setting = info->EtherCATSetting;
    // This only shows the stored switch. SetEtherCATEnabled would be wrong here, as it can write
    // the setting and mark the project modified.
    ShowEtherCATEnabled(setting.byEnable != 0);
    SetTip(node, kMasterTip);
    for (int i = 0; i < setting.arrSlaves.size(); ++i) {
        const tagEtherCATSlave& slave = setting.arrSlaves[i];
        const int image = slave.nPresent ? IMG_RACK : IMG_RACK_OFF;
        CTreeCursor added = CTreeCursor(node, this).AddTail(SlaveLabel(i, slave), image, false);
        // For slaves the data is the array index, which is also the position in the label;
        // RefreshSlaveItem searches for it.
        added.SetData(i);
        SetTip(added.Item(), kMarkTip);
        // A full rebuild leaves the slaves collapsed, and the modules take over the image of their
        // slave.
        RebuildModuleItems(added.Item(), slave, false, image);
    }
    node->setExpanded(true);
    if (forgetCopy)
        m_nCopiedSlave = -1;
}

void CWorkSpaceTreeCtrl::RebuildModuleItems(QTreeWidgetItem* slaveItem, const tagEtherCATSlave& slave,
                                            bool expand, int image) {
    // Deleting before the slot test clears the modules of a slave that no longer has slots.
    DeleteChildItems(slaveItem);
    if (!slave.bSlots)
        return;
    for (int i = 0; i < slave.adwSlotIdent.size(); ++i) {
        const QString name = slave.lstModules.GetModuleName(slave.adwSlotIdent[i], i);
        // Slots without a module name get no item, so the data holds the slot number: with names
        // in slots 0 and 2 only, the second child carries 2, not 1.
        if (!name.isEmpty())
            CTreeCursor(slaveItem, this).AddTail(name, image, true).SetData(i);
    }
    if (expand)
        slaveItem->setExpanded(true);
}

// Updates one slave in place and leaves the slave items themselves standing. The range check
// protects the array access further down.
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

// Adds a single item without a rebuild and leaves the project data alone. Any category but MOTION
// is treated as a group, for which the name is ignored.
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
    // The item is held by pointer, so it can be selected after the sort has moved it.
    setCurrentItem(added.Item());
}

// The result points into the project's own list, so writing through it edits the project; fetch it
// again after that list has changed.
CCamSetting* CWorkSpaceTreeCtrl::CamRecord(int index) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    if (!info || index < 0)
        return nullptr;
    // The hub needs no test of its own here: info is non-null only if the hub was.
    if (hub->IsCamModelSupportNew() == 0)
        return size_t(index) < info->CamSetting.size() ? &info->CamSetting[size_t(index)] : nullptr;
    return size_t(index) < info->CamList.size() ? &info->CamList[size_t(index)] : nullptr;
}

// The label is the full text shown in the tree, while the name is the bare part that the project
// stores.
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

void CWorkSpaceTreeCtrl::SetEtherCATEnabled(bool enable) {
    tagSysBlockInfo* info = SysBlockInfo();
    if (!info)
        return;
    // The setting is stored as 0 or 1, though reading takes any non-zero value as on. A stored 2
    // is thus rewritten to 1 when the master is enabled, and this counts as a modification.
    const quint8 value = enable ? 1 : 0;
    if (info->EtherCATSetting.byEnable != value) {
        info->EtherCATSetting.byEnable = value;
        theApp.SetProjectModified();
    }
    // Runs even when the value is unchanged, so that the box and image agree with the setting.
    ShowEtherCATEnabled(enable);
}

void CWorkSpaceTreeCtrl::ShowEtherCATEnabled(bool enable) {
    QTreeWidgetItem* node = m_categories[ETHERCAT];
    if (!node)
        return;
    // Every change of the node reports itself as a change of its box.
    const QSignalBlocker quiet(this);
    node->setCheckState(0, enable ? Qt::Checked : Qt::Unchecked);
    SetItemImage(node, enable ? IMG_RACK : IMG_RACK_OFF);
    viewport()->update();
}
