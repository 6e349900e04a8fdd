// The EDS library of the communication modules: the folder's files by name, matched in any letter case,
// each read once.
#include "baslet/fieldbus/edslibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Opening for writing empties an existing file, which is how the second pass below changes
// lower.eds. ASSERT_TRUE needs a function without a return value, and a failure ends this helper,
// not the calling test.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Device(const char* product) {
    return QByteArray("[DeviceInfo]\r\nProductName=") + product + "\r\n";
}

// The group is switched in the object itself, so the reference cannot be const. A missing product
// name gives an empty string.
QString Product(CEdsCfgData& eds) {
    QString value;
    eds.SetGroupStr(QStringLiteral("DeviceInfo"));
    eds.GetStrData(QStringLiteral("ProductName"), value);
    return value;
}

} // namespace

TEST(EdsLibrary, TakesEdsFilesOfAnyCaseOnce) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    WriteFile(folder.filePath(QStringLiteral("upper.EDS")), Device("Upper"));
    WriteFile(folder.filePath(QStringLiteral("lower.eds")), Device("Lower"));
    WriteFile(folder.filePath(QStringLiteral("notes.txt")), Device("Notes"));
    WriteFile(folder.filePath(QStringLiteral("lower.eds.bak")), Device("Backup"));
    ASSERT_TRUE(folder.mkdir(QStringLiteral("folder.eds")));

    // The list comes in name order and leaves out "lower.eds.bak", where .eds is not the ending,
    // and "folder.eds", which is a folder.
    EXPECT_EQ(ListEdsFiles(dir.path()),
              QStringList({QStringLiteral("lower.eds"), QStringLiteral("upper.EDS")}));

    CEdsLibrary library;
    EXPECT_EQ(LoadEdsLibrary(library, dir.path()), 2);
    ASSERT_EQ(library.size(), 2u);
    EXPECT_EQ(Product(*library.at(QStringLiteral("upper.EDS"))), QStringLiteral("Upper"));
    EXPECT_EQ(library.at(QStringLiteral("lower.eds"))->GetFilePath(),
              folder.filePath(QStringLiteral("lower.eds")));

    // A second pass reads only the files the library lacks: those it holds keep their reading.
    CEdsCfgData* kept = library.at(QStringLiteral("lower.eds")).get();
    WriteFile(folder.filePath(QStringLiteral("lower.eds")), Device("Changed"));
    WriteFile(folder.filePath(QStringLiteral("third.Eds")), Device("Third"));
    // The result counts the files added in this pass, here just "third.Eds".
    EXPECT_EQ(LoadEdsLibrary(library, dir.path()), 1);
    EXPECT_EQ(library.size(), 3u);
    // The same address shows that the object was not replaced, so a pointer taken earlier still
    // works after a later pass.
    EXPECT_EQ(library.at(QStringLiteral("lower.eds")).get(), kept);
    EXPECT_EQ(Product(*kept), QStringLiteral("Lower"));
}

TEST(EdsLibrary, MissingOrUnnamedFolderAddsNothing) {
    CEdsLibrary library;
    EXPECT_EQ(LoadEdsLibrary(library, QStringLiteral("/nonexistent/eds/folder")), 0);
    // An empty name must add nothing, though QDir would take it for the current directory.
    EXPECT_EQ(LoadEdsLibrary(library, QString()), 0);
    EXPECT_TRUE(library.empty());
    EXPECT_TRUE(ListEdsFiles(QString()).isEmpty());
}
