/*
 * Sets up a project folder whose files have chosen ages and checks when the comparison finds the
 * copies in Release out of date. That is so when a copy is missing or older than its source;
 * entries marked as removed are passed over. Touch sets the ages, Entry builds the list for
 * CCompareFile, and the constructor's last argument tells whether the model has a data block. A
 * separate test checks that the unit table can be emptied.
 */
#include "baslet/core/comparefile.h"

#include "baslet/core/poutable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CCompareFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(dir.path()).mkpath(QStringLiteral("Release"));
        QDir(dir.path()).mkpath(QStringLiteral("POUS"));
        QDir(dir.path()).mkpath(QStringLiteral("DATA"));
    }
    // A second call on the same path gives the file a new age; a larger secondsAgo means an older
    // file.
    QString Touch(const QString& relative, qint64 secondsAgo) {
        const QString path = QDir(dir.path()).filePath(relative);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.flush(); // before the time is set, or closing would stamp it again
        f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
        return path;
    }
    tagFileProp Entry(quint32 type, const QString& path) {
        tagFileProp p;
        p.dwType = type;
        p.strPath = path;
        return p;
    }
    QTemporaryDir dir;
};

TEST_F(CCompareFileTest, UnitsAgainstTheUserCode) {
    const QString unit = Touch(QStringLiteral("POUS/Main.ld"), 100);
    QList<tagFileProp> files{Entry(FILE_TYPE_LD, unit)};
    EXPECT_TRUE(CCompareFile(files, dir.path(), 0).IsAnyPOUTired()); // no user code yet
    Touch(QStringLiteral("Release/plcapp.ucd"), 50);                 // letter case of the copy ignored
    // The unit is 100 seconds old and its copy 50, so nothing is due. At 10 seconds, below, the
    // unit is the newer one.
    EXPECT_FALSE(CCompareFile(files, dir.path(), 0).IsAnyPOUTired());
    Touch(QStringLiteral("POUS/Main.ld"), 10);
    EXPECT_TRUE(CCompareFile(files, dir.path(), 0).IsAnyPOUTired());
    files[0].bRemoved = true;
    EXPECT_FALSE(CCompareFile(files, dir.path(), 0).IsAnyPOUTired());
}

TEST_F(CCompareFileTest, DataBlockCountsOnlyForModelsWithOne) {
    Touch(QStringLiteral("Release/PLCAPP.UCD"), 50);
    Touch(QStringLiteral("Release/PLCAPP.GVT"), 50);
    QList<tagFileProp> files{Entry(FILE_TYPE_DB, Touch(QStringLiteral("DATA/DatBlock.DB"), 10)),
                             Entry(FILE_TYPE_GVT, Touch(QStringLiteral("POUS/GlobalVarTbl.GVT"), 100))};
    // The data block has no copy yet, but with 0 it is not looked at; the global variables, 100
    // seconds against 50, are up to date.
    EXPECT_FALSE(CCompareFile(files, dir.path(), 0).IsAnyFileTired());
    EXPECT_TRUE(CCompareFile(files, dir.path(), 1).IsAnyFileTired()); // no PLCAPP.DB
    Touch(QStringLiteral("Release/PLCAPP.DB"), 5);
    EXPECT_FALSE(CCompareFile(files, dir.path(), 1).IsAnyFileTired());
    // The project file itself, given instead of the folder.
    const QString project = Touch(QStringLiteral("Proj.kprj"), 1);
    // At 1 second the project file is newer than all the copies, the youngest of which is 5
    // seconds old.
    EXPECT_TRUE(CCompareFile(files, project, 1).IsAnyFileTired());
}

TEST(CPOUTable, ReleaseEmptiesEverything) {
    CPOUTable table;
    table.GetPOUInfoList().append({QStringLiteral("Main"), 1, 0, -1, 0, 0, QString(), {}});
    table.GetVarNameArray() << QStringLiteral("Vars1");
    table.SetProjectDescription(QStringLiteral("demo"));
    table.ReleasePOUTbl();
    EXPECT_TRUE(table.GetPOUInfoList().isEmpty());
    EXPECT_TRUE(table.GetVarNameArray().isEmpty());
    EXPECT_TRUE(table.GetProjectDescription().isEmpty());
}

} // namespace
