#include "platform/settings.h"

#include <QDir>
#include <QMutex>
#include <QSettings>

namespace platform {
namespace {

QMutex g_folderLock;
QString g_storeFolder;

QString StoreFolder() {
    QMutexLocker lock(&g_folderLock);
    return g_storeFolder;
}

QString Group(const QString& subKey) {
    QString group = subKey;
    group.replace(u'\\', u'/');
    while (group.endsWith(u'/'))
        group.chop(1);
    while (group.startsWith(u'/'))
        group.remove(0, 1);
    return group;
}

} // namespace

Settings::Settings(const QString& application) {
    const QString folder = StoreFolder();
    if (folder.isEmpty())
        m_store = std::make_unique<QSettings>(QStringLiteral("Orvanel"), application);
    else
        m_store = std::make_unique<QSettings>(QDir(folder).filePath(application + QStringLiteral(".ini")),
                                              QSettings::IniFormat);
}

Settings::~Settings() = default;

void Settings::SetStoreFolder(const QString& folder) {
    QMutexLocker lock(&g_folderLock);
    g_storeFolder = folder;
}

QString Settings::KeyPath(const QString& subKey, const QString& name) {
    const QString group = Group(subKey);
    return group.isEmpty() ? name : group + u'/' + name;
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
    return ok ? qint32(quint32(quint64(value))) : defaultValue;
}

void Settings::WriteLong(const QString& subKey, const QString& name, qint32 value) {
    SetValue(subKey, name, value);
}

quint32 Settings::ReadDword(const QString& subKey, const QString& name, quint32 defaultValue) const {
    bool ok = false;
    const qint64 value = Value(subKey, name).toLongLong(&ok);
    return ok ? quint32(quint64(value)) : defaultValue;
}

void Settings::WriteDword(const QString& subKey, const QString& name, quint32 value) {
    SetValue(subKey, name, value);
}

QString Settings::ReadString(const QString& subKey, const QString& name, const QString& defaultValue) const {
    const QVariant value = Value(subKey, name);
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
    if (!group.isEmpty())
        m_store->remove(group);
}

QStringList Settings::SubKeys(const QString& subKey) const {
    m_store->beginGroup(Group(subKey));
    QStringList keys = m_store->childGroups();
    m_store->endGroup();
    return keys;
}

QStringList Settings::ValueNames(const QString& subKey) const {
    m_store->beginGroup(Group(subKey));
    QStringList names = m_store->childKeys();
    m_store->endGroup();
    return names;
}

bool Settings::Sync() {
    m_store->sync();
    return m_store->status() == QSettings::NoError;
}

} // namespace platform
