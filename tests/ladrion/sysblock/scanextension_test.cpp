// The extension scan's comparison over information records filled here and a stand-in description.

#include "fakedobrin.h"

#include "ladrion/sysblock/modulerack.h"
#include "ladrion/sysblock/scanextensiondlg.h"

#include "baslet/sysblock/extmodule.h"
#include "trellink/commtypes.h"

#include <gtest/gtest.h>

namespace {

// Packs two identifiers into each double word, the even position in the low half and the odd one
// in the high half; positions 0 to 7 go to dwords15 and later ones to dwords19 from its first
// element. {7, 9} gives 0x00090007 in dwords15[0]. The halves are OR-ed in, so the record must be
// zero beforehand: a second call on the same record would mix both lists.
void SetExtensionWords(tagZQMInfo& info, std::initializer_list<quint16> ids) {
    int i = 0;
    for (quint16 id : ids) {
        auto& pair = i < 8 ? info.dwords15[size_t(i / 2)] : info.dwords19[size_t(i / 2 - 4)];
        // The cast comes before the shift because quint16 promotes to int, where shifting an
        // identifier of 0x8000 or more by 16 would overflow.
        pair |= i % 2 ? quint32(id) << 16 : id;
        ++i;
    }
}

// Holds the three inputs of a comparison: the module description, the configured modules and the
// information record. GoogleTest builds a new fixture object for each test, so a test only fills
// in what it needs.
class ScanExtensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        description.nLoadResult = 1;
        description.modules = {FakeModule::Make(u"MR-0808ETN"_qs, 7, 24, 14, 0),
                               FakeModule::Make(u"MR-0800END"_qs, 9, 22, 14, 0),
                               FakeModule::Make(u"MR-4AD"_qs, 23, 25, 14, 0),
                               FakeModule::Make(u"BROKEN"_qs, 30, 24, 14, 0),
                               FakeModule::Make(u"MR-4DI"_qs, 51, 51, 14, 0, true),
                               FakeModule::Make(u"MR-4DO"_qs, 52, 52, 14, 0, true)};
        // Index 3 is BROKEN in the list above; a new entry placed before it would shift the
        // failure to another module.
        description.modules[3].nFillResult = 0;
    }
    // Puts a module at the position with a parameter derived from it, D10 at position 1 and D20 at
    // position 2, so a test can tell a kept parameter from a default one.
    void Configure(quint16 position, const char* name, quint16 id) {
        auto module = std::make_unique<SpecModal>(QString::fromLatin1(name));
        module->wId = id;
        module->strElem[0] = u"D%1"_qs.arg(position * 10); // a parameter the scan must keep
        configured.SetAt(position, std::move(module));
    }
    // Marks a differing row with " !", so one string comparison checks both the text and the flag.
    static QStringList Texts(const std::vector<tagScanRow>& rows) {
        QStringList texts;
        for (const tagScanRow& row : rows)
            texts << row.text + (row.differs ? u" !"_qs : QString());
        return texts;
    }

    FakeSpecModalDobrin description;
    CSpecModalsMap configured;
    tagZQMInfo info;
};

TEST_F(ScanExtensionTest, SameModulesInTheirPositionsMatchAndKeepTheirParameters) {
    Configure(0, "MR-0808ETN", 7);
    Configure(1, "MR-0800END", 9);
    SetExtensionWords(info, {7, 9});
    const tagExtensionScan scan = CompareExtensionScan(info, configured, nullptr, false, &description);
    // There is a row for each of the 16 positions, though only two modules were reported. The loop
    // below also shows that a position empty on both sides does not count as different.
    ASSERT_EQ(scan.scanned.size(), 16u);
    EXPECT_EQ(scan.scanned[0].text, u"0-MR-0808ETN"_qs);
    for (const tagScanRow& row : scan.scanned)
        EXPECT_EQ(row.differs, 0) << row.text.toStdString();
    // The scanned module has the same identifier as the configured one, so it takes over that
    // module's parameter.
    EXPECT_EQ(scan.modules.Lookup(1)->strElem[0], u"D10"_qs);
    EXPECT_EQ(scan.configured[1], u"1-MR-0800END"_qs);
    EXPECT_TRUE(scan.configured[2].startsWith(u"2-"_qs));
}

