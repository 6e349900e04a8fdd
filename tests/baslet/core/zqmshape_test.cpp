/*
 * Paints shapes onto a small white canvas and checks single pixels and pixel counts. A shape has a
 * normal look, painted by Draw, and a highlighted one, painted by DrawHighLight with its own pens
 * and brushes; DoOffset moves it beforehand. Rectangles and lines follow the GDI convention that
 * the right, bottom or end pixel is left out. The tests end the painter before they look at the
 * image, so that all drawing is done by then.
 */
#include "baslet/core/cisbitmap.h"
#include "baslet/core/zqmshape.h"

#include "painttest.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>

using namespace ZQM_SHAPE;
using namespace painttest;

TEST(CShapeLineTest, LeavesOutTheLastPixel) {
    // Width 0 is Qt's cosmetic pen, one pixel wide whatever the scale, which makes exact counts
    // possible.
    const QPen pen(QColor(kRed), 0);
    struct Case {
        QPoint from, to;
        int pixels;
        QPoint lastIn, firstOut;
    };
    const Case cases[] = {
        {{2, 5}, {8, 5}, 6, {7, 5}, {8, 5}},   // horizontal
        {{4, 1}, {4, 10}, 9, {4, 9}, {4, 10}}, // vertical
        {{10, 3}, {3, 3}, 7, {4, 3}, {3, 3}},  // right to left
        {{1, 1}, {6, 6}, 5, {5, 5}, {6, 6}},   // diagonal
    };
    for (const Case& c : cases) {
        QImage image = Canvas();
        QPainter dc(&image);
        CShapeLine(c.from, c.to, &pen, nullptr).Draw(&dc);
        dc.end();
        EXPECT_EQ(CountPixels(image, kRed), c.pixels) << c.from.x() << "," << c.from.y();
        EXPECT_EQ(image.pixel(c.from), kRed);
        EXPECT_EQ(image.pixel(c.lastIn), kRed);
        EXPECT_EQ(image.pixel(c.firstOut), kWhite);
    }
}

TEST(CShapeLineTest, HighlightWithoutPenDrawsNothing) {
    const QPen pen(QColor(kRed), 0);
    const QPen hl(QColor(kBlue), 0);
    QImage image = Canvas();
    QPainter dc(&image);
    CShapeLine line({0, 0}, {10, 0}, &pen, nullptr);
    line.DrawHighLight(&dc);
    CShapeLine lit({0, 2}, {10, 2}, &pen, &hl);
    lit.DoOffset(0, 3);
    lit.DrawHighLight(&dc);
    dc.end();
    EXPECT_EQ(CountPixels(image, kRed), 0);
    // From x = 0 up to but not including 10 makes ten pixels, and the offset moved them from y = 2
    // to y = 5.
    EXPECT_EQ(CountPixels(image, kBlue), 10);
    EXPECT_EQ(image.pixel(0, 5), kBlue);
}

TEST(CShapeRectTest, PaintsExactlyTheRectangleAndKeepsThePainterPenWhenNull) {
    const QBrush fill{QColor(kGreen)};
    const QPen outline(QColor(kRed), 0);
    QImage image = Canvas();
    QPainter dc(&image);
    dc.setPen(QPen(QColor(kBlue), 0));
    // The null pen leaves the painter's blue one in use for the outline.
    CShapeRect(GdiRect(2, 3, 8, 9), &fill, nullptr, nullptr, nullptr).Draw(&dc);
    CShapeRect(GdiRect(10, 10, 14, 14), &fill, &outline, nullptr, nullptr).Draw(&dc);
    dc.end();
    // 6 x 6 outlined with the painter's blue pen: 20 outline pixels, 16 filled.
    EXPECT_EQ(image.pixel(2, 3), kBlue);
    // The last pixel inside is (7, 8), as right = 8 and bottom = 9 are excluded.
    EXPECT_EQ(image.pixel(7, 8), kBlue);
    EXPECT_EQ(image.pixel(8, 8), kWhite);
    EXPECT_EQ(image.pixel(7, 9), kWhite);
    EXPECT_EQ(image.pixel(4, 5), kGreen);
    EXPECT_EQ(CountPixels(image, kBlue), 20);
    // 4 x 4 with its own red pen.
    EXPECT_EQ(CountPixels(image, kRed), 12);
    // The second rectangle is 4 x 4 = 16 pixels, 12 of them outline, which leaves 4 to fill.
    EXPECT_EQ(CountPixels(image, kGreen), 16 + 4);
}

