/*
 * Lists the entries of the assigned groups and writes changed targets straight into the slave. No
 * row stores a reference to its entry: FillEntryList and LocateEntry walk the same groups in the
 * same order, and the row number is the only link between them. Mouse input reaches the pane
 * through an event filter on the list's viewport, and OnMouse turns it into selection, the context
 * menu or the edit dialog. Both editing commands update the affected cells themselves and mark the
 * document modified only after a change.
 */
#include "ladrion/ethercat/slaveiopane.h"

#include "ladrion/ethercat/elementinputdlg.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/ethercat/pdolists.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/languagetext.h"
#include "baslet/fieldbus/iotargetname.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace pdolist;

namespace {

constexpr std::array<double, 5> kFractions{0.2, 0.45, 0.1, 0.11, 0.11};
constexpr std::array<int, 5> kInitialWidths{120, 220, 60, 60, 100};

} // namespace

void RegisterSlaveIoMenu() {
    SetMenuItems(CEtherCATSlaveIoDlg::IDR_MENU,
                 {{u"IO"_qs, 0, false, {MenuCommand("200199", CEtherCATSlaveIoDlg::ID_AUTO_ASSIGN)}}});
}

CEtherCATSlaveIoDlg::CEtherCATSlaveIoDlg(CEtherCATDoc* document, QWidget* parent)
    : CEtherCATPane(IDD, document, parent), m_pList(WithControlId(new CTipListCtrl, IDC_LIST)) {
    auto* layout = new QVBoxLayout(GetClient());
    layout->addWidget(m_pList, 1);
    GetClient()->resize(DialogUnitRect({0, 0, kDesignWidth, kDesignHeight}).size());
    m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
    // A table receives its mouse events on the viewport, so a filter on the list itself would miss
    // them.
    m_pList->viewport()->installEventFilter(this);
}

// The pointers have to be set before the list is filled, because filling, lookup and editing work
// through them. The columns are set up on the first update only, so later updates keep their
// widths.
void CEtherCATSlaveIoDlg::OnUpdate() {
    m_pSlave = GetDocument()->GetSlave();
    m_pDescription = GetDocument()->GetDescription();
    if (!m_bInitialised)
        InitList();
    FillEntryList();
}

void CEtherCATSlaveIoDlg::InitList() {
    PrepareList(m_pList, {Text("210943"), Text("210936"), Text("3983002"), Text("3983003"), Text("210939")},
                [](int) { return QColor(Qt::white); });
    for (size_t col = 0; col < kInitialWidths.size(); ++col)
        m_pList->setColumnWidth(int(col), kInitialWidths[col]);
    KeepColumnFractions(m_pList, kFractions);
    m_bInitialised = true;
}

void CEtherCATSlaveIoDlg::FillEntryList() {
    m_pList->setUpdatesEnabled(false);
    m_pList->setRowCount(0);
    for (const QList<tagGroupPDO>* groups : {&m_pSlave->arrRxPdo, &m_pSlave->arrTxPdo})
        for (const tagGroupPDO& group : *groups) {
            // LocateEntry skips unassigned groups in the same way; changing the condition in one
            // place only would shift rows against entries.
            if (!group.byAssigned)
                continue;
            const QString prefix = group.strModule.isEmpty() ? QString() : group.strModule + u" "_qs;
            // The loop variable is a copy, so completing the name leaves the stored entry
            // untouched.
            for (tagStartParam entry : group.lstEntry) {
                // The completed name serves the display only.
                m_pSlave->UpdateStartParam(entry, &m_pDescription->mapObjects);
                const int row = m_pList->rowCount();
                m_pList->insertRow(row);
                SetCell(m_pList, row, 0, FormatIoTargetName(entry.wMapA, entry.wMapB));
                SetCell(m_pList, row, 1, prefix + entry.strComment);
                SetCell(m_pList, row, 2, Hex4(entry.wIndex));
                SetCell(m_pList, row, 3, Hex2(entry.bySub));
                SetCell(m_pList, row, 4, entry.strText);
            }
        }
    m_pList->setUpdatesEnabled(true);
}

