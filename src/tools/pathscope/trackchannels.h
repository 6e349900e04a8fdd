#pragma once
// How the track monitor shows its three channels and keeps its sampling period, without widgets.

#include "baslet/elements/oscilloelem.h"

#include <QString>

// The name the channel grid shows: a variable without its "#" address, an axis channel as "Axis", its
// number and its parameter's name in parentheses, an element as it stands.
QString TrackChannelShownName(const tagOscilloElem& channel);
// The type the channel grid shows: words count as INT, double words as DINT.
QString TrackChannelTypeText(quint32 dataType);

constexpr int kTrackDefaultPeriod = 20;
// The period in milliseconds as the period field keeps it: 0 becomes 1, negative or above 1000 becomes 1000.
int ClampTrackPeriod(int milliseconds);
// The period field for the period the controller answers, in units of 0.125 ms: at least 1 ms.
int TrackPeriodFromUnits(int units);
