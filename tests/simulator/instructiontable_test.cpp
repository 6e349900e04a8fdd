// The instruction table the simulator dispatches from, lists and documents, and the instructions it held
// from the start, each run from a compiled program.
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "dobrin/dobrintestenv.h"
#include "instructionrun.h"
#include "instructions/instructiontable.h"
#include "models/codes/instructioncodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace {

using Sim::OPERROR_DIVIDE_BY_ZERO;
using Sim::OPERROR_OPERAND;
using Sim::OPERROR_VALUE;

TEST(InstructionTable, EveryEntryHasItsCodeATextAndOneName) {
    std::set<std::string> names;
    for (const Sim::InstructionDef& def : Sim::Instructions()) {
        SCOPED_TRACE(def.name);
        // The insertion reports false when the name is already in the set, which is how a
        // duplicate entry shows.
        EXPECT_TRUE(names.insert(def.name).second);
        EXPECT_GE(models::InstructionCodeOf(def.name), 0);
        // Compares addresses, not contents: name to code and back has to end at this very table
        // entry. Two entries sharing a code would fail here for at least one of them.
        EXPECT_EQ(Sim::InstructionOfCode(models::InstructionCodeOf(def.name)), &def);
        EXPECT_EQ(Sim::FindInstruction(def.name), &def);
        EXPECT_NE(def.run, nullptr);
        EXPECT_FALSE(def.text.empty());
        EXPECT_TRUE(def.text.ends_with('.'));
    }
    // A basic instruction's code carries the phase offset of its operand.
    EXPECT_EQ(Sim::InstructionOfCode(models::InstructionCodeOf("LD") + 3), Sim::FindInstruction("LD"));
    EXPECT_EQ(Sim::FindInstruction("NOSUCH"), nullptr);
}

// A group that --help calls complete runs every instruction that a model's tool box lists in it.
TEST(InstructionTable, AGroupCalledCompleteRunsEveryInstructionOfTheReference) {
    // Has to come first: the models hand out captions that only become text through g_language,
    // and that text is then compared with the captions of the simulator's groups.
    ASSERT_TRUE(g_language.LoadStringData(ladrion::test::ConfigFile(QStringLiteral("lang/1033.lang"))));
    const QString path = QString::fromUtf16(kInstructTypePath);
    for (const char* model : dobrintest::kModels) {
        const dobrintest::ModelInterfaces m = dobrintest::OpenModel(QLatin1String(model), 1033);
        ASSERT_TRUE(m.instruction) << model;
        QStringList types, captions;
        m.instruction->GetInstructTypes(path, types, captions);
        // Types and captions are parallel lists; the smaller size keeps the index valid in both.
        for (qsizetype i = 0; i < std::min(types.size(), captions.size()); ++i) {
            const std::string caption = g_language.GetString(captions[i], 1).toStdString();
            // The caption text is the only link between a model's group and the simulator's. It
            // has to match exactly, since a group that is not found is passed over below just like
            // an incomplete one.
            const auto group = std::ranges::find_if(
                Sim::Groups(), [&](const Sim::GroupInfo& g) { return g.caption == caption; });
            if (group == Sim::Groups().end() || !group->complete)
                continue;
            QStringList names;
            QList<int> images;
            m.instruction->GetInstructions(path, types[i], names, 0, images, 0);
            for (const QString& name : std::as_const(names))
                EXPECT_NE(Sim::FindInstruction(name.toStdString()), nullptr)
                    << model << ": " << caption << ": " << name.toStdString();
        }
    }
}

