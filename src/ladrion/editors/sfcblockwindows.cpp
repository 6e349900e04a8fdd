// The ladder windows of a chart's elements: opened on the element's own inner ladder, found again,
// closed when the element leaves the chart, bound again after a reload, and the way back to the element.
#include "ladrion/editors/sfcblockwindows.h"

#include "ladrion/editors/sfcdoc.h"
#include "ladrion/editors/sfcdocview.h"
#include "ladrion/ladder/lddoc.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/shell/mdiupdatelock.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/sfc/sfcelemlist.h"
#include "baslet/sfc/sfcelemmap.h"
#include "platform/formatter.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/doctemplate.h"
#include "platform/widgets/mdichildframe.h"

#include <QIcon>
#include <QMdiArea>

#include <vector>

// The window table ------------------------------------------------------------------------------------

void CSFCBlockWindows::Register(uint32_t key, const CSFCElemPtr& elem, QMdiSubWindow* window) {
    // Replaces whatever stood under the key. The window is only watched through a QPointer, which
    // turns null when it is destroyed; the table does not own it.
    m_entries[key] = Entry{window, elem};
}

void CSFCBlockWindows::DropClosed() {
    std::erase_if(m_entries, [](const auto& entry) { return entry.second.window.isNull(); });
}

// Clears away only the entry it meets, unlike the methods that sweep the whole table first.
QMdiSubWindow* CSFCBlockWindows::Find(uint32_t key) {
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return nullptr;
    if (it->second.window.isNull()) {
        m_entries.erase(it);
        return nullptr;
    }
    return it->second.window;
}

// Searches by window instead of by key, so it walks the table. A null window matches nothing, and
// key is written only on success.
bool CSFCBlockWindows::KeyOf(const QWidget* window, uint32_t& key) {
    DropClosed();
    for (const auto& [k, entry] : m_entries) {
        if (window && entry.window.data() == window) {
            key = k;
            return true;
        }
    }
    return false;
}

// Also sweeps out entries whose window has already gone. The pointer is only compared, so a window
// in the middle of closing can be passed.
void CSFCBlockWindows::Remove(const QWidget* window) {
    std::erase_if(m_entries, [window](const auto& entry) {
        return entry.second.window.isNull() || entry.second.window.data() == window;
    });
}

// The visitor gets the copied entry: changing it does not reach the table, and a visitor that
// wants a lasting change must call Register. The null test is repeated for each entry because an
// earlier visit may have destroyed a later window.
void CSFCBlockWindows::ForEachLive(const std::function<void(uint32_t key, Entry& entry)>& visit) {
    DropClosed();
    // A copy: a visit may close windows and so change the table.
    std::map<uint32_t, Entry> entries = m_entries;
    for (auto& [key, entry] : entries) {
        if (!entry.window.isNull())
            visit(key, entry);
    }
}

void CSFCBlockWindows::ForEachLive(const std::function<void(uint32_t key, const Entry& entry)>& visit) const {
    for (const auto& [key, entry] : m_entries) {
        if (!entry.window.isNull())
            visit(key, entry);
    }
}

void CSFCBlockWindows::Rekey() {
    DropClosed();
    // The new keys go into a separate map. If elements at keys 5 and 6 move to 6 and 7, changing
    // the table in place would overwrite the second entry with the first. An entry without an
    // element keeps its key.
    std::map<uint32_t, Entry> moved;
    for (auto& [key, entry] : m_entries)
        moved[entry.elem ? entry.elem->GetItemKey(CSFCElemBase::m_lMaxCols) : key] = entry;
    m_entries.swap(moved);
}

// Null when the window is not a child frame or when its active document is not a ladder.
CLDDoc* CSFCBlockWindows::LadderOf(QMdiSubWindow* window) {
    auto* frame = qobject_cast<CMDIChildFrame*>(window);
    return frame ? qobject_cast<CLDDoc*>(frame->GetActiveDocument()) : nullptr;
}

// The document's operations ---------------------------------------------------------------------------

namespace {

// The window icon of a chart's ladder.
const QString kBlockIcon = QStringLiteral(":/shell/bitmaps/359.xpm");

// Must use the same column count as Rekey and as the decoding in ShowElement; otherwise keys would
// miss their windows or lead to the wrong cell.
uint32_t KeyOf(const CSFCElemBase& elem) {
    return elem.GetItemKey(CSFCElemBase::m_lMaxCols);
}

} // namespace

