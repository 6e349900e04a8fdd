/*
 * Runs DecodeUtf8 over a table of byte strings and checks either the UTF-16 text or the refusal.
 * Each case passes through the one parameterised test, which decodes into a buffer it has sized
 * itself and trims it to the returned unit count.
 */
#include "models/utf8decode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeCase {
    const char* label;
    std::string bytes;
    bool ok;
    std::u16string text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.label;
}

class Utf8DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, DecodesOrRefuses) {
    const DecodeCase& c = GetParam();
    // One unit per byte is enough: sequences of one to three bytes give one unit, and four bytes
    // give two.
    std::u16string out(c.bytes.size(), u'?');
    const std::size_t units =
        DecodeUtf8(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), out.data());
    if (!c.ok) {
        EXPECT_EQ(units, kUtf8Invalid);
        return;
    }
    // Must stop here, because the refusal value is no usable length for the resize below.
    ASSERT_NE(units, kUtf8Invalid);
    out.resize(units);
    EXPECT_EQ(out, c.text);
}

// The refused sequences would otherwise give '/' from two bytes (C0 AF), the surrogate U+D800 (ED
// A0 80) and 0x110000, one past the last code point (F4 90 80 80).
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    ::testing::Values(DecodeCase{"ascii", "MR410;", true, u"MR410;"},
                      DecodeCase{"two_byte", "\xC3\xA9", true, u"\u00E9"},
                      DecodeCase{"three_byte", "\xE5\x85\xB3\xE9\x97\xAD", true, u"\u5173\u95ED"},
                      DecodeCase{"four_byte", "\xF0\x9F\x98\x80", true, u"\xD83D\xDE00"},
                      DecodeCase{"lone_continuation", "a\x80", false, u""},
                      DecodeCase{"overlong_slash", "\xC0\xAF", false, u""},
                      DecodeCase{"surrogate", "\xED\xA0\x80", false, u""},
                      DecodeCase{"above_max", "\xF4\x90\x80\x80", false, u""},
                      DecodeCase{"truncated", "\xE5\x85", false, u""}, DecodeCase{"empty", "", true, u""},
                      DecodeCase{"long_ascii", std::string(37, 'a') + "\xC3\xA9" + std::string(20, 'b'), true,
                                 std::u16string(37, u'a') + u"\u00E9" + std::u16string(20, u'b')},
                      DecodeCase{"bad_after_ascii_run", std::string(40, 'a') + "\xFF", false, u""}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
