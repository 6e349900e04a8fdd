#include "ladrion/tables/lvtview.h"

#include "ladrion/workspace/comparedetailview.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"

#include "baslet/widgets/flexgrid.h"

namespace {

// Column widths in twips.
constexpr int kWidths[CLVTView::COL_COUNT] = {800, 3200, 1600, 1200, 1200, 1200, 2400, 0};
constexpr quint8 kPlaceholder = 0x80;

QColor MarkColour(quint8 mark) {
    switch (mark & 0x7F) {
    case 1:
        return QColor(255, 0, 0);
    case 2:
        return QColor(255, 192, 0);
    case 3:
        return QColor(192, 0, 192);
    default:
        return QColor(0, 0, 0);
    }
}

QString IOText(int io) {
    static const char* const kTexts[] = {"IN", "OUT", "IN_OUT", "TEMP"};
    return io >= 0 && io < 4 ? QString::fromLatin1(kTexts[io]) : QString();
}

} // namespace

// Grid row 0 holds the headers: item n of the table is grid row n + 1.
CLVTView::CLVTView() : m_pGrid(new CVSFlexGrid(this)) {
    setFocusProxy(m_pGrid);
    m_pGrid->SetEditable(CVSFlexGrid::EditNone);
    QStringList headers = g_language.GetString(QStringLiteral("210148"), 1).split(u'|');
    while (headers.size() < COL_COUNT)
        headers.append(QString());
    m_pGrid->SetColumnHeaders(headers.mid(0, COL_COUNT).join(u'|'));
    m_pGrid->SetFixedRows(1);
    for (int column = 0; column < COL_COUNT; ++column)
        m_pGrid->SetColWidth(column, kWidths[column]);
    m_pGrid->SetColHidden(COL_CHECK, true);
    connect(m_pGrid, &CVSFlexGrid::AfterScroll, this, [this] { FollowScroll(); });
    connect(m_pGrid, &CVSFlexGrid::RowColChange, this,
            [this] { FollowCell(m_pGrid->Row(), m_pGrid->Col()); });
    for (const int id : {ID_PREV_DIFF, ID_NEXT_DIFF})
        OnCommand(
            id, [this](int which) { StepToDifference(which == ID_NEXT_DIFF); },
            [this](CCmdUI& ui) { ui.Enable(m_bCompare); });
    OnCommandUpdate(ID_CLOSE_COMPARE, [this](CCmdUI& ui) { ui.Enable(m_bCompare); });
}

void CLVTView::SetLVTList(CLVTList* list) {
    m_pList = list;
}

void CLVTView::SetPOUType(int kind) {
    if (!m_pList)
        return;
    m_pList->m_nPOUType = kind;
    m_nPOUType = kind;
    if (kind != CLVTList::POU_FB) {
        m_pGrid->SetColHidden(COL_INIT, true);
        m_pGrid->SetColHidden(COL_RETAIN, true);
    }
}

void CLVTView::SetCompareMode(CLVTView* partner) {
    m_bCompare = true;
    m_pPartner = partner;
    m_pGrid->SetSelectionMode(CVSFlexGrid::SelectionByRow);
}

void CLVTView::OnInitialUpdate() {
    LoadTable();
    CView::OnInitialUpdate();
}

void CLVTView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    m_pGrid->setGeometry(rect());
}

void CLVTView::FillRow(int row, const QStringList& cells, quint8 mark) {
    const bool placeholder = (mark & kPlaceholder) != 0;
    const QColor colour = m_bCompare ? MarkColour(mark) : QColor(0, 0, 0);
    const int gridRow = row + 1;
    for (int column = 0; column < COL_COUNT; ++column) {
        const bool blank = placeholder && column != COL_ADDRESS;
        m_pGrid->SetTextMatrix(gridRow, column, blank ? QString() : cells.value(column));
        if (column == COL_ADDRESS) {
            m_pGrid->SetCellBackColor(gridRow, column,
                                      m_bCompare && (mark & 0x7F) ? colour : QColor(240, 240, 240));
        } else {
            m_pGrid->SetCellForeColor(gridRow, column, colour);
        }
    }
}

