#pragma once
// Window updates of the MDI area stay off while this lives, so that a window that opens does not show
// half-built; the previous state comes back at the end.

#include "platform/widgets/docmanager.h"

#include <QMdiArea>
#include <QPointer>

class CMdiUpdateLock {
public:
    CMdiUpdateLock() : m_area(GetDocManager().GetMdiArea()) {
        if (m_area) {
            m_wasEnabled = m_area->updatesEnabled();
            m_area->setUpdatesEnabled(false);
        }
    }
    ~CMdiUpdateLock() {
        if (m_area)
            m_area->setUpdatesEnabled(m_wasEnabled);
    }
    CMdiUpdateLock(const CMdiUpdateLock&) = delete;
    CMdiUpdateLock& operator=(const CMdiUpdateLock&) = delete;

private:
    QPointer<QMdiArea> m_area;
    bool m_wasEnabled = true;
};
