#pragma once
// Records the pauses the IDE takes (platform::WaitMs) while it lives, and lets every one pass at once.

#include "platform/wait.h"

#include <vector>

class PauseRecorder {
public:
    PauseRecorder() {
        m_previousClock = platform::SetWaitClock([this] { return m_now += kStep; });
        m_previousObserver = platform::SetPauseObserver([this](int ms) { pauses.push_back(ms); });
    }
    ~PauseRecorder() {
        platform::SetPauseObserver(m_previousObserver);
        platform::SetWaitClock(m_previousClock);
    }
    PauseRecorder(const PauseRecorder&) = delete;
    PauseRecorder& operator=(const PauseRecorder&) = delete;

    std::vector<int> pauses;

private:
    // Every reading of the clock is a long time after the last, so a pause ends at its first check.
    static constexpr qint64 kStep = 1'000'000;
    qint64 m_now = 0;
    platform::WaitClock m_previousClock;
    platform::PauseObserver m_previousObserver;
};
