#pragma once
// Fills the system block's record of one extension module from its description.

class SpecModal;

namespace dobrin {

struct CModuleDesc;

// Kind, identifier, picture, error-state word count, the seven module registers and, where the
// description has channels, the channel array with every channel's registers. The user's settings
// (element references, per-channel arrays) are left alone. With no channels described (digital and
// high-end modules) the channel array keeps the size the caller gave it.
void FillModuleRecord(const CModuleDesc& desc, SpecModal& module);

} // namespace dobrin
