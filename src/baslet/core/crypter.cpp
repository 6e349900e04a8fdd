#include "baslet/core/crypter.h"

#include "baslet/core/codepagehelpers.h"
#include "baslet/core/sharedtypes.h"
#include "platform/crypto.h"
#include "platform/file.h"
#include "platform/fileutil.h"
#include "platform/settings.h"

#include <QFile>
#include <QtEndian>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Built-in default of the call token (34 characters); installations may set their own.
constexpr QStringView kDefaultCallToken = u"Ladrion-Baslet-DocumentCipher-0116";
static_assert(kDefaultCallToken.size() == 34);

const QByteArray kOuterMark("\xFF\xFE", 2);
constexpr int kRandomLength = 16;

// Block transform constants. A 24-bit group is multiplied by an odd factor (invertible modulo 2^24),
// offset, spread over four bytes of six bits, each tagged in its top two bits with its place in the group
// and masked; trailing bytes are masked by their place.
constexpr std::uint32_t kFactor = 0x2F6A3B;
constexpr std::uint32_t kOffset = 0x5A1C47;
constexpr std::array<std::uint8_t, 4> kGroupMask = {0x15, 0x2A, 0x33, 0x0C};
constexpr std::array<std::uint8_t, 2> kTailMask = {0xA7, 0x5C};
constexpr std::uint32_t kMask24 = 0xFFFFFF;

constexpr std::uint32_t InverseMod24(std::uint32_t a) {
    std::uint32_t x = a; // Newton: each step doubles the correct low bits
    for (int i = 0; i < 5; ++i)
        x = (x * (2 - a * x)) & kMask24;
    return x;
}
constexpr std::uint32_t kInverse = InverseMod24(kFactor);
static_assert(((kFactor * kInverse) & kMask24) == 1);

QByteArray MarkerBytes() {
    QByteArray marker;
    marker.append(char(ZQM::kProductMarkerLength));
    marker.append('\0');
    marker.append(ZQM::kProductMarker.toLatin1());
    return marker;
}

