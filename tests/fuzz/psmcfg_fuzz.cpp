// Feeds arbitrary bytes to the Portsmith project reader, from disk and as an image come over the link. A read
// either succeeds or fails without a crash; a project that reads writes an image that is intact and reads
// back equal.

#include "fuzzinput.h"

#include "tools/portsmith/core/portsmithdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::ToByteArray(data, size);
    portsmith::CPortsmithProjectData::ImageIntact(bytes);
    portsmith::CPortsmithProjectData project;
    if (!project.OpenFile(fuzz::AsFile(bytes)))
        return 0;
    if (project.m_arrModules.size() > 255)
        __builtin_trap();
    const QByteArray image = project.Image();
    if (!portsmith::CPortsmithProjectData::ImageIntact(image))
        __builtin_trap();
    portsmith::CPortsmithProjectData back;
    if (!back.OpenFile(fuzz::AsFile(image, QStringLiteral("again"))) ||
        back.m_arrModules != project.m_arrModules)
        __builtin_trap();
    return 0;
}
