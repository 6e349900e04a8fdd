#pragma once
// A CANopen device description (EDS) file in memory: sections of keys and values, read and written as
// INI text, with text and number queries on one current section.

#include "platform/classregistry.h"
#include "platform/hashmap.h"

#include <QString>
#include <QStringList>

#include <memory>

class CEdsByteReader;

class CEdsCfgData : public CObject {
    DECLARE_RUNTIME_CLASS(CEdsCfgData)

    using KeyMap = CMap<QString, QString>;

    CEdsCfgData();
    ~CEdsCfgData() override;
    CEdsCfgData(const CEdsCfgData&) = delete;
    CEdsCfgData& operator=(const CEdsCfgData&) = delete;

    // Replaces the content with the parsed file. A file that cannot be opened raises CFileException and
    // leaves the content as it was.
    void LoadCfgData(const QString& path);
    void RemoveAll();

    void SetGroupStr(const QString& group) { m_strGroup = group; }
    // The current group's name.
    QString GetFileName() const { return m_strGroup; }
    const QString& GetFilePath() const { return m_strFilePath; }

    // The key (exact) in the first section, in map order, whose name is the current group in any letter
    // case: 1 and the value, or 0 with value untouched.
    virtual int GetStrData(const QString& key, QString& value) const;
    // The same value as a number: "0x" or "0X" and at least one more character reads hexadecimal, anything
    // else decimal from its leading digits (0 when none). 0 and value 0 when the key is missing.
    virtual int GetLongData(const QString& key, qint32& value) const;
    // Sets the key in the section named exactly as the current group, made when missing.
    int SetData(const QString& key, const QString& value);

    // The first section, in map order, of that name in any letter case.
    int GetGroupMap(const QString& name, KeyMap*& map) const;
    // The section names in map order.
    QStringList GetGroupNames() const;
    // Sections of exactly these names.
    int GetFileInfoMap(KeyMap*& map) const { return ExactMap(QStringLiteral("FileInfo"), map); }
    int GetDeviceInfoMap(KeyMap*& map) const { return ExactMap(QStringLiteral("DeviceInfo"), map); }
    int GetMandatoryObjectsMap(KeyMap*& map) const {
        return ExactMap(QStringLiteral("MandatoryObjects"), map);
    }

    // The INI text, lines ending CR LF; 0 for a null target.
    int SaveToStr(QString* text) const;
    // The INI text in the file's own encoding (UTF-8 when it was read so, else the legacy code page); 0
    // when the file cannot be written.
    int SaveCfgData(const QString& path) const;

private:
    int ExactMap(const QString& name, KeyMap*& map) const;
    void Parse(CEdsByteReader& reader);

    QString m_strFilePath;
    CMap<QString, std::unique_ptr<KeyMap>> m_sections;
    QString m_strGroup = QStringLiteral("DeviceInfo");
    bool m_bUtf8 = false; // the file was UTF-8 text and is written back so
};
