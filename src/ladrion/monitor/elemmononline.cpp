// The monitor table's online work: the visible rows handed to the main frame's poller, the values read
// shown with each element's force state, and the commands that write, force, release and read rows.
#include "ladrion/monitor/elemmondoc.h"
#include "ladrion/monitor/elemmonview.h"

#include "ladrion/monitor/setelementvalues.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/elemmondata.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"
#include "platform/widgets/waitcursor.h"

#include <memory>

namespace {

// Write all and read once send as soon as a map holds more entries than this.
constexpr int kBatchEntries = 200;
// One force or write request holds fewer entries than this.
constexpr int kMaxRequestEntries = 256;
// Bits and words have separate limits for the whole force table, counting what is already forced;
// a total equal to the limit is still accepted.
constexpr int kMaxForcedBits = 128;
constexpr int kMaxForcedWords = 16;

const CGVTList* GlobalList() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    return hub ? hub->GetGVTList() : nullptr;
}

const CCustomVarData* VarData() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    return hub ? hub->GetVarVerifierData() : nullptr;
}

// The main frame's force table; an empty one while there is no frame.
const CForceTable& ForceTable() {
    // Static, so the reference returned stays valid after the call.
    static const CForceTable none;
    CMainFrame* frame = theApp.GetMainFrame();
    return frame ? frame->GetForceTable() : none;
}

// The map's elements written and waited for; the entries stay the caller's.
int WriteValuesWait(CSoftAddrMap& map) {
    map.OctToDec();
    return CommLink().WriteElemValueWait(map);
}

// The map's elements read once through a watch list of their own; the values read are added to result.
bool ReadValuesOnce(CSoftAddrMap& map, CSoftAddrMap& result) {
    // The map is converted in place before the read. After a success it is emptied, so the caller
    // can fill it with the next batch, while result keeps collecting over the batches. After a
    // failure the entries stay in the map and the caller has to stop.
    map.OctToDec();
    if (!ReadElemValuesWait(map, result))
        return false;
    map.FreeAllElements();
    return true;
}

} // namespace

// Returns false when there is no buffer, no view or no row below row 0. A busy buffer still gives
// true; that case shows only in m_bWatchListPending, which is cleared once the buffer has taken
// the map.
bool CElemMonDoc::CollectMonitorElems(CMonitElemBuffer* buffer) {
    const CElemMonViewNew* view = GetElemMonView();
    if (!buffer || !view || view->GetGrid()->Rows() <= 1)
        return false;
    CSoftAddrMap map;
    view->CollectVisibleRows(map);
    map.OctToDec();
    buffer->m_nStatus = 0;
    // A busy buffer takes nothing this cycle: the document stays pending and is asked again.
    if (buffer->WriteMonitBuf(map, 0))
        m_bWatchListPending = false;
    return true;
}

bool CElemMonDoc::UpdateMonitorValues(CMonitElemBuffer* buffer) {
    if (!buffer)
        return false;
    CElemMonViewNew* view = GetElemMonView();
    if (!view)
        return true;
    CSoftAddrMap read;
    buffer->ReadMonitBuf(read);
    const CVSFlexGrid* grid = view->GetGrid();
    // The range is the one visible now, not the one visible when the watch list was collected. A
    // row scrolled into view since then has no entry in the map: its force state is refreshed and
    // its value text stays as it was.
    view->ShowMonitorValues(grid->TopRow(), grid->BottomRow(), read, false, false);
    return true;
}

void CElemMonViewNew::CollectVisibleRows(CSoftAddrMap& map) const {
    const CGVTList* list = GlobalList();
    const CCustomVarData* vars = VarData();
    const int last = std::min(m_pGrid->BottomRow(), m_pGrid->Rows() - 1);
    // Item rows start at 1, and both ends are clamped because the grid's visible range may reach
    // outside them.
    for (int row = std::max(1, m_pGrid->TopRow()); row <= last; ++row) {
        const CElemMonItem* item = GetItem(row);
        if (!item || m_pGrid->RowHidden(row) || (item->GetCheckResult() & CHECK_ELEMENT) ||
            item->GetVarName().isEmpty())
            continue;
        // The arguments 0 and 1 must match those in MonitorKey, which rebuilds the key of a row
        // the same way to find its value in the map read back.
        item->PutIntoBuffer(map, list, 0, 1, vars);
    }
}

