/*
 * Holds one chart and carries out what the frame, the views and the edits ask of it. An edit
 * becomes a command that m_history runs, and RefreshViews then brings title and views up to date,
 * except after a row deletion. Zoom, printing and monitoring are passed on to the first chart view
 * found. Opening, saving and renaming have to keep the saved point, the base class flag and the
 * modified state of the ladder blocks in step, because HasOwnEdits reads all three.
 */
#include "ladrion/editors/sfcdoc.h"

#include "ladrion/editors/sfcdocview.h"
#include "ladrion/editors/sfcundo.h"
#include "ladrion/editors/sfcview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/lvtpane.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/keyset.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelemlist.h"
#include "baslet/sfc/sfcelemmap.h"
#include "compiler/sfcstring/sfcstringhelper.h"
#include "platform/archive.h"
#include "platform/messagebox.h"
#include "platform/widgets/view.h"

#include <QFileInfo>

#include <utility>

namespace {

constexpr int kCellWidth = 100;
constexpr int kCellHeight = 25;
constexpr int kCommentCellHeight = 50;

CGVTList* GlobalVariables() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    return hub ? hub->GetGVTList() : nullptr;
}

bool ShowSymbols() {
    return g_SettingInt(QStringLiteral("bShowSymbol"), 0) != 0;
}

void ShowRefusal(const char* key) {
    platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OK | platform::MB_ICONWARNING);
}

} // namespace

CSFCDoc::CSFCDoc() : m_pSFCData(std::make_unique<CSFCData>()) {
    InitElementDrawing();
}

CSFCDoc::~CSFCDoc() {
    // The windows show ladders the chart owns: they go before the chart.
    m_bClosing = true;
    CloseLADBlockWindows();
    // The history is emptied while the chart still stands: m_pSFCData is declared after m_history,
    // so left to the member destructors the chart would go first.
    m_history.Clear();
}

// These settings are static and shared by the elements of all charts; each new document sets them
// again. Without a frame or a global variable list the earlier pointer stays.
void CSFCDoc::InitElementDrawing() {
    CSFCElemBase::SetWidth(kCellWidth);
    ApplyCellHeight();
    if (CMainFrame* frame = theApp.GetMainFrame())
        CSFCElemBase::SetGDIItems(&frame->GetGDIItems());
    if (CGVTList* globals = GlobalVariables())
        CSFCElemBase::SetGVTList(globals);
}

void CSFCDoc::ApplyCellHeight() {
    CSFCElemBase::SetHeight(g_SettingLong(QStringLiteral("nElemCommentLine"), 0) != 0 ? kCommentCellHeight
                                                                                      : kCellHeight);
}

// Document ---------------------------------------------------------------------------------------------

void CSFCDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_pSFCData->Serialize(ar);
    } else {
        // Read into a chart of its own, so that a file that breaks off leaves the old chart whole.
        auto chart = std::make_unique<CSFCData>();
        chart->Serialize(ar);
        m_pSFCData = std::move(chart);
        ApplyLockToLVTView();
    }
    const CMainFrame* frame = theApp.GetMainFrame();
    const bool converting = frame && frame->IsConverting();
    // The unit's cross-reference rows are stale once its file changed.
    if (ar.IsStoring() || converting) {
        if (CDataManageCenter* hub = theApp.GetDataCenter(); hub && hub->GetCrossRefData())
            hub->GetCrossRefData()->DelFromCrossRefTbl(QFileInfo(ar.m_strFileName).fileName());
    }
}

bool CSFCDoc::IsModified() const {
    return !IsLocked() && HasOwnEdits();
}

void CSFCDoc::SetModifiedFlag(bool modified) {
    CDocument::SetModifiedFlag(modified);
    RefreshViews();
    MarkOpenBlocksChanged();
}

bool CSFCDoc::OnOpenDocument(const QString& path) {
    if (!CMDIDocBase::OnOpenDocument(path))
        return false;
    m_history.Clear();
    SetSavedPoint();
    // The history restarts before the display form is compared, since a conversion marks the unit
    // modified and that mark has to last. On a locked unit SetAddressingWay returns at once and
    // the file keeps its form.
    const int show = ShowSymbols() ? 1 : 0;
    if (show != m_pSFCData->IsShowSymbol())
        SetAddressingWay(show);
    RefreshViews();
    return true;
}

