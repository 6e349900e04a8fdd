/*
 * Checks CBase64Coder in both directions against fixed pairs that cover no padding, one and two
 * padding signs, and characters of several UTF-8 bytes, and checks that malformed text gives an
 * empty result.
 */
#include "baslet/core/base64coder.h"

#include <gtest/gtest.h>

TEST(Base64Coder, EncodesUtf8WithStandardAlphabet) {
    struct Case {
        QString plain;
        QString encoded;
    } cases[] = {{u""_qs, u""_qs},
                 {u"f"_qs, u"Zg=="_qs},
                 {u"fo"_qs, u"Zm8="_qs},
                 {u"foo"_qs, u"Zm9v"_qs},
                 {u"\u4e2d"_qs, u"5Lit"_qs}, // E4 B8 AD
                 {u"\xfb\xff"_qs, u"w7vDvw=="_qs}};
    for (const Case& c : cases) {
        CBase64Coder coder;
        coder.Encode(c.plain);
        EXPECT_EQ(coder.EncodedMessage(), c.encoded);
        coder.Decode(c.encoded);
        EXPECT_EQ(coder.DecodedMessage(), c.plain);
    }
}

TEST(Base64Coder, MalformedTextDecodesToNothing) {
    CBase64Coder coder;
    // The first four characters alone would decode to foo; the test wants no partial result.
    coder.Decode(u"Zm9v!!"_qs);
    EXPECT_EQ(coder.DecodedMessage(), u""_qs);
}
