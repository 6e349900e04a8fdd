/*
 * Shows the slave's receive and transmit PDOs with their mapped objects and edits them directly in
 * the sheet's working copy. The list is flat: a PDO row is followed by one row per mapped object
 * while it is expanded, and only PDO rows have text in the kind column. The other methods use that
 * text to tell the rows apart, to find the PDO above an entry and to look up its data. Adding and
 * deleting entries also passes the sheet's next register address along through RegisterRule.
 * CheckAndStore finally rebuilds the start-up SDOs from the edited PDOs.
 */
#include "ladrion/canopen/canopenslavepdosettingdlg.h"

#include "baslet/widgets/gridpictures.h"
#include "ladrion/canopen/canopenslavedlg.h"
#include "ladrion/canopen/canopenslavepdoprodlg.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/canopen/pdomapping.h"
#include "ladrion/canopen/pdoregistertext.h"
#include "ladrion/shell/controls/customlistctrl.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/edsprofile.h"
#include "baslet/fieldbus/canopendata.h"
#include "baslet/fieldbus/canopenstartup.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/formatter.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Mapped objects are sibling rows and not children, so the tree widget has no expanded state for
// them and the PDO's item carries it under this role.
constexpr int kExpandedRole = Qt::UserRole + 1;
constexpr std::uint32_t kCobIdMask = 0x0FFFFFFFu;
const QColor kPdoBackground(221, 221, 221);

} // namespace

QIcon CanopenPdoStateImage(bool on) {
    return QIcon(ShownStatePicture(on));
}

CCanopenSlavePdoSettingDlg::CCanopenSlavePdoSettingDlg(CCanopenSlaveDlg& sheet)
    : CCanopenPage(CanText("820")), m_sheet(sheet) {
    setObjectName(QString::number(IDD));
}

QString CCanopenSlavePdoSettingDlg::EdsPath() const {
    return QDir(theApp.GetPublicPath()).filePath(m_sheet.GetWorkingCopy().strEdsFile);
}

// When true, the COB-ID is read-only in the properties dialog; the flag also goes into the
// register texts and the register rule.
bool CCanopenSlavePdoSettingDlg::ModuleMaster() const {
    return m_sheet.GetNetwork().bTakenOver != 0;
}

void CCanopenSlavePdoSettingDlg::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    m_pList = WithControlId(new CCustomListCtrl(this), IDC_LIST);
    m_pList->SetGridLines(true);
    m_pList->setColumnCount(ColCount);
    m_pList->setHeaderLabels({QString(), u"RPDO/TPDO"_qs, CanText("210936"), CanText("3977005"),
                              CanText("3977006"), CanText("210937"), CanText("210969"), u"COB-ID"_qs,
                              CanText("210970")});
    m_pList->setIconSize(QSize(20, 20));
    m_pList->setUniformRowHeights(true);
    m_pList->setMinimumSize(640, 320);
    KeepColumnShares(m_pList, {0.034, 0.095, 0.33, 0.055, 0.08, 0.062, 0.15, 0.064, 0.08});
    layout->addWidget(m_pList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const auto& [id, key] : {std::pair{int(IDC_ADD), "537"}, std::pair{int(IDC_DELETE), "538"},
                                  std::pair{int(IDC_EXPAND), "821"}, std::pair{int(IDC_PROPERTIES), "822"}}) {
        auto* button = WithControlId(new QPushButton(CanText(key), this), id);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // These three need a focused row, so they start disabled and UpdatePdoButtons turns them on.
    for (int id : {IDC_ADD, IDC_DELETE, IDC_PROPERTIES})
        Item(id)->setEnabled(false);
    connect(Item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, &CCanopenSlavePdoSettingDlg::OnAddEntry);
    connect(Item<QPushButton>(IDC_DELETE), &QPushButton::clicked, this,
            &CCanopenSlavePdoSettingDlg::DeleteEntry);
    connect(Item<QPushButton>(IDC_PROPERTIES), &QPushButton::clicked, this,
            &CCanopenSlavePdoSettingDlg::EditPdoProperties);
    connect(Item<QPushButton>(IDC_EXPAND), &QPushButton::clicked, this, [this] {
        // Fills with the present value and then flips it, so the next press does the opposite.
        // Refilling removes all rows and with them the focused one, hence the button update.
        FillPdoList(m_bCollapse);
        m_bCollapse = !m_bCollapse;
        UpdatePdoButtons();
    });
    connect(m_pList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        const int row = m_pList->indexOfTopLevelItem(item);
        // Only PDO rows react to the click itself: the kind column switches the PDO on or off, the
        // expand column shows or hides its entries.
        if (IsPdoRow(row)) {
            if (column == ColKind)
                TogglePdoEnable(row);
            else if (column == ColExpand)
                ToggleExpand(row);
        }
        UpdatePdoButtons();
    });
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (IsPdoRow(m_pList->indexOfTopLevelItem(item)))
            EditPdoProperties();
    });
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this] { UpdatePdoButtons(); });
    // Lets eventFilter see the list's key presses, so the Delete key does the same as the button.
    m_pList->installEventFilter(this);
    FillPdoList(false);
}

