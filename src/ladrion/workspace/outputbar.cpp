/*
 * Shows the message store's lines on tabs and hosts the fast-monitor table. Store notices arrive
 * as posted messages in event(), and OnStoreNotice passes each to the list of its page and brings
 * a matching tab to the front. The table comes from an installed factory, is created when first
 * shown and afterwards only hidden, so its contents and tab survive until the pane is destroyed.
 * Collecting values, updating them and adding elements take a recursive lock with a configurable
 * wait and do nothing when it is not obtained.
 */
#include "ladrion/workspace/outputbar.h"

#include "ladrion/workspace/outputlist.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tabgroups.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/projcenter.h"
#include "platform/postedmessage.h"

#include <QMdiSubWindow>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Links a store page to its list's control id and its tab title. The position in kLists is both
// the tab index and the slot in m_lists, so its order must match the Tab enumeration.
struct ListSpec {
    int page;
    int id;
    const char* labelKey;
};
// Tabs 0 to 3.
constexpr std::array<ListSpec, 4> kLists = {{
    {ERROR_PAGE_COMPILE, 1, "210329"},
    {ERROR_PAGE_GENERAL, 2, "210330"},
    {ERROR_PAGE_CONVERT, 3, "210331"},
    {ERROR_PAGE_FIND, 4, "210310"},
}};
constexpr int kTabControlId = 101;
constexpr int kFastMonitorId = 1255;
const QString kFastMonitorLabelKey = QStringLiteral("210956");
// The code of a communication that succeeded: it does not take the fast-monitor table out of the front.
const QString kCommSucceededCode = QStringLiteral("W2001");

// A static inside the function is built on first use, so a factory can be installed at any point
// of start-up. It stays empty until then, and CreateFastMonitor then does nothing.
COutputBar::FastMonitorFactory& Factory() {
    static COutputBar::FastMonitorFactory factory;
    return factory;
}

// The colour reaches the screen on the compile page only, as InsertLine ignores it for the other
// pages.
QColor LineColour(int type) {
    switch (type) {
    case ERROR_TYPE_ERROR:
        return QColor(255, 0, 0);
    case ERROR_TYPE_WARNING:
        return QColor(255, 255, 0);
    default:
        return QColor(255, 255, 255);
    }
}

// Takes the table's lock for a scope, waiting as long as the pane says; owns it only when taken.
class ScopedTry {
public:
    // A wait of -1 blocks until the lock is free, 0 only tries once. The mutex is recursive, so a
    // thread that already holds it gets it again.
    ScopedTry(QRecursiveMutex& mutex, int wait) : m_mutex(mutex), m_bLocked(mutex.tryLock(wait)) {}
    // Unlocking a mutex that this thread did not lock is undefined, hence the remembered result of
    // tryLock.
    ~ScopedTry() {
        if (m_bLocked)
            m_mutex.unlock();
    }
    // A copy would unlock the same mutex a second time.
    ScopedTry(const ScopedTry&) = delete;
    ScopedTry& operator=(const ScopedTry&) = delete;
    bool Locked() const { return m_bLocked; }

private:
    QRecursiveMutex& m_mutex;
    bool m_bLocked;
};

} // namespace

COutputBar::COutputBar(CMainFrame* frame, QWidget* parent) : QWidget(parent) {
    setObjectName(u"COutputBar"_qs);
    SetMainFrame(frame);
    platform::RegisterMessageReceiver(this);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QString::number(kTabControlId));
    m_pTabs->setTabPosition(QTabWidget::South);
    m_pTabs->setDocumentMode(true);
    QFont font(g_language.GetString(u"Font"_qs, 1));
    font.setPointSize(9);
    // The four lists are added first and in table order, which leaves index 4, TAB_FAST_MONITOR,
    // for the tab added later.
    for (size_t i = 0; i < kLists.size(); ++i) {
        m_lists[i] = new COutputList(kLists[i].page, kLists[i].id, this, m_pTabs);
        m_lists[i]->setFont(font);
        m_pTabs->addTab(m_lists[i], g_language.GetString(QString::fromLatin1(kLists[i].labelKey), 1));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pTabs);
}