// Gives the key under which the row's value comes back, by putting the item alone into a map and
// converting it as the watch list was converted. The result is empty when the item yields no
// entry. The bit stays -1 unless the row shows one bit of a word.
QString CElemMonViewNew::MonitorKey(const CElemMonItem& item, int& bit) const {
    bit = -1;
    CSoftAddrMap one;
    if (!item.PutIntoBuffer(one, GlobalList(), 0, 1, VarData()) || one.IsEmpty())
        return {};
    one.OctToDec();
    const auto& [key, entry] = *one.begin();
    if (!entry->IsVariable()) {
        // A bit of a word is watched through the word.
        const QString name = item.GetAddress(GlobalList()).toUpper();
        // A name with a dot counts as a bit of a word only when the entry carries a different
        // name. For example, name "D10.3" with an entry named "D10" gives bit 3; if the entry were
        // named "D10.3" too, bit would stay -1.
        const qsizetype dot = name.indexOf(u'.');
        if (dot > 0 && entry->m_strName != name)
            bit = name.mid(dot + 1).toInt();
    }
    return key;
}

// Refreshes the force state and value of the rows from first to last, both included and clamped to
// the item rows. With hidden set, hidden rows are handled too; with copy set, the value read also
// becomes the row's new value.
void CElemMonViewNew::ShowMonitorValues(int first, int last, const CSoftAddrMap& map, bool hidden,
                                        bool copy) {
    const CForceTable& forces = ForceTable();
    last = std::min(last, m_pGrid->Rows() - 1);
    for (int row = std::max(1, first); row <= last; ++row) {
        const CElemMonItem* item = GetItem(row);
        if (!item || (!hidden && m_pGrid->RowHidden(row)))
            continue;
        int bit = -1;
        const QString key = (item->GetCheckResult() & CHECK_ELEMENT) ? QString() : MonitorKey(*item, bit);
        // A row whose element failed its check, or that yields no key, loses its old value and
        // force state, so nothing outdated stays on show.
        if (key.isEmpty()) {
            PrepareCellChange(row, COL_VALUE, FORCE_NONE);
            m_pGrid->SetTextMatrix(row, COL_VALUE, QString());
            continue;
        }
        QString forcedValue;
        // The force state comes from the force table, not from the values read, so it is set
        // before the test for a fresh entry and changes even when no value arrived. The table is
        // asked with the key less its first character and with the type taken from the key.
        PrepareCellChange(row, COL_VALUE,
                          forces.GetForcedResult(key.mid(1), SoftAddrKeyType(key), forcedValue));
        const tagSoftAddr* entry = map.Find(key);
        if (!entry || !entry->m_bUpdated)
            continue;
        QString value = entry->m_strValue;
        // The word is shifted until the wanted bit is lowest. A value of "10" is ON for bit 3 (10
        // >> 3 = 1) and OFF for bit 2 (10 >> 2 = 2, whose lowest bit is 0).
        if (bit >= 0)
            value = (value.toLongLong() >> bit) & 1 ? u"ON"_qs : u"OFF"_qs;
        m_pGrid->SetTextMatrix(row, COL_VALUE, value);
        // ON and OFF are final text; the other values still have to be brought into the row's
        // display format.
        if (bit < 0)
            ReformatCell(row, COL_VALUE);
        OnCellChanged(row, COL_VALUE);
        // The copy takes the value as read, before the value column was reformatted, and the new
        // value column then formats it for itself. Pointer rows get no new value.
        if (copy && item->GetDataType() != ZQM_DATA_POINTER) {
            m_pGrid->SetTextMatrix(row, COL_NEW, value);
            OnCellChanged(row, COL_NEW);
            ReformatCell(row, COL_NEW);
        }
    }
}

// The selection may have been made upwards, so the two ends are sorted first: Row 7 with RowSel 3
// gives rows 3 to 7 in rising order. Row 0 is left out.
QList<int> CElemMonViewNew::SelectedRows() const {
    const int first = std::max(1, std::min(m_pGrid->Row(), m_pGrid->RowSel()));
    const int last = std::min(m_pGrid->Rows() - 1, std::max(m_pGrid->Row(), m_pGrid->RowSel()));
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows << row;
    return rows;
}

QList<int> CElemMonViewNew::AllRows() const {
    QList<int> rows;
    for (int row = 1; row < m_pGrid->Rows(); ++row)
        rows << row;
    return rows;
}

