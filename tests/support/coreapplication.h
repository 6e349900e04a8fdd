#pragma once
// The Qt application that the library tests' event loops and settings need, made once per test program.

#include <QCoreApplication>

inline void EnsureCoreApplication() {
    static int argc = 1;
    static char name[] = "ladrion_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives for the whole test program
}
