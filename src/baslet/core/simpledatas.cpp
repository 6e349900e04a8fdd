/*
 * Looks up and lists the entries of the typed settings store and copies them to and from the
 * platform settings. Loading and saving build the sub-key with the same expression, so the two
 * must change together.
 */
#include "baslet/core/simpledatas.h"

#include "platform/settings.h"

#include <algorithm>

namespace {
const QString kResourceKey = u"Resource"_qs;
}

const CSimpleDatas::SimpleData* CSimpleDatas::Find(const QString& key) const {
    const auto it = m_mapDatas.constFind(key);
    // The pointer leads into the hash, so a later insert or clear can invalidate it.
    return it == m_mapDatas.constEnd() ? nullptr : &*it;
}

QStringList CSimpleDatas::Keys() const {
    QStringList keys = m_mapDatas.keys();
    // The hash gives its keys in no fixed order.
    std::sort(keys.begin(), keys.end());
    return keys;
}

void CSimpleDatas::LoadFromSettings(platform::Settings& settings) {
    for (const QString& key : settings.SubKeys(kResourceKey)) {
        const QString subKey = kResourceKey + u'/' + platform::Settings::KeyName(key);
        const QByteArray data = settings.ReadBinary(subKey, u"Data"_qs);
        const qint32 length = settings.ReadLong(subKey, u"Length"_qs, -1);
        const QString type = settings.ReadString(subKey, u"Info"_qs);
        // The default length -1 equals no byte count, so an entry without a length is skipped.
        if (length != data.size() || type.isEmpty())
            continue;
        m_mapDatas.insert(key, SimpleData{data, type});
    }
}

bool CSimpleDatas::SaveToSettings(platform::Settings& settings) const {
    for (auto it = m_mapDatas.constBegin(); it != m_mapDatas.constEnd(); ++it) {
        const QString subKey = kResourceKey + u'/' + platform::Settings::KeyName(it.key());
        settings.WriteBinary(subKey, u"Data"_qs, it->data);
        settings.WriteLong(subKey, u"Length"_qs, qint32(it->data.size()));
        settings.WriteString(subKey, u"Info"_qs, it->type);
    }
    return settings.Sync();
}
