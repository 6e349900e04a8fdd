/*
 * Shows one pane at a time beside a list of items and keeps the panes fitted to the window. One of
 * the Show...Items methods fills the list, storing a pane id in each row; a click hands that id to
 * ShowPane, which hides the old pane, creates or reloads the new one and places it. The current
 * pane id and the busy and pending flags tie these steps together: a refresh asked for while the
 * view is in the background waits for OnActivateView. OnInitialUpdate must run before resizing has
 * any effect, because it records the designed sizes that the layout grows from.
 */
#include "ladrion/ethercat/ethercatview.h"

#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/shell/controls/customlistctrl.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/widgets/mdichildframe.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The rows are as high as the 1 x 35 image list makes them.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the height is fixed; the width stays what the base delegate works out from the text.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), CEtherCATView::kRowHeight};
    }
};

// The item data role that holds a row's pane id: FillItems writes it and OnItemClick reads it.
constexpr int kPaneRole = Qt::UserRole;

} // namespace

CEtherCATView::CEtherCATView()
    : m_pForm(new CFontFormView(IDD_FORM, this)), m_pList(WithControlId(new CCustomListCtrl, IDC_ITEM_LIST)),
      m_pPaneArea(WithControlId(new QFrame, IDC_PANE_AREA)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pForm);
    QWidget* client = m_pForm->GetClient();
    // Both widgets were created without a parent in the initialiser list. They go into the form's
    // client and are placed by hand, so no layout competes with OnSize over their sizes.
    m_pList->setParent(client);
    m_pPaneArea->setParent(client);
    // Template 519 in dialog units: the list at 0, 0, 137 x 230, the pane area at 140, 0, 361 x 230.
    const QRect list = DialogUnitRect({0, 0, 137, 230});
    m_designPaneRect = DialogUnitRect({140, 0, 361, 230});
    client->resize(DialogUnitRect({0, 0, 502, 231}).size());
    m_pList->setGeometry(list);
    m_pPaneArea->setGeometry(m_designPaneRect);
    m_pPaneArea->setFrameShape(QFrame::NoFrame);
    m_pList->setColumnCount(1);
    m_pList->setHeaderHidden(true);
    m_pList->setRootIsDecorated(false);
    m_pList->setItemDelegate(new RowHeightDelegate(m_pList));
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->header()->setSectionResizeMode(QHeaderView::Stretch);
    connect(m_pList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OnItemClick(item); });
    // The sizes follow the visible part of the form, not its client, so the viewport's resize
    // events are the ones to watch.
    m_pForm->viewport()->installEventFilter(this);
}

CEtherCATView::~CEtherCATView() = default;

CEtherCATDoc* CEtherCATView::GetDocument() const {
    // Null when there is no document or when it is of another type.
    return qobject_cast<CEtherCATDoc*>(CView::GetDocument());
}

CEtherCATPane* CEtherCATView::GetPaneWnd(int id) const {
    return id >= 0 && id < ETHERCAT_PANE_COUNT ? m_panes[size_t(id)] : nullptr;
}

void CEtherCATView::OnInitialUpdate() {
    m_pForm->OnInitialUpdate();
    CView::OnInitialUpdate();
    // The frame keeps its view active while its tab changes: a tab brought to the front activates the view.
    if (CMDIChildFrame* frame = GetParentFrame())
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    // Only the change from inactive to active counts; other state changes of an
                    // active window, such as maximising, must not activate the view again.
                    if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                        OnActivateView(true);
                });
    // OnSize does nothing until this flag is set, so the list still has its designed height when
    // it is measured below. Measured after a stretch, the larger height would become the minimum
    // for good.
    m_bInitialised = true;
    m_nListDesignHeight = m_pList->height();
    m_nDesignWidth = m_pPaneArea->geometry().right() + 1;
    OnSize();
}

QSize CEtherCATView::GetVisibleSize() const {
    return m_pForm->viewport()->size();
}

