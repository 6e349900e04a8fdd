// The rotary-cut instruction: its line read and rebuilt, its knife cam with the worked tables and the arc
// laws, its checks, and the dialog opened through the registry as the ladder and the ST editor open it.

#include "camfixture.h"
#include "sheartablecheck.h"

#include "ladrion/cam/chasingcut.h"
#include "ladrion/cam/cutinstructiondlg.h"
#include "ladrion/cam/rotarycut.h"
#include "ladrion/shell/dialogregistry.h"

#include "platform/messagebox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace {

// Expected rows hold master, slave, slope and the law of the segment ending at that point: 0
// straight, 1 quintic, 3 arc. The defaults are a cut length of 200, a knife circumference of 500
// and a synchronous zone of 100, so the master ends at 200 and the slave at 500.
TEST(RotaryCutTable, TheWorkedModesAndTheLongCut) {
    ShearTable table;
    RotaryCutValues v;
    ASSERT_TRUE(RotaryCutTable(v, table));
    // The zone sits mid-cycle: master 100 ± 50 and slave 250 ± 50 at slope 1. Covering 200 in the
    // first 50 averages 4, and the end slope is 1 + 15/8 · (4 − 1) = 6.625. Both ends have the
    // same slope, so consecutive cuts join without a jump in speed.
    ExpectPoints(table, {{0, 0, 6.625, 0}, {50, 200, 1, 1}, {150, 300, 1, 0}, {200, 500, 6.625, 1}});
    EXPECT_EQ(table.masterLength, 200);
    EXPECT_EQ(table.slaveMin, 0);
    EXPECT_EQ(table.slaveMax, 500);
    v.mode = 1;
    ASSERT_TRUE(RotaryCutTable(v, table));
    // Mode 1 splits the zone across the cycle ends, 50 at the start and 50 at the finish, and
    // makes up the remaining 400 between master 50 and 150.
    ExpectPoints(table, {{0, 0, 1, 0}, {50, 50, 1, 0}, {150, 450, 1, 1}, {200, 500, 1, 0}});
    v.mode = 2;
    ASSERT_TRUE(RotaryCutTable(v, table));
    // Mode 2 takes the zone as a chord of the knife circle, so the slave covers the longer arc: 2
    // · 79.5775 · asin(50 / 79.5775) = 108.1282, centred on 250. The slope at its edges is 1 / cos
    // of the half angle, 1.2854, and the end slope is 1.2854 + 15/8 · (195.9359 / 50 − 1.2854) =
    // 6.2229.
    ExpectPoints(
        table,
        {{0, 0, 6.2229, 0}, {50, 195.9359, 1.2854, 1}, {150, 304.0641, 1.2854, 3}, {200, 500, 6.2229, 1}});
    EXPECT_NEAR(table.points[2].dKnifeRadius, 79.5775, 1e-4);
    EXPECT_EQ(table.points[2].dRatio, 1);
    // The arc covers the synchronous chord: its end lies where the table says.
    EXPECT_NEAR(table.points[1].dSlave + CamArcOffset(table.points[1], table.points[2], 150), 304.0641, 1e-4);
    EXPECT_NEAR(CamArcOffset(table.points[1], table.points[2], 50), 0, 1e-12);

    // Without a rest, a cut four times the circumference would get an end slope of 1 + 15/8 · (200
    // / 950 − 1) ≈ −0.48, a knife turning backwards. So the table waits at zero and then covers
    // 200 in 400 of master, as a ramp from slope 0 to 1 averages one half; the motion starts at
    // 950 − 400 = 550.
    v.mode = 0;
    v.cutLength = 2000;
    ASSERT_TRUE(RotaryCutTable(v, table));
    ExpectPoints(table, {{0, 0, 0, 0},
                         {550, 0, 0, 0},
                         {950, 200, 1, 1},
                         {1050, 300, 1, 0},
                         {1450, 500, 0, 1},
                         {2000, 500, 0, 0}});
}

