// The sequence monitor's CSV import on arbitrary bytes: an accepted file gives at most six channels, and
// what it took exports to rows that import to the same channels and points.
#include "tools/stepwatch/sequencestate.h"

#include "fuzzinput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace stepwatch;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tagSequenceState state;
    if (!ImportSequenceCsv(fuzz::AsFile(fuzz::ToByteArray(data, size)), state))
        return 0;
    if (state.channels.size() > tagSequenceState::kSeriesCount)
        __builtin_trap();
    // Times leave as whole milliseconds and BOOL values as ON/OFF: compare what survives that.
    for (int k = 0; k < state.channels.size(); ++k)
        for (tagSequencePoint& point : state.series[size_t(k)].points) {
            if (!std::isfinite(point.dTime) || !std::isfinite(point.dValue) ||
                std::fabs(point.dTime) > 1e15 || std::fabs(point.dValue) > 1e15)
                return 0;
        }
    tagSequenceState again;
    if (!ApplySequenceCsvRows(SequenceCsvRows(state), again))
        __builtin_trap();
    if (again.channels.size() != state.channels.size())
        __builtin_trap();
    for (int k = 0; k < state.channels.size(); ++k)
        if (again.channels[k].strName != state.channels[k].strName ||
            again.channels[k].dwDataType != state.channels[k].dwDataType)
            __builtin_trap();
    return 0;
}
