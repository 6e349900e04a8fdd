// The pure pieces of the ladder's online commands: which operands write, force and monitor tables take,
// the electronic cam table read and its checks, and names for a box's open parameters.
#include "ladrion/ladder/ldcamtable.h"
#include "ladrion/ladder/ldoperandqualify.h"
#include "ladrion/ladder/ldparamnaming.h"

#include "fakedobrin.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/softaddr.h"
#include "baslet/sysblock/camsetting.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Tests the helpers as plain functions on data built in memory: operand records, a force table and
// word buffers. Record and Records build the operands, CamWords encodes cam points into the words
// that DecodeCamTable has to turn back into points, and fake hardware says which elements are
// read-only. ReadCamTable gets its words from a callback, so a test can log the requests, choose
// the count or make a read fail.
std::unique_ptr<tagSoftAddr> Record(const QString& name, int type, int skip = 0, int variable = 0,
                                    int noFixedAddress = 0) {
    auto record = std::make_unique<tagSoftAddr>(name, 0, QString(), type, 0);
    record->m_bSkip = skip;
    record->m_nOperandKind = variable;
    record->m_bNoFixedAddr = noFixedAddress;
    return record;
}

OperandRecords Records(std::unique_ptr<tagSoftAddr> record) {
    // The list is filled by a move because a unique_ptr cannot be copied out of an initializer
    // list.
    OperandRecords records;
    records.push_back(std::move(record));
    return records;
}

TEST(LDOperandQualify, OnlyElementsThatMayBeSetQualify) {
    FakeHardwareDobrin hardware;
    hardware.readOnly.insert(u"D8000"_qs);
    CForceTable forces;
    struct Case {
        const char* what;
        std::unique_ptr<tagSoftAddr> record;
        bool write;
        bool force;
    };
    // Input numbers are octal: X17 is 1 x 8 + 7 = 15 and qualifies, while X18 holds a digit that
    // octal lacks and is refused.
    Case cases[] = {
        {"bit", Record(u"M0"_qs, ZQM_DATA_BOOL), true, true},
        {"octal input X17 is X15", Record(u"X17"_qs, ZQM_DATA_BOOL), true, true},
        {"word", Record(u"D0"_qs, ZQM_DATA_INT), true, true},
        {"constant", Record(u"K5"_qs, ZQM_DATA_INT, 1), false, false},
        {"placeholder", Record(u"-"_qs, ZQM_DATA_INT, 1), false, false},
        {"variable without a fixed element", Record(u"v"_qs, ZQM_DATA_INT, 0, 1, 1), false, false},
        {"read-only element", Record(u"D8000"_qs, ZQM_DATA_INT), false, false},
        {"not an element at all", Record(u"HELLO"_qs, ZQM_DATA_INT), false, false},
        {"X18 is no octal number", Record(u"X18"_qs, ZQM_DATA_BOOL), false, false},
    };
    // The second argument selects the question: false asks whether the operand may be written,
    // true whether it may be forced.
    for (const Case& c : cases) {
        EXPECT_EQ(QualifiesForSetting(*c.record, false, &forces, &hardware), c.write) << c.what;
        EXPECT_EQ(QualifiesForSetting(*c.record, true, &forces, &hardware), c.force) << c.what;
    }
    // A bit of a word cannot be forced alone, but written.
    const auto bit = Record(u"D0.3"_qs, ZQM_DATA_BOOL);
    EXPECT_FALSE(QualifiesForSetting(*bit, true, &forces, &hardware));
}

TEST(LDOperandQualify, ForcedOperandsAreFoundInDecimalNumbering) {
    // The force table holds decimal numbers and the ladder operand octal ones. The operand X17 is
    // 15 and meets the forced X15; the operand X15 is 13 and misses it, although the two texts are
    // equal.
    CForceTable forces;
    tagSoftAddr forced(u"X15"_qs, 0, QString(), ZQM_DATA_BOOL, 0);
    forced.m_strValue = u"ON"_qs;
    forces.AddForceAddr(forced);
    EXPECT_TRUE(AnyForced(Records(Record(u"X17"_qs, ZQM_DATA_BOOL)), forces));
    EXPECT_FALSE(AnyForced(Records(Record(u"X15"_qs, ZQM_DATA_BOOL)), forces)) << "X15 is X13";
    EXPECT_FALSE(AnyForced(Records(Record(u"M0"_qs, ZQM_DATA_BOOL)), forces));
}

