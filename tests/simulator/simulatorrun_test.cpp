// Programs compiled from their units, downloaded through the communication facade to the controller
// simulator on loopback TCP and run there; every check reads, writes or forces elements the way the IDE does.
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/gvtitem.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/fieldbus/linkedstation.h"
#include "baslet/sysblock/sysblockdata.h"
#include "compiler/compilerun.h"
#include "compiler/fileprop.h"
#include "compiler/sfcchart.h"
#include "dobrin/dobrintestenv.h"
#include "platform/settings.h"
#include "simulatorrun.h"
#include "support/coreapplication.h"
#include "support/simulatorlink.h"
#include "support/simulatorprocess.h"
#include "support/simulatorproject.h"
#include "trellink/communicater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

TEST_F(SimulatorRun, OutputFollowsInputForceAndStop) {
    ASSERT_NO_FATAL_FAILURE(Run("LD X0\nOUT Y0\nEND"));
    Write({{X0, "ON"}});
    EXPECT_TRUE(Becomes(Y0, kOn));
    Write({{X0, "OFF"}});
    EXPECT_TRUE(Becomes(Y0, kOff));
    Force({{X0, "ON"}});
    EXPECT_TRUE(Becomes(Y0, kOn));
    Write({{X0, "OFF"}}); // the forced value holds against writes and the program
    QThread::msleep(50);
    EXPECT_EQ(Read(Y0), kOn);
    Command(CMD_STOP);
    EXPECT_EQ(Read(Y0), kOff);
    EXPECT_FALSE(Running());
}

