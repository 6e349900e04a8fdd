#pragma once
// The descriptive texts of a plug-in library, read from the JSON file beside it (the library's name
// with ".json" in place of its suffix) without loading the library. A missing or unreadable file, or a
// value that is not a text, leaves the text empty.

#include <QString>

class CExecImageVersion {
public:
    explicit CExecImageVersion(const QString& libraryPath);
    virtual ~CExecImageVersion() = default;

    const QString& GetCompanyName() const { return m_strCompanyName; }
    const QString& GetComments() const { return m_strComments; }
    const QString& GetInternalName() const { return m_strInternalName; }

    // The sidecar of a library path.
    static QString SidecarPath(const QString& libraryPath);

private:
    QString m_strCompanyName;
    QString m_strComments;
    QString m_strInternalName;
};
