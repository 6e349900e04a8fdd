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

#include <algorithm>
#include <map>

namespace {

template <class Table> void Body(const QByteArray& bytes) {
    fuzz::RoundTrip<Table>(bytes, [](Table& table, CArchive& ar) { table.Serialize(ar); });
}

// Each element by its key, as written: a ladder or SFC unit writes its elements in the order of its
// hash map, which a reading reverses within a bucket (the file's order, kept on purpose; a step's own
// ladder does the same inside the step), so what must survive is every element under its key with the
// same bytes in whatever order.
using Elements = std::map<uint32_t, QByteArray>;

QByteArray Sorted(QByteArray bytes) {
    std::sort(bytes.begin(), bytes.end());
    return bytes;
}

Elements ElementsOf(CLDData& ladder) {
    Elements elements;
    for (const CLDElementPtr& elem : ladder.GetElems())
        elements[elem->GetKey()] = Sorted(fuzz::Written([&](CArchive& ar) { elem->Serialize(ar); }));
    return elements;
}

Elements ElementsOf(const CSFCData& chart) {
    Elements elements;
    for (const auto& entry : *chart.GetSFCMap())
        elements[entry.key] = Sorted(fuzz::Written([&](CArchive& ar) { entry.value->Serialize(ar); }));
    return elements;
}

template <class Unit> void ByElement(const QByteArray& bytes) {
    Unit first;
    QByteArray written;
    try {
        CMemFile memory(bytes);
        CArchive ar(&memory, CArchive::load);
        first.Serialize(ar);
        written = fuzz::Written([&](CArchive& out) { first.Serialize(out); });
    } catch (const CException&) {
        return;
    }
    Unit again;
    try {
        CMemFile memory(written);
        CArchive ar(&memory, CArchive::load);
        again.Serialize(ar);
    } catch (const CException&) {
        __builtin_trap(); // what was written does not read
    }
    if (ElementsOf(again) != ElementsOf(first) ||
        fuzz::Written([&](CArchive& out) { again.Serialize(out); }).size() != written.size())
        __builtin_trap();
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
        fuzz::RoundTrip<CLinkedData>(
            bytes, [](CLinkedData& stations, CArchive& ar) { stations.SerializetoZQM(ar); });
        break;
    case 7:
        ByElement<CLDData>(bytes);
        break;
    default:
        ByElement<CSFCData>(bytes);
        break;
    }
    return 0;
}
