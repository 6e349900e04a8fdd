// The model libraries as the model database sees them: loaded by path, exports called directly.

#include "binfolder.h"

#include <QLibrary>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace {

using IdentifierFn = const char16_t* (*)(int*);
using TextFn = const char16_t* (*)();
using LanguageFn = void (*)(int);

// Holds one loaded model library with its five exports. Destroying a QLibrary does not unload the
// library, so any state the library keeps outlasts this object and meets the next test in the same
// process that opens the same path. Tests whose expected texts depend on the language therefore
// set it first.
struct ModelLib {
    std::unique_ptr<QLibrary> lib;
    IdentifierFn identifier = nullptr;
    TextFn hardware = nullptr, instruction = nullptr, modules = nullptr;
    LanguageFn language = nullptr;

    explicit ModelLib(const QString& path) : lib(std::make_unique<QLibrary>(path)) {
        // A failed load leaves all five pointers null. The constructor reports nothing itself;
        // Ok() is where the failure shows.
        if (!lib->load())
            return;
        identifier = reinterpret_cast<IdentifierFn>(lib->resolve("GetModuleIdentifier"));
        hardware = reinterpret_cast<TextFn>(lib->resolve("ReadHardwareInfo"));
        // The lookup goes by this exact string, so it has to match the exported symbol letter for
        // letter. With any other spelling resolve returns null and Ok() turns false.
        instruction = reinterpret_cast<TextFn>(lib->resolve("ReadIstructionInfo"));
        modules = reinterpret_cast<TextFn>(lib->resolve("ReadSpecModalInfo"));
        language = reinterpret_cast<LanguageFn>(lib->resolve("SetDescriptionLanguage"));
    }
    // The tests call through the pointers with no further check, so each asserts this first. One
    // missing export is enough to fail it.
    bool Ok() const { return identifier && hardware && instruction && modules && language; }
};

QString ConfigPath(const char* model) {
    return ladrion::test::ConfigFile(QLatin1String(model) + QStringLiteral(".so"));
}

// Copies up to the terminating zero, so the result stays as it is when the library later changes
// its text. Null and an empty text both come out empty here; tests that must tell them apart check
// the pointer itself.
QString Text(const char16_t* text) {
    return text ? QString::fromUtf16(text) : QString();
}

struct IdentifierCase {
    const char* model;
    int number;
    const char16_t* text;
};

// Found by GoogleTest through argument-dependent lookup, so it has to stay in the namespace of
// IdentifierCase. Without it a failing case is printed as raw bytes.
void PrintTo(const IdentifierCase& c, std::ostream* os) {
    *os << c.model;
}

class ModelIdentifierTest : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P(ModelIdentifierTest, ReportsNumberAndIdentifierText) {
    const IdentifierCase& c = GetParam();
    ModelLib lib(ConfigPath(c.model));
    ASSERT_TRUE(lib.Ok()) << c.model;
    // No case expects -1, so an export that leaves the number unwritten fails the comparison
    // below.
    int number = -1;
    const char16_t* text = lib.identifier(&number);
    EXPECT_EQ(number, c.number);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(QString::fromUtf16(text), QString::fromUtf16(c.text));
}

