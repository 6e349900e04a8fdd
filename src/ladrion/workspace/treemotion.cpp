// The commands of the motion, axis-group, EtherCAT and cam nodes: they edit the system block's records in
// place and keep the open axis, group and slave documents in step.

#include "ladrion/workspace/treecommands.h"
#include "ladrion/workspace/treedialogs.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/messagebox.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"

#include <algorithm>

using namespace treeid;
using namespace treecmd;

namespace {

using Tree = CWorkSpaceTreeCtrl;

// Axis ids run from 0 to 63; a next id of 64 means that there is no room.
constexpr int kAxisLimit = 64;
constexpr int kGroupLimit = 8;
// Motion support value of the models whose new axes are pulse axes.
constexpr quint16 kPulseAxisModel = 4;

// Points into the live system block, so changes through it take effect at once and need no writing
// back. Null without a data centre or block, which callers must test.
tagEtherCATSetting* Setting() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    return info ? &info->EtherCATSetting : nullptr;
}

// Anything but OK counts as a refusal.
bool Ask(const char* key) {
    return platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OKCANCEL) == platform::IDOK;
}

void ShowLimit() {
    platform::MessageBoxByKey(u"210858"_qs, platform::MB_OK);
}

// The selected item's data when its parent is the node, else -1.
int SelectedChild(Tree* tree, Tree::Category node) {
    // What the number means depends on the node: an axis id under MOTION, a group id under
    // AXIS_GROUPS, an array index under ETHERCAT and CAMS. Ids survive the removal of a neighbour,
    // indexes do not.
    QTreeWidgetItem* item = tree->Selection();
    return item && item->parent() && item->parent() == tree->GetCategoryItem(node) ? Tree::GetItemData(item)
                                                                                   : -1;
}

// The open motion documents, each told one thing.
template <typename Call> void ForEachMotionDocument(Tree* tree, Call call) {
    // Without a main frame there are no documents to tell, and the commands still edit the
    // records.
    if (!tree->GetMainFrame())
        return;
    for (CMDIChildFrame* frame : tree->GetMainFrame()->GetMDIChildFrames()) {
        if (auto* document = dynamic_cast<IMotionDocument*>(frame->GetActiveDocument()))
            call(*document);
    }
}
// Callers run this after changing the axis or slave records and before rebuilding the tree's
// nodes.
void CommitOtherAxisDocs(Tree* tree) {
    ForEachMotionDocument(tree, [](IMotionDocument& document) { document.StorePanes(); });
}
void RefreshEtherCATDocs(Tree* tree) {
    ForEachMotionDocument(tree, [](IMotionDocument& document) { document.RefreshAxes(); });
}

// A document id is a base for its kind plus the record's number, so slave index 2 has the window
// kSlaveDocument + 2.
void CloseWindow(Tree* tree, std::uint32_t documentId) {
    if (tree->GetMainFrame())
        tree->GetMainFrame()->CloseFileWindow(int(documentId));
}

// The data of the node's children whose box is ticked, in tree order.
QList<int> TickedChildren(Tree* tree, Tree::Category node) {
    QList<int> ticked;
    QTreeWidgetItem* parent = tree->GetCategoryItem(node);
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->checkState(0) == Qt::Checked)
            ticked << Tree::GetItemData(parent->child(i));
    }
    return ticked;
}

// Ticks the selected child so that it goes with the ticked ones.
void TickSelection(Tree* tree) {
    // Blocks the tree's signals, since ticking a box would otherwise report an item change to
    // whoever listens. Callers must have made sure that there is a selection.
    QSignalBlocker quiet(tree);
    tree->Selection()->setCheckState(0, Qt::Checked);
}

// Empties the group member slots that name one of the axes (every slot when ids is empty).
void ClearGroupMembers(tagEtherCATSetting& setting, const QList<int>& ids) {
    for (tagEtherCATAxisGroup& group : setting.arrGroups) {
        for (quint32& member : group.dwAxis) {
            // A slot holds the axis id plus 0x10000, and 0 means empty, so axis 0 can be told from
            // an empty slot. A slot of 0x10003 names axis 3 and is cleared when ids contains 3.
            if (member != 0 && (ids.isEmpty() || ids.contains(int(member) - 0x10000)))
                member = 0;
        }
    }
}

