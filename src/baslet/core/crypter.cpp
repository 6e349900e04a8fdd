#include "baslet/core/crypter.h"

#include "baslet/core/codepagehelpers.h"
#include "baslet/core/sharedtypes.h"
#include "platform/crypto.h"
#include "platform/file.h"
#include "platform/fileutil.h"
#include "platform/settings.h"

#include <QFile>

#include <array>
#include <cstdint>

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

// A document file taken apart: the inner image and where its header starts.
struct Image {
    QByteArray inner;
    bool wrapped = false;
    qsizetype headerAt = 0;
};

// Undoes the outer form and finds the header: at the start, or in library mode after the library head.
// False when the file is unreadable, damaged or shorter than the header.
bool OpenImage(const QString& path, int headerLength, bool searchHeader, Image& image) {
    QByteArray bytes;
    if (headerLength <= 0 || !ReadWhole(path, bytes))
        return false;
    if (bytes.startsWith(kOuterMark)) {
        image.wrapped = true;
        if (!CCrypter::RSA_CryptData(bytes.mid(kOuterMark.size()), 0, image.inner))
            return false;
    } else {
        image.inner = bytes;
    }
    image.headerAt = 0;
    if (searchHeader || !image.inner.startsWith(MarkerBytes())) {
        const qsizetype at = image.inner.indexOf(MarkerBytes());
        if (at >= 0)
            image.headerAt = at;
        else if (searchHeader)
            return false;
    }
    return image.inner.size() >= image.headerAt + headerLength;
}

bool FlagSet(const QByteArray& header, int flagPos) {
    return (flagPos >= 1 && header[flagPos - 1] != 0) || header[flagPos] != 0;
}

// Splits a protected inner image after its header into password and body. False when it is too short.
bool Decipher(const QByteArray& inner, qsizetype bodyAt, QString& password, QByteArray& body) {
    if (inner.size() < bodyAt + kRandomLength + 4)
        return false;
    const QByteArray random = inner.mid(bodyAt, kRandomLength);
    platform::Rc4Cipher rc4(platform::Md5(random));
    QByteArray rest = rc4.Apply(inner.mid(bodyAt + kRandomLength));
    const std::uint32_t length = std::uint8_t(rest[0]) | std::uint8_t(rest[1]) << 8 |
                                 std::uint8_t(rest[2]) << 16 | std::uint32_t(std::uint8_t(rest[3])) << 24;
    if (length % 2 != 0 || length > std::uint32_t(rest.size() - 4))
        return false;
    const QByteArray utf16 = rest.mid(4, qsizetype(length));
    password = QString(utf16.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < password.size(); ++i)
        password[i] = QChar(char16_t(std::uint8_t(utf16[2 * i]) | std::uint8_t(utf16[2 * i + 1]) << 8));
    body = rest.mid(4 + qsizetype(length));
    return true;
}

QByteArray Encipher(const QString& password, const QByteArray& body) {
    const QByteArray random = platform::RandomBytes(kRandomLength);
    QByteArray clear;
    const std::uint32_t length = std::uint32_t(password.size() * 2);
    for (int i = 0; i < 4; ++i)
        clear.append(char((length >> (8 * i)) & 0xFF));
    for (QChar c : password) {
        clear.append(char(c.unicode() & 0xFF));
        clear.append(char(c.unicode() >> 8));
    }
    clear.append(body);
    platform::Rc4Cipher rc4(platform::Md5(random));
    return random + rc4.Apply(clear);
}

// The plain document (library head, header, body) of a file, and its password.
bool PlainDocument(const QString& path, int headerLength, bool libraryMode, QByteArray& plain,
                   QString& password, qsizetype& headerAt) {
    Image image;
    if (!OpenImage(path, headerLength, libraryMode, image))
        return false;
    headerAt = image.headerAt;
    const qsizetype bodyAt = image.headerAt + headerLength;
    if (!image.wrapped) {
        plain = image.inner;
        return true;
    }
    QByteArray body;
    if (!Decipher(image.inner, bodyAt, password, body))
        return false;
    plain = image.inner.left(bodyAt) + body;
    return true;
}