INSTANTIATE_TEST_SUITE_P(AllModels, ModelIdentifierTest,
                         ::testing::Values(IdentifierCase{"MR410", 130, u"MR410;\r\nSeries_MR410;"},
                                           IdentifierCase{"PX6K", 10, u"PX6K;\r\nSeries_PX;"},
                                           IdentifierCase{"PX8", 80, u"PX8;\r\nPX8;\r\nPX-S;"},
                                           IdentifierCase{"MR935", 113, u"MR935;\r\nSeries_MR900;"},
                                           IdentifierCase{"MR620", 140, u"MR620;\r\nSeries_MR600;"},
                                           IdentifierCase{"PX8Q", 90, u"PX8Q;\r\nSeries_PX;"},
                                           IdentifierCase{"PX6T", 40, u"PX6T;\r\nSeries_PX;"},
                                           IdentifierCase{"MR752", 122, u"MR752;\r\nSeries_MR700;"},
                                           IdentifierCase{"DT62-145", 150, u"DT62-145;\r\nSeries_DT62;"},
                                           IdentifierCase{"MR934", 112, u"MR934;\r\nSeries_MR900;"},
                                           IdentifierCase{"MR933", 111, u"MR933;\r\nSeries_MR900;"},
                                           IdentifierCase{"MR918", 110, u"MR918;\r\nSeries_MR900;"},
                                           IdentifierCase{"PX6", 50, u"PX6;\r\nPX6;\r\nPX-B;"},
                                           IdentifierCase{"PX9", 100, u"PX9;\r\nPX9;\r\nPX-P;"},
                                           IdentifierCase{"MR740", 120, u"MR740;\r\nSeries_MR700;"}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "DT62-145" becomes "DT62_145". The names must
                             // also stay unique after the replacement.
                             std::string name = info.param.model;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

TEST(ModelLibraryTest, NextCallReusesTheHeldText) {
    ModelLib lib(ConfigPath("MR935"));
    ASSERT_TRUE(lib.Ok());
    const char16_t* first = lib.hardware();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(Text(first).contains(QLatin1String("<HARDWAREDEF>")));
    const char16_t* second = lib.modules();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Text(second).contains(QLatin1String("<Modules>")));
    // The old pointer is read again after the second call, and the hardware root is gone from it:
    // the text behind it was replaced. A caller that needs a text for longer has to copy it before
    // the next call.
    EXPECT_FALSE(Text(first).contains(QLatin1String("<HARDWAREDEF>")));
}

TEST(ModelLibraryTest, TextsStartWithTheDeclarationAfterTheMark) {
    ModelLib lib(ConfigPath("MR410"));
    ASSERT_TRUE(lib.Ok());
    for (TextFn fn : {lib.hardware, lib.instruction, lib.modules}) {
        // The text is copied before the next export runs, since the exports of one library reuse
        // the held text. startsWith also fails if the byte order mark is left in front as a
        // character.
        const QString text = Text(fn());
        EXPECT_TRUE(text.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n")))
            << qPrintable(text.left(60));
    }
}

TEST(ModelLibraryTest, LanguageVariantsFollowTheThreadLanguage) {
    ModelLib px8(ConfigPath("PX8"));
    ModelLib mr410(ConfigPath("MR410"));
    ASSERT_TRUE(px8.Ok() && mr410.Ok());

    px8.language(1033);
    EXPECT_TRUE(Text(px8.hardware()).contains(QLatin1String("COM0 Frame Send Interruption")));
    px8.language(1049); // the Russian variant carries the English texts
    EXPECT_TRUE(Text(px8.hardware()).contains(QLatin1String("COM0 Frame Send Interruption")));
    // Chinese is selected between the English checks, so the English text expected for 1031 below
    // cannot simply be left over from the call before.
    px8.language(2052);
    EXPECT_TRUE(Text(px8.hardware()).contains(QString::fromUtf8("COM0的帧发送中断")));
    px8.language(1031); // no German variant: English
    EXPECT_TRUE(Text(px8.hardware()).contains(QLatin1String("COM0 Frame Send Interruption")));
    px8.language(1033);
    int number = 0;
    // The language is 1033 here, yet the identifier arrives: the lookup falls back to the Chinese
    // resource when the selected language has none.
    EXPECT_EQ(Text(px8.identifier(&number)), QStringLiteral("PX8;\r\nPX8;\r\nPX-S;")); // 2052 only

    mr410.language(1033);
    const QString keyed = Text(mr410.hardware());
    EXPECT_TRUE(keyed.contains(QLatin1String("<Description>110</Description>"))); // interrupt 16 by key
}

TEST(ModelLibraryTest, ResourceEdgeCasesOfTheTestModel) {
    ModelLib lib(ladrion::test::BinFile(QStringLiteral("testmodels/TESTMODEL.so")));
    ASSERT_TRUE(lib.Ok());
    // The identifier of this model exists under 1049 only, so this language is needed to find it.
    // The hardware and module resources exist under 2052 only and are reached by the fallback.
    lib.language(1049);
    int number = 0;
    const char16_t* identifier = lib.identifier(&number);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(Text(identifier), QStringLiteral("T1;\r\nSeries_T;"));

    // Missing resource: null, and the held text keeps its previous content.
    EXPECT_EQ(lib.instruction(), nullptr);
    // Reads through the pointer from before the failed call, which shows that a missing resource
    // neither clears nor replaces the held text.
    EXPECT_EQ(Text(identifier), QStringLiteral("T1;\r\nSeries_T;"));

    // Three bytes (the mark only): an empty text, not null.
    const char16_t* bomOnly = lib.hardware();
    ASSERT_NE(bomOnly, nullptr);
    EXPECT_TRUE(Text(bomOnly).isEmpty());

    // Not UTF-8: an empty text.
    const char16_t* bad = lib.modules();
    ASSERT_NE(bad, nullptr);
    // The resource has the valid text <M> before the bad byte 0x80. The empty result shows that no
    // decoded beginning is handed out.
    EXPECT_TRUE(Text(bad).isEmpty());
}

TEST(ModelLibraryTest, NumberIsWrittenEvenWithoutTheIdentifierResource) {
    ModelLib lib(ladrion::test::BinFile(QStringLiteral("testmodels/TESTMODEL.so")));
    ASSERT_TRUE(lib.Ok());
    // The identifier exists under 1049 only, and the fallback from 2052 does not try Russian. The
    // text is therefore null while the number is still delivered.
    lib.language(2052);
    int number = -1;
    EXPECT_EQ(lib.identifier(&number), nullptr);
    EXPECT_EQ(number, 7);
}

} // namespace
