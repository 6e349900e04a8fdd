#pragma once
// Settings on QSettings (organisation "Orvanel"), keeping the original registry's sub-key and value
// names: the key Software\Orvanel\Ladrion\Resource\nZoomScale, value "Data", is
// Settings().ReadLong("Resource\\nZoomScale", "Data", ...) or with "/" between the sub-keys.
// 32-bit "long" and DWORD values stay 32-bit.
//
// A value name is one name: a "/" or "\" inside it is kept, not taken as a separator. A sub-key path
// is split at both; a component that may hold one (a name that comes from data) goes in through KeyName.
// SubKeys and ValueNames give the names as they were written.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

namespace platform {

class Settings {
public:
    // The IDE's profile; the tools pass their own profile name ("Morvex-Stepwatch", "PX.Qelm", ...).
    explicit Settings(const QString& application = QStringLiteral("Ladrion"));
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Keeps every profile as an INI file in folder (tests; empty folder: back to the user's settings).
    static void SetStoreFolder(const QString& folder);

    bool Contains(const QString& subKey, const QString& name) const;
    QVariant Value(const QString& subKey, const QString& name, const QVariant& defaultValue = {}) const;
    void SetValue(const QString& subKey, const QString& name, const QVariant& value);

    qint32 ReadLong(const QString& subKey, const QString& name, qint32 defaultValue = 0) const;
    void WriteLong(const QString& subKey, const QString& name, qint32 value);
    quint32 ReadDword(const QString& subKey, const QString& name, quint32 defaultValue = 0) const;
    void WriteDword(const QString& subKey, const QString& name, quint32 value);
    QString ReadString(const QString& subKey, const QString& name, const QString& defaultValue = {}) const;
    void WriteString(const QString& subKey, const QString& name, const QString& value);
    QByteArray ReadBinary(const QString& subKey, const QString& name,
                          const QByteArray& defaultValue = {}) const;
    void WriteBinary(const QString& subKey, const QString& name, const QByteArray& value);

    void RemoveValue(const QString& subKey, const QString& name);
    // Removes the sub-key with all its values and sub-keys.
    void RemoveKey(const QString& subKey);
    QStringList SubKeys(const QString& subKey) const;
    QStringList ValueNames(const QString& subKey) const;

    // One name as a component of a sub-key path, its separators escaped.
    static QString KeyName(const QString& name);

    // Writes pending changes to the store; false when the store cannot be written.
    bool Sync();

private:
    static QString KeyPath(const QString& subKey, const QString& name);
    std::unique_ptr<QSettings> m_store;
};

} // namespace platform
