/*
 * Reads and writes typed values in a QSettings store, addressed by sub-key and value name. Access
 * to a value goes through KeyPath, which normalises the sub-key with Group and escapes the name
 * with KeyName; SubKeys and ValueNames undo the escaping on the way out. A process-wide folder
 * chooses between the user's own store and INI files. It is read once, in the constructor, so
 * SetStoreFolder affects only objects created afterwards.
 */
#include "platform/settings.h"

#include <QDir>
#include <QMutex>
#include <QSettings>

#include <algorithm>
#include <array>

namespace platform {
namespace {

// Guards g_storeFolder: copying a QString while another thread assigns it would be a data race.
QMutex g_folderLock;
QString g_storeFolder;

QString StoreFolder() {
    QMutexLocker lock(&g_folderLock);
    return g_storeFolder;
}

// Brings a sub-key path to the store's form: "\Resource\nZoomScale\" becomes
// "Resource/nZoomScale". A path of separators alone becomes empty, which stands for the top level.
QString Group(const QString& subKey) {
    QString group = subKey;
    group.replace(u'\\', u'/');
    while (group.endsWith(u'/'))
        group.chop(1);
    while (group.startsWith(u'/'))
        group.remove(0, 1);
    return group;
}

// The store takes "/" and "\" in a key as separators, so a name holding one would come back as a
// sub-key and its value would be lost to whoever lists the names. Such a name is stored with "/", "\"
// and "%" escaped as %2F, %5C and %25 rather than refused: a name without those characters, as every
// name stored before was, is stored and read exactly as it stands.
constexpr std::array<std::pair<char16_t, QStringView>, 3> kEscapes = {
    {{u'%', u"%25"}, {u'/', u"%2F"}, {u'\\', u"%5C"}}};

// Reverses KeyName in a single pass, so a decoded "%" is not read again as the start of an escape:
// "%252F" gives "%2F", not "/".
QString Unescape(const QString& stored) {
    if (!stored.contains(u'%'))
        return stored;
    QString name;
    name.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const auto escape = std::find_if(kEscapes.begin(), kEscapes.end(), [&](const auto& e) {
            return QStringView(stored).mid(i, 3).compare(e.second, Qt::CaseInsensitive) == 0;
        });
        // A "%" that starts no known escape stays as it is, so "50%" reads back unchanged.
        if (escape == kEscapes.end()) {
            name += stored[i];
            continue;
        }
        name += QChar(escape->first);
        // Skips two characters of the escape; the loop's own step skips the third.
        i += 2;
    }
    return name;
}

QStringList Unescaped(const QStringList& stored) {
    QStringList names;
    names.reserve(stored.size());
    for (const QString& name : stored)
        names.append(Unescape(name));
    return names;
}

} // namespace

// Turns "a/b%" into "a%2Fb%25". Apply it once only: a second pass would escape the "%" signs of
// the first. Value names go to the readers and writers unescaped, because KeyPath calls this
// itself.
QString Settings::KeyName(const QString& name) {
    QString stored;
    stored.reserve(name.size());
    for (QChar c : name) {
        const auto escape = std::find_if(kEscapes.begin(), kEscapes.end(),
                                         [c](const auto& e) { return e.first == c.unicode(); });
        if (escape == kEscapes.end())
            stored += c;
        else
            stored += escape->second;
    }
    return stored;
}

Settings::Settings(const QString& application) {
    const QString folder = StoreFolder();
    if (folder.isEmpty())
        m_store = std::make_unique<QSettings>(QStringLiteral("Orvanel"), application);
    else
        m_store = std::make_unique<QSettings>(QDir(folder).filePath(application + QStringLiteral(".ini")),
                                              QSettings::IniFormat);
}

// Defined here because the header only declares QSettings, and unique_ptr needs the complete type
// to delete it.
Settings::~Settings() = default;

void Settings::SetStoreFolder(const QString& folder) {
    QMutexLocker lock(&g_folderLock);
    g_storeFolder = folder;
}

