/*
 * Checks how language files are found, how one of them is selected and when a new choice takes
 * effect. A test lays out a folder with MakeLanguages, sets the stored id and the UI language
 * where they matter, and then calls ListedIds, which rebuilds the manager and so makes it select
 * anew. ApplySelectedLanguage puts the selection into effect, including the default locale and the
 * legacy code page, which outlast a test.
 */
#include "idefixture.h"

#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/shellconstants.h"

#include "platform/codepage.h"
#include "platform/fileutil.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <stdexcept>

namespace {

class LanguageManagerTest : public IdeFixture {
protected:
    // A language folder holding exactly these files, made in this order.
    void MakeLanguages(const QStringList& names, bool bundle = true) {
        UseFolder({.languageFiles = {}, .languageBundle = bundle});
        for (const QString& name : names) {
            QFile file(Folder().LanguageFolder() + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The literal is split after the mark because a hex escape takes in every hex digit
            // that follows: joined up, \xBF would swallow the 128.
            file.write("\xEF\xBB\xBF"
                       "128,Ladrion\r\n");
        }
    }
    void StoreLanguage(quint32 id) {
        platform::Settings().WriteDword(shell::kSettingsSubKey.toString(), shell::kLanguageValue.toString(),
                                        id);
    }
    // Stands for a program start: the old manager is destroyed and a new one reads the folder and
    // the settings. Several tests call it only for that and ignore the result. The ids are sorted
    // so that the order of the entries does not matter, and a failed init gives an empty list.
    QList<int> ListedIds() {
        DestroyLanguageManager();
        if (!InitLanguageManager())
            return {};
        QList<int> ids;
        for (int i = 0; i < GetLanguageManager()->GetCount(); ++i)
            ids.append(GetLanguageManager()->GetEntry(i)->m_wLangId);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // GetSelected returns an index into the entries, not a language id. ListedIds must have built
    // a manager before this is called.
    int SelectedId() {
        return GetLanguageManager()->GetEntry(GetLanguageManager()->GetSelected())->m_wLangId;
    }
};

TEST_F(LanguageManagerTest, NonChineseLanguagesNeedTheBundle) {
    MakeLanguages({u"2052.lang"_qs, u"1033.lang"_qs}, false);
    EXPECT_EQ(ListedIds(), QList<int>({2052}));
    MakeLanguages({u"2052.lang"_qs, u"1033.lang"_qs}, true);
    EXPECT_EQ(ListedIds(), QList<int>({1033, 2052}));
}

TEST_F(LanguageManagerTest, FilesWithoutANumberAndFoldersAreSkipped) {
    // "12ab" shows that the whole name has to be a number, not just its start, and 0 does not
    // count as an id.
    MakeLanguages({u"0.lang"_qs, u"abc.lang"_qs, u"12ab.lang"_qs, u"2052.lang"_qs});
    ASSERT_TRUE(QDir().mkpath(Folder().LanguageFolder() + u"/1033.lang"_qs));
    EXPECT_EQ(ListedIds(), QList<int>({2052}));
    MakeLanguages({u"0.lang"_qs, u"abc.lang"_qs});
    EXPECT_TRUE(ListedIds().isEmpty());
}

TEST_F(LanguageManagerTest, StoredChoiceWinsWhateverTheFileOrder) {
    for (const QStringList& order : {QStringList{u"1033.lang"_qs, u"2052.lang"_qs, u"1028.lang"_qs},
                                     QStringList{u"1028.lang"_qs, u"2052.lang"_qs, u"1033.lang"_qs}}) {
        MakeLanguages(order);
        StoreLanguage(1033);
        // The UI language points at the other file, so 1033 can only be selected because it was
        // stored.
        SetUiLanguage(2052);
        ListedIds();
        EXPECT_EQ(SelectedId(), 1033) << order.join(u' ').toStdString();
    }
}

TEST_F(LanguageManagerTest, WithoutAUsableChoiceTheUiLanguageElseEnglish) {
    // A stored 0 counts as no choice, and 1036 is passed over because it has no file. UI language
    // 1028 has no file either but gets the other Chinese one, 2052, while 1031, 2057 and 0 end at
    // 1033.
    const struct {
        bool stored;
        quint32 storedId;
        quint16 uiLanguage;
        int expected;
    } cases[] = {
        {false, 0, 2052, 2052}, {true, 0, 2052, 2052},  {true, 1036, 2052, 2052}, {false, 0, 1031, 1033},
        {false, 0, 0, 1033},    {false, 0, 1028, 2052}, {false, 0, 2057, 1033},   {true, 1036, 1031, 1033},
    };
    for (const auto& c : cases) {
        // Both creation orders are tried, so a result that depended on the order of the folder
        // listing would fail in one of them.
        for (const QStringList& order :
             {QStringList{u"2052.lang"_qs, u"1033.lang"_qs}, QStringList{u"1033.lang"_qs, u"2052.lang"_qs}}) {
            MakeLanguages(order);
            if (c.stored)
                StoreLanguage(c.storedId);
            SetUiLanguage(c.uiLanguage);
            ListedIds();
            EXPECT_EQ(SelectedId(), c.expected) << c.storedId << " " << c.uiLanguage;
        }
    }
    // Without English the first file by name.
    MakeLanguages({u"2052.lang"_qs, u"1028.lang"_qs});
    SetUiLanguage(1031);
    ListedIds();
    EXPECT_EQ(SelectedId(), 1028);
}

TEST_F(LanguageManagerTest, ChoiceIsStoredAtOnceAndAppliedAtTheNextStart) {
    MakeLanguages({u"1033.lang"_qs, u"2052.lang"_qs});
    SetUiLanguage(1033);
    ListedIds();
    ApplySelectedLanguage();
    const QString englishFile = GetLanguageFilePath();
    EXPECT_TRUE(englishFile.endsWith(u"/1033.lang"_qs));
    EXPECT_EQ(QLocale().name(), u"en_US"_qs);
    EXPECT_EQ(platform::LegacyCodePage(), QByteArray("CP1252"));

    CLanguageManager* manager = GetLanguageManager();
    // SaveSelected takes an index, and the order of the two entries is not assumed.
    const int chinese = manager->GetEntry(0)->m_wLangId == 2052 ? 0 : 1;
    manager->SaveSelected(chinese);
    EXPECT_EQ(
        platform::Settings().ReadDword(shell::kSettingsSubKey.toString(), shell::kLanguageValue.toString()),
        2052u);
    // Saving changes only the stored value; the language in use stays 1033 until the manager is
    // rebuilt and the selection applied.
    EXPECT_EQ(GetCurrentLangId(), 1033);
    EXPECT_EQ(GetLanguageFilePath(), englishFile);

    // The next start.
    ListedIds();
    ApplySelectedLanguage();
    EXPECT_EQ(GetCurrentLangId(), 2052);
    EXPECT_TRUE(IsChineseLanguage());
    EXPECT_EQ(platform::LegacyCodePage(), QByteArray("GBK"));
    QLocale::setDefault(QLocale::c());
    platform::SetLegacyCodePage("CP1252");
}

TEST_F(LanguageManagerTest, AStoreThatCannotBeWrittenIsIgnored) {
    MakeLanguages({u"1033.lang"_qs, u"2052.lang"_qs});
    ListedIds();
    // The settings folder is a file: nothing can be written there.
    const QString blocked = Folder().Root() + u"/blocked"_qs;
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    platform::Settings::SetStoreFolder(blocked);
    GetLanguageManager()->SaveSelected(1);
    // The selection still changes in memory although it could not be stored.
    EXPECT_EQ(GetLanguageManager()->GetSelected(), 1);
}

TEST_F(LanguageManagerTest, EntryOutOfRangeIsAnInvalidArgument) {
    MakeLanguages({u"2052.lang"_qs});
    ListedIds();
    // With a single file only index 0 is valid, so 1 is the first index past the end.
    EXPECT_THROW(GetLanguageManager()->GetEntry(1), std::invalid_argument);
    EXPECT_THROW(GetLanguageManager()->GetEntry(-1), std::invalid_argument);
    EXPECT_THROW(GetLanguageManager()->SaveSelected(5), std::invalid_argument);
}

TEST_F(LanguageManagerTest, ChineseLanguages) {
    // Each round has just one file, which is therefore selected whatever the UI language is. 1033
    // is the counterexample that must not count as Chinese.
    for (const int id : {1028, 2052, 3076, 4100, 5124, 1033}) {
        MakeLanguages({QStringLiteral("%1.lang").arg(id)});
        ListedIds();
        ApplySelectedLanguage();
        EXPECT_EQ(GetCurrentLangId(), id);
        EXPECT_EQ(IsChineseLanguage(), id != 1033) << id;
    }
    QLocale::setDefault(QLocale::c());
    platform::SetLegacyCodePage("CP1252");
}

} // namespace
