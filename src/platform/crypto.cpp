#include "platform/crypto.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <utility>
#include <vector>

namespace platform {

QByteArray Md5(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

Rc4Cipher::Rc4Cipher(const QByteArray& key) {
    const QByteArray k = key.isEmpty() ? QByteArray(1, '\0') : key.left(256);
    for (int n = 0; n < 256; ++n)
        m_state[size_t(n)] = quint8(n);
    quint8 j = 0;
    for (int n = 0; n < 256; ++n) {
        j = quint8(j + m_state[size_t(n)] + quint8(k[n % k.size()]));
        std::swap(m_state[size_t(n)], m_state[j]);
    }
}

void Rc4Cipher::Apply(char* data, qsizetype size) {
    for (qsizetype n = 0; n < size; ++n) {
        m_i = quint8(m_i + 1);
        m_j = quint8(m_j + m_state[m_i]);
        std::swap(m_state[m_i], m_state[m_j]);
        data[n] = char(quint8(data[n]) ^ m_state[quint8(m_state[m_i] + m_state[m_j])]);
    }
}

QByteArray Rc4Cipher::Apply(QByteArray data) {
    Apply(data.data(), data.size());
    return data;
}

QByteArray RandomBytes(qsizetype size) {
    if (size <= 0)
        return {};
    std::vector<quint32> words(size_t(size + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char*>(words.data()), size);
}

quint32 RandomU32() {
    return QRandomGenerator::system()->generate();
}

} // namespace platform
