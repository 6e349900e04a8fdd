/*
 * Sends documents through CCrypter, plain and protected, and checks what lies on disk and what
 * comes back. A document is a 27-byte header and a body: with its flags clear it is stored as it
 * is, with them set it goes behind FF FE in a transformed form, together with a protection record.
 * EncryptProg and DecryptProg work between memory and a file, EncryptFileW and DecryptFileW change
 * a file in place and adapt its flags, and VerifyPSW only tests a password. Refused in-place calls
 * must leave the file untouched.
 */
#include "baslet/core/crypter.h"
#include "baslet/core/sharedtypes.h"
#include "legacyprotection.h"
#include "platform/crypto.h"
#include "platform/file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int H = ZQM::kDocHeaderLength; // 27
constexpr int F = ZQM::kDocCryptFlagPos; // 11

// A document header written by hand: u16 6, "ZEVARO", u16 116, encrypted flag, second flag, crypt mode,
// system-FB flag, 13 reserved bytes 0xFF.
QByteArray Header(char encrypted, char second = 0, char mode = 0) {
    // The first 2 + 6 + 2 bytes put the encrypted flag at byte 10 and the second flag at byte 11,
    // which is F; 14 bytes and the 13 reserved ones make up H. The length 10 is given because the
    // text contains zero bytes, where a plain C string would end.
    QByteArray h("\x06\x00ZEVARO\x74\x00", 10);
    h.append(encrypted);
    h.append(second);
    h.append(mode);
    h.append('\0');
    h.append(QByteArray(13, '\xFF'));
    return h;
}

CProtection P(const QString& password) {
    return CProtection::FromPassword(password);
}

// True only if the file could be read and the password fits, so a false result does not tell an
// unreadable file from a wrong password.
bool Matches(const QString& path, const QString& password, int form = 0) {
    int match = -1;
    return CCrypter::VerifyPSW(path, password, H, match, form) == 1 && match == 1;
}

const QByteArray kBody("\x01\x02\x03 ladder body with several bytes \xFE\xFF", 36);

class CrypterTest : public ::testing::Test {
protected:
    // Returns the full path. The file is closed, and so written out, by the time the caller gets
    // it.
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CrypterTest, PlainDocumentIsWrittenAsItIs) {
    const QByteArray doc = Header(0) + kBody;
    const QString path = dir.filePath(u"Main.ld"_qs);
    // The header's flags are clear, so the protection given here is not used and no FF FE goes in
    // front.
    ASSERT_EQ(CCrypter::EncryptProg(CMemFile(doc), path, P(u"unused"_qs), H, F, 0), 1);
    EXPECT_EQ(Read(path), doc);
    CMemFile plain;
    const CProtection before = P(u"before"_qs);
    CProtection protection = before;
    ASSERT_EQ(CCrypter::DecryptProg(path, plain, H, F, 0, &protection, CCrypter::CallToken()), 1);
    EXPECT_EQ(plain.Data(), doc);
    // A plain file has no protection to hand back, so the caller's value stays as it was.
    EXPECT_EQ(protection, before);
    int mark = -1;
    ASSERT_TRUE(CCrypter::IsCrypted(path, ZQM::kDocProtectTestLength, mark));
    EXPECT_EQ(mark, 0);
}

