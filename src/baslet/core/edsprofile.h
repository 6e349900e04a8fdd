#pragma once
// A CANopen device description (EDS) file read once for its queries: sections and keys matched without
// regard to case, the first section of a name counting and, inside it, the first key of a name; values
// trimmed, without enclosing quotes and cut at 254 characters. Numbers are read as the INI profile reads
// them, so a "$NODEID" formula reads 0.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>

class CEdsProfile {
public:
    // An empty profile: every text "", every number 0.
    CEdsProfile() = default;
    // The file's text as g_EdsLines reads it; a file that cannot be opened gives an empty profile.
    explicit CEdsProfile(const QString& path);
    // The text of a file's bytes.
    static CEdsProfile FromBytes(const QByteArray& bytes, const QString& path = {});

    const QString& Path() const { return m_path; }
    // The file could be read.
    bool IsLoaded() const { return m_loaded; }

    QString Text(const QString& section, const QString& key) const;
    // Decimal, or hexadecimal after "0x" or "0X", from the leading digits, modulo 2^32; 0 when the key is
    // missing or starts without a digit.
    std::uint32_t Number(const QString& section, const QString& key) const;
    // The section has the key (it may be empty).
    bool Contains(const QString& section, const QString& key) const;
    // The keys the section holds (its first occurrence): what bounds a loop a count in the file drives.
    int KeyCount(const QString& section) const;

    // The profile's number reading of a text.
    static std::uint32_t ParseNumber(const QString& value);

private:
    void Parse(const QByteArray& bytes);

    using Keys = QHash<QString, QString>; // upper-cased key -> value
    QHash<QString, Keys> m_sections;      // upper-cased section name
    QString m_path;
    bool m_loaded = false;
};
