/*
 * Checks calendar fields and converts them to and from seconds since 1970. Both directions use
 * UTC, so the time zone and daylight saving of the machine do not shift the controller's clock.
 */
#include "simclock.h"

namespace Sim {

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool ValidClock(const ClockFields& f) {
    // The month is tested before the day because DaysInMonth uses it as an array index. Weekday 7
    // is accepted beside 0.
    return f.year >= 1900 && f.year <= 3000 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
           f.day <= DaysInMonth(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 &&
           f.minute <= 59 && f.second >= 0 && f.second <= 59 && f.weekday >= 0 && f.weekday <= 7;
}

std::time_t ClockTime(const ClockFields& f) {
    std::tm t{};
    t.tm_year = f.year - 1900;
    t.tm_mon = f.month - 1;
    t.tm_mday = f.day;
    t.tm_hour = f.hour;
    t.tm_min = f.minute;
    t.tm_sec = f.second;
    // The weekday of f is not used; ClockAt derives it from the date.
    return timegm(&t);
}

ClockFields ClockAt(std::time_t time) {
    std::tm t{};
    gmtime_r(&time, &t);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday};
}

} // namespace Sim
