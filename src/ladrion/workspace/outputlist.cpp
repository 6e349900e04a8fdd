/*
 * Lists the messages of one store page and leads from a line to its source or help. A line's row
 * serves as its index when the full record is fetched from the store, so list and store must be
 * kept in step. Menu commands pass through IsCommandEnabled and RunCommand, while a double click
 * calls GoToSource directly and F1 calls ShowHelp. Opening the source is left to a function shared
 * by all lists, which has to be installed with SetSourceOpener.
 */
#include "ladrion/workspace/outputlist.h"

#include "ladrion/workspace/outputbar.h"

#include "ladrion/shell/helpfile.h"
#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/errorcenter.h"

#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// The output list's context menu.
constexpr int kListMenu = 245;

COutputList::SourceOpener& Opener() {
    static COutputList::SourceOpener opener;
    return opener;
}

// Lines as wide as the widest one, so that every line shares one height and one width and an insertion
// does not measure the others again.
class COutputLineDelegate : public QStyledItemDelegate {
public:
    // Only the compile list passes true for coloured. The list is also the parent and so deletes
    // the delegate.
    COutputLineDelegate(COutputList* list, bool coloured)
        : QStyledItemDelegate(list), m_pList(list), m_bColoured(coloured) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(m_pList->GetHorzExtent(), option.fontMetrics.height() + 2);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!m_bColoured) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // A selected line uses the highlight colours in place of its message colour, otherwise the
        // selection could not be seen on the compile page.
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = m_pList->palette();
        // The view uses one painter for all its lines, so the changed pen must not carry over to
        // the next.
        painter->save();
        painter->fillRect(option.rect, selected ? palette.color(QPalette::Highlight)
                                                : index.data(Qt::BackgroundRole).value<QColor>());
        painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                                 : palette.color(QPalette::WindowText));
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    COutputList* m_pList;
    bool m_bColoured;
};

} // namespace

COutputList::COutputList(int page, int id, COutputBar* bar, QWidget* parent)
    : QListWidget(parent), m_nPage(page), m_pBar(bar) {
    setObjectName(QString::number(id));
    // With uniform sizes the view measures one item and applies the result to all, which holds
    // because the delegate gives each line the same size.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new COutputLineDelegate(this, page == ERROR_PAGE_COMPILE));
}

