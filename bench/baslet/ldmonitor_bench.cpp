// Taking polled values back into 5,000 ladder elements: with every value unchanged since the last poll
// (no element is marked for a rebuild) against every value changed. The unchanged case is the common one
// while a diagram is watched, and must stay cheap and leave every rebuild mark clear.

#include "baslet/core/checkresult.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/softaddr.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/ladder/lddata.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kElements = 5000;

struct Diagram {
    std::vector<CLDElementPtr> elements;
    CSoftAddrMap map;
    CForceTable forces;

    Diagram() {
        for (int i = 0; i < kElements; ++i) {
            tagCheckResult check;
            check.lstOperands = {QStringLiteral("D%1").arg(i), QStringLiteral("M%1").arg(i)};
            check.lstDataTypes = {4, 1};
            check.lstSkipFlags = {0, 0};
            check.lstOperandKinds = {0, 0};
            CLDElementPtr elem = CLDData::CreateCorrespondElem(CLDElement::Inst);
            elem->m_strText = QStringLiteral("MOV D%1 M%1").arg(i);
            elem->RecreateAddrList(check, nullptr, nullptr, nullptr);
            elem->PutIntoBuffer(&map);
            elements.push_back(elem);
        }
        SetValues(0);
        uint32_t mark = 0;
        Poll(mark);
    }
    void SetValues(int round) {
        for (const auto& [key, entry] : map) {
            entry->m_strValue = entry->m_nDataType == 1 ? QString::fromLatin1(round % 2 ? "ON" : "OFF")
                                                        : QString::number(round);
            entry->m_bUpdated = 1;
        }
    }
    void Poll(uint32_t& marks) {
        for (const CLDElementPtr& element : elements) {
            element->m_dwMark = 0;
            element->GetFromBuffer(&map, &forces);
            marks += element->m_dwMark;
        }
    }
};

void BM_GetFromBufferUnchanged(benchmark::State& state) {
    Diagram diagram;
    uint32_t marks = 0;
    for (auto _ : state)
        diagram.Poll(marks);
    if (marks != 0)
        state.SkipWithError("unchanged values set a rebuild mark");
}
BENCHMARK(BM_GetFromBufferUnchanged);

void BM_GetFromBufferAllChanged(benchmark::State& state) {
    Diagram diagram;
    int round = 1;
    uint32_t marks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        diagram.SetValues(round++);
        state.ResumeTiming();
        diagram.Poll(marks);
    }
    benchmark::DoNotOptimize(marks);
}
BENCHMARK(BM_GetFromBufferAllChanged);

} // namespace
