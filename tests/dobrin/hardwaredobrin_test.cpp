// Hardware queries of the fifteen models against the published model tables.

#include "dobrintestenv.h"
#include "modeldescriptionbuilder.h"

#include <QStringList>

#include <cstring>

#include <gtest/gtest.h>

namespace {

using namespace dobrintest;

// One ModCharacter element: its value per model in library order, "-" where the model lacks it.
struct CharacterRow {
    const char* name;
    // Holds fifteen entries split by single spaces. The position is the index into kModels, so a
    // new model needs a value in each row at the same place. A "-" is not the same as 0: it means
    // the element is missing from the description.
    const char* values;
};

// MR410 PX6K PX8 MR935 MR620 PX8Q PX6T MR752 DT62-145 MR934 MR933 MR918 PX6 PX9 MR740
const CharacterRow kCharacterTable[] = {
    {"BatterySupport", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
    {"FreeHighLowByte", "1 1 0 0 0 0 1 0 0 0 0 0 1 0 0"},
    {"ModbusASC", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"DBSSupport", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"InOutOnline", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
    {"NeedSolidity", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
    {"SpecModSupport", "1 1 1 1 1 1 0 1 1 1 1 1 1 1 1"},
    {"MaxModalCount", "15 15 8 16 16 15 15 16 15 16 16 16 7 8 16"},
    {"IntPriSupport", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"FilterMode", "100 100 103 105 103 103 100 105 103 105 105 105 100 105 105"},
    {"SaveAreaMode", "1 5 5 3 2 2 1 3 2 3 3 3 6 5 3"},
    {"KelbusSupport", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
    {"CryptSupport", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
    {"POUCompress", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
    {"DBCompress", "2 2 1 2 2 2 2 2 2 2 2 2 1 2 2"},
    {"FormatForbid", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
    {"UploadForbid", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
    {"SupportedGuide", "11 11 7 15 15 15 11 15 15 15 15 15 11 7 15"},
    {"CommCount", "3 3 3 3 3 3 2 3 3 3 3 3 3 3 3"},
    {"MDILibSupp", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
    {"SaveGroupNum", "3 2 2 3 3 2 2 3 3 3 3 3 2 2 3"},
    {"CommModalSupport", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"EROMLowLimit", "6000 6000 6000 6000 6000 6000 6000 6000 6000 6000 6000 6000 6000 6000 6000"},
    {"MDIConfigSupport", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"DispBatteryInfo", "1 1 1 2 0 1 1 2 0 2 2 2 1 1 2"},
    {"DispCOM1Info", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
    {"Support485Modal", "0 0 1 1 1 1 0 1 1 1 1 1 0 1 1"},
    {"SupportCanOpenModal", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"Comm0SupportModbusM", "0 0 0 1 1 0 0 1 1 1 1 1 0 0 1"},
    {"SelfHasCom2", "0 1 1 1 0 1 0 1 1 1 1 1 1 1 1"},
    {"InputPoint0to17", "0 1 1 0 0 1 1 0 0 0 0 0 1 1 0"},
    {"MenuEPXUPRG", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"GraphicMonitor", "6 6 0 6 6 6 6 6 6 6 6 6 0 0 6"},
    {"HighSpeedModbus", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
    {"SupportETC", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
    {"ModbusSupport0", "0 0 0 1 0 0 0 1 1 1 1 1 0 0 1"},
    {"Com0SupportCPPP", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
    {"LimitY0Y1High", "2 3 7 7 3 7 2 7 3 7 7 7 2 7 7"},
    {"MODRWNolySurport1", "0 0 0 0 0 0 1 0 0 0 0 0 0 0 0"},
    {"EthernetSurport", "0 0 1 16 8 16 0 16 8 16 16 16 0 1 0"},
    {"ModListSupport", "0 1 1 2 2 1 0 2 1 2 2 2 1 1 2"},
    {"CanOnMain", "0 0 1 2 0 1 0 2 0 2 2 0 0 2 0"},
    {"CamNumSupport", "0 0 0 32 0 4 0 32 0 32 32 32 0 32 32"},
    {"MotionSupport", "0 0 0 3 0 0 0 4 0 3 3 3 0 1 4"},
    {"EthernetDIPSwitch", "0 0 1 1 1 1 0 1 1 1 1 1 0 1 1"},
    {"CanopenDIPSwitch", "0 0 1 1 1 1 0 1 1 1 1 1 0 1 1"},
    {"CamModelSuppert", "0 0 0 2 0 1 0 2 0 2 2 2 0 2 2"},
    {"SupportElemW", "0 0 0 1 0 0 0 1 0 1 1 1 0 1 1"},
    {"BatterySaveR", "0 1 0 1 0 0 0 1 0 1 1 1 0 1 1"},
    {"OnlySupportSlave", "0 2 0 0 0 0 0 0 0 0 0 0 1 0 0"},
    {"ElemMemoryType", "1 2 - 3 2 2 1 3 2 3 3 3 - - 3"},
    {"OldSysBlock", "0 1 - - - - - - - - - - - - -"},
    {"SupportFun", "1 - - 1 3 - - 1 3 1 1 1 - - 1"},
    {"SupportElemVD", "- - - 1 1 - - 1 1 1 1 1 - - 1"},
    {"SupportCustomVar", "- - - 1 2 - - 1 2 1 1 1 - - 1"},
    {"SupportInitHold", "- - - 1 1 - - 1 1 1 1 1 - - 1"},
    {"SupportST", "- - - 1 0 - - 1 0 1 1 1 - - 1"},
    {"Com0Protocol", "- - - 1 1 - - 1 1 1 1 1 - - 1"},
    {"SupportLeftExtend", "- - - 117 0 - - 117 0 117 117 117 - - 117"},
    {"RightExtendLeft", "- - - 174 79 - - 174 - 174 174 174 - - 174"},
    {"RightExtendOffset", "- - - 39 39 - - 39 - 39 39 39 - - 39"},
    {"SupportEndMode", "- - - 1 1 - - 1 1 1 1 1 - - 1"},
    {"OnlineNew", "- - - 1 1 - - 1 1 1 1 1 - - 1"},
    {"MainPic", "- - - 1 2 - - 4 - 1 1 5 - - 3"},
    {"SupportCom3", "- - - - - - - - 1 - - - - - -"},
};

// The parameter is the index of a model in kModels and at the same time its column in
// kCharacterTable.
class ModelHardwareTest : public ::testing::TestWithParam<int> {};

TEST_P(ModelHardwareTest, CapabilityRecordMatchesTheModelTable) {
    const int index = GetParam();
    ModelInterfaces model = OpenModel(QString::fromLatin1(kModels[index]));
    ASSERT_TRUE(model.hardware) << kModels[index];
    // The record is fetched once and compared field by field with the single-value query, so the
    // two ways of reading a capability cannot drift apart.
    tagModCharacter record;
    ASSERT_TRUE(model.hardware->GetModCharacter(record));
    for (const CharacterRow& row : kCharacterTable) {
        // For MR935, index 3, the MaxModalCount row yields "16". A doubled space would produce an
        // empty entry and shift the later columns.
        const QString expected = QString::fromLatin1(row.values).split(QLatin1Char(' '))[index];
        // The table does not contain 12345, so finding it afterwards proves that the query wrote
        // nothing.
        quint32 value = 12345;
        const int present = model.hardware->GetModCharacterValue(QString::fromLatin1(row.name), value);
        if (expected == QLatin1String("-")) {
            EXPECT_FALSE(present) << kModels[index] << " " << row.name << " should be absent";
            EXPECT_EQ(value, 12345u);
        } else {
            EXPECT_TRUE(present) << kModels[index] << " " << row.name;
            EXPECT_EQ(value, expected.toUInt()) << kModels[index] << " " << row.name;
        }
        // The record holds the same value, 0 for an absent element.
        quint32 field = 12345;
        // The record cannot tell a missing element from a zero. SupportCom3 reads 0 for MR410,
        // where it is absent, and GetModCharacterValue is what reveals the difference.
        ASSERT_TRUE(GetModCharacterField(record, QString::fromLatin1(row.name), field)) << row.name;
        EXPECT_EQ(field, present ? value : 0u) << kModels[index] << " " << row.name;
    }
    // Ties the number of record fields to the number of rows, so a field added without a row makes
    // the test fail instead of going unchecked.
    EXPECT_EQ(ModCharacterFieldNames().size(), qsizetype(std::size(kCharacterTable)));
}

// Element ranges (last numbers; "-" absent) by column: small (MR410, PX6T, PX6), PX6K,
// PX8/PX8Q/MR600, PX9, MR900+.
struct RangeRow {
    const char* kind;
    // Number system in which the kind is written: 8 for X and Y, 10 for the others.
    int base;
    // Last numbers are kept in decimal even for the octal kinds, so 127 for X stands for the
    // written X177. They are strings so that "-" can mark a kind the model lacks.
    const char* last[5];
};
// DD and RR have rows of their own because they end one number before D and R: 7998 against 7999,
// and 32766 against 32767.
const RangeRow kRangeTable[] = {
    {"X", 8, {"127", "127", "511", "511", "1023"}},
    {"Y", 8, {"127", "127", "511", "511", "1023"}},
    {"M", 10, {"2047", "2047", "10239", "10239", "10239"}},
    {"LM", 10, {"63", "63", "63", "63", "63"}},
    {"SM", 10, {"511", "511", "1023", "1023", "1023"}},
    {"S", 10, {"1023", "1023", "4095", "4095", "4095"}},
    {"T", 10, {"255", "255", "511", "511", "511"}},
    {"C", 10, {"263", "263", "263", "263", "263"}},
    {"D", 10, {"7999", "7999", "7999", "7999", "7999"}},
    {"DD", 10, {"7998", "7998", "7998", "7998", "7998"}},
    {"R", 10, {"-", "32767", "32767", "32767", "32767"}},
    {"RR", 10, {"-", "32766", "32766", "32766", "32766"}},
    {"Z", 10, {"15", "15", "15", "15", "15"}},
    {"V", 10, {"63", "63", "63", "63", "63"}},
    {"SD", 10, {"511", "511", "1023", "1023", "1023"}},
    {"W", 10, {"-", "-", "-", "32767", "32767"}},
};

// Chooses the column of kRangeTable by exact model name. A name not listed here falls through to
// column 4, so a new model is compared with the largest ranges until it is added.
int RangeColumn(const QString& model) {
    if (model == QLatin1String("MR410") || model == QLatin1String("PX6T") || model == QLatin1String("PX6"))
        return 0;
    if (model == QLatin1String("PX6K"))
        return 1;
    if (model == QLatin1String("PX8") || model == QLatin1String("PX8Q") || model == QLatin1String("MR620") ||
        model == QLatin1String("DT62-145"))
        return 2;
    if (model == QLatin1String("PX9"))
        return 3;
    return 4;
}

// Asks for base 10 throughout, so the ranges of X and Y can be compared directly with the decimal
// numbers in the table.
TEST_P(ModelHardwareTest, ElementRangesMatchTheModelTable) {
    const QString name = QString::fromLatin1(kModels[GetParam()]);
    ModelInterfaces model = OpenModel(name);
    ASSERT_TRUE(model.hardware);
    for (const RangeRow& row : kRangeTable) {
        const QString last = QString::fromLatin1(row.last[RangeColumn(name)]);
        // Starting at -1 keeps an untouched output apart from a genuine range that begins at 0.
        int first = -1, lastNumber = -1, base = -1;
        const int found =
            model.hardware->GetSoftElementRange(QString::fromLatin1(row.kind), 10, first, lastNumber, base);
        if (last == QLatin1String("-")) {
            EXPECT_FALSE(found) << qPrintable(name) << " " << row.kind;
            EXPECT_EQ(lastNumber, -1) << "an absent kind must not read as 0..0";
            // Number 0 is the lowest any kind in the table has, so refusing it shows that the kind
            // itself is unknown.
            EXPECT_FALSE(model.hardware->CheckSpecRegister(QString::fromLatin1(row.kind), 0));
        } else {
            EXPECT_TRUE(found) << qPrintable(name) << " " << row.kind;
            EXPECT_EQ(first, 0);
            EXPECT_EQ(lastNumber, last.toInt()) << qPrintable(name) << " " << row.kind;
            EXPECT_EQ(base, row.base);
            // The last number is inclusive: on MR410, D7999 is accepted and D8000 refused. For X
            // and Y the number is passed in decimal, so 127 is the last valid one there.
            EXPECT_TRUE(model.hardware->CheckSpecRegister(QString::fromLatin1(row.kind), last.toInt()));
            EXPECT_FALSE(model.hardware->CheckSpecRegister(QString::fromLatin1(row.kind), last.toInt() + 1));
        }
    }
}

// The range is half open and yields 0 to 14, one index per model. It has to grow with kModels, or
// added models are not tested.
INSTANTIATE_TEST_SUITE_P(AllModels, ModelHardwareTest, ::testing::Range(0, 15), [](const auto& info) {
    std::string name = kModels[info.param];
    // GoogleTest allows only letters, digits and underscores in these names, so DT62-145 is
    // registered as DT62_145.
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
});

TEST(HardwareDobrinTest, OctalKindsAnswerBase8InWrittenForm) {
    ModelInterfaces small = OpenModel(QStringLiteral("MR410"));
    ModelInterfaces large = OpenModel(QStringLiteral("MR935"));
    ASSERT_TRUE(small.hardware && large.hardware);
    int first = -1, last = -1, base = -1;
    ASSERT_TRUE(small.hardware->GetSoftElementRange(QStringLiteral("Y"), 8, first, last, base));
    // The decimal limit 127 is 177 in octal, and the int carries those digits as they are written.
    // It must not be used for counting or compared with a decimal number.
    EXPECT_EQ(last, 177); // Y0-Y177
    EXPECT_EQ(base, 8);
    ASSERT_TRUE(large.hardware->GetSoftElementRange(QStringLiteral("X"), 8, first, last, base));
    // The same conversion for the larger range: 1023 becomes 1777.
    EXPECT_EQ(last, 1777);
    ASSERT_TRUE(large.hardware->GetSoftElementRange(QStringLiteral("D"), 8, first, last, base));
    EXPECT_EQ(last, 7999); // decimal kinds are not rewritten
    // The requested base is a wish, and the returned one tells how to read the numbers. Callers
    // have to look at it before formatting.
    EXPECT_EQ(base, 10);
}

TEST(HardwareDobrinTest, ReadOnlyListsOfTheThreeFamilies) {
    struct Case {
        const char* model;
        int sm, sd;
    };
    // Distinct names: SD400, listed twice in lists B and C, counts once.
    for (const Case& c : {Case{"MR410", 73, 59}, Case{"PX8", 75, 189}, Case{"MR935", 75, 181}}) {
        ModelInterfaces model = OpenModel(QString::fromLatin1(c.model));
        ASSERT_TRUE(model.hardware);
        int sm = 0, sd = 0;
        // The loop reaches 1023, the highest SM and SD number in kRangeTable. Smaller models are
        // asked beyond their own range, which must not add to the count.
        for (int n = 0; n < 1024; ++n) {
            // The answer is added up as a number, so the counts hold only if IsReadOnlyElement
            // returns exactly 0 or 1.
            sm += model.hardware->IsReadOnlyElement(QStringLiteral("SM%1").arg(n));
            sd += model.hardware->IsReadOnlyElement(QStringLiteral("SD%1").arg(n));
        }
        EXPECT_EQ(sm, c.sm) << c.model;
        EXPECT_EQ(sd, c.sd) << c.model;
    }
    ModelInterfaces mr935 = OpenModel(QStringLiteral("MR935"));
    ModelInterfaces px8 = OpenModel(QStringLiteral("PX8"));
    // SD354 separates two of the lists: it can be written on MR935 and is read-only on PX8.
    EXPECT_FALSE(mr935.hardware->IsReadOnlyElement(QStringLiteral("SD354")));
    EXPECT_TRUE(px8.hardware->IsReadOnlyElement(QStringLiteral("SD354")));
    // Element names are matched without regard to case.
    EXPECT_TRUE(px8.hardware->IsReadOnlyElement(QStringLiteral("sd400")));
    EXPECT_FALSE(px8.hardware->IsReadOnlyElement(QStringLiteral("D0")));
}

TEST(HardwareDobrinTest, CapacitiesLimitsAndTexts) {
    ModelInterfaces mr935 = OpenModel(QStringLiteral("MR935"));
    ASSERT_TRUE(mr935.hardware);
    tagZqmCapability cap;
    ASSERT_TRUE(mr935.hardware->GetZqmCapability(cap));
    // The capability and limit records are filled by one call each, and a few members stand for
    // the rest.
    EXPECT_EQ(cap.UcdCapability, 200000u);
    EXPECT_EQ(cap.VarHold, 0xE200000u);
    EXPECT_EQ(cap.VarPointer, 0xD020000u);
    tagProgLimit limit;
    ASSERT_TRUE(mr935.hardware->GetProgLimit(limit));
    EXPECT_EQ(limit.MaxSubProg, 256u);
    EXPECT_EQ(limit.MaxEnEu, 10240u);
    EXPECT_EQ(limit.MaxFbProg, 8704u);
    EXPECT_EQ(limit.MaxPID, 32u);
    QString text;
    ASSERT_TRUE(mr935.hardware->GetCPUVersion(text));
    EXPECT_EQ(text, QStringLiteral("RT2.0"));
    ASSERT_TRUE(mr935.hardware->GetDefMainModule(text));
    EXPECT_EQ(text, QStringLiteral("CPU32A"));

    ModelInterfaces px6t = OpenModel(QStringLiteral("PX6T"));
    // The name inside a description may differ from the one it was opened under, so it cannot
    // serve as a key for finding the model again.
    ASSERT_TRUE(px6t.hardware->GetModuleName(text));
    EXPECT_EQ(text, QStringLiteral("PX6")); // the PX6T description names itself PX6

    ModelInterfaces px8 = OpenModel(QStringLiteral("PX8"));
    tagZqmCapability px8Cap;
    // The preset 77 shows that a member missing from the description is overwritten with 0.
    // GetModCharacterValue behaves differently and leaves the caller's value alone.
    px8Cap.VarHold = 77;
    ASSERT_TRUE(px8.hardware->GetZqmCapability(px8Cap));
    EXPECT_EQ(px8Cap.VarHold, 0u); // absent from PX8
    tagProgLimit px8Limit;
    ASSERT_TRUE(px8.hardware->GetProgLimit(px8Limit));
    // PX8 yields 0 where MR935 yields 8704, and the call still succeeds, so the return value does
    // not reveal a single missing limit.
    EXPECT_EQ(px8Limit.MaxFbProg, 0u);
}

TEST(HardwareDobrinTest, InterruptsAndRunInformation) {
    ModelInterfaces mr410 = OpenModel(QStringLiteral("MR410"));
    QMap<int, QString> table;
    ASSERT_TRUE(mr410.hardware->GetIntTable(table));
    // MR410 is a keyed model, so the table holds text numbers to be looked up elsewhere, not
    // readable names.
    EXPECT_EQ(table.value(16), QStringLiteral("110")); // keyed: 94 + id
    EXPECT_FALSE(table.contains(28));                  // not in use on MR410
    QByteArray priorities;
    ASSERT_TRUE(mr410.hardware->GetIntPriority(priorities));
    // The array is indexed by interrupt identifier starting at 0, so 53 bytes reach up to
    // identifier 52.
    EXPECT_EQ(priorities.size(), 53);
    QString key = QStringLiteral("93");
    EXPECT_TRUE(mr410.hardware->GetRunStateKey(3, key));
    EXPECT_EQ(key, QStringLiteral("165"));
    key = QStringLiteral("93");
    // State 9 is unknown. The query reports that and leaves the preset key, so a caller can put a
    // default key in first.
    EXPECT_FALSE(mr410.hardware->GetRunStateKey(9, key));
    EXPECT_EQ(key, QStringLiteral("93"));
    EXPECT_TRUE(mr410.hardware->GetExpModTypeKey(14, key));
    EXPECT_EQ(key, QStringLiteral("40"));
    QString fault = QStringLiteral("10");
    EXPECT_FALSE(mr410.hardware->GetRunErrorText(10, fault)); // keyed models carry no fault texts
    EXPECT_EQ(fault, QStringLiteral("10"));

    ModelInterfaces px8 = OpenModel(QStringLiteral("PX8"), 1033);
    ASSERT_TRUE(px8.hardware->GetIntTable(table));
    // On PX8 the same identifier 16 yields the text itself in the language asked for, where MR410
    // gave the key 110.
    EXPECT_EQ(table.value(16), QStringLiteral("COM0 Frame Send Interruption"));
    QString level;
    // The third argument is optional, as the MR410 call shows, and receives the class of the
    // error.
    ASSERT_TRUE(px8.hardware->GetRunErrorText(61, fault, &level));
    EXPECT_EQ(fault, QStringLiteral("user program operation overtime error"));
    // The surrounding blanks belong to the description's text and are returned untrimmed.
    EXPECT_EQ(level, QStringLiteral(" execution error "));

    ModelInterfaces px8zh = OpenModel(QStringLiteral("PX8"), 2052);
    // Despite its name the method returns display text here, because PX8 belongs to the text
    // family.
    ASSERT_TRUE(px8zh.hardware->GetBatteryStateKey(1, key));
    EXPECT_EQ(key, QString::fromUtf8("低"));

    ModelInterfaces px8other = OpenModel(QStringLiteral("PX8"), 1036); // no French variant: English
    ASSERT_TRUE(px8other.hardware->GetRunStateKey(1, key));
    EXPECT_EQ(key, QStringLiteral("run"));
}

TEST(HardwareDobrinTest, DescriptionTextWithMarkAndEditorComment) {
    // A minimal description in which a byte order mark and a comment come before the root element.
    // Neither may keep the root from being found.
    const QString text = QString::fromUtf8(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- edited with the description editor "
        "-->\r\n"
        "<HARDWAREDEF><ModuleName>CUSTOM</ModuleName><SoftElement><D><StartAddr>100</StartAddr>"
        "<EndAddr>199</EndAddr><NumberSystem>10</NumberSystem></D></SoftElement>"
        "<SpecRegisterRange><SD20><Min>-5</Min><Max>5</Max></SD20></SpecRegisterRange>"
        "<ModCharacter><SupportST>0</SupportST><SupportFun>65537</SupportFun></ModCharacter></HARDWAREDEF>");
    Handle<IHardwareDobrin> hw(dobrin::CDobrinFactory::CreateHardwareFromText(text));
    ASSERT_TRUE(hw);
    QString name;
    ASSERT_TRUE(hw->GetModuleName(name));
    EXPECT_EQ(name, QStringLiteral("CUSTOM"));
    EXPECT_TRUE(hw->CheckSpecRegister(QStringLiteral("D"), 100));
    // This range starts at 100, so the lower bound is checked as well. The library models start at
    // 0 and cannot show that.
    EXPECT_FALSE(hw->CheckSpecRegister(QStringLiteral("D"), 99));
    // The limits are signed, as the lower bound of -5 requires.
    qint64 lower = 0, upper = 0;
    ASSERT_TRUE(hw->GetElemInfo(QStringLiteral("SD20"), lower, upper));
    EXPECT_EQ(lower, -5);
    EXPECT_EQ(upper, 5);
    // A register without an entry in SpecRegisterRange is reported as not found and does not get
    // an open range.
    EXPECT_FALSE(hw->GetElemInfo(QStringLiteral("SD21"), lower, upper));
    tagModCharacter record;
    ASSERT_TRUE(hw->GetModCharacter(record));
    // 65537 is one more than 16 bits can hold plus one, so a field cut to 16 bits would read 1.
    EXPECT_EQ(record.SupportFun, 65537u);
    quint32 value = 9;
    EXPECT_TRUE(hw->GetModCharacterValue(QStringLiteral("SupportST"), value));
    // The element is present with the value 0, so the call succeeds. SupportCom3 below is not
    // given, and its query fails.
    EXPECT_EQ(value, 0u);
    EXPECT_FALSE(hw->GetModCharacterValue(QStringLiteral("SupportCom3"), value));
    tagZqmCapability cap;
    // With the whole section missing the call fails, while PX8, which lacks a single member,
    // succeeds and gets 0 for it.
    EXPECT_FALSE(hw->GetZqmCapability(cap)); // no capacities given

    // An unclosed document and a document with a different root both give no object, so the result
    // has to be tested before use.
    EXPECT_EQ(dobrin::CDobrinFactory::CreateHardwareFromText(QStringLiteral("<HARDWAREDEF>")), nullptr);
    EXPECT_EQ(dobrin::CDobrinFactory::CreateHardwareFromText(QStringLiteral("<Modules/>")), nullptr);
    // A document type with an outside entity: nothing is fetched, the reference stays unresolved.
    Handle<IHardwareDobrin> withEntity(dobrin::CDobrinFactory::CreateHardwareFromText(
        QStringLiteral("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><HARDWAREDEF>"
                       "<ModuleName>&e;</ModuleName></HARDWAREDEF>")));
    ASSERT_TRUE(withEntity);
    ASSERT_TRUE(withEntity->GetModuleName(name));
    EXPECT_EQ(name, QStringLiteral("&e;"));
}

TEST(HardwareDobrinTest, UnknownLibraryGivesNoInterfaces) {
    IHardwareDobrin* hw = nullptr;
    IInstructionDobrin* ins = nullptr;
    // One call creates both interfaces. For an unknown library it returns false and both pointers
    // are null, so there is nothing to release.
    EXPECT_FALSE(
        dobrin::CDobrinFactory::Instance().CreateZQMDobrin(LibraryPath(QStringLiteral("NOPE")), &hw, &ins));
    EXPECT_EQ(hw, nullptr);
    EXPECT_EQ(ins, nullptr);
}

} // namespace

namespace {

using namespace dobrintest;

TEST(HardwareDobrinTest, CustomModelFromTheDescriptionBuilder) {
    ModelDescriptionBuilder builder;
    // The builder starts from a complete default model, and the calls change it before the
    // hardware object is created. They can be chained because they return the builder.
    builder.SetRange(QStringLiteral("R"), 0, 99)
        .RemoveRange(QStringLiteral("S"))
        .SetCharacter(QStringLiteral("SupportST"), 1)
        .RemoveCharacter(QStringLiteral("OldSysBlock"))
        .SetCapability(QStringLiteral("VarHold"), 0xE000100)
        .AddReadOnly(QStringLiteral("sd7"))
        .AddInterrupt(3, {QStringLiteral("custom event"), true, 0})
        .AddInterrupt(4, {QStringLiteral("unused event"), false, 255});
    Handle<IHardwareDobrin> hw(builder.CreateHardware());
    ASSERT_TRUE(hw);
    int first = -1, last = -1, base = -1;
    ASSERT_TRUE(hw->GetSoftElementRange(QStringLiteral("R"), 10, first, last, base));
    EXPECT_EQ(last, 99);
    // Removing a range makes the kind unknown, the same answer a library model gives for a kind it
    // lacks.
    EXPECT_FALSE(hw->GetSoftElementRange(QStringLiteral("S"), 10, first, last, base));
    ASSERT_TRUE(hw->GetSoftElementRange(QStringLiteral("X"), 8, first, last, base));
    // X was not set here, so this is the builder's default range: 377 in octal is 255 in decimal.
    EXPECT_EQ(last, 377);
    quint32 value = 7;
    EXPECT_TRUE(hw->GetModCharacterValue(QStringLiteral("SupportST"), value));
    EXPECT_EQ(value, 1u);
    // The builder writes capabilities that were not set as 0, so they count as present.
    // RemoveCharacter is needed to make one absent, as with OldSysBlock.
    EXPECT_TRUE(hw->GetModCharacterValue(QStringLiteral("MotionSupport"), value)); // written as 0
    EXPECT_EQ(value, 0u);
    EXPECT_FALSE(hw->GetModCharacterValue(QStringLiteral("OldSysBlock"), value));
    tagZqmCapability cap;
    ASSERT_TRUE(hw->GetZqmCapability(cap));
    EXPECT_EQ(cap.VarHold, 0xE000100u);
    // The entry was added as "sd7", so case is ignored for stored names as well as for queried
    // ones.
    EXPECT_TRUE(hw->IsReadOnlyElement(QStringLiteral("SD7")));
    QMap<int, QString> table;
    ASSERT_TRUE(hw->GetIntTable(table));
    // Interrupt 4 was added as not in use and is therefore left out of the table, though it still
    // has its place in the priorities below.
    EXPECT_EQ(table, (QMap<int, QString>{{3, QStringLiteral("custom event")}}));
    QByteArray priorities;
    ASSERT_TRUE(hw->GetIntPriority(priorities));
    // Identifiers 0 to 4 need five bytes, and those without an interrupt read 0. The unused
    // interrupt 4 was given 255 and reads 1. The explicit length is needed because the literal
    // begins with zero bytes, where a plain C string would end.
    EXPECT_EQ(priorities, QByteArray("\0\0\0\0\1", 5));
}

} // namespace
