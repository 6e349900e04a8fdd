/*
 * Loads the numbered XML settings files kept beside the program, finding each by its name without
 * regard to case.
 */
#include "baslet/core/xmlsetting.h"

#include "platform/fileutil.h"

#include <QFile>

QString g_fGetXMLSettingFolder() {
    return platform::BesideProgram(QStringLiteral("Config/XmlSetting"));
}

bool g_fGetXMLSetting(int resourceId, QList<QByteArray>& buffers, QString& text) {
    text.clear();
    const QString path =
        platform::FindFileNoCase(g_fGetXMLSettingFolder(), QStringLiteral("%1.xml").arg(resourceId));
    if (path.isEmpty())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray raw = file.readAll();
    // These bytes keep their byte-order mark; only the text is decoded without it.
    buffers.append(raw);
    const QByteArray bom("\xEF\xBB\xBF", 3);
    text = QString::fromUtf8(raw.startsWith(bom) ? raw.mid(3) : raw);
    return true;
}
