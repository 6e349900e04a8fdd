/*
 * Finds the JSON file beside a library and copies three of its texts while constructing; an early
 * return leaves them empty.
 */
#include "ladrion/workspace/execimageversion.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A sidecar is a few lines; anything much larger is not one.
constexpr qint64 kMaxSidecarBytes = 64 * 1024;

} // namespace

// Only the last suffix is replaced: "lib/a.b.dll" gives "lib/a.b.json".
QString CExecImageVersion::SidecarPath(const QString& libraryPath) {
    const QFileInfo info(libraryPath);
    return info.path() + u'/' + info.completeBaseName() + u".json"_qs;
}

CExecImageVersion::CExecImageVersion(const QString& libraryPath) {
    QFile file(SidecarPath(libraryPath));
    // The size is checked before readAll(), so an oversized file is never loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSidecarBytes)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return;
    const QJsonObject values = document.object();
    m_strCompanyName = values.value(u"CompanyName").toString();
    m_strComments = values.value(u"Comments").toString();
    m_strInternalName = values.value(u"InternalName").toString();
}
