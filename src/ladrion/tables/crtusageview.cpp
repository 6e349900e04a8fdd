/*
 * Draws a map of one register kind and marks the cells whose elements the project uses.
 * SelectRegister sets the letters and the row length, then BuildUsageMap rebuilds the cross
 * reference, writes the row starts, marks the cells and restores the saved selection. The mark
 * text is itself state: GetCellElement recognises a used cell by it. ShowCurrentUses turns that
 * cell into an element name, looks for a symbol that covers it and hands both names to the pane
 * found among the document's views.
 */
#include "ladrion/tables/crtusageview.h"

#include "ladrion/shell/projectsearch.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/crossreftblview.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/symbolnameparser.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/fontformview.h"
#include "platform/messagebox.h"
#include "platform/widgets/document.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTabBar>

namespace {

const char* const kFixedKinds[] = {"X", "Y", "M", "S", "T", "C", "D", "Z", "SM", "SD"};
constexpr int kColumnWidth = 1000;
constexpr int kRowHeight = 380;
constexpr int kCellFontSize = 14;
constexpr int kTabWidth = 550;
constexpr int kMinTabWidth = 45;

bool IsOctalKind(const QString& letters) {
    return letters == u"X" || letters == u"Y";
}

// The kind's last element as the model gives it; false when the model does not know the kind.
bool LastElement(const QString& letters, int& last) {
    IHardwareDobrin* model = theApp.GetHardwareDobrin();
    int first = 0;
    int base = 10;
    return model && model->GetSoftElementRange(letters, 10, first, last, base) != 0;
}

QString UsedMark() {
    return g_language.GetString(QStringLiteral("210372"));
}

// A row start ("X10", "SM20") split into its letters and its digits.
void SplitRowStart(const QString& text, QString& letters, QString& digits) {
    // A second character that is not a digit belongs to the letters: "SM20" gives SM and 20, "X10"
    // gives X and 10.
    const int count = text.size() > 1 && !text[1].isDigit() ? 2 : 1;
    letters = text.left(count);
    digits = text.mid(count);
}

} // namespace

CCRTUsageView::CCRTUsageView()
    : m_pRegLabel(new QLabel(GetForm()->GetClient())), m_pRegText(new QLabel(GetForm()->GetClient())),
      m_pGotoEdit(new QLineEdit(GetForm()->GetClient())) {
    m_pRegLabel->setObjectName(QString::number(IDC_REGISTER_LABEL));
    m_pRegText->setObjectName(QString::number(IDC_REGISTER_TEXT));
    m_pGotoEdit->setObjectName(QString::number(IDC_GOTO_EDIT));
    m_pRegLabel->setText(g_language.GetString(QStringLiteral("210559")));
    m_pRegText->setText(m_strRegName);
    connect(m_pGotoEdit, &QLineEdit::returnPressed, this, [this] { GotoElement(m_pGotoEdit->text()); });
    connect(m_pGrid, &CVSFlexGrid::Click, this, [this] { ShowCurrentUses(); });
    // Go to a use is taken here while a used element is current; the pane below opens uses.
    OnCommand(
        CCrossRefTblView::ID_GOTO_USE, [](int) {},
        [this](CCmdUI& ui) { ui.Enable(!GetCellElement(m_pGrid->Row(), m_pGrid->Col()).isEmpty()); });
}

void CCRTUsageView::OnInitialUpdate() {
    CTableView::OnInitialUpdate();
    m_pGrid->SetEditable(CVSFlexGrid::EditNone);
    m_pTab->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(kMinTabWidth));
    m_pTab->setExpanding(false);
    m_pTab->setFixedWidth(kTabWidth);
    if (QLayout* layout = m_pTab->parentWidget() ? m_pTab->parentWidget()->layout() : nullptr)
        layout->setAlignment(m_pTab, Qt::AlignLeft);
    QStringList kinds;
    for (const char* kind : kFixedKinds)
        kinds << QString::fromLatin1(kind);
    for (const QString& optional : {QStringLiteral("R"), QStringLiteral("W")}) {
        int last = 0;
        if (LastElement(optional, last))
            kinds << optional;
    }
    // Removing and adding tabs changes the current tab; unblocked, this would run OnTabChanged
    // during a repeated initial update, when the connection below already exists.
    const QSignalBlocker quiet(m_pTab);
    while (m_pTab->count() > 0)
        m_pTab->removeTab(0);
    for (const QString& kind : kinds)
        m_pTab->addTab(kind);
    m_pTab->show();
    connect(m_pTab, &QTabBar::currentChanged, this, &CCRTUsageView::OnTabChanged, Qt::UniqueConnection);
    // A single column differs from both row lengths plus 1, which makes SelectRegister set up the
    // headers and columns.
    m_pGrid->SetRows(1);
    m_pGrid->SetCols(1);
    SelectRegister(m_strRegName);
    LayoutControls();
}

