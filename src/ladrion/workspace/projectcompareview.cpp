/*
 * Shows two projects side by side as trees, or one differing item in a detail view that takes
 * their place. The compare list is built first and the trees share it by address, so it has to
 * outlive them. A toolbar click, an open request from a tree and a command routed from the
 * document meet in RunCommand, which checks the command's rule, runs its handler and refreshes the
 * buttons. Whether m_pDetail is set decides the mode, and with it where stepping and find are
 * sent.
 */
#include "ladrion/workspace/projectcompareview.h"

#include "ladrion/workspace/comparedetailview.h"
#include "ladrion/workspace/comparetreeview.h"

#include "ladrion/shell/controls/treectrlex.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/toolbars.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

struct LegendEntry {
    int command;
    const char* key;
    QColor colour;
};
// Red, orange and purple are the same values as difference styles 1 to 3 of the text compare
// panes, so a colour changed here has to change there too.
const LegendEntry kLegend[] = {
    {CProjectCompareView::ID_LEGEND_SAME, "211402", QColor(0, 0, 0)},
    {CProjectCompareView::ID_LEGEND_DIFFERENT, "211399", QColor(255, 0, 0)},
    {CProjectCompareView::ID_LEGEND_OWN_ONLY, "211400", QColor(255, 192, 0)},
    {CProjectCompareView::ID_LEGEND_OTHER_ONLY, "211401", QColor(192, 0, 192)},
};

struct ToolCommand {
    int command;
    const char* key;
    QStyle::StandardPixmap picture;
};
const ToolCommand kCommands[] = {
    {CProjectCompareView::ID_CLOSE_DETAIL, "211405", QStyle::SP_ArrowBack},
    {CProjectCompareView::ID_OPEN_DETAIL, "211406", QStyle::SP_FileDialogContentsView},
    {CProjectCompareView::ID_PREV_DIFF, "211408", QStyle::SP_ArrowUp},
    {CProjectCompareView::ID_NEXT_DIFF, "211409", QStyle::SP_ArrowDown},
};

// A colour swatch that keeps its colour when disabled.
QIcon Swatch(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(2, 2, 12, 12), colour);
    painter.setPen(Qt::gray);
    painter.drawRect(QRect(2, 2, 11, 11));
    painter.end();
    QIcon icon;
    // Without a pixmap of its own for the disabled state, QIcon would derive a greyed one and the
    // legend would lose its colours.
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

QString ToolTip(int command, const char* key) {
    return g_language.LoadToolTip(unsigned(command), 0, QString::fromLatin1(key)).remove(u'&');
}

} // namespace

CProjectCompareView::CProjectCompareView() {
    setObjectName(QString::number(kFormId));
    OnCommand(
        ID_CLOSE_DETAIL, [this](int) { CloseFileCompare(); },
        [this](CCmdUI& ui) { ui.Enable(IsDetailMode()); });
    OnCommand(
        ID_OPEN_DETAIL,
        [this](int) {
            if (const tagCmpFileProp* item = OpenableSelection())
                OpenFileCompare(*item);
        },
        [this](CCmdUI& ui) { ui.Enable(OpenableSelection() != nullptr); });
    // The same two commands serve both modes: in tree mode the left tree steps for both trees,
    // while in detail mode the pane with the focus does the step.
    for (const int id : {ID_PREV_DIFF, ID_NEXT_DIFF}) {
        OnCommand(id, [this](int which) {
            if (!IsDetailMode()) {
                if (m_pLeft)
                    which == ID_NEXT_DIFF ? m_pLeft->NextDifference() : m_pLeft->PreviousDifference();
            } else if (CView* pane = FocusPane()) {
                pane->ExecuteCommand(which);
            }
        });
    }
    for (const LegendEntry& entry : kLegend)
        OnCommandUpdate(entry.command, [](CCmdUI& ui) { ui.Enable(false); });
    // Find goes to the pane with the focus, also while the window itself is not active.
    OnCommand(
        ID_EDIT_FIND,
        [this](int which) {
            if (CView* pane = FocusPane())
                pane->ExecuteCommand(which);
        },
        [this](CCmdUI& ui) {
            const CView* pane = FocusPane();
            ui.Enable(pane && pane->HasHandler(ID_EDIT_FIND));
        });
    // A click into a pane of the detail view makes it the frame's active view, so that copy reaches it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!m_pDetail || !now)
            return;
        if (CView* pane = m_pDetail->PaneOf(now); pane && GetParentFrame())
            GetParentFrame()->SetActiveView(pane, false);
    });
}