// The plant lines of the state file follow the file while the program runs; a malformed one keeps the
// plants before it.
TEST_F(SimulatorRun, APlantOfTheStateFileFollowsTheFile) {
    const QString state = QDir(m_project->Folder()).filePath(QStringLiteral("state.txt"));
    const auto writeState = [&](const char* text) {
        QFile file(state);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    ASSERT_NO_FATAL_FAILURE(writeState("plant = D10:D11,gain=2,tau=0\n"));
    ASSERT_NO_FATAL_FAILURE(Run("LD SM0\nMOV K100 D10\nEND", {QStringLiteral("--state"), state}));
    const auto settlesAt = [&](const char* value) {
        for (int i = 0; i < 300 && Read({"D11", ZQM_DATA_INT}) != QLatin1String(value); ++i)
            QThread::msleep(10);
        return Read({"D11", ZQM_DATA_INT}) == QLatin1String(value);
    };
    EXPECT_TRUE(settlesAt("200"));
    ASSERT_NO_FATAL_FAILURE(writeState("plant = D10:D11,gain=3,tau=0,offset=-5\n"));
    EXPECT_TRUE(settlesAt("295"));
    ASSERT_NO_FATAL_FAILURE(writeState("plant = D10:K11\n"));
    QThread::msleep(500);
    EXPECT_EQ(Read({"D11", ZQM_DATA_INT}), QStringLiteral("295"));
    EXPECT_TRUE(Running());
}

// A module line of the state file sets an analog input the program reads; a change of the file is read while
// the program runs, and what the program writes to the module stays there.
TEST_F(SimulatorRun, AModuleLineOfTheStateFileFeedsExpRead) {
    m_project =
        std::make_unique<SimulatorProject>(QString(), QStringLiteral("MR935")); // a model with modules
    ASSERT_TRUE(m_project->Ready());
    platform::Settings::SetStoreFolder(m_project->Folder());
    const QString state = QDir(m_project->Folder()).filePath(QStringLiteral("state.txt"));
    const auto writeState = [&](const char* text) {
        QFile file(state);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    ASSERT_NO_FATAL_FAILURE(writeState("module = 1 0 2000 -150\n"));
    ASSERT_NO_FATAL_FAILURE(
        Run("LD SM0\nEXP_READ K1 K0 D0 K2\nEXP_WRITE K1 K10 D0 K1\nEXP_READ K1 K10 D5 K1\nEND",
            {QStringLiteral("--state"), state}));
    const auto becomes = [&](const char* element, const char* value) {
        for (int i = 0; i < 300 && Read({element, ZQM_DATA_INT}) != QLatin1String(value); ++i)
            QThread::msleep(10);
        return Read({element, ZQM_DATA_INT}) == QLatin1String(value);
    };
    EXPECT_TRUE(becomes("D0", "2000"));
    EXPECT_TRUE(becomes("D1", "-150"));
    EXPECT_TRUE(becomes("D5", "2000"));
    ASSERT_NO_FATAL_FAILURE(writeState("module = 1 0 3000\n"));
    EXPECT_TRUE(becomes("D0", "3000"));
    EXPECT_TRUE(becomes("D5", "3000"));
    EXPECT_EQ(Read({"D1", ZQM_DATA_INT}), QStringLiteral("-150"));
    EXPECT_TRUE(Running());
}

// A pulse output wired to a high-speed counter from the command line: the counter follows its pulses.
TEST_F(SimulatorRun, AWiredCounterCountsThePulsesOfItsOutput) {
    ASSERT_NO_FATAL_FAILURE(Run("LD SM0\nHCNT C236 K150\nPLSY K1000 K200 Y0\nEND",
                                {QStringLiteral("--wire"), QStringLiteral("Y0:C236")}));
    for (int i = 0; i < 300 && Read({"SM148", ZQM_DATA_BOOL}) != kOn; ++i)
        QThread::msleep(10);
    EXPECT_EQ(Read({"SM148", ZQM_DATA_BOOL}), kOn);
    EXPECT_EQ(Read({"SD164", ZQM_DATA_DINT}), QStringLiteral("200"));
    EXPECT_EQ(Read({"C236", ZQM_DATA_DINT}), QStringLiteral("200"));
    EXPECT_EQ(Read({"C236", ZQM_DATA_BOOL}), kOn) << "past its preset";
}

// STOP in the program stops the controller as a STOP from the PC does: outputs off, no operation error.
TEST_F(SimulatorRun, StopInTheProgramStopsTheController) {
    ASSERT_NO_FATAL_FAILURE(Run("LD SM0\nOUT Y0\nLD X0\nSTOP\nEND"));
    ASSERT_TRUE(Becomes(Y0, kOn));
    EXPECT_TRUE(Running());
    Write({{X0, "ON"}});
    for (int i = 0; i < 300 && Running(); ++i)
        QThread::msleep(10);
    EXPECT_FALSE(Running());
    EXPECT_EQ(Read(Y0), kOff);
    EXPECT_EQ(Read({"SM67", ZQM_DATA_BOOL}), kOff); // no operation error
}

TEST_F(SimulatorRun, SelfHoldingRung) {
    ASSERT_NO_FATAL_FAILURE(Run("LD X0\nOR Y0\nANI X1\nOUT Y0\nEND"));
    Write({{X0, "ON"}});
    ASSERT_TRUE(Becomes(Y0, kOn));
    Write({{X0, "OFF"}});
    QThread::msleep(50);
    EXPECT_EQ(Read(Y0), kOn);
    Write({{X1, "ON"}});
    EXPECT_TRUE(Becomes(Y0, kOff));
    Write({{X1, "OFF"}});
    QThread::msleep(50);
    EXPECT_EQ(Read(Y0), kOff);
}

namespace {
constexpr Value T0{"T0", ZQM_DATA_WORD};
constexpr Value T250{"T250", ZQM_DATA_WORD};
constexpr Value X2{"X2", ZQM_DATA_BOOL};
} // namespace

// Ten counts of 100 ms: one second of controller time, which the stepped clock gives in a few real ms.
TEST_F(SimulatorRun, TimersCountToPresetResetAndKeepRetentiveValues) {
    ASSERT_NO_FATAL_FAILURE(
        Run("LD X0\nTON T0 K10\nLD T0\nOUT Y0\nLD X1\nRST T0\nRST T250\nLD X2\nTON T250 K30000\nEND"));
    EXPECT_EQ(Read(T0), QStringLiteral("0"));
    Write({{X0, "ON"}});
    ASSERT_TRUE(Becomes(Y0, kOn));
    EXPECT_EQ(Read(T0), QStringLiteral("10"));
    Write({{X1, "ON"}});
    EXPECT_TRUE(Becomes(T0, QStringLiteral("0")));
    Write({{X0, "OFF"}, {X1, "OFF"}});

    Write({{X2, "ON"}});
    QThread::msleep(100);
    Write({{X2, "OFF"}});
    const QString kept = Read(T250);
    EXPECT_GT(kept.toInt(), 0);
    Command(CMD_STOP);
    Command(CMD_RUN);
    QThread::msleep(50);
    EXPECT_EQ(Read(T250), kept);
    Write({{X1, "ON"}});
    EXPECT_TRUE(Becomes(T250, QStringLiteral("0")));
}

TEST_F(SimulatorRun, CountersCountEdgesAndDownWithTheirDirectionBit) {
    ASSERT_NO_FATAL_FAILURE(Run("LD X0\nCTU C0 K3\nLD X1\nCTU C200 K5\nEND"));
    const Value c0{"C0", ZQM_DATA_WORD}, c0Bit{"C0", ZQM_DATA_BOOL}, c200{"C200", ZQM_DATA_DINT};
    for (int i = 0; i < 5; ++i) {
        Write({{X0, "ON"}});
        QThread::msleep(20);
        Write({{X0, "OFF"}});
        QThread::msleep(20);
        if (i == 1) {
            EXPECT_EQ(Read(c0), QStringLiteral("2"));
        }
    }
    EXPECT_EQ(Read(c0), QStringLiteral("3"));
    EXPECT_EQ(Read(c0Bit), kOn);

    Write({{{"SM200", ZQM_DATA_BOOL}, "ON"}});
    for (int i = 0; i < 2; ++i) {
        Write({{X1, "ON"}});
        QThread::msleep(20);
        Write({{X1, "OFF"}});
        QThread::msleep(20);
    }
    EXPECT_EQ(Read(c200), QStringLiteral("-2"));
}

TEST_F(SimulatorRun, DataAndArithmeticAndDivisionByZero) {
    ASSERT_NO_FATAL_FAILURE(Run("LD SM0\nMOV K7 D0\nMOV K2 Z0\nADD D0 K5 D10Z0\nDMOV K100000 D20\nFLT K15 "
                                "D30\nFLT K5 D32\nRDIV D30 D32 D34\n"
                                "LD X0\nDIV D0 K0 D40\nLD SM2\nINC D50\nEND"));
    EXPECT_TRUE(Becomes({"D12", ZQM_DATA_WORD}, QStringLiteral("12")));
    EXPECT_EQ(Read({"D0", ZQM_DATA_WORD}), QStringLiteral("7"));
    EXPECT_EQ(Read({"D50", ZQM_DATA_WORD}), QStringLiteral("1")); // the first-scan bit, once
    EXPECT_EQ(Read({"D20", ZQM_DATA_DINT}), QStringLiteral("100000"));
    EXPECT_EQ(Read({"D34", ZQM_DATA_REAL}).toDouble(), 3.0);
    EXPECT_TRUE(Running());

    Write({{X0, "ON"}});
    for (int i = 0; i < 100 && Running(); ++i)
        QThread::msleep(10);
    EXPECT_FALSE(Running());
    const QVector<tagErrorInfo> records = Errors();
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records.back().wCode, 6503);
    EXPECT_EQ(records.back().dwValue, 9u);
    EXPECT_EQ(Read({"SM67", ZQM_DATA_BOOL}), kOn);
}

// Each operation error stops the controller with a record naming its code and step.
TEST_F(SimulatorRun, OperationErrorsStopAtTheirStep) {
    const struct {
        const char* program;
        int code;
        unsigned step;
    } cases[] = {
        {"LD SM0\nMOV K9 D0\nMSC D0 D10 M0 K2\nEND", 6501, 2}, // not run by the simulator
        {"LD SM0\nMOV K-5 Z0\nMOV K1 D0Z0\nEND", 6502, 2},     // index leaves the area
        {"FOR K1\nFOR K1\nFOR K1\nFOR K1\nFOR K1\nFOR K1\nNEXT\nNEXT\nNEXT\nNEXT\nNEXT\nNEXT\nEND", 6504, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        ASSERT_NO_FATAL_FAILURE(Run(c.program));
        for (int i = 0; i < 100 && Running(); ++i)
            QThread::msleep(10);
        EXPECT_FALSE(Running());
        const QVector<tagErrorInfo> records = Errors();
        ASSERT_FALSE(records.isEmpty());
        EXPECT_EQ(records.back().wCode, c.code);
        EXPECT_EQ(records.back().dwValue, c.step);
        CCommunicater::Destroy();
    }
}

TEST_F(SimulatorRun, EndlessJumpEndsByTheWatchdogAndTheControllerAnswers) {
    ASSERT_NO_FATAL_FAILURE(
        Run("LBL P0\nLD SM0\nCJ P0\nEND", {QStringLiteral("--watchdog"), QStringLiteral("50")}));
    for (int i = 0; i < 200 && Running(); ++i)
        QThread::msleep(10);
    EXPECT_FALSE(Running());
    const QVector<tagErrorInfo> records = Errors();
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records.back().wCode, 6505);
    Write({{X0, "ON"}});
    EXPECT_EQ(Read(X0), kOn);
}

// A chart in the step form its compilation gives: each step's actions under its STL, its transition
// setting the next step, which hands the chart over.
TEST_F(SimulatorRun, StepChartWalksItsStepsAsTransitionsBecomeTrue) {
    ASSERT_NO_FATAL_FAILURE(Run("LD SM2\nSET S0\nSTL S0\nLD X0\nSET S20\nSTL S20\nOUT Y0\nLD X1\nSET S21\n"
                                "STL S21\nOUT Y1\nLD X2\nSET S0\nRET\nEND"));
    const Value s0{"S0", ZQM_DATA_BOOL}, s20{"S20", ZQM_DATA_BOOL}, s21{"S21", ZQM_DATA_BOOL},
        y1{"Y1", ZQM_DATA_BOOL};
    EXPECT_TRUE(Becomes(s0, kOn));
    EXPECT_EQ(Read(Y0), kOff);
    Write({{X0, "ON"}});
    EXPECT_TRUE(Becomes(Y0, kOn));
    EXPECT_EQ(Read(s0), kOff);
    EXPECT_EQ(Read(s20), kOn);
    Write({{X1, "ON"}});
    EXPECT_TRUE(Becomes(y1, kOn));
    EXPECT_EQ(Read(Y0), kOff);
    EXPECT_EQ(Read(s20), kOff);
    Write({{X0, "OFF"}, {X1, "OFF"}, {X2, "ON"}});
    EXPECT_TRUE(Becomes(s0, kOn));
    EXPECT_EQ(Read(s21), kOff);
    EXPECT_EQ(Read(y1), kOff);
}

TEST_F(SimulatorRun, StructuredTextLoopSumsAndBranches) {
    ASSERT_NO_FATAL_FAILURE(Run("D100 := 0;\nFOR Z0 := 0 TO 9 DO\n  D100 := D100 + D0Z0;\nEND_FOR;\n"
                                "IF D100 > 40 THEN Y0 := TRUE; ELSE Y0 := FALSE; END_IF;\n",
                                {}, true));
    Write({{{"D0", ZQM_DATA_WORD}, "1"},
           {{"D1", ZQM_DATA_WORD}, "2"},
           {{"D2", ZQM_DATA_WORD}, "3"},
           {{"D3", ZQM_DATA_WORD}, "4"},
           {{"D4", ZQM_DATA_WORD}, "5"},
           {{"D5", ZQM_DATA_WORD}, "6"},
           {{"D6", ZQM_DATA_WORD}, "7"},
           {{"D7", ZQM_DATA_WORD}, "8"},
           {{"D8", ZQM_DATA_WORD}, "9"},
           {{"D9", ZQM_DATA_WORD}, "10"}});
    EXPECT_TRUE(Becomes({"D100", ZQM_DATA_WORD}, QStringLiteral("55")));
    EXPECT_TRUE(Becomes(Y0, kOn));
    Write({{{"D9", ZQM_DATA_WORD}, "-20"}});
    EXPECT_TRUE(Becomes({"D100", ZQM_DATA_WORD}, QStringLiteral("25")));
    EXPECT_TRUE(Becomes(Y0, kOff));
    EXPECT_TRUE(Running());
}

// A double-word move of a plain decimal constant, as the wizards write their tables, stores the integer.
TEST_F(SimulatorRun, DoubleWordMoveOfAPlainConstantStoresTheInteger) {
    ASSERT_NO_FATAL_FAILURE(Run("LD SM0\nDMOV 100000 D0\nDMOV K5000 D2\nEND"));
    ASSERT_TRUE(Becomes({"D0", ZQM_DATA_DINT}, u"100000"_qs));
    EXPECT_EQ(Read({"D2", ZQM_DATA_DINT}), QLatin1String("5000"));
}

// The comparison contacts as a person writes them (with their signs), by word, double word and real:
// each relation's result drives its own bit.
TEST_F(SimulatorRun, ComparisonContactsByWidthAndRelation) {
    ASSERT_NO_FATAL_FAILURE(
        Run("LD SM0\nMOV K5 D0\nDMOV K100000 D2\nFLT K3 D4\nFLT K2 D6\n"
            "LD= D0 K5\nOUT M0\nLD<> D0 K5\nOUT M1\nLD> D0 K4\nOUT M2\nLD< D0 K6\nOUT M3\n"
            "LD<= D0 K5\nOUT M4\nLD>= D0 K6\nOUT M5\n"
            "LDD= D2 K100000\nOUT M6\nLD= D2 K-31072\nOUT M7\nLDR> D4 D6\nOUT M8\n"
            "LD SM0\nAND< D0 K5\nOUT M9\nLD SM1\nOR>= D0 K5\nOUT M10\n"
            "LD SM0\nANDD<> D2 K100000\nOUT M11\nLD SM1\nORR< D6 D4\nOUT M12\nEND"));
    // M7: the word form compares the low word of 100000 only.
    const char* expected[] = {"ON", "OFF", "ON",  "ON", "ON",  "OFF", "ON",
                              "ON", "ON",  "OFF", "ON", "OFF", "ON"};
    ASSERT_TRUE(Becomes({"M0", ZQM_DATA_BOOL}, kOn));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const std::string bit = "M" + std::to_string(i);
        EXPECT_EQ(Read({bit.c_str(), ZQM_DATA_BOOL}), QLatin1String(expected[i])) << bit;
    }
}

