#include "baslet/core/simpledatas.h"

#include <QSettings>

#include <algorithm>

namespace {
const QString kResourceGroup = u"Resource"_qs;
}

const CSimpleDatas::SimpleData* CSimpleDatas::Find(const QString& key) const {
    const auto it = m_mapDatas.constFind(key);
    return it == m_mapDatas.constEnd() ? nullptr : &*it;
}

QStringList CSimpleDatas::Keys() const {
    QStringList keys = m_mapDatas.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

void CSimpleDatas::LoadFromSettings(QSettings& settings) {
    settings.beginGroup(kResourceGroup);
    const QStringList keys = settings.childGroups();
    for (const QString& key : keys) {
        settings.beginGroup(key);
        const QByteArray data = settings.value(u"Data"_qs).toByteArray();
        bool lengthOk = false;
        const int length = settings.value(u"Length"_qs).toInt(&lengthOk);
        const QString type = settings.value(u"Info"_qs).toString();
        settings.endGroup();
        if (!lengthOk || length != data.size() || type.isEmpty())
            continue;
        m_mapDatas.insert(key, SimpleData{data, type});
    }
    settings.endGroup();
}

void CSimpleDatas::SaveToSettings(QSettings& settings) const {
    settings.beginGroup(kResourceGroup);
    for (auto it = m_mapDatas.constBegin(); it != m_mapDatas.constEnd(); ++it) {
        settings.beginGroup(it.key());
        settings.setValue(u"Data"_qs, it->data);
        settings.setValue(u"Length"_qs, int(it->data.size()));
        settings.setValue(u"Info"_qs, it->type);
        settings.endGroup();
    }
    settings.endGroup();
    settings.sync();
}
