#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/filehelpers.h"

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

TEST(LanguageFiles, EditorStyleTable) {
    CCsvDataManager style;
    ASSERT_EQ(style.LoadStringData(g_fGetConfigPath() + u"/Config.data"_qs), 1);
    EXPECT_EQ(style.GetString(u"ST_FONT"_qs), u"Lucida Sans Typewriter"_qs);
    EXPECT_EQ(style.GetString(u"ST_COLOR_KEYWORD"_qs), u"0xFF0000"_qs);
    EXPECT_EQ(style.GetString(u"ST_BOLD_FUN"_qs), u"0"_qs);
}