TEST(CShapePolygonTest, NeedsThreePointsAndBothHighlightItems) {
    const QPoint two[] = {{1, 1}, {10, 10}};
    const QPoint tri[] = {{2, 2}, {16, 2}, {9, 14}};
    const QBrush fill{QColor(kGreen)};
    const QPen pen(QColor(kRed), 0);
    const QPen hl(QColor(kBlue), 0);

    // Fewer than three points, or a null array whatever the count says, gives an empty polygon
    // that draws nothing.
    CShapePolygon tooFew(two, 2, &fill, &pen, &fill, &hl);
    EXPECT_EQ(tooFew.GetPointCount(), 0);
    CShapePolygon none(nullptr, 3, &fill, &pen, &fill, &hl);
    EXPECT_EQ(none.GetPointCount(), 0);

    QImage image = Canvas();
    QPainter dc(&image);
    tooFew.Draw(&dc);
    // The highlight pen alone is not enough: without the brush DrawHighLight paints nothing, and
    // all 20 x 20 = 400 pixels stay white.
    CShapePolygon noHlBrush(tri, 3, &fill, &pen, nullptr, &hl);
    noHlBrush.DrawHighLight(&dc);
    dc.end();
    EXPECT_EQ(CountPixels(image, kWhite), 400);

    QPainter dc2(&image);
    noHlBrush.Draw(&dc2);
    dc2.end();
    EXPECT_GT(CountPixels(image, kRed), 0);
    EXPECT_EQ(image.pixel(9, 6), kGreen);
}

TEST(CShapePolygonTest, CopiesOwnTheirPoints) {
    const QPoint tri[] = {{2, 2}, {16, 2}, {9, 14}};
    const QPoint quad[] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
    CShapePolygon a(tri, 3, nullptr, nullptr, nullptr, nullptr);
    CShapePolygon b(a);
    // Moving the copy must not move the original, so the two cannot share one point array.
    b.DoOffset(1, 1);
    EXPECT_EQ(a.GetPoints().at(0), QPoint(2, 2));
    EXPECT_EQ(b.GetPoints().at(0), QPoint(3, 3));

    CShapePolygon c(quad, 4, nullptr, nullptr, nullptr, nullptr);
    // The target held four points and must end with three, not keep a leftover.
    c = a;
    EXPECT_EQ(c.GetPointCount(), 3);
    CShapePolygon& self = c;
    // self refers to c, so this assigns the object to itself; its points must survive, which a
    // release before the copy would break.
    c = self;
    EXPECT_EQ(c.GetPointCount(), 3);
    EXPECT_EQ(c.GetPoints().at(2), QPoint(9, 14));
}

TEST(CShapeTextTest, AddsNoPrefixAndRestoresThePainter) {
    // Qt needs a GUI application object before fonts can be used.
    EnsureGuiApp();
    QFont font;
    font.setPixelSize(12);
    const QPen pen(QColor(kBlue), 0);
    CShapeText text("A&B", QRect(0, 0, 20, 20), &font, &pen, QColor(kRed), QColor(kGreen),
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The three flags make 0x01 + 0x04 + 0x20 = 0x25; the shape adds DT_NOPREFIX (0x800) itself,
    // so the ampersand is drawn and does not underline the B.
    EXPECT_EQ(text.GetFormat(), 0x825u);

    QImage image = Canvas();
    QPainter dc(&image);
    dc.setPen(QPen(QColor(kBlue)));
    dc.setBackgroundMode(Qt::OpaqueMode);
    text.Draw(&dc);
    EXPECT_EQ(dc.pen().color().rgb(), kBlue);
    EXPECT_EQ(dc.backgroundMode(), Qt::OpaqueMode);
    text.DrawHighLight(&dc);
    dc.end();
    // Text takes its colour from the two colour arguments, so neither the painter's blue pen nor
    // the one passed in leaves a pixel.
    EXPECT_EQ(CountPixels(image, kBlue), 0);
}

// A comment under a ladder column: broken at words to the column's width, as many lines as its height holds,
// the last one elided when text is left; a long word breaks inside; a short text stays as it is.
TEST(CShapeTextTest, FittedLinesKeepToTheRectangle) {
    EnsureGuiApp();
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    // High enough for two lines and one pixel more, but not for a third.
    const QRect cell(0, 0, 80, 2 * metrics.lineSpacing() + 1);
    const QString comment = QStringLiteral("Always on while the controller runs");
    const QStringList lines = FittedLines(comment, font, cell).split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), cell.width()) << line.toStdString();
    // The blank at the break belongs to neither line, so it is added back for the comparison.
    EXPECT_TRUE(comment.startsWith(lines[0] + u' ')) << "broken at a word: " << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();

    const QStringList word =
        FittedLines(QStringLiteral("Temperaturecontrollerzone"), font, cell).split(u'\n');
    // With no blank to break at, the word is split between letters.
    ASSERT_EQ(word.size(), 2);
    EXPECT_LE(metrics.horizontalAdvance(word[0]), cell.width());
    EXPECT_EQ(FittedLines(QStringLiteral("Start"), font, cell), QStringLiteral("Start"));
    EXPECT_EQ(FittedLines(QStringLiteral("one\ntwo"), font, cell), QStringLiteral("one\ntwo"));
}

