#include "platform/crypto.h"

#include <gtest/gtest.h>

namespace {

TEST(Crypto, Md5) {
    EXPECT_EQ(platform::Md5({}).toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(platform::Md5("abc").toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(Crypto, Rc4KeyStreamOfTheReferenceVectors) {
    // 40-bit key 0102030405: key stream at offsets 0, 16, 240 and 4096.
    platform::Rc4Cipher cipher(QByteArray::fromHex("0102030405"));
    const QByteArray stream = cipher.Apply(QByteArray(4112, '\0'));
    EXPECT_EQ(stream.mid(0, 16).toHex(), QByteArray("b2396305f03dc027ccc3524a0a1118a8"));
    EXPECT_EQ(stream.mid(16, 16).toHex(), QByteArray("6982944f18fc82d589c403a47a0d0919"));
    EXPECT_EQ(stream.mid(240, 16).toHex(), QByteArray("28cb1132c96ce286421dcaadb8b69eae"));
    EXPECT_EQ(stream.mid(4096, 16).toHex(), QByteArray("ff25b58995996707e51fbdf08b34d875"));
}

TEST(Crypto, Rc4ContinuesTheStreamAndDecrypts) {
    const QByteArray key = QByteArray::fromHex("0123456789abcdef");
    platform::Rc4Cipher first(key);
    EXPECT_EQ(first.Apply(QByteArray::fromHex("0123456789abcdef")).toHex(), QByteArray("75b7878099e0c596"));
    platform::Rc4Cipher split(key);
    const QByteArray whole = platform::Rc4Cipher(key).Apply(QByteArray("project body"));
    const QByteArray head = split.Apply(QByteArray("project"));
    EXPECT_EQ(head + split.Apply(QByteArray(" body")), whole);
    EXPECT_EQ(platform::Rc4Cipher(key).Apply(whole), QByteArray("project body"));
}

TEST(Crypto, RandomBytes) {
    EXPECT_TRUE(platform::RandomBytes(0).isEmpty());
    const QByteArray a = platform::RandomBytes(33);
    EXPECT_EQ(a.size(), 33);
    EXPECT_NE(a, platform::RandomBytes(33));
}

} // namespace
