/*
 * Provides MD5, the RC4 stream cipher, system random bytes and password verifiers derived with
 * PBKDF2. A verifier is one text of four fields separated by dollar signs: scheme, iteration
 * count, salt and derived key. MakePasswordVerifier writes it and SplitVerifier parses it, so the
 * two must agree on the layout. Checking a password derives a key again with the stored salt,
 * count and key length, then compares it with the stored key.
 */
#include "platform/crypto.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <QStringList>

#include <utility>
#include <vector>

namespace platform {

QByteArray Md5(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

Rc4Cipher::Rc4Cipher(const QByteArray& key) {
    // The modulo in the key schedule needs at least one key byte, hence the substitute for an
    // empty key. Bytes after the 256th are dropped; the 256 rounds could not reach them anyway.
    const QByteArray k = key.isEmpty() ? QByteArray(1, '\0') : key.left(256);
    for (int n = 0; n < 256; ++n)
        m_state[size_t(n)] = quint8(n);
    quint8 j = 0;
    for (int n = 0; n < 256; ++n) {
        // The cast wraps the sum modulo 256, which keeps j a valid index into the state.
        j = quint8(j + m_state[size_t(n)] + quint8(k[n % k.size()]));
        std::swap(m_state[size_t(n)], m_state[j]);
    }
}

void Rc4Cipher::Apply(char* data, qsizetype size) {
    // The stream runs on local copies: writes through data could otherwise alias the members and force
    // a reload of the state on every byte.
    std::array<quint8, 256> state = m_state;
    quint8 i = m_i;
    quint8 j = m_j;
    auto* bytes = reinterpret_cast<quint8*>(data);
    for (qsizetype n = 0; n < size; ++n) {
        i = quint8(i + 1);
        const quint8 a = state[i];
        j = quint8(j + a);
        const quint8 b = state[j];
        state[i] = b;
        state[j] = a;
        bytes[n] ^= state[quint8(a + b)];
    }
    // Storing the state back lets the next call continue the key stream: two calls of 10 bytes
    // give the same result as one of 20. Undoing the XOR therefore takes a cipher with the same
    // key at the same stream position.
    m_state = state;
    m_i = i;
    m_j = j;
}

QByteArray Rc4Cipher::Apply(QByteArray data) {
    Apply(data.data(), data.size());
    return data;
}

QByteArray RandomBytes(qsizetype size) {
    if (size <= 0)
        return {};
    // Rounds up to whole 32-bit words: 5 bytes take (5 + 3) / 4 = 2 words, and the 3 surplus bytes
    // are left out of the result.
    std::vector<quint32> words(size_t(size + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char*>(words.data()), size);
}

quint32 RandomU32() {
    return QRandomGenerator::system()->generate();
}

namespace {

const QString kVerifierScheme = QStringLiteral("pbkdf2-sha256");
// Written into each new verifier, so a change here leaves existing ones checkable. It must not
// exceed kVerifierMaxIterations, or SplitVerifier would refuse our own texts.
constexpr int kVerifierIterations = 120000;
constexpr int kVerifierSaltBytes = 16;
constexpr int kVerifierKeyBytes = 32;
// Counts beyond this come from no verifier of ours; they would only make a crafted file slow to open.
constexpr int kVerifierMaxIterations = 10000000;

} // namespace

// Builds the key from 32-byte HMAC-SHA256 blocks and cuts the last one to fit: a length of 40
// takes two blocks and keeps 8 bytes of the second. Each block costs the full iteration count. An
// iteration count or length below 1 gives an empty key.
QByteArray Pbkdf2Sha256(const QString& password, const QByteArray& salt, int iterations, int length) {
    if (iterations < 1 || length < 1)
        return {};
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password.toUtf8());
    QByteArray key;
    for (quint32 block = 1; key.size() < length; ++block) {
        // PBKDF2 numbers its blocks from 1 and appends the number to the salt high byte first.
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        // Resetting drops the message but keeps the password as key, so one object serves all
        // rounds.
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Starts at 1 because the salted result above already is the first iteration.
        for (int n = 1; n < iterations; ++n) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype i = 0; i < t.size(); ++i)
                t[i] = char(t[i] ^ u[i]);
        }
        key += t;
    }
    return key.left(length);
}

// The salt is fresh on each call, so the same password gives different texts and verifiers cannot
// be compared as strings. Base64 never contains the dollar sign, so it can separate the fields.
QString MakePasswordVerifier(const QString& password) {
    const QByteArray salt = RandomBytes(kVerifierSaltBytes);
    const QByteArray key = Pbkdf2Sha256(password, salt, kVerifierIterations, kVerifierKeyBytes);
    return kVerifierScheme + u'$' + QString::number(kVerifierIterations) + u'$' +
           QString::fromLatin1(salt.toBase64()) + u'$' + QString::fromLatin1(key.toBase64());
}

namespace {

struct VerifierParts {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Parts may be partly filled when this returns false, so callers use it only on success.
bool SplitVerifier(const QString& text, VerifierParts& parts) {
    const QStringList fields = text.split(u'$');
    if (fields.size() != 4 || fields[0] != kVerifierScheme)
        return false;
    bool ok = false;
    parts.iterations = fields[1].toInt(&ok);
    if (!ok || parts.iterations < 1 || parts.iterations > kVerifierMaxIterations)
        return false;
    const auto salt =
        QByteArray::fromBase64Encoding(fields[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key =
        QByteArray::fromBase64Encoding(fields[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A key of at most 64 bytes limits a check to two PBKDF2 blocks.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.isEmpty() || key.decoded.size() > 64)
        return false;
    parts.salt = salt.decoded;
    parts.key = key.decoded;
    return true;
}

} // namespace

bool IsPasswordVerifier(const QString& text) {
    VerifierParts parts;
    return SplitVerifier(text, parts);
}

bool CheckPasswordVerifier(const QString& password, const QString& verifier) {
    return PasswordVerifierCheck(password).Matches(verifier);
}

PasswordVerifierCheck::PasswordVerifierCheck(const QString& password) : m_strPassword(password) {}

bool PasswordVerifierCheck::Matches(const QString& verifier) {
    VerifierParts parts;
    if (!SplitVerifier(verifier, parts))
        return false;
    // The slot names everything besides the password that the derivation depends on. Verifiers
    // that share salt, count and key length thus reuse one slow derivation, even if their stored
    // keys differ.
    const QString slot = QString::number(parts.iterations) + u'$' +
                         QString::fromLatin1(parts.salt.toBase64()) + u'$' +
                         QString::number(parts.key.size());
    auto found = m_Derived.constFind(slot);
    if (found == m_Derived.constEnd())
        found = m_Derived.insert(
            slot, Pbkdf2Sha256(m_strPassword, parts.salt, parts.iterations, int(parts.key.size())));
    return ConstantTimeEqual(*found, parts.key);
}

bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    // Collects the differences of all bytes before deciding, so the running time does not show
    // where the first mismatch lies. Only unequal lengths return early.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace platform
