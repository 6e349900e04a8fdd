/*
 * Lists the rack's modules in a grid and keeps its selected row and the rack's selected slot in
 * step. FillModuleRows rebuilds the rows from the rack, a choice in the grid goes through
 * OnRowChosen to the rack, and SelectSlotRow takes a slot back to its row. The link between the
 * two is the text of column 0, which is the slot number plus one. m_nStoredRow holds the row last
 * chosen and is -1 during a rebuild, which keeps row changes in the grid from reaching the rack.
 */
#include "ladrion/sysblock/extinfoview.h"

#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/modlistdoc.h"
#include "ladrion/sysblock/modlistview.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/sysblock/extmodule.h"
#include "baslet/widgets/flexgrid.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A module whose registers another module or the program uses too.
const QColor kOverlapText(200, 0, 0);

} // namespace

// The caller passes the same two counters for one module after another, so the modules must come
// in rack order. With nextX at 8, type 23 gives "X10 - X27;" and leaves nextX at 24, and a type 22
// after it gives "X30 - X37;".
QString ModuleIoRangeText(int type, int& nextX, int& nextY) {
    int inputs = 0, outputs = 0;
    switch (type) {
    case 20:
        outputs = 8;
        break;
    case 21:
        outputs = 16;
        break;
    case 22:
        inputs = 8;
        break;
    case 23:
        inputs = 16;
        break;
    case 24:
        inputs = outputs = 8;
        break;
    case 36:
        outputs = 4;
        break;
    case 37:
        inputs = outputs = 16;
        break;
    case 38:
        outputs = 32;
        break;
    case 39:
        inputs = 32;
        break;
    default:
        return {};
    }
    QString text;
    const auto range = [&text](QChar letter, int& next, int points) {
        if (points == 0)
            return;
        // Base 8 is for the text only; the counters hold plain numbers. The last point is next +
        // points - 1, so 8 points from 8 end at 15, shown as 17.
        text += QStringLiteral("%1%2 - %1%3;").arg(letter).arg(next, 0, 8).arg(next + points - 1, 0, 8);
        next += points;
    };
    range(u'X', nextX, inputs);
    range(u'Y', nextY, outputs);
    return text;
}

CExtInfoView::CExtInfoView() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tab = new QTabWidget(this);
    tab->setObjectName(QString::number(IDC_TAB));
    tab->hide();
    m_pGrid = new CVSFlexGrid(this);
    m_pGrid->setObjectName(QString::number(IDC_GRID));
    layout->addWidget(m_pGrid);

    connect(m_pGrid, &CVSFlexGrid::RowColChange, this, [this] {
        // Reacts only to a real change of row. A move to another column leaves the row equal to
        // the stored one, and -1 means that the rows are being rebuilt.
        if (m_pGrid->Row() != m_nStoredRow && m_nStoredRow != -1)
            OnRowChosen(false);
    });
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, [this] { OnRowChosen(true); });
    connect(m_pGrid, &CVSFlexGrid::MouseDown, this, [this](int button, int, int, int) {
        if (button != 1 && button != 2)
            return;
        const int row = m_pGrid->MouseRow();
        // Row 0 holds the column headers, and a negative row is no row at all.
        if (row <= 0)
            return;
        // Stored before Select, so that a row change raised by it finds the row already stored and
        // the rack is told once, by the call below.
        m_nStoredRow = row;
        m_pGrid->Select(row, 0, row, m_pGrid->Cols() - 1);
        OnRowChosen(false);
    });
}

void CExtInfoView::OnInitialUpdate() {
    m_pGrid->SetColumnHeaders(g_language.GetString(u"1072"_qs));
    m_pGrid->SetCols(3);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(0);
    m_pGrid->SetColWidth(0, 1000);
    m_pGrid->SetColWidth(1, 2000);
    m_pGrid->SetColWidth(2, 4000);
    m_pGrid->SetEditable(CVSFlexGrid::EditNone);
    m_pGrid->SetSelectionMode(CVSFlexGrid::SelectionByRow);
    // Slot -1 is the row with "0" in its first column, so the view starts with row 1 selected.
    FillModuleRows(-1);
    CView::OnInitialUpdate();
}

CModListView* CExtInfoView::RackView() const {
    auto* document = qobject_cast<CModListDoc*>(GetDocument());
    return document ? document->GetModListView() : nullptr;
}