// Initial and ordinary steps share one mode. Types not listed fall back to the stand-alone mode.
int CSFCDoc::GetLadderOwnershipMode(const CSFCElemBase& elem) {
    switch (elem.GetType()) {
    case CSFCElemBase::SFC_INIT_STEP:
    case CSFCElemBase::SFC_STEP:
        return CLDDoc::ModeStepAction;
    case CSFCElemBase::SFC_LAD:
        return CLDDoc::ModeLadBlock;
    case CSFCElemBase::SFC_TRAN:
        return CLDDoc::ModeTransition;
    default:
        return CLDDoc::ModeStandAlone;
    }
}

// Steps and ladder blocks put their soft address into the title; a transition has a fixed text,
// and other types get an empty title.
QString CSFCDoc::GetLADBlockTitle(const CSFCElemBase& elem) {
    switch (elem.GetType()) {
    case CSFCElemBase::SFC_INIT_STEP:
    case CSFCElemBase::SFC_STEP:
    case CSFCElemBase::SFC_LAD:
        return platform::FormatText(g_language.GetString(QStringLiteral("210270")),
                                    elem.GetSoftAddr(false, nullptr));
    case CSFCElemBase::SFC_TRAN:
        return g_language.GetString(QStringLiteral("210271"));
    default:
        return {};
    }
}

// An element has at most one window under its key: an open one is activated and returned before
// anything is created. Null means that the element has no inner ladder or that no ladder window
// could be made.
QMdiSubWindow* CSFCDoc::OpenLADBlock(const CSFCElemPtr& elem) {
    if (!elem || !elem->HasInnerLAD())
        return nullptr;
    if (QMdiSubWindow* open = ActivateLADBlockWindow(elem))
        return open;
    const int mode = GetLadderOwnershipMode(*elem);
    CDocTemplate* ladderTemplate = theApp.GetTemplate(kLadderTemplateIndex);
    if (!ladderTemplate)
        return nullptr;
    // Held until the method returns, so it covers creation, attaching and registration alike.
    CMdiUpdateLock lock;
    CDocument* opened = ladderTemplate->OpenDocumentFile(QString(), true);
    auto* ladder = qobject_cast<CLDDoc*>(opened);
    if (!ladder) {
        // No empty window stays behind.
        if (opened && opened->GetFrame())
            opened->GetFrame()->DestroyFrame();
        return nullptr;
    }
    CMDIChildFrame* frame = ladder->GetFrame();
    if (frame)
        frame->setWindowIcon(QIcon(kBlockIcon));
    ladder->SetTitle(GetLADBlockTitle(*elem));
    // The data is attached before the views are told to update, so that they draw this element's
    // ladder and not the empty new document.
    ladder->AttachLDData(elem->GetLDData(), mode, this);
    ladder->UpdateAllViews(nullptr);
    RegisterLADBlockWindow(elem, ladder);
    return frame;
}

// The lookup can succeed with a null element, so both are tested.
QMdiSubWindow* CSFCDoc::OpenLADBlockAt(uint32_t key) {
    CSFCElemPtr elem;
    if (!GetSFCMap()->Lookup(key, elem) || !elem)
        return nullptr;
    return OpenLADBlock(elem);
}

QMdiSubWindow* CSFCDoc::FindLADBlockWindow(const CSFCElemPtr& elem) {
    return elem ? m_blocks.Find(KeyOf(*elem)) : nullptr;
}

// Returns the window even when it sits in no MDI area; it is then merely not activated.
QMdiSubWindow* CSFCDoc::ActivateLADBlockWindow(const CSFCElemPtr& elem) {
    QMdiSubWindow* window = FindLADBlockWindow(elem);
    if (window && window->mdiArea())
        window->mdiArea()->setActiveSubWindow(window);
    return window;
}

// Without a frame there is nothing to watch, so such a ladder stays out of the table.
void CSFCDoc::RegisterLADBlockWindow(const CSFCElemPtr& elem, CLDDoc* ladder) {
    if (!elem || !ladder || !ladder->GetFrame())
        return;
    m_blocks.Register(KeyOf(*elem), elem, ladder->GetFrame());
}

// The return value tells whether a window was open under the element's key. The element must still
// be in its registered cell, or the key must have been renewed.
bool CSFCDoc::CloseLADBlockWindow(const CSFCElemPtr& elem) {
    QMdiSubWindow* window = FindLADBlockWindow(elem);
    if (!window)
        return false;
    // The ladder belongs to the chart: its window closes without a question of its own.
    window->close();
    return true;
}

