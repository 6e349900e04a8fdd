#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/filehelpers.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QSet<QString> Keys(const QString& path) {
    QList<tagCsvData> rows;
    EXPECT_EQ(CCsvDataManager::LoadData(rows, path), 1) << path.toStdString();
    QSet<QString> keys;
    for (const tagCsvData& row : rows) {
        EXPECT_EQ(row.arrData.size(), 2) << row.arrData.join(u',').toStdString();
        EXPECT_FALSE(keys.contains(row.arrData[0])) << "repeated " << row.arrData[0].toStdString();
        keys.insert(row.arrData[0]);
    }
    return keys;
}

} // namespace

// The Config folder beside the program carries the language files; every key has an English text and the
// Chinese file has the same keys.
TEST(LanguageFiles, EveryKeyInBothLanguages) {
    const QString folder = g_fGetConfigPath() + u"/lang/"_qs;
    const QSet<QString> english = Keys(folder + u"1033.lang"_qs);
    const QSet<QString> chinese = Keys(folder + u"2052.lang"_qs);
    EXPECT_EQ(english, chinese);

    CCsvDataManager table;
    ASSERT_EQ(table.LoadStringData(folder + u"1033.lang"_qs), 1);
    for (int result = 0; result <= 11; ++result)
        EXPECT_FALSE(table.GetString(CErrorCenter::GetCommMsg(result)).isEmpty()) << result;
    for (const char16_t* key : {u"Font", u"FontSize", u"210349", u"210995"})
        EXPECT_FALSE(table.GetString(QString::fromUtf16(key)).isEmpty());
}

// Every message code the data library raises ("W2101" in its code, comments left out) has a text in each
// shipped language file, so that no warning shows only as its code.
TEST(LanguageFiles, EveryMessageCodeOfTheLibraryHasItsText) {
    static const QRegularExpression code(u"\"([EW]\\d{4})\""_qs);
    QSet<QString> raised;
    QDirIterator files(qEnvironmentVariable("LADRION_BASLET_SOURCE_DIR"), {u"*.cpp"_qs, u"*.h"_qs},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            const QString source = line.left(line.indexOf(u"//"_qs));
            for (const QRegularExpressionMatch& m : code.globalMatch(source))
                raised.insert(m.captured(1));
        }
    }
    // The communication results and the slave-cut warning at least.
    ASSERT_TRUE(raised.contains(u"W2001"_qs) && raised.contains(u"W2101"_qs));
    for (const QString& language : {u"1033"_qs, u"2052"_qs}) {
        CCsvDataManager table;
        ASSERT_EQ(table.LoadStringData(g_fGetConfigPath() + u"/lang/"_qs + language + u".lang"_qs), 1);
        for (const QString& c : raised)
            EXPECT_FALSE(table.GetString(c).isEmpty()) << c.toStdString() << " in " << language.toStdString();
    }
}

TEST(LanguageFiles, EditorStyleTable) {
    CCsvDataManager style;
    ASSERT_EQ(style.LoadStringData(g_fGetConfigPath() + u"/Config.data"_qs), 1);
    EXPECT_EQ(style.GetString(u"ST_FONT"_qs), u"Lucida Sans Typewriter"_qs);
    EXPECT_EQ(style.GetString(u"ST_COLOR_KEYWORD"_qs), u"0xFF0000"_qs);
    EXPECT_EQ(style.GetString(u"ST_BOLD_FUN"_qs), u"0"_qs);
}
