/*
 * Lists the slave's start-up SDOs and lets the user add, change and delete those below the
 * generated ones. LoadEntries fills the bands from the sheet's working copy and draws one list row
 * per entry, so a list row and a band row share the same number. Each edit goes to the bands first
 * and to the list second, and sets the modified flag. CheckAndStore writes the bands back through
 * StoreEntries, which does nothing while that flag is clear. Loading clears the flag, so edits
 * must be stored before the entries are loaded again.
 */
#include "ladrion/canopen/canopenslavepdoobjectdlg.h"

#include "ladrion/canopen/canopenslaveaddsdodlg.h"
#include "ladrion/canopen/canopenslavedlg.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/shell/controls/customlistctrl.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/widgets/dialogcontrols.h"
#include "platform/formatter.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr quint16 kHomingMethodObject = 0x6098;
constexpr int kHomingMethods = 35;
// How many rows stay visible above a newly added one when the list scrolls to it.
constexpr int kRowsAboveNew = 10;

QColor BandColour(CStartupBands::Band band) {
    switch (band) {
    case CStartupBands::BandGenerated:
        return {221, 221, 221};
    case CStartupBands::BandAdded:
        return {32, 203, 212};
    case CStartupBands::BandEdsDefault:
        return {241, 181, 81};
    default:
        return Qt::white;
    }
}

// The entry the object entry dialog's fields describe.
void TakeFields(const CCanopenSlaveAddSdoDlg& dialog, tagCanSdo& entry) {
    entry.wIndex = quint16(dialog.m_strIndex.mid(2).toUInt(nullptr, 16));
    entry.bySubIndex = quint8(dialog.m_strSubIndex.mid(2).toUInt(nullptr, 16));
    entry.strComment = dialog.m_strName;
    entry.wDataType = FromPdoDataTypeName(dialog.m_strType);
    entry.dwValue = CStartupBands::ParseValue(dialog.m_strValue);
    entry.wBits = quint16(dialog.m_strBits.toUInt());
}

} // namespace

CCanopenSlavePdoObjectDlg::CCanopenSlavePdoObjectDlg(CCanopenSlaveDlg& sheet)
    : CCanopenPage(CanText("823")), m_sheet(sheet) {
    setObjectName(QString::number(IDD));
}

QString CCanopenSlavePdoObjectDlg::EdsPath() const {
    return QDir(theApp.GetPublicPath()).filePath(m_sheet.GetWorkingCopy().strEdsFile);
}

void CCanopenSlavePdoObjectDlg::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    m_pList = WithControlId(new CCustomListCtrl(this), IDC_LIST);
    m_pList->SetGridLines(true);
    m_pList->setColumnCount(7);
    m_pList->setHeaderLabels({CanText("210941"), CanText("3977005"), CanText("3977006"), CanText("210936"),
                              CanText("210942"), CanText("210937"), CanText("210323")});
    m_pList->setUniformRowHeights(true);
    m_pList->setMinimumSize(640, 320);
    KeepColumnShares(m_pList, {1.0 / 12, 1.0 / 12, 1.0 / 10, 6.0 / 15, 1.0 / 8, 1.0 / 12, 1.0 / 10});
    layout->addWidget(m_pList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const auto& [id, key] : {std::pair{int(IDC_ADD), "211005"}, std::pair{int(IDC_CHANGE), "211006"},
                                  std::pair{int(IDC_DELETE), "538"}}) {
        auto* button = WithControlId(new QPushButton(CanText(key), this), id);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(Item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, &CCanopenSlavePdoObjectDlg::OnAddEntry);
    connect(Item<QPushButton>(IDC_CHANGE), &QPushButton::clicked, this,
            &CCanopenSlavePdoObjectDlg::OnChangeEntry);
    connect(Item<QPushButton>(IDC_DELETE), &QPushButton::clicked, this,
            &CCanopenSlavePdoObjectDlg::OnDeleteEntry);
    connect(m_pList, &QTreeWidget::itemClicked, this, [this] { UpdateEntryButtons(); });
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this] { UpdateEntryButtons(); });
    // A double click bypasses the Change button, so its enabled state is asked here to keep
    // generated rows closed to editing.
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (Item(IDC_CHANGE)->isEnabled())
            OnChangeEntry();
    });
    LoadEntries();
    UpdateEntryButtons();
}

