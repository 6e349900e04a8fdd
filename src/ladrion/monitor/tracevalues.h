#pragma once
// What the trace knows of its channels apart from any window: the curve
// palette, the conversion of raw samples, the trigger test, value texts and the types an element
// channel may take.

#include <QString>

#include <array>
#include <cstdint>

struct tagOscilloElem;

// Curve colours (COLORREF) of series 0 to 7; a series beyond has none (0).
std::uint32_t TracePaletteColour(int series);

// Conditions 0 >, 1 = (within 1e-9), 2 <, 3 >=, 4 <=; any other never fires. The trigger value is
// compared as the channel's type holds it: a REAL channel's samples are floats.
bool TestTraceTrigger(double value, double trigger, int condition, int type);
// The shortest text that reads back as the same double.
QString ShortestNumberText(double value);
// A number text read as a double; no number gives 0.
double ReadNumberText(const QString& text, bool* ok = nullptr);

bool IsAxisChannel(const tagOscilloElem& channel);
// Grid name: the element text, the symbol before "#", or "Axis<n>(<parameter name>)".
QString TraceChannelDisplayName(const tagOscilloElem& channel);

// The type an element channel of the area (register letters) and number takes when it was of type
// previous; 0 when the area cannot be traced.
int TraceElementType(const QString& area, std::uint32_t number, int previous);
// The types the grid offers for an element channel ("BOOL|INT", ...); empty when it cannot change type.
QString TraceTypeChoices(const QString& area, std::uint32_t number);
