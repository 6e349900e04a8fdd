#pragma once
// Base64 (standard alphabet) of wide texts carried as UTF-8: project and program-unit passwords.

#include <QByteArray>
#include <QString>

class CBase64Coder {
public:
    // Encodes the text's UTF-8 bytes; the result is read with EncodedMessage.
    void Encode(const QString& text);
    QString EncodedMessage() const { return m_encoded; }

    // Decodes a Base64 text; the bytes are read back as UTF-8 by DecodedMessage. A text that is not Base64
    // decodes to nothing.
    void Decode(const QString& base64);
    QString DecodedMessage() const { return QString::fromUtf8(m_decoded); }

private:
    QString m_encoded;
    QByteArray m_decoded;
};