TEST(InstructionTable, TheListNamesEachInstructionWithItsGroup) {
    const std::string list = Sim::InstructionList();
    EXPECT_NE(list.find("ADD\tinteger calculation\n"), std::string::npos);
    EXPECT_NE(list.find("LDD20\tcomparison instructions\n"), std::string::npos);
    // One line break per instruction: the list carries no heading or blank line, and its last line
    // is ended too.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), std::ptrdiff_t(Sim::Instructions().size()));
    // A group not run in whole is marked, or named in the "Not yet" line when none of it runs.
    const std::string summary = Sim::InstructionSummary();
    // The summary has to contain "Not yet" even if each group were complete: without it find gives
    // npos and substr throws, which fails the test.
    const std::string notYet = summary.substr(summary.find("Not yet"));
    for (const Sim::GroupInfo& group : Sim::Groups()) {
        const std::string caption = group.caption;
        const bool marked = summary.find("  " + caption + " (in part): ") != std::string::npos;
        // The space before and the comma or semicolon after keep a caption from matching the
        // beginning of a longer one.
        const bool named = notYet.find(" " + caption + ",") != std::string::npos ||
                           notYet.find(" " + caption + ";") != std::string::npos;
        // A complete group may appear in neither form, and an incomplete one needs at least one of
        // them.
        EXPECT_EQ(marked || named, !group.complete) << caption;
    }
}

// Expected from RMUL of 3e38 by itself: about 9e76 is far above the largest 32-bit real, near
// 3.4e38, and the overflow is a result here, not an error.
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(InstructionTable, TheFirstInstructionsRunAsBefore) {
    // Some cases depend on order or width. After two scans with X0 held on, the edge contact is
    // off again. BMOV from D0 to D1 has to keep the source intact: copying upward word by word
    // would spread the 1 over D1 to D3. ROL by 17 acts as 17 - 16 = 1 and turns 0x8001 into
    // 0x0003. K1M0 covers the four bits from M0, so 5 sets M0 and M2. Z0 shifts the address: 3
    // makes D10Z0 into D13, and -20 points below D0 and fails.
    RunCases({
        {"contacts and coils",
         "LD X0\nAND X1\nOR X2\nOUT Y0\nLDI X0\nOUT Y1\nEND",
         {{"X0", 'b', 1}, {"X1", 'b', 1}},
         {{"Y0", 'b', 1}, {"Y1", 'b', 0}}},
        {"blocks",
         "LD X0\nOR X1\nLD X2\nOR X3\nANB\nOUT Y0\nEND",
         {{"X1", 'b', 1}, {"X3", 'b', 1}},
         {{"Y0", 'b', 1}}},
        {"rising edge for one scan",
         "LDP X0\nOUT Y0\nLD X0\nPLP M0\nEND",
         {{"X0", 'b', 1}},
         {{"Y0", 'b', 0}, {"M0", 'b', 0}},
         2},
        {"add wraps at 16 bits", "LD SM0\nADD D0 K1 D1\nEND", {{"D0", 'w', 32767}}, {{"D1", 'w', -32768}}},
        {"dadd wraps at 32 bits",
         "LD SM0\nDADD D0 K1 D2\nEND",
         {{"D0", 'd', 2147483647}},
         {{"D2", 'd', -2147483648.0}}},
        {"mul takes 32 bits",
         "LD SM0\nMUL D0 D1 D2\nEND",
         {{"D0", 'w', -300}, {"D1", 'w', 300}},
         {{"D2", 'd', -90000}}},
        {"div quotient and remainder toward zero",
         "LD SM0\nDIV D0 K4 D2\nEND",
         {{"D0", 'w', -7}},
         {{"D2", 'w', -1}, {"D3", 'w', -3}}},
        {"div by zero", "LD SM0\nDIV D0 K0 D2\nEND", {}, {}, 1, OPERROR_DIVIDE_BY_ZERO, 1},
        {"neg of the smallest word", "LD SM0\nNEG D0\nEND", {{"D0", 'w', -32768}}, {{"D0", 'w', -32768}}},
        {"rdiv overflow to infinity", "LD SM0\nRMUL D0 D0 D2\nEND", {{"D0", 'r', 3e38}}, {{"D2", 'r', kInf}}},
        {"indexed destination", "LD SM0\nMOV K3 Z0\nMOV K9 D10Z0\nEND", {}, {{"D13", 'w', 9}}},
        {"index beyond the area", "LD SM0\nMOV K-20 Z0\nMOV K9 D10Z0\nEND", {}, {}, 1, OPERROR_OPERAND},
        {"word bit and group",
         "LD D0.3\nOUT Y0\nLD SM0\nMOV K5 K1M0\nEND",
         {{"D0", 'w', 8}},
         {{"Y0", 'b', 1}, {"M0", 'b', 1}, {"M1", 'b', 0}, {"M2", 'b', 1}}},
        {"compare contacts",
         "LDD20 D0 K70000\nOUT Y0\nLDR1 D2 K0\nOUT Y1\nLD12 D4 D4\nOUT Y2\nEND",
         {{"D0", 'd', 70000}, {"D2", 'r', -0.5}},
         {{"Y0", 'b', 1}, {"Y1", 'b', 1}, {"Y2", 'b', 0}}},
        {"rotate by more than the width",
         "LD SM0\nROL D0 K17\nEND",
         {{"D0", 'u', 0x8001}},
         {{"D0", 'u', 0x0003}}},
        {"bcd above 9999", "LD SM0\nBCD D0 D1\nEND", {{"D0", 'w', 10000}}, {}, 1, OPERROR_VALUE},
        {"bin of a digit above 9", "LD SM0\nBIN D0 D1\nEND", {{"D0", 'u', 0x12A4}}, {}, 1, OPERROR_VALUE},
        {"int of NaN", "LD SM0\nINT D0 D2\nEND", {{"D0", 'r', std::nan("")}}, {}, 1, OPERROR_VALUE},
        {"block move overlapping upward",
         "LD SM0\nBMOV D0 D1 K3\nEND",
         {{"D0", 'w', 1}, {"D1", 'w', 2}, {"D2", 'w', 3}},
         {{"D1", 'w', 1}, {"D2", 'w', 2}, {"D3", 'w', 3}}},
        {"timer counts its periods",
         "LD SM0\nTON T0 K3\nLD T0\nOUT Y0\nEND",
         {},
         {{"T0", 'w', 3}, {"Y0", 'b', 1}},
         31},
        {"zrst of a range",
         "LD SM0\nZRST D1 D2\nEND",
         {{"D1", 'w', 5}, {"D2", 'w', 6}, {"D3", 'w', 7}},
         {{"D1", 'w', 0}, {"D2", 'w', 0}, {"D3", 'w', 7}}},
    });
}

