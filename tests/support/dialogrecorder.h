#pragma once
// Answers message boxes and prompts from queues and records every one; a box or prompt nobody expected
// fails the test and gets its cancelling answer.

#include "platform/messagebox.h"

#include <QStringList>

#include <deque>
#include <vector>

class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void ExpectBox(int answer) { m_boxAnswers.push_back(answer); }
    void ExpectPrompt(const platform::PromptAnswer& answer) { m_promptAnswers.push_back(answer); }

    // The language key of every box shown, or its text when it has none.
    QStringList Keys() const;
    const std::vector<platform::MessageBoxRequest>& Boxes() const { return m_boxes; }
    const std::vector<platform::PromptRequest>& Prompts() const { return m_prompts; }
    // Whether every queued answer was used.
    bool AllAnswered() const { return m_boxAnswers.empty() && m_promptAnswers.empty(); }

private:
    std::deque<int> m_boxAnswers;
    std::deque<platform::PromptAnswer> m_promptAnswers;
    std::vector<platform::MessageBoxRequest> m_boxes;
    std::vector<platform::PromptRequest> m_prompts;
    platform::MessageBoxHandler m_previousBox;
    platform::PromptHandler m_previousPrompt;
};
