// The four exports of a model description library and its language selector. Each library is
// this file with its own resource table.

#include "models/modelresource.h"
#include "models/utf8decode.h"

#include <string>

#define MODEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The one text the library holds: every export overwrites it and returns its characters.
std::u16string g_held;

// The description language of the calling thread (the platform picked resources per thread).
thread_local int t_language = 2052;

const ModelResource* FindVariant(int id, int language)
{
    for (int i = 0; i < kModelResourceCount; ++i)
        if (kModelResources[i].id == id && kModelResources[i].language == language)
            return &kModelResources[i];
    return nullptr;
}

// Exact language, then English, then Chinese (PRC).
const ModelResource* FindResource(int id)
{
    for (int language : {t_language, 1033, 2052})
        if (const ModelResource* res = FindVariant(id, language))
            return res;
    return nullptr;
}

// The held text is sized once for the largest resource, so that every call reuses one buffer:
// a pointer returned earlier shows the newest text, never freed memory.
void ReserveHeldText()
{
    if (g_held.capacity() > 0)
        return;
    unsigned largest = 1;
    for (int i = 0; i < kModelResourceCount; ++i)
        largest = kModelResources[i].size > largest ? kModelResources[i].size : largest;
    g_held.reserve(largest);
}

const char16_t* Serve(int id)
{
    const ModelResource* res = FindResource(id);
    if (!res)
        return nullptr; // the held text keeps what it held
    ReserveHeldText();
    g_held.clear();
    // The first three bytes are the byte-order mark. Text that does not convert stays empty.
    if (res->size > 3 && DecodeUtf8(res->data + 3, res->size - 3, g_held)) {
        const auto nul = g_held.find(u'\0');
        if (nul != std::u16string::npos)
            g_held.resize(nul);
    }
    return g_held.c_str();
}

} // namespace

MODEL_EXPORT const char16_t* GetModuleIdentifier(int* id)
{
    if (id)
        *id = kModelNumber;
    return Serve(kResModuleIdentifier);
}

MODEL_EXPORT const char16_t* ReadHardwareInfo()
{
    return Serve(kResHardwareConfig);
}

MODEL_EXPORT const char16_t* ReadIstructionInfo()
{
    return Serve(kResInstructionDescrib);
}

MODEL_EXPORT const char16_t* ReadSpecModalInfo()
{
    return Serve(kResSpecModules);
}

// Selects the description language of the calling thread (a Windows language id).
MODEL_EXPORT void SetDescriptionLanguage(int language)
{
    t_language = language;
}
