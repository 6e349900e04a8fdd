// The language id table: display names, locale lookups and the replaceable UI-language probe.
#include "baslet/core/languageids.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageNames, DisplayNamesAndUiLanguages) {
    EXPECT_EQ(LanguageDisplayName(1033), u"English[en-US]"_qs);
    EXPECT_EQ(LanguageDisplayName(2052), u"Chinese[zh-CN]"_qs);
    EXPECT_EQ(LanguageDisplayName(1028), u"Chinese[zh-TW]"_qs);
    const struct {
        const char16_t* locale;
        quint16 id;
    } cases[] = {{u"en-US", 1033},
                 {u"en_GB", 2057},
                 {u"zh-Hans-CN", 2052},
                 {u"zh-Hant-TW", 1028},
                 {u"de", 1031},
                 {u"en", 1033},
                 {u"xx", 0},
                 {u"C", 0}};
    // Hyphen and underscore both part a locale name, and a script such as Hans may stand in the
    // middle. A bare language gets a default region, so en gives 1033 like en-US. Unknown names
    // and the C locale give 0.
    for (const auto& c : cases)
        EXPECT_EQ(LanguageIdOfLocale(QString::fromUtf16(c.locale)), c.id)
            << QString::fromUtf16(c.locale).toStdString();
}

TEST(LanguageNames, ChineseIdsAndLocales) {
    for (const quint32 id : {1028u, 2052u, 3076u, 4100u, 5124u})
        EXPECT_TRUE(IsChineseLanguageId(id)) << id;
    EXPECT_FALSE(IsChineseLanguageId(1033));
    EXPECT_EQ(LocaleNameOfLanguage(1041), u"ja_JP"_qs);
    // An id outside the table falls back to the C locale, and its display name is the number
    // itself.
    EXPECT_EQ(LocaleNameOfLanguage(9999), u"C"_qs);
    EXPECT_EQ(LanguageDisplayName(9999), u"9999"_qs);
}

TEST(LanguageNames, UiLanguageSeamReplacesAndRestoresTheProbe) {
    const quint16 system = UserUiLanguage();
    // The setter returns the function it replaces. That one must be put back, or later callers
    // would go on getting 2052.
    const UiLanguageFunction previous = SetUiLanguageFunction([] { return quint16(2052); });
    EXPECT_EQ(UserUiLanguage(), 2052);
    SetUiLanguageFunction(previous);
    EXPECT_EQ(UserUiLanguage(), system);
}

} // namespace
