/*
 * Shows one parameter group as a table and moves its values between the table, the project data
 * and the Modbus station. Each row stores its parameter's index and parent in column 0, and
 * clicks, edits and transfers resolve that number back to the parameter. An accepted edit goes
 * into the data, refreshes the cells and is written to the station at once. Transfers work on
 * whole registers, so an edited bit field is merged into its top parameter first. The cyclic read
 * reuses one request list, driven by a single-shot timer that is restarted after each successful
 * pass.
 */
#include "tools/qelm/table/viewnormal.h"

#include "tools/qelm/core/commodbus.h"
#include "tools/qelm/core/communicater.h"
#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/link/comprogressdlg.h"
#include "tools/qelm/link/mainstatus.h"
#include "tools/qelm/qelmapp.h"
#include "tools/qelm/table/stateimages.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/texthelpers.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/tiplistctrl.h"
#include "platform/messagebox.h"
#include "platform/settings.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qelm {

using qelm::CComModbusData;
using qelm::CFunParameter;

namespace {

// The picture's index is kept beside the icon, because an icon can't be turned back into its
// index; CellImage reads it.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr std::uint32_t kReadOnlyBit = 0x80000000u;

void SetModified() {
    if (CQelmApp* app = CQelmApp::Instance())
        app->SetModified();
}

// Masks off the sign bit that hides a parameter's row. A hidden parameter of kind 0x80000002 has
// no row but still counts as command kind 2 for the command box.
int CommandKind(const CFunParameter& p) {
    return int(std::uint32_t(p.m_nKind) & 0x7FFFFFFFu);
}

// Only the focused row is marked (white on blue); read-only rows are grey, the others white.
class RowColourDelegate : public QStyledItemDelegate {
public:
    explicit RowColourDelegate(QTableWidget* table) : QStyledItemDelegate(table), m_table(table) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Without these states the style paints no selection or focus mark of its own over the
        // colours chosen below.
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        const QTableWidgetItem* first = m_table->item(index.row(), 0);
        const bool readOnly = first && (first->data(Qt::UserRole).toUInt() & kReadOnlyBit);
        QColor back = readOnly ? QColor(224, 224, 224) : QColor(Qt::white);
        QColor text = Qt::black;
        if (index.row() == m_table->currentRow()) {
            back = QColor(30, 144, 255);
            text = Qt::white;
        }
        option->backgroundBrush = back;
        option->palette.setColor(QPalette::Text, text);
        option->palette.setColor(QPalette::HighlightedText, text);
    }

private:
    QTableWidget* m_table;
};

// The in-place choice box: its list's closing ends the editing, as a choice does.
class ChoiceBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onClosedUp;

    void hidePopup() override {
        QComboBox::hidePopup();
        // The list closes before the choice is delivered, so the call is queued to let the chosen
        // text arrive first.
        if (onClosedUp)
            QMetaObject::invokeMethod(this, onClosedUp, Qt::QueuedConnection);
    }
};

} // namespace

