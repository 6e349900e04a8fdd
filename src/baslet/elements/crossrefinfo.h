#pragma once

#include <QString>
#include <QtGlobal>

// One use of an element in the project: the operand text, the program unit's file name (no folder), the
// place of the use and a context text. Positions are 0-based, -1 for none; kCryptOffset and more mark a
// use that cannot be opened (configuration uses, entries of encrypted program units), shown as "***".
class CCrossRefInfo {
public:
    static constexpr qint32 kCryptOffset = 0xF000000;

    CCrossRefInfo() = default;

    QString GetElemName() const { return m_strElemName; }
    void SetElemName(const QString& name) { m_strElemName = name; }
    QString GetFileName() const { return m_strFileName; }
    void SetFileName(const QString& name) { m_strFileName = name; }
    QString GetConText() const { return m_strContext; }
    void SetConText(const QString& context) { m_strContext = context; }
    QString GetSFCName() const { return m_strSFCName; }
    void SetSFCName(const QString& name) { m_strSFCName = name; }

    // Adds kCryptOffset to the four positions (flag true) or takes it off again (false).
    void Crypt(bool flag);
    // True for a position that marks a use without a place to open.
    static bool IsHiddenPosition(qint32 position) { return position >= kCryptOffset; }

    bool operator==(const CCrossRefInfo&) const = default;

    qint32 m_nRow = -1;
    qint32 m_nCol = -1;
    qint32 m_nSFCRow = -1;
    qint32 m_nSFCCol = -1;

private:
    QString m_strElemName;
    QString m_strFileName;
    QString m_strSFCName;
    QString m_strContext;
};
