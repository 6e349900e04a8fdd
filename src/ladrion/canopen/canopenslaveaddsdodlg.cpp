/*
 * Lets the user pick one object of an EDS from a list and hands it on as texts or as a mapping
 * entry. The list is flat: opening a group inserts its sub-index rows as further top-level rows
 * right below it, and closing removes them. A click copies a row into the six fields, and OnOK
 * moves the fields into the public members through UpdateData. Without an add target the dialog
 * then closes; with one it converts the texts, passes the entry on and stays open for the next
 * pick.
 */
#include "ladrion/canopen/canopenslaveaddsdodlg.h"

#include "ladrion/canopen/canopentext.h"
#include "ladrion/shell/controls/customlistctrl.h"

#include "baslet/fieldbus/canopendata.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both flags sit on column 0 beside the object index under Qt::UserRole, so a row carries all that
// ToggleGroup needs.
constexpr int kGroupRole = Qt::UserRole + 1;
constexpr int kOpenRole = Qt::UserRole + 2;
const QColor kGroupBackground(221, 221, 221);

// Serves top rows and sub-index rows alike. A group always starts closed, so the open flag and the
// picture agree from the start.
void SetRowTexts(QTreeWidgetItem* item, const PickerRow& row) {
    for (int column = 0; column < PickerRow::ColumnCount; ++column)
        item->setText(column, row.texts[size_t(column)]);
    item->setData(0, Qt::UserRole, row.nIndex);
    item->setData(0, kGroupRole, row.bGroup);
    item->setData(0, kOpenRole, false);
    if (row.bGroup) {
        item->setIcon(0, CanopenGroupImage(false));
        for (int column = 0; column < PickerRow::ColumnCount; ++column)
            item->setBackground(column, kGroupBackground);
    }
}

bool IsGroup(const QTreeWidgetItem* item) {
    return item && item->data(0, kGroupRole).toBool();
}

} // namespace

QIcon CanopenGroupImage(bool open) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(96, 96, 96));
    painter.setBrush(Qt::white);
    painter.drawRect(5, 5, 10, 10);
    painter.setPen(QColor(0, 0, 0));
    painter.drawLine(7, 10, 13, 10);
    // The horizontal stroke is drawn in both states; the vertical one turns the minus of an open
    // group into the plus of a closed one.
    if (!open)
        painter.drawLine(10, 7, 10, 13);
    return QIcon(pixmap);
}

CCanopenSlaveAddSdoDlg::CCanopenSlaveAddSdoDlg(const QString& edsPath, bool sdoMode, bool tpdo, bool add,
                                               QWidget* parent)
    : CScrollDialog(IDD, parent), m_eds(edsPath), m_bSdoMode(sdoMode), m_bAdd(add) {
    // The start-up mode takes precedence: with sdoMode set, tpdo has no effect on which objects
    // are offered.
    m_picker = std::make_unique<CObjectPicker>(
        m_eds, sdoMode ? PickPurpose::Sdo : (tpdo ? PickPurpose::TransmitPdo : PickPurpose::ReceivePdo));
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    m_pList = WithControlId(new CCustomListCtrl(client), IDC_LIST);
    m_pList->setColumnCount(PickerRow::ColumnCount);
    m_pList->setHeaderLabels({CanText("3977005"), CanText("3977006"), CanText("210936"), CanText("210944"),
                              CanText("210939"), CanText("210945")});
    m_pList->setMinimumSize(700, 300);
    m_pList->setUniformRowHeights(true);
    m_pList->setIconSize(QSize(20, 20));
    // One share per column in the order of the header labels; together they make 1.00.
    KeepColumnShares(m_pList, {0.09, 0.09, 0.40, 0.08, 0.17, 0.17});
    layout->addWidget(m_pList, 1);

    auto* grid = new QGridLayout;
    const struct {
        int label;
        const char* key;
        int id;
    } fields[] = {{2388, "401", IDC_NAME}, {2390, "766", IDC_INDEX}, {2391, "767", IDC_SUB_INDEX},
                  {2389, "812", IDC_BITS}, {2392, "379", IDC_TYPE},  {IDC_VALUE_LABEL, "3977000", IDC_VALUE}};
    int position = 0;
    // Two label and edit pairs share a grid row: position 3, the bits, lands in row 1 with its
    // label in column 2 and its edit in column 3. The order of this table is also the order of
    // m_pFields, on which DoDataExchange and OnClick rely by number.
    for (const auto& field : fields) {
        const int row = position / 2;
        const int column = (position % 2) * 2;
        grid->addWidget(CanLabel(client, field.label, field.key), row, column);
        auto* edit = WithControlId(new QLineEdit(client), field.id);
        // Only the value can be typed; the other fields change through a click in the list or the
        // caller's presets.
        edit->setReadOnly(field.id != IDC_VALUE);
        grid->addWidget(edit, row, column + 1);
        m_pFields[position++] = edit;
    }
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = WithControlId(new QPushButton(CanText(add ? "211005" : "211006"), client), IDOK);
    ok->setDefault(true);
    auto* cancel = WithControlId(new QPushButton(CanText("63"), client), IDCANCEL);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pList, &QTreeWidget::itemClicked, this, &CCanopenSlaveAddSdoDlg::OnClick);
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, &CCanopenSlaveAddSdoDlg::OnDoubleClick);
    client->resize(client->sizeHint() + QSize(60, 0));
}

