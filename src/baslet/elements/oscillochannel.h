#pragma once
// What every sampling monitor knows of its channels without a window: the motion-axis parameters an
// axis channel shows, and the channel columns of the sampled-data CSV header, "Time(ms)" followed by
// "NAME:TYPE" for each channel, an axis channel written "AXISn(Item):TYPE".

#include "baslet/elements/oscilloelem.h"

#include <QList>
#include <QStringList>

#include <optional>

struct tagAxisParameter {
    const char* name;
    quint16 code;
    int type; // EnumZQMDataType
};
// The parameters of a motion axis a channel can show, in list order.
const QList<tagAxisParameter>& AxisParameters();
// The parameter of the code and its place in the list; null and -1 when none has it.
const tagAxisParameter* FindAxisParameter(quint16 code);
int AxisParameterIndex(quint16 code);

// An axis channel: the name holds "AXIS" and no "#".
bool IsAxisChannelName(const QString& name);

// The trigger test of a sample value against the trigger value: condition 0 greater, 1 equal (within
// 1e-9), 2 less, 3 not less, 4 not greater; any other condition never holds.
bool OscilloTriggerMet(double value, double trigger, int condition);

// The header text of the time column before each channel's column.
inline QString OscilloCsvTimeHeader() {
    return QStringLiteral("Time(ms)");
}
// A channel's column header: its name, for an axis channel "(" its parameter's name ")", ":" its type.
QString OscilloCsvColumnName(const tagOscilloElem& channel);
// One channel column: name, axis parameter code and data type (the other members zero). None when the
// field is empty or has no ":", or an axis channel has no "(" or no axis name before it.
std::optional<tagOscilloElem> ParseOscilloCsvColumn(const QString& field);
// The channels of a header row read up to maxChannels column pairs: name, axis parameter code and data
// type (the other members zero). None when a field is empty, a time column is not "Time(ms)", a channel
// column has no ":", an axis channel no "(" or no axis name before it, or no channel follows.
std::optional<QList<tagOscilloElem>> ParseOscilloCsvHeader(const QStringList& header, int maxChannels);
