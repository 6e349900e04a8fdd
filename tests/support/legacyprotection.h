#pragma once
// Writes a protected document file in the earlier form, which kept the password itself under the random
// key: FF FE, then the block transform of the header, 16 random bytes and, under RC4 keyed with their MD5,
// the password's byte count, the password in UTF-16LE and the body.

#include "baslet/core/crypter.h"
#include "platform/crypto.h"

#include <QFile>
#include <QtEndian>

inline bool WriteEarlierProtectedForm(const QString& path, const QByteArray& plainDocument, int headerLength,
                                      const QString& password) {
    QByteArray clear(4, '\0');
    qToLittleEndian<quint32>(quint32(password.size() * 2), clear.data());
    for (QChar c : password) {
        clear.append(char(c.unicode() & 0xFF));
        clear.append(char(c.unicode() >> 8));
    }
    clear += plainDocument.mid(headerLength);
    const QByteArray random = platform::RandomBytes(16);
    const QByteArray inner =
        plainDocument.left(headerLength) + random + platform::Rc4Cipher(platform::Md5(random)).Apply(clear);
    QByteArray transformed;
    if (!CCrypter::RSA_CryptData(inner, 1, transformed))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray("\xFF\xFE", 2) + transformed) > 0;
}