void CExtInfoView::FillModuleRows(int slot) {
    // Has to come before the rows change, as it silences the row change handler until
    // SelectSlotRow stores a row again.
    m_nStoredRow = -1;
    CModListView* rack = RackView();
    if (!rack)
        return;
    const CModuleRack& modules = rack->Rack();
    const SpecModal& left = modules.Left();
    const bool hasLeft = modules.HasLeft() && left.wId != 0;
    // The 2 stands for the header and for row 1, which shows the project's model. Three modules
    // and a left one make 3 + 2 + 1 = 6 rows.
    m_pGrid->SetRows(int(modules.Modules().Modules().size()) + 2 + (hasLeft ? 1 : 0));
    CDataManageCenter* hub = theApp.GetDataCenter();
    CProjCenter* centre = theApp.GetProjCenter();
    m_pGrid->SetTextMatrix(1, 0, u"0"_qs);
    m_pGrid->SetTextMatrix(1, 1, centre ? centre->GetModel() : QString());
    m_pGrid->SetTextMatrix(1, 2, hub && hub->GetModListSupport() == 2 ? u"X0 - X7;Y0 - Y7;"_qs : QString());
    // Fetched once and handed to each MarkOverlaps call, since it is the same for all rows.
    const UsedRanges program = CModListView::ProgramUses();
    // Module points start at 8, octal 10, whatever text row 1 shows. A null module takes neither a
    // row nor any points.
    int row = 2, nextX = 8, nextY = 8;
    for (const auto& [position, module] : modules.Modules().Modules()) {
        if (!module)
            continue;
        m_pGrid->SetTextMatrix(row, 0, QString::number(position + 1));
        m_pGrid->SetTextMatrix(row, 1, ModuleDisplayName(module->strName));
        m_pGrid->SetTextMatrix(row, 2, ModuleIoRangeText(module->nKind, nextX, nextY) + module->GetAllElem());
        MarkOverlaps(row, position, program);
        ++row;
    }
    // The left module comes last and gets no X or Y range, so it does not take part in the running
    // numbers.
    if (hasLeft) {
        m_pGrid->SetTextMatrix(row, 0, u"-1"_qs);
        m_pGrid->SetTextMatrix(row, 1, ModuleDisplayName(left.strName));
        m_pGrid->SetTextMatrix(row, 2, left.GetAllElem());
        MarkOverlaps(row, kLeftPicture, program);
    }
    FitRegisterColumn();
    SelectSlotRow(slot);
}

void CExtInfoView::FitRegisterColumn() {
    m_pGrid->FitColWidth(2, m_pGrid->ClientWidth() - m_pGrid->ColWidth(0) - m_pGrid->ColWidth(1));
}

void CExtInfoView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    FitRegisterColumn();
}

void CExtInfoView::SelectSlotRow(int slot) {
    const QString wanted = QString::number(slot + 1);
    // Row 1 is the fallback for a slot that is not listed. Slot 2 looks for "3", and slot -2 for
    // the left module's "-1".
    int found = 1;
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        if (m_pGrid->TextMatrix(row, 0) == wanted) {
            found = row;
            break;
        }
    }
    // A grid with nothing but its header has no row 1 to select.
    if (found >= m_pGrid->Rows())
        return;
    m_pGrid->Select(found, 0, found, m_pGrid->Cols() - 1);
    m_pGrid->ShowCell(found, 0);
    m_nStoredRow = found;
}

void CExtInfoView::OnRowChosen(bool open) {
    const int row = m_pGrid->Row();
    if (row <= 0)
        return;
    m_nStoredRow = row;
    // Undoes the plus one of the first column: "1" is slot 0, "0" is slot -1 and "-1" is slot -2.
    if (CModListView* rack = RackView())
        rack->SelectSlotByIndex(m_pGrid->TextMatrix(row, 0).toInt() - 1, open);
}

// Needs a rack view, which FillModuleRows has checked before it calls this.
void CExtInfoView::MarkOverlaps(int row, int slot, const UsedRanges& program) {
    const CModuleRack& rack = RackView()->Rack();
    const QStringList lines = OverlapLines(rack.RegistersOf(slot), rack.ModuleUses(slot) + program);
    // Colour and tooltip are set without an overlap too, so a row that is filled again does not
    // keep an earlier mark.
    m_pGrid->SetRangeForeColor(row, 0, row, m_pGrid->Cols() - 1,
                               lines.isEmpty() ? QColor(Qt::black) : kOverlapText);
    const QString tip =
        lines.isEmpty() ? QString() : g_language.GetString(u"3996032"_qs, 1) + u'\n' + lines.join(u'\n');
    for (int col = 0; col < m_pGrid->Cols(); ++col)
        m_pGrid->SetCellToolTip(row, col, tip);
}