bool CSFCDoc::OnSaveDocument(const QString& path) {
    if (!CMDIDocBase::OnSaveDocument(path))
        return false;
    SetSavedPoint();
    ResetLADBlocksModified();
    RefreshViews();
    return true;
}

void CSFCDoc::OnCloseDocument() {
    m_bClosing = true;
    CloseLADBlockWindows();
    CMDIDocBase::OnCloseDocument();
}

void CSFCDoc::SetSavedPoint() {
    m_history.SetSavedPoint();
}

void CSFCDoc::RefreshViews() {
    UpdateTitle();
    // Without a local-variable pane the cast yields null and no view is left out.
    UpdateAllViews(dynamic_cast<CView*>(FindLVTView()));
}

bool CSFCDoc::ReloadFromFile() {
    if (GetPathName().isEmpty())
        return false;
    auto chart = std::make_unique<CSFCData>();
    if (!chart->OpenFile(GetPathName(), 0))
        return false;
    // The old chart lives until every window is bound anew: the windows show its ladders until then.
    const std::unique_ptr<CSFCData> old = std::exchange(m_pSFCData, std::move(chart));
    // The pane was given the address of a list inside the old chart, so it gets the new one before
    // old is destroyed at the end of this function.
    if (CLVTPane* pane = FindLVTView()) {
        pane->SetLVTList(&m_pSFCData->m_LVTList);
        pane->RefreshRows();
    }
    RefreshViews();
    ReattachLADBlocks();
    return true;
}

// CDocument::IsModified is called by its class name because the virtual call would reach
// CSFCDoc::IsModified, which calls this method again without end. The lock is not considered here,
// so edits in a locked unit still count.
bool CSFCDoc::HasOwnEdits() const {
    return m_history.IsContentModified() || IsAnyLADBlockModified() || CDocument::IsModified();
}

bool CSFCDoc::UpdateCallName(const QString& oldName, const QString& newName, const QString& path) {
    bool changed = false;
    for (const auto& entry : *GetSFCMap()) {
        const CSFCElemPtr& elem = entry.value;
        CLDData* ladder = elem && elem->HasInnerLAD() ? elem->GetLDData() : nullptr;
        if (!ladder || !ladder->UpdateCallName(oldName, newName))
            continue;
        changed = true;
        if (QMdiSubWindow* window = FindLADBlockWindow(elem)) {
            if (CLDDoc* block = CSFCBlockWindows::LadderOf(window))
                block->RedrawViews();
        }
    }
    if (!changed)
        return false;
    // Unsaved edits of the user's are never written without asking: the renamed calls join them.
    if (HasOwnEdits()) {
        SetModifiedFlag(true);
        return true;
    }
    // The base class saves here, not this class's OnSaveDocument, so the saved point, the blocks
    // and the views are brought up to date below. An encrypted chart is written by its own
    // SaveFile.
    const bool saved = IsCrypted() ? m_pSFCData->SaveFile(path) != 0 : CMDIDocBase::OnSaveDocument(path);
    if (!saved) {
        // The calls have changed in memory though the file has not, so the result is still true
        // and the unit stays modified.
        SetModifiedFlag(true);
        return true;
    }
    SetSavedPoint();
    m_history.Clear();
    ResetLADBlocksModified();
    SetModifiedFlag(false);
    return true;
}

bool CSFCDoc::UpdateCallName(const QString& oldName, const QString& newName) {
    return UpdateCallName(oldName, newName, GetPathName());
}

// Operations of the frame ------------------------------------------------------------------------------

CLVTList* CSFCDoc::GetLVTList() {
    // The address points into the current chart. Loading and ReloadFromFile replace that chart, so
    // it must not be kept across them.
    return &m_pSFCData->m_LVTList;
}

bool CSFCDoc::RedrawViews() {
    if (ISFCDocView* view = GetSFCView())
        view->RedrawChart();
    return true;
}

// The argument makes no difference here: every element present is marked.
void CSFCDoc::MarkAllChanged(bool) {
    for (const auto& entry : *GetSFCMap()) {
        if (entry.value)
            entry.value->SetUpdateFlag(true);
    }
}

void CSFCDoc::SetAddressingWay(int way) {
    if (IsLocked())
        return;
    // Only a conversion that reports a change marks the unit modified, but the redraw follows
    // either way. UpdateAllViews(nullptr) leaves no view out, so unlike RefreshViews it includes
    // the local-variable pane.
    if (m_pSFCData->SetAddressingWay(way, GlobalVariables()))
        SetModifiedFlag(true);
    MarkAllChanged(true);
    UpdateAllViews(nullptr);
}