CViewNormal::CViewNormal(QWidget* parent) : CQelmBaseView(IDD, parent) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* top = new QHBoxLayout;
    const struct {
        int id;
        int command;
        QStyle::StandardPixmap icon;
    } buttons[] = {{IDC_READ_ALL, ID_READ_ALL, QStyle::SP_ArrowDown},
                   {IDC_WRITE_ALL, ID_WRITE_ALL, QStyle::SP_ArrowUp},
                   {IDC_READ, ID_READ, QStyle::SP_ArrowDown},
                   {IDC_WRITE, ID_WRITE, QStyle::SP_ArrowUp}};
    for (const auto& b : buttons) {
        auto* button = WithControlId(new QPushButton(client), b.id);
        button->setIcon(style()->standardIcon(b.icon));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, command = b.command] { OnCommand(command); });
        top->addWidget(button);
        // Single reads and writes are the menu's; their buttons stay on the form, hidden.
        button->setVisible(b.id == IDC_READ_ALL || b.id == IDC_WRITE_ALL);
    }
    m_pReadAll = qobject_cast<QPushButton*>(GetDlgItem(IDC_READ_ALL));
    m_pWriteAll = qobject_cast<QPushButton*>(GetDlgItem(IDC_WRITE_ALL));
    top->addStretch(1);
    m_wndCommands = WithControlId(new QComboBox(client), IDC_COMMANDS);
    m_wndCommands->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    top->addWidget(m_wndCommands);
    layout->addLayout(top);
    m_wndList = WithControlId(new CTipListCtrl(client), IDC_LIST);
    layout->addWidget(m_wndList, 1);
    client->resize(600, 400);

    m_wndList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_wndList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_wndList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_wndList->setShowGrid(true);
    m_wndList->setIconSize(QSize(qelm::kStateImageSize, qelm::kStateImageSize));
    m_wndList->verticalHeader()->hide();
    m_wndList->setWordWrap(false);
    m_wndList->setItemDelegate(new RowColourDelegate(m_wndList));
    m_wndList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_wndList->installEventFilter(this);
    m_wndList->viewport()->installEventFilter(this);
    connect(m_wndList, &QTableWidget::cellDoubleClicked, this, &CViewNormal::OnCellDoubleClicked);
    // A click on another cell ends the edit; one in column 0 also folds or unfolds the row's bit
    // fields.
    connect(m_wndList, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (row != m_nEditRow || column != m_nEditColumn)
            EndEditing();
        if (column == 0)
            ToggleBitFields(row);
    });
    // The delegate colours a whole row by the current row, so moving it needs a repaint of the
    // viewport; a move within the row changes nothing.
    connect(m_wndList, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (row == previousRow)
            return;
        EndEditing();
        m_wndList->viewport()->update();
        ShowDescription();
    });
    // The position comes in viewport coordinates, so it is mapped from the viewport and not from
    // the table, whose header would shift it.
    connect(m_wndList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_wndList->viewport()->mapToGlobal(at));
        contextMenuEvent(&event);
    });
    connect(m_wndList->horizontalHeader(), &QHeaderView::sectionPressed, this, [this] { EndEditing(); });
    // The editor is placed by fixed coordinates, and a resized column would leave it beside its
    // cell.
    connect(m_wndList->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { EndEditing(); });
    connect(m_wndCommands, &QComboBox::activated, this, &CViewNormal::OnCommandChosen);
    // Single-shot, so the wait for the next pass starts only after the previous one is finished.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CViewNormal::OnCycleTimer);
}

CViewNormal::~CViewNormal() {
    // Named with its class because virtual dispatch reaches no further than this class in a
    // destructor. The child buttons it enables still exist here, as QWidget deletes them later.
    CViewNormal::StopCycle();
}

// Packs a row's identity into 32 bits: the index in bits 0 to 15, the parent's index in bits 16 to
// 30, read-only in bit 31. Read-only bit field 2 of parameter 10 gives 0x800A0002; a top parameter
// has parent 0. Parent indexes therefore have to lie between 1 and 0x7FFF.
std::uint32_t CViewNormal::RowData(const CFunParameter& parameter, int parentIndex) {
    return (std::uint32_t(parameter.m_nIndex) & 0xFFFFu) | ((std::uint32_t(parentIndex) & 0x7FFFu) << 16) |
           (parameter.m_nAccess == 1 ? kReadOnlyBit : 0u);
}

// Shares out what the describing columns leave. At a width of 1000 with no widening, 700 - 335
// gives 365 for one channel and 91 each for four; at 400 the result is negative and the minimum of
// 60 applies.
int CViewNormal::ValueColumnWidth(int tableWidth, int channels, int widened) {
    return std::max(60, (7 * tableWidth / 10 - 335 - widened) / std::max(1, channels));
}

void CViewNormal::OnInitialUpdate() {
    CQelmBaseView::OnInitialUpdate();
    m_pReadAll->setText(g_StrTrimBracket(Text("200264")));
    m_pWriteAll->setText(g_StrTrimBracket(Text("200265")));
    GetDlgItem(IDC_READ)->setToolTip(g_StrTrimBracket(Text("200262")));
    GetDlgItem(IDC_WRITE)->setToolTip(g_StrTrimBracket(Text("200263")));
    // The host has set m_pGroup before this point. The clamp keeps the channel loops within the
    // value slots of a parameter and gives a group with 0 channels one value column.
    m_nChannels = short(m_pGroup ? std::clamp<int>(m_pGroup->m_wChannelCount, 1, qelm::kChannelSlots) : 1);
    FillCommandBox();
    m_wndList->EnableCellTips();
    QStringList headers = {QString(),      Text("211210"), g_StrTrimBracket(Text("200191")),
                           Text("211211"), Text("211213"), Text("211212")};
    for (int k = 0; k < m_nChannels; ++k)
        headers.append(m_nChannels == 1 ? Text("211214") : u"CH%1"_qs.arg(k));
    m_wndList->setColumnCount(int(headers.size()));
    m_wndList->setHorizontalHeaderLabels(headers);
    m_wndList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_wndList->setColumnWidth(0, 24);
    for (int c = 1; c < m_wndList->columnCount(); ++c)
        m_wndList->setColumnWidth(c, 80);
    FillTable();
}

