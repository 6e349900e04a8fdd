#pragma once
// How the monitors turn a typed or stored channel name into a channel: project variables by their name
// before "#", element addresses by their register letters, and the types each kind of element may take.

#include "baslet/elements/oscilloelem.h"

#include <QList>
#include <QString>

#include <optional>

// The name a table shows: a variable without its "#" address, an axis channel as "Axis", its number and
// its parameter's name in parentheses (the name itself for an unknown parameter), an element as it stands.
QString ChannelDisplayName(const tagOscilloElem& channel);
// The first project variable whose name before "#" equals name's part before "#", ignoring case.
const tagOscilloElem* FindProjectVariable(const QList<tagOscilloElem>& variables, const QString& name);

// The type an element channel of the register letters and number takes when it was of type previous:
// X, Y, M, S, SM BOOL; C from 200 BOOL, DINT or REAL kept, else DINT; C below 200 and T BOOL or INT kept,
// else INT; D, R, W INT, DINT or REAL kept, else INT; SD INT or DINT kept, else INT. 0 for other letters.
int ElementChannelType(const QString& letters, int number, int previous);
// The types an element channel may be switched to ("BOOL|INT", ...), empty when it cannot be retyped
// (variables, axis channels, bit elements).
QString ChannelTypeChoices(const tagOscilloElem& channel);

// The channel a name typed over channel becomes: a project variable by its name (with its type), or an
// element address typed in any case (its type by ElementChannelType); item code 0. None when the text is
// empty, names the channel already, or is neither (word bits and addresses that cannot be sampled).
std::optional<tagOscilloElem> ChannelForTypedName(const QString& text, const tagOscilloElem& channel,
                                                  const QList<tagOscilloElem>& variables);
