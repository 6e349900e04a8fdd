/*
 * Moves the per-channel start parameters of a module into arrays and back, and limits its channel
 * count. Reading and writing find the array entry through the same helper, so a value returns to
 * the parameter it came from; parameters without an entry are left alone.
 */
#include "ladrion/ethercat/modulechannels.h"

#include "baslet/fieldbus/ethercatdevice.h"

#include <algorithm>

int ModuleChannelCount(const tagEtherCATModule& module) {
    // Limited while still unsigned, so a huge count cannot turn negative in the cast.
    return int(std::min<quint32>(module.ChannelCount(), quint32(kMaxModuleChannels)));
}

bool ModuleChannelsCapped(const tagEtherCATModule& module) {
    return module.ChannelCount() > quint32(kMaxModuleChannels);
}

int ParamChannel(const tagStartParam& param, int limit) {
    return param.bySub >= 1 && param.bySub <= limit ? int(param.bySub) - 1 : -1;
}

quint16 ParamClass(const tagStartParam& param) {
    // For example, 0x8012 and 0x8022 both give 0x8002.
    return param.wIndex & 0x800F;
}

namespace {

// The array entry a parameter stands for, or nullptr.
qint32* EntryOf(const tagStartParam& param, int channels, std::span<ChannelValues* const> arrays, int first) {
    const int c = ParamChannel(param, channels);
    // Signed on purpose: a class below the first one gives a negative number and is refused. With
    // first 1, class 0x8002 selects array 1.
    const int k = int(ParamClass(param)) - 0x8000 - first;
    if (c < 0 || k < 0 || k >= int(arrays.size()) || size_t(c) >= arrays[size_t(k)]->size())
        return nullptr;
    return &(*arrays[size_t(k)])[size_t(c)];
}

} // namespace

void ReadChannelParams(const tagEtherCATModule& module, int channels, std::span<ChannelValues* const> arrays,
                       int first) {
    for (const tagStartParam& param : module.lstStartParam)
        if (qint32* entry = EntryOf(param, channels, arrays, first))
            *entry = qint32(param.dwValue);
}

void WriteChannelParams(tagEtherCATModule& module, int channels, std::span<ChannelValues* const> arrays,
                        int first) {
    for (tagStartParam& param : module.lstStartParam)
        if (const qint32* entry = EntryOf(param, channels, arrays, first))
            param.dwValue = quint32(*entry);
}