// Subtracts the sizes of the assigned groups passed so far. With groups of 3 and 2 entries, row 4
// fails 4 < 3, total becomes 3, then 4 < 5 holds and the position is 1 in the second group. An
// empty group adds nothing. The output arguments are written only on success.
bool CEtherCATSlaveIoDlg::LocateEntry(int row, tagGroupPDO*& found, int& position) const {
    if (row < 0)
        return false;
    int total = 0;
    for (QList<tagGroupPDO>* groups : {&m_pSlave->arrRxPdo, &m_pSlave->arrTxPdo})
        for (tagGroupPDO& group : *groups) {
            if (!group.byAssigned)
                continue;
            if (row < total + group.lstEntry.size()) {
                found = &group;
                position = row - total;
                return true;
            }
            total += int(group.lstEntry.size());
        }
    return false;
}

// The pointer leads into the slave's own list, so writing through it changes the slave. It holds
// only until that list is altered.
tagStartParam* CEtherCATSlaveIoDlg::EntryOf(int row) const {
    tagGroupPDO* group = nullptr;
    int position = 0;
    return LocateEntry(row, group, position) ? &group->lstEntry[position] : nullptr;
}

// Cancelling the dialog leaves entry and document as they are. After OK only the target cell is
// rewritten, which spares a refill and keeps the selection.
void CEtherCATSlaveIoDlg::EditEntryTarget(int row) {
    tagStartParam* entry = EntryOf(row);
    if (!entry)
        return;
    CEtherCATElemInputDlg dialog(entry->wMapA, entry->wMapB, entry->wBitSize, this);
    if (dialog.DoModal() != CEtherCATElemInputDlg::IDOK)
        return;
    entry->wMapA = dialog.GetKind();
    entry->wMapB = dialog.GetIndex();
    SetCell(m_pList, row, 0, FormatIoTargetName(entry->wMapA, entry->wMapB));
    GetDocument()->MarkModified();
}