COutputBar::~COutputBar() {
    // The view of the fast-monitor tab belongs to the table, not to the tab control.
    if (m_pFastMonitor && m_pTabs->count() > TAB_FAST_MONITOR)
        m_pTabs->removeTab(TAB_FAST_MONITOR);
    // removeTab takes the page out of the tabs but does not change its parent. Clearing the parent
    // keeps Qt's deletion of child widgets away from a view that the table owns.
    if (m_pFastMonitor)
        m_pFastMonitor->Widget()->setParent(nullptr);
}

void COutputBar::SetMainFrame(CMainFrame* frame) {
    // A null frame is ignored, so a frame set earlier stays in use.
    if (frame)
        m_pFrame = frame;
}

COutputList* COutputBar::GetList(int page) const {
    for (size_t i = 0; i < kLists.size(); ++i) {
        if (kLists[i].page == page)
            return m_lists[i];
    }
    return nullptr;
}

// Uses the list's own clear command, which empties the list and then the store's page.
// OnStoreNotice, in contrast, clears only the list, because there the store has acted first.
void COutputBar::ClearPage(int page) {
    if (COutputList* list = GetList(page))
        list->RunCommand(COutputList::kClearCommand);
}

void COutputBar::HidePane() {
    if (m_pFrame)
        m_pFrame->ShowOutputBar(false);
}

void COutputBar::FocusActiveChild() {
    if (m_pFrame)
        m_pFrame->FocusActiveChild();
}

bool COutputBar::event(QEvent* event) {
    if (auto* message = platform::CPostedMessage::From(event);
        message && message->Message() == WM_ERROR_CENTER) {
        // The record is only read during this call. The list keeps its own copy of the text, so no
        // pointer to the record remains afterwards.
        OnStoreNotice(int(message->WParam()), reinterpret_cast<const tagErrorMessage*>(message->LParam()));
        return true;
    }
    return QWidget::event(event);
}

void COutputBar::OnStoreNotice(int operate, const tagErrorMessage* record) {
    // The page follows from the distance to the first clear code: CLEAR_PAGE1 gives page 1, and
    // the code two above it gives page 3. This needs the four codes to be consecutive and in page
    // order.
    if (operate >= ERROR_OPERATE_CLEAR_PAGE1 && operate <= ERROR_OPERATE_CLEAR_PAGE4) {
        // The store has emptied the page already: only the list follows.
        if (COutputList* list = GetList(operate - ERROR_OPERATE_CLEAR_PAGE1 + 1))
            list->ClearLines();
        return;
    }
    // Any notice other than a clear brings up a hidden pane, even one that carries no record.
    if (m_pFrame && !isVisible())
        m_pFrame->ShowOutputBar(true);
    if (!record)
        return;
    // Marks the pane busy while the line is inserted and the tab changes. The early returns lie
    // before this point, so the flag is reset on each normal path.
    m_bBusy = true;
    COutputList* list = GetList(record->nPage);
    // An index of -1 or an empty text adds no line and leaves the current tab in front.
    if (list && !record->strMessage.isEmpty() && record->nIndex != -1) {
        list->InsertLine(record->nIndex, record->strMessage, LineColour(record->nType));
        switch (record->nPage) {
        case ERROR_PAGE_GENERAL:
            // While the fast-monitor tab exists, a general message without a code or with "W2001"
            // is listed without changing tabs. One with another code, such as "E5", brings the
            // general tab forward.
            if (!(HasFastMonitor() && (record->strCode.isEmpty() || record->strCode == kCommSucceededCode)))
                SetActiveTab(TAB_GENERAL);
            break;
        case ERROR_PAGE_COMPILE:
            SetActiveTab(TAB_COMPILE);
            break;
        case ERROR_PAGE_CONVERT:
            SetActiveTab(TAB_CONVERT);
            break;
        default:
            SetActiveTab(TAB_FIND);
            break;
        }
    }
    m_bBusy = false;
}

void COutputBar::SetActiveTab(int tab) {
    // The table's find dialog belongs to its tab, so it is closed before another tab comes to the
    // front.
    if (tab != TAB_FAST_MONITOR && m_pFastMonitor)
        m_pFastMonitor->CloseFindElemDlg();
    m_pTabs->setCurrentIndex(tab);
}

