/*
 * Keeps one ladder's model, undo history and modified state in step while it is opened, saved,
 * attached to a chart, edited and monitored. A newly bound model goes through BindModel, which
 * drops cached row data, marks the elements for drawing and points the local-variable pane at the
 * new table. Edits reach the model through small primitives that also invalidate the row layout;
 * undo and redo end in a full rebuild of the view. The modified state has two sources, the
 * framework's flag and the history's saved point, so code that resets one usually has to deal with
 * the other.
 */
#include "ladrion/ladder/lddoc.h"

#include "ladrion/ladder/ldcommands.h"
#include "ladrion/shell/lvtpane.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/ladder/ldgridmetrics.h"
#include "platform/archive.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/view.h"

#include <QFileInfo>
#include <QPointer>

namespace {

QPointer<QObject> g_monitorReceiver;
// Tells a receiver that was set and has since been destroyed from one that was never set. In the
// first case the guarded pointer is null and the message is dropped; only in the second does it go
// to the main frame.
bool g_hasMonitorReceiver = false;

} // namespace

// The document starts with a model of its own, so m_pLDData is valid before anything is loaded or
// attached.
CLDDoc::CLDDoc() : m_pOwnedData(std::make_unique<CLDData>()) {
    m_pLDData = m_pOwnedData.get();
    // The title follows the history as well as the framework's flag.
    connect(m_history.GetQUndoStack(), &QUndoStack::cleanChanged, this,
            [this] { emit modifiedChanged(IsModified()); });
    OnCommandUpdate(ID_FILE_SAVE, [this](CCmdUI& ui) { ui.Enable(CanSave()); });
}

CLDDoc::~CLDDoc() {
    // The steps refer to the model; they go first. A chart's model stays with the chart.
    m_history.Clear();
}

void CLDDoc::PostMonitorChanged() {
    QObject* receiver = g_hasMonitorReceiver ? g_monitorReceiver.data() : theApp.GetMainFrame();
    if (receiver)
        platform::PostMessage(receiver, WM_MONITOR_ELEMS_CHANGED, 0, 0);
}

void CLDDoc::SetMonitorReceiver(QObject* receiver) {
    g_monitorReceiver = receiver;
    g_hasMonitorReceiver = receiver != nullptr;
}

// Document ---------------------------------------------------------------------------------------------

bool CLDDoc::IsModified() const {
    if (m_nMode != ModeStandAlone || IsLocked() || m_bCompareCopy)
        return false;
    return IsContentModified();
}

void CLDDoc::SetModifiedFlag(bool modified) {
    // With an owner this document's own flag stays as it is. Code that means this document alone
    // calls CDocument::SetModifiedFlag directly.
    if (m_pOwner) {
        m_pOwner->SetModifiedFlag(modified);
        return;
    }
    CDocument::SetModifiedFlag(modified);
}

bool CLDDoc::IsContentModified() const {
    // The flag covers changes made outside the history, such as a switch of the addressing way or
    // a rename that could not be written; the saved point covers the undo steps.
    return CDocument::IsModified() || m_history.IsContentModified();
}

void CLDDoc::ResetModified() {
    CDocument::SetModifiedFlag(false);
    m_history.SetSavedPoint();
}

bool CLDDoc::CanSave() const {
    return m_nMode == ModeStandAlone && NeedsSave();
}

bool CLDDoc::IsCrypted() const {
    return m_pLDData->IsCrypted();
}

void CLDDoc::ApplyProtection(const CProtection& protection) {
    m_pLDData->SetProtection(protection);
}

void CLDDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Network start rows are only valid after a compile: a changed ladder is stored without them.
        m_pLDData->SetClearNetworkFlag(IsModified() ? 1 : 0);
        // The clear flag holds for this one write and is taken back right after it. IsModified is
        // false for chart ladders, locked units and compare copies, so these are written with
        // their network start rows.
        m_pLDData->Serialize(ar);
        m_pLDData->SetClearNetworkFlag(0);
        DropCrossReferences(ar.m_strFileName);
        return;
    }
    // Read into a model of its own, so that a file that breaks off leaves the old model whole.
    auto model = std::make_unique<CLDData>();
    model->Serialize(ar);
    // The assignment destroys the old model while m_pLDData still points to it, so BindModel has
    // to follow before anything uses the model.
    m_pOwnedData = std::move(model);
    BindModel(m_pOwnedData.get());
    ApplyLockToLVTView();
}

