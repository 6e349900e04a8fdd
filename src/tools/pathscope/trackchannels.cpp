/*
 * Settles which data type a track channel shows, can be switched to and gets when it is renamed.
 * BOOL is kept out of the choices, and a renamed element that would stay BOOL is converted or
 * refused.
 */
#include "tools/pathscope/trackchannels.h"

#include "tools/common/channelnames.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/symbolnameparser.h"

#include <QStringList>

namespace pathscope {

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

QString TrackTypeChoices(const tagOscilloElem& channel) {
    QStringList choices = ChannelTypeChoices(channel).split(u'|', Qt::SkipEmptyParts);
    choices.removeAll(u"BOOL"_qs);
    // A single remaining type is no choice: "BOOL|INT" gives an empty string, and the grid leaves
    // the cell closed.
    return choices.size() > 1 ? choices.join(u'|') : QString();
}

std::optional<tagOscilloElem> TrackChannelForName(const QString& typed, const tagOscilloElem& channel,
                                                  const QList<tagOscilloElem>& variables) {
    std::optional<tagOscilloElem> renamed = ChannelForTypedName(typed, channel, variables);
    // A failed lookup, a name containing '#' and a type other than BOOL pass through unchanged.
    if (!renamed || renamed->strName.contains(u'#') || renamed->dwDataType != ZQM_DATA_BOOL)
        return renamed;
    // A counter or timer that would keep BOOL reads as its word; bit elements cannot be tracked.
    const CSymbolNameParser parser(renamed->strName);
    const QString letters = parser.GetRegName().toUpper();
    // C at offset 199 becomes INT and at 200 DINT.
    if (letters == u"C"_qs)
        renamed->dwDataType = parser.GetRegOffset() >= 200 ? ZQM_DATA_DINT : ZQM_DATA_INT;
    else if (letters == u"T"_qs)
        renamed->dwDataType = ZQM_DATA_INT;
    else
        return std::nullopt;
    return renamed;
}

} // namespace pathscope
