// What the controller and inverter information dialogs show, built from records: model lookup, module rows,
// property groups of controllers and couplers, the inverter's status lines and fault texts.

#include "fakedobrin.h"

#include "ladrion/maintenance/mdiinfodlg.h"
#include "ladrion/maintenance/zqminfodecode.h"
#include "ladrion/shell/configtables.h"

#include "baslet/core/filehelpers.h"

#include <gtest/gtest.h>

namespace {

// Expected texts are given by key and read from the table that SetUp loads, so the tests pin down
// which key is used and not the wording behind it.
QString T(const char* key) {
    return g_language.GetString(QString::fromLatin1(key));
}

// Gives each test a fresh fake that knows a handful of types; what its tables leave out serves as
// the unknown case. Group and Value search the built result by text, so a check need not know the
// position of a group or line.
class InfoDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_language.LoadStringData(g_fGetConfigPath() + u"/lang/1033.lang"_qs));
        // Type 7 has no entry here; the extension word 0x7000 relies on that to come out as
        // unknown.
        fake.hardware.expModTypeKeys = {{13, u"210480"_qs}, {1, u"210481"_qs}, {14, u"210482"_qs}};
        fake.hardware.commModTypeKeys = {{3, u"210666"_qs}};
        FakeModule module;
        module.strName = u"MOD23"_qs;
        module.wId = 23;
        // The two bytes differ (4 and 8), so a row that swapped them would fail.
        module.nCount = 0x0408;
        fake.specModal.modules = {module};
    }
    // A known model: the fake's hardware interface and its capability words.
    tagInfoModel Known(int modList = 1, int canOnMain = 0, int battery = 0) {
        // The model points into the fixture's fake, so it must not outlive the test. A default
        // tagInfoModel stands for a model that is not installed.
        tagInfoModel model;
        model.strDisplay = u"Test model"_qs;
        model.strLibPath = u"lib"_qs;
        model.pHardware = &fake.hardware;
        model.character.ModListSupport = std::uint16_t(modList);
        model.character.CanOnMain = std::uint16_t(canOnMain);
        model.character.DispBatteryInfo = std::uint16_t(battery);
        return model;
    }
    static QStringList Captions(const QList<tagPropGroup>& groups) {
        QStringList captions;
        for (const tagPropGroup& group : groups)
            captions << group.strCaption;
        return captions;
    }
    // The pointer leads into the list passed in, so with a temporary list it is good only until
    // the end of that statement; nullptr when no caption matches.
    static const tagPropGroup* Group(const QList<tagPropGroup>& groups, const QString& caption) {
        for (const tagPropGroup& group : groups) {
            if (group.strCaption == caption)
                return &group;
        }
        return nullptr;
    }
    static QString Value(const tagPropGroup& group, const QString& name) {
        for (const tagPropLine& line : group.lines) {
            if (line.strName == name)
                return line.strValue;
        }
        // Differs from an empty value, so a check can tell an absent line from one shown without
        // text.
        return u"<none>"_qs;
    }
    FakeDobrinFactory fake;
};

TEST_F(InfoDecodeTest, ModelLookupPrefersTheSecondRegistrationUnlessPlain) {
    const auto model = [](quint32 code, const QString& name) {
        tagZqmLib entry;
        entry.dwModelCode = code;
        entry.strDisplayName = name;
        return entry;
    };
    // The second entry's code is 5 | 0x8000 = 0x8005, yet a lookup of 5 finds it.
    const QList<tagZqmLib> models = {model(5, u"plain"_qs), model(5 | 0x8000, u"second"_qs)};
    EXPECT_EQ(FindInfoModel(models, 5, false)->strDisplayName, u"second"_qs);
    EXPECT_EQ(FindInfoModel(models, 5, true)->strDisplayName, u"plain"_qs);
    // With no second registration in the list, the plain entry is found although plain was not
    // asked for.
    EXPECT_EQ(FindInfoModel({models[0]}, 5, false)->strDisplayName, u"plain"_qs);
    EXPECT_EQ(FindInfoModel(models, 6, false), nullptr);
}

