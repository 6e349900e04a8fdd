#pragma once
// The small images of the typed instruction input: the element kinds of its selector (contacts, step,
// coil, instruction box, CALL) and the two states of its comment prompt button.

#include <QIcon>

// Images of the kind selector, 16 x 16: 0 contact, 1 negated, 2 rising edge, 3 falling edge, 4 step,
// 6 coil, 7 instruction box, 8 CALL.
QIcon KindSelectorIcon(int image);
// The comment prompt: on (a comment page with a mark) or off.
QIcon NotePromptIcon(bool on);