void CLDDoc::DropCrossReferences(const QString& path) {
    if (CDataManageCenter* hub = theApp.GetDataCenter(); hub && hub->GetCrossRefData())
        hub->GetCrossRefData()->DelFromCrossRefTbl(QFileInfo(path).fileName());
}

bool CLDDoc::OnOpenDocument(const QString& path) {
    // A chart's ladder comes from the chart, never from a file of its own.
    if (m_nMode != ModeStandAlone)
        return false;
    // The flag is put back after a failed open, so unsaved changes still count as such.
    const bool wasModified = CDocument::IsModified();
    if (!CMDIDocBase::OnOpenDocument(path)) {
        CDocument::SetModifiedFlag(wasModified);
        return false;
    }
    m_history.Clear();
    m_history.SetSavedPoint();
    const CMainFrame* frame = theApp.GetMainFrame();
    // A newly opened ladder takes over the frame's current online-edit and monitoring state;
    // without a frame both are off.
    SetOnlineEditMode(frame ? frame->IsOnlineEdit() : 0);
    SetMonitorMode(frame && frame->IsMonitoring() ? 1 : 0);
    return true;
}

bool CLDDoc::OnSaveDocument(const QString& path) {
    if (!CMDIDocBase::OnSaveDocument(path))
        return false;
    // Only after a successful write: Serialize asks IsModified whether to leave out the network
    // start rows, and a failed save must leave the ladder modified.
    ResetModified();
    return true;
}

void CLDDoc::OnCloseDocument() {
    // The chart takes the block's changes before the window goes.
    if (m_nMode != ModeStandAlone && m_pOwner)
        m_pOwner->OnLadderClosed(this);
    CDocument::OnCloseDocument();
}

bool CLDDoc::CanCloseFrame(CMDIChildFrame* frame) {
    // The chart's document saves a chart's ladder.
    return m_nMode != ModeStandAlone || CDocument::CanCloseFrame(frame);
}

void CLDDoc::BindModel(CLDData* model) {
    // The pointer changes first because MarkAllChanged walks the elements of the bound model.
    m_pLDData = model;
    SetFoldStale();
    MarkAllChanged(true);
    // The local-variable pane shows the table of the model now bound.
    if (CLVTPane* pane = FindLVTView()) {
        // The pane is given the address of a table inside the model, so it must be pointed at the
        // new one whenever the model is replaced.
        pane->SetLVTList(&m_pLDData->m_LVTList);
        pane->RefreshRows();
    }
}

void CLDDoc::AttachLDData(CLDData* model, int mode, ILDDocOwner* owner) {
    if (!model)
        return;
    // A first attachment replaces the model the document made; a re-binding keeps the mode.
    if (mode != ModeStandAlone) {
        m_nMode = mode;
        m_pOwnedData.reset();
    }
    m_pOwner = owner;
    m_history.Clear();
    BindModel(model);
    m_pLDData->ClearNetworks();
    SyncLVTFromOwner();
    SetAddressingWay(g_SettingInt(QStringLiteral("bShowSymbol"), 0) != 0 ? 1 : 0);
    // Set through the base class, so binding a model leaves this document unmodified without
    // clearing the owner's flag.
    CDocument::SetModifiedFlag(false);
    m_history.SetSavedPoint();
    RebuildView();
}

void CLDDoc::SyncLVTFromOwner() {
    if (m_nMode == ModeStandAlone || !m_pOwner || !m_pLDData)
        return;
    // The ladder works on a copy of the chart's table, and the data center is then pointed at that
    // copy. When the chart has no table the ladder keeps its own, which is still the one handed
    // on.
    if (CLVTList* chart = m_pOwner->GetLVTList())
        m_pLDData->m_LVTList = *chart;
    if (CDataManageCenter* hub = theApp.GetDataCenter())
        hub->SetLVTList(&m_pLDData->m_LVTList);
    RefreshLVTView();
}