TEST(RotaryCutTable, ChecksWithKeysAndBounds) {
    struct Case {
        RotaryCutValues v;
        const char* key;
        int focus;
    };
    // The values run mode, cut length, circumference, zone and K. Equality is already refused: a
    // zone of 100 fails at a cut length of 100 and at a circumference of 100. In mode 2 a
    // circumference of 150 gets past that check but fails on the chord, under a key of its own.
    const Case cases[] = {
        {{0, 200, 500, 100, 1.25}, "210505", 1927}, {{0, 200, 500, 0, 1}, "210920", 1926},
        {{0, 100, 500, 100, 1}, "211015", 1926},    {{0, 200, 100, 100, 1}, "211016", 1926},
        {{2, 200, 100, 100, 1}, "211016", 1926},    {{2, 200, 150, 100, 1}, "83", 1926},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto refusal = RotaryCutValidate(c.v);
        ASSERT_TRUE(refusal);
        EXPECT_STREQ(refusal->key, c.key);
        EXPECT_EQ(refusal->focus, c.focus);
    }
    EXPECT_DOUBLE_EQ(RotaryCutValidate({0, 200, 500, 100, 1.25})->first, 0.8);
    EXPECT_NEAR(RotaryCutValidate({2, 200, 150, 100, 1})->first, 41.9015, 1e-4);
    EXPECT_FALSE(RotaryCutValidate({0, 200, 150, 100, 1}));
    ShearTable table;
    const auto before = table.points.size();
    EXPECT_FALSE(RotaryCutTable({0, 100, 500, 100, 1}, table));
    EXPECT_EQ(table.points.size(), before);
}

// Zero-based positions after the line is split at spaces: token 0 is the instruction name, token 2
// the mode, and tokens 3 to 6 are circumference, zone, K and cut length.
const QList<int> kTokens{3, 4, 5, 6};

TEST(RotaryCutLine, ParseAndRebuild) {
    const QString line = u"MC_RotaryCut 1 2 500.0 D10 1.05 300 1 M0 D20 D22 M1 M2 M3 M4 D24"_qs;
    const CutLineOperands parsed = ParseCutLine(line, 2, kTokens, 4);
    EXPECT_EQ(parsed.mode, 2);
    // A literal with a decimal point comes back with six decimals and a whole one stays whole. D10
    // has no number, so its text is empty and it appears as a label instead. The labels start with
    // the mode's, so operand i has label i + 1.
    EXPECT_EQ(parsed.texts, (QStringList{u"500.000000"_qs, QString(), u"1.050000"_qs, u"300"_qs}));
    EXPECT_EQ(parsed.labels, (QStringList{QString(), QString(), u"(D10)"_qs, QString(), QString()}));
    EXPECT_EQ(RebuildCutLine(line, 2, 2, false, kTokens, {500, 100, 1.05, 300}),
              u"MC_RotaryCut 1 2 500.000000 D10 1.050000 300 1 M0 D20 D22 M1 M2 M3 M4 D24"_qs);

    const QString hex = u"MC_RotaryCut 1 16#2 400 ?? - 300 1 M0 D20 D22 M1 M2 M3 M4 D24"_qs;
    EXPECT_EQ(ParseCutLine(hex, 2, kTokens, 4).mode, 2);
    EXPECT_EQ(RebuildCutLine(hex, 2, 2, false, kTokens, {412.7, 100, 1, 300}),
              u"MC_RotaryCut 1 2 412 100.000000 1.000000 300 1 M0 D20 D22 M1 M2 M3 M4 D24"_qs);

    // A mode outside the list keeps its text unless a mode was chosen.
    const QString outside = u"MC_RotaryCut 1 7 500 100 1 300 1 M0 D20 D22 M1 M2 M3 M4 D24"_qs;
    const CutLineOperands far = ParseCutLine(outside, 2, kTokens, 4);
    EXPECT_TRUE(far.modeOutside);
    EXPECT_EQ(far.mode, -2);
    EXPECT_TRUE(
        RebuildCutLine(outside, 2, 0, true, kTokens, {500, 100, 1, 300}).startsWith(u"MC_RotaryCut 1 7 "_qs));
    EXPECT_TRUE(RebuildCutLine(outside, 2, 1, false, kTokens, {500, 100, 1, 300})
                    .startsWith(u"MC_RotaryCut 1 1 "_qs));
    EXPECT_EQ(ParseCutLine(u"MC_RotaryCut 1 -1 500 100 1 300 1"_qs, 2, kTokens, 4).mode, -1);
    EXPECT_EQ(RebuildCutLine(QString(), 2, 0, false, kTokens, {}), QString());
}

class RotaryCutDlgTest : public CamFixture {};