// One project of every language: an instruction-list main program calling a ladder subroutine, a chart
// and a structured-text unit.
TEST_F(SimulatorRun, ProjectOfEveryLanguageRunsItsUnits) {
    using namespace sfctest;
    ASSERT_NO_FATAL_FAILURE(Run({
        {"MAIN", FILE_TYPE_IL, FILE_CATEGORY_MAIN,
         "LD SM0\nCALL SBR_LD\nLD SM0\nCALL CHART\nLD SM0\nCALL ST_UNIT\nEND"},
        {"SBR_LD", FILE_TYPE_LD, FILE_CATEGORY_SUB, "LD X3\nOUT Y3", {}, 0},
        {"CHART",
         FILE_TYPE_SFC,
         FILE_CATEGORY_SUB,
         "",
         {{0, 0, InitStep, "S0", "LD SM0\nOUT Y1"},
          {1, 0, Tran, "", "LD X1\nTRANS"},
          {2, 0, Step, "S20", "LD SM0\nOUT Y2"},
          {3, 0, Tran, "", "LD X2\nTRANS"},
          {4, 0, Jump, "S0"}},
         1},
        {"ST_UNIT", FILE_TYPE_ST, FILE_CATEGORY_SUB, "Y4 := X4;\n", {}, 2},
    }));
    const Value y1{"Y1", ZQM_DATA_BOOL}, y2{"Y2", ZQM_DATA_BOOL}, y3{"Y3", ZQM_DATA_BOOL},
        y4{"Y4", ZQM_DATA_BOOL};
    EXPECT_TRUE(Becomes(y1, kOn));
    Write({{{"X3", ZQM_DATA_BOOL}, "ON"}, {{"X4", ZQM_DATA_BOOL}, "ON"}});
    EXPECT_TRUE(Becomes(y3, kOn));
    EXPECT_TRUE(Becomes(y4, kOn));
    Write({{X1, "ON"}});
    EXPECT_TRUE(Becomes(y2, kOn));
    EXPECT_EQ(Read(y1), kOff);
    Write({{X1, "OFF"}, {X2, "ON"}});
    EXPECT_TRUE(Becomes(y1, kOn));
    EXPECT_EQ(Read(y2), kOff);
}

