// The sequence monitor's state file reader on arbitrary bytes: a whole state reads back from what it
// writes, and what it hands the table and the chart holds at most their six channels and a trigger on one
// of them (or off), whatever the file says; a short file keeps what it read.
#include "tools/stepwatch/sequencestate.h"

#include "fuzzinput.h"

#include <cstddef>
#include <cstdint>

using namespace stepwatch;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::ToByteArray(data, size);
    tagSequenceState state;
    LoadSequenceStateFile(fuzz::AsFile(bytes), state);
    if (state.channels.size() > tagSequenceState::kSeriesCount)
        __builtin_trap();
    if (state.nTriggerChannel < 0 || (state.nTriggerEnable && state.nTriggerChannel >= state.channels.size()))
        __builtin_trap();
    fuzz::RoundTrip<tagSequenceState>(
        bytes, [](tagSequenceState& object, CArchive& ar) { SerializeSequenceState(ar, object); });
    return 0;
}
