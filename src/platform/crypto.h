#pragma once
// MD5, RC4 and random bytes for the document cipher; PBKDF2 verifiers of the passwords that lock projects.

#include <QByteArray>
#include <QString>

#include <QHash>

#include <array>

namespace platform {

QByteArray Md5(const QByteArray& data);

// RC4 keyed once; successive calls continue the key stream.
class Rc4Cipher {
public:
    // key: 1 to 256 bytes; an empty key is taken as one zero byte.
    explicit Rc4Cipher(const QByteArray& key);
    // Encrypts or decrypts in place (the same operation).
    void Apply(char* data, qsizetype size);
    QByteArray Apply(QByteArray data);

private:
    std::array<quint8, 256> m_state;
    quint8 m_i = 0;
    quint8 m_j = 0;
};

// Bytes from the system's cryptographic random source.
QByteArray RandomBytes(qsizetype size);
quint32 RandomU32();

// PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes; an empty result for a length or count below 1.
QByteArray Pbkdf2Sha256(const QString& password, const QByteArray& salt, int iterations, int length);
// A verifier of the password in one text: the scheme, the iteration count, a fresh random salt and the
// derived key ("pbkdf2-sha256$<count>$<salt base64>$<key base64>"). It tells whether a password is the
// right one and cannot be turned back into it.
QString MakePasswordVerifier(const QString& password);
// Whether text has the form MakePasswordVerifier writes.
bool IsPasswordVerifier(const QString& text);
// Whether password matches the verifier, compared in constant time; false for a malformed verifier.
bool CheckPasswordVerifier(const QString& password, const QString& verifier);
// One password checked against many verifiers: its key is derived once per distinct salt and count, so a
// batch of files protected together costs one derivation.
class PasswordVerifierCheck {
public:
    explicit PasswordVerifierCheck(const QString& password);
    // Whether the password matches the verifier, compared in constant time; false for a malformed one.
    bool Matches(const QString& verifier);

private:
    QString m_strPassword;
    QHash<QString, QByteArray> m_Derived; // by count and salt
};
// Compares two byte strings in a time that depends on their lengths only.
bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b);

} // namespace platform
