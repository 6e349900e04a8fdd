/*
 * Parses INI text in one pass over its bytes into a map from section names to key maps. Loading
 * reads the file first and then replaces the old sections. Text and number queries go to the
 * section the current group names, in any letter case, while SetData writes to the exact name.
 * Saving walks the same maps, so comments of the file read are not written back, and uses the
 * encoding noted while parsing.
 */
#include "baslet/fieldbus/edscfgdata.h"

#include "baslet/core/edsencoding.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/fieldbus/edsbytereader.h"
#include "platform/file.h"

#include <QSaveFile>

#include <algorithm>
#include <limits>

IMPLEMENT_RUNTIME_CLASS(CEdsCfgData, CObject, -1)

namespace {

// Leading hexadecimal digits; too many saturate at all bits set.
qint32 ReadHex(QStringView text) {
    quint64 value = 0;
    for (QChar c : text) {
        const int digit = g_HexDigit(c);
        if (digit < 0)
            break;
        // Capping after every digit keeps the 64-bit product from overflowing: 1FFFFFFFF stops at
        // 0xFFFFFFFF, which the caller gets as -1.
        value = std::min<quint64>(value * 16 + quint64(digit), 0xFFFFFFFFu);
    }
    return qint32(quint32(value));
}

} // namespace

CEdsCfgData::CEdsCfgData() = default;

CEdsCfgData::~CEdsCfgData() {
    RemoveAll();
}

void CEdsCfgData::RemoveAll() {
    m_sections.RemoveAll();
}

void CEdsCfgData::LoadCfgData(const QString& path) {
    // Opened before anything is dropped, so that a file that cannot be read leaves the content.
    CFile file(path, CFile::modeRead);
    CEdsByteReader reader;
    reader.Open(file);
    file.Close();
    m_strFilePath = path;
    // The current group is not reset, so queries after a load still use the group set before it.
    RemoveAll();
    Parse(reader);
    reader.Close();
}

void CEdsCfgData::Parse(CEdsByteReader& reader) {
    enum Target { KEY, VALUE, SECTION };
    // Raw bytes are gathered per part and decoded once the part is complete, since a double-byte
    // character cannot be decoded from one of its bytes.
    QByteArray text[3];
    int target = KEY;
    KeyMap* section = nullptr;
    const EdsEncoding encoding = EdsEncoding::Of(reader.Data());
    m_bUtf8 = encoding.utf8;
    reader.Seek(encoding.bomLength, 1);
    const auto trimmed = [&](const QByteArray& bytes) { return encoding.Decode(bytes).trimmed(); };
    const auto storePending = [&] {
        const QString key = trimmed(text[KEY]);
        // Keys ahead of the first header, or after a header still open at its line end, have no
        // section and are dropped. A key without "=" is stored with an empty value.
        if (!key.isEmpty() && section)
            section->SetAt(key, trimmed(text[VALUE]));
        text[KEY].clear();
        text[VALUE].clear();
        target = KEY;
    };
    char c = 0;
    while (reader.Read(&c, 1) == 1) {
        const auto byte = quint8(c);
        if (byte == '\r' || byte == '\n' || byte == ';') {
            storePending();
            if (byte == ';') {
                // A comment runs to the line end, which is then read as usual.
                while (reader.Read(&c, 1) == 1) {
                    if (c == '\r' || c == '\n') {
                        reader.Seek(-1, 1);
                        break;
                    }
                }
            }
            continue;
        }
        if (byte == '=') {
            text[VALUE].clear();
            target = VALUE;
            continue;
        }
        // A bracket opens a header only while the line holds nothing but blanks; in "Name=Axis[1]"
        // it stays part of the value.
        if (byte == '[' && trimmed(text[KEY]).isEmpty() && trimmed(text[VALUE]).isEmpty()) {
            section = nullptr;
            text[SECTION].clear();
            target = SECTION;
            continue;
        }
        if (byte == ']' && target == SECTION) {
            const QString name = trimmed(text[SECTION]);
            if (!name.isEmpty()) {
                auto fresh = std::make_unique<KeyMap>();
                // The map takes over ownership below, but the KeyMap itself stays at its address,
                // so this pointer remains good for the keys that follow.
                section = fresh.get();
                m_sections.SetAt(name, std::move(fresh)); // a repeated name starts afresh
                target = KEY;
                continue;
            }
        }
        if (encoding.IsLeadByte(c)) {
            // The lead byte of a double-byte character takes its second byte along, which is then never a
            // separator.
            char second = 0;
            if (reader.Read(&second, 1) != 1)
                return;
            text[target] += c;
            text[target] += second;
            continue;
        }
        text[target] += c;
    }
    // The last line may end with the file instead of a line break.
    storePending();
}

int CEdsCfgData::GetStrData(const QString& key, QString& value) const {
    for (const auto& entry : m_sections) {
        if (entry.key.compare(m_strGroup, Qt::CaseInsensitive) != 0)
            continue;
        const QString* found = entry.value->Find(key);
        // The first matching section decides, even without the key; later ones whose names differ
        // only in case are not tried.
        if (!found)
            return 0;
        value = *found;
        return 1;
    }
    return 0;
}

int CEdsCfgData::GetLongData(const QString& key, qint32& value) const {
    QString text;
    if (!GetStrData(key, text)) {
        value = 0;
        return 0;
    }
    // "0x1F" gives 31; a bare "0x" is too short for this branch and gives 0 through its leading
    // decimal digit.
    const bool hex = text.size() >= 3 && (text.startsWith(u"0x") || text.startsWith(u"0X"));
    value = hex ? ReadHex(QStringView(text).mid(2)) : g_ReadLeadingDecimal(text);
    return 1;
}

int CEdsCfgData::SetData(const QString& key, const QString& value) {
    // A new name gets a null pointer here, which must be filled at once because saving and lookups
    // dereference every stored section.
    std::unique_ptr<KeyMap>& section = m_sections[m_strGroup];
    if (!section)
        section = std::make_unique<KeyMap>();
    section->SetAt(key, value);
    return 1;
}

int CEdsCfgData::GetGroupMap(const QString& name, KeyMap*& map) const {
    for (const auto& entry : m_sections) {
        if (entry.key.compare(name, Qt::CaseInsensitive) == 0) {
            // The map stays owned by this object and is gone after the next load or RemoveAll.
            map = entry.value.get();
            return 1;
        }
    }
    return 0;
}

QStringList CEdsCfgData::GetGroupNames() const {
    QStringList names;
    for (const auto& entry : m_sections)
        names << entry.key;
    return names;
}

int CEdsCfgData::ExactMap(const QString& name, KeyMap*& map) const {
    const std::unique_ptr<KeyMap>* found = m_sections.Find(name);
    if (!found)
        return 0;
    map = found->get();
    return 1;
}

int CEdsCfgData::SaveToStr(QString* text) const {
    if (!text)
        return 0;
    text->clear();
    for (const auto& section : m_sections) {
        *text += QStringLiteral("[") + section.key + QStringLiteral("]\r\n");
        for (const auto& entry : *section.value)
            *text += entry.key + QStringLiteral("=") + entry.value + QStringLiteral("\r\n");
    }
    return 1;
}

int CEdsCfgData::SaveCfgData(const QString& path) const {
    QString text;
    SaveToStr(&text);
    // The previous file stays until the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(EdsEncoding{.utf8 = m_bUtf8}.Encode(text));
    // QSaveFile remembers a failed write, so commit then returns false and the old file remains.
    return file.commit() ? 1 : 0;
}