void CSFCDoc::SetZoom(int) {
    if (ISFCDocView* view = GetSFCView())
        view->ApplyZoomSetting();
}

bool CSFCDoc::SetMonitorMode(int mode) {
    // The pane is told even when there is no chart view or the view is already in that mode. The
    // result and the pending watch list depend on the chart view alone, and the list becomes
    // pending on leaving monitoring too.
    if (CLVTPane* pane = FindLVTView())
        pane->SetMonitorMode(mode == 1);
    ISFCDocView* view = GetSFCView();
    if (!view || view->GetMonitorMode() == mode)
        return false;
    view->SetMonitorMode(mode);
    m_bWatchListPending = true;
    return true;
}

void CSFCDoc::InsertInstruction(const QString& entry) {
    if (IsEditLocked())
        return;
    const int kind = GetPaletteElemIndex(entry);
    if (ISFCDocView* view = GetSFCView(); view && kind >= 0)
        view->InsertElementByKind(kind);
}

void CSFCDoc::DropInstruction(const QString& entry, int x, int y) {
    if (IsEditLocked())
        return;
    const int kind = GetPaletteElemIndex(entry);
    if (ISFCDocView* view = GetSFCView(); view && kind >= 0)
        view->DropElementAt(QPoint(x, y), kind);
}

bool CSFCDoc::CanDropInstruction(const QString&, int x, int y) {
    if (IsEditLocked() || IsLocked())
        return false;
    ISFCDocView* view = GetSFCView();
    return view && view->TrackDropPoint(QPoint(x, y));
}

void CSFCDoc::PrintPreview() {
    if (ISFCDocView* view = GetSFCView())
        view->PrintPreview();
}

void CSFCDoc::Print() {
    if (ISFCDocView* view = GetSFCView())
        view->Print();
}

bool CSFCDoc::IsCrypted() const {
    return m_pSFCData->IsCrypted();
}

void CSFCDoc::ApplyProtection(const CProtection& protection) {
    m_pSFCData->SetProtection(protection);
}

// The comment-line setting decides the cell height, so the height is set before the views redraw
// and before the chart view works out its extents from it.
void CSFCDoc::RebuildView() {
    ApplyCellHeight();
    MarkAllChanged(true);
    UpdateAllViews(nullptr);
    if (ISFCDocView* view = GetSFCView())
        view->UpdateExtents();
}

int CSFCDoc::GetPaletteElemIndex(const QString& entry) {
    return m_palette.IndexOf(entry, theApp.GetInstructionDobrin());
}

// Model ------------------------------------------------------------------------------------------------

CSFCElemMap* CSFCDoc::GetSFCMap() const {
    return m_pSFCData->GetSFCMap();
}

long CSFCDoc::GetLastRow() const {
    return GetSFCMap()->GetLastRow();
}

long CSFCDoc::GetLastCol() const {
    return GetSFCMap()->GetLastCol();
}

CSFCElemPtr CSFCDoc::GetLeftElem(const CSFCElemPtr& elem) const {
    return m_pSFCData->GetLeftElem(elem);
}

CSFCElemPtr CSFCDoc::GetUpElem(const CSFCElemPtr& elem) const {
    return m_pSFCData->GetUpElem(elem);
}

CSFCElemPtr CSFCDoc::GetDownElem(const CSFCElemPtr& elem) const {
    return m_pSFCData->GetDownElem(elem);
}

// The interface is a base separate from CView, so a dynamic_cast across the view object finds it.
// The first match wins, and a second chart view gets none of the calls made through this method.
// Callers must expect null while no chart view is open.
ISFCDocView* CSFCDoc::GetSFCView() const {
    for (CView* view : GetViews()) {
        if (auto* chart = dynamic_cast<ISFCDocView*>(view))
            return chart;
    }
    return nullptr;
}

const CSFCElemMap* CSFCDoc::GetVisibleElements() const {
    const ISFCDocView* view = GetSFCView();
    return view ? view->GetVisibleElements() : nullptr;
}

bool CSFCDoc::IsInsideChart(const tagCoordinate& at) {
    return at.nRow >= 0 && at.nCol >= 0 && at.nCol < CSFCElemBase::GetMaxCols() &&
           at.nRow < CSFCElemBase::GetMaxRows();
}

// Edits ------------------------------------------------------------------------------------------------

