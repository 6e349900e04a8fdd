// The creator as Baslet and the programs use it: bound to the model database library, or to the
// test model database while one is installed.

#include "dobrintestenv.h"
#include "fakedobrin.h"

#include <gtest/gtest.h>

namespace {

using namespace dobrintest;

TEST(DobrinCreaterTest, ListsTheInstalledModels) {
    IDobrinCreater creater;
    QList<tagZqmLib> libs;
    ASSERT_TRUE(creater.SupportedQuery(ladrion::test::BinFile(QStringLiteral("Config")), libs));
    // Fifteen is also the number of entries in kModels of the test environment header, so the two
    // change together when a model is added or removed.
    ASSERT_EQ(libs.size(), 15);
    // Looking the models up by name keeps the checks independent of list order. The list size is
    // checked first because insert replaces an equal key, which would hide a duplicate. A model
    // that is absent yields a default record and fails its comparison.
    QMap<QString, tagZqmLib> byName;
    for (const tagZqmLib& lib : libs)
        byName.insert(lib.strNameKey, lib);
    EXPECT_EQ(byName.value(QStringLiteral("MR935")).dwModelCode, 113u);
    // Family and description by language key.
    EXPECT_EQ(byName.value(QStringLiteral("MR935")).strSeriesKey, QStringLiteral("3962303"));
    EXPECT_EQ(byName.value(QStringLiteral("MR934")).strSeriesKey, QStringLiteral("3962303"));
    EXPECT_EQ(byName.value(QStringLiteral("PX9")).strSeriesKey, QStringLiteral("3962308"));
    EXPECT_EQ(byName.value(QStringLiteral("PX9")).strDescKey, QStringLiteral("3962323"));
    EXPECT_EQ(byName.value(QStringLiteral("DT62-145")).strHardwareFile, QStringLiteral("DT62-145.so"));
    EXPECT_EQ(byName.value(QStringLiteral("PX6K")).dwModelCode, 10u);

    // The path alone selects the library here. The call fills in the model data but leaves the
    // display name the caller had set.
    tagZqmLib one;
    one.strLibPath = LibraryPath(QStringLiteral("PX8Q"));
    one.strDisplayName = QStringLiteral("shown");
    ASSERT_TRUE(IDobrinCreater::GetModuleInfo(one));
    EXPECT_EQ(one.dwModelCode, 90u);
    EXPECT_EQ(one.strDisplayName, QStringLiteral("shown"));
    tagZqmLib none;
    none.strLibPath = ladrion::test::ConfigFile(QStringLiteral("missing.so"));
    EXPECT_FALSE(IDobrinCreater::GetModuleInfo(none));

    // Both interfaces come back as raw pointers that the caller must give back with Release. The
    // ASSERT ends the test before a null pointer could be used.
    IHardwareDobrin* hw = nullptr;
    IInstructionDobrin* ins = nullptr;
    ASSERT_TRUE(creater.CreateZQMDobrin(LibraryPath(QStringLiteral("MR620")), &hw, &ins));
    QString name;
    EXPECT_TRUE(hw->GetModuleName(name));
    EXPECT_EQ(name, QStringLiteral("MR620"));
    hw->Release();
    ins->Release();
}

TEST(DobrinCreaterTest, ShippedModelsCarryTheHomingPictures) {
    IDobrinCreater creater;
    QByteArray bytes;
    for (int id = 1016; id <= 1024; ++id) {
        ASSERT_EQ(creater.GetModelPicture(LibraryPath(QStringLiteral("MR918")), id, bytes), 1) << id;
        // The P after the escape is no hexadecimal digit, so the literal is the byte 0x89 followed
        // by the letters PNG.
        EXPECT_TRUE(bytes.startsWith("\x89PNG")) << id;
    }
    // 1025 is the first number past the last picture, so the result turns from 1 to 0.
    EXPECT_EQ(creater.GetModelPicture(LibraryPath(QStringLiteral("MR918")), 1025, bytes), 0);
    EXPECT_EQ(creater.GetModelPicture(ladrion::test::ConfigFile(QStringLiteral("missing.so")), 1016, bytes),
              0);
}

TEST(DobrinCreaterTest, TestModelDatabaseReplacesTheLibraryWhileInstalled) {
    {
        // The test database is in force for the lifetime of this object. The braces end it, so the
        // last call can show the same path failing.
        FakeDobrinFactory fake;
        fake.hardware.SetCharacter(QStringLiteral("SupportST"), 1);
        IDobrinCreater creater;
        IHardwareDobrin* hw = nullptr;
        IInstructionDobrin* ins = nullptr;
        ASSERT_TRUE(creater.CreateZQMDobrin(QStringLiteral("any"), &hw, &ins));
        int first = -1, last = -1, base = -1;
        ASSERT_TRUE(hw->GetSoftElementRange(QStringLiteral("X"), 8, first, last, base));
        // The limit is written in the digits of the requested base: 377 in base 8 is 3*64 + 7*8 +
        // 7 = 255, the value found below for base 10.
        EXPECT_EQ(last, 377);
        ASSERT_TRUE(hw->GetSoftElementRange(QStringLiteral("X"), 10, first, last, base));
        EXPECT_EQ(last, 255);
        EXPECT_FALSE(hw->GetSoftElementRange(QStringLiteral("R"), 10, first, last, base));
        tagModCharacter record;
        ASSERT_TRUE(hw->GetModCharacter(record));
        EXPECT_EQ(record.SupportST, 1);
        hw->Release();
        ins->Release();
        EXPECT_EQ(fake.nCreated, 2);
    }
    IDobrinCreater creater;
    IHardwareDobrin* hw = nullptr;
    IInstructionDobrin* ins = nullptr;
    EXPECT_FALSE(creater.CreateZQMDobrin(QStringLiteral("any"), &hw, &ins)); // the library again
}

} // namespace