// ---- Filling ----------------------------------------------------------------------------------------------

void CViewNormal::FillTable() {
    // Rebuilds all rows, which also sets the transfer marks back to not transferred. Updates are
    // off meanwhile, so that the table paints once.
    m_wndList->setUpdatesEnabled(false);
    m_wndList->setRowCount(0);
    int row = 0;
    if (m_pGroup)
        for (CFunParameter& p : m_pGroup->m_arrParams)
            InsertParameterRows(p, 0, row);
    FitColumns();
    m_wndList->setUpdatesEnabled(true);
}

// Adds the row of p and, when unfolded, those of its bit fields right below. The row counter is
// passed by reference, so the caller continues after the last inserted row. A negative kind hides
// the parameter together with its bit fields.
void CViewNormal::InsertParameterRows(CFunParameter& p, int parentIndex, int& row) {
    if (p.m_nKind < 0)
        return;
    m_wndList->insertRow(row);
    const bool hasBits = !p.m_arrBits.isEmpty();
    SetCell(row, 0, QString(), hasBits ? (p.m_bCollapsed ? IMG_BITS_HIDDEN : IMG_BITS_SHOWN) : -1);
    m_wndList->item(row, 0)->setData(Qt::UserRole, RowData(p, parentIndex));
    SetCell(row, 1, p.GetDisplayName(), p.m_wBitField != 0 ? IMG_BIT_FIELD : IMG_UNTRANSFERRED);
    SetCell(row, 2, p.GetAccessText());
    SetCell(row, 3, p.GetUnitText());
    SetCell(row, 4, p.GetDefaultText());
    SetCell(row, 5, p.GetRangeText());
    for (int k = 0; k < m_nChannels; ++k) {
        // The register is split first, so the bit-field rows inserted afterwards read current
        // values.
        p.SplitBitFields(k);
        SetCell(row, kFirstValueColumn + k, p.GetValueText(k));
    }
    ++row;
    if (hasBits && !p.m_bCollapsed)
        for (CFunParameter& bit : p.m_arrBits)
            InsertParameterRows(bit, p.m_nIndex, row);
}

void CViewNormal::SetCell(int row, int column, const QString& text, int image) {
    auto* item = new QTableWidgetItem(text);
    if (image >= 0) {
        item->setIcon(qelm::StateImage(image));
        item->setData(kImageRole, image);
    }
    m_wndList->setItem(row, column, item);
}

// Rewrites only a changed text, so a cyclic pass with steady values triggers no repaint here.
void CViewNormal::UpdateCellText(int row, int column, const QString& text) {
    if (QTableWidgetItem* item = m_wndList->item(row, column); item && item->text() != text)
        item->setText(text);
}

void CViewNormal::SetImage(int row, int column, int image) {
    if (QTableWidgetItem* item = m_wndList->item(row, column)) {
        item->setIcon(qelm::StateImage(image));
        item->setData(kImageRole, image);
    }
}

int CViewNormal::CellImage(int row, int column) const {
    const QTableWidgetItem* item = m_wndList->item(row, column);
    const QVariant image = item ? item->data(kImageRole) : QVariant();
    return image.isValid() ? image.toInt() : -1;
}

void CViewNormal::FitColumns() {
    const int width = m_wndList->width();
    const int widths[] = {24, 3 * width / 10, 70, 55, 65, 100};
    int widened = 0;
    for (int c = 0; c < kFirstValueColumn && c < m_wndList->columnCount(); ++c) {
        // A describing column is never narrower than its heading and its texts, in whatever font and
        // language; the value columns give up what it takes.
        const int least = c == 0 ? 0 : m_wndList->ColumnFitWidth(c);
        // An access text needing 90 in the 70 wide column adds 20 here.
        widened += std::max(0, least - widths[c]);
        m_wndList->setColumnWidth(c, std::max(widths[c], least));
    }
    const int value = ValueColumnWidth(width, m_nChannels, widened);
    for (int c = kFirstValueColumn; c < m_wndList->columnCount(); ++c)
        m_wndList->setColumnWidth(c, value);
}

