/*
 * Shows the PDOs as a two-level list and edits their assignment and entries in the slave. The rows
 * themselves carry the state: text in column 1 marks a group row, the picture in column 0 tells
 * whether it is open, and the index in column 3 leads back to the stored group through
 * LookupGroup. FillList builds everything anew, while toggling, adding and deleting change single
 * rows and the slave side by side. For this to work, the rows below an open group have to match
 * its entry list in number and order.
 */
#include "ladrion/ethercat/slavepdopane.h"

#include "ladrion/ethercat/ethercataddpdodlg.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/ethercat/pdolists.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace pdolist;

namespace {

constexpr int kBoxWidth = 22;
// Column 0 keeps its fixed width, so its share is 0 and the fractions apply from column 1 on.
constexpr std::array<double, 9> kFractions{0, 0.13, 0.26, 0.09, 0.11, 0.10, 0.09, 0.05, 0.10};

// With duplicate indices the first group wins. The pointer leads into the list passed in and holds
// only until that list changes; it is null if no group matches.
tagGroupPDO* FirstWithIndex(QList<tagGroupPDO>& groups, quint16 index) {
    for (tagGroupPDO& group : groups)
        if (group.wIndex == index)
            return &group;
    return nullptr;
}

} // namespace

CEtherCATSlavePdoDlg::CEtherCATSlavePdoDlg(CEtherCATDoc* document, QWidget* parent)
    : CEtherCATPane(IDD, document, parent), m_pList(WithControlId(new CTipListCtrl, IDC_LIST)),
      m_pAdd(WithControlId(new QPushButton, IDC_ADD)), m_pDelete(WithControlId(new QPushButton, IDC_DELETE)),
      m_pCollapse(WithControlId(new QPushButton, IDC_COLLAPSE)),
      m_pFilter(WithControlId(new QComboBox, IDC_FILTER)) {
    auto* layout = new QVBoxLayout(GetClient());
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_pAdd);
    bar->addWidget(m_pDelete);
    bar->addWidget(m_pCollapse);
    bar->addWidget(m_pFilter);
    bar->addStretch(1);
    layout->addLayout(bar);
    layout->addWidget(m_pList, 1);
    GetClient()->resize(DialogUnitRect({0, 0, kDesignWidth, kDesignHeight}).size());

    connect(m_pAdd, &QPushButton::clicked, this, &CEtherCATSlavePdoDlg::OnAddEntry);
    connect(m_pDelete, &QPushButton::clicked, this, &CEtherCATSlavePdoDlg::OnDeleteEntry);
    connect(m_pCollapse, &QPushButton::clicked, this, &CEtherCATSlavePdoDlg::OnCollapse);
    // activated fires only on a choice by the user, so setting the index from code does not refill
    // the list.
    connect(m_pFilter, &QComboBox::activated, this, &CEtherCATSlavePdoDlg::OnFilterChange);
    connect(m_pList, &QTableWidget::cellClicked, this, &CEtherCATSlavePdoDlg::OnClick);
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, &CEtherCATSlavePdoDlg::OnDoubleClick);
}

void CEtherCATSlavePdoDlg::OnUpdate() {
    m_pAdd->setText(Text("211005"));
    m_pDelete->setText(Text("538"));
    m_pCollapse->setText(Text("927"));
    {
        // Clearing the box loses its current item. The choice survives in m_nFilter and is set
        // again at the end.
        const QSignalBlocker quiet(m_pFilter);
        m_pFilter->clear();
        m_pFilter->addItems({Text("928"), Text("929"), Text("930")});
    }
    m_pAdd->setEnabled(false);
    m_pDelete->setEnabled(false);
    // Both words are needed before the list is filled: they go into column 1, and IsTransmitRow
    // later compares against m_strRx.
    m_strTx = Text("210934");
    m_strRx = Text("210935");
    m_pSlave = GetDocument()->GetSlave();
    m_pDescription = GetDocument()->GetDescription();
    if (!m_bInitialised) {
        PrepareList(m_pList,
                    {QString(), m_strTx + u"/"_qs + m_strRx, Text("210936"), Text("3983002"), Text("3983003"),
                     Text("210937"), Text("210938"), u"SM"_qs, Text("210939")},
                    [this](int row) { return IsGroupRow(row) ? kGroupBack : QColor(Qt::white); });
        m_pList->setColumnWidth(0, kBoxWidth);
        KeepColumnFractions(m_pList, kFractions, 1);
    }
    FillList(m_bCollapsed);
    m_bInitialised = true;
    const QSignalBlocker quiet(m_pFilter);
    m_pFilter->setCurrentIndex(m_nFilter);
}