TEST_F(ScanExtensionTest, ShorterInsertedUnknownAndRenumberedReports) {
    Configure(0, "MR-0808ETN", 7);
    Configure(1, "MR-0800END", 9);
    Configure(2, "MR-4AD", 23);
    // An inserted module at 1, identifier 18 read as 23, an unknown one and one that cannot be filled.
    SetExtensionWords(info, {7, 23, 18, 99, 30, 9});
    const tagExtensionScan scan = CompareExtensionScan(info, configured, nullptr, false, &description);
    const QStringList texts = Texts(scan.scanned);
    EXPECT_EQ(texts[0], u"0-MR-0808ETN"_qs);
    EXPECT_EQ(texts[1], u"1-MR-4AD !"_qs);
    EXPECT_EQ(texts[2], u"2-MR-4AD"_qs) << "18 is the module 23, where 23 was configured";
    EXPECT_TRUE(texts[3].startsWith(u"3-"_qs) && texts[3].endsWith(u" !"_qs));
    EXPECT_TRUE(texts[4].startsWith(u"4-"_qs) && texts[4].endsWith(u" !"_qs));
    EXPECT_EQ(scan.modules.Lookup(3), nullptr);
    EXPECT_EQ(scan.modules.Lookup(4), nullptr) << "an unfilled module keeps its position empty";
    EXPECT_EQ(scan.modules.Lookup(5)->wId, 9) << "the modules after it stay at their positions";
    EXPECT_TRUE(scan.modules.Lookup(1)->strElem[0].isEmpty()) << "a differing module takes the defaults";
    EXPECT_EQ(scan.modules.Lookup(2)->strElem[0], u"D20"_qs);

    // Shorter than the configuration: the tail is red only where a module was configured.
    tagZQMInfo shorter;
    SetExtensionWords(shorter, {7});
    // Positions 1 and 2 are configured but not reported, so they differ; position 3 is empty on
    // both sides and does not.
    const tagExtensionScan tail = CompareExtensionScan(shorter, configured, nullptr, false, &description);
    EXPECT_EQ(tail.scanned[1].differs, 1);
    EXPECT_EQ(tail.scanned[2].differs, 1);
    EXPECT_EQ(tail.scanned[3].differs, 0);
    EXPECT_TRUE(tail.scanned[3].text.startsWith(u"3-"_qs));

    // The second list, when its count is set, replaces the first entirely; a count above 16 stops at 16.
    shorter.name.words[0] = 9;
    shorter.name.nWordCount = 1;
    // The 7 packed into the first list above is missing from the result.
    EXPECT_EQ(ReportedModuleIds(shorter), std::vector<quint16>{9});
    shorter.name.nWordCount = 40;
    EXPECT_EQ(ReportedModuleIds(shorter).size(), 16u);

    // Without a description: no look-ups, a 173 row per identifier.
    const tagExtensionScan blind = CompareExtensionScan(info, configured, nullptr, true, nullptr);
    // Position 0 differs although 7 is both reported and configured, since the identifier cannot
    // be resolved here.
    EXPECT_EQ(blind.scanned[0].differs, 1);
    EXPECT_TRUE(blind.modules.IsEmpty());
    // The left module exists even when none was passed in and none could be looked up; identifier
    // 0 marks it as empty.
    EXPECT_EQ(blind.left->wId, 0);
}

// The left module is compared through its own word of the record. Reporting 51 again keeps D99, a
// known but different 52 takes the defaults, and both 0xFFFF and 0 give an empty module that
// differs from the configured one.
TEST_F(ScanExtensionTest, LeftModuleKeptWhenEqualDefaultsWhenDifferent) {
    SpecModal left(u"MR-4DI"_qs);
    left.wId = 51;
    left.strElem[0] = u"D99"_qs;
    // A braced list needs tuples of one type, which is why each word is cast to quint16.
    for (const auto& [word, id, differs, kept] :
         {std::tuple{quint16(51), 51, 0, true}, std::tuple{quint16(52), 52, 1, false},
          std::tuple{quint16(0xFFFF), 0, 1, false}, std::tuple{quint16(0), 0, 1, false}}) {
        info.wMember29 = word;
        const tagExtensionScan scan = CompareExtensionScan(info, configured, &left, true, &description);
        EXPECT_EQ(scan.left->wId, id) << word;
        EXPECT_EQ(scan.scannedLeft.differs, differs) << word;
        EXPECT_EQ(scan.left->strElem[0] == u"D99"_qs, kept) << word;
    }
}

} // namespace
