#pragma once
// Archive bytes written by hand, field by field, for the readers' tests.

#include <QByteArray>
#include <QString>

#include <cstdint>

class QelmBytes {
public:
    QelmBytes& U16(std::uint16_t v) {
        m_bytes.append(char(v & 0xFF)).append(char(v >> 8));
        return *this;
    }
    QelmBytes& U32(std::uint32_t v) { return U16(std::uint16_t(v)).U16(std::uint16_t(v >> 16)); }
    QelmBytes& F64(double v) {
        m_bytes.append(reinterpret_cast<const char*>(&v), 8);
        return *this;
    }
    // The wide form: FF, FFFE, the length below 255, UTF-16LE.
    QelmBytes& Text(const QString& text) {
        m_bytes.append(char(0xFF)).append(char(0xFE)).append(char(0xFF)).append(char(text.size()));
        for (QChar c : text)
            U16(c.unicode());
        return *this;
    }
    QelmBytes& Zeros(int n) {
        m_bytes.append(QByteArray(n, '\0'));
        return *this;
    }
    QelmBytes& Block(const QByteArray& content) {
        U32(std::uint32_t(content.size()));
        m_bytes.append(content);
        return *this;
    }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};
