#pragma once
// Parsed descriptions, each parsed once per library path and language and shared by every
// interface made from it.

#include "dobrin/extmoduledescription.h"
#include "dobrin/hardwaredescription.h"
#include "dobrin/instructiondescription.h"

#include <QString>

#include <memory>

namespace dobrin {

class CDescriptionStore {
public:
    static std::shared_ptr<const CHardwareDescription> Hardware(const QString& libraryPath, int language);
    // An instruction description without text answers as an empty one.
    static std::shared_ptr<const CInstructionDescription> Instruction(const QString& libraryPath,
                                                                      int language);
    static std::shared_ptr<const CSpecModuleDescription> SpecModules(const QString& libraryPath,
                                                                     int language);
};

} // namespace dobrin