// Refills from the working copy with all PDOs expanded. The list does not exist before
// OnInitDialog has run.
void CCanopenSlavePdoSettingDlg::showEvent(QShowEvent* event) {
    CCanopenPage::showEvent(event);
    if (m_pList)
        FillPdoList(false);
}

bool CCanopenSlavePdoSettingDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteEntry();
        return true;
    }
    return CCanopenPage::eventFilter(watched, event);
}

// The PDO edits are already in the working copy, so there are no rows to write back; the start-up
// SDOs are rebuilt to match them.
bool CCanopenSlavePdoSettingDlg::CheckAndStore() {
    BuildStartupSdos(m_sheet.GetWorkingCopy(), theApp.GetPublicPath(), false);
    return true;
}

// Two of these texts are read back as data: the kind marks the row as a PDO and names its list,
// and the hex index is the key PdoOfRow searches by. Changing either format breaks that lookup.
void CCanopenSlavePdoSettingDlg::SetPdoRow(QTreeWidgetItem* item, const tagCanPdo& pdo, bool receive,
                                           bool expanded) {
    item->setData(ColExpand, kExpandedRole, expanded);
    item->setIcon(ColExpand, CanopenGroupImage(expanded));
    item->setText(ColKind, receive ? u"RPDO"_qs : u"TPDO"_qs);
    item->setIcon(ColKind, CanopenPdoStateImage(pdo.bValid != 0));
    item->setText(ColName, pdo.strText1);
    item->setText(ColIndex, platform::FormatText(u"%X"_qs, pdo.wCommIndex));
    item->setText(ColBits, QString::number(pdo.byBits));
    item->setText(ColCobId, platform::FormatText(u"%X"_qs, pdo.dwCobId & kCobIdMask));
    item->setText(ColType, QString::number(pdo.byTransType));
    for (int column = 0; column < ColCount; ++column)
        item->setBackground(column, kPdoBackground);
}

void CCanopenSlavePdoSettingDlg::FillPdoList(bool collapsed) {
    m_pList->setUpdatesEnabled(false);
    m_pList->clear();
    tagCanSlave& slave = m_sheet.GetWorkingCopy();
    for (const auto& [pdos, receive] :
         {std::pair{&slave.lstRxPdo, true}, std::pair{&slave.lstTxPdo, false}}) {
        for (const tagCanPdo& pdo : *pdos) {
            // Constructing the item with the list as parent appends it, so it is the last row when
            // InsertEntryRows puts the mapped objects right after it.
            auto* item = new QTreeWidgetItem(m_pList);
            SetPdoRow(item, pdo, receive, !collapsed);
            if (!collapsed)
                InsertEntryRows(m_pList->indexOfTopLevelItem(item), pdo);
        }
    }
    m_pList->setUpdatesEnabled(true);
}

// A row outside the list gives no item and counts as not a PDO, so callers may pass -1 or the row
// after the last.
bool CCanopenSlavePdoSettingDlg::IsPdoRow(int row) const {
    const QTreeWidgetItem* item = m_pList->topLevelItem(row);
    return item && !item->text(ColKind).isEmpty();
}

// Returns the row itself if it is a PDO. With a PDO at row 4 and its entries at 5 to 7, row 6
// gives 4. Starting from -1 gives -1.
int CCanopenSlavePdoSettingDlg::PdoRowAbove(int row) const {
    while (row >= 0 && !IsPdoRow(row))
        --row;
    return row;
}

int CCanopenSlavePdoSettingDlg::FocusedRow() const {
    QTreeWidgetItem* item = m_pList->currentItem();
    return item ? m_pList->indexOfTopLevelItem(item) : -1;
}

// Finds the PDO by kind and communication index, not by position, since expanding and collapsing
// shifts the rows. The pointer leads into the working copy, so writing through it changes the
// slave at once. Entry rows and rows outside the list give null.
tagCanPdo* CCanopenSlavePdoSettingDlg::PdoOfRow(int row) {
    const QTreeWidgetItem* item = m_pList->topLevelItem(row);
    if (!IsPdoRow(row))
        return nullptr;
    tagCanSlave& slave = m_sheet.GetWorkingCopy();
    auto& pdos = item->text(ColKind) == u"RPDO"_qs ? slave.lstRxPdo : slave.lstTxPdo;
    const uint index = item->text(ColIndex).toUInt(nullptr, 16);
    for (tagCanPdo& pdo : pdos)
        if (pdo.wCommIndex == index)
            return &pdo;
    return nullptr;
}