bool ReadWhole(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// The block transform works between raw buffers so that documents are changed where they lie. Forward
// reads each group of 3 before it writes its 4, so out may start below in by as much as the growth
// (ForwardSize(n) - n); Inverse reads each group of 4 before it writes its 3, so out may equal or precede in.
constexpr qsizetype ForwardSize(qsizetype n) {
    return n / 3 * 4 + n % 3;
}

// A group's four bytes as one little-endian word: the masks, and the place tags in the top two bits.
constexpr std::uint32_t kGroupMaskWord = std::uint32_t(kGroupMask[0]) | std::uint32_t(kGroupMask[1]) << 8 |
                                         std::uint32_t(kGroupMask[2]) << 16 |
                                         std::uint32_t(kGroupMask[3]) << 24;
constexpr std::uint32_t kTagBits = 0xC0C0C0C0;
constexpr std::uint32_t kTagWord = 0xC0804000;

void Forward(const std::uint8_t* in, qsizetype n, std::uint8_t* out) {
    const qsizetype groups = n / 3;
    for (qsizetype g = 0; g < groups; ++g, in += 3, out += 4) {
        const std::uint32_t v = std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
        const std::uint32_t w = (v * kFactor + kOffset) & kMask24;
        const std::uint32_t word =
            ((w >> 18) | ((w >> 12) & 0x3F) << 8 | ((w >> 6) & 0x3F) << 16 | (w & 0x3F) << 24) ^
            (kGroupMaskWord | kTagWord);
        qToLittleEndian(word, out);
    }
    for (qsizetype t = 0; t < n % 3; ++t)
        out[t] = in[t] ^ kTailMask[std::size_t(t)];
}

// False for data the forward transform cannot have produced (a tail of 3, a byte in the wrong place).
bool Inverse(const std::uint8_t* in, qsizetype n, std::uint8_t* out) {
    const qsizetype groups = n / 4;
    if (n % 4 == 3)
        return false;
    for (qsizetype g = 0; g < groups; ++g, in += 4, out += 3) {
        const std::uint32_t word = qFromLittleEndian<std::uint32_t>(in);
        if ((word & kTagBits) != kTagWord)
            return false;
        const std::uint32_t six = word ^ (kGroupMaskWord | kTagWord);
        const std::uint32_t w =
            (six & 0x3F) << 18 | ((six >> 8) & 0x3F) << 12 | ((six >> 16) & 0x3F) << 6 | ((six >> 24) & 0x3F);
        const std::uint32_t v = ((w - kOffset) * kInverse) & kMask24;
        out[0] = std::uint8_t(v >> 16);
        out[1] = std::uint8_t(v >> 8);
        out[2] = std::uint8_t(v);
    }
    for (qsizetype t = 0; t < n % 4; ++t)
        out[t] = in[t] ^ kTailMask[std::size_t(t)];
    return true;
}

std::uint8_t* Bytes(QByteArray& data) {
    return reinterpret_cast<std::uint8_t*>(data.data());
}

// A document file taken apart: the inner image and where its header starts.
struct Image {
    QByteArray inner;
    bool wrapped = false;
    qsizetype headerAt = 0;
};

// Undoes the outer form in the buffer the file was read into and finds the header: at the start, or in
// library mode after the library head. False when the file is unreadable, damaged or shorter than the
// header.
bool OpenImage(const QString& path, int headerLength, bool searchHeader, Image& image) {
    if (headerLength <= 0 || !ReadWhole(path, image.inner))
        return false;
    QByteArray& inner = image.inner;
    image.wrapped = inner.startsWith(kOuterMark);
    if (image.wrapped) {
        const qsizetype n = inner.size() - kOuterMark.size();
        if (!Inverse(Bytes(inner) + kOuterMark.size(), n, Bytes(inner)))
            return false;
        inner.truncate(n / 4 * 3 + n % 4);
    }
    image.headerAt = 0;
    if (searchHeader || !inner.startsWith(MarkerBytes())) {
        const qsizetype at = inner.indexOf(MarkerBytes());
        if (at >= 0)
            image.headerAt = at;
        else if (searchHeader)
            return false;
    }
    return inner.size() >= image.headerAt + headerLength;
}

bool FlagSet(const char* header, int flagPos) {
    return (flagPos >= 1 && header[flagPos - 1] != 0) || header[flagPos] != 0;
}

// The protection record of a protected file: a verifier, or in files written before the password itself.
struct StoredRecord {
    QString verifier;
    QString legacyPassword;
    bool legacy = true; // a plain file reads as the empty password of the earlier form
};

constexpr std::uint32_t kVerifierRecordBit = 0x80000000u;

// Deciphers a protected inner image after its header where it lies, takes the record out and leaves the
// plain document (library head, header, body). False when it is too short or the record is damaged.
bool Decipher(QByteArray& inner, qsizetype bodyAt, StoredRecord& record) {
    if (inner.size() < bodyAt + kRandomLength + 4)
        return false;
    std::uint8_t* rest = Bytes(inner) + bodyAt + kRandomLength;
    const qsizetype restSize = inner.size() - bodyAt - kRandomLength;
    platform::Rc4Cipher rc4(platform::Md5(inner.mid(bodyAt, kRandomLength)));
    rc4.Apply(reinterpret_cast<char*>(rest), restSize);
    const std::uint32_t word = qFromLittleEndian<std::uint32_t>(rest);
    record.legacy = (word & kVerifierRecordBit) == 0;
    const std::uint32_t length = word & ~kVerifierRecordBit;
    if (length > std::uint32_t(restSize - 4) || (record.legacy && length % 2 != 0))
        return false;
    if (record.legacy) {
        record.legacyPassword = QString(qsizetype(length / 2), Qt::Uninitialized);
        for (qsizetype i = 0; i < record.legacyPassword.size(); ++i)
            record.legacyPassword[i] = QChar(qFromLittleEndian<char16_t>(rest + 4 + 2 * i));
    } else {
        record.verifier = QString::fromLatin1(reinterpret_cast<const char*>(rest + 4), qsizetype(length));
        if (!platform::IsPasswordVerifier(record.verifier))
            return false;
    }
    // The head moves up against the body; the bytes before it then leave the front of the buffer, which
    // costs no copy of the body.
    const qsizetype skip = kRandomLength + 4 + qsizetype(length);
    std::memmove(Bytes(inner) + skip, inner.constData(), size_t(bodyAt));
    inner.remove(0, skip);
    return true;
}

// The plain document (library head, header, body) of a file, and its record.
bool PlainDocument(const QString& path, int headerLength, bool libraryMode, QByteArray& plain,
                   StoredRecord& record, qsizetype& headerAt) {
    Image image;
    if (!OpenImage(path, headerLength, libraryMode, image))
        return false;
    headerAt = image.headerAt;
    if (image.wrapped && !Decipher(image.inner, image.headerAt + headerLength, record))
        return false;
    plain = std::move(image.inner);
    return true;
}

// The file form of a plain document: as it is without the encrypted flag; otherwise built in one buffer of
// the file's size, the inner image placed at its end, enciphered there and transformed towards the front.
// The buffer is kept per thread for the next save: a fresh one of a document's size costs a page fault for
// every page written, more than the cipher itself.
const QByteArray& FileForm(const QByteArray& plain, qsizetype headerAt, int headerLength, int flagPos,
                           const QString& verifier) {
    const qsizetype bodyAt = headerAt + headerLength;
    if (!FlagSet(plain.constData() + headerAt, flagPos))
        return plain;
    const QByteArray record = verifier.toLatin1();
    const qsizetype bodySize = plain.size() - bodyAt;
    const qsizetype innerSize = bodyAt + kRandomLength + 4 + record.size() + bodySize;
    const qsizetype outerSize = kOuterMark.size() + ForwardSize(innerSize);
    thread_local QByteArray outer;
    outer.resize(outerSize);
    std::uint8_t* inner = Bytes(outer) + (outerSize - innerSize);
    std::memcpy(inner, plain.constData(), size_t(bodyAt));
    const QByteArray random = platform::RandomBytes(kRandomLength);
    std::memcpy(inner + bodyAt, random.constData(), kRandomLength);
    std::uint8_t* clear = inner + bodyAt + kRandomLength;
    // No record: the empty password of files written before, which needs no verifier.
    qToLittleEndian<std::uint32_t>(record.isEmpty() ? 0u : std::uint32_t(record.size()) | kVerifierRecordBit,
                                   clear);
    std::memcpy(clear + 4, record.constData(), size_t(record.size()));
    std::memcpy(clear + 4 + record.size(), plain.constData() + bodyAt, size_t(bodySize));
    platform::Rc4Cipher rc4(platform::Md5(random));
    rc4.Apply(reinterpret_cast<char*>(clear), 4 + record.size() + bodySize);
    Forward(inner, innerSize, Bytes(outer) + kOuterMark.size());
    std::memcpy(outer.data(), kOuterMark.constData(), size_t(kOuterMark.size()));
    return outer;
}

// Whether the typed password (in the check's form) matches a file's record. Records of files written
// before are compared as bytes in constant time: UTF-16 in form 0, legacy code page bytes in form 1.
bool RecordMatches(const StoredRecord& record, const QString& typed, platform::PasswordVerifierCheck& check,
                   int form) {
    if (record.legacy) {
        const auto bytes = [form](const QString& text) {
            return form == 1 ? g_WideToUTF8(text, -1, kCodePageAnsi)
                             : QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        };
        return platform::ConstantTimeEqual(bytes(record.legacyPassword), bytes(typed));
    }
    return check.Matches(record.verifier);
}

// Rewrites a file with the two flag bytes around flagPos set: protected under the verifier, or plain when
// it is null; only when accept takes the file's record.
template <typename Accept>
int RewriteWithFlags(const QString& path, const QString* verifier, int headerLength, int flagPos,
                     Accept accept) {
    if (flagPos < 1 || headerLength < flagPos + 1)
        return 0;
    QByteArray plain;
    StoredRecord record;
    qsizetype headerAt = 0;
    if (!PlainDocument(path, headerLength, false, plain, record, headerAt) || !accept(record))
        return 0;
    const char value = verifier ? 1 : 0;
    plain[headerAt + flagPos - 1] = value;
    plain[headerAt + flagPos] = value;
    const QByteArray& bytes =
        FileForm(plain, headerAt, headerLength, flagPos, verifier ? *verifier : QString());
    return platform::SaveFileAtomic(path, bytes) ? 1 : 0;
}

std::unique_ptr<CCrypter>& TheInstance() {
    static std::unique_ptr<CCrypter> instance;
    return instance;
}

} // namespace