void CViewNormal::ToggleBitFields(int row) {
    const QTableWidgetItem* first = m_wndList->item(row, 0);
    // A bit-field row carries a parent in these bits and can't be folded itself.
    if (!first || (first->data(Qt::UserRole).toUInt() & 0x7FFF0000u))
        return;
    CFunParameter* p = RowParameter(row);
    if (!p || p->m_arrBits.isEmpty())
        return;
    p->m_bCollapsed = !p->m_bCollapsed;
    SetImage(row, 0, p->m_bCollapsed ? IMG_BITS_HIDDEN : IMG_BITS_SHOWN);
    if (p->m_bCollapsed) {
        // The bit-field rows follow their register directly, so removing the next row while its
        // parent matches takes just this block and stops at the next top parameter.
        while (row + 1 < m_wndList->rowCount() &&
               ((m_wndList->item(row + 1, 0)->data(Qt::UserRole).toUInt() >> 16) & 0x7FFFu) ==
                   std::uint32_t(p->m_nIndex))
            m_wndList->removeRow(row + 1);
    } else {
        int next = row + 1;
        for (CFunParameter& bit : p->m_arrBits)
            InsertParameterRows(bit, p->m_nIndex, next);
    }
    FitColumns();
}

void CViewNormal::FillCommandBox() {
    m_wndCommands->clear();
    // The first entry is a heading with data -1, which OnCommandChosen takes for no command; with
    // nothing else listed the box is hidden.
    m_wndCommands->addItem(Text("211264"), -1);
    if (m_pGroup)
        for (const CFunParameter& p : m_pGroup->m_arrParams)
            if (const int kind = CommandKind(p); kind >= 1 && kind <= 6)
                m_wndCommands->addItem(p.GetDisplayName(), p.m_nIndex);
    m_wndCommands->setCurrentIndex(0);
    m_wndCommands->setVisible(m_wndCommands->count() > 1);
}

void CViewNormal::SyncData(bool toData) {
    // Edits reach the data as they are accepted; only a reload has work to do.
    if (!toData) {
        // The open editor is closed first, which accepts its text; it belongs to a cell that
        // FillTable is about to delete.
        EndEditing();
        FillTable();
    }
}

// ---- Rows and parameters ----------------------------------------------------------------------------------

CFunParameter* CViewNormal::RowParameter(int row) const {
    const QTableWidgetItem* first = m_wndList->item(row, 0);
    if (!first || !m_pGroup)
        return nullptr;
    const std::uint32_t data = first->data(Qt::UserRole).toUInt();
    const int index = int(data & 0xFFFFu);
    const int parent = int((data >> 16) & 0x7FFFu);
    const auto find = [](QList<CFunParameter>& list, int wanted) -> CFunParameter* {
        for (CFunParameter& p : list)
            if (p.m_nIndex == wanted)
                return &p;
        return nullptr;
    };
    // Parent 0 marks a top parameter. Otherwise the register is looked up first and the index only
    // among its bit fields: 0x000A0002 is entry 2 below parameter 10.
    if (parent == 0)
        return find(m_pGroup->m_arrParams, index);
    CFunParameter* owner = find(m_pGroup->m_arrParams, parent);
    return owner ? find(owner->m_arrBits, index) : nullptr;
}

// Gives the register behind a row: the parameter itself or, for a bit field, its parent. Reads and
// writes go through it because a bit field has no transfer of its own.
CFunParameter* CViewNormal::TopParameter(int row) const {
    const QTableWidgetItem* first = m_wndList->item(row, 0);
    if (!first)
        return nullptr;
    const int parent = int((first->data(Qt::UserRole).toUInt() >> 16) & 0x7FFFu);
    if (parent == 0)
        return RowParameter(row);
    for (CFunParameter& p : m_pGroup->m_arrParams)
        if (p.m_nIndex == parent)
            return &p;
    return nullptr;
}

int CViewNormal::TopRow(const CFunParameter& parameter) const {
    // Only a top row equals the bare index once the read-only bit is removed, since a bit-field
    // row has its parent in the upper bits. A parameter without a row, such as a hidden one, gives
    // -1.
    for (int row = 0; row < m_wndList->rowCount(); ++row)
        if ((m_wndList->item(row, 0)->data(Qt::UserRole).toUInt() & ~kReadOnlyBit) ==
            std::uint32_t(parameter.m_nIndex))
            return row;
    return -1;
}