// Takes over pending cell contents so that the checks and maps built afterwards see current items.
// Items are fetched again for each row, since a commit can change the table. At the first level 1
// row the whole loop ends, so the rows after it in the list are not committed here.
void CElemMonViewNew::CommitRows(const QList<int>& rows) {
    for (int row : rows) {
        const CElemMonItem* item = GetItem(row);
        if (!item)
            continue;
        // Committing a structure row rebuilds its members: the rows below it move.
        if (item->GetLevel() == 1)
            break;
        if (item->GetLevel() == 0)
            CommitElementCell(row, false);
        CommitNewValueCell(row);
    }
}

// The first entry the item puts into a map decides; an item that yields no entry counts as no
// variable.
bool CElemMonViewNew::IsRowVariable(const CElemMonItem& item) const {
    CSoftAddrMap one;
    item.PutIntoBuffer(one, GlobalList(), 0, 1, VarData());
    for (const auto& [key, entry] : one)
        return entry->IsVariable();
    return false;
}

bool CElemMonViewNew::MayWriteRow(const CElemMonItem& item) const {
    // A variable's own checks decide when it is put into the map.
    return IsRowVariable(item) || CanForceOrWrite(DecimalName(item.GetAddress(GlobalList())), 0);
}

// Tells the user why a request cannot go out, before any map is built. The force limits are tested
// over all rows, but the detailed reasons are given for a single row only. With several rows,
// unsuitable ones pass here and are sorted out by BuildForceOrWriteMaps. An empty list gives
// false.
bool CElemMonViewNew::CheckForceOrWrite(bool force, const QList<int>& rows) {
    const CGVTList* list = GlobalList();
    const CForceTable& forces = ForceTable();
    if (force) {
        int bits = forces.GetForcedBitCount();
        int words = forces.GetForcedDataCount();
        // Taken before the loop adds to the counts, so the message names the room there was before
        // this request.
        const int freeBits = kMaxForcedBits - bits;
        const int freeWords = kMaxForcedWords - words;
        for (int row : rows) {
            const CElemMonItem* item = GetItem(row);
            const QString address = item ? DecimalName(item->GetAddress(list)) : QString();
            if (!item || item->GetDataType() >= ZQM_DATA_ARRAY || item->GetNewValue().isEmpty() ||
                address.isEmpty())
                continue;
            const int added = forces.GetIncreaseCount(address, item->GetDataType());
            // The sum grows inside the condition, and only for bit rows. With 126 bits forced and
            // three rows adding one each, the sum runs 127, 128, 129, and the third row refuses
            // the whole request.
            if (item->GetDataType() == ZQM_DATA_BOOL && (bits += added) > kMaxForcedBits) {
                platform::MessageBoxByKey(u"210294"_qs, platform::MB_OK, kMaxForcedBits, freeBits);
                return false;
            }
            if (item->GetDataType() != ZQM_DATA_BOOL && (words += added) > kMaxForcedWords) {
                platform::MessageBoxByKey(u"210295"_qs, platform::MB_OK, kMaxForcedWords, freeWords);
                return false;
            }
        }
    }
    if (rows.size() != 1)
        return !rows.isEmpty();
    const CElemMonItem* item = GetItem(rows.front());
    if (!item)
        return false;
    const QString address = item->GetAddress(list);
    const QString decimal = DecimalName(address);
    if (!item->GetNewValue().isEmpty() && (item->GetCheckResult() & CHECK_VALUE)) {
        platform::MessageBoxByKey(u"210290"_qs, platform::MB_OK, item->GetNewValue());
        return false;
    }
    if (!address.isEmpty() && (item->GetCheckResult() & CHECK_ELEMENT)) {
        platform::MessageBoxByKey(u"210291"_qs, platform::MB_OK, item->GetVarName());
        return false;
    }
    // Forcing needs both the general rule for the address and the force table's consent for this
    // type; writing is tested by MayWriteRow instead.
    if (force && !address.isEmpty() &&
        (!CanForceOrWrite(decimal, 1) || !forces.CanForce(decimal, item->GetDataType()))) {
        platform::MessageBoxByKey(u"210293"_qs, platform::MB_OK, item->GetVarName());
        return false;
    }
    if (!force && !address.isEmpty() && !MayWriteRow(*item)) {
        platform::MessageBoxByKey(u"210292"_qs, platform::MB_OK, item->GetVarName());
        return false;
    }
    // An empty new value is a valid text for a string; for other types there is nothing to send,
    // and the request ends without a message.
    if (item->GetNewValue().isEmpty() && item->GetDataType() != ZQM_DATA_STRING)
        return false;
    if (address.isEmpty()) {
        platform::MessageBoxByKey(u"210291"_qs, platform::MB_OK, QString());
        return false;
    }
    return true;
}