void CCRTUsageView::OnActivateView(bool activated) {
    // Leaving stores the selection and the top row; coming back rebuilds the map from the current
    // project, and BuildUsageMap puts them back.
    if (activated) {
        BuildUsageMap();
    } else {
        m_nSavedRow = m_pGrid->RowSel();
        m_nSavedCol = m_pGrid->ColSel();
        m_nSavedTop = m_pGrid->TopRow();
    }
    CTableView::OnActivateView(activated);
}

void CCRTUsageView::OnTabChanged(int index) {
    if (index < 0)
        return;
    // A position saved for one kind means nothing in another. The reset must come before
    // SelectRegister, which ends by restoring the saved position.
    m_nSavedRow = m_nSavedCol = m_nSavedTop = 1;
    m_strRegName = m_pTab->tabText(index);
    m_pRegText->setText(m_strRegName);
    SelectRegister(m_strRegName);
}

int CCRTUsageView::RowCount() const {
    int last = 0;
    // A last element of 127 in rows of eight gives 127 / 8 + 1 = 16 rows; 1023 in tens gives 103.
    // Without a usable range one row remains, so the lower bound of 1 used in BuildUsageMap stays
    // valid.
    if (!LastElement(m_strRegName, last) || last < 0)
        return 1;
    // The row of the last element is shown too.
    return last / m_nPerRow + 1;
}

void CCRTUsageView::SelectRegister(const QString& letters) {
    m_strRegName = letters;
    m_nPerRow = IsOctalKind(letters) ? 8 : 10;
    const int rows = RowCount();
    if (m_pGrid->Rows() > rows + 1)
        m_pGrid->SetRows(rows + 1);
    // Needed only when the row length changes or the grid is still at its single starting column.
    // The header text begins "|+0|+1"; its empty first part stands over the row starts.
    if (m_pGrid->Cols() != m_nPerRow + 1) {
        m_pGrid->SetRows(1);
        QString headers;
        for (int i = 0; i < m_nPerRow; ++i)
            headers += QStringLiteral("|+%1").arg(i);
        m_pGrid->SetColumnHeaders(headers);
        m_pGrid->SetCols(m_nPerRow + 1);
        for (int col = 0; col <= m_nPerRow; ++col)
            m_pGrid->SetColWidth(col, kColumnWidth);
    }
    BuildUsageMap();
}