bool CViewNormal::IsReadOnlyRow(int row) const {
    const QTableWidgetItem* first = m_wndList->item(row, 0);
    return first && (first->data(Qt::UserRole).toUInt() & kReadOnlyBit);
}

// Shows the values of a top row and of the bit-field rows below it. The loop ends at the first row
// with another parent, and folded bit fields simply have no rows to update. A row of -1 finds no
// parameter and does nothing.
void CViewNormal::RefreshValues(int topRow) {
    CFunParameter* p = RowParameter(topRow);
    if (!p)
        return;
    for (int k = 0; k < m_nChannels; ++k) {
        p->SplitBitFields(k);
        UpdateCellText(topRow, kFirstValueColumn + k, p->GetValueText(k));
    }
    for (int row = topRow + 1; row < m_wndList->rowCount(); ++row) {
        if (((m_wndList->item(row, 0)->data(Qt::UserRole).toUInt() >> 16) & 0x7FFFu) !=
            std::uint32_t(p->m_nIndex))
            break;
        if (CFunParameter* bit = RowParameter(row))
            for (int k = 0; k < m_nChannels; ++k)
                UpdateCellText(row, kFirstValueColumn + k, bit->GetValueText(k));
    }
}

void CViewNormal::ShowDescription() {
    const CFunParameter* p = RowParameter(m_wndList->currentRow());
    qelm::ShowMainStatus(p && !p->m_strDescKey.isEmpty() ? g_language.GetString(p->m_strDescKey, 1)
                                                         : QString());
}

// ---- Cell editors -----------------------------------------------------------------------------------------

void CViewNormal::OnCellDoubleClicked(int row, int column) {
    if (m_nEditKind != 0 && row == m_nEditRow && column == m_nEditColumn)
        return;
    EndEditing();
    if (column >= kFirstValueColumn && !IsReadOnlyRow(row))
        OpenEditor(row, column);
}

void CViewNormal::OpenEditor(int row, int column) {
    CFunParameter* p = RowParameter(row);
    if (!p)
        return;
    p->BuildComboList();
    const QRect cell = m_wndList->visualItemRect(m_wndList->item(row, column));
    const int columnWidth = m_wndList->columnWidth(column);
    const QString text = m_wndList->item(row, column)->text();
    m_nEditRow = row;
    m_nEditColumn = column;
    if (p->m_arrCombo.isEmpty()) {
        m_wndEdit = WithControlId(new QLineEdit(m_wndList->viewport()), IDC_EDIT);
        m_wndEdit->setFont(GetNormalFont());
        m_wndEdit->setFrame(false);
        m_wndEdit->setGeometry(cell.left() + 2, cell.top() + 1, std::max(50, columnWidth - 1) - 2,
                               std::max(1, cell.height() - 3));
        m_wndEdit->setText(text);
        m_wndEdit->selectAll();
        connect(m_wndEdit, &QLineEdit::editingFinished, this, &CViewNormal::EndEditing);
        m_wndEdit->installEventFilter(this);
        m_nEditKind = 1;
        m_wndEdit->show();
        m_wndEdit->setFocus();
        return;
    }
    auto* box = WithControlId(new ChoiceBox(m_wndList->viewport()), IDC_CHOICE);
    m_wndCombo = box;
    box->setFont(GetNormalFont());
    for (const qelm::tagParamCombo& choice : p->m_arrCombo)
        box->addItem(choice.strText);
    // A text that isn't among the choices gives -1, which max turns into the first entry.
    box->setCurrentIndex(std::max(0, int(box->findText(text, Qt::MatchExactly))));
    const int width = columnWidth < 148 ? 150 : columnWidth + 2;
    // Shifts a box that would stick out on the right back into view: a 150 wide box for a cell at
    // 500 in a viewport of 600 starts at 450.
    const int left = std::min(cell.left() - 1, m_wndList->viewport()->width() - width);
    box->setGeometry(std::max(0, left), cell.top() - 1, width, box->sizeHint().height());
    connect(box, &QComboBox::activated, this, &CViewNormal::EndEditing);
    box->onClosedUp = [this] { EndEditing(); };
    box->installEventFilter(this);
    m_nEditKind = 2;
    box->show();
    box->setFocus();
    box->showPopup();
}

