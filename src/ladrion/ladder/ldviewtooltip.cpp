// Tooltips of the ladder view: a box's title line explains the instruction, an operand line names the
// operand with its type; any other element gives its own tip.
#include "ladrion/ladder/ldview.h"

#include "ladrion/ladder/ldoperandtext.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

namespace {

constexpr int kTipWidth = 250;
constexpr int kTipDelay = 300;   // ms
constexpr int kTipShown = 30000; // ms

// The tip of a box's line: 0 the title, n the nth operand.
QString BoxLineTip(const CLDView& view, const CLDElement& box, int line) {
    // The operand info is looked up by the part of the title before the first colon; a title
    // without one is used whole.
    const bool call = box.IsCallIns();
    const QString title = box.GetFbTitle(call).section(u':', 0, 0);
    LDOperandInfo info;
    if (!view.GetOperandInfo(title, call, info))
        return {};
    if (line == 0)
        return title + u'\n' + info.description;
    const int index = line - 1;
    if (index >= info.names.size())
        return {};
    const QString name = info.names.at(index);
    // Only the names were checked for length; value() gives a default where the other lists are
    // shorter.
    QString tip =
        name + QStringLiteral(" - ") + DataTypeWord(info.dataTypes.value(index), info.typeNames.value(index));
    const QString description = info.descriptions.value(index);
    // A description that merely repeats the name, in whatever case, is left out.
    if (!description.isEmpty() && description.compare(name, Qt::CaseInsensitive) != 0)
        tip += u'\n' + description;
    return tip;
}

// Shows the view's tips: Qt's tooltip request at once, a resting pointer after 300 ms.
class CLDToolTipFilter : public QObject {
public:
    // The view is the parent, so the filter and its timer are destroyed along with it.
    explicit CLDToolTipFilter(CLDView* view) : QObject(view), m_pView(view) {
        m_timer.setSingleShot(true);
        m_timer.setInterval(kTipDelay);
        connect(&m_timer, &QTimer::timeout, this, [this] { Show(m_point); });
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            Show(static_cast<QHelpEvent*>(event)->pos());
            // The request is consumed here, so the view's own tooltip handling does not run as
            // well.
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            const QPoint point = move->position().toPoint();
            // Moves with a button held do not start the wait, and a move event at the same point
            // neither hides the tip nor restarts the timer.
            if (move->buttons() == Qt::NoButton && point != m_point) {
                QToolTip::hideText();
                m_point = point;
                m_timer.start();
            }
        } else if (event->type() == QEvent::Leave || event->type() == QEvent::MouseButtonPress) {
            m_timer.stop();
        }
        return false;
    }

private:
    void Show(const QPoint& point) {
        const QString text = m_pView->GetToolTipText(point);
        if (text.isEmpty()) {
            QToolTip::hideText();
            return;
        }
        // The text is escaped before the line breaks become markup; the other way round the break
        // tags would be escaped too. The table's fixed width makes long text wrap.
        const QString html = QStringLiteral("<table width=%1><tr><td>%2</td></tr></table>")
                                 .arg(kTipWidth)
                                 .arg(text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
        QToolTip::showText(m_pView->mapToGlobal(point), html, m_pView, {}, kTipShown);
    }

    CLDView* m_pView;
    QTimer m_timer;
    QPoint m_point;
};

} // namespace

void CLDView::InstallToolTips() {
    new CLDToolTipFilter(this);
}

QString CLDView::GetToolTipText(const QPoint& windowPoint) {
    CLDDoc* doc = GetLDDoc();
    if (!doc || IsUnitLocked())
        return {};
    const QPoint logical = ToLogical(windowPoint);
    const int margin = doc->GetLeftMargin();
    if (logical.x() < margin || logical.y() <= 0)
        return {};
    // CellAt takes a point without the left margin, whereas GetMouseIndex and GetToolTip below get
    // the point with it.
    const tagCoordinate cell = CellAt(logical - QPoint(margin, 0));
    const CLDElementPtr elem = doc->FindCoveringElem(cell.nRow, cell.nCol, true);
    // The element found may end left of the pointer: one at column 3 with a width of 2 covers
    // columns 3 and 4, so column 5 gets no tip.
    if (!elem || cell.nCol >= elem->m_nCol + elem->m_nWidth || !elem->NeedToolTip())
        return {};
    if (elem->m_bHasParam) {
        // The second try, with the flag off, runs only when the first finds no line; if both fail
        // there is no tip.
        int line = elem->GetMouseIndex(logical, true, nullptr);
        if (line < 0)
            line = elem->GetMouseIndex(logical, false, nullptr);
        return line < 0 ? QString() : BoxLineTip(*this, *elem, line);
    }
    return elem->GetToolTip(logical);
}
