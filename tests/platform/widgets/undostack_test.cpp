/*
 * Checks a composite command and an undo history by what they do to the commands given to them.
 * LogCommand writes each successful run, each successful undo and its own destruction to a log
 * owned by the test, so one comparison of the log covers call order and lifetime together.
 * NoteCommand serves where only counts or the modified state matter. The log has to be declared
 * before the composite or history, because commands still write to it while those are being
 * destroyed. Short strings of steps then check when the content counts as modified.
 */
#include "platform/widgets/undostack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A command that appends its name to a log when it runs and removes it when undone; it can be told to fail.
class LogCommand : public UNDO::Command {
public:
    // The log is kept by reference and must outlive the command. A call told to fail returns false
    // and writes nothing.
    LogCommand(std::vector<std::string>& log, std::string name, bool executes = true, bool undoes = true)
        : m_log(log), m_name(std::move(name)), m_executes(executes), m_undoes(undoes) {}
    // Shows when the owner lets go of the command: "~b" in a log compared while the history still
    // lives means it was dropped early.
    ~LogCommand() override { m_log.push_back("~" + m_name); }

    bool Execute() override {
        if (!m_executes)
            return false;
        m_log.push_back("+" + m_name);
        return true;
    }
    bool Undo() override {
        if (!m_undoes)
            return false;
        m_log.push_back("-" + m_name);
        return true;
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    bool m_executes;
    bool m_undoes;
};

// A step that only counts, for the sequences of the saved point.
class NoteCommand : public UNDO::Command {
public:
    bool Execute() override { return true; }
    bool Undo() override { return true; }
};

TEST(UndoMultiCommand, RunsChildrenInOrderAndUndoesInReverse) {
    std::vector<std::string> log;
    {
        // The inner scope destroys the composite before the log is compared, which is why "~a" and
        // "~b" are expected too.
        UNDO::MultiCommand step;
        step.AddCommand(std::make_unique<LogCommand>(log, "a"));
        // A null child is ignored: the count stays at 2 and both passes go on to b.
        step.AddCommand(nullptr);
        step.AddCommand(std::make_unique<LogCommand>(log, "b"));
        EXPECT_EQ(step.GetCount(), 2u);
        EXPECT_TRUE(step.Execute());
        EXPECT_TRUE(step.Undo());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"+a", "+b", "-b", "-a", "~a", "~b"}));
}

TEST(UndoMultiCommand, FailingChildStopsTheRunAndEarlierChildrenStayApplied) {
    std::vector<std::string> log;
    UNDO::MultiCommand step;
    step.AddCommand(std::make_unique<LogCommand>(log, "a"));
    step.AddCommand(std::make_unique<LogCommand>(log, "b", false));
    step.AddCommand(std::make_unique<LogCommand>(log, "c"));
    // b refuses, so c is not reached, and a is not rolled back: a caller that gets false may have
    // part of the change applied.
    EXPECT_FALSE(step.Execute());
    EXPECT_EQ(log, (std::vector<std::string>{"+a"}));

    // The children of step are still alive here; they write their destruction only after the last
    // comparison.
    log.clear();
    UNDO::MultiCommand back;
    back.AddCommand(std::make_unique<LogCommand>(log, "a"));
    back.AddCommand(std::make_unique<LogCommand>(log, "b", true, false));
    back.AddCommand(std::make_unique<LogCommand>(log, "c"));
    // Undo begins with the last child: c is undone, b refuses and a is not reached. No Execute is
    // needed first, as LogCommand does not track whether it ran.
    EXPECT_FALSE(back.Undo());
    EXPECT_EQ(log, (std::vector<std::string>{"-c"}));
}

TEST(UndoCommandStack, EmptyCompositeIsRefusedAndNothingIsRecorded) {
    UNDO::CommandStack history;
    EXPECT_FALSE(history.Execute(std::make_unique<UNDO::MultiCommand>()));
    // A null command is refused in the same way as an empty composite, with no undo step and no
    // modified state.
    EXPECT_FALSE(history.Execute(nullptr));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.IsContentModified());
}

TEST(UndoCommandStack, RefusedCommandIsDestroyedAndLeavesTheUndoSteps) {
    std::vector<std::string> log;
    UNDO::CommandStack history;
    ASSERT_TRUE(history.Execute(std::make_unique<LogCommand>(log, "a")));
    EXPECT_FALSE(history.Execute(std::make_unique<LogCommand>(log, "b", false)));
    // The refused b is already gone when Execute returns, while a stays alive as the one undo
    // step.
    EXPECT_EQ(log, (std::vector<std::string>{"+a", "~b"}));
    EXPECT_EQ(history.GetUndoCount(), 1);
}

TEST(UndoCommandStack, UndoAndRedoMoveStepsBetweenTheLists) {
    std::vector<std::string> log;
    UNDO::CommandStack history;
    ASSERT_TRUE(history.Execute(std::make_unique<LogCommand>(log, "a")));
    ASSERT_TRUE(history.Execute(std::make_unique<LogCommand>(log, "b")));
    EXPECT_TRUE(history.Undo());
    EXPECT_TRUE(history.CanRedo());
    EXPECT_TRUE(history.Redo());
    // The single undone step went back to the undo list with the first Redo, so nothing is left to
    // redo.
    EXPECT_FALSE(history.Redo());
    EXPECT_TRUE(history.Undo());
    // A new step drops the redo step.
    ASSERT_TRUE(history.Execute(std::make_unique<LogCommand>(log, "c")));
    EXPECT_FALSE(history.CanRedo());
    // "~b" comes after "+c": the redo step is dropped once the new command has run. There is no
    // "~a", because a is still an undo step.
    EXPECT_EQ(log, (std::vector<std::string>{"+a", "+b", "-b", "+b", "-b", "+c", "~b"}));
}

