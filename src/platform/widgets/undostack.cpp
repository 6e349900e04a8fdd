#include "platform/widgets/undostack.h"

namespace UNDO {

void MultiCommand::AddCommand(std::unique_ptr<Command> command) {
    if (command)
        m_commands.push_back(std::move(command));
}

bool MultiCommand::Execute() {
    if (m_commands.empty())
        return false;
    for (const auto& command : m_commands) {
        if (!command->Execute())
            return false;
    }
    return true;
}

bool MultiCommand::Undo() {
    if (m_commands.empty())
        return false;
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
        if (!(*it)->Undo())
            return false;
    }
    return true;
}

// A step of the Qt stack around one command. A command that fails marks its step obsolete, and the Qt
// stack then deletes the step instead of keeping it. A pushed command's change is already made, so the
// Qt stack's first redo (on push) runs nothing.
class CommandStack::Entry : public QUndoCommand {
public:
    Entry(std::unique_ptr<Command> command, bool* failed, bool done = false)
        : m_command(std::move(command)), m_failed(failed), m_bSkipRedo(done) {}

    void redo() override {
        if (m_bSkipRedo) {
            m_bSkipRedo = false;
            return;
        }
        const bool ok = m_command->Execute();
        if (m_failed) {
            *m_failed = !ok;
            m_failed = nullptr; // only the first run reports to Execute
        }
        if (!ok)
            setObsolete(true);
    }
    void undo() override {
        if (!m_command->Undo())
            setObsolete(true);
    }

private:
    std::unique_ptr<Command> m_command;
    bool* m_failed;
    bool m_bSkipRedo;
};

CommandStack::CommandStack() {
    m_stack.setUndoLimit(kMaxDepth);
}

CommandStack::~CommandStack() {
    // Steps hold plain pointers to their document; they go before anything else of it.
    m_stack.clear();
}

bool CommandStack::Execute(std::unique_ptr<Command> command) {
    if (!command)
        return false;
    m_bLastFailed = true;
    m_stack.push(new Entry(std::move(command), &m_bLastFailed));
    return !m_bLastFailed;
}

void CommandStack::Push(std::unique_ptr<Command> command) {
    if (command)
        m_stack.push(new Entry(std::move(command), nullptr, true));
}

bool CommandStack::Undo() {
    if (!m_stack.canUndo())
        return false;
    const int before = m_stack.count();
    m_stack.undo();
    return m_stack.count() == before;
}

bool CommandStack::Redo() {
    if (!m_stack.canRedo())
        return false;
    const int before = m_stack.count();
    m_stack.redo();
    return m_stack.count() == before;
}

void CommandStack::Clear() {
    const bool modified = IsContentModified();
    m_stack.clear();
    // The Qt stack counts an empty history as saved; the content has not changed by forgetting steps.
    if (modified)
        m_stack.resetClean();
}

} // namespace UNDO