TEST_F(CrypterTest, ProtectedDocumentRoundTrip) {
    const QByteArray doc = Header(1, 1) + kBody;
    const QString path = dir.filePath(u"Sub.ld"_qs);
    const CProtection protection = P(u"s3cr\u00e9t"_qs);
    ASSERT_EQ(CCrypter::EncryptProg(CMemFile(doc), path, protection, H, F, 0), 1);
    const QByteArray stored = Read(path);
    EXPECT_TRUE(stored.startsWith("\xFF\xFE"));
    // Neither the body nor the text in the header may be readable on disk.
    EXPECT_FALSE(stored.contains("ladder body"));
    EXPECT_FALSE(stored.contains("ZEVARO"));

    CMemFile plain;
    CProtection read;
    ASSERT_EQ(CCrypter::DecryptProg(path, plain, H, F, 0, &read, CCrypter::CallToken()), 1);
    EXPECT_EQ(plain.Data(), doc);
    EXPECT_EQ(read, protection);
    EXPECT_TRUE(Matches(path, u"s3cr\u00e9t"_qs));
    // The memory file comes back rewound, so the caller can read it from the start.
    EXPECT_EQ(plain.GetPosition(), 0);

    int mark = -1;
    ASSERT_TRUE(CCrypter::IsCrypted(path, ZQM::kDocProtectTestLength, mark));
    EXPECT_EQ(mark, 1);
    // Two encryptions of the same document differ (fresh random key).
    const QString again = dir.filePath(u"Sub2.ld"_qs);
    ASSERT_EQ(CCrypter::EncryptProg(CMemFile(doc), again, protection, H, F, 0), 1);
    EXPECT_NE(Read(again), stored);
}

TEST_F(CrypterTest, CryptModeOfAProtectedLibraryUnit) {
    const QString path = dir.filePath(u"Lib.ld"_qs);
    ASSERT_EQ(CCrypter::EncryptProg(CMemFile(Header(1, 1, 2) + kBody), path, CProtection(), H, F, 0), 1);
    int mark = 0;
    ASSERT_TRUE(CCrypter::IsCrypted(path, ZQM::kDocProtectTestLength, mark));
    // The mark is the crypt mode 2 from the header, although that header is stored transformed.
    // Mode 0 in the test above and mode 255 below both give 1.
    EXPECT_EQ(mark, 2);
    const QString plainMode255 = Write(u"p.ld"_qs, Header(1, 0, char(0xFF)) + kBody);
    ASSERT_TRUE(CCrypter::IsCrypted(plainMode255, ZQM::kDocProtectTestLength, mark));
    EXPECT_EQ(mark, 1);
    EXPECT_FALSE(CCrypter::IsCrypted(dir.filePath(u"none"_qs), ZQM::kDocProtectTestLength, mark));
}

