/*
 * Keeps one settings store for the process and hands it a fresh platform settings object for each
 * load from or save to persistent storage.
 */
#include "baslet/core/resourcecenter.h"

#include "platform/settings.h"

namespace {
CSimpleDatas& Store() {
    static CSimpleDatas store;
    return store;
}
} // namespace

CSimpleDatas* CResourceCenter::m_pSimpleDatas = &Store();

int CResourceCenter::LoadFromReg() {
    platform::Settings settings;
    m_pSimpleDatas->LoadFromSettings(settings);
    return 1;
}

int CResourceCenter::SaveToReg() {
    platform::Settings settings;
    return m_pSimpleDatas->SaveToSettings(settings) ? 1 : 0;
}
