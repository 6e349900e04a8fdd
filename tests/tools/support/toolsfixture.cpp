/*
 * Moves everything a tool would read or write for its user into one temp folder per test, and puts
 * it back afterwards. The environment variables, settings store, language table, program folder
 * and lookup functions belong to the whole process, so what SetUp redirects TearDown has to undo,
 * or the next test would inherit it.
 */
#include "toolsfixture.h"

#include "binfolder.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/languageids.h"
#include "platform/fileutil.h"
#include "platform/messagebox.h"
#include "platform/settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>

void ToolsFixture::SetUp() {
    ASSERT_TRUE(m_root.isValid());
    m_previousHome = qgetenv("HOME");
    m_previousConfigHome = qgetenv("XDG_CONFIG_HOME");
    QDir().mkpath(TempPath(QStringLiteral("home")));
    QDir().mkpath(TempPath(QStringLiteral("config")));
    qputenv("HOME", TempPath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", TempPath(QStringLiteral("config")).toLocal8Bit());
    platform::Settings::SetStoreFolder(TempPath(QStringLiteral("settings")));
    UseLanguageFiles({QStringLiteral("1033.lang"), QStringLiteral("2052.lang")});
    m_dialogs = std::make_unique<DialogRecorder>();
    // Reads the member at each call, so a test may change m_uiLanguage midway. It holds the
    // fixture's address, which is why TearDown replaces it.
    SetUiLanguageFunction([this] { return m_uiLanguage; });
    // The texts of the shared dialogs and messages come from the tool's language table, as its start-up sets.
    platform::SetTextLookup([](const QString& key) { return g_language.GetString(key); });
}

void ToolsFixture::TearDown() {
    // Has to come before the recorder is released below.
    EXPECT_TRUE(m_dialogs->AllAnswered()) << "answers left over";
    SetUiLanguageFunction({});
    platform::SetTextLookup({});
    m_dialogs.reset();
    g_language = CCsvDataManager();
    platform::SetProgramFolder({});
    platform::Settings::SetStoreFolder({});
    qputenv("HOME", m_previousHome);
    qputenv("XDG_CONFIG_HOME", m_previousConfigHome);
}

void ToolsFixture::UseLanguageFiles(const QStringList& names) {
    // Emptying the folder first leaves exactly the named files; QFile::copy would also refuse to
    // overwrite one already there.
    QDir(LanguageFolder()).removeRecursively();
    QDir().mkpath(LanguageFolder());
    for (const QString& name : names)
        ASSERT_TRUE(QFile::copy(ladrion::test::ConfigFile(QStringLiteral("lang/") + name),
                                LanguageFolder() + u'/' + name))
            << name.toStdString();
    platform::SetProgramFolder(ProgramFolder());
}

QString ToolsFixture::DocumentFolder() const {
    return g_fGetDocPath() + QStringLiteral("Ladrion");
}

void ToolsFixture::WriteLanguageCfg(const QByteArray& content) {
    QDir().mkpath(DocumentFolder());
    QFile file(DocumentFolder() + QStringLiteral("/Language.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A missing file and an empty one both give an empty array.
QByteArray ToolsFixture::ReadLanguageCfg() const {
    QFile file(DocumentFolder() + QStringLiteral("/Language.cfg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
