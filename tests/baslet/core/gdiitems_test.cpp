/*
 * Checks the pool of pens, brushes, fonts and objects: a getter answers null until its key is set,
 * a second set under the same key replaces the first, and storing a null object makes the key read
 * as missing again.
 */
#include "baslet/core/gdiitems.h"

#include "painttest.h"

#include <gtest/gtest.h>

using namespace painttest;

TEST(CGDIItemsTest, StoresReplacesAndAnswersNullForMissingKeys) {
    CGDIItems pool;
    EXPECT_EQ(pool.GetPen(1), nullptr);
    EXPECT_EQ(pool.GetFont(CGDIItems::kFontNotice), nullptr);
    EXPECT_EQ(pool.GetBrush(3), nullptr);
    EXPECT_EQ(pool.GetObject(18), nullptr);

    pool.SetPen(1, QPen(QColor(kRed), 1));
    pool.SetPen(1, QPen(QColor(kBlue), 3));
    ASSERT_NE(pool.GetPen(1), nullptr);
    EXPECT_EQ(pool.GetPen(1)->color().rgb(), kBlue);
    EXPECT_EQ(pool.GetPen(1)->width(), 3);

    pool.SetBrush(11, QColor(kGreen));
    EXPECT_EQ(pool.GetBrush(11)->color().rgb(), kGreen);
    EXPECT_EQ(pool.GetBrush(11)->style(), Qt::SolidPattern);

    QFont font("Font");
    font.setPixelSize(12);
    pool.SetFont(CGDIItems::kFontNotice, font);
    // kFontNotice has the value 17, so constant and number reach the same font.
    EXPECT_EQ(pool.GetFont(17)->pixelSize(), 12);

    pool.SetObject(18, std::make_unique<CCISBitmap>());
    EXPECT_NE(pool.GetObject(18), nullptr);
    pool.SetObject(18, nullptr);
    EXPECT_EQ(pool.GetObject(18), nullptr);
}
