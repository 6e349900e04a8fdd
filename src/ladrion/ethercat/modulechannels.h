#pragma once
// How the module channel dialogs read a slot module of a device description, without widgets: the channel
// count the description gives, limited to what a dialog can show, and the per-channel start parameters.

#include <QtGlobal>

#include <span>
#include <vector>

struct tagEtherCATModule;
struct tagStartParam;

// The most channels an analog or temperature module dialog builds (its modules have 4 or 8); a device
// file that gives more is told about, and only these are shown.
inline constexpr int kMaxModuleChannels = 16;

// The module's channel count, at most kMaxModuleChannels.
int ModuleChannelCount(const tagEtherCATModule& module);
// Whether the device file's channel count is more than a dialog shows.
bool ModuleChannelsCapped(const tagEtherCATModule& module);

// The channel of a start parameter (sub-index - 1), or -1 for sub-index 0 or above the limit.
int ParamChannel(const tagStartParam& param, int limit);
// The parameter's class: its index AND 0x800F, the same for every slot.
quint16 ParamClass(const tagStartParam& param);

// The per-channel values of the start-parameter classes 0x8000 + first, + first + 1 and so on, one array
// each of channels entries: a parameter of sub-index 1 to channels loads its array's entry of channel
// sub-index - 1 and is written from it; parameters are never added or removed.
using ChannelValues = std::vector<qint32>;
void ReadChannelParams(const tagEtherCATModule& module, int channels, std::span<ChannelValues* const> arrays,
                       int first = 0);
void WriteChannelParams(tagEtherCATModule& module, int channels, std::span<ChannelValues* const> arrays,
                        int first = 0);