void AddAxis(Tree* tree) {
    tagEtherCATSetting* setting = Setting();
    if (!setting)
        return;
    const quint16 id = setting->GetNextAxisId();
    // The limit applies to the id and not to the count of axes, because the id is what the new
    // record, its tree item and its window are known by.
    if (id >= kAxisLimit) {
        ShowLimit();
        return;
    }
    tagEtherCATAxis axis;
    axis.wAxisId = id;
    if (theApp.GetDataCenter()->IsMotionSupport() == kPulseAxisModel)
        axis.wKind = AXIS_PULSE;
    setting->arrAxes.append(axis);
    theApp.SetProjectModified();
    tree->AddMotionItem(Tree::MOTION, axis.wAxisId, axis.strName);
    RefreshEtherCATDocs(tree);
}

void PasteAxis(Tree* tree) {
    tagEtherCATSetting* setting = Setting();
    const int copied = tree->GetCopiedAxis();
    // SaveAll comes before anything is read from the records, and the paste is dropped when it
    // fails.
    if (!setting || copied < 0 || !theApp.SaveAll())
        return;
    const quint16 id = setting->GetNextAxisId();
    if (id >= kAxisLimit) {
        ShowLimit();
        return;
    }
    // Looked up by id, not by position: once axis 0 is deleted, axis 1 stands at position 0. An
    // axis deleted since it was copied isn't found, and nothing is pasted.
    const auto source =
        std::find_if(setting->arrAxes.cbegin(), setting->arrAxes.cend(),
                     [copied](const tagEtherCATAxis& axis) { return axis.wAxisId == copied; });
    if (source == setting->arrAxes.cend())
        return;
    // A full copy, made before the append, which may move the array and leave source dangling.
    tagEtherCATAxis axis = *source;
    axis.wAxisId = id;
    // The slot is kept across Unbind and put back, so the copy has the slot of its source whatever
    // Unbind resets. The name isn't taken over.
    const quint8 slot = axis.bySlot;
    axis.Unbind();
    axis.bySlot = slot;
    axis.strName.clear();
    setting->arrAxes.append(axis);
    theApp.SetProjectModified();
    tree->AddMotionItem(Tree::MOTION, axis.wAxisId, axis.strName);
    if (axis.wKind == AXIS_BUS || axis.wKind == AXIS_PULSE)
        RefreshEtherCATDocs(tree);
}

// Removes the axes of the ids (all of them when ids is empty) with their windows and group references.
void RemoveAxes(Tree* tree, tagEtherCATSetting& setting, const QList<int>& ids) {
    // An empty list means all axes. A caller that wants to delete a choice must therefore pass at
    // least one id.
    bool inGroups = ids.isEmpty();
    // Runs backwards, since removeAt shifts the later axes down and a forward loop would skip one
    // after each removal.
    for (qsizetype i = setting.arrAxes.size() - 1; i >= 0; --i) {
        const tagEtherCATAxis& axis = setting.arrAxes[i];
        if (!ids.isEmpty() && !ids.contains(axis.wAxisId))
            continue;
        CloseWindow(tree, kAxisDocument + axis.wAxisId);
        // Read before removeAt, which ends the life of the reference. Group slots are cleared when
        // all axes go, or when a bus or pulse axis is among those removed.
        inGroups = inGroups || axis.wKind == AXIS_BUS || axis.wKind == AXIS_PULSE;
        setting.arrAxes.removeAt(i);
    }
    CommitOtherAxisDocs(tree);
    if (inGroups) {
        ClearGroupMembers(setting, ids);
        RefreshEtherCATDocs(tree);
    }
    theApp.SetProjectModified();
    tree->RebuildAxisItems();
}

void DeleteAxes(Tree* tree) {
    tagEtherCATSetting* setting = Setting();
    if (!setting || SelectedChild(tree, Tree::MOTION) < 0 || !Ask("1157"))
        return;
    // Ticked only after the question, so Cancel leaves the boxes alone. It also guarantees that
    // the list isn't empty, which RemoveAxes would take as an order to delete every axis.
    TickSelection(tree);
    RemoveAxes(tree, *setting, TickedChildren(tree, Tree::MOTION));
    tree->setCurrentItem(tree->GetCategoryItem(Tree::MOTION));
}

void DeleteAllAxes(Tree* tree) {
    tagEtherCATSetting* setting = Setting();
    if (!setting || !Ask("210925") || setting->arrAxes.isEmpty())
        return;
    RemoveAxes(tree, *setting, {});
    // The node's own box isn't among the removed children, so it is cleared here, without signals.
    QSignalBlocker quiet(tree);
    tree->GetCategoryItem(Tree::MOTION)->setCheckState(0, Qt::Unchecked);
}