CCrypter::CCrypter()
    : m_strToken(platform::Settings().ReadString(u"Settings"_qs, u"CipherCallToken"_qs,
                                                 kDefaultCallToken.toString())) {}

CCrypter* CCrypter::Instance() {
    auto& instance = TheInstance();
    if (!instance)
        instance.reset(new CCrypter);
    return instance.get();
}

void CCrypter::Destroy() {
    TheInstance().reset();
}

QString CCrypter::CallToken() {
    return Instance()->m_strToken;
}

int CCrypter::DecryptProg(const QString& path, CMemFile& plain, int headerLength, int flagPos,
                          int libraryMode, CProtection* protection, const QString& token) {
    if (token != CallToken() || flagPos < 0 || flagPos >= headerLength)
        return 0;
    QByteArray bytes;
    StoredRecord record;
    qsizetype headerAt = 0;
    if (!PlainDocument(path, headerLength, libraryMode != 0, bytes, record, headerAt))
        return 0;
    plain.Attach(std::move(bytes));
    if (protection && !record.verifier.isEmpty())
        protection->m_strVerifier = record.verifier;
    else if (protection && !record.legacyPassword.isEmpty())
        *protection = CProtection::FromPassword(record.legacyPassword);
    return 1;
}

int CCrypter::EncryptProg(const CMemFile& plain, const QString& path, const CProtection& protection,
                          int headerLength, int flagPos, int libraryMode) {
    const QByteArray& bytes = plain.Data();
    if (flagPos < 0 || flagPos >= headerLength)
        return 0;
    qsizetype headerAt = 0;
    if (libraryMode) {
        headerAt = bytes.indexOf(MarkerBytes());
        if (headerAt < 0)
            return 0;
    }
    if (bytes.size() < headerAt + headerLength)
        return 0;
    return platform::SaveFileAtomic(
               path, FileForm(bytes, headerAt, headerLength, flagPos, protection.m_strVerifier))
               ? 1
               : 0;
}

