#include "baslet/core/resourcecenter.h"

#include <QSettings>

namespace {
CSimpleDatas& Store() {
    static CSimpleDatas store;
    return store;
}
} // namespace

CSimpleDatas* CResourceCenter::m_pSimpleDatas = &Store();

int CResourceCenter::LoadFromReg() {
    QSettings settings(u"Orvanel"_qs, u"Ladrion"_qs);
    m_pSimpleDatas->LoadFromSettings(settings);
    return 1;
}

int CResourceCenter::SaveToReg() {
    QSettings settings(u"Orvanel"_qs, u"Ladrion"_qs);
    m_pSimpleDatas->SaveToSettings(settings);
    return settings.status() == QSettings::NoError ? 1 : 0;
}