void CCRTUsageView::BuildUsageMap() {
    ScopedWaitCursor wait;
    // The rebuild has to come before the usage list is read below, or the marks would show the old
    // state.
    RebuildCrossReference();
    const int rows = RowCount();
    const bool octal = IsOctalKind(m_strRegName);
    m_pGrid->SetRedraw(false);
    m_pGrid->SetRows(rows + 1);
    for (int row = 1; row <= rows; ++row) {
        m_pGrid->setRowHeight(row, m_pGrid->TwipsToPixels(kRowHeight));
        // Row starts are printed in the kind's own base: row 3 of X starts at 2 * 8 = 16, written
        // X20; row 3 of D is D20.
        m_pGrid->SetTextMatrix(row, 0, m_strRegName + QString::number((row - 1) * m_nPerRow, octal ? 8 : 10));
        for (int col = 1; col <= m_nPerRow; ++col)
            m_pGrid->SetTextMatrix(row, col, QString());
    }
    m_pGrid->SetRangeFontSize(1, 1, rows, m_nPerRow, kCellFontSize);
    const QString mark = UsedMark();
    // Turns an element number into a cell: 17 in tens is row 2, column 8; 15 in eights is also row
    // 2, column 8, the cell of X17. Numbers outside the map are ignored.
    const auto markOffset = [&](int offset) {
        const int row = offset / m_nPerRow + 1;
        if (offset >= 0 && row <= rows)
            m_pGrid->SetTextMatrix(row, offset % m_nPerRow + 1, mark);
    };
    CDataManageCenter* hub = theApp.GetDataCenter();
    const CCrossRefData* refs = hub ? hub->GetCrossRefData() : nullptr;
    const CGVTList* globals = hub ? hub->GetGVTList() : nullptr;
    for (const CRTUsed& used : refs ? refs->GetCRTList() : QList<CRTUsed>()) {
        // An entry with register letters stands for one cell, and m_nColumn is its column counted
        // from 0. An entry without them names a symbol whose address is looked up, and m_nColumn
        // is then the number of elements from that address on.
        if (!used.m_strRegName.isEmpty()) {
            if (used.m_strRegName != m_strRegName)
                continue;
            const int row = used.m_nOffset / m_nPerRow + 1;
            // The row start must agree with the entry's key too, or the mark would land on an
            // element of another name.
            if (row <= rows && m_pGrid->TextMatrix(row, 0) == used.m_strRowKey)
                m_pGrid->SetTextMatrix(row, used.m_nColumn + 1, mark);
            continue;
        }
        QString address;
        if (!globals || !globals->FindAddressByName(used.m_strElemName, address))
            continue;
        const CSymbolNameParser parser(address.toUpper());
        if (parser.GetRegName() != m_strRegName)
            continue;
        // A negative start marks nothing. A symbol at D100 with m_nColumn 3 marks D100, D101 and
        // D102.
        const int start = g_RegisterAddrLetterCheck(parser.GetRegName(), parser.GetOffsetText());
        for (int k = 0; start >= 0 && k < used.m_nColumn; ++k)
            markOffset(start + k);
    }
    m_pGrid->SetRedraw(true);
    // The saved position may lie beyond a smaller map, so it is clamped to the rows and columns
    // there are.
    m_pGrid->Select(qBound(1, m_nSavedRow, rows), qBound(1, m_nSavedCol, m_nPerRow));
    m_pGrid->SetTopRow(qBound(1, m_nSavedTop, rows));
    ShowCurrentUses();
}

QString CCRTUsageView::GetCellElement(int row, int col) const {
    if (row < 1 || col < 1 || row >= m_pGrid->Rows() || col >= m_pGrid->Cols() ||
        m_pGrid->TextMatrix(row, col) != UsedMark())
        return {};
    QString letters;
    QString digits;
    // Column 8 of row X10 is 10 + 8 - 1, so X17; column 6 of row D100 is D105.
    SplitRowStart(m_pGrid->TextMatrix(row, 0), letters, digits);
    // An octal row start ends in 0, so adding the column's 0 to 7 to its digits gives the octal name.
    return letters + QString::number(digits.toInt() + col - 1);
}

CCrossRefTblView* CCRTUsageView::Pane() const {
    CDocument* doc = GetDocument();
    if (!doc)
        return nullptr;
    for (CView* view : doc->GetViews()) {
        if (auto* pane = qobject_cast<CCrossRefTblView*>(view))
            return pane;
    }
    return nullptr;
}