// A timed interrupt's routine runs by the period in its register while EI is in force, and not after DI
// (EI and DI stand without a condition: jumps choose which one runs).
TEST_F(SimulatorRun, TimedInterruptRunsByItsPeriodUntilDisabled) {
    ASSERT_NO_FATAL_FAILURE(Run({
        {"MAIN", FILE_TYPE_IL, FILE_CATEGORY_MAIN,
         "LD SM2\nMOV K20 SD170\nLD SM0\nINC D11\nLD X0\nCJ P0\nEI\nLBL P0\nLDI X0\nCJ P1\nDI\nLBL P1\nEND"},
        {"INT_TIMED", FILE_TYPE_IL, FILE_CATEGORY_INTERRUPT, "LD SM0\nINC D10", {}, 22},
        {"INT_OTHER", FILE_TYPE_IL, FILE_CATEGORY_INTERRUPT, "LD SM0\nINC D12", {}, 2},
    }));
    ASSERT_TRUE(Reaches({"D11", ZQM_DATA_WORD}, 40));
    // Ten milliseconds a scan on the stepped clock: the 20 ms routine runs every second scan.
    const QStringList counts = ReadAll({{"D10", ZQM_DATA_WORD}, {"D11", ZQM_DATA_WORD}});
    EXPECT_NEAR(counts[0].toInt() * 2, counts[1].toInt(), 2);
    EXPECT_EQ(Read({"D12", ZQM_DATA_WORD}), QStringLiteral("0")); // X2 has no edge
    Write({{X0, "ON"}});
    QThread::msleep(50);
    const QString stopped = Read({"D10", ZQM_DATA_WORD});
    QThread::msleep(50);
    EXPECT_EQ(Read({"D10", ZQM_DATA_WORD}), stopped);
}