void COutputBar::ShowFastMonitor() {
    // The table is shown while the pane can be shown in its docking place.
    if (m_pFrame && parentWidget())
        CreateFastMonitor();
}

void COutputBar::CreateFastMonitor() {
    const QString path = FastMonitorPath();
    // The first call makes the table and appends its tab; later calls find it still there and only
    // reload the file. A missing factory, or one that returns null, leaves the pane unchanged.
    if (!m_pFastMonitor) {
        if (!Factory())
            return;
        m_pFastMonitor = Factory()();
        if (!m_pFastMonitor)
            return;
        QWidget* view = m_pFastMonitor->Widget();
        view->setObjectName(QString::number(kFastMonitorId));
        m_pTabs->addTab(view, g_language.GetString(kFastMonitorLabelKey, 1));
        m_pFastMonitor->Open(path);
        m_pFastMonitor->Refresh();
        m_pFastMonitor->SetMonitorMode(true);
    } else if (m_pTabs->count() > TAB_FAST_MONITOR) {
        m_pFastMonitor->Open(path);
        m_pFastMonitor->Refresh();
    }
    // HideFastMonitor leaves the tab in place but invisible, so it has to be made visible again
    // before it is selected.
    m_pTabs->setTabVisible(TAB_FAST_MONITOR, true);
    SetActiveTab(TAB_FAST_MONITOR);
}

void COutputBar::HideFastMonitor() {
    ScopedTry lock(m_mutex, m_nLockWait);
    // Another tab is selected first, so the tab about to be hidden is not the current one.
    if (m_pTabs->currentIndex() == TAB_FAST_MONITOR)
        SetActiveTab(TAB_COMPILE);
    if (!m_pFastMonitor)
        return;
    m_pFastMonitor->CloseFindElemDlg();
    // Saved to the same path that CreateFastMonitor opens, so the elements come back when the
    // table is shown again.
    m_pFastMonitor->Save(FastMonitorPath());
    if (m_pTabs->count() > TAB_FAST_MONITOR)
        m_pTabs->setTabVisible(TAB_FAST_MONITOR, false);
}

bool COutputBar::HasFastMonitor() const {
    // A hidden tab still counts in QTabWidget, so this stays true after HideFastMonitor.
    return m_pFastMonitor && m_pTabs->count() > TAB_FAST_MONITOR && m_pTabs->widget(TAB_FAST_MONITOR);
}

bool COutputBar::CollectFastMonitorElems(CMonitElemBuffer* buffer) {
    ScopedTry lock(m_mutex, m_nLockWait);
    // False means that the lock was not obtained in time. A pane without a table returns true,
    // since having nothing to collect is no failure. UpdateFastMonitorValues keeps the same rule.
    if (!lock.Locked())
        return false;
    return m_pFastMonitor ? m_pFastMonitor->CollectMonitorElems(buffer) : true;
}

bool COutputBar::UpdateFastMonitorValues(CMonitElemBuffer* buffer) {
    ScopedTry lock(m_mutex, m_nLockWait);
    if (!lock.Locked())
        return false;
    return m_pFastMonitor ? m_pFastMonitor->UpdateMonitorValues(buffer) : true;
}

void COutputBar::AddToFastMonitor(const QString& name, int dataType) {
    ScopedTry lock(m_mutex, m_nLockWait);
    // Without the lock or a table the element is not added, and the caller is not told.
    if (lock.Locked() && m_pFastMonitor)
        m_pFastMonitor->AddElement(name, dataType);
}

// Returns the factory used so far, so that a caller can put it back. A table that already exists
// is kept; the new factory serves only for the next one created.
COutputBar::FastMonitorFactory COutputBar::SetFastMonitorFactory(FastMonitorFactory factory) {
    FastMonitorFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

QString COutputBar::FastMonitorPath() {
    const CProjCenter* project = theApp.GetProjCenter();
    return project ? project->GetProjectFolder() + u"/DATA/FastMonitor.MON"_qs : QString();
}
