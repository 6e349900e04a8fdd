/*
 * Puts a picture beside the text of combo box entries, in the dropped list and in the closed
 * field. InsertItem keeps the picture's pointer as the item's data and raises the shared maximum
 * size. The delegate and paintEvent both draw through DrawItem, which fetches the pointer again
 * and lays out by those maxima, so a picture must outlive the items that show it.
 */
#include "baslet/widgets/bitmapcombo.h"

#include "baslet/core/cisbitmap.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

// Passed to DrawTransparent as the see-through colour; fromRgb ignores alpha, so the missing alpha
// byte has no effect.
constexpr QRgb kTransparent = 0xFF00FF;

class PictureDelegate : public QStyledItemDelegate {
public:
    explicit PictureDelegate(CBitmapCombo* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The base class measures the text, and the widest picture plus 2 is added: a 40 wide text
        // with 16 wide pictures gives 58.
        return {QStyledItemDelegate::sizeHint(option, index).width() + m_combo->MeasureItem().width(),
                m_combo->ItemHeight()};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        // A disabled row gets neither fill nor pen here and is drawn with whatever the painter
        // already has set.
        if (enabled) {
            painter->fillRect(option.rect,
                              option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
            painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        }
        m_combo->DrawItem(painter, option.rect, index.row());
    }

private:
    CBitmapCombo* m_combo;
};

} // namespace

CBitmapCombo::CBitmapCombo(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new PictureDelegate(this));
}

int CBitmapCombo::InsertItem(int index, const CCISBitmap* picture, const QString& text) {
    if (index == -1)
        index = count();
    if (index < 0 || index > count())
        return CB_ERR;
    if (count() >= maxCount())
        return CB_ERRSPACE;
    // GetPicture must ask for exactly this type, const void*, or the variant yields null.
    insertItem(index, text, QVariant::fromValue(static_cast<const void*>(picture)));
    if (picture && picture->HasBitmap()) {
        // The maxima only grow, so removing the largest picture's item does not make the rows
        // lower.
        m_nMaxWidth = std::max(m_nMaxWidth, picture->GetSize().width());
        m_nMaxHeight = std::max(m_nMaxHeight, picture->GetSize().height());
    }
    setIconSize({m_nMaxWidth, m_nMaxHeight});
    setMinimumHeight(ItemHeight());
    return index;
}

const CCISBitmap* CBitmapCombo::GetPicture(int index) const {
    return static_cast<const CCISBitmap*>(itemData(index).value<const void*>());
}

void CBitmapCombo::DrawItem(QPainter* painter, const QRect& rect, int index) const {
    const CCISBitmap* picture = GetPicture(index < 0 ? currentIndex() : index);
    // An item without a picture draws nothing here, not even its text, which is why paintEvent
    // writes that text itself. A negative index draws the current picture alone, centred.
    if (!picture || !picture->HasBitmap())
        return;
    const QString text = index < 0 ? QString() : itemText(index);
    const QSize size = picture->GetSize();
    if (text.isEmpty()) {
        picture->DrawTransparent(painter, rect.left() + (rect.width() - size.width()) / 2,
                                 rect.top() + (rect.height() - size.height()) / 2,
                                 QColor::fromRgb(kTransparent));
        return;
    }
    picture->DrawTransparent(painter, rect.left() + 2, rect.top() + (rect.height() - m_nMaxHeight) / 2,
                             QColor::fromRgb(kTransparent));
    // Texts start behind the widest picture, not their own, so they line up: with a maximum of 16
    // they begin 20 from the left.
    const QRect textRect(rect.left() + m_nMaxWidth + 4, rect.top(), rect.width() - m_nMaxWidth - 4,
                         rect.height());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
}

void CBitmapCombo::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    // The selection field shows the current item's picture beside its text.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The base class has already painted the item's text, so the field is filled over before
    // picture and text are drawn.
    painter.fillRect(field, palette().color(isEnabled() ? QPalette::Base : QPalette::Window));
    painter.setPen(palette().color(QPalette::Text));
    const int index = currentIndex();
    if (index >= 0) {
        const QString text = itemText(index);
        const CCISBitmap* picture = GetPicture(index);
        if (picture && picture->HasBitmap())
            DrawItem(&painter, field, index);
        else
            painter.drawText(field, Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    Q_UNUSED(event);
}

void CBitmapCombo::showPopup() {
    // The handler runs first so that the list opens with the items it has put in.
    if (m_beforePopup)
        m_beforePopup();
    QComboBox::showPopup();
}
