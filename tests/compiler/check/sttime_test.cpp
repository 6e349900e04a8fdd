// Durations of time literals, written by hand from the units: a day 86,400,000 ms, an hour 3,600,000.

#include "compiler/check/sttime.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

using compiler::ParseStTime;
using compiler::StTimeStatus;

TEST(StTimeTest, DurationsInMilliseconds) {
    // Parts add up: 1h2m3s4ms is 3,600,000 + 120,000 + 3,000 + 4 = 3,723,004. Units ignore case,
    // one underscore may separate parts, and a fraction of a millisecond is rounded: 0.0005s is
    // half a millisecond and becomes 1.
    const std::pair<const char*, qint32> cases[] = {
        {"5s", 5000},           {"1h2m3s4ms", 3723004},
        {"1.5s", 1500},         {"90m", 5400000},
        {"1d_2h", 93600000},    {"0ms", 0},
        {"250MS", 250},         {"2H", 7200000},
        {"0.0005s", 1},         {"1.25m", 75000},
        {"100000s", 100000000}, {"24d20h31m23s647ms", 2147483647}, // the largest 32-bit value
    };
    for (const auto& [text, ms] : cases) {
        const auto value = ParseStTime(QString::fromLatin1(text));
        EXPECT_EQ(value.status, StTimeStatus::Ok) << text;
        EXPECT_EQ(value.milliseconds, ms) << text;
    }
}

TEST(StTimeTest, MalformedAndTooLongAreTold) {
    // Units must run from large to small, each used once, with a fraction only in the last part
    // and digits on both sides of its point. 648ms is one past the 32-bit limit. The last text has
    // more digits than 64 bits can hold and must still be told as too long, not as malformed.
    const std::pair<const char*, StTimeStatus> cases[] = {
        {"", StTimeStatus::Malformed},
        {"5", StTimeStatus::Malformed},
        {"5x", StTimeStatus::Malformed},
        {"5s5s", StTimeStatus::Malformed},
        {"5ms5s", StTimeStatus::Malformed},
        {"1.5s2ms", StTimeStatus::Malformed},
        {".5s", StTimeStatus::Malformed},
        {"5.s", StTimeStatus::Malformed},
        {"_5s", StTimeStatus::Malformed},
        {"5s_", StTimeStatus::Malformed},
        {"s", StTimeStatus::Malformed},
        {"1h__2m", StTimeStatus::Malformed},
        {"24d20h31m23s648ms", StTimeStatus::TooLong},
        {"25d", StTimeStatus::TooLong},
        {"99999999999999999999999s", StTimeStatus::TooLong},
    };
    for (const auto& [text, status] : cases)
        EXPECT_EQ(ParseStTime(QString::fromLatin1(text)).status, status) << text;
}

} // namespace