bool CSFCDoc::ExecuteCommand(std::unique_ptr<UNDO::Command> command) {
    if (!m_history.Execute(std::move(command)))
        return false;
    RefreshViews();
    return true;
}

bool CSFCDoc::DeleteElements(CSFCElemList& elems) {
    return ExecuteCommand(std::make_unique<SFC_UNDO::ClearCommand>(elems, this));
}

int CSFCDoc::InsertElements(CSFCElemList& elems) {
    // Outside elements go first: the key of a cell past the last column is that of a cell in the next row,
    // whose element they would otherwise replace.
    elems.remove_if([](const CSFCElemPtr& elem) { return !elem || !IsInsideChart(elem->GetCoordinate()); });
    CSFCElemList replaced;
    CSFCElemMap* map = GetSFCMap();
    // The old occupants are collected before a command runs, while the map still holds them.
    // Pasting 5 elements over 2 occupied cells clears those 2, adds the 5 and returns 2.
    for (const CSFCElemPtr& elem : elems) {
        CSFCElemPtr stored;
        if (map->Lookup(elem->GetItemKey(CSFCElemBase::m_lMaxCols), stored) && stored)
            replaced.push_back(stored);
    }
    auto step = std::make_unique<UNDO::MultiCommand>();
    step->AddCommand(std::make_unique<SFC_UNDO::ClearCommand>(replaced, this));
    step->AddCommand(std::make_unique<SFC_UNDO::AddCommand>(elems, this));
    ExecuteCommand(std::move(step));
    return static_cast<int>(replaced.size());
}

bool CSFCDoc::ModifyElement(const CSFCElemPtr& oldElem, const CSFCElemPtr& newElem) {
    if (!oldElem || !newElem)
        return false;
    return ExecuteCommand(std::make_unique<SFC_UNDO::ModifyCommand>(oldElem, newElem, this));
}

bool CSFCDoc::InsertRow(int row) {
    if (row > GetLastRow())
        return false;
    // With last row 698, index 699 is still free and the row goes in; with 699 occupied, 700 >=
    // 700 refuses it. A row below the content is refused without a message.
    if (GetLastRow() + 1 >= CSFCElemBase::GetMaxRows()) {
        ShowRefusal("210359");
        return false;
    }
    return ExecuteCommand(std::make_unique<SFC_UNDO::AddRowCommand>(row, this));
}

bool CSFCDoc::DeleteRow(int row) {
    // ExecuteCommand would refresh the views after each row of a range, so the command goes
    // straight to the history and the caller has to refresh.
    return m_history.Execute(std::make_unique<SFC_UNDO::DelRowCommand>(row, this));
}

bool CSFCDoc::Undo() {
    const bool done = m_history.Undo();
    RefreshViews();
    return done;
}

bool CSFCDoc::Redo() {
    const bool done = m_history.Redo();
    RefreshViews();
    return done;
}

// Find and replace -------------------------------------------------------------------------------------

int CSFCDoc::FindAll(const QString& text, CKeySet& keys, bool matchCase, bool wholeWord) const {
    for (const auto& entry : *GetSFCMap()) {
        const CSFCElemPtr& elem = entry.value;
        if (elem && elem->GetType() != CSFCElemBase::SFC_LINE && elem->DoFind(text, matchCase, wholeWord))
            keys.insert(entry.key);
    }
    // This is the size of the whole set, so keys the caller already had in it count too; FindNext
    // passes an empty one.
    return static_cast<int>(keys.size());
}

int CSFCDoc::FindNext(uint32_t& outKey, uint32_t currentKey, const QString& text, bool matchCase,
                      bool wholeWord, bool searchDown, bool includeCurrent) const {
    CKeySet hits;
    const int count = FindAll(text, hits, matchCase, wholeWord);
    if (count == 0)
        return 0;
    const uint32_t first = *hits.begin();
    const uint32_t last = *std::prev(hits.end());
    // The search wraps at both ends. With hits 105, 210 and 340, going down from 210 gives 340 and
    // from 340 gives 105; going up from 105 gives 340. A single hit leads back to itself even
    // without includeCurrent.
    if (hits.find(currentKey) != hits.end()) {
        if (includeCurrent) {
            outKey = currentKey;
        } else if (searchDown) {
            const auto next = std::next(hits.find(currentKey));
            outKey = next == hits.end() ? first : *next;
        } else {
            const auto at = hits.find(currentKey);
            outKey = at == hits.begin() ? last : *std::prev(at);
        }
    } else if (searchDown) {
        // Here currentKey is not a hit: 50 and 400 both give 105, and 200 gives 210. Between first
        // and last a larger hit exists, so upper_bound cannot return the end.
        outKey = currentKey < first || currentKey > last
                     ? first
                     : *std::upper_bound(hits.begin(), hits.end(), currentKey);
    } else if (currentKey > last || currentKey < first) {
        outKey = last;
    } else {
        // Since currentKey lies between first and last, lower_bound cannot return the beginning
        // and the step back is valid: going up from 200 finds 210 and returns 105.
        outKey = *std::prev(std::lower_bound(hits.begin(), hits.end(), currentKey));
    }
    return count;
}

