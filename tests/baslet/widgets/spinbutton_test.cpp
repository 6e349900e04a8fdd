/*
 * Checks how a spin button steps the number in its buddy edit between 200 and 263: 263 plus one
 * wraps to 200, and text that is no number in the range becomes 200 going up and 263 going down.
 */
#include "baslet/widgets/spinbutton.h"

#include "widgettest.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace {

TEST(SpinButtonTest, StepsWrapAroundTheRangeAndTextOutsideItStartsAtAnEnd) {
    widgettest::EnsureApp();
    QLineEdit edit;
    CSpinButton spin;
    spin.SetBuddy(&edit);
    spin.SetRange32(200, 263);
    const struct {
        const char* before;
        int direction;
        const char* after;
    } cases[] = {{"262", 1, "263"}, {"263", 1, "200"}, {"200", -1, "263"}, {"abc", 1, "200"},
                 {"", -1, "263"},   {"5", 1, "200"},   {"900", -1, "263"}};
    for (const auto& c : cases) {
        edit.setText(QString::fromLatin1(c.before));
        spin.Step(c.direction);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.after)) << c.before;
    }
}

} // namespace
