/*
 * Takes the place of the platform's message box and prompt handlers while it lives, noting each
 * request before answering it from the front of a queue, so answers must be queued before the code
 * that asks runs.
 */
#include "dialogrecorder.h"

#include <gtest/gtest.h>

DialogRecorder::DialogRecorder() {
    m_previousBox = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
        m_boxes.push_back(request);
        if (m_boxAnswers.empty()) {
            ADD_FAILURE() << "unexpected message box " << request.key.toStdString() << ": "
                          << request.text.toStdString();
            return platform::CancellingAnswer(request.type);
        }
        const int answer = m_boxAnswers.front();
        m_boxAnswers.pop_front();
        return answer;
    });
    m_previousPrompt = platform::SetPromptHandler([this](const platform::PromptRequest& request) {
        m_prompts.push_back(request);
        if (m_promptAnswers.empty()) {
            ADD_FAILURE() << "unexpected prompt " << request.title.toStdString();
            return platform::PromptAnswer{};
        }
        const platform::PromptAnswer answer = m_promptAnswers.front();
        m_promptAnswers.pop_front();
        return answer;
    });
}

DialogRecorder::~DialogRecorder() {
    // The installed handlers capture this, so they have to be replaced before the object is gone.
    // Recorders that overlap must end in reverse order of creation.
    platform::SetMessageBoxHandler(m_previousBox);
    platform::SetPromptHandler(m_previousPrompt);
}

QStringList DialogRecorder::Keys() const {
    QStringList keys;
    for (const platform::MessageBoxRequest& box : m_boxes)
        keys.append(box.key.isEmpty() ? box.text : box.key);
    return keys;
}
