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

// Deciphers a protected inner image after its header where it lies, takes the password out and leaves the
// plain document (library head, header, body). False when it is too short.
bool Decipher(QByteArray& inner, qsizetype bodyAt, QString& password) {
    if (inner.size() < bodyAt + kRandomLength + 4)
        return false;
    std::uint8_t* rest = Bytes(inner) + bodyAt + kRandomLength;
    const qsizetype restSize = inner.size() - bodyAt - kRandomLength;
    platform::Rc4Cipher rc4(platform::Md5(inner.mid(bodyAt, kRandomLength)));
    rc4.Apply(reinterpret_cast<char*>(rest), restSize);
    const std::uint32_t length = qFromLittleEndian<std::uint32_t>(rest);
    if (length % 2 != 0 || length > std::uint32_t(restSize - 4))
        return false;
    password = QString(qsizetype(length / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < password.size(); ++i)
        password[i] = QChar(qFromLittleEndian<char16_t>(rest + 4 + 2 * i));
    // The head moves up against the body; the bytes before it then leave the front of the buffer, which
    // costs no copy of the body.
    const qsizetype skip = kRandomLength + 4 + qsizetype(length);
    std::memmove(Bytes(inner) + skip, inner.constData(), size_t(bodyAt));
    inner.remove(0, skip);
    return true;
}

// The plain document (library head, header, body) of a file, and its password.
bool PlainDocument(const QString& path, int headerLength, bool libraryMode, QByteArray& plain,
                   QString& password, qsizetype& headerAt) {
    Image image;
    if (!OpenImage(path, headerLength, libraryMode, image))
        return false;
    headerAt = image.headerAt;
    if (image.wrapped && !Decipher(image.inner, image.headerAt + headerLength, password))
        return false;
    plain = std::move(image.inner);
    return true;
}

// The file form of a plain document: as it is without the encrypted flag; otherwise built in one buffer of
// the file's size, the inner image placed at its end, enciphered there and transformed towards the front.
// The buffer is kept per thread for the next save: a fresh one of a document's size costs a page fault for
// every page written, more than the cipher itself.
const QByteArray& FileForm(const QByteArray& plain, qsizetype headerAt, int headerLength, int flagPos,
                           const QString& password) {
    const qsizetype bodyAt = headerAt + headerLength;
    if (!FlagSet(plain.constData() + headerAt, flagPos))
        return plain;
    const qsizetype bodySize = plain.size() - bodyAt;
    const qsizetype passwordBytes = password.size() * 2;
    const qsizetype innerSize = bodyAt + kRandomLength + 4 + passwordBytes + bodySize;
    const qsizetype outerSize = kOuterMark.size() + ForwardSize(innerSize);
    thread_local QByteArray outer;
    outer.resize(outerSize);
    std::uint8_t* inner = Bytes(outer) + (outerSize - innerSize);
    std::memcpy(inner, plain.constData(), size_t(bodyAt));
    const QByteArray random = platform::RandomBytes(kRandomLength);
    std::memcpy(inner + bodyAt, random.constData(), kRandomLength);
    std::uint8_t* clear = inner + bodyAt + kRandomLength;
    qToLittleEndian<std::uint32_t>(std::uint32_t(passwordBytes), clear);
    qToLittleEndian<char16_t>(password.utf16(), password.size(), clear + 4);
    std::memcpy(clear + 4 + passwordBytes, plain.constData() + bodyAt, size_t(bodySize));
    platform::Rc4Cipher rc4(platform::Md5(random));
    rc4.Apply(reinterpret_cast<char*>(clear), 4 + passwordBytes + bodySize);
    Forward(inner, innerSize, Bytes(outer) + kOuterMark.size());
    std::memcpy(outer.data(), kOuterMark.constData(), size_t(kOuterMark.size()));
    return outer;
}

// Rewrites a file with the two flag bytes around flagPos set to value.
int RewriteWithFlags(const QString& path, const QString* newPassword, int headerLength, int flagPos,
                     char value) {
    if (flagPos < 1 || headerLength < flagPos + 1)
        return 0;
    QByteArray plain;
    QString password;
    qsizetype headerAt = 0;
    if (!PlainDocument(path, headerLength, false, plain, password, headerAt))
        return 0;
    plain[headerAt + flagPos - 1] = value;
    plain[headerAt + flagPos] = value;
    const QByteArray& bytes =
        FileForm(plain, headerAt, headerLength, flagPos, newPassword ? *newPassword : password);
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
                          int libraryMode, QString& password, const QString& token) {
    if (token != CallToken() || flagPos < 0 || flagPos >= headerLength)
        return 0;
    QByteArray bytes;
    QString stored;
    qsizetype headerAt = 0;
    if (!PlainDocument(path, headerLength, libraryMode != 0, bytes, stored, headerAt))
        return 0;
    plain.Attach(std::move(bytes));
    if (!stored.isEmpty())
        password = stored;
    return 1;
}

int CCrypter::EncryptProg(const CMemFile& plain, const QString& path, const QString& password,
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
    return platform::SaveFileAtomic(path, FileForm(bytes, headerAt, headerLength, flagPos, password)) ? 1 : 0;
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
    QString password;
    return Decipher(image.inner, image.headerAt + headerLength, password) ? DocumentForm::Protected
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
    Image image;
    if (!OpenImage(path, headerLength, false, image))
        return 0;
    QString stored;
    if (image.wrapped && !Decipher(image.inner, image.headerAt + headerLength, stored))
        return 0;
    const bool same =
        form == 1 ? g_WideToUTF8(stored, -1, kCodePageAnsi) == g_WideToUTF8(password, -1, kCodePageAnsi)
                  : stored == password;
    match = same ? 1 : 0;
    return 1;
}

int CCrypter::EncryptFileW(const QString& path, const QString& password, int headerLength, int flagPos) {
    return RewriteWithFlags(path, &password, headerLength, flagPos, 1);
}

int CCrypter::DecryptFileW(const QString& path, int headerLength, int flagPos, const QString& token) {
    if (token != CallToken())
        return 0;
    return RewriteWithFlags(path, nullptr, headerLength, flagPos, 0);
}
