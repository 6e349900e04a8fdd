/*
 * Checks the small file and folder helpers: existence tests, deleting, creating, taking paths
 * apart, and copying. The tests work on real files in temporary folders, apart from the pure path
 * functions. Most helpers report success as 1 and failure as 0, and several treat a goal that is
 * already met as success.
 */
#include "baslet/core/filehelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns void, as ASSERT_TRUE requires. A failed assertion ends only this helper, and the calling
// test goes on.
void Touch(const QString& path, const QByteArray& bytes = "x") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray Content(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(FileHelpers, ExistenceTests) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"PLCAPP.UCD"_qs);
    Touch(file);
    QDir(dir.path()).mkdir(u"Folder.UCD"_qs);
    EXPECT_EQ(g_fFileExists(file), 1);
    EXPECT_EQ(g_fFileExists(dir.path()), 0);
    EXPECT_EQ(g_fFileExists(u""_qs), 0);
    // The second argument turns on wildcards. Only the first match counts: Folder.UCD sorts before
    // PLCAPP.UCD and is a folder, so the answer is 0 although a matching file exists. The narrower
    // pattern below finds the file.
    EXPECT_EQ(g_fFileExists(dir.filePath(u"*.UCD"_qs), 1), 0); // first match by name is the folder
    EXPECT_EQ(g_fFileExists(dir.filePath(u"PLC*.UCD"_qs), 1), 1);
    EXPECT_EQ(g_fFileExists(dir.filePath(u"*.none"_qs), 1), 0);
    EXPECT_EQ(g_fDirExists(dir.path()), 1);
    EXPECT_EQ(g_fDirExists(file), 0);
    EXPECT_EQ(g_fDirExists(u"C:"_qs), 1);
    EXPECT_EQ(g_fDirExists(u""_qs), 0);
}

TEST(FileHelpers, DeletingAndCreating) {
    QTemporaryDir dir;
    const QString readOnly = dir.filePath(u"ro.txt"_qs);
    Touch(readOnly);
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    // The file is read-only, so this covers deletion in spite of its permissions.
    EXPECT_EQ(g_fSafeDelFile(readOnly), 1);
    EXPECT_FALSE(QFile::exists(readOnly));
    EXPECT_EQ(g_fSafeDelFile(readOnly), 1); // absent already

    const QString deep = dir.filePath(u"a/b/c"_qs);
    EXPECT_EQ(g_fCreateAllDir(deep), 1);
    Touch(deep + u"/f1.tmp"_qs);
    Touch(dir.filePath(u"a/f2.tmp"_qs));
    Touch(dir.filePath(u"a/keep.txt"_qs));
    EXPECT_TRUE(g_fDeleteFiles(dir.filePath(u"a/*.tmp"_qs)).isEmpty());
    EXPECT_TRUE(QFile::exists(dir.filePath(u"a/keep.txt"_qs)));
    EXPECT_TRUE(QFile::exists(deep + u"/f1.tmp"_qs)); // not recursive

    // With 0 the tree is emptied but its top folder stays; with 1 that folder is removed as well.
    EXPECT_EQ(g_fDelDirTree(dir.filePath(u"a"_qs), 0), 1);
    EXPECT_TRUE(QDir(dir.filePath(u"a"_qs)).isEmpty());
    EXPECT_EQ(g_fDelDirTree(dir.filePath(u"a"_qs), 1), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"a"_qs)));
}

TEST(FileHelpers, NamesAndPaths) {
    EXPECT_EQ(g_fGetFileNameFromPath(u"C:\\proj\\POUS\\Main.ld"_qs), u"Main"_qs);
    // Only the part after the last dot is cut off, so a.b.c gives a.b. Both kinds of slash count
    // as separators.
    EXPECT_EQ(g_fGetFileNameFromPath(u"/p/a.b.c"_qs), u"a.b"_qs);
    EXPECT_EQ(g_fGetFileNameFromPath(u"noext"_qs), u"noext"_qs);
    EXPECT_TRUE(g_fGetAppPath().endsWith(u'/'));
    // The application path already ends in a slash, so folder names are appended directly.
    EXPECT_EQ(g_fGetConfigPath(), g_fGetAppPath() + u"Config"_qs);
    EXPECT_TRUE(g_fGetDocPath().endsWith(u'/'));
}

TEST(FileHelpers, CopyReplacesTargetOrLeavesItAlone) {
    QTemporaryDir dir;
    const QString source = dir.filePath(u"src.bin"_qs);
    const QString target = dir.filePath(u"dst.bin"_qs);
    Touch(source, "new content");
    Touch(target, "old");
    g_CmdCopy(source, target);
    EXPECT_EQ(Content(target), QByteArray("new content"));
    // A missing source must not cost the target its content, so the earlier copy is still there
    // afterwards.
    g_CmdCopy(dir.filePath(u"missing"_qs), target);
    EXPECT_EQ(Content(target), QByteArray("new content"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary left behind
    g_CmdDelete(target);
    EXPECT_FALSE(QFile::exists(target));
}
