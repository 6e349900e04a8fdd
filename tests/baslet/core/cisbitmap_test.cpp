/*
 * Draws one 4 by 4 picture twice, each time leaving another colour out, and reads the canvas back
 * to see which pixels were painted. An empty bitmap is drawn as well, to show that the call
 * accepts it.
 */
#include "baslet/core/cisbitmap.h"

#include "painttest.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPen>

using namespace painttest;

TEST(CCISBitmapTest, LeavesTheTransparentColourOut) {
    CCISBitmap empty;
    EXPECT_FALSE(empty.HasBitmap());
    EXPECT_EQ(empty.GetTransparentColor(), QColor(Qt::white));

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(0xFFFF00FF); // magenta background
    picture.setPixel(1, 1, kBlue);
    picture.setPixel(2, 2, kWhite);
    CCISBitmap bitmap(picture);

    QImage image = Canvas();
    QPainter dc(&image);
    dc.setPen(QPen(QColor(kGreen)));
    empty.DrawTransparent(&dc, 0, 0, Qt::white);
    bitmap.DrawTransparent(&dc, 10, 10, QColor(255, 0, 255));
    // The green pen set above must survive the drawing.
    EXPECT_EQ(dc.pen().color().rgb(), kGreen);
    // The second copy covers 0 to 3 on both axes, clear of the first at 10 to 13, so the two can
    // be checked apart.
    bitmap.DrawTransparent(&dc, 0, 0, Qt::white);
    dc.end();
    EXPECT_EQ(image.pixel(11, 11), kBlue);
    EXPECT_EQ(image.pixel(12, 12), kWhite);
    EXPECT_EQ(image.pixel(10, 10), kWhite);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF00FF);
    EXPECT_EQ(CountPixels(image, 0xFFFF00FF), 14); // 16 less the blue and the left-out white
}
