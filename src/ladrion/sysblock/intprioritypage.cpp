/*
 * Shows the interrupts of the hardware description in a grid and lets the user give each a high or
 * low priority. FillRows joins the description's table with a byte array indexed by interrupt
 * number, taken from the section when the page opens and from the hardware defaults when the
 * button is pressed. The grid then holds the edited state, and OnOK reads it back into the
 * section. The displayed texts serve as the values, so filling, the combo list and OnOK must all
 * use HighText and LowText.
 */
#include "ladrion/sysblock/intprioritypage.h"

#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMap>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

CIntPriorityPage::CIntPriorityPage(const CDataManageCenter& hub, QByteArray& section)
    : CPropertyPage(SysText("210782")), m_hub(hub), m_section(section) {}

QString CIntPriorityPage::HighText() {
    return SysText("210498");
}

QString CIntPriorityPage::LowText() {
    return SysText("210499");
}

void CIntPriorityPage::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    m_pGrid = WithControlId(new CVSFlexGrid(this), IDC_GRID);
    layout->addWidget(m_pGrid, 1);
    auto* defaults = WithControlId(new QPushButton(SysText("210945"), this), IDC_DEFAULT);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(defaults);
    layout->addLayout(bottom);
    connect(defaults, &QPushButton::clicked, this, &CIntPriorityPage::OnDefault);
    // Number and description are read-only; OnOK finds the byte to write through the number cell.
    connect(m_pGrid, &CVSFlexGrid::BeforeEdit, this, [](int, int col, bool& cancel) {
        if (col == ColNumber || col == ColDescription)
            cancel = true;
    });
    // A double click opens the editor on data rows only, not while the header row is current.
    connect(m_pGrid, &CVSFlexGrid::DblClick, m_pGrid, [this] {
        if (m_pGrid->Row() >= m_pGrid->FixedRows())
            m_pGrid->EditCell();
    });

    m_pGrid->SetRows(1);
    m_pGrid->SetColumnHeaders(SysText("210500"));
    m_pGrid->SetCols(3);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(0);
    m_pGrid->SetEditable(CVSFlexGrid::EditKbdMouse);
    m_pGrid->SetColComboList(ColPriority, HighText() + u'|' + LowText());
    ApplyColumnWidths();
    // Resize events go to the viewport, so the filter sits there and not on the grid itself.
    m_pGrid->viewport()->installEventFilter(this);
    FillRows(m_section);
    FormatCells();
}

void CIntPriorityPage::ApplyColumnWidths() {
    // Integer division loses a remainder, which the last column picks up: a width of 503 gives
    // 100, 301 and 102.
    const int width = m_pGrid->ClientWidth();
    m_pGrid->SetColWidth(ColNumber, width / 5);
    m_pGrid->SetColWidth(ColDescription, width * 3 / 5);
    // The priority takes the rest, so that no scroll bar shows for it.
    m_pGrid->SetColWidth(ColPriority, qMax(0, width - width / 5 - width * 3 / 5));
}

bool CIntPriorityPage::eventFilter(QObject* watched, QEvent* event) {
    if (m_pGrid && watched == m_pGrid->viewport() && event->type() == QEvent::Resize)
        ApplyColumnWidths();
    return CPropertyPage::eventFilter(watched, event);
}

void CIntPriorityPage::FillRows(const QByteArray& priorities) {
    // Without a hardware description the table stays empty and only the header row remains.
    QMap<int, QString> table;
    if (IHardwareDobrin* hardware = m_hub.GetHardwareDobrin())
        hardware->GetIntTable(table);
    // A number past the section (a block of another description, a longer default) has no byte to show.
    const int length = qMin(priorities.size(), m_section.size());
    // Dropping back to the header first lets OnDefault refill the grid without appending to the
    // old rows.
    m_pGrid->SetRows(1);
    // The map iterates by ascending key, so the rows come out in order of interrupt number.
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const int n = it.key();
        if (n < 0 || n >= length)
            continue;
        const int row = m_pGrid->Rows();
        m_pGrid->SetRows(row + 1);
        m_pGrid->SetTextMatrix(row, ColNumber, QString::number(n));
        m_pGrid->SetTextMatrix(row, ColDescription, g_language.GetString(it.value(), 1));
        m_pGrid->SetTextMatrix(row, ColPriority, priorities.at(n) != 0 ? HighText() : LowText());
    }
}

void CIntPriorityPage::FormatCells() {
    // With the header alone there is no range to format.
    const int last = m_pGrid->Rows() - 1;
    if (last < 1)
        return;
    const QColor face = QApplication::palette().color(QPalette::Button);
    m_pGrid->SetRangeBackColor(1, ColNumber, last, ColDescription, face);
    m_pGrid->SetRangeAlignment(1, ColNumber, last, ColPriority, 1);
}

// The defaults reach the grid only. Numbers beyond the end of the default array lose their row,
// and OnOK then leaves their bytes unchanged.
void CIntPriorityPage::OnDefault() {
    QByteArray defaults;
    if (IHardwareDobrin* hardware = m_hub.GetHardwareDobrin())
        hardware->GetIntPriority(defaults);
    FillRows(defaults);
    FormatCells();
}

bool CIntPriorityPage::OnOK() {
    UpdateData(true);
    const QString high = HighText();
    // Any text other than the high one is stored as 0, and bytes without a row keep their value.
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        bool ok = false;
        const int n = m_pGrid->TextMatrix(row, ColNumber).toInt(&ok);
        if (ok && n >= 0 && n < m_section.size())
            m_section[n] = char(m_pGrid->TextMatrix(row, ColPriority) == high ? 1 : 0);
    }
    return true;
}
