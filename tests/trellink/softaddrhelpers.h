#pragma once
// Elements of the soft address maps the monitor tests hand the facade, and the value it left in one.

#include "baslet/elements/softaddrmap.h"

#include <QString>

inline tagSoftAddr* Element(const char* name, int type, const char* value = "") {
    auto* e = new tagSoftAddr(QString::fromLatin1(name), 0, QString(), type, 0);
    e->m_strValue = QString::fromLatin1(value);
    return e;
}

inline QString ValueOf(const CSoftAddrMap& map, const char* name, int type) {
    const tagSoftAddr* e = map.Find(MakeSoftAddrKey(type, QString::fromLatin1(name)));
    return e ? e->m_strValue : QStringLiteral("<none>");
}
