#pragma once
// How the project tree and the module list open the digital, analog and temperature module dialogs.

// The tree's dialogs of the slot module classes 1, 2, 3, 5 (digital), 4 (analog output), 8 (analog input),
// 16 and 32 (temperature), in front of the opener installed before, which gets every other class; and the
// module list's dialogs of the extension module types 20 to 33 and 36 to 39 under their class names.
void RegisterModuleChannelDialogs();