// The designed rectangle as long as the window is no larger than the design in either direction;
// otherwise both sizes are worked out anew.
QRect CEtherCATView::GetPaneRect() const {
    QRect rect = m_designPaneRect;
    const QSize visible = GetVisibleSize();
    if (visible.height() <= m_nListDesignHeight && visible.width() <= m_nDesignWidth)
        return rect;
    // Four pixels stay free at the bottom: with the area's top at 0 and 500 visible pixels against
    // a designed 400, the height becomes 496.
    rect.setHeight(std::max(visible.height(), m_nListDesignHeight) - 4 - rect.top());
    // The pane takes up all the extra width. With the area at x 245, 632 wide, the design width is
    // 877; a visible width of 1000 gives 632 + 1000 - 877 = 755, which ends at the right edge.
    rect.setWidth(rect.width() + std::max(visible.width(), m_nDesignWidth) - m_nDesignWidth);
    return rect;
}

void CEtherCATView::OnSize() {
    if (!m_bInitialised)
        return;
    // The list grows only in height and never gets shorter than designed.
    m_pList->resize(m_pList->width(), std::max(m_nListDesignHeight, GetVisibleSize().height()));
    if (CEtherCATPane* pane = GetPaneWnd(m_nCurrentPane))
        pane->setGeometry(GetPaneRect());
}

bool CEtherCATView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pForm->viewport() && event->type() == QEvent::Resize)
        OnSize();
    return CView::eventFilter(watched, event);
}

void CEtherCATView::ShowPane(int id) {
    // Creating or updating a pane can lead back here. Such a nested call is dropped whole, before
    // it touches the pending flag or the current pane.
    if (m_bBusy)
        return;
    m_bRefreshPending = false;
    m_bBusy = true;
    // The old pane must be hidden before the current id changes, since it is looked up by that id.
    // Showing the same id again skips the hiding and acts as a reload.
    if (id != m_nCurrentPane)
        if (CEtherCATPane* shown = GetPaneWnd(m_nCurrentPane))
            shown->hide();
    m_nCurrentPane = id;
    const QRect rect = GetPaneRect();
    // An id outside the pane kinds, such as -1, leaves the area empty. It stays the current id,
    // for which GetPaneWnd gives null, so resizing and committing then do nothing.
    if (id < 0 || id >= ETHERCAT_PANE_COUNT) {
        m_bBusy = false;
        return;
    }
    // A reference into the array, so a created pane is kept for later showings; after a failed
    // creation the entry stays null and the next showing tries again.
    CEtherCATPane*& pane = m_panes[size_t(id)];
    const bool created = !pane;
    if (created) {
        pane = CreateEtherCATPane(id, GetDocument(), m_pForm->GetClient());
        if (!pane) {
            m_bBusy = false;
            return;
        }
        pane->setGeometry(rect);
    }
    // The information pane shows what the slave was opened with; every other pane reloads. The form's
    // initial update (fonts, designed size) runs once: a pane shown in a stretched area keeps its design.
    if (created)
        pane->OnInitialUpdate();
    else if (id != ETHERCAT_PANE_SLAVE_INFO)
        pane->OnUpdate();
    // Placed again because the initial update may have set the designed size, and because OnSize
    // moves only the current pane: one that was hidden during a resize still has its old
    // rectangle.
    pane->setGeometry(rect);
    pane->show();
    pane->raise();
    m_bBusy = false;
}

void CEtherCATView::RefreshPane(bool now) {
    if (now)
        ShowPane(m_nCurrentPane);
    else
        m_bRefreshPending = true;
}

void CEtherCATView::ReinitPane(int id) {
    // A pane that is not current needs nothing here, as ShowPane deals with it at its next
    // showing.
    if (m_nCurrentPane == id)
        if (CEtherCATPane* pane = GetPaneWnd(id))
            pane->OnUpdate();
}