// The topmost selected entry is the pattern for the others and is not changed itself. If it has no
// target, the others lose theirs; if it has an element kind, they get the elements that follow.
// Kinds from IO_TARGET_AXIS upward are left alone.
void CEtherCATSlaveIoDlg::AutoAssignTargets() {
    QList<int> rows;
    for (const QModelIndex& index : m_pList->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model does not promise row order, and both the choice of the base and the
    // numbering depend on it.
    std::sort(rows.begin(), rows.end());
    if (rows.size() < 2)
        return;
    const tagStartParam* base = EntryOf(rows.first());
    if (!base || base->wMapA >= IO_TARGET_AXIS)
        return;
    bool changed = false;
    if (base->wMapA == IO_TARGET_NONE) {
        for (qsizetype i = 1; i < rows.size(); ++i)
            if (tagStartParam* entry = EntryOf(rows[i])) {
                entry->wMapA = IO_TARGET_NONE;
                entry->wMapB = 0;
                SetCell(m_pList, rows[i], 0, FormatIoTargetName(0, 0));
                changed = true;
            }
    } else if (base->wMapA <= IO_TARGET_S) {
        const int kind = base->wMapA;
        IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
        int first = 0;
        int last = 0;
        int ownBase = 10;
        // Without a known upper limit nothing is assigned.
        if (!hardware ||
            !hardware->GetSoftElementRange(CEtherCATElemInputDlg::KindLetter(kind), 10, first, last, ownBase))
            return;
        // Numbering goes on behind the base element, whose width counts too. If the base is at 100
        // and takes 2 elements, next is 102; with last at 105 and entries of 2 elements each, two
        // more fit at 102 and 104, and next = 106 ends the loop.
        int next = base->wMapB + CEtherCATElemInputDlg::ElementSize(kind, base->wBitSize);
        for (qsizetype i = 1; i < rows.size() && next <= last; ++i) {
            tagStartParam* entry = EntryOf(rows[i]);
            if (!entry)
                break;
            const int size = CEtherCATElemInputDlg::ElementSize(kind, entry->wBitSize);
            // An entry must fit completely. The run stops here instead of trying a smaller entry
            // further down, so the assigned rows have no gap among the selected ones.
            if (next + size - 1 > last)
                break;
            entry->wMapA = quint16(kind);
            entry->wMapB = quint16(next);
            next += size;
            SetCell(m_pList, rows[i], 0, FormatIoTargetName(entry->wMapA, entry->wMapB));
            changed = true;
        }
    }
    if (changed)
        GetDocument()->MarkModified();
}

// Replaces the selection by the rows between both ends, in either direction: 7 to 3 selects rows 3
// to 7. The range spans all columns because selectedRows, used by AutoAssignTargets, reports only
// fully selected rows.
void CEtherCATSlaveIoDlg::SelectRange(int from, int to) {
    QItemSelectionModel* selection = m_pList->selectionModel();
    selection->clearSelection();
    const int low = qMin(from, to);
    const int high = qMax(from, to);
    const QModelIndex top = m_pList->model()->index(low, 0);
    const QModelIndex bottom = m_pList->model()->index(high, m_pList->columnCount() - 1);
    selection->select(QItemSelection(top, bottom), QItemSelectionModel::Select);
}

// True means the event is used up and the table does not see it; otherwise its own selection
// handling would work against this one.
bool CEtherCATSlaveIoDlg::OnMouse(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint point = mouse->position().toPoint();
    const int row = m_pList->rowAt(point.y());
    QItemSelectionModel* selection = m_pList->selectionModel();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::RightButton) {
            // A right press leaves the selection as it is, since the command works on it. Without
            // a selection no menu opens, but the press is still consumed.
            if (selection->hasSelection()) {
                std::unique_ptr<QMenu> menu = LoadMenu(IDR_MENU);
                if (QMenu* popup = GetTemplatePopupMenu(menu.get()))
                    TrackContextMenu(*popup, mouse->globalPosition().toPoint(), this,
                                     {[](int command) { return command == ID_AUTO_ASSIGN; },
                                      [this](int command) {
                                          if (command == ID_AUTO_ASSIGN)
                                              AutoAssignTargets();
                                      }});
            }
            return true;
        }
        if (mouse->button() != Qt::LeftButton || row < 0)
            return false;
        // NoUpdate moves the current cell without touching the selection, which is set separately
        // below.
        m_pList->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
        if (mouse->modifiers() & Qt::ControlModifier) {
            // Ctrl-click returns before an anchor is set, so it starts no drag.
            selection->select(m_pList->model()->index(row, 0),
                              QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
            return true;
        }
        SelectRange(row, row);
        m_nAnchor = row;
        return true;
    case QEvent::MouseMove:
        if (m_nAnchor < 0 || !(mouse->buttons() & Qt::LeftButton))
            return false;
        if (row >= 0) {
            SelectRange(m_nAnchor, row);
            // The visible edge rows are found from the viewport's first and last pixel line. One
            // move event scrolls by one step at most. If the rows end above the lower edge,
            // bottomRow is -1 and cannot match.
            const int topRow = m_pList->rowAt(0);
            const int bottomRow = m_pList->rowAt(m_pList->viewport()->height() - 1);
            QScrollBar* bar = m_pList->verticalScrollBar();
            if (row == topRow && row > 0)
                bar->setValue(bar->value() - 1);
            else if (row == bottomRow && row + 1 < m_pList->rowCount())
                bar->setValue(bar->value() + 1);
        }
        return true;
    case QEvent::MouseButtonRelease:
        // A release without an anchor does not belong to a drag and goes on to the table.
        if (mouse->button() != Qt::LeftButton || m_nAnchor < 0)
            return false;
        m_nAnchor = -1;
        return true;
    case QEvent::MouseButtonDblClick:
        if (mouse->button() != Qt::LeftButton || row < 0)
            return false;
        EditEntryTarget(row);
        return true;
    default:
        return false;
    }
}

bool CEtherCATSlaveIoDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pList->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (OnMouse(event))
                return true;
            break;
        default:
            break;
        }
    }
    return CEtherCATPane::eventFilter(watched, event);
}
