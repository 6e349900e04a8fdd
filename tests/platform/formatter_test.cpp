/*
 * Tests printf-style formatting with typed arguments. When the arguments fit the format, the text
 * is filled in as printf would do it; when they do not, the format itself comes back and a flag
 * reports the mismatch. The fixture sends the application log to a temporary folder for the length
 * of each test.
 */
#include "platform/applog.h"
#include "platform/formatter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::FormatArg;
using platform::FormatText;
using platform::FormatTextArgs;

class FormatterTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetAppLogFolder(m_dir.path()); }
    // Runs before m_dir is destroyed, so the log setting does not keep pointing at a deleted
    // folder.
    void TearDown() override { platform::SetAppLogFolder({}); }
    QTemporaryDir m_dir;
};

TEST_F(FormatterTest, FormatsMatchingArguments) {
    EXPECT_EQ(FormatText(QStringLiteral("%d items"), 3), QStringLiteral("3 items"));
    EXPECT_EQ(FormatText(QStringLiteral("%s: %d"), QStringLiteral("D100"), -5), QStringLiteral("D100: -5"));
    // 3.14159 rounds to 3.14, four characters, and the width of 5 adds one space in front.
    EXPECT_EQ(FormatText(QStringLiteral("[%5.2f]"), 3.14159), QStringLiteral("[ 3.14]"));
    EXPECT_EQ(FormatText(QStringLiteral("[%-4s][%4s]"), "ab", "cd"), QStringLiteral("[ab  ][  cd]"));
    EXPECT_EQ(FormatText(QStringLiteral("%.3s"), "abcdef"), QStringLiteral("abc"));
    // Negative values print as 32-bit unsigned numbers: -1 becomes ffffffff or 4294967295.
    EXPECT_EQ(FormatText(QStringLiteral("%x %X %u"), -1, 255, -1), QStringLiteral("ffffffff FF 4294967295"));
    EXPECT_EQ(FormatText(QStringLiteral("%04X"), 0x1A), QStringLiteral("001A"));
    // 2^40 does not fit in 32 bits, so a lost length prefix would show; I64 and ll both mean 64
    // bits.
    EXPECT_EQ(FormatText(QStringLiteral("%I64d %lld"), qint64(1) << 40, qint64(-1)),
              QStringLiteral("1099511627776 -1"));
    // The h prefix cuts the value to 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(FormatText(QStringLiteral("%hd %ld"), 70000, 5), QStringLiteral("4464 5"));
    EXPECT_EQ(FormatText(QStringLiteral("%d %%"), 50), QStringLiteral("50 %"));
    // %c takes either a character code or a QChar.
    EXPECT_EQ(FormatText(QStringLiteral("%c%c"), 65, QChar(u'B')), QStringLiteral("AB"));
    // The star takes its width from the arguments, so 4 is the width and 7 the value.
    EXPECT_EQ(FormatText(QStringLiteral("[%*d]"), 4, 7), QStringLiteral("[   7]"));
    EXPECT_EQ(FormatText(QStringLiteral("%S"), QString::fromUtf8("\xE4\xB8\xAD")),
              QString::fromUtf8("\xE4\xB8\xAD"));
    // Arguments left over are ignored, as printf does (a translation may leave a value out).
    EXPECT_EQ(FormatText(QStringLiteral("done"), 1, 2), QStringLiteral("done"));
}

TEST_F(FormatterTest, MismatchFallsBackToTheText) {
    // Covers arguments of the wrong type, too few arguments, a percent sign at the end, a star
    // width that is not a number, and conversions that are not supported, such as %n, %p and
    // positional ones. Integers and floating-point values do not stand in for each other: %f with
    // 1 fails, and so does %d with 1.5.
    const struct {
        const char* format;
        std::initializer_list<FormatArg> args;
    } cases[] = {
        {"%s", {5}},   {"%d %d", {1}},    {"%d", {}},  {"%d", {"x"}}, {"%f", {1}},
        {"%d", {1.5}}, {"%c", {2.0}},     {"%n", {1}}, {"%p", {1}},   {"%1$d", {1}},
        {"50%", {1}},  {"%*d", {"x", 1}}, {"%q", {1}},
    };
    for (const auto& c : cases) {
        // Starts as true, so the false expected below can only come from the call.
        bool matched = true;
        const QString format = QString::fromLatin1(c.format);
        // The format comes back whole: "%d %d" with one argument is not filled in halfway.
        EXPECT_EQ(FormatTextArgs(format, c.args, &matched), format) << c.format;
        EXPECT_FALSE(matched) << c.format;
    }
}

} // namespace
