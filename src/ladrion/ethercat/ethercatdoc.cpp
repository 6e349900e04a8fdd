/*
 * Serves one tab for a slave, an axis or an axis group; the file id decides the kind and the
 * number of the record. LoadProjectItem fills the document's own copy of a slave, the panes edit
 * that copy, and DoFileSave writes it back and then adjusts the axes bound to it. Axis and group
 * documents hold no copy: GetAxis and GetAxisGroup look the record up in the system block on each
 * call. The free functions at the end carry a change to the project tree and to the other open
 * documents.
 */
#include "ladrion/ethercat/ethercatdoc.h"

#include "ladrion/ethercat/ethercatview.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspaceids.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/fieldbus/axismapping.h"
#include "baslet/fieldbus/slavedescription.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/messagebox.h"
#include "platform/widgets/mdichildframe.h"

#include <QDockWidget>
#include <QMdiArea>

using treeid::kAxisDocument;
using treeid::kGroupDocument;
using treeid::kSlaveDocument;

namespace {

// Null while the main frame, the pane or a widget of the expected class is absent; the tree
// functions below then do nothing.
CWorkspaceBar* ProjectTree() {
    CMainFrame* frame = theApp.GetMainFrame();
    QDockWidget* pane = frame ? frame->GetPane(frameid::kProjectTreePane) : nullptr;
    return pane ? qobject_cast<CWorkspaceBar*>(pane->widget()) : nullptr;
}

// The front tab of its group refreshes at once; the others wait for their activation.
bool IsFrontOfTabGroup(const CDocument& document) {
    CMDIChildFrame* frame = document.GetFrame();
    return frame && frame->mdiArea() && frame->mdiArea()->currentSubWindow() == frame;
}

// Walks the child frames rather than a list of documents; a frame without an active document, or
// with one of another class, drops out at the cast.
template <typename Call> void ForEachEtherCATDoc(Call call) {
    CMainFrame* main = theApp.GetMainFrame();
    if (!main)
        return;
    for (CMDIChildFrame* frame : main->GetMDIChildFrames())
        if (auto* document = qobject_cast<CEtherCATDoc*>(frame->GetActiveDocument()))
            call(*document);
}

} // namespace

// Points into the live system block, so a write through it takes effect at once. It is null
// without a data centre or system block, and callers test for that.
tagEtherCATSetting* CEtherCATDoc::Setting() const {
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    return info ? &info->EtherCATSetting : nullptr;
}

// The kinds share one id space cut into half-open ranges: slaves, then axes, then groups. An id
// equal to kAxisDocument is therefore axis 0 and no slave, and the group range has no upper end.
bool CEtherCATDoc::IsSlaveDocument() const {
    return GetFileId() >= int(kSlaveDocument) && GetFileId() < int(kAxisDocument);
}

bool CEtherCATDoc::IsAxisDocument() const {
    return GetFileId() >= int(kAxisDocument) && GetFileId() < int(kGroupDocument);
}

bool CEtherCATDoc::IsGroupDocument() const {
    return GetFileId() >= int(kGroupDocument);
}

// The offset from the start of the kind's range: kAxisDocument + 3 gives 3. For a slave it is an
// index into arrSlaves, for an axis or group the number stored in the record.
int CEtherCATDoc::GetItemNumber() const {
    if (IsGroupDocument())
        return GetFileId() - int(kGroupDocument);
    return GetFileId() - int(IsAxisDocument() ? kAxisDocument : kSlaveDocument);
}

bool CEtherCATDoc::LoadProjectItem() {
    tagEtherCATSetting* setting = Setting();
    if (!setting)
        return false;
    CEtherCATView* view = GetView();
    if (IsSlaveDocument()) {
        const int position = GetItemNumber();
        if (position < 0 || position >= setting->arrSlaves.size())
            return false;
        // From here on the panes work on this copy; the project's slave stays as it is until
        // SaveSlave.
        m_slave = setting->arrSlaves[position];
        // The copy follows the description without counting as an edit.
        const int synced =
            SyncSlaveWithDescription(m_description, m_slave, 1, CTamberlinApp::GetPublicPath());
        // The view is filled even when the synchronisation returned 0, although the result is
        // false then.
        if (view)
            view->ShowSlaveItems();
        return synced != 0;
    }
    if (IsAxisDocument()) {
        // The ranges are read before the view shows its items, because the number checks for the
        // panes rely on them.
        LoadElementRanges();
        if (view)
            view->ShowAxisItems();
        return true;
    }
    if (view)
        view->ShowGroupItems();
    return true;
}