bool CSFCDoc::ReplaceAt(uint32_t key, const QString& findText, const QString& replaceText, bool matchCase,
                        bool wholeWord) {
    if (replaceText.size() > kMaxElemText) {
        ShowRefusal("210627");
        return false;
    }
    CSFCElemPtr elem;
    // An empty cell leaves nothing to replace and is not a refusal, hence true.
    if (!GetSFCMap()->Lookup(key, elem) || !elem)
        return true;
    QString text = CSFCStringHelper::GetReplaceString(elem->GetSoftAddr(false, nullptr), findText,
                                                      replaceText, matchCase ? 1 : 0, wholeWord ? 1 : 0);
    // The limit holds for the whole text as well: 60 characters with one piece of 2 replaced by 8
    // make 66 and are refused.
    if (text.size() > kMaxElemText) {
        ShowRefusal("210627");
        return false;
    }
    const QString verdict = CSFCStringHelper::CheckSFCString(text, elem->GetType(),
                                                             theApp.GetHardwareDobrin(), GlobalVariables());
    // The verdict is either the word true or a message key. When no message is found under the
    // key, the key itself is shown.
    if (verdict != u"true") {
        tagErrorMessage record;
        record.strCode = verdict;
        if (!CErrorCenter::GetMessageText(&record))
            record.strMessage = verdict;
        platform::ShowMessageBox(platform::MessageBoxRequest{
            verdict, platform::FormatText(record.strMessage, replaceText), {}, platform::MB_OK});
        return false;
    }
    if (CSFCElemBase::IsStepString(text))
        text = text.toUpper();
    // The change is made on a clone, so the chart's element keeps its old text as the state that
    // undo returns to.
    CSFCElemPtr clone = CSFCElemBase::CloneElem(elem);
    if (!clone)
        return false;
    clone->SetSoftAddr(text);
    clone->CreateShapeItems();
    return ModifyElement(elem, clone);
}

CSFCElemPtr CSFCDoc::CreateStepElement(const QString& text, const QString& comment,
                                       const tagCoordinate& at) const {
    // A symbol counts by the number of its step address.
    QString address = text;
    CSFCElemBase::TranStepString(address, true);
    // Dropping the first letter turns S25 into 25. A rest that is not a number reads as 0 and so
    // makes an initial step.
    const int number = address.mid(1).toInt();
    CSFCElemPtr step = CSFCElemBase::CreateElem(
        number > CSFCStringHelper::kLastInitialStep ? CSFCElemBase::SFC_STEP : CSFCElemBase::SFC_INIT_STEP);
    if (!step)
        return step;
    // The stored text starts over from the given one, because the translation above may have put
    // an address in place of a symbol. What is stored follows the display setting instead.
    address = text;
    NormalizeSoftAddr(address);
    step->SetCoordinate(at);
    step->SetSoftAddr(address);
    step->SetComment(comment);
    return step;
}

// The display setting picks the direction of the lookup: address to name when symbols are shown,
// name to address otherwise. Without a global variable list, with an empty text or without an
// entry, the text stays as it was.
bool CSFCDoc::NormalizeSoftAddr(QString& text) {
    const CGVTList* globals = GlobalVariables();
    if (!globals || text.isEmpty())
        return false;
    QString found;
    const bool hit = ShowSymbols() ? globals->FindNameByAddress(text, found) != 0
                                   : globals->FindAddressByName(text, found) != 0;
    if (!hit || found == text)
        return false;
    text = found;
    return true;
}

// Registration -----------------------------------------------------------------------------------------

void RegisterSFCEditor() {
    SetTemplateDocument(FILE_TYPE_SFC, [] { return new CSFCDoc; });
    RegisterSFCView();
}