bool CLDDoc::LoadFromFile(const QString& path) {
    m_pLDData->SetLibOprMod(0);
    const bool read = m_pLDData->OpenFile(path, 0) != 0;
    // Normalize works with rows, so positions kept from the previous content have to go first.
    SetFoldStale();
    Normalize();
    // Normalize puts its row removals into the history as steps; clearing it afterwards keeps them
    // from being undone or counted as changes. This also runs when the read failed, which only the
    // return value tells.
    m_history.Clear();
    CDocument::SetModifiedFlag(false);
    m_history.SetSavedPoint();
    return read;
}

bool CLDDoc::ReloadFromFile() {
    if (m_nMode != ModeStandAlone || GetPathName().isEmpty())
        return false;
    auto model = std::make_unique<CLDData>();
    // Nothing has been touched up to here, so a file that cannot be read leaves the model and the
    // history as they were.
    if (!model->OpenFile(GetPathName(), 0))
        return false;
    // The steps refer to the model that the next line destroys.
    m_history.Clear();
    m_pOwnedData = std::move(model);
    BindModel(m_pOwnedData.get());
    m_history.SetSavedPoint();
    return true;
}

bool CLDDoc::UpdateCallName(const QString& oldName, const QString& newName) {
    // An unmodified unit is written at once, as the rename of the called unit is; one with edits of the
    // user's own keeps the rename as an undo step and is saved by the user.
    if (IsContentModified()) {
        if (!m_history.Execute(std::make_unique<CLDRenameCallCommand>(this, oldName, newName)))
            return false;
        RedrawViews();
        return true;
    }
    if (m_pLDData->UpdateCallName(oldName, newName) == 0)
        return false;
    bool written = true;
    // An encrypted unit is written by the model itself, others by the normal save. A unit without
    // a path counts as written.
    if (!GetPathName().isEmpty())
        written = IsCrypted() ? m_pLDData->SaveFile(GetPathName()) != 0 : OnSaveDocument(GetPathName());
    m_history.Clear();
    // A rename that could not be written stays to be saved.
    CDocument::SetModifiedFlag(!written);
    // After a failed write the history is empty and at its saved point, so the flag set above is
    // all that keeps the unit modified.
    m_history.SetSavedPoint();
    UpdateTitle();
    RedrawViews();
    RefreshLVTView();
    return true;
}

void CLDDoc::SetAddressingWay(int way) {
    // A locked unit keeps its operand texts and is not refreshed here, but the grid metrics below
    // are computed for the frame in either case.
    if (!IsLocked()) {
        CDataManageCenter* hub = theApp.GetDataCenter();
        if (m_pLDData->SetAddressingWay(way != 0 ? 1 : 0, hub ? hub->GetGVTList() : nullptr)) {
            SetModifiedFlag(true);
            UpdateTitle();
        }
    }
    if (CMainFrame* frame = theApp.GetMainFrame())
        CalcLDGridMetrics(frame);
    if (!IsLocked())
        RefreshView(true);
}

bool CLDDoc::CanDropInstruction(const QString& instruction, int x, int y) {
    if (IsLocked())
        return false;
    ILDDocView* view = GetLDView();
    return view && view->CanDropInstruction(instruction, x, y);
}

void CLDDoc::DropInstruction(const QString& instruction, int x, int y) {
    if (ILDDocView* view = GetLDView(); view && !IsLocked())
        view->DropInstruction(instruction, x, y);
}

void CLDDoc::InsertInstruction(const QString& instruction) {
    if (ILDDocView* view = GetLDView(); view && !IsLocked())
        view->InsertInstruction(instruction);
}

void CLDDoc::SetZoom(int percent) {
    if (ILDDocView* view = GetLDView())
        view->SetZoom(percent);
}

void CLDDoc::PrintPreview() {
    if (ILDDocView* view = GetLDView())
        view->PrintPreview();
}

void CLDDoc::Print() {
    if (ILDDocView* view = GetLDView())
        view->Print();
}

// View -------------------------------------------------------------------------------------------------

ILDDocView* CLDDoc::GetLDView() const {
    for (CView* view : GetViews()) {
        // ILDDocView is not derived from CView, so the cast goes across to the other base of the
        // view's class. Callers must expect null, since a document may have no ladder view.
        if (auto* ladder = dynamic_cast<ILDDocView*>(view))
            return ladder;
    }
    return nullptr;
}

void CLDDoc::RefreshView(bool full) const {
    if (ILDDocView* view = GetLDView())
        view->RefreshView(full);
}