// Puts mapping i at row pdoRow + 1 + i; AddMappingEntry and DeleteEntry compute with this order.
// The kind column stays empty, which marks these as entry rows. A mapping without a register text
// gets an empty cell, as value() returns an empty string past the end.
void CCanopenSlavePdoSettingDlg::InsertEntryRows(int pdoRow, const tagCanPdo& pdo) {
    const QStringList registers = PdoRegisterTexts(pdo, ModuleMaster());
    int position = pdoRow + 1;
    for (size_t i = 0; i < pdo.arrMapping.size(); ++i) {
        const tagCanMapping& entry = pdo.arrMapping[i];
        auto* item = new QTreeWidgetItem;
        item->setText(ColName, entry.str1);
        item->setText(ColIndex, platform::FormatText(u"%X"_qs, entry.wIndex));
        item->setText(ColSub, platform::FormatText(u"%X"_qs, entry.bySubIndex));
        item->setText(ColBits, QString::number(entry.dwBits));
        item->setText(ColRegister, registers.value(qsizetype(i)));
        m_pList->insertTopLevelItem(position++, item);
    }
}

void CCanopenSlavePdoSettingDlg::RemoveEntryRows(int pdoRow) {
    // Deletes the row just below the PDO again and again, as the next one moves up into its place,
    // until another PDO row or the end of the list follows.
    while (pdoRow + 1 < m_pList->topLevelItemCount() && !IsPdoRow(pdoRow + 1))
        delete m_pList->takeTopLevelItem(pdoRow + 1);
}

void CCanopenSlavePdoSettingDlg::TogglePdoEnable(int row) {
    tagCanPdo* pdo = PdoOfRow(row);
    // The icon is redrawn only when TogglePdoValid reports success.
    if (pdo && TogglePdoValid(*pdo))
        m_pList->topLevelItem(row)->setIcon(ColKind, CanopenPdoStateImage(pdo->bValid != 0));
}

void CCanopenSlavePdoSettingDlg::ToggleExpand(int row) {
    QTreeWidgetItem* item = m_pList->topLevelItem(row);
    tagCanPdo* pdo = PdoOfRow(row);
    if (!pdo)
        return;
    const bool expanded = item->data(ColExpand, kExpandedRole).toBool();
    item->setData(ColExpand, kExpandedRole, !expanded);
    item->setIcon(ColExpand, CanopenGroupImage(!expanded));
    if (expanded)
        RemoveEntryRows(row);
    else
        InsertEntryRows(row, *pdo);
}

// Adding works from an entry row as well as from a PDO row, because OnAddEntry looks upwards for
// the PDO. Deleting needs an entry row and the properties need a PDO row.
void CCanopenSlavePdoSettingDlg::UpdatePdoButtons() {
    const int row = FocusedRow();
    Item(IDC_ADD)->setEnabled(row >= 0);
    Item(IDC_DELETE)->setEnabled(row >= 0 && !IsPdoRow(row));
    Item(IDC_PROPERTIES)->setEnabled(row >= 0 && IsPdoRow(row));
}

void CCanopenSlavePdoSettingDlg::EditPdoProperties() {
    const int row = FocusedRow();
    tagCanPdo* pdo = PdoOfRow(row);
    if (!pdo)
        return;
    CCanopenSlavePdoProDlg dialog(this);
    dialog.m_bReadOnly = ModuleMaster();
    dialog.m_strDescription = pdo->strText1;
    // Only the low 28 bits are shown for editing; bits above them do not appear in the dialog or
    // in the list.
    dialog.m_strCobId = platform::FormatText(u"%x"_qs, pdo->dwCobId & kCobIdMask);
    dialog.m_strEvent = QString::number(pdo->wEvent);
    dialog.m_strInhibit = QString::number(pdo->wInhibit);
    dialog.m_nTransType = pdo->byTransType;
    if (dialog.DoModal() != CCanopenSlavePdoProDlg::IDOK)
        return;
    SetPdoCobIdText(*pdo, dialog.m_strCobId);
    // The dialog accepts times only from 0 to 65535 and offers types only up to 255, so these
    // casts lose nothing.
    pdo->wInhibit = quint16(dialog.m_strInhibit.toUInt());
    pdo->wEvent = quint16(dialog.m_strEvent.toUInt());
    pdo->byTransType = quint8(dialog.m_nTransType);
    QTreeWidgetItem* item = m_pList->topLevelItem(row);
    item->setText(ColCobId, platform::FormatText(u"%X"_qs, pdo->dwCobId & kCobIdMask));
    item->setText(ColType, QString::number(pdo->byTransType));
}