void CSFCDoc::CloseLADBlockWindowsOf(const CSFCElemList& elems) {
    for (const CSFCElemPtr& elem : elems) {
        if (elem && elem->HasInnerLAD())
            CloseLADBlockWindow(elem);
    }
}

void CSFCDoc::CloseLADBlockWindows() {
    std::vector<QPointer<QMdiSubWindow>> windows;
    m_blocks.ForEachLive(
        [&windows](uint32_t, CSFCBlockWindows::Entry& entry) { windows.push_back(entry.window); });
    // The table is emptied before any window closes, so close handlers that call Remove find
    // nothing to change. The list holds QPointers because closing one window may destroy another.
    m_blocks.Clear();
    for (const QPointer<QMdiSubWindow>& window : windows) {
        if (window)
            window->close();
    }
}

// Decodes the window's key back into row and column, so it leads to the right element only while
// the keys match the cells.
void CSFCDoc::ShowElement(QWidget* blockFrame) {
    uint32_t key = 0;
    if (!m_blocks.KeyOf(blockFrame, key))
        return;
    if (CMDIChildFrame* own = GetFrame())
        own->ActivateFrame();
    tagCoordinate at;
    CSFCElemBase::GetCoordByKey(key, at, CSFCElemBase::m_lMaxCols);
    if (ISFCDocView* view = GetSFCView())
        view->GotoPosition(at.nRow, at.nCol, -1, -1);
}

void CSFCDoc::OnLadderClosed(CLDDoc* ladder) {
    // The window lives on until the event loop deletes it; from now on it counts as closed.
    if (ladder)
        m_blocks.Remove(ladder->GetFrame());
    // While the chart itself is closing, neither the modified mark nor a refresh is wanted; only
    // the table entry is removed.
    if (m_bClosing)
        return;
    // Changes in the ladder are part of the chart, so the chart takes over the modified state
    // before the ladder's document disappears.
    if (ladder && ladder->IsContentModified())
        SetModifiedFlag(true);
    RefreshViews();
}

// Takes the elements from the map, not from the entries, so the flag lands on the object now in
// that cell; keys without an element are skipped.
void CSFCDoc::MarkOpenBlocksChanged() {
    CSFCElemMap* map = GetSFCMap();
    m_blocks.ForEachLive([map](uint32_t key, CSFCBlockWindows::Entry&) {
        CSFCElemPtr elem;
        if (map->Lookup(key, elem) && elem)
            elem->SetUpdateFlag(true);
    });
}

// Visits every window, but stops asking the ladders once one has reported a change.
bool CSFCDoc::IsAnyLADBlockModified() const {
    bool modified = false;
    m_blocks.ForEachLive([&modified](uint32_t, const CSFCBlockWindows::Entry& entry) {
        if (const CLDDoc* ladder = CSFCBlockWindows::LadderOf(entry.window))
            modified = modified || ladder->IsContentModified();
    });
    return modified;
}

void CSFCDoc::ResetLADBlocksModified() {
    m_blocks.ForEachLive([](uint32_t, CSFCBlockWindows::Entry& entry) {
        if (CLDDoc* ladder = CSFCBlockWindows::LadderOf(entry.window))
            ladder->ResetModified();
    });
}

// After a reload the cells may hold new element objects, so each window is matched by its key and
// not by the element stored in its entry.
void CSFCDoc::ReattachLADBlocks() {
    CSFCElemMap* map = GetSFCMap();
    m_blocks.ForEachLive([this, map](uint32_t key, CSFCBlockWindows::Entry& entry) {
        CSFCElemPtr elem;
        CLDDoc* ladder = CSFCBlockWindows::LadderOf(entry.window);
        if (!ladder)
            return;
        // A window whose cell no longer holds a ladder would go on editing one that is gone.
        if (!map->Lookup(key, elem) || !elem || !elem->HasInnerLAD()) {
            // Closing during the walk is allowed, since ForEachLive goes over a copy of the table.
            entry.window->close();
            return;
        }
        ladder->AttachLDData(elem->GetLDData(), CLDDoc::ModeStandAlone, this);
        ladder->UpdateAllViews(nullptr);
        // The entry at hand is a copy, so the new element has to be registered. Otherwise a later
        // Rekey would compute the key from the old object.
        m_blocks.Register(key, elem, entry.window);
    });
}

// Belongs after any move of elements and before the next lookup: FindLADBlockWindow computes the
// key from the element's present cell and would miss a window still filed under the former one.
void CSFCDoc::RekeyLADBlockWindows() {
    m_blocks.Rekey();
}