void CEtherCATView::OnActivateView(bool activated) {
    CView::OnActivateView(activated);
    // ShowPane clears the pending flag, so one activation serves any number of postponed requests.
    if (activated && m_bRefreshPending)
        ShowPane(m_nCurrentPane);
}

void CEtherCATView::CommitEdit() {
    if (CEtherCATPane* pane = GetPaneWnd(m_nCurrentPane))
        pane->CommitEdit();
}

void CEtherCATView::OnItemClick(QTreeWidgetItem* item) {
    if (item)
        ShowPane(item->data(0, kPaneRole).toInt());
}

void CEtherCATView::FillItems(std::initializer_list<Row> rows) {
    m_pList->clear();
    for (const auto& [key, pane] : rows) {
        auto* item = new QTreeWidgetItem(m_pList, {g_language.GetString(QString::fromLatin1(key))});
        item->setTextAlignment(0, Qt::AlignCenter);
        item->setData(0, kPaneRole, pane);
    }
    if (QTreeWidgetItem* first = m_pList->topLevelItem(0)) {
        // Selecting a row in code does not emit itemClicked, so no pane changes here; the callers
        // show the pane themselves.
        m_pList->setCurrentItem(first);
        first->setSelected(true);
    }
}

void CEtherCATView::ShowSlaveItems() {
    CEtherCATDoc* document = GetDocument();
    // The slots row appears only for a slave with slots; without a document the shorter list is
    // used.
    if (document && document->GetSlave()->bSlots)
        FillItems({{"210928", ETHERCAT_PANE_SLAVE_INFO},
                   {"210929", ETHERCAT_PANE_DC},
                   {"210930", ETHERCAT_PANE_PDO},
                   {"210931", ETHERCAT_PANE_STARTUP},
                   {"210932", ETHERCAT_PANE_SLOTS},
                   {"210933", ETHERCAT_PANE_IO}});
    else
        FillItems({{"210928", ETHERCAT_PANE_SLAVE_INFO},
                   {"210929", ETHERCAT_PANE_DC},
                   {"210930", ETHERCAT_PANE_PDO},
                   {"210931", ETHERCAT_PANE_STARTUP},
                   {"210933", ETHERCAT_PANE_IO}});
    ShowPane(ETHERCAT_PANE_SLAVE_INFO);
}

void CEtherCATView::ShowAxisItems() {
    CEtherCATDoc* document = GetDocument();
    const tagEtherCATAxis* axis = document ? document->GetAxis() : nullptr;
    if (!axis) {
        FillItems({});
        ShowPane(-1);
        return;
    }
    // Bus and pulse axes get the mode, homing and profile rows; any other kind gets the encoder
    // mode row in their place.
    if (axis->wKind == AXIS_BUS || axis->wKind == AXIS_PULSE)
        FillItems({{"210950", ETHERCAT_PANE_AXIS_BASE},
                   {"210951", ETHERCAT_PANE_AXIS_UNIT},
                   {"210952", ETHERCAT_PANE_AXIS_MODE},
                   {"210953", ETHERCAT_PANE_HOMING},
                   {"211008", ETHERCAT_PANE_PROFILE}});
    else
        FillItems({{"210950", ETHERCAT_PANE_AXIS_BASE},
                   {"210951", ETHERCAT_PANE_AXIS_UNIT},
                   {"210952", ETHERCAT_PANE_ENCODER_MODE}});
    // Only the first call that finds an axis opens the base pane. Later calls rebuild the list,
    // for instance after the axis kind has changed, and leave the current pane alone.
    if (!m_bAxisPaneShown) {
        m_bAxisPaneShown = true;
        ShowPane(ETHERCAT_PANE_AXIS_BASE);
    }
}

void CEtherCATView::ShowGroupItems() {
    FillItems({{"210950", ETHERCAT_PANE_GROUP_BASE}, {"210955", ETHERCAT_PANE_GROUP_PARAM}});
    ShowPane(ETHERCAT_PANE_GROUP_BASE);
}
