/*
 * Holds one replaceable opener in a function-local static, built on first use, so it exists
 * whenever installing or opening first happens.
 */
#include "ladrion/shell/sheetseam.h"

#include "platform/messagebox.h"

#include <utility>

namespace {

SheetOpener& Opener() {
    static SheetOpener opener;
    return opener;
}

} // namespace

SheetOpener SetSheetOpener(SheetOpener opener) {
    return std::exchange(Opener(), std::move(opener));
}

int OpenSettingsSheet(const SheetRequest& request) {
    return Opener() ? Opener()(request) : platform::IDCANCEL;
}
