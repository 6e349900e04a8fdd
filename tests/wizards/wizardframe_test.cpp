// The frame and the common pages, driven through the built TPID plug-in as the host runs it.

#include "widgettest.h"
#include "wizardtest.h"

#include "baslet/core/csvdatamanager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

using namespace wizardtest;

namespace {

// Drives the TPID wizard from first page to last through its real widgets and checks the buttons,
// the refusals, the cancel question and the generated lines. Each test loads the plug-in, builds a
// context and passes a callback to Run, which calls it once the frame is modal and returns after
// the frame has closed. The callback must therefore end the wizard itself, by finishing or by a
// confirmed cancel. Message boxes are answered by a BoxRecorder that has to exist before Run
// starts. SetUp provides the application and the language table first, since expected texts are
// looked up there.
class WizardFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        widgettest::EnsureApp();
        LoadLanguage();
    }
    // Walks from the first page to the names page with the defaults.
    static void ToNamesPage(QWidget* frame) { Next(frame, 5); }
};

TEST_F(WizardFrameTest, NullContextReturnsZeroAndShowsNothing) {
    Plugin plugin(u"TPID"_qs);
    ASSERT_TRUE(plugin.Loaded());
    EXPECT_EQ(plugin.Id(), 8u);
    BoxRecorder boxes;
    tagGuideResult result;
    // The empty callback is never called: Run schedules it only for a non-null context.
    EXPECT_EQ(plugin.Run(nullptr, result, {}), 0);
    EXPECT_TRUE(boxes.keys.isEmpty());
    EXPECT_TRUE(result.subroutines.IsEmpty());
}

