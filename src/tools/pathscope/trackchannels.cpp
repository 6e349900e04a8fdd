#include "trackchannels.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/oscillochannel.h"

#include <algorithm>

QString TrackChannelShownName(const tagOscilloElem& channel) {
    const QString& name = channel.strName;
    if (qsizetype hash = name.indexOf(u'#'); hash >= 0)
        return name.left(hash);
    if (!name.contains(u"AXIS"))
        return name;
    for (const tagAxisParameter& parameter : AxisParameters())
        if (parameter.code == channel.wAxisParam)
            return u"Axis"_qs + name.mid(4) + u'(' + QString::fromLatin1(parameter.name) + u')';
    return name;
}

QString TrackChannelTypeText(quint32 dataType) {
    switch (dataType) {
    case ZQM_DATA_BOOL:
        return u"BOOL"_qs;
    case ZQM_DATA_DINT:
    case ZQM_DATA_DWORD:
        return u"DINT"_qs;
    case ZQM_DATA_REAL:
        return u"REAL"_qs;
    default:
        return u"INT"_qs;
    }
}

int ClampTrackPeriod(int milliseconds) {
    if (milliseconds == 0)
        return 1;
    return milliseconds < 0 || milliseconds > 1000 ? 1000 : milliseconds;
}

int TrackPeriodFromUnits(int units) {
    return std::max(1, units / 8);
}
