// The zoom view: the clamped zoom, the rounding of its mapping, and window points to logical units with
// the scroll offset, also beyond 65535 pixels.
#include "ladrion/editors/zoomview.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Checks the zoom view's arithmetic without an IDE: a view is set up, given a zoom and a scroll
// position, and asked to map points. The empty drawing is enough because nothing is painted.
class PlainZoomView : public CZoomView {
protected:
    void OnDraw(QPainter&) override {}
};

TEST(ZoomViewTest, ZoomIsClampedAndRoundedToWholePercents) {
    EXPECT_EQ(CZoomView::RoundToInt(-2.5f), -3);
    EXPECT_EQ(CZoomView::RoundToInt(2.5f), 3);
    EXPECT_EQ(CZoomView::RoundToInt(33.3f), 33);

    PlainZoomView view;
    struct Case {
        float asked;
        float stored;
        double scale;
    };
    // The zoom is held between 0.2 and 10, so 12.5 becomes 10. Rounding touches the mapping alone:
    // 0.333 is stored as asked but maps with 0.33.
    for (const Case c : {Case{0.1f, 0.2f, 0.2}, Case{0.2f, 0.2f, 0.2}, Case{12.5f, 10.0f, 10.0},
                         Case{10.0f, 10.0f, 10.0}, Case{1.5f, 1.5f, 1.5}, Case{0.333f, 0.333f, 0.33}}) {
        view.SetZoom(c.asked);
        EXPECT_FLOAT_EQ(view.GetZoom(), c.stored) << c.asked;
        EXPECT_DOUBLE_EQ(view.MappingScale(), c.scale) << c.asked;
    }
}

TEST(ZoomViewTest, WindowPointsBecomeLogicalUnitsThroughZoomAndScroll) {
    PlainZoomView view;
    view.resize(400, 300);
    view.OnInitialUpdate();
    EXPECT_EQ(view.GetTotalSize(), QSize(2000, 1000));
    view.SetZoom(2.0f);
    view.SetScrollSizes(QSize(200000, 200000), QSize(100, 100), QSize(10, 10));
    view.ScrollToPosition(QPoint(100000, 70000));
    EXPECT_EQ(view.GetScrollPosition(), QPoint(100000, 70000)) << "positions beyond 16 bits";
    // The scroll offset is added before dividing by the zoom: (100000 + 10) / 2 is 50005 and
    // (70000 + 20) / 2 is 35010.
    EXPECT_EQ(view.ClientDPtoLP(QPoint(10, 20)), QPoint(50005, 35010));
    EXPECT_EQ(view.ClientDPtoLP(QRect(0, 0, 100, 50)), QRect(50000, 35000, 50, 25));
    EXPECT_EQ(view.ZoomTransform().map(QPoint(50005, 35010)), QPoint(10, 20));
}

} // namespace