// The words read as four hex digits: type, A, B and a last digit shown times ten. 0x1283 is type 1
// with A 2, B 8 and 3 * 10 = 30; 0xE123 is type 14 with A 1 * 4 = 4 and B 2 * 4 = 8. All zeros and
// all ones have texts of their own, with stars for the numbers.
TEST_F(InfoDecodeTest, ExtensionWordsByBitFields) {
    const struct {
        quint16 word;
        QStringList texts; // texts 1 to 4
    } cases[] = {
        {0x0000, {T("173"), u"*"_qs, u"*"_qs, u"*"_qs}},
        {0xFFFF, {T("210484"), u"*"_qs, u"*"_qs, u"*"_qs}},
        {0x8193, {u"GPRS"_qs, u"0"_qs, u"0"_qs, u"30"_qs}},
        {0x8152, {T("210480"), u"1"_qs, u"0"_qs, u"20"_qs}}, // type 8 with B 5: type 13, B shown 0
        {0x1283, {T("210481") + u"-V"_qs, u"2"_qs, u"8"_qs, u"30"_qs}},
        {0xE123, {T("210482"), u"4"_qs, u"8"_qs, u"30"_qs}}, // type 14: A and B times 4
        {0x7000, {T("173"), u"*"_qs, u"*"_qs, u"*"_qs}},     // a type the model does not know
    };
    // Column 0 is left out because it holds the row number, which NameRecordModuleWordsGiveTheRows
    // checks.
    for (const auto& c : cases)
        EXPECT_EQ(ExtensionWordRow(c.word, &fake.hardware).mid(1, 4), c.texts) << c.word;
    // Without a hardware interface there is no type table, so even a word decoded above gets the
    // unknown text.
    EXPECT_EQ(ExtensionWordRow(0x8152, nullptr)[1], T("173"));
}

TEST_F(InfoDecodeTest, ModuleCodesAndCommunicationWords) {
    // 18 is looked up as 23; the count word's low byte is text 2, its high byte text 3.
    EXPECT_EQ(ModuleCodeRow(18, &fake.specModal).mid(1, 3), (QStringList{u"MOD23"_qs, u"8"_qs, u"4"_qs}));
    // A code missing from the module list still gives a row, with stars in place of the counts.
    EXPECT_EQ(ModuleCodeRow(0x1234, &fake.specModal).mid(1, 3), (QStringList{T("173"), u"*"_qs, u"*"_qs}));

    // The word is 8192 + 1536 + 80 + 2 = 0x2652. Its low bits give column 0 (2), the bits from 4
    // up column 4 (5), those from 9 up the type (3, key 210666) and the top three column 5.
    const quint16 comm = 1 << 13 | 3 << 9 | 5 << 4 | 2;
    EXPECT_EQ(CommWordRow(comm, 0, &fake.hardware),
              (QStringList{u"2"_qs, T("210666"), u"*"_qs, u"*"_qs, u"5"_qs, T("210662")}));
    EXPECT_EQ(CommWordRow(comm, 0, nullptr)[1], T("173"));
    // All ones carry no number of their own, so column 0 falls back to the index passed in, here
    // 2.
    EXPECT_EQ(CommWordRow(0xFFFF, 2, &fake.hardware),
              (QStringList{u"2"_qs, T("210484"), u"*"_qs, u"*"_qs, u"*"_qs, u"*"_qs}));
    // The value 7 in the top three bits has no text, and the column stays empty.
    EXPECT_EQ(CommWordRow(7 << 13, 0, &fake.hardware)[5], QString());
}

// The name record's module words (zeros among them) take the place of the extension words, in both kinds.
TEST_F(InfoDecodeTest, NameRecordModuleWordsGiveTheRows) {
    tagZQMInfo info;
    info.dwords15[0] = 0xFFFF0001; // extension words that the name record overrides
    info.name.nWordCount = 3;
    info.name.words[0] = 0x1234;
    // words[1] stays zero between two set words; it must keep its row, or the words after it would
    // move up one place.
    info.name.words[2] = 0x5678;
    info.words23[3] = 0xFFFF; // communication word 1
    for (const int kind : {1, 2}) {
        // Four rows are the three words of the name record, one of them zero, and the
        // communication word.
        const QList<QStringList> rows = ControllerModuleRows(info, Known(kind));
        ASSERT_EQ(rows.size(), 4) << kind;
        EXPECT_EQ(rows[0][0], u"0"_qs);
        EXPECT_EQ(rows[1][0], u"1"_qs);
        EXPECT_EQ(rows[1][1], T("173"));
        EXPECT_EQ(rows[3][1], T("210484"));
    }
    // Without the name record's words: the non-zero extension words; an unknown model lists none.
    info.name = tagPlcName{};
    // 0xFFFF0001 holds two extension words, 0x0001 and 0xFFFF; with the communication row that
    // makes 3.
    EXPECT_EQ(ControllerModuleRows(info, Known(1)).size(), 3);
    // Only the communication row is left.
    EXPECT_EQ(ControllerModuleRows(info, tagInfoModel{}).size(), 1);
}

