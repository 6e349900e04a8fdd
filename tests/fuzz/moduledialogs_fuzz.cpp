// Feeds arbitrary bytes to the ESI description reader as a device description file and reads every slot
// module as the module channel dialogs do: the channel count they build, and the per-channel start
// parameters loaded, written back and loaded again to the same values.

#include "ladrion/ethercat/modulechannels.h"

#include "baslet/fieldbus/ethercatdevice.h"
#include "dobrin/esidescription.h"

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto esi = dobrin::CEsiDescription::Parse(bytes, QStringLiteral("fuzz.xml"));
    if (!esi)
        return 0;
    for (const pugi::xml_node& device : esi->Devices()) {
        tagEtherCATSlaveInfo identity = esi->Identity(device);
        for (tagEtherCATModule& module : identity.lstModules.arrModules) {
            const int channels = ModuleChannelCount(module);
            if (channels < 0 || channels > kMaxModuleChannels)
                __builtin_trap(); // a count the dialogs cannot build
            // The analog dialogs read classes 0 to 2, the temperature dialog 1 to 7.
            std::array<ChannelValues, 7> values;
            std::array<ChannelValues*, 7> arrays{};
            for (size_t k = 0; k < values.size(); ++k) {
                values[k].assign(size_t(channels), 0);
                arrays[k] = &values[k];
            }
            // Loaded, written back and loaded again, the dialogs' values stay what they were.
            for (const int first : {0, 1}) {
                ReadChannelParams(module, channels, arrays, first);
                const std::array<ChannelValues, 7> loaded = values;
                tagEtherCATModule written = module;
                WriteChannelParams(written, channels, arrays, first);
                if (written.lstStartParam.size() != module.lstStartParam.size())
                    __builtin_trap(); // parameters are never added or removed
                ReadChannelParams(written, channels, arrays, first);
                if (values != loaded)
                    __builtin_trap();
            }
        }
    }
    return 0;
}
