// The module types shipped in Config/qelm, read as the module dialog reads them, against both language files.

#include "tools/qelm/core/moduledefinition.h"
#include "tools/qelm/core/qelmdata.h"

#include "baslet/core/csvdatamanager.h"

#include "binfolder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <set>

using namespace qelm;

namespace {

CQelmModuleData LoadShipped(int type) {
    CQelmModuleData module;
    // EXPECT rather than ASSERT, as ASSERT cannot be used in a function that returns a value.
    // After a failed load the caller goes on with a default module.
    EXPECT_EQ(module.LoadDefinition(ladrion::test::ConfigFile(QStringLiteral("qelm/%1.module").arg(type))), 1)
        << type;
    return module;
}

std::set<int> GroupKinds(const CQelmModuleData& module) {
    std::set<int> kinds;
    for (const CFunGroup& g : module.m_arrGroups)
        kinds.insert(g.m_nKind);
    return kinds;
}

TEST(ShippedDefinitionsTest, EveryFileLoadsWithATitleAndItsType) {
    const QDir folder(ladrion::test::ConfigFile(QStringLiteral("qelm")));
    const QStringList files = folder.entryList({QStringLiteral("*.module")}, QDir::Files, QDir::Name);
    // Without this an empty or missing folder would let the loop below pass with nothing checked.
    ASSERT_GE(files.size(), 3);
    for (const QString& name : files) {
        const QString path = folder.filePath(name);
        CQelmModuleData module;
        ASSERT_EQ(module.LoadDefinition(path), 1) << name.toStdString();
        // The type is read from the file name and is 0 when that is no number, so this also checks
        // how the files are named.
        EXPECT_GT(module.m_nTypeId, 0) << name.toStdString();
        EXPECT_EQ(ReadDefinitionTitle(path), module.m_strName);
        EXPECT_FALSE(module.m_arrGroups.isEmpty());
    }
}

TEST(ShippedDefinitionsTest, FirstTypeHasEveryGroupKindAndATrajectoryOfItsOwnRegisters) {
    CQelmModuleData module = LoadShipped(101);
    EXPECT_EQ(GroupKinds(module), (std::set<int>{-1, 0, 1, 2, 3}));
    EXPECT_EQ(module.m_wChannelCount1, 4);
    EXPECT_EQ(module.m_wChannelCount2, 2);
    int trajectories = 0;
    for (const CFunGroup& g : module.m_arrGroups) {
        // FindParameter passes over groups of kind 3. A hit for a channel's address therefore
        // comes from another group and not from the trajectory's own entry.
        if (g.m_nKind != 3)
            continue;
        ++trajectories;
        ASSERT_FALSE(g.m_arrParams.isEmpty());
        // The module's trajectory may hold at most eight channels.
        EXPECT_LE(g.m_arrParams.size(), 8);
        // Each channel reads a register that a parameter group of the module holds.
        for (const CFunParameter& p : g.m_arrParams)
            EXPECT_NE(module.FindParameter(p.m_wAddress), nullptr) << p.m_wAddress;
    }
    EXPECT_EQ(trajectories, 1);
}

TEST(ShippedDefinitionsTest, SecondTypeHasBitFieldsChoicesAnd32BitFormats) {
    CQelmModuleData module = LoadShipped(102);
    std::set<int> formats;
    int bitFields = 0;
    bool multiChannelBits = false;
    bool hiddenWithBits = false;
    for (const CFunGroup& g : module.m_arrGroups)
        for (const CFunParameter& p : g.m_arrParams) {
            formats.insert(p.m_nFormat);
            bitFields += int(p.m_arrBits.size());
            // The flags gather over all groups, so one fitting parameter anywhere in the module is
            // enough. A negative kind marks a hidden parameter.
            multiChannelBits |= !p.m_arrBits.isEmpty() && g.m_wChannelCount > 1;
            hiddenWithBits |= !p.m_arrBits.isEmpty() && p.m_nKind < 0;
        }
    // Formats 4 to 7 are the ones that take two registers per value.
    for (int f = 4; f <= 7; ++f)
        EXPECT_TRUE(formats.count(f)) << f;
    EXPECT_EQ(bitFields, 8);
    EXPECT_TRUE(multiChannelBits);
    EXPECT_TRUE(hiddenWithBits);
    // The control word's default agrees with its bit fields' defaults.
    CFunParameter* control = module.FindParameter(0x1001);
    // ASSERT, because the pointer is used right after. It points into module, which must stay
    // alive and unchanged while it is in use.
    ASSERT_NE(control, nullptr);
    // Loading has put the register's default into slot 0. Splitting it overwrites slot 0 of each
    // bit field with its share of that word, which must then equal the default from the bit
    // field's own row.
    control->SplitBitFields(0);
    for (const CFunParameter& bit : control->m_arrBits)
        EXPECT_EQ(bit.m_dwValues[0], bit.m_dwDefault) << bit.m_strNameKey.toStdString();
}

TEST(ShippedDefinitionsTest, ThirdTypeHasEveryCommandKindAndAHiddenCommand) {
    CQelmModuleData module = LoadShipped(103);
    std::set<int> commandKinds;
    bool hiddenCommand = false;
    for (const CFunGroup& g : module.m_arrGroups)
        for (const CFunParameter& p : g.m_arrParams) {
            // The top bit marks a hidden entry and the other bits hold the kind: 0x80000003 is
            // negative and still gives 3. A plain -1 gives 0x7FFFFFFF, which lies outside 1 to 6,
            // so hidden parameters that are no commands are not counted.
            const int kind = int(std::uint32_t(p.m_nKind) & 0x7FFFFFFF);
            if (kind >= 1 && kind <= 6)
                commandKinds.insert(kind);
            hiddenCommand |= p.m_nKind < 0 && kind >= 1 && kind <= 6;
        }
    EXPECT_EQ(commandKinds, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(hiddenCommand);
    // A command sharing its register with a bit-field parent leaves the bits to the register.
    CFunParameter* runMode = module.FindParameter(0x2020);
    ASSERT_NE(runMode, nullptr);
    // Two entries share this address. Kind 0 shows that the lookup gave the register itself and
    // not the command, and the register is the one that carries both bit fields.
    EXPECT_EQ(runMode->m_nKind, 0);
    EXPECT_EQ(runMode->m_arrBits.size(), 2);
}

// Every module name, name, group, choice list and description key has a text in both languages, and a choice
// list parses into entries.
TEST(ShippedDefinitionsTest, EveryKeyHasItsTextInBothLanguages) {
    for (const char* language : {"1033", "2052"}) {
        CCsvDataManager texts;
        ASSERT_EQ(
            texts.LoadStringData(ladrion::test::ConfigFile(QStringLiteral("lang/%1.lang").arg(language))), 1);
        // Keeps the current texts so that they can be put back at the end of the round. The one
        // ASSERT in this loop stands before the swap, so a language file that fails to load
        // returns with g_language untouched.
        const CCsvDataManager previous = [] {
            CCsvDataManager copy;
            copy.SetStringRes(g_language);
            return copy;
        }();
        // BuildComboList takes no table and looks its key up in g_language, so the language under
        // test has to be installed there. The check lambda asks texts directly.
        g_language.SetStringRes(texts);
        for (const int type : {101, 102, 103}) {
            CQelmModuleData module = LoadShipped(type);
            const auto check = [&](const QString& key) {
                EXPECT_FALSE(texts.GetString(key).isEmpty()) << language << " " << key.toStdString();
            };
            check(module.m_strName);
            for (CFunGroup& g : module.m_arrGroups) {
                check(g.m_strName);
                // Takes a reference that is not const because BuildComboList fills m_arrCombo in
                // the parameter. It is shared by registers and their bit fields, which carry the
                // same kinds of keys.
                const auto checkParameter = [&](CFunParameter& p) {
                    check(p.m_strNameKey);
                    check(p.m_strDescKey);
                    // An empty combo key means the parameter has no choice list, so there is
                    // nothing to look up.
                    if (!p.m_strComboKey.isEmpty()) {
                        check(p.m_strComboKey);
                        p.BuildComboList();
                        // Entries that cannot be parsed are left out of the list, so a badly
                        // written text shows up here as too few items.
                        EXPECT_GE(p.m_arrCombo.size(), 2) << p.m_strComboKey.toStdString();
                    }
                };
                for (CFunParameter& p : g.m_arrParams) {
                    checkParameter(p);
                    for (CFunParameter& bit : p.m_arrBits)
                        checkParameter(bit);
                }
            }
        }
        // Later tests in the same program read the same global table.
        g_language.SetStringRes(previous);
    }
}

} // namespace