QString Settings::KeyPath(const QString& subKey, const QString& name) {
    const QString group = Group(subKey);
    return group.isEmpty() ? KeyName(name) : group + u'/' + KeyName(name);
}

bool Settings::Contains(const QString& subKey, const QString& name) const {
    return m_store->contains(KeyPath(subKey, name));
}

QVariant Settings::Value(const QString& subKey, const QString& name, const QVariant& defaultValue) const {
    return m_store->value(KeyPath(subKey, name), defaultValue);
}

void Settings::SetValue(const QString& subKey, const QString& name, const QVariant& value) {
    m_store->setValue(KeyPath(subKey, name), value);
}

qint32 Settings::ReadLong(const QString& subKey, const QString& name, qint32 defaultValue) const {
    bool ok = false;
    // Stored as text by some back ends: read through 64 bits and keep the low 32, as the registry would.
    const qint64 value = Value(subKey, name).toLongLong(&ok);
    // Keeps the low 32 bits: a stored 4294967295 reads as -1. A missing value or text that is no
    // number gives the default.
    return ok ? qint32(quint32(quint64(value))) : defaultValue;
}

void Settings::WriteLong(const QString& subKey, const QString& name, qint32 value) {
    SetValue(subKey, name, value);
}

quint32 Settings::ReadDword(const QString& subKey, const QString& name, quint32 defaultValue) const {
    bool ok = false;
    const qint64 value = Value(subKey, name).toLongLong(&ok);
    // The counterpart of ReadLong: a stored -1 reads as 4294967295.
    return ok ? quint32(quint64(value)) : defaultValue;
}

void Settings::WriteDword(const QString& subKey, const QString& name, quint32 value) {
    SetValue(subKey, name, value);
}

QString Settings::ReadString(const QString& subKey, const QString& name, const QString& defaultValue) const {
    const QVariant value = Value(subKey, name);
    // Tests for presence, not content: a stored empty string is returned as such and does not give
    // way to the default.
    return value.isValid() ? value.toString() : defaultValue;
}

void Settings::WriteString(const QString& subKey, const QString& name, const QString& value) {
    SetValue(subKey, name, value);
}

QByteArray Settings::ReadBinary(const QString& subKey, const QString& name,
                                const QByteArray& defaultValue) const {
    const QVariant value = Value(subKey, name);
    return value.isValid() ? value.toByteArray() : defaultValue;
}

void Settings::WriteBinary(const QString& subKey, const QString& name, const QByteArray& value) {
    SetValue(subKey, name, value);
}

void Settings::RemoveValue(const QString& subKey, const QString& name) {
    m_store->remove(KeyPath(subKey, name));
}

void Settings::RemoveKey(const QString& subKey) {
    const QString group = Group(subKey);
    // QSettings::remove with an empty key clears everything, so an empty sub-key, or one of
    // separators only, is ignored.
    if (!group.isEmpty())
        m_store->remove(group);
}

QStringList Settings::SubKeys(const QString& subKey) const {
    // beginGroup shifts every later key of m_store until endGroup, although the method is const.
    // The two must stay paired, and two threads must not use one Settings object at once.
    m_store->beginGroup(Group(subKey));
    const QStringList keys = m_store->childGroups();
    m_store->endGroup();
    // The names come back unescaped, so one that is put into a sub-key path again has to pass
    // through KeyName first.
    return Unescaped(keys);
}

QStringList Settings::ValueNames(const QString& subKey) const {
    m_store->beginGroup(Group(subKey));
    // Lists only the values directly in the sub-key, not those of sub-keys below it.
    const QStringList names = m_store->childKeys();
    m_store->endGroup();
    return Unescaped(names);
}

bool Settings::Sync() {
    m_store->sync();
    // sync itself returns nothing, so the outcome is taken from the status.
    return m_store->status() == QSettings::NoError;
}

} // namespace platform
