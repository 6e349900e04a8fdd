/*
 * Builds a program folder in a temp directory out of the files in the build folder. Each copy or
 * link adds its result to m_ok, which IsValid reports, so one failure marks the whole folder
 * unusable while the remaining steps still run. Large or unchanging parts are linked, while
 * language and data files are copied. QTemporaryDir removes the tree at the end, and the targets
 * of the links stay.
 */
#include "idetestfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

IdeTestFolder::IdeTestFolder(const IdeFolderOptions& options) {
    if (!m_root.isValid())
        return;
    const QDir build(BuildFolder());
    // Makes bin and Config on the way to the deepest folder; QFile::copy creates no folders.
    QDir().mkpath(LanguageFolder());
    for (const QString& name : options.languageFiles)
        m_ok &= QFile::copy(build.filePath(QStringLiteral("Config/lang/") + name),
                            LanguageFolder() + u'/' + name);
    for (const QString& name : {QStringLiteral("FaultCode.data"), QStringLiteral("SystemVar.data"),
                                QStringLiteral("EthercatSlot.data")}) {
        // A file that was not built is skipped, whereas a missing language file or Config.data
        // makes the folder invalid.
        if (QFileInfo::exists(build.filePath(QStringLiteral("Config/") + name)))
            m_ok &=
                QFile::copy(build.filePath(QStringLiteral("Config/") + name), ConfigFolder() + u'/' + name);
    }
    if (options.configData)
        m_ok &= QFile::copy(build.filePath(QStringLiteral("Config/Config.data")),
                            ConfigFolder() + QStringLiteral("/Config.data"));
    const QDir config(build.filePath(QStringLiteral("Config")));
    for (const QString& name : config.entryList({QStringLiteral("*.so")}, QDir::Files)) {
        m_ok &= QFile::link(config.filePath(name), ConfigFolder() + u'/' + name);
        // A plug-in's sidecar tells the host what it is.
        const QString sidecar = QFileInfo(name).completeBaseName() + QStringLiteral(".json");
        // For a plug-in Name.so the sidecar is Name.json; a library without one is linked alone.
        if (config.exists(sidecar))
            m_ok &= QFile::link(config.filePath(sidecar), ConfigFolder() + u'/' + sidecar);
    }
    for (const QString& folder : {QStringLiteral("XmlSetting"), QStringLiteral("Help"), QStringLiteral("gvt"),
                                  QStringLiteral("pic"), QStringLiteral("esi")}) {
        // The folder itself is linked, so a test that wrote into it would change the build's
        // files.
        if (config.exists(folder))
            m_ok &= QFile::link(config.filePath(folder), ConfigFolder() + u'/' + folder);
    }
    if (options.languageBundle)
        m_ok &= QFile::link(build.filePath(QStringLiteral("languages.rcc")),
                            ProgramFolder() + QStringLiteral("/languages.rcc"));
    if (options.simulator && QFileInfo::exists(build.filePath(QStringLiteral("simulator"))))
        m_ok &= QFile::link(build.filePath(QStringLiteral("simulator")),
                            ProgramFolder() + QStringLiteral("/simulator"));
    if (options.program) {
        // A copy, not a link: the program takes its folder from its own path.
        m_ok &= QFile::copy(build.filePath(QStringLiteral("ladrion")), ProgramPath());
        QFile::setPermissions(ProgramPath(), QFile::permissions(ProgramPath()) | QFile::ExeOwner);
        for (const QString& name : build.entryList({QStringLiteral("lib*.so*")}, QDir::Files))
            m_ok &= QFile::link(build.filePath(name), ProgramFolder() + u'/' + name);
    }
}

QString IdeTestFolder::BuildFolder() {
    // Tests run in the bin folder, benchmarks in a folder beside it.
    const QDir folder(QCoreApplication::applicationDirPath());
    // A benchmark in build/bench has no Config beside it and takes build/bin.
    return folder.exists(QStringLiteral("Config"))
               ? folder.path()
               : QDir::cleanPath(folder.filePath(QStringLiteral("../bin")));
}

QString IdeTestFolder::SubFolder(const QString& name) const {
    const QString path = m_root.filePath(name);
    // Succeeds for a folder that already exists, so repeated calls give the same path and keep its
    // contents.
    QDir().mkpath(path);
    // The runtime folder must be private to the user.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}
