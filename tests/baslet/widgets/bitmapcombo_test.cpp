// The combo box of pictured items: item heights follow the largest picture, refused inserts change nothing.
#include "baslet/widgets/bitmapcombo.h"

#include "baslet/core/cisbitmap.h"
#include "widgettest.h"

#include <QAbstractItemView>
#include <QImage>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

// The height is that of the tallest picture plus 6 (24 + 6 = 30), while MeasureItem adds 2 each
// way, so 20 x 24 gives 22 x 26. The row with the 16-pixel picture gets 30 too.
TEST(BitmapComboTest, ItemsAreAsHighAsTheLargestPicturePlusSix) {
    CBitmapCombo combo;
    CCISBitmap small(QImage(16, 16, QImage::Format_RGB32));
    CCISBitmap large(QImage(20, 24, QImage::Format_RGB32));
    EXPECT_EQ(combo.AddItem(&small, u"COM1"_qs), 0);
    EXPECT_EQ(combo.InsertItem(0, &large, u"USB"_qs), 0);
    EXPECT_EQ(combo.ItemHeight(), 30);
    EXPECT_EQ(combo.MeasureItem(), QSize(22, 26));
    QStyleOptionViewItem option;
    EXPECT_EQ(combo.itemDelegate()->sizeHint(option, combo.model()->index(1, 0)).height(), 30);
    EXPECT_EQ(combo.GetPicture(1), &small);

    // Index 5 lies past the two items, and a third item would exceed the maximum count; the two
    // refusals return different codes.
    EXPECT_EQ(combo.InsertItem(5, &small, u"far"_qs), CBitmapCombo::CB_ERR);
    combo.setMaxCount(2);
    EXPECT_EQ(combo.AddItem(&large, u"full"_qs), CBitmapCombo::CB_ERRSPACE);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.ItemHeight(), 30);
}

} // namespace