CProjectCompareView::~CProjectCompareView() = default;

CProjectCompareView* CProjectCompareView::Of(const CDocument* document) {
    if (!document)
        return nullptr;
    for (CView* view : document->GetViews()) {
        if (auto* compare = qobject_cast<CProjectCompareView*>(view))
            return compare;
    }
    return nullptr;
}

void CProjectCompareView::OnInitialUpdate() {
    // The list has to be filled before the trees are made on it, and the toolbar has to exist
    // before LayoutPanes, which returns at once without it. The button states come last because
    // their rules ask the left tree.
    BuildCompareList();
    CreateCompareToolBar();
    CreateTreeViews();
    LayoutPanes();
    UpdateToolBar();
    CView::OnInitialUpdate();
}

void CProjectCompareView::BuildCompareList() {
    // The open project is the first side and the compared one the second. Run this before the
    // trees exist: they and the detail view point into the list, and a rebuild would leave them on
    // replaced items.
    m_list = ::BuildCompareList({theApp.GetProjCenter(), theApp.GetDataCenter()},
                                {theApp.GetCompareProjCenter(), theApp.GetCompareDataCenter()},
                                [](std::uint32_t fileId) { return theApp.IsUnitUnlocked(fileId); });
}

void CProjectCompareView::CreateCompareToolBar() {
    m_pToolBar = new CMyToolBar(kToolBarId, QString(), this);
    m_pToolBar->SetRestoreState(0);
    m_pToolBar->setMovable(false);
    const auto addAction = [this](int command, const QIcon& icon, const QString& text, const QString& tip) {
        auto* action = new QAction(icon, text, m_pToolBar);
        action->setObjectName(QString::number(command));
        action->setToolTip(tip);
        m_pToolBar->addAction(action);
        return action;
    };
    for (const ToolCommand& entry : kCommands) {
        QAction* action = addAction(entry.command, style()->standardIcon(entry.picture),
                                    ToolTip(entry.command, entry.key), ToolTip(entry.command, entry.key));
        connect(action, &QAction::triggered, this, [this, id = entry.command] { RunCommand(id); });
        // Only these actions are entered in the map, so UpdateToolBar leaves the legend's actions
        // below disabled.
        m_actions[entry.command] = action;
    }
    m_pToolBar->addSeparator();
    for (const LegendEntry& entry : kLegend) {
        const QString key = QString::fromLatin1(entry.key);
        addAction(entry.command, Swatch(entry.colour), QString(), ToolTip(entry.command, entry.key))
            ->setEnabled(false);
        // The legend's text: the first line of its language text.
        addAction(entry.command, QIcon(), g_language.LoadToolTip(unsigned(entry.command), 1, key), QString())
            ->setEnabled(false);
    }
}

void CProjectCompareView::CreateTreeViews() {
    const CompareSide own{theApp.GetProjCenter(), theApp.GetDataCenter()};
    const CompareSide other{theApp.GetCompareProjCenter(), theApp.GetCompareDataCenter()};
    m_pLeft = new CProjectCompareTreeView(true, own, &m_list, this);
    m_pRight = new CProjectCompareTreeView(false, other, &m_list, this);
    m_pLeft->SetPartner(m_pRight);
    m_pRight->SetPartner(m_pLeft);
    m_pLeft->GetTree()->SetCompanion(m_pRight->GetTree());
    m_pRight->GetTree()->SetCompanion(m_pLeft->GetTree());
    for (CProjectCompareTreeView* tree : {m_pLeft, m_pRight}) {
        tree->OnInitialUpdate();
        // An open request from either tree goes through RunCommand, so it opens the left tree's
        // selection and does nothing when that has no compare panes.
        tree->SetOpenRequest([this] { RunCommand(ID_OPEN_DETAIL); });
        connect(tree, &CProjectCompareTreeView::selectionMoved, this, [this] { UpdateToolBar(); });
        tree->show();
    }
}