TEST_F(CrypterTest, AFileWithoutAHeaderOrWithABrokenProtectedFormIsNoProtectedDocument) {
    const QString plain = Write(u"plain.ld"_qs, Header(0) + kBody);
    const QString protectedFile = dir.filePath(u"prot.ld"_qs);
    ASSERT_EQ(CCrypter::EncryptProg(CMemFile(Header(1, 1) + kBody), protectedFile, P(u"pw"_qs), H, F, 0), 1);
    const QByteArray stored = Read(protectedFile);
    // Bytes that happen to sit where a header's protection mark would be.
    const QString overwritten = Write(u"text.ld"_qs, QByteArray("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // Behind FF FE, 40 transformed bytes give back 30: the 27 of the header and only 3 of the 16
    // random bytes that the key is made from.
    const QString cut = Write(u"cut.ld"_qs, stored.left(2 + 40)); // header whole, password cut off
    const QString shortFile = Write(u"short.ld"_qs, Header(0).left(10));

    const struct {
        QString path;
        CCrypter::DocumentForm form;
        bool crypted;
        int mark;
    } cases[] = {
        {plain, CCrypter::DocumentForm::Plain, true, 0},
        {protectedFile, CCrypter::DocumentForm::Protected, true, 1},
        {overwritten, CCrypter::DocumentForm::Unreadable, false, 0},
        {cut, CCrypter::DocumentForm::Unreadable, true, 1},
        {shortFile, CCrypter::DocumentForm::Unreadable, false, 0},
        {dir.filePath(u"none"_qs), CCrypter::DocumentForm::Unreadable, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CCrypter::FormOf(c.path, H), c.form) << c.path.toStdString();
        int mark = 0;
        // The cut file still answers true with mark 1, since the header is enough for this call,
        // while FormOf also needs the part behind it.
        EXPECT_EQ(CCrypter::IsCrypted(c.path, ZQM::kDocProtectTestLength, mark), c.crypted)
            << c.path.toStdString();
        EXPECT_EQ(mark, c.mark) << c.path.toStdString();
    }
}

TEST_F(CrypterTest, LibraryModeKeepsTheLibraryHeadInFront) {
    // Sixteen bytes: two 32-bit numbers, then a string as MFC archives write it, with FF FE FF,
    // the length 2 and two UTF-16 characters. The document header therefore starts at byte 16.
    const QByteArray libraryHead("\x04\x00\x00\x00\x02\x00\x00\x00\xFF\xFE\xFF\x02P\x00I\x00", 16);
    const QByteArray doc = libraryHead + Header(1, 1) + kBody;
    const QString path = dir.filePath(u"Fb.ld"_qs);
    const CProtection protection = P(u"pw"_qs);
    // The last argument, 1, announces the library head; H and F are passed just as for a document
    // without one.
    ASSERT_EQ(CCrypter::EncryptProg(CMemFile(doc), path, protection, H, F, 1), 1);
    CMemFile plain;
    CProtection read;
    ASSERT_EQ(CCrypter::DecryptProg(path, plain, H, F, 1, &read, CCrypter::CallToken()), 1);
    EXPECT_EQ(plain.Data(), doc);
    EXPECT_EQ(read, protection);
}

TEST_F(CrypterTest, VerifyPasswordReportsReadabilityAndMatch) {
    const QString path = dir.filePath(u"V.ld"_qs);
    ASSERT_EQ(CCrypter::EncryptProg(CMemFile(Header(1, 1) + kBody), path, P(u"abc"_qs), H, F, 0), 1);
    // Form 0 compares the password as Unicode text, form 1 in the legacy code page. For plain
    // ASCII letters both must give the same answer.
    for (int form : {0, 1}) {
        int match = -1;
        EXPECT_EQ(CCrypter::VerifyPSW(path, u"abc"_qs, H, match, form), 1);
        EXPECT_EQ(match, 1);
        // The return value 1 says only that the file could be read; the wrong password shows in
        // match alone.
        EXPECT_EQ(CCrypter::VerifyPSW(path, u"abd"_qs, H, match, form), 1);
        EXPECT_EQ(match, 0);
    }
    int match = -1;
    EXPECT_EQ(CCrypter::VerifyPSW(Write(u"short.ld"_qs, Header(0).left(20)), u"abc"_qs, H, match, 0), 0);
    EXPECT_EQ(CCrypter::VerifyPSW(dir.filePath(u"none"_qs), u"abc"_qs, H, match, 0), 0);
    // Neither of the failed calls may write to match.
    EXPECT_EQ(match, -1);
}

TEST_F(CrypterTest, EncryptAndDecryptFileInPlace) {
    const QByteArray original = Header(0) + kBody;
    const QString path = Write(u"Unit.ld"_qs, original);
    // The call sets the flags itself: the plain header on disk becomes Header(1, 1) inside the
    // protected file.
    ASSERT_EQ(CCrypter::EncryptFileW(path, u"pw1"_qs, H, F), 1);
    const QByteArray stored = Read(path);
    EXPECT_TRUE(stored.startsWith("\xFF\xFE"));
    CMemFile plain;
    // Null is accepted where the caller does not want the protection.
    ASSERT_EQ(CCrypter::DecryptProg(path, plain, H, F, 0, nullptr, CCrypter::CallToken()), 1);
    EXPECT_EQ(plain.Data(), Header(1, 1) + kBody); // the two bytes around F set
    EXPECT_TRUE(Matches(path, u"pw1"_qs));

    EXPECT_EQ(CCrypter::DecryptFileW(path, u"pw2"_qs, H, F), 0);
    EXPECT_EQ(Read(path), stored);
    ASSERT_EQ(CCrypter::DecryptFileW(path, u"pw1"_qs, H, F), 1);
    // Decrypting clears both flags again, so the file equals the original byte for byte.
    EXPECT_EQ(Read(path), original);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"Unit.ld"_qs}); // no temporary left
}