// Receive groups come first, and the row they end at is where the transmit groups start. If the
// filter leaves them out, the transmit groups start at row 0.
void CEtherCATSlavePdoDlg::FillList(bool collapsed) {
    m_pList->setUpdatesEnabled(false);
    m_pList->setRowCount(0);
    int row = 0;
    if (m_nFilter == FILTER_ALL || m_nFilter == FILTER_RX)
        row = FillGroups(m_pSlave->arrRxPdo, row, false, collapsed);
    if (m_nFilter == FILTER_ALL || m_nFilter == FILTER_TX)
        FillGroups(m_pSlave->arrTxPdo, row, true, collapsed);
    m_pList->setUpdatesEnabled(true);
}

// Asks the description first and turns to the modules in the slots only if it does not know the
// group. The group passed in is overwritten, so callers hand over a copy.
void CEtherCATSlavePdoDlg::RefreshGroupParams(tagGroupPDO& group, bool transmit) const {
    if (m_pDescription->UpdatePdoParam(group, transmit ? 1 : 0))
        return;
    ForEachSlotModule(*m_pSlave, [&](const tagEtherCATModule& module) {
        return module.UpdatePdoParam(group, transmit ? 1 : 0) != 0;
    });
}

// Returns the next free row. Two groups with 3 and 1 entries, started at row 0, take rows 0 to 5
// when open and return 6; collapsed they take two rows and return 2.
int CEtherCATSlavePdoDlg::FillGroups(QList<tagGroupPDO>& groups, int row, bool transmit, bool collapsed) {
    for (const tagGroupPDO& group : groups) {
        InsertGroupRow(row++, group, transmit, collapsed);
        if (!collapsed)
            row = InsertEntryRows(row, group);
    }
    return row;
}

void CEtherCATSlavePdoDlg::InsertGroupRow(int row, const tagGroupPDO& stored, bool transmit, bool collapsed) {
    // The refreshed parameters are for display only; the stored group stays as it is.
    tagGroupPDO group = stored;
    RefreshGroupParams(group, transmit);
    m_pList->insertRow(row);
    SetPicture(m_pList, row, 0, collapsed ? PICTURE_PLUS : PICTURE_MINUS);
    SetCell(m_pList, row, 1, transmit ? m_strTx : m_strRx);
    SetPicture(m_pList, row, 1, group.byAssigned ? PICTURE_TICKED_BOX : PICTURE_EMPTY_BOX);
    SetCell(m_pList, row, 2, group.strName);
    SetCell(m_pList, row, 3, Hex4(group.wIndex));
    SetCell(m_pList, row, 4, Hex2(group.bySub));
    SetCell(m_pList, row, 5, QString::number(BitSum(group)));
    SetCell(m_pList, row, 6, Text(group.bFixed ? "210946" : "210940"));
    SetCell(m_pList, row, 7, group.byAssigned ? QString::number(group.wSm) : QString());
    SetCell(m_pList, row, 8, QString());
}

int CEtherCATSlavePdoDlg::InsertEntryRows(int row, const tagGroupPDO& group) {
    const QString prefix = group.strModule.isEmpty() ? QString() : group.strModule + u" "_qs;
    for (tagStartParam entry : group.lstEntry) {
        m_pSlave->UpdateStartParam(entry, &m_pDescription->mapObjects);
        m_pList->insertRow(row);
        // The blank in column 1 is what makes this an entry row for IsGroupRow. Text there would
        // break the search for the group and the folding.
        for (int col : {0, 1, 6, 7})
            SetCell(m_pList, row, col, QString());
        SetCell(m_pList, row, 2, prefix + entry.strComment);
        SetCell(m_pList, row, 3, Hex4(entry.wIndex));
        SetCell(m_pList, row, 4, Hex2(entry.bySub));
        SetCell(m_pList, row, 5, QString::number(entry.wBitSize));
        SetCell(m_pList, row, 8, entry.strText);
        ++row;
    }
    return row;
}

// Relies on the direction word in column 1. The list's row colouring uses this test as well.
bool CEtherCATSlavePdoDlg::IsGroupRow(int row) const {
    return !CellText(m_pList, row, 1).isEmpty();
}

// Walks upward to the nearest group row, so a group row returns itself. The result is negative if
// there is none or if the row was negative already.
int CEtherCATSlavePdoDlg::GroupRowOf(int row) const {
    while (row >= 0 && !IsGroupRow(row))
        --row;
    return row;
}

// Valid for group rows only: an entry row has a blank here and would count as transmit.
bool CEtherCATSlavePdoDlg::IsTransmitRow(int groupRow) const {
    return CellText(m_pList, groupRow, 1) != m_strRx;
}

