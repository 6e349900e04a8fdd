/*
 * Converts packed colours to QColor and back from one table; 0x0080FF00, for example, holds blue
 * 0x80, green 0xFF and red 0.
 */
#include "platform/widgets/chart/chartdefs.h"

#include <gtest/gtest.h>

namespace {

TEST(ChartColorTest, ColorRefIsRedInTheLowByte) {
    struct Case {
        std::uint32_t ref;
        QColor color;
    };
    const Case cases[] = {
        {0x000000FF, QColor(255, 0, 0)},
        {0x0080FF00, QColor(0, 255, 128)},
        {0x00FFFF00, QColor(0, 255, 255)},
        {0x00C0C0C0, QColor(192, 192, 192)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorFromColorRef(c.ref), c.color) << std::hex << c.ref;
        EXPECT_EQ(ColorRefFromColor(c.color), c.ref) << std::hex << c.ref;
    }
}

} // namespace
