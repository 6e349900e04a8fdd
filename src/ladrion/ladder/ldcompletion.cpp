/*
 * Collects the strings a completion list offers for a typed operand, then measures, places and
 * shows that list. Local candidates are gathered first and the global ones are added to the same
 * string list. Both show functions end in ShowCompletionAt, which fills the list before it is
 * measured and placed; the grid variant only turns the current cell into a screen point and a
 * minimum width.
 */
#include "ladrion/ladder/ldcompletion.h"

#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/ladder/ldoperandtext.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/widgets/flexgrid.h"

#include <QFontMetrics>
#include <QListWidget>

#include <algorithm>

namespace {
constexpr int kMaxLines = 6;
}

QStringList CollectOperandCompletions(CLVTList* locals, const QString& text) {
    QStringList entries;
    // With a variable set the local branch is skipped, so a leading "#" stays in the text and the
    // global search still runs.
    const bool varSet = locals && locals->HasVarSet();
    bool localOnly = false;
    if (locals && !varSet) {
        QString local = text;
        if (local.startsWith(u'#')) {
            local.remove(0, 1);
            localOnly = true;
        }
        QStringList addresses, symbols, comments;
        locals->GetAddrAndSymbolList(&addresses, &symbols, &comments);
        entries = LocalCompletions(addresses, symbols, comments, local);
    }
    if (!localOnly) {
        // The table's own variable data gets the current structure data before the symbols are
        // collected.
        if (CCustomVarData* own = locals ? locals->GetVarData() : nullptr)
            own->UpdateMemberInitValue(GetStructData());
        CollectSymbolCompletions(text, entries);
    }
    return entries;
}

QSize CompletionListSize(CLDFindElemDlg& list, const QStringList& entries, int minWidth) {
    QListWidget* widget = list.GetList();
    const QFontMetrics metrics(widget->font());
    int widest = 0;
    for (const QString& entry : entries)
        widest = std::max(widest, metrics.horizontalAdvance(entry));
    const int count = int(entries.size());
    int charWidth = 0, lineHeight = 0;
    CLDFindElemDlg::GetCharSize(widget, charWidth, lineHeight);
    // Seven entries of at most 100 pixels give a width of 120 and six line heights plus 1; six
    // such entries give 110 and no scroll bar.
    widget->setVerticalScrollBarPolicy(count > kMaxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int width = std::max(widest + (count > kMaxLines ? 20 : 10), minWidth);
    return {width, std::min(count, kMaxLines) * lineHeight + 1};
}

void ShowCompletionAt(CLDFindElemDlg& list, const QStringList& entries, bool sorted, const QPoint& at,
                      int minWidth) {
    list.FillList(entries, sorted);
    const QRect place(at, CompletionListSize(list, entries, minWidth));
    list.Place(place);
    list.show();
    list.Place(place);
    list.raise();
    list.setEnabled(true);
}

void ShowCompletionUnderCell(CLDFindElemDlg& list, const QStringList& entries, CVSFlexGrid& grid) {
    const QPoint origin = grid.viewport()->mapToGlobal(QPoint(0, 0));
    // Top and height are added in twips and converted once, so rounding cannot open a gap below
    // the cell.
    const QPoint at(origin.x() + grid.TwipsToPixels(grid.CellLeft()) + 1,
                    origin.y() + grid.TwipsToPixels(grid.CellTop() + grid.CellHeight()) + 1);
    ShowCompletionAt(list, entries, true, at, grid.TwipsToPixels(grid.CellWidth()));
}
