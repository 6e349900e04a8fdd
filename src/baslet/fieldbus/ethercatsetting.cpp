#include "baslet/fieldbus/ethercatsetting.h"

#include <algorithm>

void tagEtherCATAxis::Unbind() {
    wSlave = kNoSlave;
    bySlot = 0;
    dwOutMap.fill(kUnmapped);
    dwInMap.fill(kUnmapped);
}

quint16 tagEtherCATSetting::GetNextAxisId() const {
    for (quint16 id = 0; id < 64; ++id)
        if (std::none_of(arrAxes.begin(), arrAxes.end(),
                         [&](const tagEtherCATAxis& a) { return a.wAxisId == id; }))
            return id;
    return 64;
}
