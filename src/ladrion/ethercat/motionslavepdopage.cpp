/*
 * Lays the receive and transmit objects of a drive onto consecutive D registers and shows the
 * result in two grids. Both directions run through the same code on a HalfControls record, which
 * holds the objects, start register, mapped state and register count beside the widgets. FillGrid
 * assigns the registers and sets the count, which Fits later compares with the last D register.
 * Store validates both halves before it changes the slave.
 */
#include "ladrion/ethercat/motionslavepdopage.h"

#include "baslet/fieldbus/esicfgdata.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Objects are laid out in whole registers: one of 8 or 16 bits takes one, a 32-bit one takes two.
int Registers(const esi::tagPdoObject& object) {
    return object.byBitLen > 16 ? 2 : 1;
}

} // namespace

CMotionSlavePDOPage::CMotionSlavePDOPage(tagMotionSlave& slave, CESICfgData* description)
    : CMotionSlavePage(Text("3981004"), slave, description) {}

void CMotionSlavePDOPage::OnInitDialog() {
    auto* layout = new QGridLayout(this);
    const struct {
        int check, start, reset, grid;
        const char* key;
    } ids[] = {{IDC_RX_MAPPED, IDC_RX_START, IDC_RX_RESET, IDC_RX_GRID, "3981120"},
               {IDC_TX_MAPPED, IDC_TX_START, IDC_TX_RESET, IDC_TX_GRID, "3981121"}};
    if (m_pDescription)
        m_pDescription->GetPdoObjects(m_halves[RECEIVE].objects, m_halves[TRANSMIT].objects);
    // Receive data lives in the slave's B fields and transmit data in its A fields; Store keeps
    // the same pairing.
    m_halves[RECEIVE].start = m_slave.wPdoStartB;
    m_halves[TRANSMIT].start = m_slave.wPdoStartA;
    m_halves[RECEIVE].mapped = (m_slave.dwAxisFlags & tagMotionSlave::kRxMapped) ? 1 : 0;
    m_halves[TRANSMIT].mapped = (m_slave.dwAxisFlags & tagMotionSlave::kTxMapped) ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        HalfControls& half = m_halves[size_t(i)];
        const int row = i * 2;
        half.check = WithControlId(new QCheckBox(Text(ids[i].key), this), ids[i].check);
        layout->addWidget(half.check, row, 0);
        layout->addWidget(new QLabel(Text("3981122"), this), row, 1);
        layout->addWidget(new QLabel(u"D"_qs, this), row, 2);
        half.startEdit = WithControlId(new QLineEdit(this), ids[i].start);
        layout->addWidget(half.startEdit, row, 3);
        half.reset = WithControlId(new QPushButton(Text("3981123"), this), ids[i].reset);
        // In a dialog, Qt would otherwise let the Enter key press this button while a field is
        // being edited.
        half.reset->setAutoDefault(false);
        layout->addWidget(half.reset, row, 4);
        half.grid = WithControlId(new CVSFlexGrid(this), ids[i].grid);
        layout->addWidget(half.grid, row + 1, 0, 1, 5);
        layout->setRowStretch(row + 1, 1);
        half.grid->SetColumnHeaders(Text("210862"));
        half.grid->SetCols(4);
        half.grid->SetFixedRows(1);
        half.grid->SetFixedCols(0);
        int col = 0;
        for (const int width : {4000, 1000, 1000})
            half.grid->SetColWidth(col++, width);
        half.grid->SetEditable(CVSFlexGrid::EditNone);
        FillGrid(half);
        // The lambdas capture the index by value, since the loop's reference and counter are gone
        // when the signals fire.
        connect(half.check, &QCheckBox::toggled, this, [this, i] { ApplyMapped(m_halves[size_t(i)]); });
        connect(half.reset, &QPushButton::clicked, this, [this, i] { ResetAddresses(i); });
    }
    layout->setColumnStretch(0, 1);
    // The toggled signal comes only when a check box changes, so a half that stays unchecked needs
    // the ApplyMapped call below to disable its controls.
    UpdateData(false);
    for (HalfControls& half : m_halves)
        ApplyMapped(half);
    ElementRange(u"D"_qs, m_nDFirst, m_nDLast);
}

