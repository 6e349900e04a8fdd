/*
 * Loads a model's shared library on construction and resolves four of its text exports into typed
 * function pointers, which may be called once Ok() has returned true.
 */
#pragma once
// A model library's exports, loaded by path for the benchmarks.

#include "binfolder.h"

#include <QLibrary>
#include <QString>

struct BenchLibrary {
    using TextFn = const char16_t* (*)();
    using IdentifierFn = const char16_t* (*)(int*);

    explicit BenchLibrary(const char* model)
        : lib(ladrion::test::ConfigFile(QLatin1String(model) + QStringLiteral(".so"))) {
        lib.load();
        hardware = reinterpret_cast<TextFn>(lib.resolve("ReadHardwareInfo"));
        instruction = reinterpret_cast<TextFn>(lib.resolve("ReadIstructionInfo"));
        modules = reinterpret_cast<TextFn>(lib.resolve("ReadSpecModalInfo"));
        identifier = reinterpret_cast<IdentifierFn>(lib.resolve("GetModuleIdentifier"));
    }
    // A failed load and a missing export both leave a null pointer, so this one test covers both.
    bool Ok() const { return hardware && instruction && modules && identifier; }

    QLibrary lib;
    TextFn hardware = nullptr, instruction = nullptr, modules = nullptr;
    IdentifierFn identifier = nullptr;
};