TEST_F(CrypterTest, RefusalsLeaveFilesAlone) {
    const QByteArray doc = Header(1, 1) + kBody;
    const QString path = dir.filePath(u"R.ld"_qs);
    ASSERT_EQ(CCrypter::EncryptProg(CMemFile(doc), path, P(u"pw"_qs), H, F, 0), 1);
    const QByteArray stored = Read(path);

    CMemFile plain(QByteArray("kept"));
    const CProtection kept = P(u"kept"_qs);
    CProtection password = kept;
    // With a wrong token the call must give up before it touches either output, although the file
    // itself is good.
    EXPECT_EQ(CCrypter::DecryptProg(path, plain, H, F, 0, &password, u"not the token"_qs), 0);
    EXPECT_EQ(plain.Data(), QByteArray("kept"));
    EXPECT_EQ(password, kept);
    // A memory file shorter than the header, and headerLength < flagPos.
    EXPECT_EQ(CCrypter::EncryptProg(CMemFile(doc.left(H - 1)), path, kept, H, F, 0), 0);
    // A header of 5 bytes would end before the flag at byte 11.
    EXPECT_EQ(CCrypter::EncryptFileW(path, u"pw"_qs, 5, F), 0);
    EXPECT_EQ(Read(path), stored);
    // Damaged protected forms.
    // Cut into the protection record, past the body (36 bytes, 48 once transformed).
    const QString cut = Write(u"cut.ld"_qs, stored.left(stored.size() - 48 - 41));
    EXPECT_EQ(CCrypter::DecryptProg(cut, plain, H, F, 0, &password, CCrypter::CallToken()), 0);
    QByteArray flipped = stored;
    // Byte 5 is the last one of the first 4-byte block behind FF FE. Changing its top two bits is
    // enough to make reading fail.
    flipped[5] = char(flipped[5] ^ 0xC0);
    const QString bad = Write(u"bad.ld"_qs, flipped);
    EXPECT_EQ(CCrypter::DecryptProg(bad, plain, H, F, 0, &password, CCrypter::CallToken()), 0);
    EXPECT_EQ(
        CCrypter::DecryptProg(dir.filePath(u"none"_qs), plain, H, F, 0, &password, CCrypter::CallToken()), 0);
    EXPECT_EQ(CCrypter::DecryptProg(Write(u"tiny.ld"_qs, Header(0).left(26)), plain, H, F, 0, &password,
                                    CCrypter::CallToken()),
              0);
}

TEST(Crypter, CallTokenHas34Characters) {
    EXPECT_EQ(CCrypter::CallToken().size(), 34);
}

TEST(Crypter, BlockTransform) {
    // The sizes 0 to 10 cover empty input, input shorter than one group and each possible tail.
    for (int n = 0; n <= 10; ++n) {
        QByteArray data;
        for (int i = 0; i < n; ++i)
            data.append(char(i * 37 + 5));
        QByteArray enc;
        ASSERT_TRUE(CCrypter::RSA_CryptData(data, 1, enc));
        // Each full group of 3 bytes becomes 4, and the rest keeps its size: 10 bytes give 3 * 4 +
        // 1 = 13, and 2 bytes stay 2.
        EXPECT_EQ(enc.size(), (n / 3) * 4 + n % 3);
        if (n >= 3) {
            EXPECT_NE(enc.left(3), data.left(3));
        }
        // Old content must be replaced rather than added to, also when the result is empty.
        QByteArray dec(QByteArray("stale"));
        ASSERT_TRUE(CCrypter::RSA_CryptData(enc, 0, dec));
        EXPECT_EQ(dec, data);
    }
    QByteArray out("stale");
    EXPECT_FALSE(CCrypter::RSA_CryptData(QByteArray(7, '\0'), 0, out)); // 4 + 3: a tail of 3 cannot occur
    EXPECT_FALSE(CCrypter::RSA_CryptData(QByteArray(4, '\0'), 0, out)); // wrong place tags
    // A failed call leaves the output empty, neither stale nor half filled.
    EXPECT_TRUE(out.isEmpty());
}

