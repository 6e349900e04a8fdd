// The four exports of a model description library and its language selector. Each library is
// this file with its own resource table.

#include "models/modelresource.h"
#include "models/utf8decode.h"

#include <algorithm>
#include <cstring>
#include <memory>

#define MODEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The one text the library holds: every export overwrites it and returns its characters. It is
// allocated once for the largest resource, so a pointer returned earlier shows the newest text,
// never freed memory.
std::unique_ptr<char16_t[]> g_held;
std::size_t g_heldLength = 0;

// The description language of the calling thread (the platform picked resources per thread). Kept
// in the static TLS block: a block allocated on demand for a loaded library trips the leak checker's
// walk of the threads at exit.
thread_local int t_language __attribute__((tls_model("initial-exec"))) = 2052;

const ModelResource* FindVariant(int id, int language) {
    for (int i = 0; i < kModelResourceCount; ++i)
        if (kModelResources[i].id == id && kModelResources[i].language == language)
            return &kModelResources[i];
    return nullptr;
}

// Exact language, then English, then Chinese (PRC).
const ModelResource* FindResource(int id) {
    for (int language : {t_language, 1033, 2052})
        if (const ModelResource* res = FindVariant(id, language))
            return res;
    return nullptr;
}

void AllocateHeldText() {
    if (g_held)
        return;
    unsigned largest = 0;
    for (int i = 0; i < kModelResourceCount; ++i)
        largest = kModelResources[i].size > largest ? kModelResources[i].size : largest;
    g_held = std::make_unique_for_overwrite<char16_t[]>(std::size_t(largest) + 1);
    g_held[0] = u'\0';
}

const char16_t* Serve(int id) {
    const ModelResource* res = FindResource(id);
    if (!res)
        return nullptr; // the held text keeps what it held
    AllocateHeldText();
    g_heldLength = 0;
    // The first three bytes are the byte-order mark. Text that does not convert stays empty.
    if (res->size > 3) {
        const unsigned char* text = res->data + 3;
        const std::size_t size = res->size - 3;
        const std::size_t units = DecodeUtf8(text, size, g_held.get());
        if (units != kUtf8Invalid) {
            g_heldLength = units;
            // The text ends at its first NUL character, if it holds one.
            if (std::memchr(text, 0, size))
                g_heldLength =
                    std::size_t(std::find(g_held.get(), g_held.get() + units, u'\0') - g_held.get());
        }
    }
    g_held[g_heldLength] = u'\0';
    return g_held.get();
}

} // namespace

MODEL_EXPORT const char16_t* GetModuleIdentifier(int* id) {
    if (id)
        *id = kModelNumber;
    return Serve(kResModuleIdentifier);
}

MODEL_EXPORT const char16_t* ReadHardwareInfo() {
    return Serve(kResHardwareConfig);
}

MODEL_EXPORT const char16_t* ReadIstructionInfo() {
    return Serve(kResInstructionDescrib);
}

MODEL_EXPORT const char16_t* ReadSpecModalInfo() {
    return Serve(kResSpecModules);
}

// Selects the description language of the calling thread (a Windows language id).
MODEL_EXPORT void SetDescriptionLanguage(int language) {
    t_language = language;
}