bool CLDDoc::RedrawViews() {
    RefreshView(false);
    return true;
}

void CLDDoc::RebuildView() {
    MarkAllChanged(true);
    RefreshView(true);
}

void CLDDoc::MarkAllChanged(bool reset) {
    // The row positions and the last element row are dropped in either case; reset additionally
    // goes through ResetRowCache, which repaints.
    ForgetRowLayout();
    for (const CLDElementPtr& elem : m_pLDData->GetElems())
        elem->m_dwMark = 1;
    if (reset)
        ResetRowCache();
}

void CLDDoc::SetAllElementsDirty() {
    for (const CLDElementPtr& elem : m_pLDData->GetElems())
        elem->SetRecreateFlag(1);
}

void CLDDoc::ClearAllAddrLists() {
    for (const CLDElementPtr& elem : m_pLDData->GetElems())
        elem->ClearAddrList();
}

bool CLDDoc::SetMonitorMode(int state) {
    const bool on = state == 1;
    // Any state other than 1 counts as off. Opening a document calls this with 0 when the frame is
    // not monitoring, so the message also goes out when monitoring was not on before.
    if (!on)
        PostMonitorChanged();
    CMDIDocBase::SetMonitorMode(state);
    MarkAllChanged(true);
    if (ILDDocView* view = GetLDView())
        view->SetMonitorMode(on);
    UpdateAllViews(nullptr);
    return true;
}

// History ----------------------------------------------------------------------------------------------

bool CLDDoc::ExecuteStep(std::unique_ptr<UNDO::Command> step) {
    return m_history.Execute(std::move(step));
}

bool CLDDoc::Undo() {
    const bool done = m_history.Undo();
    // Runs even when nothing was undone. A step may have moved rows, so hidden rows and row
    // positions are dropped before the view is rebuilt.
    AfterHistoryStep();
    return done;
}

bool CLDDoc::Redo() {
    const bool done = m_history.Redo();
    AfterHistoryStep();
    return done;
}

void CLDDoc::AfterHistoryStep() {
    SetFoldStale();
    RebuildView();
}

// Model primitives -------------------------------------------------------------------------------------

CLDElementPtr CLDDoc::GetElemByCoor(int row, int col) const {
    CLDElementPtr elem;
    // The test comes before the casts because a row of -1 would turn into 4294967295.
    if (row >= 0 && col >= 0)
        m_pLDData->GetElemByCoor(static_cast<uint32_t>(row), static_cast<uint32_t>(col), elem);
    return elem;
}

void CLDDoc::GrowRowsFor(const CLDElementPtr& elem) {
    // One past the lowest row the element takes. A box with parameters at row 5 with a span of 3
    // gives 5 + 2 + 1 = 8; an element without parameters there gives 6, whatever its span.
    const int bottom = elem->m_nRow + (elem->m_bHasParam ? elem->m_nRowSpan - 1 : 0) + 1;
    if (m_pLDData->IncreaseMaxElemRow(static_cast<uint32_t>(bottom)))
        RefreshView(true);
}

bool CLDDoc::AddElement(const CLDElementPtr& elem) {
    ForgetRowLayout();
    // A bare vertical line is refused here; AddVLine creates those, and may only need to set a
    // flag on the element already in the cell.
    if (!elem || elem->GetType() == CLDElement::VLine || elem->m_nRow < 0 || elem->m_nCol < 0 ||
        elem->m_nCol > CLDData::nMaxCol)
        return false;
    GrowRowsFor(elem);
    // The new element takes over the cell, so a link down that the cell already had is carried
    // over to it; otherwise the connection to the row below would be lost.
    if (const CLDElementPtr held = GetElemByCoor(elem->m_nRow, elem->m_nCol); held && held->HasVLink())
        elem->m_bVLine = 1;
    m_pLDData->PlaceElem(elem, elem->m_nRow, elem->m_nCol);
    return true;
}

bool CLDDoc::AddBlockComment(const CLDElementPtr& elem) {
    ForgetRowLayout();
    if (!elem || elem->m_nRow < 0 || elem->m_nCol < 0 || elem->m_nCol > CLDData::nMaxCol)
        return false;
    GrowRowsFor(elem);
    m_pLDData->PlaceElem(elem, elem->m_nRow, elem->m_nCol);
    return true;
}

