#pragma once
// MD5, RC4 and random bytes for the document cipher.

#include <QByteArray>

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

} // namespace platform
