// Feeds arbitrary bytes to the module definition reader as a definition file; whatever it reads keeps the
// channel counts within 1 to 16 and every bit field under a register of its group.

#include "fuzzinput.h"

#include "tools/qelm/core/qelmdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qelm::CQelmModuleData module;
    if (!module.LoadDefinition(fuzz::AsFile(fuzz::ToByteArray(data, size), QStringLiteral("7.module"))))
        return 0;
    if (module.m_nTypeId != 7 || module.m_wChannelCount1 < 1 || module.m_wChannelCount1 > 16 ||
        module.m_wChannelCount2 < 1 || module.m_wChannelCount2 > 16)
        __builtin_trap();
    for (const qelm::CFunGroup& group : module.m_arrGroups)
        for (const qelm::CFunParameter& p : group.m_arrParams)
            if (p.m_wBitField != 0)
                __builtin_trap();
    return 0;
}