QByteArray ProtectedOrPlain(const QByteArray& plain, qsizetype headerAt, int headerLength, int flagPos,
                            const QString& password) {
    const qsizetype bodyAt = headerAt + headerLength;
    if (!FlagSet(plain.mid(headerAt, headerLength), flagPos))
        return plain;
    const QByteArray inner = plain.left(bodyAt) + Encipher(password, plain.mid(bodyAt));
    QByteArray outer;
    CCrypter::RSA_CryptData(inner, 1, outer);
    return kOuterMark + outer;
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
    const QByteArray bytes =
        ProtectedOrPlain(plain, headerAt, headerLength, flagPos, newPassword ? *newPassword : password);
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
    plain.Attach(bytes);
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
    return platform::SaveFileAtomic(path, ProtectedOrPlain(bytes, headerAt, headerLength, flagPos, password))
               ? 1
               : 0;
}

bool CCrypter::IsCrypted(const QString& path, int headerLength, int& mark) {
    Image image;
    if (headerLength < 3 || !OpenImage(path, headerLength, false, image))
        return false;
    const QByteArray header = image.inner.mid(image.headerAt, headerLength);
    int value = std::uint8_t(header[headerLength - 3]);
    const int last = std::uint8_t(header[headerLength - 1]);
    if (value != 0 && last != 0 && last != 255)
        value = last;
    mark = value;
    return true;
}

bool CCrypter::RSA_CryptData(const QByteArray& data, int direction, QByteArray& out) {
    out.clear();
    const auto* in = reinterpret_cast<const std::uint8_t*>(data.constData());
    const qsizetype n = data.size();
    if (direction == 1) {
        const qsizetype groups = n / 3;
        out.reserve(groups * 4 + n % 3);
        for (qsizetype g = 0; g < groups; ++g) {
            const std::uint32_t v =
                std::uint32_t(in[3 * g]) << 16 | std::uint32_t(in[3 * g + 1]) << 8 | in[3 * g + 2];
            const std::uint32_t w = (v * kFactor + kOffset) & kMask24;
            for (int i = 0; i < 4; ++i) {
                const std::uint8_t six = std::uint8_t((w >> (18 - 6 * i)) & 0x3F);
                out.append(char((six ^ kGroupMask[std::size_t(i)]) | std::uint8_t(i << 6)));
            }
        }
        for (qsizetype t = groups * 3; t < n; ++t)
            out.append(char(in[t] ^ kTailMask[std::size_t(t - groups * 3)]));
        return true;
    }
    const qsizetype groups = n / 4;
    const qsizetype tail = n % 4;
    if (tail == 3)
        return false;
    out.reserve(groups * 3 + tail);
    for (qsizetype g = 0; g < groups; ++g) {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t byte = in[4 * g + i];
            if ((byte >> 6) != i) {
                out.clear();
                return false;
            }
            w = w << 6 | ((byte & 0x3F) ^ kGroupMask[std::size_t(i)]);
        }
        const std::uint32_t v = ((w - kOffset) * kInverse) & kMask24;
        out.append(char(v >> 16));
        out.append(char((v >> 8) & 0xFF));
        out.append(char(v & 0xFF));
    }
    for (qsizetype t = 0; t < tail; ++t)
        out.append(char(in[groups * 4 + t] ^ kTailMask[std::size_t(t)]));
    return true;
}

int CCrypter::VerifyPSW(const QString& path, const QString& password, int headerLength, int& match,
                        int form) {
    Image image;
    if (!OpenImage(path, headerLength, false, image))
        return 0;
    QString stored;
    if (image.wrapped) {
        QByteArray body;
        if (!Decipher(image.inner, image.headerAt + headerLength, stored, body))
            return 0;
    }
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