// The stored form: FF FE, then the block transform of the header, 16 random bytes and, under RC4 keyed with
// their MD5, the protection record and the body. Files of the earlier form (the password as the record)
// keep opening; new files hold a salted verifier there and never the password.
TEST_F(CrypterTest, StoredForm) {
    QByteArray data;
    for (int i = 0; i < 14; ++i)
        data.append(char(i * 53 + 7));
    QByteArray transformed;
    ASSERT_TRUE(CCrypter::RSA_CryptData(data, 1, transformed));
    // The 14 bytes make four groups and a tail of 2, so 4 * 4 + 2 = 18 bytes or 36 hex digits. The
    // fixed value catches a change that would still pass a round trip but could no longer read
    // stored files.
    EXPECT_EQ(transformed.toHex(), QByteArray("2747a2de095990fb074791d03b6986cd24e4"));

    const QByteArray body("body!\x00\xFF", 7);
    const QString earlier =
        Write(u"earlier.ld"_qs,
              QByteArray::fromHex(
                  "fffe0c5da7c92b44aece346da3cf2956b5ce306487c01f41bbc01f41bbc01f41bbc01f41bbc0054483f2"
                  "037791ec2e748aed1141a3c20d4ba7fb0c6e85c3096fadce375fa6dc1f60befb137faadd2249a0ec"));
    CMemFile plain;
    CProtection protection;
    ASSERT_EQ(CCrypter::DecryptProg(earlier, plain, H, F, 0, &protection, CCrypter::CallToken()), 1);
    EXPECT_EQ(plain.Data(), Header(1, 1) + body);
    // The earlier form hands back a protection too, and the loop below stores it in the new files.
    EXPECT_FALSE(protection.IsEmpty());

    // Bodies that leave each of the transform's tails, taken apart with the primitives. Saving the earlier
    // file's document with its protection moves it to the verifier form under the same password.
    for (int extra = 0; extra < 3; ++extra) {
        // Gives bodies of 7, 8 and 9 bytes, so the length of the stored data takes each remainder
        // by 3.
        const QByteArray longer = body + QByteArray(extra, 'x');
        const QString path = dir.filePath(u"new.ld"_qs);
        ASSERT_EQ(CCrypter::EncryptProg(CMemFile(Header(1, 1) + longer), path, protection, H, F, 0), 1);
        const QByteArray stored = Read(path);
        ASSERT_TRUE(stored.startsWith("\xFF\xFE"));
        QByteArray inner;
        // Drops FF FE and undoes the transform, which covers the whole rest of the file. What
        // remains is the header, the 16 random bytes from 27 on and the RC4 part from 43 on.
        ASSERT_TRUE(CCrypter::RSA_CryptData(stored.mid(2), 0, inner));
        EXPECT_EQ(inner.left(H), Header(1, 1));
        const QByteArray clear =
            platform::Rc4Cipher(platform::Md5(inner.mid(H, 16))).Apply(inner.mid(H + 16));
        const quint32 word = qFromLittleEndian<quint32>(clear.constData());
        // The length word is stored low byte first. In new files its top bit is set, and the lower
        // 31 bits hold the length of the record that follows.
        ASSERT_EQ(word & 0x80000000u, 0x80000000u);
        const QByteArray record = clear.mid(4, qsizetype(word & 0x7FFFFFFFu));
        EXPECT_TRUE(platform::IsPasswordVerifier(QString::fromLatin1(record)));
        // These are the first two letters of the password as UTF-16; they must be absent even with
        // both layers taken off.
        EXPECT_FALSE(clear.contains(QByteArray("p\0w\0", 4)));
        // The body starts right behind the record, at 4 plus its length, and runs to the end
        // without padding.
        EXPECT_EQ(clear.mid(4 + record.size()), longer) << extra;
        EXPECT_TRUE(Matches(path, u"pw\u00e9"_qs));
        EXPECT_FALSE(Matches(path, u"pw"_qs));
    }
}