void CCanopenSlavePdoSettingDlg::OnAddEntry() {
    const int pdoRow = PdoRowAbove(FocusedRow());
    if (pdoRow < 0)
        return;
    const bool transmit = m_pList->topLevelItem(pdoRow)->text(ColKind) != u"RPDO"_qs;
    CCanopenSlaveAddSdoDlg dialog(EdsPath(), false, transmit, true, this);
    // The dialog gets this page as its add target, and its return value is not used here.
    dialog.SetAddTarget(this);
    dialog.DoModal();
}

// The row must be a PDO row, as its item is used unchecked. The rule holds a pointer to the
// sheet's own next address for that direction, not a copy, so what is written through it remains
// for later additions and deletions. Registers are automatic only when the master assigns them and
// the slave's PDOs are mapped.
PdoRegisterRule CCanopenSlavePdoSettingDlg::RegisterRule(int pdoRow) {
    const bool receive = m_pList->topLevelItem(pdoRow)->text(ColKind) == u"RPDO"_qs;
    const bool automatic = m_sheet.GetNetwork().master.bAutoAssign && m_sheet.GetWorkingCopy().bPdoMapped;
    return {ModuleMaster(), automatic, &m_sheet.NextPdoAddress(receive)};
}

void CCanopenSlavePdoSettingDlg::AddMappingEntry(const tagCanMapping& entry) {
    // The PDO is looked up anew from the focused row on each call. The added entry gets the focus
    // below, so a further addition goes to the same PDO.
    const int pdoRow = PdoRowAbove(FocusedRow());
    tagCanPdo* pdo = PdoOfRow(pdoRow);
    if (!pdo)
        return;
    const PdoRegisterRule rule = RegisterRule(pdoRow);
    const int limit = PdoMappingLimit(CEdsProfile(EdsPath()), pdo->wMapIndex);
    int position = 0;
    // Both refusals show a message and return before any row is touched.
    switch (AddPdoMapping(*pdo, entry, limit, rule, &position)) {
    case MappingResult::TooManyObjects:
        platform::MessageBoxByKey(u"210858"_qs, platform::MB_OK);
        return;
    case MappingResult::TooManyBits:
        platform::MessageBoxByKey(u"210971"_qs, platform::MB_OK);
        return;
    case MappingResult::Added:
        break;
    }
    QTreeWidgetItem* pdoItem = m_pList->topLevelItem(pdoRow);
    pdoItem->setText(ColBits, QString::number(pdo->byBits));
    // All entry rows are rebuilt, not just the new one inserted, so the register texts of the
    // others are refreshed too. A collapsed PDO is opened by this, and its stored state and icon
    // must follow.
    RemoveEntryRows(pdoRow);
    pdoItem->setData(ColExpand, kExpandedRole, true);
    pdoItem->setIcon(ColExpand, CanopenGroupImage(true));
    InsertEntryRows(pdoRow, *pdo);
    // With the PDO at row 4 and the new mapping at position 2, the added row is 7.
    QTreeWidgetItem* added = m_pList->topLevelItem(pdoRow + 1 + position);
    m_pList->setCurrentItem(added);
    m_pList->scrollToItem(added);
    UpdatePdoButtons();
}

void CCanopenSlavePdoSettingDlg::DeleteEntry() {
    const int row = FocusedRow();
    // The Delete key comes here without passing the button, so the row is checked again.
    if (row < 0 || IsPdoRow(row))
        return;
    const int pdoRow = PdoRowAbove(row);
    tagCanPdo* pdo = PdoOfRow(pdoRow);
    if (!pdo)
        return;
    const PdoRegisterRule rule = RegisterRule(pdoRow);
    // The mapping's position is its distance below the PDO row, less one: PDO at 4 and entry at 6
    // give position 1. This needs the list row still in place, so the item is removed afterwards.
    DeletePdoMapping(*pdo, row - pdoRow - 1, rule);
    QTreeWidgetItem* pdoItem = m_pList->topLevelItem(pdoRow);
    pdoItem->setText(ColBits, QString::number(pdo->byBits));
    // The enabled icon is redrawn as well, so it shows the PDO's state as it is after the
    // deletion.
    pdoItem->setIcon(ColKind, CanopenPdoStateImage(pdo->bValid != 0));
    delete m_pList->takeTopLevelItem(row);
    // The texts are computed again after the deletion, since the registers of the remaining
    // entries may differ. The row check keeps them from being written into the next PDO's row.
    const QStringList registers = PdoRegisterTexts(*pdo, ModuleMaster());
    for (int i = 0; i < int(registers.size()); ++i)
        if (QTreeWidgetItem* item = m_pList->topLevelItem(pdoRow + 1 + i); item && !IsPdoRow(pdoRow + 1 + i))
            item->setText(ColRegister, registers[i]);
    UpdatePdoButtons();
}
