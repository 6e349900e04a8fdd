/*
 * Writes a resource file where g_fGetXMLSetting looks for it, loads it by number, and feeds the
 * text to CKeyWord.
 */
#include "baslet/core/xmlsetting.h"

#include "baslet/core/keyword.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// ctest runs the cases of this fixture side by side: a case removes only the file it wrote.
class XmlSettingFiles : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(g_fGetXMLSettingFolder()); }
    void TearDown() override {
        // A case that wrote nothing leaves the path empty, and there is nothing to remove.
        if (!written_.isEmpty())
            QFile::remove(written_);
    }
    QString Write(int resourceId) {
        // Only the path is made here; the caller creates the file. Noting it first means TearDown
        // cleans up even when an assertion ends the case early.
        written_ = QDir(g_fGetXMLSettingFolder()).filePath(QStringLiteral("%1.xml").arg(resourceId));
        return written_;
    }

private:
    QString written_;
};

TEST_F(XmlSettingFiles, TextAfterTheByteOrderMarkFeedsTheKeywordStore) {
    QFile f(Write(9292));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF<Keywords>LD OUT</Keywords>");
    f.close();
    QList<QByteArray> buffers;
    QString text;
    ASSERT_TRUE(g_fGetXMLSetting(9292, buffers, text));
    EXPECT_EQ(text, QStringLiteral("<Keywords>LD OUT</Keywords>"));
    ASSERT_EQ(buffers.size(), 1);
    // The buffer keeps the raw bytes with the mark, while the text has lost it.
    EXPECT_EQ(buffers[0].left(3), QByteArray("\xEF\xBB\xBF"));
    CKeyWord words;
    ASSERT_TRUE(words.LoadXMLSettingsFromBuffer(text));
    EXPECT_TRUE(words.VeryfyKeyword(QStringLiteral("out")));
}

TEST_F(XmlSettingFiles, MissingResourceGivesTrueAndNoText) {
    QList<QByteArray> buffers;
    // Filled beforehand to show that the call clears it.
    QString text = QStringLiteral("old");
    EXPECT_TRUE(g_fGetXMLSetting(9293, buffers, text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(buffers.isEmpty());
}

} // namespace