// Reloads from the working copy whenever the page is shown. Before OnInitDialog has built the list
// there is nothing to fill. The buttons go off first and come back only if UpdateEntryButtons
// finds an editable row marked.
void CCanopenSlavePdoObjectDlg::showEvent(QShowEvent* event) {
    CCanopenPage::showEvent(event);
    if (!m_pList)
        return;
    Item(IDC_CHANGE)->setEnabled(false);
    Item(IDC_DELETE)->setEnabled(false);
    LoadEntries();
    UpdateEntryButtons();
}

bool CCanopenSlavePdoObjectDlg::CheckAndStore() {
    StoreEntries();
    return true;
}

// Fills the texts only; the background comes from Renumber. The number shown is one higher than
// the row, and index and subindex are hex without a prefix, such as 6098 and 00.
void CCanopenSlavePdoObjectDlg::SetRow(QTreeWidgetItem* item, int row, const tagCanSdo& entry) {
    item->setText(0, QString::number(row + 1));
    item->setText(1, platform::FormatText(u"%X"_qs, entry.wIndex));
    item->setText(2, platform::FormatText(u"%02X"_qs, entry.bySubIndex));
    item->setText(3, entry.strComment);
    item->setText(4, CStartupBands::ValueText(entry.dwValue, entry.wBits));
    item->setText(5, QString::number(entry.wBits));
    item->setText(6, entry.bFlag ? u"*"_qs : QString());
}

// Rewrites number and band colour from the given row to the end, since an insertion or removal
// shifts the rows below it. It reads the bands, so they must already hold the change.
void CCanopenSlavePdoObjectDlg::Renumber(int from) {
    for (int row = std::max(from, 0); row < m_pList->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_pList->topLevelItem(row);
        item->setText(0, QString::number(row + 1));
        const QColor colour = BandColour(m_bands.BandOfRow(row));
        for (int column = 0; column < 7; ++column)
            item->setBackground(column, colour);
    }
}

// Drops whatever the bands held and starts again from the working copy. Painting is held back
// while the rows are rebuilt.
void CCanopenSlavePdoObjectDlg::LoadEntries() {
    m_bModified = false;
    m_pList->setUpdatesEnabled(false);
    m_pList->clear();
    m_bands.Load(m_sheet.GetWorkingCopy().arrSdo, m_sheet.GetNetwork().bTakenOver != 0);
    int row = 0;
    for (const tagCanSdo& entry : m_bands.Rows())
        SetRow(new QTreeWidgetItem(m_pList), row++, entry);
    Renumber(0);
    m_pList->setUpdatesEnabled(true);
}

void CCanopenSlavePdoObjectDlg::StoreEntries() {
    if (!m_bModified)
        return;
    m_bModified = false;
    m_bands.Store(m_sheet.GetWorkingCopy().arrSdo);
}

// The current row, or -1 when there is none.
int CCanopenSlavePdoObjectDlg::MarkedRow() const {
    QTreeWidgetItem* item = m_pList->currentItem();
    return item ? m_pList->indexOfTopLevelItem(item) : -1;
}

void CCanopenSlavePdoObjectDlg::UpdateEntryButtons() {
    if (!m_sheet.GetNetwork().bDownloadSdo) {
        for (int id : {int(IDC_LIST), int(IDC_ADD), int(IDC_CHANGE), int(IDC_DELETE)})
            Item(id)->setEnabled(false);
        return;
    }
    // Generated entries come first, so with five of them rows 0 to 4 are locked and row 5 is the
    // first that can be edited. With no row marked, -1 is below the count as well and both buttons
    // stay off.
    const int row = MarkedRow();
    const bool editable = row >= m_bands.GeneratedCount();
    Item(IDC_CHANGE)->setEnabled(editable);
    Item(IDC_DELETE)->setEnabled(editable);
}