TEST(LDOperandQualify, MonitorTableNamesExpandLocalsOfAnInstance) {
    OperandRecords records;
    records.push_back(Record(u"D0"_qs, ZQM_DATA_INT));
    records.push_back(Record(u"K1"_qs, ZQM_DATA_INT, 1));        // a constant: skipped
    records.push_back(Record(u"#speed"_qs, ZQM_DATA_INT, 1, 1)); // a variable not resolved: kept
    records.push_back(Record(u"#*ptr"_qs, ZQM_DATA_DINT, 0, 1));
    records.push_back(Record(u"g_total"_qs, ZQM_DATA_DINT, 0, 1));
    // Five records give four entries, as K1 is dropped. The instance prefix takes the place of
    // "#", and a star moves in front of it, so "#*ptr" becomes "*T1.ptr". g_total has no "#" and
    // stays as it is.
    const QList<QPair<QString, int>> inInstance = MonitorTableEntries(records, u"T1."_qs);
    EXPECT_EQ(inInstance, (QList<QPair<QString, int>>{{u"D0"_qs, ZQM_DATA_INT},
                                                      {u"T1.speed"_qs, ZQM_DATA_INT},
                                                      {u"*T1.ptr"_qs, ZQM_DATA_DINT},
                                                      {u"g_total"_qs, ZQM_DATA_DINT}}));
    EXPECT_EQ(MonitorTableEntries(records, {}).value(1).first, u"#speed"_qs) << "no instance: kept";
    EXPECT_TRUE(HasMonitorableRecord(records));
    EXPECT_FALSE(HasMonitorableRecord(Records(Record(u"K1"_qs, ZQM_DATA_INT, 1))));
}

// Ten words per point: master, slave and third value as 32-bit values, the curve type later.
QVector<std::uint16_t> CamWords(const QList<std::array<float, 4>>& points, bool lowWordFirst) {
    QVector<std::uint16_t> words;
    for (const auto& point : points) {
        // Words that are not set below stay 0.
        QVector<std::uint16_t> block(kCamWordsPerPoint, 0);
        for (int v = 0; v < 3; ++v) {
            // The float travels as its bit pattern. 90 is 0x42B40000, so the low word first gives
            // 0x0000, 0x42B4 and the high word first gives 0x42B4, 0x0000.
            const auto bits = static_cast<std::uint32_t>(g_FloatToInt(point[std::size_t(v)]));
            block[2 * v] = static_cast<std::uint16_t>(lowWordFirst ? bits & 0xFFFF : bits >> 16);
            block[2 * v + 1] = static_cast<std::uint16_t>(lowWordFirst ? bits >> 16 : bits & 0xFFFF);
        }
        // The curve type is a small whole number, not a float. It goes into the low half of the
        // last word pair: word 8 with the low word first, word 9 otherwise.
        block[lowWordFirst ? 8 : 9] = static_cast<std::uint16_t>(point[3]);
        words += block;
    }
    return words;
}

TEST(LDCamTable, DecodesBothWordOrders) {
    // The values are exact in binary, so nothing is lost on the way from float to double. The
    // slave values 0, 25.5 and -10 also give the limits checked below, -10 and 25.5.
    const QList<std::array<float, 4>> points{{0, 0, 0, 0}, {90, 25.5f, 1, 2}, {180, -10, 0, 1}};
    for (const bool lowFirst : {true, false}) {
        CCamSetting cam;
        ASSERT_TRUE(DecodeCamTable(CamWords(points, lowFirst), 3, lowFirst, cam)) << lowFirst;
        ASSERT_EQ(cam.general.lines.size(), 3u);
        EXPECT_DOUBLE_EQ(cam.general.lines[1].dMaster, 90);
        EXPECT_DOUBLE_EQ(cam.general.lines[1].dSlave, 25.5);
        EXPECT_DOUBLE_EQ(cam.general.lines[1].dSlope, 1);
        EXPECT_EQ(cam.general.lines[1].byShape, 2);
        EXPECT_DOUBLE_EQ(cam.general.dSlaveLower, -10);
        EXPECT_DOUBLE_EQ(cam.general.dSlaveUpper, 25.5);
    }
    // Read in the other order the same words give other points.
    CCamSetting cam;
    // Either outcome is accepted: the decoder may refuse the swapped words, but if it takes them
    // the second master must not come out as 90.
    if (DecodeCamTable(CamWords(points, true), 3, false, cam)) {
        EXPECT_NE(cam.general.lines[1].dMaster, 90);
    }
}