// Accepts a group row or one of its entry rows. The direction selects the list to search and the
// index text the group within it. The result is null if no group row lies above or the text is not
// a number.
tagGroupPDO* CEtherCATSlavePdoDlg::LookupGroup(int row) {
    const int groupRow = GroupRowOf(row);
    if (groupRow < 0)
        return nullptr;
    const auto index = ReadHexText(CellText(m_pList, groupRow, 3));
    if (!index)
        return nullptr;
    return FirstWithIndex(IsTransmitRow(groupRow) ? m_pSlave->arrTxPdo : m_pSlave->arrRxPdo, quint16(*index));
}

void CEtherCATSlavePdoDlg::ToggleGroup(int row) {
    const int picture = PictureOf(m_pList, row, 0);
    if (picture == PICTURE_MINUS) {
        SetPicture(m_pList, row, 0, PICTURE_PLUS);
        // Removes the row just below again and again, as the rest moves up, until the next group
        // row or the end of the list.
        while (row + 1 < m_pList->rowCount() && !IsGroupRow(row + 1))
            m_pList->removeRow(row + 1);
    } else if (picture == PICTURE_PLUS) {
        const tagGroupPDO* group = LookupGroup(row);
        if (!group)
            return;
        SetPicture(m_pList, row, 0, PICTURE_MINUS);
        // The entry rows are rebuilt from the slave, so changes made while the group was closed
        // appear here.
        InsertEntryRows(row + 1, *group);
    }
}

// Works on a copy and stores it only once the exclusions allow it, so a refusal leaves slave and
// list unchanged. Switching off needs no check.
void CEtherCATSlavePdoDlg::ToggleAssign(int row) {
    tagGroupPDO* stored = LookupGroup(row);
    if (!stored)
        return;
    const bool transmit = IsTransmitRow(row);
    QList<tagGroupPDO>& groups = transmit ? m_pSlave->arrTxPdo : m_pSlave->arrRxPdo;
    tagGroupPDO group = *stored;
    group.byAssigned = group.byAssigned ? 0 : 1;
    if (group.byAssigned) {
        RefreshGroupParams(group, transmit);
        QString text = Hex4(group.wIndex);
        bool refused = false;
        // The message names the group and its whole exclusion list, not just the PDO in conflict.
        // If 0x1A00 excludes 0x1A01 and 0x1A02 and only 0x1A02 is assigned, the text holds all
        // three indices.
        for (const quint16 excluded : group.arrExclude) {
            text += u","_qs + Hex4(excluded);
            const tagGroupPDO* other = FirstWithIndex(groups, excluded);
            refused = refused || (other && other->byAssigned);
        }
        // An assigned PDO that names this one among its own exclusions stops it as well.
        for (const tagGroupPDO& storedOther : groups) {
            if (!storedOther.byAssigned || storedOther.wIndex == group.wIndex)
                continue;
            tagGroupPDO other = storedOther;
            RefreshGroupParams(other, transmit);
            // The second condition leaves out PDOs that the loop above has already tested and
            // named.
            if (other.arrExclude.contains(group.wIndex) && !group.arrExclude.contains(other.wIndex)) {
                text += u","_qs + Hex4(other.wIndex);
                refused = true;
            }
        }
        if (refused) {
            platform::MessageBoxByKey(u"210926"_qs, platform::MB_OK, text);
            return;
        }
    }
    *stored = group;
    SetCell(m_pList, row, 7, group.byAssigned ? QString::number(group.wSm) : QString());
    SetPicture(m_pList, row, 1, group.byAssigned ? PICTURE_TICKED_BOX : PICTURE_EMPTY_BOX);
    GetDocument()->MarkModified();
}

// Both buttons start disabled, and each early return leaves them so: no current row, no group
// found, or a fixed group. Otherwise adding works from a group or an entry row, deleting from an
// entry row only.
void CEtherCATSlavePdoDlg::UpdateButtons() {
    m_pAdd->setEnabled(false);
    m_pDelete->setEnabled(false);
    const int row = m_pList->currentRow();
    if (row < 0)
        return;
    const tagGroupPDO* group = LookupGroup(row);
    if (!group)
        return;
    tagGroupPDO described = *group;
    // The fixed flag is read from the refreshed copy, as in the list's own column, so buttons and
    // display agree.
    RefreshGroupParams(described, IsTransmitRow(GroupRowOf(row)));
    if (described.bFixed)
        return;
    m_pAdd->setEnabled(true);
    m_pDelete->setEnabled(!IsGroupRow(row));
}

