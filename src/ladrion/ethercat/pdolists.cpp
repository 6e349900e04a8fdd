/*
 * Gives table lists a common look and simple access to their cells' texts and pictures.
 * PrepareList installs the row painter and KeepColumnFractions a filter that refits the columns on
 * resize; both helpers are children of the list and are deleted with it. A picture is stored
 * twice, as an icon to show and as item data for PictureOf to read. The remaining functions read
 * and write number texts and walk slot modules and PDO entries.
 */
#include "ladrion/ethercat/pdolists.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/fieldbus/ethercatslave.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <vector>

namespace pdolist {
namespace {

constexpr int kRowHeight = 20;
// A role above Qt::UserRole keeps the picture number apart from the item's own text and icon data.
constexpr int kPictureRole = Qt::UserRole + 40;

// Paints each row in its own colour; the platform's selection colour never shows.
class RowColourDelegate : public QStyledItemDelegate {
public:
    RowColourDelegate(QTableWidget* list, std::function<QColor(int)> background)
        : QStyledItemDelegate(list), m_pList(list), m_background(std::move(background)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // With these states left on, the style would use the platform's highlight instead of the
        // colours chosen below.
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        const bool focused = index.row() == m_pList->currentRow();
        // Without a background function the rows are white; the focused row's colour wins over the
        // function's answer.
        const QColor back = focused ? kFocusBack : (m_background ? m_background(index.row()) : Qt::white);
        option->backgroundBrush = back;
        option->palette.setColor(QPalette::Text, focused ? Qt::white : Qt::black);
    }

private:
    QTableWidget* m_pList;
    std::function<QColor(int)> m_background;
};

// Numbers other than the two boxes end in the sign branch: a framed minus, to which PICTURE_PLUS
// adds the upright stroke. The range check is left to PictureIcon.
QPixmap Draw(int picture) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1));
    if (picture == PICTURE_EMPTY_BOX || picture == PICTURE_TICKED_BOX) {
        painter.fillRect(QRect(4, 4, 12, 12), Qt::white);
        painter.drawRect(QRect(4, 4, 12, 12));
        if (picture == PICTURE_TICKED_BOX) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::black, 2));
            painter.drawPolyline(
                std::array<QPointF, 3>{QPointF(6.5, 10), QPointF(9, 13), QPointF(14, 7)}.data(), 3);
        }
    } else {
        painter.fillRect(QRect(5, 5, 10, 10), Qt::white);
        painter.drawRect(QRect(5, 5, 10, 10));
        painter.drawLine(7, 10, 13, 10);
        if (picture == PICTURE_PLUS)
            painter.drawLine(10, 7, 10, 13);
    }
    return pixmap;
}

// Applies the fractions whenever the list's viewport changes its size.
class FractionKeeper : public QObject {
public:
    // The fractions are copied because a span owns nothing and its source may be gone by the next
    // resize.
    FractionKeeper(QTableWidget* list, std::span<const double> fractions, int fixed)
        : QObject(list), m_pList(list), m_fractions(fractions.begin(), fractions.end()), m_nFixed(fixed) {}
    void Apply() { SetColumnFractions(m_pList, m_fractions, m_pList->viewport()->width(), m_nFixed); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            Apply();
        // The event is passed on, so the viewport still handles its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    QTableWidget* m_pList;
    std::vector<double> m_fractions;
    int m_nFixed;
};

} // namespace

// The filter sits on the viewport because its width, without frame and scroll bar, is what the
// columns share. Call it once per list: a further call adds a second keeper beside the first.
void KeepColumnFractions(QTableWidget* list, std::span<const double> fractions, int fixed) {
    auto* keeper = new FractionKeeper(list, fractions, fixed);
    list->viewport()->installEventFilter(keeper);
    keeper->Apply();
}

