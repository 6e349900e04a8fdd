/*
 * Reads a description file once into a hash of sections, each a hash of keys, and answers queries
 * from memory. Parse upper-cases names as it stores them and the queries upper-case theirs, which
 * is what makes lookups ignore case. A file that cannot be opened leaves the hash empty, so
 * queries work without asking IsLoaded first.
 */
#include "baslet/core/edsprofile.h"

#include "baslet/core/edsencoding.h"

#include <QFile>
#include <QStringList>

namespace {
constexpr int kMaxValueLength = 254;

// Removes one pair of matching quotes; a lone quote stays. The cut comes last, so the quotes do
// not count towards the limit.
QString Unquoted(QString value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.left(kMaxValueLength);
}
} // namespace

CEdsProfile::CEdsProfile(const QString& path) : m_path(path) {
    QFile in(path);
    if (path.isEmpty() || !in.open(QIODevice::ReadOnly))
        return;
    Parse(in.readAll());
}

CEdsProfile CEdsProfile::FromBytes(const QByteArray& bytes, const QString& path) {
    CEdsProfile profile;
    profile.m_path = path;
    profile.Parse(bytes);
    return profile;
}

void CEdsProfile::Parse(const QByteArray& bytes) {
    m_loaded = true;
    Keys* current = nullptr; // null outside a section or in a repeated one
    for (const QString& raw : g_EdsLines(bytes)) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // Without a closing bracket the length -1 takes the rest of the line as the name.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toUpper();
            // The pointer stays valid because sections are inserted only here, where current is
            // replaced as well. Keys under a repeated header are dropped until the next header.
            current = m_sections.contains(name) ? nullptr : &m_sections[name];
            continue;
        }
        if (!current || line.startsWith(u';'))
            continue;
        // Splits at the first equals sign, so a value may contain more of them.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed().toUpper();
        if (!current->contains(key))
            current->insert(key, Unquoted(line.mid(equals + 1).trimmed()));
    }
}

QString CEdsProfile::Text(const QString& section, const QString& key) const {
    const auto found = m_sections.constFind(section.toUpper());
    return found == m_sections.constEnd() ? QString() : found->value(key.toUpper());
}

std::uint32_t CEdsProfile::Number(const QString& section, const QString& key) const {
    return ParseNumber(Text(section, key));
}

bool CEdsProfile::Contains(const QString& section, const QString& key) const {
    const auto found = m_sections.constFind(section.toUpper());
    return found != m_sections.constEnd() && found->contains(key.toUpper());
}

int CEdsProfile::KeyCount(const QString& section) const {
    const auto found = m_sections.constFind(section.toUpper());
    return found == m_sections.constEnd() ? 0 : int(found->size());
}

// "0x1F" gives 1 * 16 + 15 = 31, "12abc" gives 12, and "0x" alone stays decimal and gives 0.
std::uint32_t CEdsProfile::ParseNumber(const QString& value) {
    int base = 10;
    qsizetype at = 0;
    if (value.size() > 2 && value[0] == u'0' && (value[1] == u'x' || value[1] == u'X')) {
        base = 16;
        at = 2;
    }
    std::uint32_t number = 0;
    for (; at < value.size(); ++at) {
        // isDigit() also accepts digits of other scripts, hence the ASCII test.
        const int digit =
            value[at].isDigit() && value[at].unicode() < 0x80 ? value[at].digitValue()
            : base == 16 && value[at].isLetter() && value[at].toUpper() >= u'A' && value[at].toUpper() <= u'F'
                ? value[at].toUpper().unicode() - u'A' + 10
                : -1;
        if (digit < 0)
            break;
        number = number * std::uint32_t(base) + std::uint32_t(digit);
    }
    return number;
}