TEST(LDCamTable, PointsThatBreakTheRulesAreRefused) {
    // Each table breaks a single rule, so a refusal can be traced to that rule.
    const QList<QList<std::array<float, 4>>> broken{
        {{5, 0, 0, 0}, {90, 1, 0, 0}},                // first master not 0
        {{0, 1, 0, 0}, {90, 1, 0, 0}},                // first slave not 0
        {{0, 0, 0, 0}, {90, 1, 0, 0}, {90, 2, 0, 0}}, // master not rising
        {{0, 0, 0, 0}, {90, 1, 0, 3}},                // curve type above 2
    };
    for (const auto& points : broken) {
        CCamSetting cam;
        // The count is passed as a number, so the callback serves the table alone. It reports
        // success, which leaves the content of the points as the reason for 110216; a bad count or
        // a failed read gives 210830 in the next test.
        EXPECT_EQ(ReadCamTable(
                      QString::number(points.size()), u"D100"_qs, true,
                      [&](const QString&, int count, QVector<std::uint16_t>& words) {
                          words = CamWords(points, true).mid(0, count);
                          return true;
                      },
                      cam),
                  u"110216"_qs);
    }
}

TEST(LDCamTable, TheCountIsCheckedBeforeTheTableIsRead) {
    QStringList reads;
    // The count is captured by value because the returned callback outlives this parameter. The
    // log is shared by reference, so it has to be cleared before a case that checks it.
    const auto reader = [&](int count) {
        return [&reads, count](const QString& operand, int words, QVector<std::uint16_t>& out) {
            reads << operand + u':' + QString::number(words);
            out = QVector<std::uint16_t>(words, 0);
            // A count of -1 arrives as the unsigned word 65535, so it tests a value far too large.
            if (operand == u"D0")
                out[0] = static_cast<std::uint16_t>(count);
            // D9 stands for an operand that cannot be read, used both as the count and as the
            // table.
            return operand != u"D9";
        };
    };
    CCamSetting cam;
    for (const int count : {1, 362, -1}) {
        reads.clear();
        EXPECT_EQ(ReadCamTable(u"D0"_qs, u"D100"_qs, true, reader(count), cam), u"210830"_qs) << count;
        EXPECT_EQ(reads, QStringList{u"D0:1"_qs}) << "the table is never read";
    }
    reads.clear();
    EXPECT_EQ(ReadCamTable(u"D9"_qs, u"D100"_qs, true, reader(2), cam), u"210830"_qs) << "failed read";
    EXPECT_EQ(ReadCamTable(u"K400"_qs, u"D100"_qs, true, reader(2), cam), u"210830"_qs) << "constant";
    // A constant count reads only the table, count x 10 words; a failed table read is reported too.
    reads.clear();
    EXPECT_EQ(ReadCamTable(u"2"_qs, u"D9"_qs, true, reader(2), cam), u"210830"_qs);
    EXPECT_EQ(reads, QStringList{u"D9:20"_qs});
}

TEST(LDParamNaming, TheSmallestSuffixFreeForEveryParameter) {
    const QSet<QString> used{u"MOV_In_0"_qs, u"MOV_Out_1"_qs, u"MOV_In_2"_qs};
    const auto isUsed = [&](const QString& name) { return used.contains(name); };
    const QList<tagBoxParam> params{{u"In"_qs, u"??"_qs}, {u"Out"_qs, u"-"_qs}, {u"Len"_qs, u"D0"_qs}};
    // One suffix has to be free for both open parameters: 0 is taken by MOV_In_0, 1 by MOV_Out_1
    // and 2 by MOV_In_2, which leaves 3. Len already has the operand D0 and is not renamed.
    const int suffix = FindFreeParamSuffix(u"MOV_"_qs, params, isUsed);
    EXPECT_EQ(suffix, 3);
    EXPECT_EQ(NameOpenParams(u"#"_qs, u"MOV_"_qs, params, suffix),
              (QStringList{u"#MOV_In_3"_qs, u"#MOV_Out_3"_qs, u"D0"_qs}));
    // A fixed parameter keeps its open value and its name is not searched; blanks leave the name.
    const QList<tagBoxParam> fixed{{u"In"_qs, u"??"_qs, true}, {u"Out Value"_qs, u"??"_qs}};
    // MOV_In_0 is in use, but In is fixed here and does not count, so suffix 0 is free.
    EXPECT_EQ(FindFreeParamSuffix(u"MOV_"_qs, fixed, isUsed), 0);
    EXPECT_EQ(NameOpenParams({}, {}, fixed, 0), (QStringList{u"??"_qs, u"OutValue_0"_qs}));
}

} // namespace