// The system block's constant scan sets the scan period: on the stepped clock a 100 ms timer then
// counts once every second scan of 50 ms.
TEST_F(SimulatorRun, ConstantScanOfTheSystemBlockSetsThePeriod) {
    m_project->Hub().GetSysBlockInfoPtr()->ScanTime.wTime = 50;
    ASSERT_NO_FATAL_FAILURE(Run("LD SM0\nINC D0\nLD SM0\nTON T0 K30000\nEND"));
    ASSERT_TRUE(Reaches({"D0", ZQM_DATA_WORD}, 40));
    const QStringList values = ReadAll({{"D0", ZQM_DATA_WORD}, T0});
    EXPECT_NEAR(values[1].toInt() * 2, values[0].toInt(), 3);
}

// Structured text calls an instruction and a unit and jumps back with GOTO.
TEST_F(SimulatorRun, StructuredTextCallsAndJumps) {
    ASSERT_NO_FATAL_FAILURE(Run({
        {"MAIN", FILE_TYPE_ST, FILE_CATEGORY_MAIN,
         "D0 := 0;\nLABEL 1:\nD0 := D0 + 1;\nIF D0 < 5 THEN GOTO 1; END_IF;\nMOV(K7, D1);\nSBR_INC();\n"},
        {"SBR_INC", FILE_TYPE_IL, FILE_CATEGORY_SUB, "LD SM0\nINC D2", {}, 0},
    }));
    EXPECT_TRUE(Becomes({"D1", ZQM_DATA_WORD}, QStringLiteral("7")));
    EXPECT_EQ(Read({"D0", ZQM_DATA_WORD}), QStringLiteral("5"));
    EXPECT_GT(Read({"D2", ZQM_DATA_WORD}).toInt(), 0);
    EXPECT_TRUE(Running());
}