void CCRTUsageView::ShowCurrentUses() {
    CCrossRefTblView* pane = Pane();
    if (!pane)
        return;
    const QString element = GetCellElement(m_pGrid->Row(), m_pGrid->Col());
    if (element.isEmpty()) {
        pane->ClearRows();
        return;
    }
    CDataManageCenter* hub = theApp.GetDataCenter();
    const CCrossRefData* refs = hub ? hub->GetCrossRefData() : nullptr;
    const CGVTList* globals = hub ? hub->GetGVTList() : nullptr;
    QString alias = element;
    for (const CRTUsed& used : refs ? refs->GetCRTList() : QList<CRTUsed>()) {
        if (!used.m_strRegName.isEmpty()) {
            if (used.m_strElemName == element) {
                alias = used.m_strElemName;
                break;
            }
            continue;
        }
        QString address;
        if (!globals || !globals->FindAddressByName(used.m_strElemName, address))
            continue;
        const CSymbolNameParser parser(address.toUpper());
        const QString reg = parser.GetRegName();
        const int start = g_RegisterAddrLetterCheck(reg, parser.GetOffsetText());
        // The addresses a symbol covers are spelled out, in octal for X and Y, and compared with
        // the cell's element: m_nColumn 3 at D100 covers D101. The symbol's name then becomes the
        // alias, so the pane lists uses written either way.
        bool covers = false;
        for (int k = 0; start >= 0 && k < used.m_nColumn && !covers; ++k)
            covers = reg + QString::number(start + k, IsOctalKind(reg) ? 8 : 10) == element;
        if (covers) {
            alias = used.m_strElemName;
            break;
        }
    }
    pane->ShowElementUses(element, alias);
}

bool CCRTUsageView::GotoElement(const QString& typed) {
    const QString text = typed.trimmed();
    // Only digits are taken, as the current tab gives the letters. Empty text passes and goes to
    // element 0.
    for (const QChar c : text) {
        if (!c.isDigit()) {
            platform::MessageBoxByKey(QStringLiteral("210560"), platform::MB_OK);
            return false;
        }
        if (IsOctalKind(m_strRegName) && (c == u'8' || c == u'9')) {
            platform::MessageBoxByKey(QStringLiteral("210561"), platform::MB_OK);
            return false;
        }
    }
    const int number = text.toInt();
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        QString letters;
        QString digits;
        SplitRowStart(m_pGrid->TextMatrix(row, 0), letters, digits);
        const int start = digits.toInt();
        // Typed digits and row starts are both read as decimal, which works for octal kinds too:
        // 17 is below 10 + 8, so row X10 is taken and the column is 17 - 10 + 1 = 8. Starts rise
        // from row to row, so the first row that passes is the one holding the number.
        if (number < start + m_nPerRow) {
            m_pGrid->Select(row, number - start + 1);
            m_pGrid->ShowCell(row, number - start + 1);
            ShowCurrentUses();
            return true;
        }
    }
    platform::MessageBoxByKey(QStringLiteral("210237"), platform::MB_OK);
    return false;
}

void CCRTUsageView::OnGridMouseDown(int button, int shift, int x, int y) {
    if (button == 1 && m_pGrid->MouseRow() == 0 && m_pGrid->MouseCol() > 0) {
        // A click on a column header selects all elements of the column, without the header;
        // below, a click on a row start does the same for the row.
        m_pGrid->Select(1, m_pGrid->MouseCol(), m_pGrid->Rows() - 1, m_pGrid->MouseCol());
        return;
    }
    if (button == 1 && m_pGrid->MouseCol() == 0 && m_pGrid->MouseRow() > 0) {
        m_pGrid->Select(m_pGrid->MouseRow(), 1, m_pGrid->MouseRow(), m_nPerRow);
        return;
    }
    CTableView::OnGridMouseDown(button, shift, x, y);
}

void CCRTUsageView::resizeEvent(QResizeEvent* event) {
    CTableView::resizeEvent(event);
    LayoutControls();
}

void CCRTUsageView::LayoutControls() {
    // The label, the letters and the go-to box stand to the right of the tabs, in the tab strip's row.
    const QRect tabItem = m_pTab->count() > 0 ? m_pTab->tabRect(0) : QRect();
    // Before the tabs are added there is none to measure, and 22 pixels serve as the height.
    const int height = tabItem.isValid() ? tabItem.height() + 4 : 22;
    m_pTab->setFixedHeight(height);
    // The three controls start at 550, 670 and 700 pixels and end at 790; raising them keeps
    // siblings from covering them.
    m_pRegLabel->setGeometry(kTabWidth, 0, 120, height);
    m_pRegText->setGeometry(kTabWidth + 120, 0, 30, height);
    m_pGotoEdit->setGeometry(kTabWidth + 150, 0, 90, height);
    for (QWidget* control : {static_cast<QWidget*>(m_pRegLabel), static_cast<QWidget*>(m_pRegText),
                             static_cast<QWidget*>(m_pGotoEdit)})
        control->raise();
}