// Splits the rows into those to send and those left out, so that each item ends in one of the two
// maps at most. Rows without an item appear in neither.
void CElemMonViewNew::BuildForceOrWriteMaps(const QList<int>& rows, CSoftAddrMap& send, CSoftAddrMap& leftOut,
                                            bool force) const {
    const CGVTList* list = GlobalList();
    const CCustomVarData* vars = VarData();
    const CForceTable& forces = ForceTable();
    // The elements of this request: a later row may not force a word an earlier one holds.
    CForceTable request;
    for (int row : rows) {
        const CElemMonItem* item = GetItem(row);
        if (!item)
            continue;
        const bool qualifies = item->GetCheckResult() == 0 && !item->GetVarName().isEmpty() &&
                               (!item->GetNewValue().isEmpty() || item->GetDataType() == ZQM_DATA_STRING);
        bool sent = false;
        if (qualifies && force) {
            const QString address = DecimalName(item->GetAddress(list));
            const int type = item->GetDataType();
            // PutIntoBuffer stands last in the condition because it fills the send map: a row
            // refused by an earlier test must not leave an entry there.
            if (CanForceOrWrite(address, 1) && forces.CanForce(address, type) &&
                request.CanForce(address, type) && item->PutIntoBuffer(send, list, 1, 0, vars)) {
                request.AddForceAddr(tagSoftAddr(address, 0, QString(), type, 0));
                sent = true;
            }
        } else if (qualifies && MayWriteRow(*item)) {
            sent = item->PutIntoBuffer(send, list, 0, 0, vars) != 0;
        }
        if (!sent)
            item->PutIntoBuffer(leftOut, list, 0, 0, vars);
    }
}

void CElemMonViewNew::ForceOrWriteRows(bool force, const QList<int>& rows) {
    // The maps live on the heap because SendElementList receives them as raw pointers. Until the
    // release below, the early returns still free them.
    auto send = std::make_unique<CSoftAddrMap>();
    auto leftOut = std::make_unique<CSoftAddrMap>();
    BuildForceOrWriteMaps(rows, *send, *leftOut, force);
    if (send->IsEmpty()) {
        platform::MessageBoxByKey(force ? u"210257"_qs : u"210256"_qs, platform::MB_OK);
        return;
    }
    // The request is refused as a whole rather than split: 255 entries go out, 256 do not.
    if (send->GetCount() >= kMaxRequestEntries) {
        platform::MessageBoxByKey(u"210348"_qs, platform::MB_OK);
        return;
    }
    send->OctToDec();
    // Both maps are given up here and must not be touched afterwards.
    CMainFrame::SendElementList(force ? CMD_FORCE_LIST : CMD_WRITE_ELEMS, send.release(), leftOut.release());
}

void CElemMonViewNew::ForceOrWriteSelection(bool force) {
    CommitRows(SelectedRows());
    // The selection is read again because committing may have changed the rows of the table.
    const QList<int> rows = SelectedRows();
    if (CheckForceOrWrite(force, rows))
        ForceOrWriteRows(force, rows);
}

void CElemMonViewNew::OnWriteAll() {
    const CWaitCursor wait;
    // Polling stays paused until the method returns, so it covers the commits, the batches and the
    // final message.
    const ScopedPollingPause pause;
    CommitRows(AllRows());
    const CGVTList* list = GlobalList();
    const CCustomVarData* vars = VarData();
    CSoftAddrMap map;
    int result = COMM_RESULT_DONE;
    for (int row : AllRows()) {
        const CElemMonItem* item = GetItem(row);
        // A value that failed its check is never sent.
        if (!item || item->GetCheckResult() != 0 || item->GetVarName().isEmpty() ||
            (item->GetNewValue().isEmpty() && item->GetDataType() != ZQM_DATA_STRING) || !MayWriteRow(*item))
            continue;
        item->PutIntoBuffer(map, list, 0, 0, vars);
        // The test follows the insertion, so a batch goes out with at least 201 entries. A failed
        // batch ends the loop, yet the batches before it remain written. Emptying the map keeps
        // the next batch from sending the same entries again.
        if (map.GetCount() > kBatchEntries) {
            if ((result = WriteValuesWait(map)) != COMM_RESULT_DONE)
                break;
            map.FreeAllElements();
        }
    }
    // Sends the remainder that never filled a batch; after a failure nothing more is sent.
    if (result == COMM_RESULT_DONE && !map.IsEmpty())
        result = WriteValuesWait(map);
    if (result != COMM_RESULT_DONE)
        platform::MessageBoxByKey(u"210989"_qs, platform::MB_OK);
}

