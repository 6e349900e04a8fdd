#pragma once
// The typed settings store: each key keeps its value's bytes and the name of its type. A read succeeds only
// with the type the value was stored as, and otherwise leaves the caller's value alone.

#include "baslet/core/sharedtypes.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace platform {
class Settings;
}

namespace simpledata {

// How a type is stored: its type name, and its bytes. Numbers are kept as 32-bit little-endian values
// (the store's "long" and "unsigned long" are 32-bit whatever the platform's long), and a read copies at
// most 4 bytes of them.
template <typename T> struct Traits;

template <typename T> struct Number32 {
    static QByteArray Encode(T value) {
        const auto v =
            static_cast<std::conditional_t<std::is_signed_v<T>, std::int32_t, std::uint32_t>>(value);
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char((std::uint32_t(v) >> (8 * i)) & 0xFF);
        return bytes;
    }
    static bool Decode(const QByteArray& bytes, T& value) {
        std::uint32_t raw = 0;
        for (int i = 0; i < 4 && i < bytes.size(); ++i)
            raw |= std::uint32_t(std::uint8_t(bytes[i])) << (8 * i);
        if constexpr (std::is_signed_v<T>)
            value = T(std::int32_t(raw));
        else
            value = T(raw);
        return true;
    }
};

template <> struct Traits<int> : Number32<int> { static constexpr const char* kName = "int"; };
template <> struct Traits<long> : Number32<long> { static constexpr const char* kName = "long"; };
template <> struct Traits<unsigned long> : Number32<unsigned long> {
    static constexpr const char* kName = "unsigned long";
};
template <> struct Traits<bool> {
    static constexpr const char* kName = "bool";
    static QByteArray Encode(bool value) { return QByteArray(1, value ? '\1' : '\0'); }
    static bool Decode(const QByteArray& bytes, bool& value) {
        if (bytes.isEmpty())
            return false;
        value = bytes[0] != 0;
        return true;
    }
};
template <> struct Traits<QString> {
    static constexpr const char* kName = "CString";
    static QByteArray Encode(const QString& value) {
        QByteArray bytes(value.size() * 2, '\0');
        for (qsizetype i = 0; i < value.size(); ++i) {
            bytes[2 * i] = char(value[i].unicode() & 0xFF);
            bytes[2 * i + 1] = char(value[i].unicode() >> 8);
        }
        return bytes;
    }
    static bool Decode(const QByteArray& bytes, QString& value) {
        QString text(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(std::uint8_t(bytes[2 * i]) | std::uint8_t(bytes[2 * i + 1]) << 8));
        value = text;
        return true;
    }
};

// Records copied whole; a stored record of another size does not read.
template <typename T> struct Record {
    static_assert(std::is_trivially_copyable_v<T>);
    static QByteArray Encode(const T& value) {
        return QByteArray(reinterpret_cast<const char*>(&value), sizeof(T));
    }
    static bool Decode(const QByteArray& bytes, T& value) {
        if (bytes.size() != qsizetype(sizeof(T)))
            return false;
        std::memcpy(&value, bytes.constData(), sizeof(T));
        return true;
    }
};
template <> struct Traits<tagSerialInfo> : Record<tagSerialInfo> {
    static constexpr const char* kName = "tagSerialInfo";
};
template <> struct Traits<tagModbusSerialInfo> : Record<tagModbusSerialInfo> {
    static constexpr const char* kName = "tagModbusSerialInfo";
};

template <typename T>
concept Storable = requires {
    Traits<T>::kName;
};

} // namespace simpledata

class CSimpleDatas {
public:
    struct SimpleData {
        QByteArray data;
        QString type;

        template <simpledata::Storable T> bool Get(T& value) const {
            if (type != QLatin1StringView(simpledata::Traits<T>::kName))
                return false;
            T decoded{};
            if (!simpledata::Traits<T>::Decode(data, decoded))
                return false;
            value = decoded;
            return true;
        }
    };

    // False, value unchanged, when the key is missing or stored with another type.
    template <simpledata::Storable T> bool GetSettingValue(const QString& key, T& value) const {
        const auto it = m_mapDatas.constFind(key);
        return it != m_mapDatas.constEnd() && it->template Get<T>(value);
    }
    template <simpledata::Storable T> bool Get(const QString& key, T& value) const {
        return GetSettingValue(key, value);
    }
    // Creates or replaces the entry with the value and its type.
    template <simpledata::Storable T> void SetValue(const QString& key, const T& value) {
        m_mapDatas.insert(key, SimpleData{simpledata::Traits<T>::Encode(value),
                                          QString::fromLatin1(simpledata::Traits<T>::kName)});
    }
    template <simpledata::Storable T> void SetValue(const QString& key, const T* value) {
        if (value)
            SetValue(key, *value);
    }
    // Registers a setting with its default: a value already held with the same type is kept.
    template <simpledata::Storable T> void Register(const QString& key, const T& defaultValue) {
        T held{};
        if (!GetSettingValue(key, held))
            SetValue(key, defaultValue);
    }

    const SimpleData* Find(const QString& key) const;
    bool Contains(const QString& key) const { return m_mapDatas.contains(key); }
    QStringList Keys() const;
    void Clear() { m_mapDatas.clear(); }

    // Every setting is a sub-key "Resource\\<key>" with the values "Data", "Length" and "Info" (type
    // name). Loading adds what the settings hold to the store; entries whose length does not match are
    // skipped. Saving returns false when the settings cannot be written.
    void LoadFromSettings(platform::Settings& settings);
    bool SaveToSettings(platform::Settings& settings) const;

private:
    QHash<QString, SimpleData> m_mapDatas;
};