// The smallest group id no group uses; kGroupLimit when all are taken.
quint16 NextGroupId(const tagEtherCATSetting& setting) {
    // Ids of deleted groups are used again: with groups 0, 1 and 3 the next one is 2.
    for (quint16 id = 0; id < kGroupLimit; ++id) {
        if (std::none_of(setting.arrGroups.cbegin(), setting.arrGroups.cend(),
                         [id](const tagEtherCATAxisGroup& group) { return group.wGroupId == id; }))
            return id;
    }
    return kGroupLimit;
}

// The group comes by value, so PasteGroup can pass an element of the very array that is appended
// to. The id is replaced, and the other fields, member slots included, stay as in the source.
// Callers must check the limit first: with fewer than eight groups, one of the ids 0 to 7 is free.
void AppendGroup(Tree* tree, tagEtherCATSetting& setting, tagEtherCATAxisGroup group) {
    group.wGroupId = NextGroupId(setting);
    setting.arrGroups.append(group);
    theApp.SetProjectModified();
    tree->AddMotionItem(Tree::AXIS_GROUPS, group.wGroupId, {});
    RefreshEtherCATDocs(tree);
}

void AddGroup(Tree* tree) {
    tagEtherCATSetting* setting = Setting();
    if (!setting)
        return;
    if (setting->arrGroups.size() >= kGroupLimit) {
        ShowLimit();
        return;
    }
    AppendGroup(tree, *setting, tagEtherCATAxisGroup());
}

void PasteGroup(Tree* tree) {
    tagEtherCATSetting* setting = Setting();
    const int copied = tree->GetCopiedGroup();
    if (!setting || copied < 0 || !theApp.SaveAll())
        return;
    if (setting->arrGroups.size() >= kGroupLimit) {
        ShowLimit();
        return;
    }
    const auto source =
        std::find_if(setting->arrGroups.cbegin(), setting->arrGroups.cend(),
                     [copied](const tagEtherCATAxisGroup& group) { return group.wGroupId == copied; });
    // A group that has been deleted since it was copied isn't found, and nothing is added.
    if (source != setting->arrGroups.cend())
        AppendGroup(tree, *setting, *source);
}

void DeleteGroup(Tree* tree) {
    tagEtherCATSetting* setting = Setting();
    // Kept in a variable because the selected item, which holds the id, is deleted below.
    const int id = SelectedChild(tree, Tree::AXIS_GROUPS);
    if (!setting || id < 0 || !Ask("210173"))
        return;
    CloseWindow(tree, kGroupDocument + std::uint32_t(id));
    setting->arrGroups.removeIf([id](const tagEtherCATAxisGroup& group) { return group.wGroupId == id; });
    delete tree->Selection();
    // Forgets the copied group, whichever it was. NextGroupId hands out freed ids again, so a
    // remembered id could later stand for a different group.
    tree->SetCopied(tree->GetCopiedSlave(), tree->GetCopiedAxis(), -1);
    RefreshEtherCATDocs(tree);
    theApp.SetProjectModified();
}

void DeleteAllGroups(Tree* tree) {
    tagEtherCATSetting* setting = Setting();
    if (!setting || !Ask("210925") || setting->arrGroups.isEmpty())
        return;
    // The windows are closed while the records still exist, as their ids are needed to find them.
    for (const tagEtherCATAxisGroup& group : setting->arrGroups)
        CloseWindow(tree, kGroupDocument + group.wGroupId);
    setting->arrGroups.clear();
    theApp.SetProjectModified();
    tree->RebuildGroupItems();
}

void SelectSlave(Tree* tree, int index) {
    QTreeWidgetItem* node = tree->GetCategoryItem(Tree::ETHERCAT);
    for (int i = 0; node && i < node->childCount(); ++i) {
        // Matches the index stored in the item and leaves the current item alone when no child has
        // it.
        if (Tree::GetItemData(node->child(i)) == index)
            tree->setCurrentItem(node->child(i));
    }
}

// Moves a slave (the move commands and a drop): open slave documents follow their slaves.
void MoveSlave(Tree* tree, int from, int to) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    // MoveEtherCAT decides whether the move is possible. If it refuses, the windows, the tree and
    // the modified flag stay untouched.
    if (!hub || !hub->MoveEtherCAT(from, to))
        return;
    // Slave windows are known by index, so they are renumbered along with the move: for a move
    // from 2 to 0, from kSlaveDocument + 2 to kSlaveDocument + 0.
    if (tree->GetMainFrame())
        tree->GetMainFrame()->RenumberFileIds(int(kSlaveDocument) + from, int(kSlaveDocument) + to);
    CommitOtherAxisDocs(tree);
    tree->RebuildSlaveItems(true);
    SelectSlave(tree, to);
    theApp.SetProjectModified();
}

