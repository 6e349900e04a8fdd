#pragma once
// How the module rack opens the parameter dialogs of its modules.

class ISpecModalDobrin;
class SpecModal;

// The analog (types 0 to 2) and temperature (3 and 4) modules: the dialog edits a copy, which is assigned
// back only after IDOK. The dialog's result; IDCANCEL for a module of another type.
int RunAnalogModuleDialog(SpecModal& module, ISpecModalDobrin* description);
// The left digital (51, 52) and analog (55, 56) modules: edited in place, always IDOK; IDCANCEL for a
// module of another type.
int RunLeftModuleDialog(SpecModal& module);
