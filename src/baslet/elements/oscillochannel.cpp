/*
 * Converts trace channels to and from the column headers of the sampled-data CSV and holds the
 * table of motion-axis parameters those headers refer to. OscilloCsvColumnName turns a channel's
 * parameter code into text through FindAxisParameter, and ParseOscilloCsvColumn searches the same
 * table for that text to get the code back. ParseOscilloCsvHeader walks a row and hands each
 * channel field to ParseOscilloCsvColumn, giving up at the first field that does not fit. The
 * trigger test stands apart and uses none of this.
 */
#include "baslet/elements/oscillochannel.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elementtypes.h"

#include <algorithm>
#include <cmath>

const QList<tagAxisParameter>& AxisParameters() {
    // Codes jump from 8 to 16, so a place in the list is not a code: code 16 sits at place 9 and
    // code 27 at place 20. The names are also the text the CSV import matches, so a changed name
    // is no longer found in files already exported with the old one.
    static const QList<tagAxisParameter> parameters = {
        {"Output0-ControlWord", 0, ZQM_DATA_WORD},    {"Output1-TargetPosition", 1, ZQM_DATA_DINT},
        {"Output2-TargetVelocity", 2, ZQM_DATA_DINT}, {"Output3-TargetTorque", 3, ZQM_DATA_INT},
        {"Output4-OperationMode", 4, ZQM_DATA_BYTE},  {"Output5-TouchFunction", 5, ZQM_DATA_WORD},
        {"Output6-MaxVelocity", 6, ZQM_DATA_DINT},    {"Output7-MaxTorque", 7, ZQM_DATA_WORD},
        {"Output8-DigitalOutput", 8, ZQM_DATA_DWORD}, {"Input0-StatusWord", 16, ZQM_DATA_WORD},
        {"Input1-ActPosition", 17, ZQM_DATA_DINT},    {"Input2-ActVelocity", 18, ZQM_DATA_DINT},
        {"Input3-ActTorque", 19, ZQM_DATA_INT},       {"Input4-ActOperationMode", 20, ZQM_DATA_BYTE},
        {"Input5-TouchStatus", 21, ZQM_DATA_WORD},    {"Input6-TouchPPos[0]", 22, ZQM_DATA_DINT},
        {"Input7-TouchPPos[1]", 23, ZQM_DATA_DINT},   {"Input8-TouchNPos[0]", 24, ZQM_DATA_DINT},
        {"Input9-TouchNPos[1]", 25, ZQM_DATA_DINT},   {"Input10-DigitalInput", 26, ZQM_DATA_DWORD},
        {"Input11-ErrorCode", 27, ZQM_DATA_WORD},
    };
    return parameters;
}

int AxisParameterIndex(quint16 code) {
    const QList<tagAxisParameter>& items = AxisParameters();
    const auto item = std::find_if(items.begin(), items.end(),
                                   [code](const tagAxisParameter& each) { return each.code == code; });
    return item != items.end() ? int(item - items.begin()) : -1;
}

const tagAxisParameter* FindAxisParameter(quint16 code) {
    const int index = AxisParameterIndex(code);
    // The pointer goes into the static list, so it stays valid after the call and the caller must
    // not delete it.
    return index >= 0 ? &AxisParameters()[index] : nullptr;
}

bool IsAxisChannelName(const QString& name) {
    // A variable's entry carries its address after "#", so a variable called AXIS_POS#00000010 is
    // not taken for an axis.
    return name.contains(u"AXIS"_qs) && !name.contains(u'#');
}

bool OscilloTriggerMet(double value, double trigger, int condition) {
    switch (condition) {
    case 0:
        return value > trigger;
    case 1:
        // The direct comparison also catches two equal infinities, whose difference is NaN and
        // would fail the tolerance test.
        return value == trigger || std::fabs(value - trigger) <= 1e-9;
    case 2:
        return value < trigger;
    case 3:
        return value >= trigger;
    case 4:
        return value <= trigger;
    default:
        return false;
    }
}

QString OscilloCsvColumnName(const tagOscilloElem& channel) {
    QString name = channel.strName;
    if (IsAxisChannelName(name)) {
        const tagAxisParameter* item = FindAxisParameter(channel.wAxisParam);
        name += u'(' + (item ? QString::fromLatin1(item->name) : QString()) + u')';
    }
    return name + u':' + g_DataTypeToStr(int(channel.dwDataType));
}

std::optional<tagOscilloElem> ParseOscilloCsvColumn(const QString& field) {
    const qsizetype colon = field.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QString name = field.left(colon);
    tagOscilloElem channel;
    channel.strName = name;
    if (IsAxisChannelName(name)) {
        const qsizetype paren = name.indexOf(u'(');
        if (paren < 0)
            return std::nullopt;
        // The part before "(" is what the export names the channel by: it must stay an axis name, or
        // the column would not read back as the channel it came from.
        channel.strName = name.left(paren);
        if (!IsAxisChannelName(channel.strName))
            return std::nullopt;
        const QString parameter = name.mid(paren);
        // The text still has its parentheses, hence a search for the name within it and not a
        // comparison.
        for (const tagAxisParameter& item : AxisParameters()) {
            if (parameter.contains(QString::fromLatin1(item.name))) {
                channel.wAxisParam = item.code;
                break;
            }
        }
    }
    channel.dwDataType = quint32(g_StrToDataType(field.mid(colon + 1)));
    return channel;
}

std::optional<QList<tagOscilloElem>> ParseOscilloCsvHeader(const QStringList& header, int maxChannels) {
    if (header.isEmpty())
        return std::nullopt;
    QList<tagOscilloElem> channels;
    // Even places hold time headers and odd places channels, so with maxChannels 4 at most the
    // fields 0 to 7 are read and the rest of a longer row is ignored.
    for (int i = 0; i < std::min<int>(int(header.size()), 2 * maxChannels); ++i) {
        const QString& field = header[i];
        if (field.isEmpty())
            return std::nullopt;
        if (i % 2 == 0) {
            if (field != OscilloCsvTimeHeader())
                return std::nullopt;
            continue;
        }
        const std::optional<tagOscilloElem> channel = ParseOscilloCsvColumn(field);
        if (!channel)
            return std::nullopt;
        channels.append(*channel);
    }
    // A time column without its channel is no header either.
    if (channels.isEmpty())
        return std::nullopt;
    return channels;
}