void CElemMonViewNew::OnUnforceSelection() {
    const CGVTList* list = GlobalList();
    const CCustomVarData* vars = VarData();
    const CForceTable& forces = ForceTable();
    auto unforce = std::make_unique<CSoftAddrMap>();
    auto leftOut = std::make_unique<CSoftAddrMap>();
    for (int row : SelectedRows()) {
        const CElemMonItem* item = GetItem(row);
        if (!item)
            continue;
        // The element and type decide alone here; new values play no part, so nothing is committed
        // first.
        const bool forced = forces.CanUnforce(DecimalName(item->GetAddress(list)), item->GetDataType());
        item->PutIntoBuffer(forced ? *unforce : *leftOut, list, 0, 0, vars);
    }
    if (unforce->IsEmpty()) {
        platform::MessageBoxByKey(u"210280"_qs, platform::MB_OK);
        return;
    }
    unforce->OctToDec();
    CMainFrame::SendElementList(CMD_UNFORCE_LIST, unforce.release(), leftOut.release());
}

void CElemMonViewNew::OnReadOnce() {
    // Answering no still reads the values; it just leaves the new value column alone.
    const bool copy = platform::MessageBoxByKey(u"1122"_qs, platform::MB_YESNO) == platform::IDYES;
    const CWaitCursor wait;
    const ScopedPollingPause pause;
    CommitRows(AllRows());
    const CGVTList* list = GlobalList();
    const CCustomVarData* vars = VarData();
    CSoftAddrMap map;
    CSoftAddrMap read;
    bool ok = true;
    for (int row : AllRows()) {
        const CElemMonItem* item = GetItem(row);
        if (!item || (item->GetCheckResult() & CHECK_ELEMENT) || item->GetVarName().isEmpty())
            continue;
        item->PutIntoBuffer(map, list, 0, 1, vars);
        // ReadValuesOnce runs only once the map is over the batch size, and ok changes only then.
        // A failure leaves the loop with the earlier batches kept in read.
        if (map.GetCount() > kBatchEntries && !(ok = ReadValuesOnce(map, read)))
            break;
    }
    if (ok && !map.IsEmpty())
        ok = ReadValuesOnce(map, read);
    // Values from batches that succeeded are shown even if a later one failed, and the error
    // message follows. Hidden rows are filled too, since they were read as well. Only copying
    // changes the stored new values, so a plain read does not mark the document modified.
    if (!read.IsEmpty()) {
        ShowMonitorValues(1, m_pGrid->Rows() - 1, read, true, copy);
        if (copy)
            MarkDocumentModified();
    }
    if (!ok)
        platform::MessageBoxByKey(u"210989"_qs, platform::MB_OK);
}

void CElemMonViewNew::RegisterOnlineCommands() {
    // Commands tied to forcing are enabled only in monitor state 1, while the write commands and
    // the single read do not depend on it.
    const auto monitoring = [this](CCmdUI& ui) { ui.Enable(m_nMonitor == 1); };
    const auto always = [](CCmdUI& ui) { ui.Enable(true); };
    OnCommand(
        ID_FORCE, [this](int) { ForceOrWriteSelection(true); }, monitoring);
    for (int id : {int(ID_WRITE_SELECTION), int(ID_WRITE_SELECTION_ALT)})
        OnCommand(
            id, [this](int) { ForceOrWriteSelection(false); }, always);
    OnCommand(
        ID_WRITE_ALL, [this](int) { OnWriteAll(); }, always);
    OnCommand(
        ID_UNFORCE, [this](int) { OnUnforceSelection(); }, monitoring);
    OnCommand(
        ID_UNFORCE_ALL,
        [](int) {
            if (CMainFrame* frame = theApp.GetMainFrame())
                frame->UnforceAll();
        },
        monitoring);
    OnCommand(
        ID_FORCED_LIST,
        [](int) {
            if (CMainFrame* frame = theApp.GetMainFrame())
                frame->ShowSetValueDialog();
        },
        monitoring);
    OnCommand(ID_READ_ONCE, [this](int) { OnReadOnce(); });
}
