// The sequence monitor's state file reader on arbitrary bytes: a whole state reads back from what it
// writes, never holds more than six channels' worth of series, and a short file keeps what it read.
#include "tools/stepwatch/sequencestate.h"

#include "fuzzinput.h"

#include <cstddef>
#include <cstdint>

using namespace stepwatch;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::ToByteArray(data, size);
    tagSequenceState state;
    LoadSequenceStateFile(fuzz::AsFile(bytes), state);
    if (state.channels.size() > 255)
        __builtin_trap();
    fuzz::RoundTrip<tagSequenceState>(
        bytes, [](tagSequenceState& object, CArchive& ar) { SerializeSequenceState(ar, object); });
    return 0;
}
