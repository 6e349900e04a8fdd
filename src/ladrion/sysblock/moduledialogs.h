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
// The weighing (type 34) and high-speed counter (35) modules: edited in place, always IDOK; IDCANCEL for a
// module of another type.
int RunExtModuleDialog(SpecModal& module);
// The project tree's dialogs of the weighing (class 33), counter (34) and serial (35) slot modules of a
// modular EtherCAT slave; every other class goes to the opener installed before.
void RegisterEtherCATModuleDialogs();