void CEtherCATSlavePdoDlg::OnClick(int row, int col) {
    if (row >= 0 && IsGroupRow(row)) {
        if (col == 1)
            ToggleAssign(row);
        else if (col == 0)
            ToggleGroup(row);
    }
    // Runs after the toggles because folding may have removed or inserted rows.
    UpdateButtons();
}

void CEtherCATSlavePdoDlg::OnDoubleClick(int row, int col) {
    // Columns 0 and 1 are left out since single clicks there already act; a double click would
    // fold the group once more.
    if (row >= 0 && col >= 2 && IsGroupRow(row))
        ToggleGroup(row);
}

void CEtherCATSlavePdoDlg::OnDeleteEntry() {
    const int row = m_pList->currentRow();
    if (row < 0 || IsGroupRow(row))
        return;
    const int groupRow = GroupRowOf(row);
    tagGroupPDO* group = LookupGroup(row);
    // Entries start right below their group row: with the group in row 5, row 8 is position 2.
    const int position = row - groupRow - 1;
    if (!group || position >= group->lstEntry.size())
        return;
    // Entry and row go together, otherwise later positions would be off by one. The group's bit
    // sum is then renewed.
    group->lstEntry.removeAt(position);
    m_pList->removeRow(row);
    SetCell(m_pList, groupRow, 5, QString::number(BitSum(*group)));
    GetDocument()->MarkModified();
    UpdateButtons();
}

void CEtherCATSlavePdoDlg::OnAddEntry() {
    if (m_pList->rowCount() == 0)
        return;
    const int focused = m_pList->currentRow();
    // Without a current row the first row's group receives the entry.
    const int groupRow = GroupRowOf(focused < 0 ? 0 : focused);
    if (groupRow < 0)
        return;
    const bool transmit = IsTransmitRow(groupRow);
    // Read before the entry is appended, because it decides below whether one row is inserted or
    // the whole group is opened.
    const bool expanded = PictureOf(m_pList, groupRow, 0) == PICTURE_MINUS;
    tagGroupPDO* group = LookupGroup(groupRow);
    if (!group)
        return;
    CEtherCATAddPdoDlg dialog(m_pDescription, CEtherCATAddPdoDlg::MODE_PDO_ENTRY, transmit, this);
    if (dialog.DoModal() != CEtherCATAddPdoDlg::IDOK || dialog.m_strIndex.isEmpty())
        return;
    // The picker let only "0x" numbers through.
    tagStartParam entry;
    entry.wIndex = quint16(ReadHexText(dialog.m_strIndex).value_or(0));
    entry.bySub = quint8(ReadHexText(dialog.m_strSub).value_or(0));
    entry.wBitSize = quint16(ReadValueText(dialog.m_strBits).value_or(0));
    entry.strComment = dialog.m_strName;
    entry.strText = dialog.m_strType;
    // Index and subindex together must be unique within the group; the check comes before anything
    // is changed.
    for (const tagStartParam& existing : group->lstEntry)
        if (existing.wIndex == entry.wIndex && existing.bySub == entry.bySub) {
            platform::MessageBoxByKey(u"211097"_qs, platform::MB_OK);
            return;
        }
    group->lstEntry.append(entry);
    SetCell(m_pList, groupRow, 5, QString::number(BitSum(*group)));
    // The size already includes the new entry: a group in row 4 that grew from 3 to 4 entries gets
    // its new row at 8. This holds for a closed group too, once it has been opened.
    int newRow = groupRow + qsizetype(group->lstEntry.size());
    if (expanded) {
        // A copy of the group reduced to the new entry makes InsertEntryRows add just one row and
        // still keeps the module name for its prefix.
        tagGroupPDO single = *group;
        single.lstEntry = {entry};
        InsertEntryRows(newRow, single);
    } else {
        // Opening the group builds its rows from the slave, the new one included, so no separate
        // insert is needed.
        ToggleGroup(groupRow);
    }
    m_pList->setCurrentCell(newRow, 2);
    m_pList->selectRow(newRow);
    GetDocument()->MarkModified();
    UpdateButtons();
}

void CEtherCATSlavePdoDlg::OnCollapse() {
    // Kept in the member so that the next OnUpdate draws the list collapsed again. Folding a
    // single group does not change it.
    m_bCollapsed = true;
    FillList(true);
    UpdateButtons();
}

void CEtherCATSlavePdoDlg::OnFilterChange() {
    // The box position is used directly as the filter value, so the order of the items in OnUpdate
    // has to match the FILTER_ constants. A new choice also opens the groups again.
    m_nFilter = m_pFilter->currentIndex();
    m_bCollapsed = false;
    FillList(false);
    UpdateButtons();
}
