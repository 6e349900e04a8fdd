/*
 * Stores one factory for the find sheet, a later registration replacing the earlier, and calls it
 * on request.
 */
#include "ladrion/shell/findsheet.h"

namespace {

FindSheetFactory& Factory() {
    static FindSheetFactory factory;
    return factory;
}

} // namespace

void RegisterFindSheet(FindSheetFactory factory) {
    Factory() = std::move(factory);
}

QWidget* CreateFindSheet(CMainFrame* frame) {
    return Factory() ? Factory()(frame) : nullptr;
}
