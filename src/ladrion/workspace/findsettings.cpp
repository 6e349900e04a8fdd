/*
 * Moves the find settings between their structs and the application's simple data store, one key
 * per member. Loading hands the member itself to the store's read, so a default set in the struct
 * can outlive a missing key. Flags take a detour through LoadFlag and StoreFlag, which turn them
 * into 0 or 1 and back.
 */
#include "ladrion/workspace/findsettings.h"

#include "baslet/core/resourcecenter.h"

namespace {

void StoreValue(const QString& key, const auto& value) {
    CResourceCenter::m_pSimpleDatas->SetValue(key, value);
}

} // namespace

// The number is read into a local, so flag changes only after a successful read. Any non-zero
// number counts as true, 2 as well as 1.
bool LoadFlag(const QString& key, bool& flag) {
    int value = 0;
    if (!CResourceCenter::GetData(key, value))
        return false;
    flag = value != 0;
    return true;
}

void StoreFlag(const QString& key, bool flag) {
    StoreValue(key, flag ? 1 : 0);
}

void FindTexts::Load() {
    CResourceCenter::GetData(findkey::kFindWhat, find);
    CResourceCenter::GetData(findkey::kReplaceWith, replace);
    LoadFlag(findkey::kMatchCase, matchCase);
    LoadFlag(findkey::kWholeWord, wholeWord);
}

void FindTexts::Store(bool withReplace) const {
    StoreValue(findkey::kFindWhat, find);
    StoreFlag(findkey::kMatchCase, matchCase);
    StoreFlag(findkey::kWholeWord, wholeWord);
    // Without this a plain find would overwrite the replacement stored by an earlier replace.
    if (withReplace)
        StoreValue(findkey::kReplaceWith, replace);
}

void ProgramSearchOptions::Load() {
    CResourceCenter::GetData(findkey::kProgramScope, scope);
    LoadFlag(findkey::kFindInIL, il);
    LoadFlag(findkey::kFindInLD, ld);
    LoadFlag(findkey::kFindInSFC, sfc);
    LoadFlag(findkey::kFindInST, st);
}

void ProgramSearchOptions::Store() const {
    StoreValue(findkey::kProgramScope, scope);
    StoreFlag(findkey::kFindInIL, il);
    StoreFlag(findkey::kFindInLD, ld);
    StoreFlag(findkey::kFindInSFC, sfc);
    StoreFlag(findkey::kFindInST, st);
}

void StoreSheetPosition(const QPoint& topLeft) {
    StoreValue(findkey::kSheetX, long(topLeft.x()));
    StoreValue(findkey::kSheetY, long(topLeft.y()));
}