bool CLDDoc::AddVLine(int row, int col) {
    ForgetRowLayout();
    if (row < 0 || col < 0 || col > CLDData::nMaxCol)
        return false;
    const CLDElementPtr held = GetElemByCoor(row, col);
    // An empty cell gets an element that is only a line; an occupied one keeps its element and
    // gains the link flag. A cell that is already linked succeeds without a change.
    if (!held) {
        CLDElementPtr line = CLDData::CreateCorrespondElem(CLDElement::VLine);
        line->m_nRow = row;
        line->m_nCol = col;
        GrowRowsFor(line);
        m_pLDData->PlaceElem(line, row, col);
        return true;
    }
    if (!held->HasVLink()) {
        held->m_bVLine = 1;
        held->m_dwMark = 1;
    }
    return true;
}

bool CLDDoc::RemoveVLine(int row, int col) {
    ForgetRowLayout();
    const CLDElementPtr held = GetElemByCoor(row, col);
    if (!held)
        return false;
    // The counterpart of the two cases in AddVLine: a bare line leaves the model as an element,
    // while any other element stays and loses only its link. False means there was no link to
    // remove.
    if (held->GetType() == CLDElement::VLine)
        return m_pLDData->RemoveElemKey(CLDData::KeyOf(row, col));
    if (!held->m_bVLine)
        return false;
    held->m_bVLine = 0;
    held->ClearV();
    held->m_dwMark = 1;
    return true;
}

bool CLDDoc::RemoveElem(int row, int col) {
    ForgetRowLayout();
    if (row < 0 || col < 0)
        return false;
    return m_pLDData->RemoveElem(tagCoordinate(row, col)) != 0;
}

namespace {

// The elements of a row from the left, up to and with the first output or block comment.
std::vector<CLDElementPtr> RowElemsToEnd(const CLDDoc& doc, int row) {
    // The row is collected before the caller moves anything, because moving an element changes
    // which cells are occupied. Anything right of the first output or block comment is not
    // returned, so the callers do not move it.
    std::vector<CLDElementPtr> elems;
    for (int col = CLDData::nMinCol; col <= CLDData::nMaxCol; ++col) {
        const CLDElementPtr elem = doc.GetElemByCoor(row, col);
        if (!elem)
            continue;
        elems.push_back(elem);
        if (elem->IsOutput() || elem->GetType() == CLDElement::BlockComm)
            break;
    }
    return elems;
}

} // namespace

void CLDDoc::InsertRowsAt(int row, int count) {
    if (row < 0 || count <= 0)
        return;
    const int maxRow = LastElemRow();
    if (m_pLDData->IncreaseMaxElemRow(static_cast<uint32_t>(maxRow + count)))
        RefreshView(true);
    // From the bottom up, so that each row moves into cells that are already free. With row 2,
    // count 1 and a last row of 4, row 4 goes to 5, 3 to 4 and 2 to 3, which leaves row 2 empty.
    for (int r = maxRow; r >= row; --r) {
        for (const CLDElementPtr& elem : RowElemsToEnd(*this, r)) {
            // The key follows the element's position, so it is read before the move; the model
            // needs both the old and the new key to file the element again.
            const uint32_t oldKey = elem->GetKey();
            elem->MoveDown(count);
            m_pLDData->ChangeElemPlace(oldKey, elem->GetKey());
        }
    }
    // Hidden rows are kept by row number, so they have to be found again as well as the row
    // positions.
    SetFoldStale();
}

void CLDDoc::DeleteRowsAt(int row, int count) {
    if (row < 0 || count <= 0)
        return;
    const int maxRow = LastElemRow();
    // Top down, the reverse of the insertion, so a row never lands on one that has yet to move.
    // Only rows below the given row move: with row 3 and count 2, row 4 goes to 2 and row 5 to 3,
    // so the given row is the last of those that go. Their elements are not removed here; the
    // caller has to have emptied them.
    for (int r = row + 1; r <= maxRow; ++r) {
        for (const CLDElementPtr& elem : RowElemsToEnd(*this, r)) {
            const uint32_t oldKey = elem->GetKey();
            elem->MoveUp(count);
            m_pLDData->ChangeElemPlace(oldKey, elem->GetKey());
        }
    }
    SetFoldStale();
}
