/*
 * Fetches the default password through the IDE's settings object, and reads or stores the last
 * port name through a platform profile.
 */
#include "ladrion/ports/gprssettings.h"

#include "ladrion/shell/idesettings.h"

#include "baslet/core/resourcecenter.h"
#include "baslet/core/simpledatas.h"
#include "platform/settings.h"

namespace {

const QString kPortProfile = QStringLiteral("COMMPORT");
const QString kPortValue = QStringLiteral("COMMPORTNAME");

} // namespace

QString GprsDefaultPassword() {
    QString password;
    // Without the settings object the caller gets an empty password, not an error.
    if (CResourceCenter::m_pSimpleDatas)
        CResourceCenter::m_pSimpleDatas->GetSettingValue(settingkey::kGprsDefaultPassword, password);
    return password;
}

QString RememberedGprsPort() {
    const QVariant value = platform::Settings(kPortProfile).Value({}, kPortValue);
    // toString() would also turn a stored number into text, hence the type test.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void RememberGprsPort(const QString& port) {
    platform::Settings settings(kPortProfile);
    settings.WriteString({}, kPortValue, port);
    settings.Sync();
}