// The program files of a Release folder taken at start run as a download would; a folder without a
// user code image is refused at start.
TEST_F(SimulatorRun, ProgramFolderTakenAtStart) {
    ASSERT_NO_FATAL_FAILURE(
        Run({{"MAIN", FILE_TYPE_IL, FILE_CATEGORY_MAIN, "LD X0\nOUT Y0\nEND"}}, {}, true));
    Write({{X0, "ON"}});
    EXPECT_TRUE(Becomes(Y0, kOn));

    const SimulatorProcess refused({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--program"),
                                    QDir(m_project->Folder()).filePath(QStringLiteral("POUS"))});
    EXPECT_FALSE(refused.Ready());
}

// Declared variables reach their elements with their widths: a DINT local in two V words, a REAL local,
// a symbol of the global table.
TEST_F(SimulatorRun, StructuredTextVariablesOfEveryWidth) {
    m_project->Hub().GetGVTList()->Add(
        std::make_unique<CGVTItem>(QStringLiteral("Lamp"), QStringLiteral("Y5")));
    ASSERT_NO_FATAL_FAILURE(Run({{"MAIN",
                                  FILE_TYPE_ST,
                                  FILE_CATEGORY_MAIN,
                                  "#total := 0;\nFOR Z0 := 1 TO 4 DO #total := #total + 30000; END_FOR;\n"
                                  "#ratio := 2.5;\n#ratio := #ratio * 4.0;\nD0 := #total / 1000;\n"
                                  "Lamp := #total > 100000;\n",
                                  {},
                                  0,
                                  {{"total", ZQM_DATA_DINT, "V0"}, {"ratio", ZQM_DATA_REAL, "V2"}}}}));
    EXPECT_TRUE(Becomes({"D0", ZQM_DATA_WORD}, QStringLiteral("120")));
    EXPECT_EQ(Read({"V0", ZQM_DATA_DINT}), QStringLiteral("120000"));
    EXPECT_EQ(Read({"V2", ZQM_DATA_REAL}).toDouble(), 10.0);
    EXPECT_EQ(Read({"Y5", ZQM_DATA_BOOL}), kOn);
    EXPECT_TRUE(Running());
}