TEST(CShapeArcTest, RunsCounterClockwise) {
    const QPen pen(QColor(kRed), 0);
    QImage image = Canvas();
    QPainter dc(&image);
    // From the right-hand point to the top: the upper right quarter only.
    CShapeArc(GdiRect(0, 0, 20, 20), {19, 10}, {10, 0}, &pen, nullptr).Draw(&dc);
    CShapeArc(GdiRect(0, 0, 20, 20), {19, 10}, {10, 0}, &pen, nullptr).DrawHighLight(&dc);
    dc.end();
    int upperRight = 0;
    // A sweep in the other direction would cover the remaining three quarters and be counted here.
    int elsewhere = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            if (image.pixel(x, y) == kRed) {
                (x >= 9 && y <= 10 ? upperRight : elsewhere)++;
            }
        }
    }
    EXPECT_GT(upperRight, 5);
    EXPECT_EQ(elsewhere, 0);
}

TEST(CShapeListTest, PaintsInOrderAndRemovesTheTail) {
    const QBrush red{QColor(kRed)};
    const QBrush blue{QColor(kBlue)};
    const QPen none(Qt::NoPen);
    CShapeList list;
    // The highlight brushes are swapped against the normal ones, so the overlap at (6, 6) tells
    // both which shape is on top and which look was painted. The NoPen outline keeps the painter's
    // own pen out.
    list.AddTail(std::make_unique<CShapeRect>(GdiRect(0, 0, 10, 10), &red, &none, &blue, &none));
    list.AddTail(std::make_unique<CShapeRect>(GdiRect(5, 5, 15, 15), &blue, &none, &red, &none));
    ASSERT_EQ(list.GetCount(), 2);

    QImage image = Canvas();
    QPainter dc(&image);
    list.Draw(&dc);
    dc.end();
    EXPECT_EQ(image.pixel(6, 6), kBlue); // the later shape lies on top
    EXPECT_EQ(image.pixel(1, 1), kRed);

    QImage lit = Canvas();
    QPainter dc2(&lit);
    list.DrawHighLight(&dc2);
    dc2.end();
    EXPECT_EQ(lit.pixel(6, 6), kRed);

    list.RemoveTail();
    EXPECT_EQ(list.GetCount(), 1);
    // An index past the end gives null.
    EXPECT_EQ(list.GetAt(1), nullptr);
    list.RemoveTail();
    // This call meets an empty list and must do nothing.
    list.RemoveTail();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(CShapeTransImageTest, UsesTheBitmapsOwnTransparentColour) {
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(kWhite);
    picture.setPixel(0, 0, kRed);
    CCISBitmap bitmap(picture);
    CShapeTransImage shape(&bitmap, {3, 3});
    shape.DoOffset(1, 1);

    QImage image = Canvas();
    // A green ground tells a skipped white pixel from a painted one.
    image.fill(kGreen);
    QPainter dc(&image);
    shape.Draw(&dc);
    dc.end();
    // The corner is at (3, 3) moved by (1, 1). The picture's white pixel (1, 1) falls on (5, 5),
    // where the ground shows through.
    EXPECT_EQ(image.pixel(4, 4), kRed);
    EXPECT_EQ(image.pixel(5, 5), kGreen);
}