TEST(UndoCommandStack, PushedStepIsNotRunUntilRedoneAndDropsTheRedoSteps) {
    std::vector<std::string> log;
    UNDO::CommandStack history;
    ASSERT_TRUE(history.Execute(std::make_unique<LogCommand>(log, "a")));
    ASSERT_TRUE(history.Undo());
    // Push destroys the undone a at once, hence "~a" before "-b", and b first logs "+b" when it is
    // redone.
    history.Push(std::make_unique<LogCommand>(log, "b")); // its change is already made
    EXPECT_EQ(history.GetUndoCount(), 1);
    EXPECT_EQ(history.GetRedoCount(), 0);
    EXPECT_TRUE(history.Undo());
    EXPECT_TRUE(history.Redo());
    EXPECT_EQ(log, (std::vector<std::string>{"+a", "-a", "~a", "-b", "+b"}));
}

TEST(UndoCommandStack, StepThatFailsToUndoOrRedoIsDropped) {
    std::vector<std::string> log;
    UNDO::CommandStack history;
    ASSERT_TRUE(history.Execute(std::make_unique<LogCommand>(log, "a", true, false)));
    // a ran but cannot be undone. It goes to neither list and is destroyed, so a second try does
    // not meet it again.
    EXPECT_FALSE(history.Undo());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(log.back(), "~a");
}

// Steps of a sequence: 'e' execute, 'u' undo, 'r' redo, 's' save.
struct SavedPointCase {
    const char* steps;
    bool modified;
};

class UndoSavedPoint : public ::testing::TestWithParam<SavedPointCase> {};

TEST_P(UndoSavedPoint, ModifiedStateFollowsTheSavedPoint) {
    UNDO::CommandStack history;
    for (const char* c = GetParam().steps; *c; ++c) {
        switch (*c) {
        case 'e':
            ASSERT_TRUE(history.Execute(std::make_unique<NoteCommand>()));
            break;
        case 'u':
            // The result is ignored, so a sequence may undo with nothing left, as the last step of
            // "esueuu" does.
            history.Undo();
            break;
        case 'r':
            history.Redo();
            break;
        case 's':
            history.SetSavedPoint();
            break;
        }
    }
    EXPECT_EQ(history.IsContentModified(), GetParam().modified) << GetParam().steps;
}

// The saved point is a place in the history, not a number of steps. In "esue" the save is made
// after one step, undone, and then lost when the new step replaces the redo step: there is one
// step again, but another one, so the content is modified. Undoing further cannot bring it back
// ("esueuu"), while a new save can ("esues"). In "eseu" the undo returns to the saved step, so the
// content is unmodified.
INSTANTIATE_TEST_SUITE_P(Sequences, UndoSavedPoint,
                         ::testing::Values(SavedPointCase{"", false}, SavedPointCase{"eu", false},
                                           SavedPointCase{"eur", true}, SavedPointCase{"esu", true},
                                           SavedPointCase{"esur", false}, SavedPointCase{"esue", true},
                                           SavedPointCase{"esueu", true}, SavedPointCase{"esueuu", true},
                                           SavedPointCase{"eesuue", true}, SavedPointCase{"esues", false},
                                           SavedPointCase{"eseu", false}));

TEST(UndoCommandStack, TheStepAfterTheLimitDropsTheOldest) {
    std::vector<std::string> log;
    UNDO::CommandStack history;
    ASSERT_TRUE(history.Execute(std::make_unique<LogCommand>(log, "first")));
    // Starts at 1 because "first" already takes one place; the loop fills the history exactly to
    // its limit.
    for (int i = 1; i < UNDO::CommandStack::kMaxDepth; ++i)
        ASSERT_TRUE(history.Execute(std::make_unique<NoteCommand>()));
    EXPECT_EQ(history.GetUndoCount(), UNDO::CommandStack::kMaxDepth);
    // Reaching the limit drops nothing yet; the next step does.
    EXPECT_EQ(log.back(), "+first");
    ASSERT_TRUE(history.Execute(std::make_unique<NoteCommand>()));
    EXPECT_EQ(history.GetUndoCount(), UNDO::CommandStack::kMaxDepth);
    EXPECT_EQ(log.back(), "~first");
    // Every step undone: the first step is gone, so the content still differs from the start.
    while (history.Undo()) {
    }
    EXPECT_TRUE(history.IsContentModified());
}

TEST(UndoCommandStack, ClearKeepsTheModifiedState) {
    UNDO::CommandStack history;
    ASSERT_TRUE(history.Execute(std::make_unique<NoteCommand>()));
    // Clearing removes the steps but not the change they made, so the content stays modified until
    // it is saved.
    history.Clear();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.IsContentModified());
    history.SetSavedPoint();
    EXPECT_FALSE(history.IsContentModified());
    // The other direction: clearing after a save must not make the content modified.
    history.Clear();
    EXPECT_FALSE(history.IsContentModified());
}

} // namespace
