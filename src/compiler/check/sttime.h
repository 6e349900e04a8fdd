#pragma once
// The duration of a time literal after its "T#" or "TIME#": units d, h, m, s and ms, each at most once
// and in that order, "_" allowed between them, a fraction on the last one only.
//
//   5s -> 5000   1h2m3s4ms -> 3723004   1.5s -> 1500   90m -> 5400000   1d_2h -> 93600000

#include <QStringView>

namespace compiler {

enum class StTimeStatus {
    Ok,
    Malformed, // empty, an unknown unit, units out of order or repeated, a fraction before the last unit
    TooLong,   // beyond the 32-bit signed milliseconds it is stored in
};

struct StTimeValue {
    StTimeStatus status = StTimeStatus::Malformed;
    qint32 milliseconds = 0;
};

StTimeValue ParseStTime(QStringView text);

} // namespace compiler
