/*
 * Matches variables against typed text and shows the hits in a popup list at the grid's current
 * cell. ShowVariableCompletions hides the list, gets the names from VariableCompletions and passes
 * them to ShowFindListUnderCell, which can also be called alone with ready entries. The caller
 * owns the list made by CreateFindList and passes it in for each showing.
 */
#include "tools/common/findlist.h"

#include "baslet/widgets/flexgrid.h"
#include "platform/codepage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int kMaxListRows = 6;

// Closes the shown list on a mouse press anywhere but on it.
class CClickOutsideCloser : public QObject {
public:
    // The list is the parent, so this filter is deleted with it and Qt then drops it from the
    // application.
    explicit CClickOutsideCloser(CLDFindElemDlg* list) : QObject(list), m_pList(list) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && m_pList->isVisible()) {
            // An application filter also sees presses sent to QWindow objects; the cast gives null
            // for those, so they never close the list.
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget != m_pList && !m_pList->isAncestorOf(widget))
                m_pList->hide();
        }
        // The press is passed on, so one click both closes the list and reaches its target.
        return false;
    }

private:
    CLDFindElemDlg* m_pList;
};

} // namespace

std::unique_ptr<CLDFindElemDlg> CreateFindList(QWidget* owner) {
    auto list = std::make_unique<CLDFindElemDlg>(owner);
    list->SetFirstMoveTakesFirst(true);
    new CClickOutsideCloser(list.get());
    return list;
}

QStringList VariableCompletions(const QList<tagOscilloElem>& variables, const QString& typed) {
    QStringList names;
    names.reserve(variables.size());
    for (const tagOscilloElem& variable : variables) {
        // "Speed#12" gives "Speed"; without a "#", indexOf returns -1 and left then keeps the
        // whole name.
        const QStringView name = QStringView(variable.strName).left(variable.strName.indexOf(u'#'));
        if (name.startsWith(typed, Qt::CaseInsensitive))
            names.append(name.toString());
    }
    return names;
}

void ShowVariableCompletions(CLDFindElemDlg& list, const CVSFlexGrid& grid,
                             const QList<tagOscilloElem>& variables, const QString& typed) {
    list.hide();
    const QStringList entries = VariableCompletions(variables, typed);
    // Every name begins with an empty text, so without this test clearing the cell would list all
    // variables.
    if (typed.isEmpty() || entries.isEmpty())
        return;
    ShowFindListUnderCell(list, grid, entries);
}

void ShowFindListUnderCell(CLDFindElemDlg& list, const CVSFlexGrid& grid, const QStringList& entries) {
    list.FillList(entries, false);
    int charWidth = 0, charHeight = 0;
    CLDFindElemDlg::GetCharSize(list.GetList(), charWidth, charHeight);
    qsizetype widest = 0;
    for (const QString& entry : entries)
        widest = std::max(widest, platform::ToLegacy(entry).size());
    // A longest entry of 12 bytes at 7 pixels gives 94, or 104 with more than six entries.
    int width = int(widest) * charWidth + 10 + (entries.size() > kMaxListRows ? 10 : 0);
    width = std::max(width, grid.TwipsToPixels(grid.CellWidth()));
    const int height = int(std::min<qsizetype>(entries.size(), kMaxListRows)) * charHeight + 1;
    const QPoint origin = grid.viewport()->mapToGlobal(QPoint(0, 0));
    const int left = origin.x() + grid.TwipsToPixels(grid.CellLeft()) + 1;
    const int cellTop = origin.y() + grid.TwipsToPixels(grid.CellTop());
    int top = cellTop + grid.TwipsToPixels(grid.CellHeight()) + 1;
    // With the screen bottom at 1079, a cell top of 1040 and height 20, a 49-pixel list would
    // start at 1061 and end too low, so it starts at 991.
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen && top + height > screen->geometry().bottom())
        top = cellTop - height;
    const QRect place(QPoint(left, top), QSize(width, height));
    list.Place(place);
    list.show();
    list.Place(place);
    list.raise();
}
