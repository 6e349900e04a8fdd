// The start-up language: which language file a program picks, and Qt's own texts following it.
#include "baslet/core/uilanguage.h"

#include "baslet/core/languageids.h"
#include "coreapplication.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(UiLanguage, TheHandedThenTheStoredThenTheUsersThenEnglish) {
    const struct {
        QList<quint32> installed;
        quint32 handed;
        quint32 stored;
        quint16 user;
        int chosen;
    } cases[] = {
        {{1033, 2052}, 2052, 1033, 1033, 1}, // the command line first
        {{1033, 2052}, 0, 2052, 1033, 1},    // then the stored choice
        {{1033, 2052}, 1049, 0, 2052, 1},    // a missing language is passed over
        {{1033, 2052}, 0, 0, 2052, 1},       // then the user's own language
        {{1033, 2052}, 0, 0, 1031, 0},       // English where no file matches
        {{1033, 2052}, 0, 0, 0, 0},
        {{2052, 2057}, 0, 0, 1033, 1},               // English of another country
        {{1028, 2052}, 0, 3076, 1033, 0},            // Chinese of another country before English
        {{2052, 1041}, 0, 0, 1031, 0},               // no English: the first
        {{1033, 2052 | 0x10000u}, 2052, 0, 1033, 1}, // matched by the low 16 bits
        {{}, 1033, 1033, 1033, -1},
    };
    for (const auto& c : cases) {
        const UiLanguageFunction previous = SetUiLanguageFunction([&c] { return c.user; });
        EXPECT_EQ(ChooseUiLanguage(c.installed, c.handed, c.stored), c.chosen)
            << c.handed << ' ' << c.stored << ' ' << c.user;
        SetUiLanguageFunction(previous);
    }
}

TEST(UiLanguage, OnlyDigitsNameALanguage) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name :
         {"2052.lang", "1033.lang", "x1033.lang", "10 33.lang", "99999999999.lang", "0.lang", "1041.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(LanguageFileNumbers(folder.path()), QList<quint32>({1033, 2052}));

    EXPECT_EQ(HandedLanguage(u"2052\n/tmp/vars.data"_qs), 2052u);
    for (const QString& text : {u""_qs, u"../lang/2052"_qs, u"-1"_qs, u" 1033"_qs, u"99999999999"_qs})
        EXPECT_EQ(HandedLanguage(text), 0u) << text.toStdString();
}

// Qt's own buttons and dialogs speak the chosen language, and English again after it.
TEST(UiLanguage, QtsOwnTextsFollowTheLanguage) {
    EnsureCoreApplication();
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    ApplyUiLanguage(2052);
    EXPECT_EQ(QLocale().name(), u"zh_CN"_qs);
    EXPECT_EQ(cancel(), u"取消"_qs);
    ApplyUiLanguage(1033);
    EXPECT_EQ(QLocale().name(), u"en_US"_qs);
    EXPECT_EQ(cancel(), u"Cancel"_qs);
    QLocale::setDefault(QLocale::c());
}

} // namespace