void CCanopenSlavePdoObjectDlg::OnAddEntry() {
    CCanopenSlaveAddSdoDlg dialog(EdsPath(), true, false, true, this);
    if (dialog.DoModal() != CCanopenSlaveAddSdoDlg::IDOK || dialog.m_strIndex.isEmpty())
        return;
    tagCanSdo entry;
    TakeFields(dialog, entry);
    // TakeFields leaves these two alone, so they are set before the entry goes into the bands. The
    // flag is what SetRow shows as a star in the last column.
    entry.bFlag = 1;
    entry.byKind = tagCanSdo::KIND_ADDED;
    // The bands decide where the entry goes, and the list item is inserted at the row they return,
    // which keeps both in step.
    const int row = m_bands.Add(entry);
    auto* item = new QTreeWidgetItem;
    SetRow(item, row, entry);
    m_pList->insertTopLevelItem(row, item);
    Renumber(row);
    // A new row 25 puts row 15 at the top of the view; a new row 4 scrolls to row 0.
    if (QTreeWidgetItem* top = m_pList->topLevelItem(std::max(row - kRowsAboveNew, 0)))
        m_pList->scrollToItem(top, QAbstractItemView::PositionAtTop);
    m_pList->setCurrentItem(item);
    UpdateEntryButtons();
    m_bModified = true;
}

void CCanopenSlavePdoObjectDlg::OnChangeEntry() {
    const int row = MarkedRow();
    const tagCanSdo* current = m_bands.EntryOfRow(row);
    if (!current)
        return;
    // Works on a copy, so cancelling leaves the bands as they were, and fields the dialog does not
    // show carry over into the changed entry.
    tagCanSdo entry = *current;
    CCanopenSlaveAddSdoDlg dialog(EdsPath(), true, false, false, this);
    // The 0x prefix is needed on index and subindex, because TakeFields and the row texts below
    // both cut off two characters.
    dialog.m_strIndex = platform::FormatText(u"0x%X"_qs, entry.wIndex);
    dialog.m_strSubIndex = platform::FormatText(u"0x%02X"_qs, entry.bySubIndex);
    dialog.m_strName = entry.strComment;
    dialog.m_strType = ToPdoDataTypeName(entry.wDataType);
    dialog.m_strBits = QString::number(entry.wBits);
    dialog.m_strValue = platform::FormatText(u"0x%X"_qs, entry.dwValue);
    if (dialog.DoModal() != CCanopenSlaveAddSdoDlg::IDOK || dialog.m_strIndex.isEmpty())
        return;
    TakeFields(dialog, entry);
    m_bands.Change(row, entry);
    QTreeWidgetItem* item = m_pList->topLevelItem(row);
    item->setText(1, dialog.m_strIndex.mid(2));
    item->setText(2, dialog.m_strSubIndex.mid(2));
    item->setText(3, entry.strComment);
    item->setText(4, CStartupBands::ValueText(entry.dwValue, entry.wBits));
    item->setText(5, dialog.m_strBits);
    // The homing method also lives in the axis settings, counted from zero there: a value of 1
    // stores 0 and 35 stores 34. Values outside 1 to 35 leave the axis setting alone. This goes
    // into the working copy at once, while the entry itself waits for StoreEntries.
    if (entry.wIndex == kHomingMethodObject && entry.bySubIndex == 0 && entry.dwValue >= 1 &&
        entry.dwValue <= kHomingMethods)
        m_sheet.GetWorkingCopy().axis.nHomingMethod = qint32(entry.dwValue - 1);
    m_bModified = true;
}

void CCanopenSlavePdoObjectDlg::OnDeleteEntry() {
    const int row = MarkedRow();
    // When the bands refuse the row, the list must keep it too, so nothing further happens.
    if (!m_bands.Remove(row))
        return;
    // Taking an item out of the list hands it to the caller, so it is deleted here.
    delete m_pList->takeTopLevelItem(row);
    Renumber(row);
    UpdateEntryButtons();
    m_bModified = true;
}