void PrepareList(CTipListCtrl* list, const QStringList& headers, std::function<QColor(int row)> background) {
    list->setColumnCount(int(headers.size()));
    list->setHorizontalHeaderLabels(headers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    list->setWordWrap(false);
    list->setIconSize(QSize(20, 20));
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(kRowHeight);
    list->horizontalHeader()->setHighlightSections(false);
    // setItemDelegate takes no ownership; the delegate is freed as a child of the list. The
    // background function runs while painting, so whatever it refers to must live as long as the
    // list.
    list->setItemDelegate(new RowColourDelegate(list, std::move(background)));
    // The focused row's colour follows the current row.
    QObject::connect(list, &QTableWidget::currentCellChanged, list, [list] { list->viewport()->update(); });
    list->EnableCellTips();
    // The columns follow the list's width, so the list must not ask for the width of its columns.
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

// Fractions are indexed by column, so fixed columns still need an entry at the front, and their
// width is not subtracted from the width given. Cutting can leave pixels over: two halves of 301
// give 150 and 150.
void SetColumnFractions(QTableWidget* list, std::span<const double> fractions, int width, int fixed) {
    for (size_t col = size_t(fixed); col < fractions.size(); ++col)
        list->setColumnWidth(int(col), int(fractions[col] * width));
}

// An existing item is reused so that its picture survives a new text.
void SetCell(QTableWidget* list, int row, int col, const QString& text) {
    if (QTableWidgetItem* item = list->item(row, col))
        item->setText(text);
    else
        list->setItem(row, col, new QTableWidgetItem(text));
}

QString CellText(const QTableWidget* list, int row, int col) {
    const QTableWidgetItem* item = list->item(row, col);
    return item ? item->text() : QString();
}

void SetPicture(QTableWidget* list, int row, int col, int picture) {
    if (!list->item(row, col))
        list->setItem(row, col, new QTableWidgetItem);
    QTableWidgetItem* item = list->item(row, col);
    // PICTURE_NONE is stored too, as -1, so a cleared picture reads back as none.
    item->setData(kPictureRole, picture);
    item->setIcon(picture == PICTURE_NONE ? QIcon() : PictureIcon(picture));
}

int PictureOf(const QTableWidget* list, int row, int col) {
    const QTableWidgetItem* item = list->item(row, col);
    // An item that never got a picture has no data in this role, and toInt would turn that into 0,
    // which is PICTURE_EMPTY_BOX; hence the isValid test.
    return item && item->data(kPictureRole).isValid() ? item->data(kPictureRole).toInt() : PICTURE_NONE;
}

// The icons are drawn on the first call, because pixmaps need a running GUI application. Their
// order must follow the Picture values 0 to 3.
QIcon PictureIcon(int picture) {
    static const std::array<QIcon, 4> icons{QIcon(Draw(0)), QIcon(Draw(1)), QIcon(Draw(2)), QIcon(Draw(3))};
    return picture >= 0 && picture < 4 ? icons[size_t(picture)] : QIcon();
}

std::optional<quint32> ReadHexText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(u"0x"_qs, Qt::CaseInsensitive) || trimmed.size() < 3)
        return std::nullopt;
    const QString digits = trimmed.mid(2);
    double value = 0;
    // The space test refuses "0x 1F" before the number reader sees it. A double holds whole
    // numbers of 32 bits exactly, so the cast loses nothing.
    if (digits.at(0).isSpace() || !IsNumber16String(digits, value) || value > 0xFFFFFFFFu)
        return std::nullopt;
    return quint32(value);
}

std::optional<quint32> ReadValueText(const QString& text) {
    if (text.trimmed().startsWith(u"0x"_qs, Qt::CaseInsensitive))
        return ReadHexText(text);
    // Decimal digits only, as the message says: no exponent, sign or fraction a number reader would take.
    const QString digits = text.trimmed();
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    bool ok = false;
    // ok catches what exceeds 64 bits, the range test what exceeds 32: 4294967295 passes,
    // 4294967296 does not.
    const qulonglong value = digits.toULongLong(&ok, 10);
    if (!ok || value > 0xFFFFFFFFu)
        return std::nullopt;
    return quint32(value);
}

// Pads but does not cut: 0x1A gives "0x001A", while 0x12345 stays "0x12345". Capitals are made
// before the prefix is joined, which keeps its x small.
QString Hex4(quint32 value) {
    return u"0x"_qs + QString::number(value, 16).toUpper().rightJustified(4, u'0');
}

QString Hex2(quint32 value) {
    return u"0x"_qs + QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

bool ForEachSlotModule(const tagEtherCATSlave& slave,
                       const std::function<bool(const tagEtherCATModule&)>& visit) {
    if (!slave.bSlots)
        return false;
    for (qsizetype slot = 0; slot < slave.adwSlotIdent.size(); ++slot) {
        tagEtherCATModule module;
        const quint32 ident = slave.adwSlotIdent[slot];
        // The order matters: empty slots are not looked up, and visit gets a module only after it
        // was found. The module lives for one pass, so visit must not keep a reference to it.
        if (ident != 0 && slave.lstModules.GetModuleData(ident, int(slot), module) && visit(module))
            return true;
    }
    return false;
}

int BitSum(const tagGroupPDO& group) {
    int sum = 0;
    for (const tagStartParam& entry : group.lstEntry)
        sum += entry.wBitSize;
    return sum;
}

} // namespace pdolist
