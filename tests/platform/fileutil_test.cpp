/*
 * Tests file lookup that ignores case, atomic saving, and finding the folders a program uses. Most
 * tests build their own tree in a temporary folder and compare full paths. The program folder is a
 * setting that outlives a test, so tests that change it reset it at the end.
 */
#include "platform/fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes a small file; the folder has to exist already, as opening a file does not create it. A
// failed ASSERT here leaves only this helper, and the calling test goes on.
void Touch(const QString& path, const QByteArray& content = "x") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(FileUtil, CaseInsensitiveLookup) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Config/lang"));
    Touch(dir.filePath(QStringLiteral("Config/lang/1033.lang")));
    Touch(dir.filePath(QStringLiteral("Config/Config.data")));
    Touch(dir.filePath(QStringLiteral("a.txt")));
    // Differs from the file above only in case. On a case-sensitive file system both exist, and
    // the lookup below must prefer the exact spelling to a.txt.
    Touch(dir.filePath(QStringLiteral("A.TXT")));

    EXPECT_EQ(platform::FindFileNoCase(dir.filePath(QStringLiteral("Config")), QStringLiteral("CONFIG.DATA")),
              dir.filePath(QStringLiteral("Config/Config.data")));
    EXPECT_EQ(platform::FindFileNoCase(dir.path(), QStringLiteral("A.TXT")),
              dir.filePath(QStringLiteral("A.TXT")));
    EXPECT_EQ(platform::FindFileNoCase(dir.path(), QStringLiteral("none.txt")), QString());
    // Backslashes count as separators, and each part of the path is matched without regard to
    // case.
    EXPECT_EQ(platform::ResolvePathNoCase(dir.path() + QStringLiteral("\\CONFIG\\Lang\\1033.LANG")),
              dir.filePath(QStringLiteral("Config/lang/1033.lang")));
    // When a part is not found, the path comes back with its separators converted but its spelling
    // as given: CONFIG stays, although Config exists.
    EXPECT_EQ(platform::ResolvePathNoCase(dir.path() + QStringLiteral("\\CONFIG\\none")),
              dir.path() + QStringLiteral("/CONFIG/none"));
}

TEST(FileUtil, LookupStaysInsideTheFolder) {
    QTemporaryDir dir;
    const QString inner = dir.filePath(QStringLiteral("inner"));
    QDir(dir.path()).mkpath(QStringLiteral("inner/sub"));
    Touch(dir.filePath(QStringLiteral("outside.txt")));
    Touch(dir.filePath(QStringLiteral("inner/sub/deep.txt")));
    // FindFileNoCase takes one name, not a path. Dots, absolute paths and names with either
    // separator find nothing, even sub/deep.txt, which does exist below the folder.
    for (const char* name : {"../outside.txt", "..\\OUTSIDE.TXT", "..", ".", "sub/deep.txt", "SUB\\deep.txt",
                             "/etc/passwd", "./sub"})
        EXPECT_EQ(platform::FindFileNoCase(inner, QString::fromLatin1(name)), QString()) << name;
    // A plain name may match a folder as well as a file, and the result has the spelling found on
    // disk.
    EXPECT_EQ(platform::FindFileNoCase(inner, QStringLiteral("SUB")),
              dir.filePath(QStringLiteral("inner/sub")));
}

TEST(FileUtil, AtomicSaveReplacesWholeOrNotAtAll) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unit.ld"));
    // The first save creates the file and the second replaces it, so both cases are covered.
    ASSERT_TRUE(platform::SaveFileAtomic(path, "old"));
    ASSERT_TRUE(platform::SaveFileAtomic(path, "new content"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new content"));
    // The saved file is the only one in the folder, so no temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("unit.ld")});

    QString error;
    // A missing folder is not created; the save fails and fills in the error text.
    EXPECT_FALSE(platform::SaveFileAtomic(dir.filePath(QStringLiteral("missing/unit.ld")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(FileUtil, ProgramFolderHoldsTheProgram) {
    // Depends on the test executable being named platform_tests.
    EXPECT_TRUE(QFileInfo::exists(platform::ProgramFolder() + QStringLiteral("/platform_tests")));
    EXPECT_EQ(platform::BesideProgram(QStringLiteral("Config\\lang")),
              platform::ProgramFolder() + QStringLiteral("/Config/lang"));
}

TEST(FileUtil, ProgramFolderCanBeSetAndReset) {
    const QString own = platform::ProgramFolder();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The trailing slash must be gone from the folder that is read back; otherwise joined paths
    // would get a double slash.
    platform::SetProgramFolder(dir.path() + QStringLiteral("/"));
    EXPECT_EQ(platform::ProgramFolder(), QDir::cleanPath(dir.path()));
    EXPECT_EQ(platform::BesideProgram(QStringLiteral("Config\\lang")),
              QDir::cleanPath(dir.path()) + QStringLiteral("/Config/lang"));
    // A default string drops the override and brings back the program's own folder.
    platform::SetProgramFolder({});
    EXPECT_EQ(platform::ProgramFolder(), own);
}

// A build's bin/ keeps everything beside the programs; an installed tree splits programs, model libraries
// and data between lib/ladrion and share/ladrion, wherever the tree was put.
TEST(FileUtil, ProgramPartsOfABuildAndOfAnInstalledTree) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Expected paths are built by joining text to this root, so it has to be in the clean form the
    // functions return.
    const QString root = QDir::cleanPath(dir.path());
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/build/bin/Config")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/usr/lib/ladrion/models")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/usr/share/ladrion/Config")));
    using platform::ProgramPart;
    // Both paths are relative to the temporary root, which is added in the loop.
    struct Case {
        QString programs;
        ProgramPart part;
        QString folder;
    } const cases[] = {
        {u"/build/bin"_qs, ProgramPart::Programs, u"/build/bin"_qs},
        {u"/build/bin"_qs, ProgramPart::Models, u"/build/bin/Config"_qs},
        {u"/build/bin"_qs, ProgramPart::Data, u"/build/bin"_qs},
        {u"/usr/lib/ladrion"_qs, ProgramPart::Programs, u"/usr/lib/ladrion"_qs},
        {u"/usr/lib/ladrion"_qs, ProgramPart::Models, u"/usr/lib/ladrion/models"_qs},
        {u"/usr/lib/ladrion"_qs, ProgramPart::Data, u"/usr/share/ladrion"_qs},
    };
    for (const Case& c : cases) {
        // Both trees exist all the time; only the program folder decides which layout is used.
        // With /usr/lib/ladrion, for example, the data folder becomes /usr/share/ladrion.
        platform::SetProgramFolder(root + c.programs);
        EXPECT_EQ(platform::ProgramPartFolder(c.part), root + c.folder) << c.folder.toStdString();
    }
    // Relies on the last case having left the program folder at /usr/lib/ladrion. BesideProgram
    // then leads to the data folder rather than to the one that holds the programs.
    EXPECT_EQ(platform::BesideProgram(QStringLiteral("Config\\lang")),
              root + u"/usr/share/ladrion/Config/lang"_qs);
    platform::SetProgramFolder({});
}

} // namespace
