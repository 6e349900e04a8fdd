/*
 * Writes log lines and reads the files back to check their encoding, their line form, the move to
 * a backup and the default place. The log folder is one setting for the whole process, so the
 * fixture points it at a fresh temporary folder before each test and resets it afterwards.
 */
#include "platform/applog.h"
#include "platform/fileutil.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Joins the bytes low byte first, whatever the host's byte order. The casts to quint8 matter where
// char is signed: 0xAD would otherwise spread its sign over the high byte.
QString FromUtf16Le(const QByteArray& bytes) {
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8)));
    return text;
}

class AppLogTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetAppLogFolder(m_dir.path()); }
    // Runs before m_dir is destroyed, so the setting does not go on naming a folder that has been
    // removed.
    void TearDown() override { platform::SetAppLogFolder({}); }
    QTemporaryDir m_dir;
};

TEST_F(AppLogTest, Utf16LinesWithTimeAndThread) {
    AppLogOut(QStringLiteral("first"));
    AppLogOut(QString::fromUtf8("\xE4\xB8\xAD"));
    const QByteArray bytes = ReadAll(QDir(m_dir.path()).filePath(QStringLiteral("Ladrion.log")));
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = FromUtf16Le(bytes.mid(2));
    const QRegularExpression line(
        QStringLiteral("^\\d{4}:\\d\\d:\\d\\d-\\d\\d:\\d\\d:\\d\\d \\(\\d+\\): first\\r\\n"
                       "\\d{4}:\\d\\d:\\d\\d-\\d\\d:\\d\\d:\\d\\d \\(\\d+\\): \u4E2D\\r\\n$"));
    EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
}

TEST_F(AppLogTest, ALogAboveTheLimitMovesToTheBackup) {
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("Ladrion.log"));
    // One byte above the limit. The whole old content must turn up in the backup, and the new file
    // must begin with its own mark.
    const QByteArray old(3000001, 'x');
    ASSERT_TRUE(platform::SaveFileAtomic(path, old));
    AppLogOut(QStringLiteral("after"));
    EXPECT_EQ(ReadAll(QDir(m_dir.path()).filePath(QStringLiteral("Ladrion Bak.log"))), old);
    const QByteArray now = ReadAll(path);
    EXPECT_TRUE(now.startsWith("\xFF\xFE"));
    EXPECT_TRUE(FromUtf16Le(now.mid(2)).endsWith(QStringLiteral("): after\r\n")));

    // At exactly the limit the file is kept.
    ASSERT_TRUE(platform::SaveFileAtomic(path, QByteArray(3000000, 'y')));
    AppLogOut(QStringLiteral("kept"));
    // Had the file been moved, it would hold just the new line; growing past the limit shows that
    // the line was appended.
    EXPECT_GT(QFile(path).size(), 3000000);
}

// Unless told otherwise the log goes to the user's state folder, made on the first line.
TEST_F(AppLogTest, TheDefaultLogIsInTheUsersStateFolder) {
    const QByteArray before = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", m_dir.filePath(QStringLiteral("state")).toUtf8());
    platform::SetAppLogFolder({});
    AppLogOut(QStringLiteral("state"));
    // The path has to be read while the variable still points into the temporary folder. The
    // environment is restored before the checks, so a failing one leaves nothing changed for later
    // tests.
    const QString path = platform::AppLogPath();
    if (before.isEmpty())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", before);
    EXPECT_EQ(path, m_dir.filePath(QStringLiteral("state/Ladrion/Ladrion.log")));
    EXPECT_TRUE(QFileInfo(path).isFile());
}

} // namespace
