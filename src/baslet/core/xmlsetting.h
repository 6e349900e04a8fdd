#pragma once
// The programs' XML settings resources (keyword lists, editor syntax settings).

#include <QByteArray>
#include <QList>
#include <QString>

// Folder of the XML settings resources: Config/XmlSetting beside the program, one file "<id>.xml" each.
QString g_fGetXMLSettingFolder();
// The resource as text (UTF-8 after its 3-byte byte-order mark, which may be missing); the raw bytes
// are added to buffers. TRUE also when the resource is missing (text then empty); FALSE only when it
// exists and cannot be read.
bool g_fGetXMLSetting(int resourceId, QList<QByteArray>& buffers, QString& text);
