#pragma once
// The registers an extension module's configuration ties to the controller, as element names ("D100",
// "D101" for a 32-bit value at D100): the module's own items, its channels' items, and for a left module
// its element edits. The cross-reference lists them and the module rack checks them for overlaps.

#include <QStringList>

class SpecModal;

QStringList ModuleRegisterNames(const SpecModal& module);
// The registers of the left module of a kind that ties any (51, 52 digital, 55, 56 analog).
QStringList LeftModuleRegisterNames(const SpecModal& left);