bool CCrypter::IsCrypted(const QString& path, int headerLength, int& mark) {
    Image image;
    // Without a document header there is no mark to read: bytes of a damaged file are no protection.
    if (headerLength < 3 || !OpenImage(path, headerLength, true, image))
        return false;
    const QByteArray header = image.inner.mid(image.headerAt, headerLength);
    int value = std::uint8_t(header[headerLength - 3]);
    const int last = std::uint8_t(header[headerLength - 1]);
    if (value != 0 && last != 0 && last != 255)
        value = last;
    mark = value;
    return true;
}

CCrypter::DocumentForm CCrypter::FormOf(const QString& path, int headerLength) {
    Image image;
    if (!OpenImage(path, headerLength, true, image))
        return DocumentForm::Unreadable;
    if (!image.wrapped)
        return DocumentForm::Plain;
    StoredRecord record;
    return Decipher(image.inner, image.headerAt + headerLength, record) ? DocumentForm::Protected
                                                                        : DocumentForm::Unreadable;
}

bool CCrypter::RSA_CryptData(const QByteArray& data, int direction, QByteArray& out) {
    const auto* in = reinterpret_cast<const std::uint8_t*>(data.constData());
    const qsizetype n = data.size();
    if (direction == 1) {
        out = QByteArray(ForwardSize(n), Qt::Uninitialized);
        Forward(in, n, Bytes(out));
        return true;
    }
    out = QByteArray(n / 4 * 3 + n % 4, Qt::Uninitialized);
    if (!Inverse(in, n, Bytes(out))) {
        out.clear();
        return false;
    }
    return true;
}

int CCrypter::VerifyPSW(const QString& path, const QString& password, int headerLength, int& match,
                        int form) {
    CPasswordCheck check(password);
    return VerifyPSW(path, check, headerLength, match, form);
}

int CCrypter::VerifyPSW(const QString& path, CPasswordCheck& check, int headerLength, int& match, int form) {
    Image image;
    if (!OpenImage(path, headerLength, false, image))
        return 0;
    StoredRecord record;
    if (image.wrapped && !Decipher(image.inner, image.headerAt + headerLength, record))
        return 0;
    const int f = form == 1 ? 1 : 0;
    match = RecordMatches(record, check.m_strTyped[f], check.m_Check[f], f) ? 1 : 0;
    return 1;
}

int CCrypter::EncryptFileW(const QString& path, const QString& password, int headerLength, int flagPos) {
    return EncryptFileW(path, CProtection::FromPassword(password), headerLength, flagPos);
}

int CCrypter::EncryptFileW(const QString& path, const CProtection& protection, int headerLength,
                           int flagPos) {
    return RewriteWithFlags(path, &protection.m_strVerifier, headerLength, flagPos,
                            [](const StoredRecord&) { return true; });
}

int CCrypter::DecryptFileW(const QString& path, const QString& password, int headerLength, int flagPos) {
    CPasswordCheck check(password);
    return DecryptFileW(path, check, headerLength, flagPos);
}

int CCrypter::DecryptFileW(const QString& path, CPasswordCheck& check, int headerLength, int flagPos) {
    return RewriteWithFlags(path, nullptr, headerLength, flagPos, [&check](const StoredRecord& record) {
        for (int form : {0, 1}) {
            if (RecordMatches(record, check.m_strTyped[form], check.m_Check[form], form))
                return true;
        }
        return false;
    });
}

CProtection CProtection::FromPassword(const QString& password) {
    CProtection protection;
    if (!password.isEmpty())
        protection.m_strVerifier = platform::MakePasswordVerifier(password);
    return protection;
}

namespace {

// The typed password as it reads after a trip through the legacy code page.
QString ThroughCodePage(const QString& password) {
    return g_UTF8ToWide(g_WideToUTF8(password, -1, kCodePageAnsi), -1, kCodePageAnsi);
}

} // namespace

CPasswordCheck::CPasswordCheck(const QString& password)
    : m_strTyped{password, ThroughCodePage(password)}, m_Check{
                                                           platform::PasswordVerifierCheck(m_strTyped[0]),
                                                           platform::PasswordVerifierCheck(m_strTyped[1])} {}