CCanopenSlaveAddSdoDlg::~CCanopenSlaveAddSdoDlg() = default;

bool CCanopenSlaveAddSdoDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(CanText(m_bAdd ? "211005" : "211006"));
    // The six labels have consecutive ids, 2388 to 2393, the last being the value label.
    for (int id = 2388; id <= IDC_VALUE_LABEL; ++id)
        if (QWidget* label = GetDlgItem(id))
            label->setFont(GetBoldFont());
    if (!m_bSdoMode) {
        GetDlgItem(IDC_VALUE_LABEL)->hide();
        GetDlgItem(IDC_VALUE)->hide();
    }
    FillList();
    return true;
}

// The member list must keep the order of m_pFields, since texts are paired by position in both
// directions. Nothing is validated here, so the result is always true.
bool CCanopenSlaveAddSdoDlg::DoDataExchange(bool saveAndValidate) {
    QString* members[] = {&m_strName, &m_strIndex, &m_strSubIndex, &m_strBits, &m_strType, &m_strValue};
    for (int i = 0; i < 6; ++i) {
        if (saveAndValidate)
            *members[i] = m_pFields[i]->text();
        else
            m_pFields[i]->setText(*members[i]);
    }
    return true;
}

void CCanopenSlaveAddSdoDlg::FillList() {
    m_pList->clear();
    for (const PickerRow& row : m_picker->TopRows())
        SetRowTexts(new QTreeWidgetItem(m_pList), row);
}

// Flips the stored open flag first, then brings the rows below the group in line with it. A
// sub-index row belongs to the group through the same text in column 0.
void CCanopenSlaveAddSdoDlg::ToggleGroup(QTreeWidgetItem* item) {
    const bool open = !item->data(0, kOpenRole).toBool();
    item->setData(0, kOpenRole, open);
    item->setIcon(0, CanopenGroupImage(open));
    const QString key = item->text(0);
    int position = m_pList->indexOfTopLevelItem(item) + 1;
    if (open) {
        // Counting the position up keeps the picker's order: below a group at row 4 the
        // sub-indices go to rows 5, 6, 7 and so on.
        for (const PickerRow& row : m_picker->SubRows(item->data(0, Qt::UserRole).toUInt())) {
            auto* sub = new QTreeWidgetItem;
            SetRowTexts(sub, row);
            m_pList->insertTopLevelItem(position++, sub);
        }
        return;
    }
    // The position stays put because each removal moves the next row up into it. The loop ends at
    // another group, at a row with a different index text or at the end of the list.
    while (position < m_pList->topLevelItemCount()) {
        QTreeWidgetItem* below = m_pList->topLevelItem(position);
        if (IsGroup(below) || below->text(0) != key)
            break;
        // Taking an item out of the list passes its ownership to the caller, so it has to be
        // deleted here.
        delete m_pList->takeTopLevelItem(position);
    }
}

void CCanopenSlaveAddSdoDlg::OnClick(QTreeWidgetItem* item, int column) {
    if (!item)
        return;
    // A group itself can't be picked. Emptying the fields also clears the index, which makes OnOK
    // add nothing when a target is set.
    if (IsGroup(item)) {
        for (QLineEdit* field : m_pFields)
            field->clear();
        if (column == 0)
            ToggleGroup(item);
        return;
    }
    m_pFields[0]->setText(item->text(PickerRow::ColName));
    // The list shows bare hex digits. The prefix added here is what OnOK cuts off again with
    // mid(2).
    m_pFields[1]->setText(u"0x"_qs + item->text(PickerRow::ColIndex));
    m_pFields[2]->setText(u"0x"_qs + item->text(PickerRow::ColSub));
    m_pFields[3]->setText(CObjectPicker::BitsOfTypeName(item->text(PickerRow::ColType)));
    m_pFields[4]->setText(item->text(PickerRow::ColType));
    m_pFields[5]->setText(item->text(PickerRow::ColDefault));
}

void CCanopenSlaveAddSdoDlg::OnDoubleClick(QTreeWidgetItem* item, int column) {
    // Column 0 is left out because a single click there already toggles the group, and a second
    // toggle would undo it.
    if (IsGroup(item) && column != 0)
        ToggleGroup(item);
}

void CCanopenSlaveAddSdoDlg::OnOK() {
    UpdateData(true);
    // Without a target the base class closes the dialog and the caller reads the members. The path
    // below never calls the base, which keeps the dialog open.
    if (!m_pTarget) {
        CScrollDialog::OnOK();
        return;
    }
    if (m_strIndex.isEmpty())
        return;
    tagCanMapping entry;
    // Two characters are dropped before the hex conversion, so preset texts need the 0x prefix
    // too: "0x1A00" gives 6656. Text that isn't a number converts to 0. The bit count below is
    // read as decimal.
    entry.wIndex = quint16(m_strIndex.mid(2).toUInt(nullptr, 16));
    entry.bySubIndex = quint8(m_strSubIndex.mid(2).toUInt(nullptr, 16));
    entry.str1 = m_strName;
    entry.dwBits = m_strBits.toUInt();
    m_pTarget->AddMappingEntry(entry);
}