// Without a hardware model the ranges keep their values, at first all zero, so that 0 is the one
// number that passes.
void CEtherCATDoc::LoadElementRanges() {
    IHardwareDobrin* model = theApp.GetHardwareDobrin();
    if (!model)
        return;
    const char* letters[] = {"X", "M", "S"};
    for (int kind = 0; kind < 3; ++kind) {
        int ownBase = 10;
        // Kind k fills the pair at 2k and 2k + 1, so M, kind 1, lands in entries 2 and 3. The
        // order of the letters must match the ELEMENT_ constants.
        model->GetSoftElementRange(QString::fromLatin1(letters[kind]), 10, m_ranges[size_t(2 * kind)],
                                   m_ranges[size_t(2 * kind + 1)], ownBase);
    }
}

void CEtherCATDoc::UpdateTitle() {
    QString title;
    if (IsSlaveDocument())
        title = u"%1 - %2"_qs.arg(GetItemNumber()).arg(m_slave.DeviceName());
    else if (IsAxisDocument())
        title = u"Axis_%1"_qs.arg(GetItemNumber());
    else
        title = u"Group_%1"_qs.arg(GetItemNumber());
    SetTitle(title);
    CMDIDocBase::UpdateTitle();
}

QString CEtherCATDoc::GetDocName() const {
    return GetDisplayName();
}

// Writes the copy back, then visits the bus axes at this position. An axis whose slot lost its
// module is unbound; on the others, mapping words that no longer name an entry of the slave are
// reset.
bool CEtherCATDoc::SaveSlave(tagEtherCATSetting& setting, int position) {
    if (position < 0 || position >= setting.arrSlaves.size())
        return false;
    setting.arrSlaves[position] = m_slave;
    for (tagEtherCATAxis& axis : setting.arrAxes) {
        if (axis.wKind != AXIS_BUS || axis.wSlave != position)
            continue;
        QString module;
        if (m_slave.bSlots) {
            // With two slot idents only slots 0 and 1 exist: an axis on slot 2 is unbound, and so
            // is one on a slot whose ident is 0.
            if (axis.bySlot >= m_slave.adwSlotIdent.size() || m_slave.adwSlotIdent[axis.bySlot] == 0) {
                axis.Unbind(); // the slot's module is gone
                continue;
            }
            module = AxisSlotModule(m_slave, axis.bySlot);
        }
        // PDO directions are named from the slave's side: what an axis sends out is looked up in
        // the receive PDOs, what it reads in the transmit PDOs.
        for (quint32& word : axis.dwOutMap)
            if (!FindMappedEntry(m_slave.arrRxPdo, word, module))
                word = tagEtherCATAxis::kUnmapped;
        for (quint32& word : axis.dwInMap)
            if (!FindMappedEntry(m_slave.arrTxPdo, word, module))
                word = tagEtherCATAxis::kUnmapped;
    }
    // The saved document is a slave, so no axis document needs to be left out.
    RefreshOtherAxisDocs(0);
    SetTreeItemState(position);
    return true;
}

// Only a slave has a copy to write back; axis and group edits are already in the system block. If
// the slave's position no longer exists, the save stops before the modified flag is cleared.
bool CEtherCATDoc::DoFileSave() {
    tagEtherCATSetting* setting = Setting();
    if (!setting || (IsSlaveDocument() && !SaveSlave(*setting, GetItemNumber())))
        return false;
    theApp.SetProjectModified();
    SetModifiedFlag(false);
    UpdateTitle();
    return true;
}

CEtherCATView* CEtherCATDoc::GetView() const {
    for (CView* view : GetViews())
        if (auto* ethercat = qobject_cast<CEtherCATView*>(view))
            return ethercat;
    return nullptr;
}

int CEtherCATDoc::GetMasterCycle() const {
    const tagEtherCATSetting* setting = Setting();
    return setting ? int(setting->dwCycle) : 0;
}

void CEtherCATDoc::MarkModified() {
    SetModifiedFlag(true);
    UpdateTitle();
}

void CEtherCATDoc::SetProjectModified() {
    theApp.SetProjectModified();
}

void CEtherCATDoc::RefreshDcPane() {
    if (CEtherCATView* view = GetView())
        view->ReinitPane(ETHERCAT_PANE_DC);
}

void CEtherCATDoc::RefreshStartupPane() {
    if (CEtherCATView* view = GetView())
        view->ReinitPane(ETHERCAT_PANE_STARTUP);
}

void CEtherCATDoc::RebuildAxisItems() {
    if (CEtherCATView* view = GetView())
        view->ShowAxisItems();
}

void CEtherCATDoc::RefreshView(bool now) {
    if (CEtherCATView* view = GetView())
        view->RefreshPane(now);
}

void CEtherCATDoc::ReshowPane() {
    if (CEtherCATView* view = GetView())
        view->ShowPane(view->GetCurrentPane());
}

// Searches by axis number, not by list index, so the axis is still found after others were
// removed. The pointer leads into arrAxes and must not be kept across a change of that list.
tagEtherCATAxis* CEtherCATDoc::GetAxis() const {
    tagEtherCATSetting* setting = Setting();
    if (!setting || !IsAxisDocument())
        return nullptr;
    for (tagEtherCATAxis& axis : setting->arrAxes)
        if (int(axis.wAxisId) == GetItemNumber())
            return &axis;
    return nullptr;
}