void PasteSlave(Tree* tree) {
    tagEtherCATSetting* setting = Setting();
    const int copied = tree->GetCopiedSlave();
    // The copied slave is remembered by index, which may lie past the end after slaves were
    // deleted, hence the upper bound too.
    if (!setting || copied < 0 || copied >= setting->arrSlaves.size() || !theApp.SaveAll())
        return;
    const int limit = EtherCATSlaveLimit(theApp.GetDataCenter()->IsMotionSupport());
    if (setting->arrSlaves.size() >= limit) {
        ShowLimit();
        return;
    }
    // Appends a temporary copy rather than a reference into the array that is about to grow.
    setting->arrSlaves.append(tagEtherCATSlave(setting->arrSlaves[copied]));
    theApp.SetProjectModified();
    CommitOtherAxisDocs(tree);
    tree->RebuildSlaveItems(false);
    SelectSlave(tree, int(setting->arrSlaves.size()) - 1);
}

void DeleteSlaves(Tree* tree) {
    tagEtherCATSetting* setting = Setting();
    if (!setting || SelectedChild(tree, Tree::ETHERCAT) < 0 || !Ask("1157"))
        return;
    TickSelection(tree);
    QList<int> indices = TickedChildren(tree, Tree::ETHERCAT);
    // Sorted so that the loop can work from the highest index down. With 1 and 3 chosen, 3 is
    // handled first, and the window id of slave 1 is still the one it was opened with.
    std::sort(indices.begin(), indices.end());
    for (qsizetype i = indices.size() - 1; i >= 0; --i) {
        const int index = indices[i];
        CloseWindow(tree, kSlaveDocument + std::uint32_t(index));
        // The documents of the slaves behind it move one down.
        if (tree->GetMainFrame())
            tree->GetMainFrame()->RenumberFileIds(int(kSlaveDocument) + index,
                                                  int(kSlaveDocument + setting->arrSlaves.size()) + index);
    }
    // The records go after the loop, which still counts with the old number of slaves.
    setting->RemoveSlaves(indices);
    theApp.SetProjectModified();
    CommitOtherAxisDocs(tree);
    tree->RebuildSlaveItems(true);
    tree->setCurrentItem(tree->GetCategoryItem(Tree::ETHERCAT));
}

void DeleteAllSlaves(Tree* tree) {
    tagEtherCATSetting* setting = Setting();
    if (!setting || !Ask("210925") || setting->arrSlaves.isEmpty())
        return;
    QList<int> all;
    for (int i = 0; i < setting->arrSlaves.size(); ++i) {
        CloseWindow(tree, kSlaveDocument + std::uint32_t(i));
        // Collects 0 to n - 1 for RemoveSlaves. No window needs a new number here, since no slave
        // is left.
        all << i;
    }
    setting->RemoveSlaves(all);
    CommitOtherAxisDocs(tree);
    theApp.SetProjectModified();
    tree->RebuildSlaveItems(true);
    tree->setCurrentItem(tree->GetCategoryItem(Tree::ETHERCAT));
}

// Enables (1) or disables (0) the master on the EtherCAT node, or the selected slave.
void EnableEtherCAT(Tree* tree, quint8 enable) {
    tagEtherCATSetting* setting = Setting();
    QTreeWidgetItem* item = tree->Selection();
    if (!setting || !item)
        return;
    if (item == tree->GetCategoryItem(Tree::ETHERCAT)) {
        // Enabling what is already enabled does nothing, so the tree isn't updated needlessly.
        if (setting->byEnable != enable)
            tree->SetEtherCATEnabled(enable != 0);
        return;
    }
    const int index = SelectedChild(tree, Tree::ETHERCAT);
    // The same holds for a slave: an unchanged state returns before the project is marked as
    // modified.
    if (index < 0 || index >= setting->arrSlaves.size() || setting->arrSlaves[index].nPresent == enable)
        return;
    tagEtherCATSlave& slave = setting->arrSlaves[index];
    slave.nPresent = enable;
    const int image = enable ? IMG_RACK : IMG_RACK_OFF;
    tree->SetItemImage(item, image);
    // The module items below the slave are rebuilt with the slave's picture, so the whole branch
    // shows the same state.
    tree->RebuildModuleItems(item, slave, false, image);
    theApp.SetProjectModified();
    tree->viewport()->update();
}

void AddDevices(Tree* tree) {
    DialogArgs args;
    args.parent = tree;
    // The slave nodes are rebuilt only after OK; any other result leaves the tree as it is.
    if (OpenRegisteredDialog(dialogkey::kEtherCATAddDevices, args) == platform::IDOK)
        tree->RebuildSlaveItems(false);
}

