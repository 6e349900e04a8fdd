/*
 * Picks one encoding for a whole file, then splits the raw bytes into lines before converting each
 * line to text. g_EdsLines gets the encoding from Of, skips the byte-order mark and lets
 * IsLeadByte tell which bytes cannot be followed by a separator. Decode and Encode go by the same
 * utf8 flag, so one object serves both directions.
 */
#include "baslet/core/edsencoding.h"

#include "platform/codepage.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool IsAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) < 0x80; });
}

bool IsValidUtf8(QByteArrayView bytes) {
    // decode() returns a proxy, and converting it to a QString is what runs the decoder, so the
    // unused text is needed before hasError(). Stateless makes a character cut off at the end an
    // error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

EdsEncoding EdsEncoding::Of(const QByteArray& file) {
    EdsEncoding encoding;
    if (file.startsWith(kUtf8Bom)) {
        encoding.bomLength = kUtf8Bom.size();
        encoding.utf8 = true;
    } else {
        // Plain ASCII reads the same in every page and stays in the legacy page when written back.
        encoding.utf8 = !IsAscii(file) && IsValidUtf8(file);
    }
    encoding.doubleByte = !encoding.utf8 && platform::IsLegacyDoubleByte();
    return encoding;
}

QString EdsEncoding::Decode(const QByteArray& bytes) const {
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
    return utf8 ? platform::FromUtf8(bytes) : platform::FromLegacy(bytes);
}

QByteArray EdsEncoding::Encode(const QString& text) const {
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return text.toLatin1();
    return utf8 ? platform::ToUtf8(text) : platform::ToLegacy(text);
}

QStringList g_EdsLines(const QByteArray& file) {
    const EdsEncoding encoding = EdsEncoding::Of(file);
    QStringList lines;
    QByteArray line;
    for (qsizetype i = encoding.bomLength; i < file.size(); ++i) {
        const char c = file[i];
        // CR LF ends two lines: "A\r\nB" gives "A", an empty line and "B".
        if (c == '\r' || c == '\n') {
            lines.append(encoding.Decode(line));
            line.clear();
            continue;
        }
        line += c;
        if (encoding.IsLeadByte(c)) {
            if (++i == file.size())
                return lines;
            line += file[i];
        }
    }
    lines.append(encoding.Decode(line));
    return lines;
}
