#pragma once
// How the bytes of a device description (EDS) file become text. Files are written either in UTF-8, with
// or without a byte-order mark, or in the legacy code page; in a double-byte legacy page the lead byte of
// a character takes the byte after it along, so that its second byte is never read as a separator.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct EdsEncoding {
    // Decided from the whole file: UTF-8 when it starts with a byte-order mark or holds bytes above 0x7F
    // that are all valid UTF-8, else the legacy page in use.
    static EdsEncoding Of(const QByteArray& file);

    // A byte that takes the next one along as one character.
    bool IsLeadByte(char byte) const { return doubleByte && quint8(byte) > 0x80; }
    QString Decode(const QByteArray& bytes) const;
    QByteArray Encode(const QString& text) const;

    qsizetype bomLength = 0; // bytes of the byte-order mark at the start, skipped when reading
    bool utf8 = false;
    bool doubleByte = false;
};

// The lines of the file as text, split at CR and LF the way the encoding reads them; a lead byte at the
// very end leaves the line it is on out.
QStringList g_EdsLines(const QByteArray& file);
