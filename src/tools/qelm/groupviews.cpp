/*
 * Picks the view class for a group's kind: 0 to 2 give the normal view, 3 the trajectory view,
 * anything else null.
 */
#include "tools/qelm/qelmview.h"

#include "tools/qelm/table/viewnormal.h"
#include "tools/qelm/trajectory/viewtrajectory.h"

namespace qelm {

CQelmBaseView* CreateGroupView(int kind, QWidget* parent) {
    // Compared unsigned: negative kinds open nothing.
    switch (unsigned(kind)) {
    case 0:
    case 1:
    case 2:
        return new CViewNormal(parent);
    case 3:
        return new CViewTrajectory(parent);
    default:
        return nullptr;
    }
}

} // namespace qelm
