// The project's table documents on arbitrary bytes, each body read straight from the archive (the
// header and cipher in front of them are fuzzed through the documents target). The first byte picks the
// table: trace settings, cross-reference, element memory, monitor table, structure definitions, linked
// stations in the project's and in the controller's form, a ladder unit or an SFC unit. What reads must
// write, and read again to the same bytes.
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/elemmemorydata.h"
#include "baslet/elements/elemmondata.h"
#include "baslet/elements/tracedata.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/fieldbus/linkedstation.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "fuzzinput.h"

namespace {

template <class Table>
void Body(const QByteArray& bytes) {
    fuzz::RoundTrip<Table>(bytes, [](Table& table, CArchive& ar) { table.Serialize(ar); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t table = in.Byte();
    const QByteArray bytes = in.RestBytes();
    switch (table % 9) {
    case 0:
        Body<CTraceData>(bytes);
        break;
    case 1:
        Body<CCrossRefData>(bytes);
        break;
    case 2:
        Body<CElemMemoryData>(bytes);
        break;
    case 3:
        Body<CElemMonData>(bytes);
        break;
    case 4:
        Body<CVarStructData>(bytes);
        break;
    case 5:
        Body<CLinkedData>(bytes);
        break;
    case 6:
        fuzz::RoundTrip<CLinkedData>(bytes, [](CLinkedData& stations, CArchive& ar) { stations.SerializetoZQM(ar); });
        break;
    case 7:
        Body<CLDData>(bytes);
        break;
    default:
        Body<CSFCData>(bytes);
        break;
    }
    return 0;
}