tagEtherCATAxisGroup* CEtherCATDoc::GetAxisGroup() const {
    tagEtherCATSetting* setting = Setting();
    if (!setting || !IsGroupDocument())
        return nullptr;
    for (tagEtherCATAxisGroup& group : setting->arrGroups)
        if (int(group.wGroupId) == GetItemNumber())
            return &group;
    return nullptr;
}

bool CEtherCATDoc::IsChannelUsed(int channel) const {
    const tagEtherCATSetting* setting = Setting();
    if (!setting)
        return false;
    return std::any_of(setting->arrAxes.cbegin(), setting->arrAxes.cend(),
                       [channel](const tagEtherCATAxis& axis) {
                           // For an encoder axis wSlave holds the channel. Both sides are cut to
                           // 16 signed bits, so channel -1 matches a stored 0xFFFF.
                           return axis.wKind == AXIS_ENCODER && qint16(axis.wSlave) == qint16(channel);
                       });
}

std::pair<int, int> CEtherCATDoc::Range(int kind) const {
    if (kind < ELEMENT_X || kind > ELEMENT_S)
        return {0, 0};
    return {m_ranges[size_t(2 * kind)], m_ranges[size_t(2 * kind + 1)]};
}

// A number outside the range goes to the first one, not to the nearer end: in a range of 0 to 127,
// 200 becomes 0.
int CEtherCATDoc::ClampElementNumber(int value, int kind) const {
    if (kind < ELEMENT_X || kind > ELEMENT_S)
        return value;
    const auto [first, last] = Range(kind);
    return value >= first && value <= last ? value : first;
}

bool CEtherCATDoc::CheckElementText(const QString& text, int kind, int* out) const {
    const QString trimmed = text.trimmed();
    const auto [first, last] = Range(kind);
    bool ok = false;
    if (kind == ELEMENT_X) {
        // Checking the digits first refuses an empty text, a sign and the digits 8 and 9: "17" is
        // read as 15, "18" is refused.
        const bool octal = !trimmed.isEmpty() && std::all_of(trimmed.cbegin(), trimmed.cend(),
                                                             [](QChar c) { return c >= u'0' && c <= u'7'; });
        if (!octal) {
            platform::MessageBoxByKey(u"210253"_qs, platform::MB_OK);
            return false;
        }
        const int value = trimmed.toInt(&ok, 8);
        if (ok && out)
            *out = value;
        if (ok && value >= first && value <= last)
            return true;
        // The limits are shown in octal like the input, so a last number of 127 appears as 177.
        // Digits too long for an int also end here, with out unwritten.
        platform::MessageBoxByKey(u"210552"_qs, platform::MB_OK, QString::number(first, 8),
                                  QString::number(last, 8));
        return false;
    }
    // A text that is no decimal number is refused like one outside the range, never read as 0.
    const int value = trimmed.toInt(&ok, 10);
    if (ok && out)
        *out = value;
    if (ok && value >= first && value <= last)
        return true;
    platform::MessageBoxByKey(u"210365"_qs, platform::MB_OK, first, last);
    return false;
}

bool CEtherCATDoc::FindMappedEntry(const QList<tagGroupPDO>& groups, quint32 word, const QString& module) {
    return IsMappingWordPresent(groups, word, module);
}

void CEtherCATDoc::OnSlaveChanged() {
    MarkModified();
    RefreshStartupPane();
}

// The pending edit is committed before the refresh, since a pane reloads from its document and
// would otherwise lose the input.
void CEtherCATDoc::StorePanes() {
    if (CEtherCATView* view = GetView())
        view->CommitEdit();
    RefreshView(IsFrontOfTabGroup(*this));
}

void RefreshOtherAxisDocs(int documentId) {
    ForEachEtherCATDoc([documentId](CEtherCATDoc& document) {
        if (document.IsAxisDocument() && document.GetFileId() != documentId)
            document.RefreshView(IsFrontOfTabGroup(document));
    });
}

void RefreshAxisGroupDocs() {
    ForEachEtherCATDoc([](CEtherCATDoc& document) {
        if (document.IsGroupDocument())
            document.ReshowPane();
    });
}

void RefreshWorkspaceTree() {
    if (CWorkspaceBar* tree = ProjectTree())
        tree->RebuildAxes();
}

void SetTreeItemState(int slavePosition) {
    if (CWorkspaceBar* tree = ProjectTree())
        tree->RefreshSlave(slavePosition);
}

void RebuildWorkspaceTree() {
    if (CWorkspaceBar* tree = ProjectTree())
        tree->RebuildEtherCAT();
}

// Call this once the lists have their final state, because the tree and the documents read them
// again here.
void NotifySlaveListChanged() {
    theApp.SetProjectModified();
    RefreshWorkspaceTree();
    RebuildWorkspaceTree();
    RefreshOtherAxisDocs(0);
    RefreshAxisGroupDocs();
}
