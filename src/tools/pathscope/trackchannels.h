#pragma once
// How the track monitor shows and renames its three channels: word elements, project variables and axis
// parameters only, so a bit element is refused and a counter or timer reads as a word.

#include "baslet/elements/oscilloelem.h"

#include <QList>
#include <QString>

#include <optional>

namespace pathscope {

// The type the channel grid shows: words count as INT, double words as DINT.
QString TrackChannelTypeText(quint32 dataType);
// The types column 2 offers: "DINT|REAL" for C200 and above, "INT|DINT|REAL" for D, R and W, "INT|DINT"
// for SD; none for variables, axis channels, lower counters, timers and the rest.
QString TrackTypeChoices(const tagOscilloElem& channel);
// The channel a name typed over channel becomes (the monitors' rules, without BOOL): none for a bit
// element or anything that is no word element or project variable.
std::optional<tagOscilloElem> TrackChannelForName(const QString& typed, const tagOscilloElem& channel,
                                                  const QList<tagOscilloElem>& variables);

} // namespace pathscope
