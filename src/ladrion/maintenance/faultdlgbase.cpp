/*
 * Builds the fault grid with a read-only details box below it and keeps the two in step. A derived
 * dialog hands its rows to ShowRows; when the grid enters a cell, RefreshDetails reads that row's
 * code from the grid and looks its text up. The code last shown is remembered, so the box is
 * rewritten only when the code changes. A double click takes the row under the mouse and opens the
 * program at the step its auxiliary text names.
 */
#include "ladrion/maintenance/faultdlgbase.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/flexgrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kInitialWidth = 720;
constexpr int kInitialGridWidth = kInitialWidth - 40;

} // namespace

CFaultDlgBase::CFaultDlgBase(int templateId, QWidget* parent)
    : CScrollDialog(templateId, parent), m_pGrid(new CVSFlexGrid(GetClient())),
      m_pDetails(new QPlainTextEdit(GetClient())), m_pButtons(new QHBoxLayout) {
    auto* faults = new QLabel(GetClient());
    faults->setObjectName(QString::number(IDC_LABEL_FAULTS));
    auto* details = new QLabel(GetClient());
    details->setObjectName(QString::number(IDC_LABEL_DETAILS));
    m_pGrid->setObjectName(QString::number(IDC_GRID));
    m_pDetails->setObjectName(QString::number(IDC_DETAILS));
    m_pDetails->setReadOnly(true);
    m_pDetails->setStyleSheet(u"QPlainTextEdit { background: white; }"_qs);
    m_pDetails->setMaximumHeight(90);
    auto* layout = new QVBoxLayout(GetClient());
    layout->addWidget(faults);
    layout->addWidget(m_pGrid, 1);
    layout->addWidget(details);
    layout->addWidget(m_pDetails);
    layout->addLayout(m_pButtons);
    SetInitSize(kInitialWidth, 480);
    connect(m_pGrid, &CVSFlexGrid::EnterCell, this, &CFaultDlgBase::RefreshDetails);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, [this] { GotoStepOfRow(m_pGrid->MouseRow()); });
}

bool CFaultDlgBase::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    static_cast<QLabel*>(GetDlgItem(IDC_LABEL_FAULTS))->setText(g_language.GetString(u"436"_qs));
    static_cast<QLabel*>(GetDlgItem(IDC_LABEL_DETAILS))->setText(g_language.GetString(u"437"_qs));
    m_pGrid->SetEditable(CVSFlexGrid::EditNone);
    m_pGrid->SetRows(1);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(0);
    m_pGrid->SetColumnHeaders(g_language.GetString(u"210998"_qs));
    // Before the first show the grid has no width of its own yet: the dialog's initial one serves.
    const int width = qMax(m_pGrid->ClientWidth(), m_pGrid->PixelsToTwips(kInitialGridWidth));
    // The type column takes what these five leave: a width of 1200 gives 100, 240, 150, 150 and
    // 240, together 880, so 320 remain. It is never made narrower than the number column.
    const int widths[] = {width / 12, width / 5, width / 8, width / 8, width / 5};
    int used = 0;
    for (int column = 0; column < 5; ++column) {
        m_pGrid->SetColWidth(column, widths[column]);
        used += widths[column];
    }
    m_pGrid->SetColWidth(FAULT_TYPE, qMax(width - used, widths[0]));
    return true;
}

QList<QStringList> CFaultDlgBase::Rows() const {
    QList<QStringList> rows;
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        QStringList texts;
        for (int column = 0; column < FAULT_COLUMNS; ++column)
            texts << m_pGrid->TextMatrix(row, column);
        rows.append(texts);
    }
    return rows;
}

void CFaultDlgBase::ShowRows(const QList<QStringList>& rows) {
    // Read before the row count changes, because resizing the grid may move its current row.
    const int current = m_pGrid->Row();
    m_pGrid->SetRedraw(false);
    m_pGrid->SetRows(int(rows.size()) + 1);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < FAULT_COLUMNS; ++column)
            m_pGrid->SetTextMatrix(row + 1, column, rows[row][column]);
    }
    // The selection is kept by row number, not by fault: with row 3 current and only two rows
    // left, row 1 becomes current.
    if (current >= 1 && current <= rows.size())
        m_pGrid->SetRow(current);
    else if (!rows.isEmpty())
        m_pGrid->SetRow(1);
    m_pGrid->SetRedraw(true);
}

void CFaultDlgBase::RefreshDetails() {
    const int row = m_pGrid->Row();
    if (row < 1 || row >= m_pGrid->Rows()) {
        m_pDetails->clear();
        m_strShownCode.clear();
        return;
    }
    const QString code = m_pGrid->TextMatrix(row, FAULT_CODE);
    // Setting the text again would throw away the reader's scroll position and text selection, so
    // an unchanged code leaves the box alone.
    if (code == m_strShownCode)
        return;
    m_pDetails->setPlainText(FaultDetails(code));
    m_strShownCode = code;
}

void CFaultDlgBase::ClearView() {
    m_pGrid->SetRows(1);
    m_pDetails->clear();
    // Without this, the same fault coming back would match the remembered code and its details
    // would stay blank.
    m_strShownCode.clear();
}

void CFaultDlgBase::GotoStepOfRow(int row) {
    // Row 0 is the header, so a double click there does nothing.
    if (row < 1 || row >= m_pGrid->Rows())
        return;
    if (const int step = FaultStep(m_pGrid->TextMatrix(row, FAULT_AUX)); step > 0)
        theApp.GotoProgramStep(step);
}