TEST_F(RotaryCutDlgTest, TheLaddersLineComesBackWithTheEditedOperands) {
    const QString line = u"MC_RotaryCut 1 2 500.0 D10 1.05 300 1 M0 D20 D22 M1 M2 M3 M4 D24"_qs;
    bool seen = false;
    // The opening call below blocks until the dialog closes, so the checks and clicks run from
    // this repeating timer; ticks that find no such modal dialog just return. The timer is
    // declared after seen and is destroyed before it, so no tick can reach a dead local.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CCamInsFlyCutDlg*>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        seen = true;
        EXPECT_EQ(dialog->findChild<QLabel*>(u"1395"_qs)->text(), u"(D10)"_qs);
        EXPECT_EQ(dialog->findChild<QLineEdit*>(u"1926"_qs)->text(), u"100"_qs);
        EXPECT_EQ(dialog->findChild<QComboBox*>(u"1754"_qs)->currentIndex(), 2);
        EXPECT_EQ(dialog->Preview().table.points.size(), 4u);
        auto* cut = dialog->findChild<QLineEdit*>(u"1928"_qs);
        cut->selectAll();
        QTest::keyClicks(cut, u"320"_qs);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"1"_qs), Qt::LeftButton);
    });
    guard.start(20);
    DialogArgs args;
    // This entry carries the line both ways: the dialog takes it at opening, and OK leaves the
    // rebuilt text in its place. Operands that were devices, such as D10, come back as devices
    // although their fields show a number.
    args.results[u"instruction"_qs] = line;
    EXPECT_EQ(OpenRegisteredDialog(dialogkey::kCamFlyCut, args), platform::IDOK);
    EXPECT_TRUE(seen);
    EXPECT_EQ(args.results.value(u"instruction"_qs).toString(),
              u"MC_RotaryCut 1 2 500.000000 D10 1.050000 320 1 M0 D20 D22 M1 M2 M3 M4 D24"_qs);
}

TEST_F(RotaryCutDlgTest, ReadOnlyAndTheCalculator) {
    CCamInsFlyCutDlg monitored(u"MC_RotaryCut 1 0 500.0 100.0 1.25 200.0 1 M0 D20 D22 M1 M2 M3 M4 D24"_qs, 1);
    monitored.resize(1000, 480);
    monitored.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(monitored.findChild<QPushButton*>(u"1"_qs)->isEnabled());
    // K = 1.25 at opening refuses silently and keeps the placeholder.
    EXPECT_EQ(monitored.Preview().table.masterLength, 1000);
    // The answer is queued before the click, because the box opens while the click is being
    // handled and could not be answered afterwards.
    Dialogs().ExpectBox(platform::IDOK);
    QTest::mouseClick(monitored.findChild<QPushButton*>(u"1924"_qs), Qt::LeftButton);
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("210505"), 0.8, 1.2));
    monitored.findChild<QLineEdit*>(u"1927"_qs)->setText(u"1"_qs);
    QTest::mouseClick(monitored.findChild<QPushButton*>(u"1924"_qs), Qt::LeftButton);
    EXPECT_EQ(monitored.Preview().table.masterLength, 200);
    // Closed before the search below, which looks for a visible top-level dialog of this same
    // class and could otherwise match this one.
    monitored.reject();

    // From the ST editor: no line, modeless, OK disabled, freed on close.
    DialogArgs args;
    EXPECT_EQ(OpenRegisteredDialog(dialogkey::kCamFlyCut, args), platform::IDCANCEL);
    CCamInsFlyCutDlg* calculator = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<CCamInsFlyCutDlg*>(top); found && found->isVisible())
            calculator = found;
    ASSERT_TRUE(calculator);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(calculator->findChild<QPushButton*>(u"1"_qs)->isEnabled());
    EXPECT_EQ(calculator->findChild<QLineEdit*>(u"1928"_qs)->text(), u"200"_qs);
    EXPECT_EQ(calculator->Preview().table.points.size(), 4u);
    QPointer<CCamInsFlyCutDlg> watch(calculator);
    calculator->close();
    // Deferred deletion waits for a running event loop and the test has none, so the delete events
    // are sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

} // namespace

