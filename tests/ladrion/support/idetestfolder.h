#pragma once
// A temp program folder as installed: Config/ with the built language files, Config.data, FaultCode.data,
// SystemVar.data, links to the built model libraries, the XML settings, the manual and the system element
// comments; optionally the language bundle, the controller simulator, and a copy of the program with links to
// its libraries for tests that start the real binary.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct IdeFolderOptions {
    QStringList languageFiles = {QStringLiteral("1033.lang"), QStringLiteral("2052.lang")};
    bool languageBundle = true;
    bool configData = true;
    bool program = false;  // copy of the ladrion binary with links to the libraries
    bool simulator = true; // the controller simulator beside the program
};

class IdeTestFolder {
public:
    explicit IdeTestFolder(const IdeFolderOptions& options = {});

    // The folder of the built programs (the test program's own).
    static QString BuildFolder();

    bool IsValid() const { return m_root.isValid() && m_ok; }
    QString Root() const { return m_root.path(); }
    QString ProgramFolder() const { return m_root.filePath(QStringLiteral("bin")); }
    QString ConfigFolder() const { return ProgramFolder() + QStringLiteral("/Config"); }
    QString LanguageFolder() const { return ConfigFolder() + QStringLiteral("/lang"); }
    QString ProgramPath() const { return ProgramFolder() + QStringLiteral("/ladrion"); }
    // A folder under the root, made on first use.
    QString SubFolder(const QString& name) const;

private:
    QTemporaryDir m_root;
    bool m_ok = true;
};