// The models give application instructions no pulse forms: a rising-edge contact or EU before one runs it
// once per edge of its condition, each use with an edge memory of its own.
TEST(InstructionTable, AnApplicationInstructionRunsOnceAnEdgeBehindLdpOrEu) {
    InstructionRun run;
    // Three uses watch the same X0. If they shared one edge memory, the first would use up the
    // edge and D1 and D2 would fall behind D0.
    ASSERT_EQ(run.Load("LDP X0\nINC D0\nLD X0\nEU\nINC D1\nLDP X0\nINC D2\nEND"), QString());
    // X0 rises in the first, fourth and ninth scan, counting from its off state at the start, so
    // each counter ends at 3. The repeated ones check that a held input does not count again.
    for (const int x0 : {1, 1, 0, 1, 1, 1, 0, 0, 1}) {
        run.Set({"X0", 'b', double(x0)});
        ASSERT_EQ(run.Scan().code, Sim::OPERROR_NONE);
    }
    for (const char* counted : {"D0", "D1", "D2"})
        EXPECT_EQ(run.Get({counted, 'w', 0}), 3) << counted;
    // The compiler has to refuse the pulse form, so Load must return messages here instead of an
    // empty string.
    EXPECT_NE(run.Load("LD X0\nINCP D0\nEND"), QString());
}

} // namespace
