#pragma once
// The application object of the IDE benchmarks, made on first use, on the offscreen platform unless
// another one is chosen.

#include <QApplication>

namespace benchapp {

inline QApplication& Application() {
    static int argc = 1;
    static char name[] = "ladrion_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

} // namespace benchapp