// Walks the objects with a running register. With start 100 and objects of 16, 32 and 8 bits the
// rows show D100, D101 and D103, the register ends at 104 and the count is 4. Row 0 is the header,
// hence the extra row.
void CMotionSlavePDOPage::FillGrid(HalfControls& half) {
    half.grid->SetRows(int(half.objects.size()) + 1);
    int reg = half.start;
    int row = 1;
    for (const esi::tagPdoObject& object : half.objects) {
        half.grid->SetTextMatrix(row, 0, object.strName);
        half.grid->SetTextMatrix(row, 1, object.strDataType);
        half.grid->SetTextMatrix(row, 2, QString::number(object.byBitLen));
        half.grid->SetTextMatrix(row, 3, u"D"_qs + QString::number(reg));
        reg += Registers(object);
        ++row;
    }
    half.count = reg - half.start;
}

void CMotionSlavePDOPage::ApplyMapped(HalfControls& half) {
    const bool on = half.check->isChecked();
    half.startEdit->setEnabled(on);
    half.reset->setEnabled(on);
}

bool CMotionSlavePDOPage::DoDataExchange(bool save) {
    if (!m_halves[RECEIVE].check)
        return true;
    CDataExchange dx(save);
    for (HalfControls& half : m_halves)
        dx.Check(half.check, half.mapped).Number(half.startEdit, half.start);
    return dx.Ok();
}

// The first register after the half may be at most one past the last D register. With start 100
// and count 4 the half ends at D103, so a last register of 103 still fits. The sum is made in int,
// so a high start does not wrap at 16 bits.
bool CMotionSlavePDOPage::Fits(const HalfControls& half) const {
    return m_nDLast + 1 >= int(half.start) + half.count;
}

bool CMotionSlavePDOPage::ResetAddresses(int index) {
    if (!UpdateData(true))
        return false;
    HalfControls& half = m_halves[size_t(index)];
    // The count from the previous fill is still right for the new start, because it depends on the
    // object sizes alone. The check can therefore come before the grid is rewritten, and a refused
    // start leaves the old addresses on show.
    if (!Fits(half)) {
        platform::MessageBoxByKey(u"210277"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        CDataExchange::FocusAndSelect(half.startEdit);
        return false;
    }
    FillGrid(half);
    return true;
}

void CMotionSlavePDOPage::Store() {
    if (!UpdateData(true)) {
        m_bError = true;
        return;
    }
    // Both halves are checked, mapped or not, before anything is written, so a failure leaves the
    // slave as it was and puts the focus on the offending start field.
    for (HalfControls& half : m_halves) {
        if (!Fits(half)) {
            platform::MessageBoxByKey(u"210277"_qs, platform::MB_OK | platform::MB_ICONWARNING);
            CDataExchange::FocusAndSelect(half.startEdit);
            m_bError = true;
            return;
        }
    }
    m_slave.wPdoStartB = m_halves[RECEIVE].start;
    m_slave.wPdoStartA = m_halves[TRANSMIT].start;
    const auto group = [](const QList<esi::tagPdoObject>& objects) {
        tagGroupPDO pdo;
        for (const esi::tagPdoObject& object : objects) {
            tagStartParam entry;
            entry.wIndex = quint16(object.dwIndex);
            entry.bySub = quint8(object.dwSub);
            entry.wBitSize = object.byBitLen;
            pdo.lstEntry.append(entry);
        }
        return pdo;
    };
    // Each direction's list is replaced by a single group, which is written even when the half is
    // not mapped; the flags below carry the mapped state.
    m_slave.arrPdoB = {group(m_halves[RECEIVE].objects)};
    m_slave.arrPdoA = {group(m_halves[TRANSMIT].objects)};
    // Only the two mapping bits are cleared and set again; the other axis flags pass through
    // unchanged.
    quint32 flags = m_slave.dwAxisFlags & ~(tagMotionSlave::kRxMapped | tagMotionSlave::kTxMapped);
    if (m_halves[RECEIVE].mapped)
        flags |= tagMotionSlave::kRxMapped;
    if (m_halves[TRANSMIT].mapped)
        flags |= tagMotionSlave::kTxMapped;
    m_slave.dwAxisFlags = flags;
}