// Enter, loss of focus, a click elsewhere and a reload all come here and accept the text; an empty
// text leaves the value as it was. m_bEnding stays set until AcceptText returns, because moving
// the focus or showing the warning box can call this again.
void CViewNormal::EndEditing() {
    if (m_nEditKind == 0 || m_bEnding)
        return;
    m_bEnding = true;
    QWidget* editor = m_nEditKind == 1 ? static_cast<QWidget*>(m_wndEdit) : static_cast<QWidget*>(m_wndCombo);
    const QString text = m_nEditKind == 1 ? m_wndEdit->text() : m_wndCombo->currentText();
    const int row = m_nEditRow;
    const int column = m_nEditColumn;
    // Text and cell are copied and the state is cleared before the editor is hidden, so signals
    // fired by the hiding find no open editor.
    m_nEditKind = 0;
    m_nEditRow = m_nEditColumn = -1;
    m_wndEdit = nullptr;
    m_wndCombo = nullptr;
    editor->removeEventFilter(this);
    editor->hide();
    // Deferred, because this may run inside a signal or event of the editor itself.
    editor->deleteLater();
    m_wndList->setFocus();
    if (!text.isEmpty())
        AcceptText(row, column, text);
    m_bEnding = false;
}

// Takes the text into the data, then updates the cells and sends the register. A text the
// parameter refuses brings up the message and ends there, with nothing marked as modified or
// written.
void CViewNormal::AcceptText(int row, int column, const QString& text) {
    const int channel = column - kFirstValueColumn;
    CFunParameter* p = RowParameter(row);
    CFunParameter* top = TopParameter(row);
    if (!p || !top || channel < 0 || channel >= m_nChannels)
        return;
    if (!p->SetValueFromText(text, channel)) {
        platform::MessageBoxByKey(u"211206"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // The register must hold the new bits before RefreshValues, which splits it into its bit
    // fields again and would otherwise bring back the old value.
    if (p != top)
        top->m_dwValues[channel] = p->MergeBitField(top->m_dwValues[channel], channel);
    SetModified();
    const int topRow = TopRow(*top);
    RefreshValues(topRow);
    // Sends only the edited channel; a read-only register is turned away in WriteParameter.
    WriteParameter(topRow, channel, 1);
}

bool CViewNormal::eventFilter(QObject* watched, QEvent* event) {
    if (!m_wndList) // the base's filters run while the form is being made
        return CQelmBaseView::eventFilter(watched, event);
    if (watched == m_wndEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter ends the editing here: passed on to the table it would open the editor again.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EndEditing();
            return true;
        }
    }
    if (watched == m_wndList && event->type() == QEvent::Resize)
        FitColumns();
    if (watched == m_wndList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Only a table of one channel has an obvious cell to edit.
            if (m_nChannels == 1 && m_wndList->currentRow() >= 0)
                OnCellDoubleClicked(m_wndList->currentRow(), kFirstValueColumn);
            return true;
        }
    }
    // An open box gets the wheel, so the table doesn't scroll away under it.
    if (watched == m_wndList->viewport() && event->type() == QEvent::Wheel && m_wndCombo) {
        QCoreApplication::sendEvent(m_wndCombo, event);
        return true;
    }
    // Opening the box's own list takes the focus with PopupFocusReason, which mustn't end the
    // edit. The queued call lets the box finish its focus event first.
    if (watched == m_wndCombo && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        QMetaObject::invokeMethod(this, &CViewNormal::EndEditing, Qt::QueuedConnection);
    return CQelmBaseView::eventFilter(watched, event);
}

// ---- Commands and transfers -------------------------------------------------------------------------------

bool CViewNormal::IsCommandEnabled(int id) const {
    switch (id) {
    case ID_READ:
        return true;
    case ID_WRITE: {
        const int row = m_wndList->currentRow();
        const CFunParameter* top = row >= 0 ? TopParameter(row) : nullptr;
        return !top || top->m_nAccess != 1;
    }
    case ID_READ_ALL:
        return !m_bRunning;
    case ID_WRITE_ALL:
        if (m_bRunning || !m_pGroup)
            return false;
        return std::any_of(m_pGroup->m_arrParams.begin(), m_pGroup->m_arrParams.end(),
                           [](const CFunParameter& p) { return p.m_nKind >= 0 && p.m_nAccess != 1; });
    default:
        return false;
    }
}

void CViewNormal::OnCommand(int id) {
    if (!IsCommandEnabled(id) || !m_pModule || !m_pGroup)
        return;
    // Pending text is accepted before the transfer, so a write sends the value just typed.
    EndEditing();
    const int row = m_wndList->currentRow();
    switch (id) {
    case ID_READ:
        if (row >= 0)
            ReadParameter(row);
        break;
    case ID_WRITE:
        if (row >= 0)
            WriteParameter(row, 0, m_nChannels);
        break;
    case ID_READ_ALL:
    case ID_WRITE_ALL:
        TransferAll(id == ID_WRITE_ALL, true);
        break;
    default:
        break;
    }
}

void CViewNormal::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    for (const auto& [id, key] : {std::pair{ID_READ, "200262"}, std::pair{ID_WRITE, "200263"},
                                  std::pair{ID_READ_ALL, "200264"}, std::pair{ID_WRITE_ALL, "200265"}}) {
        QAction* action = menu.addAction(Text(key));
        action->setObjectName(QString::number(id));
        action->setEnabled(IsCommandEnabled(id));
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    menu.exec(event->globalPos());
}

void CViewNormal::ReadParameter(int row) {
    CFunParameter* top = TopParameter(row);
    if (!top)
        return;
    auto requests = std::make_shared<CComModbusData>();
    requests->AddRequest(0, top, m_pModule->m_nStation, 3, m_nChannels, top->GetWordCount());
    // The return value isn't used, since ApplyResults looks at the result kept in each request.
    qelm::CCommunicater::Instance().RunRequests(requests, nullptr, true);
    ApplyResults(*requests, true);
}

void CViewNormal::WriteParameter(int row, int channel, int count) {
    CFunParameter* top = TopParameter(row);
    if (!top || top->m_nAccess == 1)
        return;
    auto requests = std::make_shared<CComModbusData>();
    // The request covers count channels from channel on: an edit sends one, the menu command all
    // of them.
    requests->AddRequest(channel, top, m_pModule->m_nStation, 6, count, top->GetWordCount());
    qelm::CCommunicater::Instance().RunRequests(requests, nullptr, true);
    ApplyResults(*requests, false);
}

void CViewNormal::TransferAll(bool write, bool reportProbe) {
    qelm::CCommunicater& master = qelm::CCommunicater::Instance();
    const int station = m_pModule->m_nStation;
    if (const int result = master.TestStation(station); result != 0) {
        // The silent form serves the read on opening a group, where a station that doesn't answer
        // brings up no message.
        if (reportProbe)
            CQelmApp::Instance()->ReportLinkResult(result);
        return;
    }
    auto requests = std::make_shared<CComModbusData>();
    requests->AddGroupRequests(*m_pGroup, station, write ? 6 : 3, m_nChannels);
    if (write && requests->m_arrRequests.empty())
        return;
    CComProgressDlg progress(requests, write, this);
    if (progress.DoModal() != CScrollDialog::IDOK)
        return;
    ApplyResults(*requests, !write);
    if (!write)
        return;
    for (int row = 0; row < m_wndList->rowCount(); ++row) {
        const std::uint32_t data = m_wndList->item(row, 0)->data(Qt::UserRole).toUInt();
        // Read-only top rows took no part in the write, so a mark left by an earlier read is taken
        // back.
        if ((data & kReadOnlyBit) && !(data & 0x7FFF0000u))
            SetImage(row, 1, IMG_UNTRANSFERRED);
    }
}

// Maps each request back to its top row and sets the mark from its result. Requests whose
// parameter has no row are passed over, and values are refreshed only for successful reads.
// withValues is false after a write, as the cells already show what was sent.
void CViewNormal::ApplyResults(const CComModbusData& requests, bool withValues) {
    bool changed = false;
    for (const auto& request : requests.m_arrRequests) {
        if (!request->m_pParameter)
            continue;
        const int row = TopRow(*request->m_pParameter);
        if (row < 0)
            continue;
        if (request->m_nResult != qelm::kComOk) {
            SetImage(row, 1, request->m_nResult == qelm::kComCancelled ? IMG_CANCELLED : IMG_FAILED);
            continue;
        }
        SetImage(row, 1, IMG_TRANSFERRED);
        if (withValues) {
            RefreshValues(row);
            changed = true;
        }
    }
    if (changed)
        SetModified();
}

void CViewNormal::OnCommandChosen(int index) {
    // The heading's -1 fails the check for a positive index and chooses nothing.
    const int parameterIndex = m_wndCommands->itemData(index).toInt();
    CFunParameter* chosen = nullptr;
    if (m_pGroup && m_pModule)
        for (CFunParameter& p : m_pGroup->m_arrParams)
            if (p.m_nIndex == parameterIndex && parameterIndex > 0)
                chosen = &p;
    const int kind = chosen ? CommandKind(*chosen) : 0;
    // Kinds 1 to 3 are sent at once, kinds 4 to 6 only after the question is answered with yes.
    if (chosen && (kind < 4 ||
                   platform::MessageBoxByKey(u"211265"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
                       platform::IDYES)) {
        auto requests = std::make_shared<CComModbusData>();
        requests->AddRequest(0, chosen, m_pModule->m_nStation, 6, 1, chosen->GetWordCount());
        CQelmApp::Instance()->ReportLinkResult(
            qelm::CCommunicater::Instance().RunRequests(requests, nullptr, true));
    }
    // Back to the heading, so the same command can be chosen again. The activated signal comes
    // only from the user, so this doesn't call the handler again.
    m_wndCommands->setCurrentIndex(0);
}

// ---- Cyclic read ------------------------------------------------------------------------------------------

void CViewNormal::StartCycle() {
    if (m_bRunning || !m_pModule || !m_pGroup)
        return;
    EndEditing();
    m_nCycleStation = -1;
    qelm::CCommunicater& master = qelm::CCommunicater::Instance();
    master.OpenPort();
    // The first pass runs before m_bRunning is set. When it fails the port is closed here, as
    // StopCycle does nothing for an idle view.
    if (!RunCycle()) {
        master.ClosePort(true);
        return;
    }
    ApplyResults(*m_cycleRequests, true);
    m_bRunning = true;
    EnableGroupButtons(false);
    m_timer.start(kCycleMs);
}

bool CViewNormal::RunCycle() {
    qelm::CCommunicater& master = qelm::CCommunicater::Instance();
    const int station = m_pModule->m_nStation;
    // The station can be changed in the module dialog while the cycle runs; the next pass sees the
    // difference and builds requests for the new one.
    if (station != m_nCycleStation || !m_cycleRequests) {
        m_nCycleStation = station;
        // A fresh list: a worker that outlived a wait may still hold the former one.
        m_cycleRequests = std::make_shared<CComModbusData>();
        m_cycleRequests->AddGroupRequests(*m_pGroup, station, 3, m_nChannels);
    }
    // The probe comes before the requests; a failure of either is reported here, and false makes
    // the caller end the cycle.
    if (const int result = master.TestStation(station); result != 0) {
        CQelmApp::Instance()->ReportLinkResult(result);
        return false;
    }
    if (const int result = master.RunRequests(m_cycleRequests, nullptr, true); result != 0) {
        CQelmApp::Instance()->ReportLinkResult(result);
        return false;
    }
    return true;
}

void CViewNormal::OnCycleTimer() {
    m_timer.stop();
    if (!m_bRunning)
        return;
    if (!RunCycle()) {
        StopCycle();
        return;
    }
    ApplyResults(*m_cycleRequests, true);
    if (m_bRunning)
        m_timer.start(kCycleMs);
}

void CViewNormal::StopCycle() {
    // The destructor calls this again after a normal stop; the check keeps the port from being
    // closed a second time for one OpenPort.
    if (!m_bRunning)
        return;
    m_bRunning = false;
    qelm::CCommunicater::Instance().ClosePort(true);
    m_timer.stop();
    EnableGroupButtons(true);
}

bool CViewNormal::OnUpdateCycle(bool start) const {
    return CycleCommandState(start);
}

void CViewNormal::OnGroupOpened() {
    const CQelmApp* app = CQelmApp::Instance();
    // Reading on opening is off unless the profile holds a nonzero "OpenReadParam".
    if (app && m_pModule && m_pGroup && app->Profile().ReadLong(QString(), u"OpenReadParam"_qs, 0) != 0)
        TransferAll(false, false);
}

void CViewNormal::EnableGroupButtons(bool enable) {
    m_pReadAll->setEnabled(enable);
    m_pWriteAll->setEnabled(enable);
}

} // namespace qelm