// The index runs in opposite directions: with canOnMain 2 it counts from 0 at 1000kbps down to 8
// at 10kbps, with canOnMain 1 from 1 at 10kbps up to 8 at 1000kbps. An index outside its table
// gives an empty text.
TEST_F(InfoDecodeTest, CanBaudTables) {
    const struct {
        int index, canOnMain;
        const char* text;
    } cases[] = {{0, 2, "1000kbps"}, {8, 2, "10kbps"},  {9, 2, ""},         {0, 1, ""},
                 {1, 1, "10kbps"},   {4, 1, "125kbps"}, {8, 1, "1000kbps"}, {9, 1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CanBaudText(c.index, c.canOnMain), QString::fromLatin1(c.text))
            << c.index << ' ' << c.canOnMain;
}

TEST_F(InfoDecodeTest, ControllerGroupsFollowTheRecordAndTheModel) {
    tagZQMInfo info;
    info.wModel = 90;
    // For model 90 the low byte is shown: 0x34 = 52.
    info.wMember31 = 0x1234;  // motion word
    // Without the network tail the high byte is shown as the count: 0x0A = 10.
    info.words3[11] = 0x0A0B; // count word 2
    QList<tagPropGroup> groups = ControllerGroups(info, Known(1, 2, 2));
    // No network tail: neither the network nor the CAN group; no second version line; model 90's motion
    // word shows its low byte; battery state but no voltage group with DispBatteryInfo 2.
    EXPECT_EQ(Captions(groups), (QStringList{T("210450"), T("210453"), T("210457"), T("210465"), T("210468"),
                                             T("210471"), T("210476")}));
    EXPECT_EQ(Value(groups[0], T("210800")), u"<none>"_qs);
    EXPECT_EQ(Value(groups[0], T("210912")), u"52"_qs);
    EXPECT_EQ(Value(*Group(groups, T("210468")), T("210470")), T("93"));
    EXPECT_EQ(Value(*Group(groups, T("210471")), T("210474")), u"10"_qs);
    EXPECT_EQ(Value(*Group(groups, T("210457")), T("210461")), T("210459"));

    info.dwMember40 = 1; // the network tail
    // 300 does not fit into a byte, so the value checked below can only come from this field and
    // not from the count word.
    info.name.wExtra1 = 300;
    groups = ControllerGroups(info, Known(1, 2, 1));
    const tagPropGroup* can = Group(groups, u"CAN"_qs);
    ASSERT_NE(can, nullptr);
    EXPECT_EQ(can->lines.size(), 1); // protocol 0: the protocol line only
    EXPECT_NE(Group(groups, T("210466")), nullptr);
    EXPECT_EQ(Value(*Group(groups, T("210471")), T("210474")), u"300"_qs);
    // A protocol other than 0 brings the baud line. The baud index is still 0, which is 1000kbps
    // in the table of CanOnMain 2.
    info.bytes41[0] = 1;
    EXPECT_EQ(Value(*Group(ControllerGroups(info, Known(1, 2)), u"CAN"_qs), T("211084")), u"1000kbps"_qs);
    // The record still has its network tail and a protocol here; CanOnMain 0 alone removes the
    // group.
    EXPECT_EQ(Group(ControllerGroups(info, Known(1, 0)), u"CAN"_qs), nullptr);

    // A model not installed: its text, run state "93", no battery, CAN or left module group.
    tagInfoModel unknown;
    unknown.strDisplay = T("210449");
    groups = ControllerGroups(info, unknown);
    EXPECT_EQ(Value(groups[0], T("210451")), T("210449"));
    EXPECT_EQ(Group(groups, u"CAN"_qs), nullptr);
    EXPECT_EQ(Group(groups, T("210783")), nullptr);
    EXPECT_EQ(Value(*Group(groups, T("210468")), T("210469")), T("93"));
}

TEST_F(InfoDecodeTest, CouplerGroupAndSlots) {
    tagZQMInfo info;
    info.wModel = 25;
    // Each double word holds two slots, the low half first. Empty slots get no row and the rows
    // are numbered in sequence, so slot 2 becomes row 1.
    info.dwords15[0] = 0x00000101; // slot 0: 0x0101, slot 1 empty
    info.dwords15[1] = 0x00000103; // slot 2
    info.words39 = {8, 9, 0, 7, 4, 5, 1};
    // The slot code is looked up as four hex digits after 0x2023, so 0x0101 finds 0x20230101. The
    // second entry is too short to hold the counts.
    const QList<tagCsvData> table = {{{u"0x20230101"_qs, u"MR-8X8YR"_qs, u"8"_qs, u"6"_qs}},
                                     {{u"0x20230103"_qs, u"short"_qs}}};
    const QList<QStringList> rows = CouplerSlotRows(info, table);
    ASSERT_EQ(rows.size(), 2);
    // The two counts appear in the reverse of their order in the table: 8, 6 there gives 6, 8
    // here.
    EXPECT_EQ(rows[0], (QStringList{u"0"_qs, u"MR-8X8YR"_qs, u"6"_qs, u"8"_qs, QString(), QString()}));
    // For the short entry the key stands in for the name and both counts are 0; its name is not
    // used.
    EXPECT_EQ(rows[1], (QStringList{u"1"_qs, u"0x20230103"_qs, u"0"_qs, u"0"_qs, QString(), QString()}));
    EXPECT_TRUE(CouplerSlotRows(info, {}).value(0).contains(u"0x20230101"_qs));

    const tagPropGroup group = CouplerGroup(info);
    EXPECT_EQ(Value(group, T("211061")), T("211066"));
    EXPECT_EQ(Value(group, T("211067")), u"9-"_qs + T("211039"));
    EXPECT_EQ(Value(group, T("211073")), T("211074"));
    EXPECT_EQ(Value(group, T("211072")), u"<none>"_qs); // mode 0: no station line
    EXPECT_EQ(Value(group, T("211078")), T("211075"));
    // The slot words are still set, so the empty result comes from the model number alone.
    for (const quint16 model : {37, 38}) {
        info.wModel = model;
        EXPECT_TRUE(CouplerSlotRows(info, table).isEmpty()) << model;
    }
}

TEST_F(InfoDecodeTest, InverterStatusLinesAndFaults) {
    // Bit 0 chooses the first line, 163 when set and 164 when clear. A second line follows even
    // for 0, and bits 2 to 15 add one line each, so all ones give 2 + 14 = 16.
    EXPECT_EQ(InverterStatusKeys(0x0000), (QStringList{u"164"_qs, u"210721"_qs}));
    EXPECT_EQ(InverterStatusKeys(0x8001), (QStringList{u"163"_qs, u"210721"_qs, u"210735"_qs}));
    const QStringList all = InverterStatusKeys(0xFFFF);
    ASSERT_EQ(all.size(), 16);
    EXPECT_EQ(all[2], u"210722"_qs);
    EXPECT_EQ(all[15], u"210735"_qs);

    tagMDIInfo info;
    // 65535 must be shown unsigned and not as -1. The status word 0x8001 gives the three lines of
    // group 2, and fault code 5 is the one the fake has a text for.
    info.words = {65535, 2, 3, 4, 5, 6, 0x8001, 5, 77, 0};
    fake.hardware.runErrors = {{5, {u"Overcurrent"_qs, u"1"_qs}}};
    const QList<tagPropGroup> groups = InverterGroups(info, &fake.hardware);
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups[0].lines[0].strValue, u"65535"_qs);
    EXPECT_EQ(groups[2].lines.size(), 3);
    EXPECT_EQ(groups[3].lines[0].strValue, u"Overcurrent"_qs);
    EXPECT_EQ(groups[3].lines[1].strValue, u"77"_qs);
    // Without a hardware interface the fault is shown as its bare number.
    EXPECT_EQ(InverterGroups(info, nullptr)[3].lines[0].strValue, u"5"_qs);
}

} // namespace