void AddCam(Tree* tree) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    if (!info)
        return;
    // The limit comes from the data centre, not from a constant as for axes and groups.
    if (info->CamList.size() >= hub->GetCamCout()) {
        ShowLimit();
        return;
    }
    info->CamList.emplace_back();
    theApp.SetProjectModified();
    tree->RebuildCamItems();
    tree->GetCategoryItem(Tree::CAMS)->setExpanded(true);
}

void DeleteCam(Tree* tree) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    const int index = SelectedChild(tree, Tree::CAMS);
    if (!info || index < 0 || size_t(index) >= info->CamList.size() || !Ask("210173"))
        return;
    // Cam items hold indexes, and erasing shifts the later cams down, so the nodes are rebuilt to
    // hold the right numbers again.
    info->CamList.erase(info->CamList.begin() + index);
    theApp.SetProjectModified();
    tree->RebuildCamItems();
}

void SetCamType(Tree* tree, int type) {
    CCamSetting* cam = Tree::CamRecord(SelectedChild(tree, Tree::CAMS));
    // Choosing the type the cam already has ends here, before the user is asked.
    if (!cam || cam->wType == type)
        return;
    if (platform::MessageBoxByKey(u"210847"_qs, platform::MB_YESNO) != platform::IDYES)
        return;
    cam->wType = quint16(type);
    theApp.SetProjectModified();
}

} // namespace

// Lets DropOn reach the file-local MoveSlave, so a drop and the move commands take the same path.
void CWorkSpaceTreeCtrl::MoveSlaveTo(int from, int to) {
    MoveSlave(this, from, to);
}

void RegisterMotionCommands() {
    // Makes a copy command for one node. which picks the number to replace (0 slave, 1 axis, 2
    // group) and the other two are passed on unchanged. With axis 5 selected, copy(MOTION, 1) sets
    // the copied axis to 5; without a selected child it becomes -1, which turns pasting off.
    const auto copy = [](Tree::Category node, int which) {
        return [node, which](Tree* tree) {
            const int selected = SelectedChild(tree, node);
            tree->SetCopied(which == 0 ? selected : tree->GetCopiedSlave(),
                            which == 1 ? selected : tree->GetCopiedAxis(),
                            which == 2 ? selected : tree->GetCopiedGroup());
        };
    };
    Tree::SetCommandHandler(33175, AddAxis);
    Tree::SetCommandHandler(33176, DeleteAllAxes);
    Tree::SetCommandHandler(33177, copy(Tree::MOTION, 1));
    Tree::SetCommandHandler(kAxisPaste, PasteAxis);
    Tree::SetCommandHandler(33179, DeleteAxes);
    Tree::SetCommandHandler(33180, AddGroup);
    Tree::SetCommandHandler(33181, DeleteAllGroups);
    Tree::SetCommandHandler(33182, copy(Tree::AXIS_GROUPS, 2));
    Tree::SetCommandHandler(kGroupPaste, PasteGroup);
    Tree::SetCommandHandler(33184, DeleteGroup);
    Tree::SetCommandHandler(33169, AddDevices);
    Tree::SetCommandHandler(33171, DeleteAllSlaves);
    Tree::SetCommandHandler(33147, [](Tree* tree) { EnableEtherCAT(tree, 1); });
    Tree::SetCommandHandler(33148, [](Tree* tree) { EnableEtherCAT(tree, 0); });
    // index - 1 stays in range because RunCommand first asks IsCommandEnabled, which refuses slave
    // 0.
    Tree::SetCommandHandler(kSlaveUp, [](Tree* tree) {
        const int index = SelectedChild(tree, Tree::ETHERCAT);
        MoveSlave(tree, index, index - 1);
    });
    // Here the same check refuses the last slave, so index + 1 is still a slave's index.
    Tree::SetCommandHandler(kSlaveDown, [](Tree* tree) {
        const int index = SelectedChild(tree, Tree::ETHERCAT);
        MoveSlave(tree, index, index + 1);
    });
    Tree::SetCommandHandler(33144, copy(Tree::ETHERCAT, 0));
    Tree::SetCommandHandler(kSlavePaste, PasteSlave);
    Tree::SetCommandHandler(33146, DeleteSlaves);
    Tree::SetCommandHandler(33192, AddCam);
    Tree::SetCommandHandler(kDeleteCam, DeleteCam);
    // The type is captured by value, so each of the three handlers keeps its own: 33137 sets type
    // 0, 33138 type 1 and 33139 type 2.
    for (int type = 0; type <= kCamType2 - kCamType0; ++type)
        Tree::SetCommandHandler(kCamType0 + type, [type](Tree* tree) { SetCamType(tree, type); });
}
