// The pulse-train wizard: its pages, the outline editor and its drawing, linked in, and the built plug-in
// driven through its pages.

#include "widgettest.h"
#include "wizardtest.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/spinbutton.h"
#include "wizards/pto/outlinedlg.h"
#include "wizards/pto/outlinedrawing.h"
#include "wizards/pto/ptoguide.h"
#include "wizards/pto/ptopages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

using namespace wizardtest;

namespace {

// Only the top speed and the two subroutine names are set here. The other values come from the
// record's own defaults, which the generator test spells out: table at D3000, lowest speed 500 and
// two times of 1000. The distance limits in the editor tests depend on them.
class PTOTest : public ::testing::Test {
protected:
    void SetUp() override {
        widgettest::EnsureApp();
        LoadLanguage();
        m_record.nMaxSpeed = 100000;
        m_record.strParamName = u"PLS_SET"_qs;
        m_record.strExecName = u"PLS_EXE"_qs;
    }
    static QString Key(const char* key) { return g_language.GetString(QString::fromLatin1(key)); }
    // Types a step into the editor and clicks button.
    static void Enter(CPTOOutLineDefDlg& editor, quint32 speed, quint32 distance, int button) {
        // The text is set directly, while the button gets a real mouse click, so a disabled button
        // would ignore it as it does for a person.
        static_cast<QLineEdit*>(editor.GetDlgItem(CPTOOutLineDefDlg::IDC_SPEED))
            ->setText(QString::number(speed));
        static_cast<QLineEdit*>(editor.GetDlgItem(CPTOOutLineDefDlg::IDC_DISTANCE))
            ->setText(QString::number(distance));
        QTest::mouseClick(static_cast<QPushButton*>(editor.GetDlgItem(button)), Qt::LeftButton);
    }
    tagPTOGuideData m_record;
};

TEST_F(PTOTest, GeneratorWritesTheTableAndThePulseLine) {
    // A step takes four registers, two for the speed and two for the distance, since DMOV writes
    // 32 bits. The common tail takes five: a 32-bit top speed and three single words. One step
    // therefore gives 4 + 5 = 9, D3000 to D3008.
    m_record.steps = {{1000, 5000}};
    tagGuideResult result;
    CPTOGuide::BuildProgram(&m_record, &result);
    EXPECT_EQ(Lines(result, u"PLS_SET"_qs),
              QStringList({platform::FormatText(Key("211137"), "PTO", "PTO", "PTO"), u"LD SM0"_qs,
                           u"DMOV 1000 D3000"_qs, u"DMOV 5000 D3002"_qs, u"DMOV 100000 D3004"_qs,
                           u"MOV 500 D3006"_qs, u"MOV 1000 D3007"_qs, u"MOV 1000 D3008"_qs}));
    EXPECT_EQ(Lines(result, u"PLS_EXE"_qs).value(2), u"PLS 3000 1 Y0"_qs);
    EXPECT_EQ(m_record.TableCount(), 9);

    // Without steps the header, LD and the four tail lines remain, 6 in all, and the pulse line
    // carries a step count of 0.
    m_record.steps.clear();
    tagGuideResult empty;
    CPTOGuide::BuildProgram(&m_record, &empty);
    EXPECT_EQ(Lines(empty, u"PLS_SET"_qs).size(), 6);
    EXPECT_EQ(Lines(empty, u"PLS_EXE"_qs).value(2), u"PLS 3000 0 Y0"_qs);
}

// The least distances agree with mean speed times ramp time, where the ramp covers 100000 - 500 =
// 99500 Hz in one second. From 500 to 2000 that is 1500 / 99500 s x 1250 = 18.8, so 18 is refused
// and 19 accepted. From 4000 to 5000 it is 1000 / 99500 s x 4500 = 45.2, so the message asks for
// 46.
TEST_F(PTOTest, EditorChecksEachStep) {
    CPTOOutLineDefDlg editor;
    editor.SetRecord(&m_record);
    editor.show();
    BoxRecorder boxes;
    struct Case {
        quint32 speed, distance;
        int button;
        QString key;
        QString text; // empty: the key's text as it stands
        int focus;
    };
    const auto with = [](const char* key, qint64 value) {
        return platform::FormatText(g_language.GetString(QString::fromLatin1(key)), value);
    };
    // The order matters: each accepted row becomes the step before the next one. A repeated speed
    // is refused even when the distance is also too large. The fourth accepted step brings the
    // total to exactly 214783647, so the last row, long enough for its ramp, fails on the total
    // alone.
    const Case cases[] = {
        {2000, 18, CPTOOutLineDefDlg::IDC_ADD, u"211184"_qs, with("211184", 19),
         CPTOOutLineDefDlg::IDC_DISTANCE},
        {400, 5000, CPTOOutLineDefDlg::IDC_ADD, u"211186"_qs,
         platform::FormatText(Key("211186"), 500, 100000), CPTOOutLineDefDlg::IDC_SPEED},
        {2000, 19, CPTOOutLineDefDlg::IDC_ADD, {}, {}, 0},
        {2000, 5000, CPTOOutLineDefDlg::IDC_ADD, u"211181"_qs, {}, CPTOOutLineDefDlg::IDC_DISTANCE},
        // Slower than the step before: the deceleration time.
        {1000, 30, CPTOOutLineDefDlg::IDC_ADD, {}, {}, 0},
        {3000, 80, CPTOOutLineDefDlg::IDC_ADD, {}, {}, 0},
        {3000, 214783647, CPTOOutLineDefDlg::IDC_ADD, u"211181"_qs, {}, CPTOOutLineDefDlg::IDC_DISTANCE},
        {4000, 214783647 - 19 - 30 - 80, CPTOOutLineDefDlg::IDC_ADD, {}, {}, 0},
        {5000, 1, CPTOOutLineDefDlg::IDC_ADD, u"211184"_qs, with("211184", 46),
         CPTOOutLineDefDlg::IDC_DISTANCE},
        {5000, 100, CPTOOutLineDefDlg::IDC_ADD, u"211188"_qs, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 Hz %2").arg(c.speed).arg(c.distance).toStdString());
        // Cleared for each row, so the comparison below also proves that exactly one message
        // appeared.
        boxes.keys.clear();
        boxes.texts.clear();
        const qsizetype before = editor.Steps().size();
        Enter(editor, c.speed, c.distance, c.button);
        // No key means the step must be accepted: no box and one step more. A refused step must
        // leave the list at its old length.
        if (c.key.isEmpty()) {
            EXPECT_TRUE(boxes.keys.isEmpty());
            EXPECT_EQ(editor.Steps().size(), before + 1);
            continue;
        }
        EXPECT_EQ(boxes.keys, QStringList{c.key});
        EXPECT_EQ(editor.Steps().size(), before);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(boxes.texts.value(0), c.text);
        }
        // A focus of 0 means that the row makes no claim about the focused control.
        if (c.focus) {
            EXPECT_EQ(editor.focusWidget(), editor.GetDlgItem(c.focus));
        }
    }
    // Step 1 of several: the speed of step 2 is refused, and so is one that leaves step 2 too short.
    editor.SelectStep(0);
    boxes.keys.clear();
    // 1000 is the speed of step 2, and neighbouring steps must differ in speed, so the update is
    // refused although the distance of 19 is not the complaint.
    Enter(editor, 1000, 19, CPTOOutLineDefDlg::IDC_UPDATE);
    EXPECT_EQ(boxes.keys, QStringList{u"211182"_qs});
    boxes.keys.clear();
    // Slowing from 90000 to 1000 takes about 89000 / 99500 s x 45500 = 40700 pulses, far more than
    // the 30 of step 2. An update is thus checked against the following step as well as against
    // its own distance.
    Enter(editor, 90000, 100000, CPTOOutLineDefDlg::IDC_UPDATE);
    EXPECT_EQ(boxes.keys, QStringList{u"211183"_qs});
    EXPECT_EQ(editor.focusWidget(), editor.GetDlgItem(CPTOOutLineDefDlg::IDC_SPEED));
    // A refused update leaves the stored step untouched, whatever the edits now show.
    EXPECT_EQ(editor.Steps()[0].nSpeed, 2000u);
    // The answer must be queued before OnCancel, which raises its question while it runs.
    boxes.Expect(platform::IDYES);
    editor.OnCancel();
}

// The editor works on its own list of steps and writes the record only when OK succeeds. The first
// half deletes the only step and cancels; the second half goes through a refused OK and then an
// accepted one.
TEST_F(PTOTest, OkChecksTheLastStepAndCancelKeepsTheRecord) {
    m_record.steps = {{7000, 9000}};
    {
        CPTOOutLineDefDlg editor;
        editor.SetRecord(&m_record);
        editor.show();
        EXPECT_EQ(editor.GetCurrent(), 0);
        QTest::mouseClick(static_cast<QPushButton*>(editor.GetDlgItem(CPTOOutLineDefDlg::IDC_DELETE)),
                          Qt::LeftButton);
        // The only step deleted: no selection, step 0, and nothing to update, delete or step through.
        EXPECT_EQ(editor.GetCurrent(), -1);
        EXPECT_EQ(static_cast<QLabel*>(editor.GetDlgItem(CPTOOutLineDefDlg::IDC_STEP))->text(),
                  platform::FormatText(Key("211178"), 0));
        for (int id : {CPTOOutLineDefDlg::IDC_UPDATE, CPTOOutLineDefDlg::IDC_DELETE,
                       CPTOOutLineDefDlg::IDC_PREVIOUS, CPTOOutLineDefDlg::IDC_NEXT})
            EXPECT_FALSE(editor.GetDlgItem(id)->isEnabled()) << id;
        BoxRecorder boxes;
        // The answers are used in order: No keeps the editor open on the first Cancel, and Yes
        // lets the second one close it.
        boxes.Expect(platform::IDNO);
        boxes.Expect(platform::IDYES);
        editor.OnCancel();
        EXPECT_TRUE(editor.isVisible());
        editor.OnCancel();
        EXPECT_EQ(boxes.keys, QStringList({u"211174"_qs, u"211174"_qs}));
    }
    // The deletion never reached the record, since Cancel discards the editor's list.
    ASSERT_EQ(m_record.steps.size(), 1);
    EXPECT_EQ(m_record.steps[0].nSpeed, 7000u);

    m_record.steps.clear();
    CPTOOutLineDefDlg editor;
    editor.SetRecord(&m_record);
    editor.show();
    BoxRecorder boxes;
    // 36 is enough for Add, which asks only for the 19 that speeding up from 500 to 2000 needs. As
    // the last step it must also slow down again, and for both ramps OK demands 37.
    Enter(editor, 2000, 36, CPTOOutLineDefDlg::IDC_ADD);
    ASSERT_TRUE(boxes.keys.isEmpty());
    editor.OnOK();
    EXPECT_EQ(boxes.keys, QStringList{u"211184"_qs});
    EXPECT_EQ(boxes.texts.value(0), platform::FormatText(Key("211184"), 37));
    // The refused OK stored nothing, not even the steps that were valid when added.
    EXPECT_TRUE(m_record.steps.isEmpty());
    boxes.keys.clear();
    // The distance changed without Update: OK asks, and No writes it into the step shown.
    static_cast<QLineEdit*>(editor.GetDlgItem(CPTOOutLineDefDlg::IDC_DISTANCE))->setText(u"37"_qs);
    // Here the question is whether the typed text is a new step. No makes it a change to the
    // existing one, so the record ends with one step of distance 37, which now passes the check of
    // the last step.
    boxes.Expect(platform::IDNO);
    editor.OnOK();
    EXPECT_EQ(boxes.keys, QStringList{u"3996010"_qs});
    ASSERT_EQ(m_record.steps.size(), 1);
    EXPECT_EQ(m_record.steps[0].nDistance, 37u);
}

// A step typed after the last one without Add: OK adds it when the person says so and it passes the
// check, keeps the editor open when it is refused, and Cancel of the question changes nothing.
TEST_F(PTOTest, OkAddsATypedStepOrSaysItIsNotAdded) {
    struct Case {
        quint32 speed, distance;
        int answer;
        QStringList keys; // after the question
        int stepsKept;    // in the record; -1: the editor stays open
    };
    // 6000 after 3000 needs about 136 pulses to speed up and 180 to slow down to 500, so 500 is
    // enough. 3000 repeats the speed of the step before and is refused after Yes. The third row
    // has the same good values as the first, so only the answer keeps it out.
    const Case cases[] = {
        {6000, 500, platform::IDYES, {}, 3},
        {3000, 500, platform::IDYES, {u"211181"_qs}, -1},
        {6000, 500, platform::IDCANCEL, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 Hz %2, answer %3").arg(c.speed).arg(c.distance).arg(c.answer).toStdString());
        // The first row stores three steps in the shared record; without the reset the next editor
        // would start with them.
        m_record.steps.clear();
        CPTOOutLineDefDlg editor;
        editor.SetRecord(&m_record);
        editor.show();
        BoxRecorder boxes;
        Enter(editor, 2000, 100, CPTOOutLineDefDlg::IDC_ADD);
        Enter(editor, 3000, 100, CPTOOutLineDefDlg::IDC_ADD);
        // Both steps must be in before the typed text is examined; otherwise the numbers 3 and 2
        // in the question would not hold.
        ASSERT_TRUE(boxes.keys.isEmpty()) << boxes.keys.join(u',').toStdString();
        static_cast<QLineEdit*>(editor.GetDlgItem(CPTOOutLineDefDlg::IDC_SPEED))
            ->setText(QString::number(c.speed));
        static_cast<QLineEdit*>(editor.GetDlgItem(CPTOOutLineDefDlg::IDC_DISTANCE))
            ->setText(QString::number(c.distance));
        boxes.Expect(c.answer);
        QTest::mouseClick(static_cast<QPushButton*>(editor.GetDlgItem(CPTOOutLineDefDlg::IDOK)),
                          Qt::LeftButton);
        // The question comes first, and a refusal of the new step follows it as a second box.
        EXPECT_EQ(boxes.keys, QStringList{u"3996010"_qs} + c.keys);
        EXPECT_EQ(boxes.texts.value(0), platform::FormatText(Key("3996010"), 3, 2));
        if (c.stepsKept < 0) {
            EXPECT_TRUE(editor.isVisible());
            EXPECT_TRUE(m_record.steps.isEmpty());
            // Neither a refused step nor a cancelled question adds to the editor's own list, so
            // the person can go on from the same two steps.
            EXPECT_EQ(editor.Steps().size(), 2);
            continue;
        }
        EXPECT_FALSE(editor.isVisible());
        ASSERT_EQ(m_record.steps.size(), c.stepsKept);
        EXPECT_EQ(m_record.steps[1].nSpeed, 3000u) << "the step shown is kept";
        EXPECT_EQ(m_record.steps[2].nSpeed, c.speed);
    }
}

TEST_F(PTOTest, TablePageBoundsTheStart) {
    // Three steps make a table of 3 x 4 + 5 = 17 registers. From D3000 the last one is 3000 + 17 -
    // 1 = D3016, and within 0 to 7999 the highest possible start is 7999 - 16 = 7983.
    m_record.steps = {{1000, 5000}, {2000, 5000}, {3000, 5000}};
    CAssignElemAddrPage page(0, 7999);
    page.SetRecord(&m_record);
    page.show();
    auto* start = static_cast<QLineEdit*>(page.GetDlgItem(CAssignElemAddrPage::IDC_START));
    auto* end = static_cast<QLabel*>(page.GetDlgItem(CAssignElemAddrPage::IDC_END));
    EXPECT_EQ(static_cast<QLabel*>(page.GetDlgItem(CAssignElemAddrPage::IDC_COUNT))->text(),
              platform::FormatText(Key("211175"), 17));
    EXPECT_EQ(start->text(), u"D3000"_qs);
    EXPECT_EQ(end->text(), platform::FormatText(Key("211176"), 3016));
    // The end label follows the edit at once, without any button: 100 + 16 = 116.
    start->setText(u"D100"_qs);
    EXPECT_EQ(end->text(), platform::FormatText(Key("211176"), 116));
    QTest::mouseClick(static_cast<QPushButton*>(page.GetDlgItem(CAssignElemAddrPage::IDC_DEFAULT)),
                      Qt::LeftButton);
    EXPECT_EQ(start->text(), u"D3000"_qs);

    // An accepted start is paired with its number, a refused text with -1. The D must be a capital
    // with digits right after it, while spaces around the whole are allowed. D7983 just fits and
    // D7984 would run one register past the end; the last text is too big for 32 bits.
    const std::pair<QString, qint32> cases[] = {
        {u"d3000"_qs, -1},        {u"D 3000"_qs, -1},  {u"D"_qs, -1},
        {u" D3000 "_qs, 3000},    {u"D7983"_qs, 7983}, {u"D7984"_qs, -1},
        {u"D99999999999"_qs, -1},
    };
    for (const auto& [text, accepted] : cases) {
        SCOPED_TRACE(text.toStdString());
        BoxRecorder boxes;
        start->setText(text);
        // Reset so that an accepted start is known to come from this Collect and not from the row
        // before.
        m_record.nTableStart = 0;
        EXPECT_EQ(page.Collect(&m_record), accepted >= 0);
        if (accepted >= 0) {
            EXPECT_EQ(m_record.nTableStart, accepted);
            EXPECT_EQ(m_record.nTableEnd, accepted + 16);
        } else {
            // A text that cannot be read and a start out of bounds give the same message, which
            // names the allowed range.
            EXPECT_EQ(boxes.texts, QStringList{platform::FormatText(Key("211177"), 0, 7983)});
        }
    }
}

TEST_F(PTOTest, DrawingShowsTheMinimumLevelAndTheCurrentStep) {
    const QSize size(2200, 1200); // one pixel per logical unit
    QImage image(size, QImage::Format_RGB32);
    // Each step covers 1000 units along x, so step 1 lies between 0 and 1000 and step 2 between
    // 1000 and 2000; the samples at 500 and 1500 are their middles.
    const QList<tagPTOStepData> steps{{1000, 1000}, {3000, 1000}};
    {
        QPainter painter(&image);
        // The last argument is a zero-based index: 1 marks step 2 as the current one.
        pto::DrawOutline(painter, QRect(QPoint(0, 0), size), 500, steps, 1);
    }
    // The logical origin is at pixel (100, 1100), and logical y grows upwards while image rows
    // grow downwards. Logical (500, 360) is therefore pixel (600, 740).
    const auto pixel = [&](int x, int y) { return image.pixelColor(x + 100, 1100 - y); };
    // The dotted Vmin level: black and white along logical y 200, where no step is drawn.
    int black = 0;
    int white = 0;
    // The range starts past step 1 and stays below step 2, so just the dotted line is sampled. Of
    // its 300 pixels more than 30 must be black and more than 30 white, which a solid or a missing
    // line would fail.
    for (int x = 1000; x < 1300; ++x) {
        const QColor c = pixel(x, 200);
        black += c == Qt::black;
        white += c == Qt::white;
    }
    EXPECT_GT(black, 30);
    EXPECT_GT(white, 30);
    // Step 2 holds the top speed (y 1000) in blue; step 1 (y 200 + 800 / 2500 x 500 = 360) in black.
    EXPECT_EQ(pixel(1500, 1000), QColor(Qt::blue));
    EXPECT_EQ(pixel(500, 360), QColor(Qt::black));
}

TEST_F(PTOTest, SpeedsPageFollowsTheModel) {
    // The model in the context decides the top of the speed range: 100000 for model 40 and 200000
    // for 41. It must be set before Run, since the page shows the limit as soon as it opens.
    for (const auto& [model, spinTop] : {std::pair<quint32, qint32>{40, 100000}, {41, 200000}}) {
        SCOPED_TRACE(model);
        Plugin plugin(u"PTO"_qs);
        ASSERT_TRUE(plugin.Loaded());
        EXPECT_EQ(plugin.Id(), 2u);
        tagGuideContext context = DefaultContext();
        context.dwModelId = model;
        tagGuideResult result;
        BoxRecorder boxes;
        plugin.Run(&context, result, [&](QWidget* frame) {
            EXPECT_EQ(Control<QLineEdit>(frame, 17035)->text(), QString::number(spinTop));
            auto* spin = Control<CSpinButton>(frame, 17037);
            // The plug-in's own classes are hidden: the spin is reached as the widget it is.
            ASSERT_NE(spin, nullptr);
            EXPECT_EQ(spin->GetHighest(), spinTop);
            // Equal top and lowest speeds are refused: the lowest must lie below the top. The
            // focus goes to the top speed.
            Type(frame, 17035, u"1000"_qs);
            Type(frame, 9000, u"1000"_qs);
            Next(frame);
            EXPECT_EQ(boxes.keys, QStringList{u"211185"_qs});
            EXPECT_EQ(frame->focusWidget(), Control(frame, 17035));
            Type(frame, 9000, u"500"_qs);
            Type(frame, 17035, u"150000"_qs);
            // The handler has to be registered before Next, because Next opens the outline editor
            // as a modal dialog and does not return until that is closed.
            OnNextModal([&](QWidget* outline) {
                EXPECT_EQ(outline->objectName(), u"17017"_qs);
                boxes.Expect(platform::IDYES);
                QTest::keyClick(outline, Qt::Key_Escape);
            });
            Next(frame);
            EXPECT_NE(Control(frame, 9001), nullptr); // the outline's Cancel keeps the speeds page
            // A further Yes is queued ahead of the click that ends the wizard, for the same reason
            // as above: a box raised inside the click needs its answer ready.
            boxes.Expect(platform::IDYES);
            Click(frame, 2);
        });
    }
}

} // namespace
