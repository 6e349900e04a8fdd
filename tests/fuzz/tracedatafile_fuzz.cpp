// Feeds arbitrary bytes to the trace data file reader for a chart of a size the input chooses. A read
// either succeeds or raises an archive error; what was read writes back to a file that reads the same.

#include "fuzzinput.h"

#include "ladrion/monitor/tracedatafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int maxSeries = data[0] % 17;
    CMemFile file(fuzz::ToByteArray(data + 1, size - 1));
    tagTraceDataFile read;
    try {
        CArchive in(&file, CArchive::load, 64);
        ReadTraceDataFile(in, maxSeries, read);
    } catch (const CArchiveException&) {
        return 0;
    }
    if (read.channels.size() > maxSeries || read.series.size() > std::size_t(maxSeries) ||
        read.points.size() > read.series.size())
        __builtin_trap();
    if (!read.bHasTail)
        return 0;
    const QByteArray written = fuzz::Written([&](CArchive& out) {
        WriteTraceDataFile(out, read, [&](CArchive& a, int j) {
            const tagTracePoints& list = read.points[std::size_t(j)];
            a << quint32(list.x.size());
            for (std::size_t k = 0; k < list.x.size(); ++k)
                a << list.x[k] << list.y[k];
        });
    });
    CMemFile again(written);
    CArchive back(&again, CArchive::load);
    tagTraceDataFile second;
    ReadTraceDataFile(back, maxSeries, second);
    if (second.channels != read.channels || second.series.size() != read.series.size() ||
        second.points.size() != read.points.size() || second.nStopTime != read.nStopTime)
        __builtin_trap();
    return 0;
}