namespace {

struct ChasePoint {
    double x, y;
};

void ExpectChase(const ChasingCutValues& v, const std::vector<ChasePoint>& expected) {
    ShearTable table;
    ASSERT_TRUE(ChasingCutTable(v, table));
    ASSERT_EQ(table.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(table.points[i].dMaster, expected[i].x, 1e-9);
        EXPECT_NEAR(table.points[i].dSlave, expected[i].y, 1e-9);
    }
}

TEST(ChasingCutTable, TheFourCycles) {
    // Ramp up, common run and ramp down take 100 of master each. A ramp between slope 0 and 1
    // gains half its master distance, so the slave passes 50, 150 and 200 and returns in the 100
    // that are left.
    ExpectChase({}, {{0, 0}, {100, 50}, {200, 150}, {300, 200}, {400, 0}});
    // Mode 1 begins in step, so the slave must reach zero already at full speed: it returns past
    // zero to −25 and gains 25 over the last 50. In the longer cycle the ramps grow to 100, and
    // the slave waits at −50 until master 900.
    ExpectChase({1}, {{0, 0}, {100, 100}, {150, 125}, {350, -25}, {400, 0}});
    ExpectChase({0, 200, 100, 100, 1, 1000},
                {{0, 0}, {100, 50}, {200, 150}, {300, 200}, {700, 0}, {1000, 0}});
    ExpectChase({1, 200, 100, 100, 1, 1000},
                {{0, 0}, {100, 100}, {200, 150}, {600, -50}, {900, -50}, {1000, 0}});
    ShearTable table;
    ASSERT_TRUE(ChasingCutTable({}, table));
    EXPECT_EQ(table.slaveMin, 0);
    EXPECT_EQ(table.slaveMax, 200);
    ASSERT_TRUE(ChasingCutTable({1}, table));
    EXPECT_EQ(table.slaveMin, -25);
    EXPECT_EQ(table.slaveMax, 125);
}

TEST(ChasingCutTable, Checks) {
    struct Case {
        ChasingCutValues v;
        const char* key;
        int focus;
    };
    // The fifth row fails because 100 · 1.2 = 120 equals the slave travel of 120. The last leaves
    // no time for the return: the two ramps take 2 · (200 − 100) = 200 and the common run 100,
    // which uses up all 300.
    const Case cases[] = {
        {{0, 200, 39}, "210365", 1930},
        {{0, 200, 501}, "210365", 1930},
        {{0, 200, 100, 100, 1.25}, "210505", 1927},
        {{0, 200, 100, 0, 1}, "210920", 1926},
        {{0, 120, 100, 100, 1.2, 400}, "211019", 1926},
        {{0, 200, 100, 100, 1, 200}, "211020", 1928},
        {{1, 200, 100, 150, 0.9, 210}, "211021", 1928},
        {{0, 200, 100, 100, 1, 300}, "211022", 1928}, // L = Z + 2R − 2w
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto refusal = ChasingCutValidate(c.v);
        ASSERT_TRUE(refusal);
        EXPECT_STREQ(refusal->key, c.key);
        EXPECT_EQ(refusal->focus, c.focus);
    }
    for (int coef : {40, 500})
        EXPECT_FALSE(ChasingCutValidate({0, 200, coef}));
    EXPECT_FALSE(ChasingCutValidate({0, 200, 100, 100, 1.2}));
}

class ChasingCutDlgTest : public CamFixture {};

TEST_F(ChasingCutDlgTest, TheLineComesBackWithTheEditedOperands) {
    const QString line = u"MC_ChasingCut 0 1 200.0 100 100.0 1.0 400.0 0 M0 D0 D2 M1 M2 M3 M4 D4"_qs;
    CCamInsChasingCutDlg dialog(line, 0);
    dialog.resize(1000, 480);
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.Mode(), 1);
    EXPECT_EQ(dialog.Preview().table.points.size(), 5u);
    dialog.findChild<QLineEdit*>(u"1928"_qs)->setText(u"500"_qs);
    dialog.findChild<QLineEdit*>(u"1930"_qs)->setText(u"80.7"_qs);
    QTest::mouseClick(dialog.findChild<QPushButton*>(u"1"_qs), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), CScrollDialog::IDOK);
    // 80.7 becomes 80 because the old token 100 was whole, and 500 gains six decimals because
    // 400.0 had a point.
    EXPECT_EQ(dialog.BuildInstructionText(),
              u"MC_ChasingCut 0 1 200.000000 80 100.000000 1.000000 500.000000 0 M0 D0 D2 M1 M2 M3 M4 D4"_qs);

    CCamInsChasingCutDlg variable(u"MC_ChasingCut 0 0 ?? 100 100.0 1.0 D100 0 M0 D0 D2 M1 M2 M3 M4 D4"_qs, 0);
    variable.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(variable.findChild<QLabel*>(u"1397"_qs)->text(), u"(D100)"_qs);
    EXPECT_EQ(variable.findChild<QLineEdit*>(u"1928"_qs)->text(), u"400"_qs);
    EXPECT_EQ(variable.BuildInstructionText(),
              u"MC_ChasingCut 0 0 200.000000 100 100.000000 1.000000 D100 0 M0 D0 D2 M1 M2 M3 M4 D4"_qs);
    variable.reject();

    // From the ST editor: a calculator beside the editor, OK disabled, freed on close.
    DialogArgs args;
    EXPECT_EQ(OpenRegisteredDialog(dialogkey::kCamChasingCut, args), platform::IDCANCEL);
    CCamInsChasingCutDlg* calculator = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<CCamInsChasingCutDlg*>(top); found && found->isVisible())
            calculator = found;
    ASSERT_TRUE(calculator);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(calculator->findChild<QPushButton*>(u"1"_qs)->isEnabled());
    QPointer<CCamInsChasingCutDlg> watch(calculator);
    calculator->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

} // namespace
