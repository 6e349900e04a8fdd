// Reading positioning programs back from IL units written and saved by the program data itself.
#include "ladrion/workspace/readil.h"

#include "baslet/core/ildata.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Lines are added in the order given, because the parser pairs MOV lines and closes steps by
// position. Nothing touches the disk, so these tests cover parsing apart from file reading.
std::unique_ptr<tagPOSProgramData> Parse(const QStringList& lines) {
    CILData program;
    for (const QString& line : lines)
        program.AddNewLine(line, 0);
    return CReadIL().ParsePOSProgram(program);
}

// The first MOV carries more than a value: its register less 2 gives the base (102 - 2 = 100), and
// its constant 12 splits into tens 1 and units 2.
TEST(ReadILTest, StepFromMovPairsStartRelayAndMotionLine) {
    const auto record = Parse({u"LD M20"_qs, u"MOV 12 D102"_qs, u"MOV 5 D103"_qs, u"MOV 1 D104"_qs,
                               u"MOV 2 D105"_qs, u"LIN Y0 Y1 Y2 Y3"_qs});
    EXPECT_EQ(record->nBaseRegister, 100);
    EXPECT_EQ(record->nCodeTens, 1);
    EXPECT_EQ(record->nCodeUnits, 2);
    EXPECT_EQ(record->nStartRelay, 20);
    ASSERT_EQ(record->steps.size(), 1);
    const tagPOSStepData& step = record->steps.value(1);
    EXPECT_EQ(step.nKind, 1);
    EXPECT_EQ(step.nValue1, 5) << "pair 0: the second line's value alone";
    // A later pair packs its two constants into one 32-bit value: (1 << 16) | 2 = 65538.
    EXPECT_EQ(step.nValue2, 65538) << "1 high, 2 low";
    EXPECT_EQ(QList<qint32>(record->outputs, record->outputs + 4), QList<qint32>({0, 1, 2, 3}));
}

TEST(ReadILTest, LineForms) {
    struct Case {
        QStringList lines;
        qint32 startRelay, base, kind;
    };
    // Both cases write to D200 first, so the base is 200 - 2 = 198, and the constant 7 is the
    // units digit. In the first case the relay stays 0 although the line names M3.
    const Case cases[] = {
        // A comment after the operands; LDP is no start contact; CCW is not CW.
        {{u"LDP M3"_qs, u"MOV 7 D200 // speed"_qs, u"MOV 1 D201"_qs, u"CCW Y4 Y5"_qs}, 0, 198, 3},
        {{u"LD M7 // start"_qs, u"MOV 7 D200"_qs, u"MOV 1 D201"_qs, u"CW Y4"_qs}, 7, 198, 2},
    };
    for (const Case& c : cases) {
        const auto record = Parse(c.lines);
        EXPECT_EQ(record->nStartRelay, c.startRelay) << c.lines.join(u'|').toStdString();
        EXPECT_EQ(record->nBaseRegister, c.base);
        EXPECT_EQ(record->nCodeUnits, 7);
        ASSERT_EQ(record->steps.size(), 1);
        EXPECT_EQ(record->steps.value(1).nKind, c.kind);
        EXPECT_EQ(record->outputs[0], 4);
    }
}

// The constants run from 0 to 19, so pair n holds 2n and 2n + 1. Pair 0 keeps its second constant,
// 1, and pair 7 packs 14 and 15.
TEST(ReadILTest, StepsCloseOnlyOnMotionLinesAndKeepEightPairs) {
    QStringList lines;
    for (int i = 0; i < 20; ++i) // ten pairs: the last two are dropped
        lines << u"MOV %1 D%2"_qs.arg(i).arg(100 + i);
    lines << u"LIN Y1"_qs << u"CW Y2"_qs; // the second motion line has no step to close
    // The last MOV has no motion line after it, so it adds no third step and Y9 stays the output
    // of record.
    lines << u"MOV 3 D300"_qs << u"MOV 4 D301"_qs << u"LIN Y9"_qs << u"MOV 8 D400"_qs << u"NOP"_qs;
    const auto record = Parse(lines);
    ASSERT_EQ(record->steps.keys(), QList<int>({1, 2}));
    tagPOSStepData first = record->steps.value(1);
    EXPECT_EQ(first.nValue1, 1);
    EXPECT_EQ(first.nValue8, (14 << 16) | 15) << "pair 7";
    EXPECT_EQ(record->steps.value(2).nValue1, 4);
    EXPECT_EQ(record->outputs[0], 9) << "outputs of the last motion line";

    // A program without positioning lines still gives a record, just one with no steps.
    EXPECT_TRUE(Parse({u"LD X0"_qs, u"OUT Y0"_qs})->steps.isEmpty());
}

TEST(ReadILTest, OpensPlainAndProtectedUnitsAndRefusesBadFiles) {
    QTemporaryDir dir;
    for (const QString& password : {QString(), u"secret"_qs}) {
        CILData program;
        program.AddNewLine(u"LD M5"_qs, 0);
        program.AddNewLine(u"MOV 12 D102"_qs, 0);
        program.AddNewLine(u"MOV 5 D103"_qs, 0);
        program.AddNewLine(u"LIN Y0"_qs, 0);
        program.SetPassword(password);
        // The password in the file name keeps the two passes from writing to the same file.
        const QString path = dir.filePath(u"POS_%1.IL"_qs.arg(password));
        ASSERT_TRUE(program.SaveFile(path));
        CReadIL reader;
        ASSERT_EQ(reader.OpenProgram(path, u"POS_A"_qs), 1);
        const auto record = reader.TakeRecord();
        ASSERT_TRUE(record);
        // The name comes from the argument of OpenProgram, not from the file.
        EXPECT_EQ(record->strName, u"POS_A"_qs);
        EXPECT_EQ(record->nStartRelay, 5);
        EXPECT_EQ(record->steps.size(), 1);
    }

    QFile damaged(dir.filePath(u"DAMAGED.IL"_qs));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(200, '\x5A'));
    damaged.close();
    // A file that is absent and one that cannot be decoded end alike: result 0 and no record to
    // take.
    for (const QString& path : {dir.filePath(u"MISSING.IL"_qs), damaged.fileName()}) {
        CReadIL reader;
        EXPECT_EQ(reader.OpenProgram(path, u"X"_qs), 0) << path.toStdString();
        EXPECT_FALSE(reader.TakeRecord());
    }
}

} // namespace
