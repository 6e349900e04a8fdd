#pragma once
// The undo history every editor document keeps: commands with Execute and Undo, composites that make one
// step of several commands, and the stack with its depth limit and saved point, on QUndoStack.
//
//   auto step = std::make_unique<UNDO::MultiCommand>();
//   step->AddCommand(std::make_unique<CMyCommand>(...));
//   if (!history.Execute(std::move(step)))   // refused: nothing recorded, the step is gone
//       ...

#include <QUndoStack>

#include <memory>
#include <vector>

namespace UNDO {

// One change of a document. Execute applies it (and applies it again on redo), Undo reverts it; false
// from either means the change could not be made.
class Command {
public:
    Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    virtual ~Command() = default;

    virtual bool Execute() = 0;
    virtual bool Undo() = 0;
};

// An ordered group of commands run as one step. An empty group fails, so the history never keeps an
// empty step.
class MultiCommand : public Command {
public:
    // Appends a child; a null command is ignored.
    void AddCommand(std::unique_ptr<Command> command);
    bool IsEmpty() const { return m_commands.empty(); }
    size_t GetCount() const { return m_commands.size(); }

    // The children in order; the first that fails stops the run and the children run before stay applied.
    bool Execute() override;
    // The children from the last to the first, stopping at the first that fails.
    bool Undo() override;

private:
    std::vector<std::unique_ptr<Command>> m_commands;
};

// The history of one document: at most kMaxDepth steps (the oldest is dropped), and a saved point that
// tells whether the content differs from what was last saved.
class CommandStack {
public:
    static constexpr int kMaxDepth = 1000;

    CommandStack();
    CommandStack(const CommandStack&) = delete;
    CommandStack& operator=(const CommandStack&) = delete;
    ~CommandStack();

    // Drops the redo steps and runs the command; when it succeeds it becomes the newest step. A command
    // that fails is not recorded and is destroyed here. A new step while the saved point lies among the
    // redo steps makes the saved point unreachable.
    bool Execute(std::unique_ptr<Command> command);
    // Records a command whose change is already made (a table records its edits after the grid took them):
    // it becomes the newest step without running, and the redo steps are dropped as by Execute.
    void Push(std::unique_ptr<Command> command);
    // One step back or forward; a step that fails is dropped. False when there was no step to take or it
    // failed.
    bool Undo();
    bool Redo();
    bool CanUndo() const { return m_stack.canUndo(); }
    bool CanRedo() const { return m_stack.canRedo(); }
    // Deletes every step; the saved point stays where the content is now.
    void Clear();
    int GetUndoCount() const { return m_stack.index(); }
    int GetRedoCount() const { return m_stack.count() - m_stack.index(); }

    // The content now is what was saved.
    void SetSavedPoint() { m_stack.setClean(); }
    // False once the saved point can no longer be reached by undo or redo.
    bool IsSavedPointValid() const { return m_stack.cleanIndex() >= 0; }
    // Steps between the saved point and now: positive after executes or redos, negative after undos;
    // 0 at the saved point (and while it is unreachable).
    int GetSavedPointDistance() const {
        return IsSavedPointValid() ? m_stack.index() - m_stack.cleanIndex() : 0;
    }
    // The content differs from the saved point, or the saved point is unreachable.
    bool IsContentModified() const { return !m_stack.isClean(); }

    // For undo and redo actions and signals of the views.
    QUndoStack* GetQUndoStack() { return &m_stack; }

private:
    class Entry;

    QUndoStack m_stack;
    bool m_bLastFailed = false;
};

} // namespace UNDO
