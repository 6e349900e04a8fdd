// Monitoring: the visible steps go into the watch list and show the values read back.
#include "ladrion/editors/sfcdoc.h"

#include "ladrion/ladder/lddoc.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/sfc/sfcelemmap.h"

#include <memory>

namespace {

// The data type goes into the watch key together with the address, so it must be the same when the
// list is written and when it is read back.
constexpr int kStepDataType = 1; // BOOL

// Null while there is no main frame; callers then treat no step as forced.
const CForceTable* ForceTable() {
    CMainFrame* frame = theApp.GetMainFrame();
    return frame ? &frame->GetForceTable() : nullptr;
}

// Calls visit(step) for every step of the view's visible area.
template <class Visit> void ForVisibleSteps(const CSFCElemMap* visible, Visit visit) {
    if (!visible)
        return;
    for (const auto& entry : *visible) {
        if (entry.value && entry.value->IsStep())
            visit(*entry.value);
    }
}

} // namespace

// CollectMonitorElems stores its entries under this key and UpdateMonitorValues looks them up by
// it, so both must build it here. Upper case makes addresses that differ only in case share one
// entry.
QString CSFCDoc::MakeWatchKey(CSFCElemBase& step) {
    return MakeSoftAddrKey(kStepDataType, step.GetSoftAddr(true, nullptr).toUpper());
}

// Steps with the same key share one entry: the first one creates it, a later one is only given the
// properties of the entry found.
void CSFCDoc::AddStepToWatchMap(CSFCElemBase& step, CSoftAddrMap& map) const {
    const QString key = MakeWatchKey(step);
    if (tagSoftAddr* known = map.Find(key)) {
        step.SetSoftAddrProp(known);
        return;
    }
    auto entry = std::make_unique<tagSoftAddr>();
    step.GetSoftAddrProp(entry.get());
    entry->m_nForceState = FORCE_NONE;
    // release() ends the unique_ptr's hold, so the entry lives on in the map after this function
    // returns.
    map.SetAt(key, entry.release());
}

bool CSFCDoc::CollectMonitorElems(CMonitElemBuffer* buffer) {
    if (!buffer)
        return false;
    const CForceTable* forces = ForceTable();
    CSoftAddrMap map;
    ForVisibleSteps(GetVisibleElements(), [&](CSFCElemBase& step) {
        tagSoftAddr entry;
        step.GetSoftAddrProp(&entry);
        QString forcedValue;
        // A forced step is not read back: UpdateMonitorValues takes its value from the force
        // table, so it needs no place in the watch list.
        if (forces && forces->GetForcedResult(entry, forcedValue) != FORCE_NONE)
            return;
        AddStepToWatchMap(step, map);
    });
    buffer->m_nStatus = 0;
    buffer->WriteMonitBuf(map, 0);
    m_bWatchListPending = false;
    return true;
}

bool CSFCDoc::UpdateMonitorValues(CMonitElemBuffer* buffer) {
    if (!buffer)
        return false;
    CSoftAddrMap read;
    buffer->ReadMonitBuf(read);
    const CForceTable* forces = ForceTable();
    // Gathered over the whole pass, so that several missing steps lead to one request after the
    // loop.
    bool missing = false;
    ForVisibleSteps(GetVisibleElements(), [&](CSFCElemBase& step) {
        tagSoftAddr entry;
        step.GetSoftAddrProp(&entry);
        QString forcedValue;
        // This test must come before the lookup: forced steps are left out of the watch list and
        // would otherwise count as missing.
        if (forces && forces->GetForcedResult(entry, forcedValue) != FORCE_NONE) {
            step.SetForceProperty(true);
            step.SetDebugValue(forcedValue);
            return;
        }
        const tagSoftAddr* value = read.Find(MakeWatchKey(step));
        if (!value) {
            missing = true;
            return;
        }
        // An entry that was not updated leaves the step with the value and force mark it already
        // shows.
        if (value->m_bUpdated) {
            step.SetDebugValue(value->m_strValue);
            step.SetForceProperty(false);
        }
    });
    // The watch list no longer holds every visible step: it is sent again at the next poll.
    if (missing)
        CLDDoc::PostMonitorChanged();
    return true;
}
