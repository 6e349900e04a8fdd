/*
 * Edits the slave's list of start parameters as rows of a grid. OnInitDialog turns each parameter
 * into text and looks up its name and type in the object dictionary; adding, deleting, moving and
 * editing then change the grid alone. Store rebuilds the list from the rows, so the grid is the
 * working copy and its cell formats must be ones Store can parse back: hexadecimal index,
 * sub-index and value, decimal bit size.
 */
#include "ladrion/ethercat/motionslavestartuppage.h"

#include "ladrion/ethercat/ethobjectsdlg.h"

#include "baslet/fieldbus/esicfgdata.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kColumns = 6;

// Gives the key Store later splits at the colon: index 0x6040 with sub-index 0 becomes "6040:00".
QString IndexText(quint32 index, quint32 sub) {
    return QString::asprintf("%04X:%02X", index & 0xFFFF, sub & 0xFF);
}

} // namespace

// Returns a pointer into the object's own list, valid only while that list is unchanged, or null
// when no entry has the sub-index.
const tagEthObjBase* FindEthSubEntry(const tagEthObject& object, quint32 sub) {
    for (const tagEthObjBase& entry : object.lstSubs)
        if (entry.dwSub == sub)
            return &entry;
    return nullptr;
}

// Accepts digits and letters A to F in either case, but no "0x" prefix. Empty text passes and is
// stored as 0.
bool CMotionSlaveStartupPage::IsHexText(const QString& text) {
    for (const QChar c : text.toUpper())
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

CMotionSlaveStartupPage::CMotionSlaveStartupPage(tagMotionSlave& slave, CESICfgData* description)
    : CMotionSlavePage(Text("3981003"), slave, description) {}

void CMotionSlaveStartupPage::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    m_pGrid = WithControlId(new CVSFlexGrid(this), IDC_GRID);
    layout->addWidget(m_pGrid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const struct {
        int id;
        const char* key;
    } keys[] = {{IDC_ADD, "3981100"}, {IDC_DELETE, "3981101"}, {IDC_UP, "3981102"}, {IDC_DOWN, "3981103"}};
    for (const auto& key : keys) {
        auto* button = WithControlId(new QPushButton(Text(key.key), this), key.id);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // The buttons are looked up by object name, which is their control id as decimal text.
    connect(findChild<QPushButton*>(QString::number(IDC_ADD)), &QPushButton::clicked, this,
            &CMotionSlaveStartupPage::OnAdd);
    connect(findChild<QPushButton*>(QString::number(IDC_DELETE)), &QPushButton::clicked, this,
            &CMotionSlaveStartupPage::OnDelete);
    connect(findChild<QPushButton*>(QString::number(IDC_UP)), &QPushButton::clicked, this,
            [this] { OnMove(-1); });
    connect(findChild<QPushButton*>(QString::number(IDC_DOWN)), &QPushButton::clicked, this,
            [this] { OnMove(1); });

    if (m_pDescription)
        m_pDescription->GetObjectDictionary(m_dictionary);
    m_pGrid->SetColumnHeaders(Text("210859"));
    m_pGrid->SetCols(kColumns);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(0);
    int col = 0;
    // Five widths for six columns: the last one, the data type, keeps the grid's default width.
    for (const int width : {1500, 4500, 1000, 800, 500})
        m_pGrid->SetColWidth(col++, width);
    m_pGrid->SetRows(int(m_slave.lstStartParam.size()) + 1);
    int row = 1;
    for (const tagStartParam& param : m_slave.lstStartParam) {
        m_pGrid->SetTextMatrix(row, 0, IndexText(param.wIndex, param.bySub));
        // Name and type are for display and are not stored. An object without sub-entries supplies
        // them itself, otherwise the matching sub-entry does; a parameter the dictionary does not
        // know keeps both cells blank.
        const auto found = m_dictionary.constFind(param.wIndex);
        if (found != m_dictionary.cend()) {
            if (found->lstSubs.isEmpty()) {
                m_pGrid->SetTextMatrix(row, 1, found->strName);
                m_pGrid->SetTextMatrix(row, 5, found->strDataType);
            } else if (const tagEthObjBase* entry = FindEthSubEntry(*found, param.bySub)) {
                m_pGrid->SetTextMatrix(row, 1, entry->strName);
                m_pGrid->SetTextMatrix(row, 5, entry->strDataType);
            }
        }
        m_pGrid->SetTextMatrix(row, 2, QString::number(param.dwValue, 16).toUpper());
        // The size field holds the bit length in its low seven bits and the write access in bit
        // 0x80: 0xA0 shows as 32 and RW, 0x20 as 32 and RO.
        m_pGrid->SetTextMatrix(row, 3, QString::number(param.wBitSize & 0x7F));
        m_pGrid->SetTextMatrix(row, 4, (param.wBitSize & 0x80) ? u"RW"_qs : u"RO"_qs);
        ++row;
    }
    m_pGrid->SetEditable(CVSFlexGrid::EditKbdMouse);
    // Only the value column of data rows can be edited; a cancel already set by another handler is
    // kept.
    connect(m_pGrid, &CVSFlexGrid::BeforeEdit, this,
            [](int row, int col, bool& cancel) { cancel = cancel || row < 1 || col != 2; });
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, [this] {
        if (m_pGrid->Row() >= 1 && m_pGrid->Col() == 2)
            m_pGrid->EditCell();
    });
    connect(m_pGrid, &CVSFlexGrid::ValidateEdit, this, [this](int, int col, bool& cancel) {
        if (col != 2 || IsHexText(m_pGrid->EditText()))
            return;
        platform::MessageBoxByKey(u"210861"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        cancel = true;
    });
}

// The texts go into the cells unchanged, so index, sub-index and value must be hexadecimal and the
// bit size decimal for Store to read them.
void CMotionSlaveStartupPage::AppendPickedRow(const QString& index, const QString& sub, const QString& name,
                                              const QString& value, const QString& bits,
                                              const QString& access, const QString& type) {
    const int row = m_pGrid->Rows();
    m_pGrid->SetRows(row + 1);
    const QString cells[kColumns] = {index + u':' + sub, name, value, bits, access, type};
    for (int col = 0; col < kColumns; ++col)
        m_pGrid->SetTextMatrix(row, col, cells[col]);
}

void CMotionSlaveStartupPage::OnAdd() {
    CEthObjectsDlg picker(m_dictionary, this);
    picker.DoModal();
}

void CMotionSlaveStartupPage::OnDelete() {
    const int row = m_pGrid->Row();
    // Row 0 is the header and must stay; without a selected data row nothing happens.
    if (row >= 1 && row < m_pGrid->Rows())
        m_pGrid->RemoveRow(row);
}

void CMotionSlaveStartupPage::OnMove(int direction) {
    const int row = m_pGrid->Row();
    const int other = row + direction;
    // The first data row cannot move up, since row 1 - 1 is the header, and the last one cannot
    // move down.
    if (row < 1 || other < 1 || other >= m_pGrid->Rows())
        return;
    for (int col = 0; col < kColumns; ++col) {
        const QString text = m_pGrid->TextMatrix(row, col);
        m_pGrid->SetTextMatrix(row, col, m_pGrid->TextMatrix(other, col));
        m_pGrid->SetTextMatrix(other, col, text);
    }
    // The selection follows the moved row, so pressing the button again moves the same parameter
    // further.
    m_pGrid->Select(other, m_pGrid->Col());
}

void CMotionSlaveStartupPage::Store() {
    // The list is rebuilt from nothing in row order, so the order on screen becomes the order of
    // the parameters.
    m_slave.lstStartParam.clear();
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        const QString key = m_pGrid->TextMatrix(row, 0);
        tagStartParam param;
        param.wIndex = quint16(key.section(u':', 0, 0).toUInt(nullptr, 16));
        param.bySub = quint8(key.section(u':', 1).toUInt(nullptr, 16));
        // Reverses the split made on loading: 32 with RW gives 0x20 | 0x80 = 0xA0. Access text
        // other than RW, in whatever case, leaves the bit clear.
        quint16 size = quint16(m_pGrid->TextMatrix(row, 3).toUInt());
        if (m_pGrid->TextMatrix(row, 4).compare(u"RW"_qs, Qt::CaseInsensitive) == 0)
            size |= 0x80;
        param.wBitSize = size;
        bool ok = false;
        // Text that does not parse as a 32-bit hexadecimal number, an empty cell included, is
        // stored as 0.
        const quint32 value = m_pGrid->TextMatrix(row, 2).toUInt(&ok, 16);
        param.dwValue = ok ? value : 0;
        m_slave.lstStartParam.append(param);
    }
}