COutputList::SourceOpener COutputList::SetSourceOpener(SourceOpener opener) {
    SourceOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

void COutputList::InsertLine(int index, const QString& text, const QColor& background) {
    // The find page appends and ignores the index. Other pages limit it to the existing lines:
    // with 3 lines, index 7 inserts at 3 and -2 at 0.
    const int at = m_nPage == ERROR_PAGE_FIND ? count() : qBound(0, index, count());
    auto* item = new QListWidgetItem(text);
    if (m_nPage == ERROR_PAGE_COMPILE)
        item->setData(Qt::BackgroundRole, background);
    const int width = fontMetrics().horizontalAdvance(text);
    // The width only grows until the list is cleared: after 120 a line of 90 changes nothing, one
    // of 200 raises it. The test for a zero extent lets the first line set it even when its text
    // has no width. This comes before insertItem so that the view finds the new width when it lays
    // out the item.
    if (width > m_nWidest || m_nExtent == 0) {
        m_nWidest = qMax(m_nWidest, width);
        m_nExtent = m_nWidest + kExtentPadding;
    }
    insertItem(at, item);
    // The newest line becomes the current one, so a following jump or help request refers to it.
    setCurrentRow(at);
    scrollToItem(item);
}

void COutputList::ClearLines() {
    clear();
    // Forgets the old maximum, so that the next line sets the width afresh.
    m_nWidest = 0;
    m_nExtent = 0;
}

bool COutputList::SelectedMessage(tagErrorMessage& record) const {
    const int row = currentRow();
    // A current row can remain without being selected, so both are checked before the row is used
    // as the store index.
    if (row < 0 || selectedItems().isEmpty())
        return false;
    return CErrorCenter::Instance()->GetStoredMessage(row, m_nPage, record);
}

bool COutputList::IsCommandEnabled(int command) const {
    // Only the jump can be disabled. It needs a selected compile or conversion message whose code
    // starts with E or W.
    if (command != kGoToSourceCommand)
        return true;
    if (m_nPage != ERROR_PAGE_COMPILE && m_nPage != ERROR_PAGE_CONVERT)
        return false;
    tagErrorMessage record;
    return SelectedMessage(record) && (record.strCode.startsWith(u'E') || record.strCode.startsWith(u'W'));
}

void COutputList::RunCommand(int command) {
    // Checked again here because callers such as ClearPage run a command without going through the
    // menu.
    if (!IsCommandEnabled(command))
        return;
    switch (command) {
    case kClearCommand:
        ClearLines();
        CErrorCenter::Instance()->ClearMessage(m_nPage);
        break;
    case kGoToSourceCommand:
        GoToSource(true);
        break;
    case kHideCommand:
        m_pBar->HidePane();
        break;
    default:
        break;
    }
}

// The menu command passes true and so insists on a code starting with E or W. A double click
// passes false and also follows messages without such a code, including those on the find page.
bool COutputList::GoToSource(bool checkCode) {
    if (m_nPage == ERROR_PAGE_GENERAL)
        return false;
    tagErrorMessage record;
    if (!SelectedMessage(record))
        return false;
    if (checkCode && !(record.strCode.startsWith(u'E') || record.strCode.startsWith(u'W')))
        return false;
    // Handled before the path check, because this position opens a dialog and needs no file.
    if (record.nPosKind == ERROR_POS_SYSBLOCK)
        return theApp.OpenSystemBlockDialog(0);
    if (record.strFilePath.isEmpty())
        return false;
    SourcePosition position;
    position.path = record.strFilePath;
    switch (record.nPosKind) {
    case ERROR_POS_LADDER:
        // A negative row or column means there is no place to go to, so the jump is refused before
        // the opener is called.
        if (record.nLadderRow < 0 || record.nLadderCol < 0)
            return false;
        position.row = record.nLadderRow;
        position.column = record.nLadderCol;
        break;
    case ERROR_POS_LADDER_IN_SFC:
    case ERROR_POS_SFC:
        if (record.nLadderRow < 0 || record.nLadderCol < 0)
            return false;
        position.row = record.nLadderRow;
        position.column = record.nLadderCol;
        // For the chart kinds row and column still give the ladder cell, and the two element
        // fields add the chart position.
        position.element1 = record.nChartRow;
        position.element2 = record.nChartCol;
        break;
    case ERROR_POS_LINE:
    case ERROR_POS_LVT_LINE:
        if (record.nLine < 0)
            return false;
        position.row = record.nLine;
        position.localVariables = record.nPosKind == ERROR_POS_LVT_LINE;
        break;
    default:
        return false;
    }
    if (!Opener())
        return false;
    Opener()(position);
    // True means that the opener was called; whether it could open the source is not reported
    // here.
    return true;
}

void COutputList::ShowHelp() {
    // Help is shown only when the interface language is Chinese. The message code is the index
    // entry looked up.
    if (!IsChineseLanguage())
        return;
    tagErrorMessage record;
    if (SelectedMessage(record) && !record.strCode.isEmpty())
        ShowHelpIndex(record.strCode);
}

void COutputList::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu = LoadMenu(kListMenu);
    QMenu* popup = GetTemplatePopupMenu(menu.get());
    if (!popup)
        return;
    // The first function decides which entries are enabled, the second runs the chosen one. The
    // loaded menu is held by this function until tracking returns.
    TrackContextMenu(*popup, event->globalPos(), this,
                     {[this](int command) { return IsCommandEnabled(command); },
                      [this](int command) { RunCommand(command); }});
}

void COutputList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    // The focus moves to the document only after a jump; otherwise it stays in the list.
    if (GoToSource(false))
        m_pBar->FocusActiveChild();
}

void COutputList::keyPressEvent(QKeyEvent* event) {
    // F1 is used up here even when no help is shown; all other keys keep the list's normal
    // behaviour.
    if (event->key() == Qt::Key_F1) {
        ShowHelp();
        return;
    }
    QListWidget::keyPressEvent(event);
}
