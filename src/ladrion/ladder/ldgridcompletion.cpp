/*
 * Ties a completion list to one column of a grid. The grid's signals drive it: edited text goes to
 * Show, which collects candidates and places the list under the cell, and a pick comes back
 * through OnSymbolPicked into the editor or the cell. While the list is visible, an
 * application-wide event filter offers it the dialog's key presses and closes it on clicks
 * outside.
 */
#include "ladrion/ladder/ldgridcompletion.h"

#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/ladder/ldcompletion.h"
#include "ladrion/ladder/ldoperandtext.h"

#include "baslet/widgets/flexgrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

CGridCompletion::CGridCompletion(QWidget* dialog, CVSFlexGrid* grid, int column,
                                 std::function<CLVTList*()> locals)
    : QObject(dialog), m_pDialog(dialog), m_pGrid(grid), m_nColumn(column), m_locals(std::move(locals)) {
    m_pList = new CLDFindElemDlg(dialog);
    connect(m_pList, &CLDFindElemDlg::SymbolPicked, this, &CGridCompletion::OnSymbolPicked);
    connect(grid, &CVSFlexGrid::BeforeEdit, this,
            [this](int, int col, bool& cancel) { cancel = col != m_nColumn; });
    connect(grid, &CVSFlexGrid::KeyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        // Delete empties the cell without opening the editor; the key is then set to 0 as used up.
        if (key == Qt::Key_Delete && m_pGrid->Col() == m_nColumn) {
            m_pGrid->SetTextMatrix(m_pGrid->Row(), m_nColumn, QString());
            key = 0;
        }
    });
    connect(grid, &CVSFlexGrid::ChangeEdit, this, [this] {
        // Without the flag, the text that OnSymbolPicked writes into the editor could open the
        // list again.
        if (!m_bGridUpdate && m_pGrid->Col() == m_nColumn)
            Show(m_pGrid->EditText());
    });
    connect(grid, &CVSFlexGrid::StartEdit, this, [this](int row, int col, bool&) {
        const QString text = m_pGrid->TextMatrix(row, col);
        if (col == m_nColumn && text.endsWith(u'.'))
            Show(text);
    });
    connect(grid, &CVSFlexGrid::Click, this, [this] {
        if (m_pGrid->MouseRow() < 0 || m_pGrid->MouseCol() < 0)
            Close();
    });
    connect(grid, &CVSFlexGrid::RowColChange, this, [this] { Close(); });
    // The filter sits on the application because a click on a widget other than the grid has to
    // close the list as well.
    qApp->installEventFilter(this);
}

CGridCompletion::~CGridCompletion() {
    qApp->removeEventFilter(this);
    // The list is also a child of the dialog. If the dialog has deleted it first, the QPointer is
    // null and this does nothing.
    delete m_pList;
}

CLDFindElemDlg* CGridCompletion::GetList() const {
    return m_pList;
}

void CGridCompletion::Close() {
    if (m_pList)
        m_pList->hide();
}

void CGridCompletion::Show(const QString& text) {
    Close();
    if (text.endsWith(u']') || text.endsWith(u'['))
        return;
    CLVTList* locals = m_locals();
    if (!locals)
        return;
    const QStringList entries = CollectOperandCompletions(locals, text);
    if (!entries.isEmpty())
        ShowCompletionUnderCell(*m_pList, entries, *m_pGrid);
}

void CGridCompletion::OnSymbolPicked(const QString& symbol) {
    if (m_pGrid->IsEditing()) {
        m_bGridUpdate = true;
        m_pGrid->SetEditText(ApplyPick(m_pGrid->EditText(), symbol));
        m_bGridUpdate = false;
    } else {
        const int row = m_pGrid->Row();
        const int col = m_pGrid->Col();
        m_pGrid->SetTextMatrix(row, col, ApplyPick(m_pGrid->TextMatrix(row, col), symbol));
    }
}

bool CGridCompletion::eventFilter(QObject* watched, QEvent* event) {
    if (!m_pList || !m_pList->isVisible() || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::NonClientAreaMouseButtonPress) {
        // A press on a window frame counts too. The event is not consumed, so the click still
        // reaches its target.
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (!m_pList->frameGeometry().contains(at))
            Close();
    } else if (event->type() == QEvent::KeyPress && widget->window() == m_pDialog) {
        // True from TakeKey stops the key here; otherwise it goes on to the widget that was to
        // receive it.
        return m_pList->TakeKey(static_cast<QKeyEvent*>(event)->key());
    }
    return false;
}
