/*
 * Converts text to Base64 and back by way of UTF-8 bytes, each direction keeping its own result.
 */
#include "baslet/core/base64coder.h"

void CBase64Coder::Encode(const QString& text) {
    m_encoded = QString::fromLatin1(text.toUtf8().toBase64());
}

void CBase64Coder::Decode(const QString& base64) {
    const auto result =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A failed decode also clears the result of an earlier one.
    m_decoded = result ? *result : QByteArray();
}
