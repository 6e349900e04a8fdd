// The PID wizard's pages and generator, linked in, and the built plug-in driven through its pages.

#include "widgettest.h"
#include "wizardtest.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/formatter.h"
#include "wizards/pid/pidguide.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

using namespace wizardtest;

namespace {

// The generator tests pass a record straight to CGuide::BuildProgram; the page test loads the
// built plug-in and works its widgets. Both need the application object and the language table,
// because expected lines are put together from the same texts the generator looks up.
class PIDTest : public ::testing::Test {
protected:
    void SetUp() override {
        widgettest::EnsureApp();
        LoadLanguage();
    }
    static QString Key(const char* key) { return g_language.GetString(QString::fromLatin1(key)); }
    // The lines come from the subroutine named in the record, so strParamName must be set before
    // the call.
    static QStringList ParamLines(const tagPIDGuideData& record) {
        tagGuideResult result;
        CGuide::BuildProgram(&record, &result);
        return Lines(result, record.strParamName);
    }
    // The four addresses end up as D, S1, S2 and S3: {22, 20, 21, 0} gives "PID D20 D21 D0 D22".
    // The values 11 to -16 all differ, so a value written to the wrong register shows up in a
    // comparison.
    static tagPIDGuideData Defaults() {
        tagPIDGuideData r;
        r.addresses = {22, 20, 21, 0};
        r.nSampling = 1;
        r.nGain = 1;
        r.nInputIncrease = 11;
        r.nInputDecrease = 12;
        r.nOutputIncrease = 13;
        r.nOutputDecrease = 14;
        r.nOutputUpper = -15;
        r.nOutputLower = -16;
        r.strParamName = u"PID_SET"_qs;
        r.strExecName = u"PID_EXE"_qs;
        return r;
    }
};

// The output alarm and the output limits share registers D17 and D18. The alarm puts 13 and 14
// there, the limits -15 and -16, and with both off the registers get 0 whatever the record holds.
TEST_F(PIDTest, OutputLinesFollowTheSwitches) {
    struct Case {
        int alarm, limit;
        QString line13, line14;
        // The expected control word: the alarm adds 4 (bit 2) and the limits add 32 (bit 5).
        quint16 word;
    };
    const Case cases[] = {
        {0, 0, u"MOV 0 D17"_qs + Key("211170"), u"MOV 0 D18"_qs + Key("211170"), 0},
        {1, 0, u"MOV 13 D17"_qs + Key("211166"), u"MOV 14 D18"_qs + Key("211167"), 4},
        {0, 1, u"MOV -15 D17"_qs + Key("211168"), u"MOV -16 D18"_qs + Key("211169"), 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        tagPIDGuideData record = Defaults();
        record.nOutputAlarm = c.alarm;
        record.nOutputLimit = c.limit;
        EXPECT_EQ(record.ControlWord(), c.word);
        const QStringList lines = ParamLines(record);
        ASSERT_EQ(lines.size(), 14);
        EXPECT_EQ(lines[12], c.line13);
        EXPECT_EQ(lines[13], c.line14);
        EXPECT_EQ(lines[10], u"MOV 0 D15"_qs + Key("211164")); // input change alarm off
    }
    // Two other switches together give 1 + 2 = 3, which must also appear in the line for D1, the
    // second register of the table at D0.
    tagPIDGuideData record = Defaults();
    record.nInputAlarm = 1;
    record.nDirection = 1;
    EXPECT_EQ(record.ControlWord(), 3);
    const QStringList lines = ParamLines(record);
    EXPECT_EQ(lines[0], platform::FormatText(Key("211137"), "PID", "PID", "PID"));
    EXPECT_EQ(lines[2], u"MOV 0 D20"_qs + Key("211138"));
    EXPECT_EQ(lines[4], u"MOV 3 D1"_qs + Key("211171"));
    EXPECT_EQ(lines[10], u"MOV 11 D15"_qs + Key("211164"));
    EXPECT_EQ(lines[11], u"MOV 12 D16"_qs + Key("211165"));
}

TEST_F(PIDTest, PagesRefuseWhatThePartsForbid) {
    Plugin plugin(u"PID"_qs);
    ASSERT_TRUE(plugin.Loaded());
    EXPECT_EQ(plugin.Id(), 1u);
    tagGuideContext context = DefaultContext();
    tagGuideResult result;
    BoxRecorder boxes;
    // The callback runs while the wizard is open, so boxes can be examined after each step. A
    // failed ASSERT inside it leaves only the callback, not the test.
    const int answer = plugin.Run(&context, result, [&](QWidget* frame) {
        Next(frame, 2);
        auto* alarm = Control<QComboBox>(frame, 17083);
        auto* limit = Control<QComboBox>(frame, 17084);
        ASSERT_NE(alarm, nullptr);
        EXPECT_EQ(Control<QLineEdit>(frame, 17063)->text(), u"D1 "_qs);
        // Alarm and limits would both claim D17 and D18, so the page refuses the pair with one
        // message and does not advance.
        alarm->setCurrentIndex(1);
        limit->setCurrentIndex(1);
        Next(frame);
        EXPECT_EQ(boxes.keys, QStringList{u"211156"_qs});
        EXPECT_NE(Control(frame, 17084), nullptr); // still the action page
        limit->setCurrentIndex(0);
        Next(frame);
        // Only the output change alarm is on: its edits are enabled, the limits' are not.
        EXPECT_FALSE(Control(frame, 17043)->isEnabled());
        EXPECT_TRUE(Control(frame, 17045)->isEnabled());
        EXPECT_FALSE(Control(frame, 17046)->isEnabled());
        EXPECT_EQ(Control<QLineEdit>(frame, 17081)->text(), u"D17 "_qs);
        // Control ids repeat from page to page. Here 17045 is the value that ends up in D17 as 7;
        // after Next the same id is the gain, which ends up in D3.
        Type(frame, 17045, u"7"_qs);
        Next(frame);
        // Earlier messages are dropped so that the count below covers only the refusal of 0. The
        // page stays, which is why the same edit can be corrected afterwards.
        boxes.keys.clear();
        Type(frame, 17045, u"0"_qs); // proportional gain
        Next(frame);
        EXPECT_EQ(boxes.keys.size(), 1);
        Type(frame, 17045, u"5"_qs);
        Type(frame, 17055, u"100"_qs); // at most two characters: "10"
        EXPECT_EQ(Control<QLineEdit>(frame, 17055)->text(), u"10"_qs);
        // The remaining pages are accepted as they stand; the last Next ends the wizard, and Run
        // then returns 1.
        Next(frame, 3);
    });
    EXPECT_EQ(answer, 1);
    const QStringList lines = Lines(result, u"PID_SET"_qs);
    ASSERT_EQ(lines.size(), 14);
    // The 4 is the output alarm's bit alone, which shows that the limit switched off again left no
    // trace in the control word.
    EXPECT_EQ(lines[4], u"MOV 4 D1"_qs + Key("211171"));
    EXPECT_EQ(lines[5], u"MOV 10 D2"_qs + Key("211159"));
    EXPECT_EQ(lines[6], u"MOV 5 D3"_qs + Key("211160"));
    EXPECT_EQ(lines[12], u"MOV 7 D17"_qs + Key("211166"));
    EXPECT_EQ(Lines(result, u"PID_EXE"_qs).value(2), u"PID D20 D21 D0 D22"_qs + Key("211158"));
}

} // namespace