void CProjectCompareView::LayoutPanes() {
    if (!m_pToolBar)
        return;
    const QRect area = rect();
    const int h = m_pToolBar->sizeHint().height();
    m_pToolBar->setGeometry(0, 0, area.width(), h);
    const QRect below(0, h, area.width(), std::max(0, area.height() - h));
    if (m_pDetail)
        m_pDetail->setGeometry(below);
    // The right tree takes the odd pixel: a width of 801 gives 400 and 401. Hidden trees are
    // placed as well, so they fit when the detail view closes.
    const int half = area.width() / 2;
    if (m_pLeft)
        m_pLeft->setGeometry(0, h, half, below.height());
    if (m_pRight)
        m_pRight->setGeometry(half, h, area.width() - half, below.height());
}

bool CProjectCompareView::event(QEvent* event) {
    // The find sheet's requests reach the frame's active view; the pane that opened the sheet answers them.
    if (const platform::CPostedMessage* message = platform::CPostedMessage::From(event);
        message && message->Message() == WM_FIND_REPLACE) {
        if (CView* pane = FocusPane())
            QCoreApplication::sendEvent(pane, event);
        // The request counts as handled in tree mode too, where there is no pane and it is
        // dropped.
        return true;
    }
    return CView::event(event);
}

void CProjectCompareView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    LayoutPanes();
}

void CProjectCompareView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

const tagCmpFileProp* CProjectCompareView::OpenableSelection() const {
    // Null in detail mode, without a selection and for an item with no compare panes; this is also
    // the rule of the open button.
    if (IsDetailMode() || !m_pLeft || m_pLeft->isHidden())
        return nullptr;
    const tagCmpFileProp* item = m_pLeft->GetSelectedCompareItem();
    return item && HasComparePanes(*item) ? item : nullptr;
}

bool CProjectCompareView::OpenFileCompare(const tagCmpFileProp& item) {
    // Closing first keeps at most one detail view alive and brings the trees back, which is the
    // state left behind if the new one turns out empty.
    CloseFileCompare();
    CDataManageCenter* own = theApp.GetDataCenter();
    CDataManageCenter* other = theApp.GetCompareDataCenter();
    auto* detail = new CFileCompareView(item, own ? own->GetFbVarFileName() : QString(),
                                        other ? other->GetFbVarFileName() : QString(), this);
    m_pDetail = detail;
    LayoutPanes();
    detail->OnInitialUpdate();
    // Deleting the view also clears the QPointer m_pDetail, so the window is in tree mode again.
    if (detail->IsEmpty()) {
        // A file that can no longer be read leaves the trees as they are.
        delete detail;
        UpdateToolBar();
        return false;
    }
    // The window becomes the active view first; when the code pane takes the focus below, the
    // focusChanged handler passes that role on to the pane.
    if (CMDIChildFrame* frame = GetParentFrame())
        frame->SetActiveView(this, false);
    m_pLeft->hide();
    m_pRight->hide();
    detail->show();
    // The code takes the keyboard focus, so that the toolbar's steps start there.
    detail->GetPane(1, 0)->setFocus();
    UpdateToolBar();
    return true;
}

void CProjectCompareView::CloseFileCompare() {
    if (!m_pDetail)
        return;
    delete m_pDetail.data();
    m_pLeft->show();
    m_pRight->show();
    // A pane of the detail view may have been the active view until now, so the window takes that
    // role back.
    if (CMDIChildFrame* frame = GetParentFrame())
        frame->SetActiveView(this, false);
    m_pLeft->GetTree()->setFocus();
    UpdateToolBar();
}

CView* CProjectCompareView::FocusPane() const {
    if (!m_pDetail)
        return nullptr;
    // The window's focus child, which is kept while the window itself is not active.
    CView* pane = m_pDetail->PaneOf(window()->focusWidget());
    // A focused pane without a handler for stepping is passed over for the code pane at 1, 0, so
    // step and find commands go to a pane made for them.
    if (pane && pane->HasHandler(ID_NEXT_DIFF))
        return pane;
    return m_pDetail->GetPane(1, 0);
}

bool CProjectCompareView::IsCommandEnabled(int id) const {
    CCmdUI ui(id);
    // A command needs a handler. When UpdateCommand returns false the handler alone is enough;
    // otherwise the state left in ui decides.
    return HasHandler(id) && (!UpdateCommand(ui) || ui.IsEnabled());
}

bool CProjectCompareView::RunCommand(int id) {
    if (!IsCommandEnabled(id))
        return false;
    ExecuteCommand(id);
    UpdateToolBar();
    return true;
}

void CProjectCompareView::UpdateToolBar() {
    for (const auto& [id, action] : m_actions)
        action->setEnabled(IsCommandEnabled(id));
}
