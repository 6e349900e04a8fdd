// Monitoring in the ladder view: the state the main frame gives it. The watch list follows the visible
// cells: scrolls and size changes while monitoring, activations and the scrolls of EnsureRectVisible
// always, post 1439 to the main window (ldview.cpp); moving the cursor inside the visible part does not.
#include "ladrion/ladder/ldview.h"

void CLDView::SetMonitorMode(bool on) {
    SetMonitorState(on ? 1 : 0);
}

void CLDView::SetMonitorState(int state) {
    CLDDoc* doc = GetLDDoc();
    if (doc && state != m_nMonitorState) {
        doc->SetAllElementsDirty();
        if (m_nMonitorState == 1 && state == 0)
            doc->ClearAllAddrLists();
    }
    m_nMonitorState = state;
    ClearSelection();
}
