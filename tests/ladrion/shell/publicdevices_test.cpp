#include "ladrion/shell/publicdevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first start copies the shipped device files; a later one leaves the person's folder alone.
TEST(PublicDevices, TheFirstStartCopiesTheShippedDevicesOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(u"Config"_qs);
    const QString publicFolder = dir.filePath(u"data/Ladrion/Public"_qs);
    Write(config + u"/esi/coupler.xml"_qs, "<EtherCATInfo/>");
    Write(config + u"/eds/drive.eds"_qs, "[FileInfo]");
    Write(config + u"/eds/notes.txt"_qs, "not a device");

    ASSERT_TRUE(SetUpPublicDevices(config, publicFolder));
    EXPECT_EQ(QDir(publicFolder).entryList(QDir::Files, QDir::Name),
              (QStringList{u"coupler.xml"_qs, u"drive.eds"_qs}));
    EXPECT_EQ(Read(publicFolder + u"/coupler.xml"_qs), "<EtherCATInfo/>");

    QFile::remove(publicFolder + u"/drive.eds"_qs);
    Write(publicFolder + u"/coupler.xml"_qs, "edited");
    ASSERT_TRUE(SetUpPublicDevices(config, publicFolder));
    EXPECT_EQ(QDir(publicFolder).entryList(QDir::Files), QStringList{u"coupler.xml"_qs});
    EXPECT_EQ(Read(publicFolder + u"/coupler.xml"_qs), "edited");
}

TEST(PublicDevices, AFolderThatCannotBeMadeIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Write(dir.filePath(u"file"_qs), "x");
    EXPECT_FALSE(SetUpPublicDevices(dir.filePath(u"Config"_qs), dir.filePath(u"file/Public"_qs)));
}

} // namespace
