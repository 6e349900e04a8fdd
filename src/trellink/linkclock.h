#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

// Monotonic milliseconds and pauses of the link layer.
inline std::int64_t LinkNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

inline void LinkPauseMs(int ms) {
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
