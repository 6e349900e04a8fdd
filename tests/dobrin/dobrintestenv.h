#pragma once
// Model libraries of the build tree's Config folder, as the model database sees them.

#include "baslet/core/dobrininterfaces.h"
#include "binfolder.h"
#include "dobrin/dobrinfactory.h"

#include <QString>

#include <memory>

namespace dobrintest {

// Library order of the model tables.
inline const char* const kModels[] = {"MR410",    "PX6K",  "PX8",   "MR935", "MR620", "PX8Q", "PX6T", "MR752",
                                      "DT62-145", "MR934", "MR933", "MR918", "PX6",   "PX9",  "MR740"};

inline QString LibraryPath(const QString& model) {
    return ladrion::test::ConfigFile(model + QStringLiteral(".so"));
}

// The operands of an INSTRUCTION entry in the description's path syntax.
inline QString OperandPath(const char* name) {
    return QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/") + QLatin1String(name) +
           QStringLiteral("/operand");
}

struct Released {
    template <typename T> void operator()(T* p) const {
        if (p)
            p->Release();
    }
};
template <typename T> using Handle = std::unique_ptr<T, Released>;

struct ModelInterfaces {
    Handle<IHardwareDobrin> hardware;
    Handle<IInstructionDobrin> instruction;
};

// Both interfaces of a model in a description language.
inline ModelInterfaces OpenModel(const QString& model, int language = 2052) {
    dobrin::CDobrinFactory::SetLanguage(language);
    IHardwareDobrin* hw = nullptr;
    IInstructionDobrin* ins = nullptr;
    ModelInterfaces out;
    if (dobrin::CDobrinFactory::Instance().CreateZQMDobrin(LibraryPath(model), &hw, &ins)) {
        out.hardware.reset(hw);
        out.instruction.reset(ins);
    }
    return out;
}

inline Handle<ISpecModalDobrin> OpenModules(const QString& model, int language = 2052) {
    dobrin::CDobrinFactory::SetLanguage(language);
    return Handle<ISpecModalDobrin>(
        dobrin::CDobrinFactory::Instance().CreateSpecModalDobrin(LibraryPath(model)));
}

} // namespace dobrintest
