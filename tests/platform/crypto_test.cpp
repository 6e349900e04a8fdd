/*
 * Tests the hashing, stream cipher, random, key derivation and password verifier functions. Fixed
 * vectors pin the algorithms whose output is determined by their input; random bytes and salted
 * verifiers are checked by their properties instead. The RC4 tests depend on the cipher object
 * keeping its position in the key stream between calls, so a fresh object is made wherever the
 * stream must start over.
 */
#include "platform/crypto.h"

#include <gtest/gtest.h>

namespace {

TEST(Crypto, Md5) {
    // Empty input still has a digest; it is not an error and does not give an empty result.
    EXPECT_EQ(platform::Md5({}).toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(platform::Md5("abc").toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(Crypto, Rc4KeyStreamOfTheReferenceVectors) {
    // 40-bit key 0102030405: key stream at offsets 0, 16, 240 and 4096.
    platform::Rc4Cipher cipher(QByteArray::fromHex("0102030405"));
    // RC4 XORs the data with the key stream, so zero bytes come out as the key stream itself. 4112
    // bytes are just enough for the last check, 16 bytes from offset 4096.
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
    // The first part is encrypted in a statement of its own, because C++ does not fix the order in
    // which the operands of + are evaluated. With both calls in one expression, " body" could take
    // the start of the stream.
    const QByteArray head = split.Apply(QByteArray("project"));
    EXPECT_EQ(head + split.Apply(QByteArray(" body")), whole);
    // Applying the same key stream twice cancels out, so decrypting is the same call on a fresh
    // cipher with the same key.
    EXPECT_EQ(platform::Rc4Cipher(key).Apply(whole), QByteArray("project body"));
}

TEST(Crypto, RandomBytes) {
    EXPECT_TRUE(platform::RandomBytes(0).isEmpty());
    const QByteArray a = platform::RandomBytes(33);
    EXPECT_EQ(a.size(), 33);
    // Two draws of 33 random bytes are equal with a chance of 1 in 2^264, so a match means the
    // generator repeats itself.
    EXPECT_NE(a, platform::RandomBytes(33));
}

TEST(Crypto, Pbkdf2Sha256ReferenceVectors) {
    // SHA-256 gives 32 bytes a block, so 64 bytes take exactly two blocks, both from a single
    // iteration.
    EXPECT_EQ(platform::Pbkdf2Sha256(u"passwd"_qs, "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    // The password goes in as UTF-8; 40 bytes take two blocks.
    EXPECT_EQ(platform::Pbkdf2Sha256(u"p\u00e4sswort"_qs, "NaCl", 4096, 40).toHex(),
              QByteArray("b465a59f27a87beb2c8bb05cbb25e497736eefd7bf3be53c604f891f96ec049afa4d32b4f4b50055"));
    // An iteration count of zero is refused with an empty result, so a caller has to check for
    // that before using the key.
    EXPECT_TRUE(platform::Pbkdf2Sha256(u"x"_qs, "s", 0, 32).isEmpty());
}

TEST(Crypto, PasswordVerifierChecksAndNeverHoldsThePassword) {
    const QString verifier = platform::MakePasswordVerifier(u"Line-7"_qs);
    EXPECT_TRUE(verifier.startsWith(u"pbkdf2-sha256$"_qs));
    EXPECT_FALSE(verifier.contains(u"Line-7"_qs));
    // The Base64 form is looked for as well, since a verifier that merely encoded the password
    // would pass the plain text check above.
    EXPECT_FALSE(verifier.contains(QString::fromLatin1(QByteArray("Line-7").toBase64())));
    EXPECT_TRUE(platform::IsPasswordVerifier(verifier));
    EXPECT_TRUE(platform::CheckPasswordVerifier(u"Line-7"_qs, verifier));
    EXPECT_FALSE(platform::CheckPasswordVerifier(u"line-7"_qs, verifier));
    EXPECT_NE(verifier, platform::MakePasswordVerifier(u"Line-7"_qs)); // salted
    // Malformed verifiers: one without separators, 0 and then 99999999 in the second field, an
    // empty third field, a last field that is not Base64, and another scheme name. The format test
    // and the password check must both refuse them.
    for (const char* bad :
         {"TGluZS03", "pbkdf2-sha256$0$c2FsdA==$a2V5", "pbkdf2-sha256$99999999$c2FsdA==$a2V5",
          "pbkdf2-sha256$10$$a2V5", "pbkdf2-sha256$10$c2FsdA==$!!", "md5$10$c2FsdA==$a2V5"}) {
        EXPECT_FALSE(platform::IsPasswordVerifier(QString::fromLatin1(bad))) << bad;
        EXPECT_FALSE(platform::CheckPasswordVerifier(u"key"_qs, QString::fromLatin1(bad))) << bad;
    }
}

TEST(Crypto, ConstantTimeEqual) {
    EXPECT_TRUE(platform::ConstantTimeEqual("abc", "abc"));
    EXPECT_FALSE(platform::ConstantTimeEqual("abc", "abd"));
    // Different lengths compare unequal, even where the shorter value is a prefix of the longer.
    EXPECT_FALSE(platform::ConstantTimeEqual("abc", "abcd"));
    EXPECT_TRUE(platform::ConstantTimeEqual({}, {}));
}

} // namespace
