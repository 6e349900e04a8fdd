// The address field as a person types into it: a click or Tab into a box and the digits typed replace its
// number, a full box takes a new number, and a dot moves on.

#include "widgettest.h"

#include "baslet/widgets/ipaddressctrl.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class IPAddressCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        control.SetAddress(0xC0A80A6E); // 192.168.10.110
        control.show();
        control.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&control));
    }
    std::uint32_t Address() const {
        std::uint32_t address = 0;
        EXPECT_EQ(control.GetAddress(address), 4);
        return address;
    }
    // A click into a box as a person does it, the click's own cursor placing done.
    void ClickInto(int box) {
        QTest::mouseClick(control.Field(box), Qt::LeftButton, {}, control.Field(box)->rect().center());
        QTest::qWait(10);
    }

    CIPAddressCtrl control{1466};
};

TEST_F(IPAddressCtrlTest, DigitsTypedIntoAClickedBoxReplaceItsNumber) {
    ClickInto(0);
    QTest::keyClicks(control.Field(0), u"10"_qs);
    EXPECT_EQ(control.Field(0)->text(), u"10"_qs);
    // A dot moves on and the next box's number goes with the first digit; each key goes where the focus is.
    for (const QChar key : u".0.0.1"_qs)
        QTest::keyClicks(QApplication::focusWidget(), QString(key));
    EXPECT_EQ(Address(), 0x0A000001u);
}

TEST_F(IPAddressCtrlTest, TabIntoABoxAndTypeReplacesItsNumber) {
    ClickInto(1);
    QTest::keyClick(control.Field(1), Qt::Key_Tab);
    ASSERT_TRUE(control.Field(2)->hasFocus());
    QTest::qWait(10);
    QTest::keyClicks(control.Field(2), u"7"_qs);
    EXPECT_EQ(Address(), 0xC0A8076Eu);
}

TEST_F(IPAddressCtrlTest, AFullBoxTakesANewNumber) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"5", "5"}, {"25", "25"}, {"1", "1"}};
    for (const auto& c : cases) {
        control.SetAddress(0xC0A80A6E);
        ClickInto(3);
        QTest::keyClick(control.Field(3), Qt::Key_End); // the cursor after "110", nothing selected
        QTest::keyClicks(control.Field(3), QString::fromLatin1(c.typed));
        EXPECT_EQ(control.Field(3)->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // A digit that still fits extends the number.
    control.Field(3)->setText(u"2"_qs);
    QTest::keyClick(control.Field(3), Qt::Key_End);
    QTest::keyClicks(control.Field(3), u"5"_qs);
    EXPECT_EQ(control.Field(3)->text(), u"25"_qs);
}

} // namespace