TEST_F(WizardFrameTest, BackAndFinishFollowThePages) {
    Plugin plugin(u"TPID"_qs);
    tagGuideContext context = DefaultContext();
    tagGuideResult result;
    const QString finish = g_language.GetString(u"211117"_qs);
    const int answer = plugin.Run(&context, result, [&](QWidget* frame) {
        EXPECT_EQ(frame->objectName(), u"17000"_qs);
        EXPECT_EQ(frame->windowTitle(), u"TPID Instruction Wizard"_qs);
        EXPECT_GT(frame->width(), 500);
        EXPECT_GT(CurrentPage(frame)->height(), 250);
        // The frame and its Back button share the name 17000; the lookup searches only push
        // buttons below the frame, so it can't return the frame.
        QPushButton* back = Button(frame, 17000);
        QPushButton* next = Button(frame, 1);
        EXPECT_FALSE(back->isEnabled());
        EXPECT_NE(next->text(), finish);
        Next(frame);
        EXPECT_TRUE(back->isEnabled());
        Click(frame, 17000);
        EXPECT_FALSE(back->isEnabled());
        // Back has returned to the first page, so six steps reach the summary, where Next takes
        // the finish text.
        Next(frame, 6);
        EXPECT_EQ(next->text(), finish);
        EXPECT_NE(Control(frame, 17049), nullptr); // the summary's list
        Click(frame, 17000);
        EXPECT_NE(next->text(), finish);
        // Leaving the summary and coming back proves that the text is set on each page change, not
        // just once.
        Next(frame);
        EXPECT_EQ(next->text(), finish);
        // On the summary this click finishes the wizard, which closes the frame and makes Run
        // return 1.
        Next(frame);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(Lines(result, u"TPID_SET"_qs).size(), 15);
    EXPECT_EQ(Lines(result, u"TPID_EXE"_qs).size(), 3);
}

TEST_F(WizardFrameTest, CancelAsksAndNoKeepsThePage) {
    Plugin plugin(u"TPID"_qs);
    tagGuideContext context = DefaultContext();
    tagGuideResult result;
    BoxRecorder boxes;
    // Answers are used in order: No goes to the Cancel click, Yes to the Escape key.
    boxes.Expect(platform::IDNO);
    boxes.Expect(platform::IDYES);
    const int answer = plugin.Run(&context, result, [&](QWidget* frame) {
        Next(frame);
        Click(frame, 2);
        EXPECT_EQ(QApplication::activeModalWidget(), frame);
        EXPECT_NE(Control(frame, 17060), nullptr); // still the values page
        // Escape pressed inside an edit has to ask the same question as Cancel, hence the key
        // 211119 twice below.
        QTest::keyClick(Control(frame, 17060), Qt::Key_Escape);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(boxes.keys, QStringList({u"211119"_qs, u"211119"_qs}));
    EXPECT_TRUE(result.subroutines.IsEmpty());
}

// Every case must be refused, because the next one types into the same names page; an accepted
// pair would move the frame on to the summary.
TEST_F(WizardFrameTest, NamesPageRefusesBadNames) {
    struct Case {
        QString param;
        QString exec;
        QString key;
        int focus;
    };
    const QString tooLong(21, u'A');
    // The cases also pin the order of the checks. Main with main gives 211125 although the project
    // holds Main too, so the two fields are compared with each other before the project's names.
    const Case cases[] = {
        {u"TPID_SET"_qs, u"TPID_EXE"_qs, u"211126"_qs, 17044}, // the project holds "tpid_exe"
        {{}, u"A"_qs, u"211123"_qs, 17043},
        {u"A"_qs, {}, u"211123"_qs, 17044},
        {u"TPID SET"_qs, u"A"_qs, u"211124"_qs, 17043},
        {u"TPID.SET"_qs, u"A"_qs, u"211124"_qs, 17043},
        {u"A"_qs, u"B|C"_qs, u"211141"_qs, 17044},
        {u"Main"_qs, u"main"_qs, u"211125"_qs, 17044},
        {u"MAIN"_qs, u"B"_qs, u"211126"_qs, 17043},
    };
    Plugin plugin(u"TPID"_qs);
    tagGuideContext context = DefaultContext();
    // The spellings differ in case from the names typed in the table, so the clashes are found
    // only if case is ignored.
    context.names = QStringList{u"Main"_qs, u"tpid_exe"_qs};
    tagGuideResult result;
    BoxRecorder boxes;
    plugin.Run(&context, result, [&](QWidget* frame) {
        ToNamesPage(frame);
        for (const Case& c : cases) {
            SCOPED_TRACE((c.param + u"/"_qs + c.exec).toStdString());
            Control<QLineEdit>(frame, 17043)->setText(c.param);
            Control<QLineEdit>(frame, 17044)->setText(c.exec);
            // Emptied for each case, so the comparison below sees exactly the one box that this
            // Next raised.
            boxes.keys.clear();
            boxes.texts.clear();
            Next(frame);
            EXPECT_EQ(boxes.keys, QStringList{c.key});
            EXPECT_EQ(frame->focusWidget(), Control(frame, c.focus));
        }
        // The search is case-sensitive: the last message has to show MAIN from the last case, not
        // the project's spelling Main.
        EXPECT_TRUE(boxes.texts.last().contains(u"MAIN"_qs));
        // Longer than 20 characters: the exchange refuses before the checks run.
        Control<QLineEdit>(frame, 17044)->setMaxLength(40);
        Control<QLineEdit>(frame, 17043)->setText(u"P"_qs);
        // QLineEdit cuts text at its maximum length; the limit of 40 set above lets all 21
        // characters through.
        Control<QLineEdit>(frame, 17044)->setText(tooLong);
        boxes.keys.clear();
        Next(frame);
        EXPECT_EQ(boxes.keys, QStringList{u"3963001"_qs});
        EXPECT_EQ(frame->focusWidget(), Control(frame, 17044));
        // Queued only now, since an earlier refusal box would have used up the answer.
        boxes.Expect(platform::IDYES);
        Click(frame, 2);
    });
}

TEST_F(WizardFrameTest, SummaryListsBothNamesAndTwoRunsStartFromTheDefaults) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Plugin plugin(u"TPID"_qs);
        tagGuideContext context = DefaultContext();
        tagGuideResult result;
        ASSERT_EQ(
            plugin.Run(&context, result,
                       [&](QWidget* frame) {
                           Next(frame);
                           // In the second run this shows that the 25 typed in the first was not
                           // kept; the name check further down does the same for Heat_Set.
                           EXPECT_EQ(Control<QLineEdit>(frame, 17026)->text(), u"0"_qs);
                           Type(frame, 17026, u"25"_qs);
                           Next(frame, 4);
                           EXPECT_EQ(Control<QLineEdit>(frame, 17043)->text(), u"TPID_SET"_qs);
                           Type(frame, 17043, u"Heat_Set"_qs);
                           Next(frame);
                           auto* list = Control<QListWidget>(frame, 17049);
                           // A failed assertion leaves only the callback; the frame is then
                           // rejected by the polling helper, so Run still returns.
                           ASSERT_EQ(list->count(), 2);
                           EXPECT_EQ(list->item(0)->text(),
                                     g_language.GetString(u"211149"_qs).replace(u"%s"_qs, u"Heat_Set"_qs));
                           EXPECT_EQ(list->item(1)->text(),
                                     g_language.GetString(u"211150"_qs).replace(u"%s"_qs, u"TPID_EXE"_qs));
                           Next(frame);
                       }),
            1);
        const QStringList lines = Lines(result, u"Heat_Set"_qs);
        ASSERT_EQ(lines.size(), 15);
        // The 25 typed on the values page has to arrive in the third line of the routine.
        EXPECT_TRUE(lines[2].startsWith(u"MOV 25 D44"_qs));
        // The renamed routine must also be used by the other one, whose first line refers to it.
        EXPECT_TRUE(Lines(result, u"TPID_EXE"_qs)[0].contains(u"Heat_Set"_qs));
    }
}

} // namespace
