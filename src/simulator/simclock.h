#pragma once
// The controller's calendar clock: its fields as the clock reply, TRD and TWR carry them, and the checks of
// a time to set.

#include <ctime>

namespace Sim {

struct ClockFields {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int weekday = 0; // 0 Sunday
};

int DaysInMonth(int year, int month);
// Every field inside the range the clock carries (the weekday follows from the date and is only checked).
bool ValidClock(const ClockFields& f);
std::time_t ClockTime(const ClockFields& f);
ClockFields ClockAt(std::time_t t);

} // namespace Sim
