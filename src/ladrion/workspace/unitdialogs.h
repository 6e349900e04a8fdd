#pragma once
// The program unit dialogs: what they share (controls named by their dialog ids, texts by key, the rules
// of a unit's name) and their registration in the frame's dialog registry.

#include "baslet/widgets/dialogcontrols.h"

#include <QString>

#include <cstdint>

class QDialog;
class QPushButton;
class QWidget;

namespace unitdlg {

// Units' names, prefix included, have at most this many characters.
inline constexpr int kMaxNameLength = 32;

QString Text(const char* key);
// OK (1) and Cancel (2) of the dialog, connected to accept and reject.
void AddOkCancel(QDialog* dialog, QWidget* parent, QPushButton** ok = nullptr);

// The checks a unit's name shares in the new-unit and the properties dialogs, after the prefix was applied
// (language key of the refusal, empty when the name passes): the length, the "FB_" and "FC_" prefixes for
// other kinds, a subroutine name that names a variable, and the name rule. Folders only take the length
// and the name rule. The name rule allows letters, digits and "_", so a unit's file name can never hold
// a separator, "..", or a control character.
QString CheckUnitName(const QString& name, std::uint32_t category, bool folder = false);
// True when a program unit other than the one of exceptId bears the name (case ignored).
bool IsUnitNameTaken(const QString& name, std::uint32_t exceptId);
// The name with the prefix of a function block or function in upper case, added when missing.
QString WithUnitPrefix(const QString& name, std::uint32_t category);
// Shows the refusal key (211114 with the limit) as a message box.
void ShowNameRefusal(const QString& key);

} // namespace unitdlg

// Registers the new-unit, properties, import and export dialogs with the frame's dialog registry.
void RegisterUnitDialogs();
