// The track monitor's Track.data reader on arbitrary bytes: it either reads the archive or raises an
// archive error, never keeps more channels or samples than the bytes can hold, and what it read writes
// back into an archive that reads the same.

#include "fuzzinput.h"

#include "tools/pathscope/trackstate.h"

using namespace pathscope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tagTrackState read;
    bool complete = true;
    try {
        CMemFile file(fuzz::ToByteArray(data, size));
        CArchive in(&file, CArchive::load, 64);
        SerializeTrackState(in, read);
    } catch (const CArchiveException&) {
        complete = false;
    }
    if (read.channels.size() != 3 || read.samples.size() * 28 > size || read.nPlane < 0 || read.nPlane > 5)
        __builtin_trap();
    if (!complete)
        return 0;
    const QByteArray written = fuzz::Written([&](CArchive& out) { SerializeTrackState(out, read); });
    CMemFile again(written);
    CArchive back(&again, CArchive::load);
    tagTrackState second;
    SerializeTrackState(back, second);
    if (second.channels != read.channels || second.samples.size() != read.samples.size() ||
        second.nPeriod != read.nPeriod || second.nPlane != read.nPlane ||
        second.link.nRawTcp != read.link.nRawTcp)
        __builtin_trap();
    return 0;
}