// An axis of the panes' defaults in the simulator program: powered, moved to 100 units at 50 units/s and
// read back while it moves; its position only rises and ends on the target.
TEST_F(SimulatorRun, AxisMovesToItsTarget) {
    m_project = std::make_unique<SimulatorProject>(QString(), QStringLiteral("MR935")); // a motion model
    ASSERT_TRUE(m_project->Ready());
    platform::Settings::SetStoreFolder(m_project->Folder());
    ASSERT_NO_FATAL_FAILURE(Run("LD SM0\n"
                                "MC_POWER K0 M1 M2 M3 D0\n"
                                "LD M1\n"
                                "MC_MOVEABSOLUTE K0 100.0 50.0 0 0 0 0 0 M20 M21 M22 M23 D10\n"
                                "LD SM0\n"
                                "MC_READPOSITION K0 D100 - - - -\n"
                                "END"));
    double before = 0;
    bool moved = false;
    for (int i = 0; i < 1000 && Read({"M20", ZQM_DATA_BOOL}) != kOn; ++i) {
        const double position = Read({"D100", ZQM_DATA_REAL}).toDouble();
        ASSERT_GE(position, before);
        moved = moved || (position > 0 && position < 100);
        before = position;
        QThread::msleep(10);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(Read({"M20", ZQM_DATA_BOOL}), kOn);
    EXPECT_EQ(Read({"D100", ZQM_DATA_REAL}).toDouble(), 100.0);
    EXPECT_EQ(Read({"M23", ZQM_DATA_BOOL}), kOff);
}