// Two files protected with one password carry different salts; what the reading side hands back is the
// verifier, which matches the password without being it.
TEST_F(CrypterTest, EachProtectionHasItsOwnSalt) {
    const QString a = Write(u"A.ld"_qs, Header(0) + kBody);
    const QString b = Write(u"B.ld"_qs, Header(0) + kBody);
    ASSERT_EQ(CCrypter::EncryptFileW(a, u"same"_qs, H, F), 1);
    ASSERT_EQ(CCrypter::EncryptFileW(b, u"same"_qs, H, F), 1);
    CMemFile plain;
    CProtection pa, pb;
    ASSERT_EQ(CCrypter::DecryptProg(a, plain, H, F, 0, &pa, CCrypter::CallToken()), 1);
    ASSERT_EQ(CCrypter::DecryptProg(b, plain, H, F, 0, &pb, CCrypter::CallToken()), 1);
    // Both calls got the same password text, so only the salts can make the two protections
    // differ.
    EXPECT_NE(pa, pb);
    EXPECT_TRUE(Matches(a, u"same"_qs));
    EXPECT_TRUE(Matches(b, u"same"_qs));
    for (const QString& path : {a, b})
        EXPECT_FALSE(Read(path).contains("same"));
}

// Files of the earlier form verify in both forms and decrypt only with their password; the legacy code
// page form matches a password whose typed text differs only where the code page cannot tell.
TEST_F(CrypterTest, EarlierFormFilesVerifyAndDecrypt) {
    const QString path = dir.filePath(u"Old.ld"_qs);
    ASSERT_TRUE(WriteEarlierProtectedForm(path, Header(1, 1) + kBody, H, u"Ab 1~"_qs));
    const QByteArray stored = Read(path);
    EXPECT_TRUE(Matches(path, u"Ab 1~"_qs, 0));
    EXPECT_TRUE(Matches(path, u"Ab 1~"_qs, 1));
    // Letter case still counts in the code page form.
    EXPECT_FALSE(Matches(path, u"ab 1~"_qs, 1));
    // The password is checked before anything is written, so the file must stay as it was.
    EXPECT_EQ(CCrypter::DecryptFileW(path, u"wrong"_qs, H, F), 0);
    EXPECT_EQ(Read(path), stored);
    ASSERT_EQ(CCrypter::DecryptFileW(path, u"Ab 1~"_qs, H, F), 1);
    // Files of the earlier form also end up plain, with both flags cleared.
    EXPECT_EQ(Read(path), Header(0) + kBody);

    // A password stored with a character the legacy page lacks matches its page form only.
    const QString lossy = dir.filePath(u"Lossy.ld"_qs);
    ASSERT_TRUE(WriteEarlierProtectedForm(lossy, Header(1, 1) + kBody, H, u"x?"_qs));
    EXPECT_FALSE(Matches(lossy, u"x\u4e2d"_qs, 0));
    // In the legacy page the second character turns into a question mark, so the typed password
    // fits the stored x?, while as Unicode text the two differ.
    EXPECT_TRUE(Matches(lossy, u"x\u4e2d"_qs, 1));
}

// One check over many files of one batch derives once per salt and still tells each file's password.
TEST_F(CrypterTest, OneCheckServesABatch) {
    // The files share this one protection and with it one salt. Passing the password text to each
    // call would give each file a salt of its own, as the salt test above shows.
    const CProtection batch = P(u"batch"_qs);
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths << Write(QString(u"U%1.ld"_qs).arg(i), Header(0) + kBody);
        ASSERT_EQ(CCrypter::EncryptFileW(paths.back(), batch, H, F), 1);
    }
    const QString other = Write(u"Other.ld"_qs, Header(0) + kBody);
    ASSERT_EQ(CCrypter::EncryptFileW(other, u"other"_qs, H, F), 1);
    // Holds the typed password and is handed to all the calls below, so that work done for one
    // file can serve the next.
    CPasswordCheck check(u"batch"_qs);
    for (const QString& path : paths) {
        int match = 0;
        EXPECT_EQ(CCrypter::VerifyPSW(path, check, H, match, 0), 1);
        EXPECT_EQ(match, 1);
    }
    // This file has another salt and another password, so the check must not answer from what it
    // derived for the batch.
    EXPECT_EQ(CCrypter::DecryptFileW(other, check, H, F), 0);
    // The refusal just before must not spoil the check for the files that it does fit.
    EXPECT_EQ(CCrypter::DecryptFileW(paths[0], check, H, F), 1);
    EXPECT_EQ(Read(paths[0]), Header(0) + kBody);
}
