/*
 * Runs SetUpPublicDevices on throwaway folders: device files are written into a config tree, the
 * call copies them to a public folder, and the outcome is read back from disk.
 */
#include "ladrion/shell/publicdevices.h"

#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes the parent folders first, because opening a QFile for writing does not create them.
void WriteDevice(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The first start copies the shipped device files; a later one leaves the person's folder alone.
TEST(PublicDevices, TheFirstStartCopiesTheShippedDevicesOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(u"Config"_qs);
    const QString publicFolder = dir.filePath(u"data/Ladrion/Public"_qs);
    WriteDevice(config + u"/esi/coupler.xml"_qs, "<EtherCATInfo/>");
    WriteDevice(config + u"/eds/drive.eds"_qs, "[FileInfo]");
    // Sits beside a real device file, so the exact listing below also shows that it is left out.
    WriteDevice(config + u"/eds/notes.txt"_qs, "not a device");

    ASSERT_TRUE(SetUpPublicDevices(config, publicFolder));
    EXPECT_EQ(QDir(publicFolder).entryList(QDir::Files, QDir::Name),
              (QStringList{u"coupler.xml"_qs, u"drive.eds"_qs}));
    EXPECT_EQ(ReadAll(publicFolder + u"/coupler.xml"_qs), "<EtherCATInfo/>");

    // One copy is deleted and the other edited: the second call must neither bring back the first
    // nor overwrite the second.
    QFile::remove(publicFolder + u"/drive.eds"_qs);
    WriteDevice(publicFolder + u"/coupler.xml"_qs, "edited");
    ASSERT_TRUE(SetUpPublicDevices(config, publicFolder));
    EXPECT_EQ(QDir(publicFolder).entryList(QDir::Files), QStringList{u"coupler.xml"_qs});
    EXPECT_EQ(ReadAll(publicFolder + u"/coupler.xml"_qs), "edited");
}

TEST(PublicDevices, AFolderThatCannotBeMadeIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file takes the place of the parent folder, so nothing can be created beneath it.
    WriteDevice(dir.filePath(u"file"_qs), "x");
    EXPECT_FALSE(SetUpPublicDevices(dir.filePath(u"Config"_qs), dir.filePath(u"file/Public"_qs)));
}

} // namespace
