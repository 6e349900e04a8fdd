// A channel's raw samples read by its type, and the texts its values are shown as.
#include "baslet/elements/oscillovalues.h"

#include "baslet/elements/elementtypes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies the bytes, as a value conversion would give 2 for 2.5f; the bits of 2.5f are 0x40200000.
quint32 RealBits(float value) {
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(OscilloValues, RawSamplesReadByType) {
    struct Case {
        quint32 raw;
        int type;
        double expected;
    };
    // INT takes the low 16 bits as signed, so 0x0001FFFF is read as 0xFFFF and gives -1. WORD is
    // not cut to 16 bits: all ones stay 4294967295.
    const Case cases[] = {
        {0xFFFF8000u, ZQM_DATA_INT, -32768},
        {0x0001FFFFu, ZQM_DATA_INT, -1},
        {1000, ZQM_DATA_INT, 1000},
        {0xFFFFFFFFu, ZQM_DATA_DINT, -1},
        {0xFFFFFFFFu, ZQM_DATA_DWORD, 4294967295.0},
        {0xFFFFFFFFu, ZQM_DATA_WORD, 4294967295.0},
        {0xFFu, ZQM_DATA_BYTE, 255},
        {1, ZQM_DATA_BOOL, 1},
        {RealBits(2.5f), ZQM_DATA_REAL, 2.5},
        {RealBits(-2.5f), ZQM_DATA_REAL, -2.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OscilloRawToValue(c.raw, c.type), c.expected) << c.raw << " " << c.type;
}

TEST(OscilloValues, ValueTexts) {
    EXPECT_EQ(FormatOscilloValue(1, ZQM_DATA_BOOL), u"ON"_qs);
    EXPECT_EQ(FormatOscilloValue(0, ZQM_DATA_BOOL), u"OFF"_qs);
    // A negative value shows as OFF, so the text does not follow the usual nonzero test.
    EXPECT_EQ(FormatOscilloValue(-1, ZQM_DATA_BOOL), u"OFF"_qs);
    EXPECT_EQ(FormatOscilloValue(1, ZQM_DATA_BOOL, true), u"1"_qs);
    // INT wraps to 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(FormatOscilloValue(70000, ZQM_DATA_INT), u"4464"_qs);
    // The fraction is cut toward zero; rounding would give -3.
    EXPECT_EQ(FormatOscilloValue(-2.7, ZQM_DATA_DINT), u"-2"_qs);
    EXPECT_EQ(FormatOscilloValue(0.5, ZQM_DATA_REAL), u"0.500000"_qs);
    // DWORD text is signed, although the raw reading above is unsigned.
    EXPECT_EQ(FormatOscilloValue(4294967295.0, ZQM_DATA_DWORD), u"-1"_qs);
}

} // namespace
