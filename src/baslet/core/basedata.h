#pragma once
// Serialisable base of every project document: the document header, the password and cipher flags,
// the library head of library files, and the program unit's local variable table.

#include "baslet/core/crypter.h"
#include "baslet/core/lvtlist.h"
#include "platform/classregistry.h"

#include <QString>

#include <memory>
#include <vector>

class CArchive;

class CBaseData : public CObject {
    DECLARE_RUNTIME_CLASS(CBaseData)

    // Header bytes after the marker and the version.
    enum : int {
        HEADER_CRYPT_FLAG = 10,  // 1 when the body is enciphered with a password
        HEADER_CRYPT_FLAG2 = 11, // the cipher's second flag, set together with the first
        HEADER_CRYPT_MODE = 12,  // 0 or 255 none, 2 protected library unit
        HEADER_SYS_FB = 13,      // 1 for a system function block
    };
    enum : quint8 { CRYPT_MODE_NONE = 0, CRYPT_MODE_LIBRARY = 2 };

    CBaseData();
    ~CBaseData() override;
    CBaseData(const CBaseData&) = delete;
    CBaseData& operator=(const CBaseData&) = delete;

    // Header and local variable table; derived documents call it first, then handle their body.
    // Loading raises a CFileException (cause 2) for a wrong marker or a version newer than
    // GetProductVersion(), except in library mode.
    void Serialize(CArchive& ar) override;
    // Reads the file through the document cipher; 1 on success. On failure the document is reset to its
    // constructed state and 0 returned. libMode non-zero expects the library head first.
    virtual int OpenFile(const QString& path, int libMode = 0);
    // Writes the document through the cipher (library head first in library mode, enciphered with the
    // password when there is one). The file is replaced only once the new one is complete: a failed
    // save leaves the previous file as it was. 1 on success.
    virtual int SaveFile(const QString& path);
    virtual bool IsEmpty() const;
    virtual quint16 GetProductVersion() const { return 116; }

    quint16 GetFileVersion() const { return m_wFileVersion; }
    // 1 when the document version is at least the given one.
    int SupportVersion(quint16 version) const { return m_wFileVersion >= version ? 1 : 0; }
    void SetProductVersion(quint16 version) { m_wFileVersion = version; }

    // The protection the document is saved under (empty = plain). A document opened from a protected file
    // keeps the file's protection; it never holds the password.
    void SetProtection(const CProtection& protection) { m_Protection = protection; }
    const CProtection& GetProtection() const { return m_Protection; }
    // Protects the document with a fresh verifier of the password ("" = plain).
    void SetPassword(const QString& password) { m_Protection = CProtection::FromPassword(password); }
    bool IsCrypted() const { return m_byCrypted != 0; }
    bool IsSysFb() const { return m_bySysFb == 1; }
    void SetSysFb(bool sysFb) { m_bySysFb = sysFb ? 1 : 0; }
    quint8 GetCryptMode() const { return m_byCryptMode; }
    void SetCryptMode(quint8 mode) { m_byCryptMode = mode; }

    // Library mode applies to the next read or write.
    void SetLibOprMod(int libMode) { m_bLibMode = libMode != 0; }
    bool GetLibOprMod() const { return m_bLibMode; }
    void SetLibPrgProp(int programKind, int type, const QString& description);
    // The library head's values after a read in library mode; the marker is the header's.
    void GetLibPrgInfo(QString& marker, QString& description, int& programKind, int& type) const;
    // The structure definitions a library file carries (kept by the local table, CLVTList::UpdateStruct).
    const std::vector<std::unique_ptr<CVarItem>>& GetLibStructs() const { return m_LVTList.GetStructs(); }

    // The program unit's local variable table.
    CLVTList m_LVTList;

protected:
    // Puts the document back to its constructed state; derived documents clear their body and call
    // the base.
    virtual void DeleteContents();

private:
    void SerializeLibHead(CArchive& ar);
    void SerializeHeader(CArchive& ar);

    quint16 m_wFileVersion = 116;
    QString m_strMarker = QStringLiteral("ZEVARO");
    CProtection m_Protection;
    quint8 m_byCrypted = 0;
    quint8 m_byCryptMode = CRYPT_MODE_NONE;
    quint8 m_bySysFb = 0;
    bool m_bLibMode = false;
    qint32 m_nLibKind = 0;
    qint32 m_nLibType = 0;
    QString m_strLibDescription;
};