void CLVTView::LoadTable() {
    m_pGrid->SetRows(1);
    if (!m_pList)
        return;
    if (m_pList->HasVarSet()) {
        const CCustomVarData* vars = m_pList->GetVarData();
        const int count = vars ? vars->GetCount() : 0;
        m_pGrid->SetRows(count + 1);
        const QString hold = g_language.GetString(QStringLiteral("211035"), 1);
        const QString notHold = g_language.GetString(QStringLiteral("211036"), 1);
        for (int row = 0; row < count; ++row) {
            const CVarItem* var = vars->GetAt(row);
            FillRow(row,
                    {QString::number(row + 1), var->m_strName, IOText(var->m_nIoType), var->GetDataTypeName(),
                     var->GetInitValStr(), var->m_bRetain ? hold : notHold, var->m_strComment, QString()},
                    var->m_cCompareMark);
        }
        return;
    }
    m_pGrid->SetRows(m_pList->GetSize() + 1);
    for (int row = 0; row < m_pList->GetSize(); ++row) {
        const CLVTItem* item = m_pList->GetAt(row);
        FillRow(row,
                {m_bCompare ? QString::number(row + 1) : item->GetAddress(), item->GetValueName(),
                 item->GetIOTypeStr(), item->GetDataTypeStr(), QString(), QString(), item->GetComment(),
                 QString::number(item->GetCheckResult())},
                item->GetCompareMark());
    }
}

quint8 CLVTView::RowMark(int row) const {
    if (!m_pList)
        return 0;
    if (m_pList->HasVarSet()) {
        const CCustomVarData* vars = m_pList->GetVarData();
        return vars && row < vars->GetCount() ? vars->GetAt(row)->m_cCompareMark : 0;
    }
    return row < m_pList->GetSize() ? m_pList->GetAt(row)->GetCompareMark() : 0;
}

void CLVTView::GotoRow(int row) {
    if (row < 0 || row + 1 >= m_pGrid->Rows())
        return;
    m_pGrid->Select(row + 1, COL_NAME);
    if (m_pPartner && row + 1 < m_pPartner->m_pGrid->Rows())
        m_pPartner->m_pGrid->Select(row + 1, COL_NAME);
}

bool CLVTView::StepToDifference(bool forward) {
    const int current = m_pGrid->Row() - 1;
    const int step = forward ? 1 : -1;
    for (int row = current + step; row >= 0 && row + 1 < m_pGrid->Rows(); row += step) {
        if (RowMark(row) & 0x7F) {
            GotoRow(row);
            return true;
        }
    }
    return false;
}

void CLVTView::FollowScroll() {
    if (!m_pPartner || m_bFollowing || m_pPartner->m_bFollowing)
        return;
    m_bFollowing = true;
    m_pPartner->m_pGrid->SetTopRow(m_pGrid->TopRow());
    m_pPartner->m_pGrid->SetLeftCol(m_pGrid->LeftCol());
    m_bFollowing = false;
}

void CLVTView::FollowCell(int row, int column) {
    if (!m_pPartner || m_bFollowing || m_pPartner->m_bFollowing || row < 0)
        return;
    m_bFollowing = true;
    if (row < m_pPartner->m_pGrid->Rows())
        m_pPartner->m_pGrid->Select(row, column);
    m_bFollowing = false;
}

void RegisterLVTComparePanes() {
    RegisterCompareLocalsPanes([](CLVTList* own, CLVTList* other, int programKind) {
        auto* left = new CLVTView;
        auto* right = new CLVTView;
        left->SetCompareMode(right);
        right->SetCompareMode(left);
        left->SetLVTList(own);
        right->SetLVTList(other);
        left->SetPOUType(programKind);
        right->SetPOUType(programKind);
        return ComparePanePair{left, right, nullptr, nullptr};
    });
}
