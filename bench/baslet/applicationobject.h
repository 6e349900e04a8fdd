#pragma once
// The one application object of a benchmark program, made on first use, on the offscreen platform unless
// another one is chosen. Every benchmark of a program asks for the same kind (a second would abort). It is
// never destroyed: destroyed at exit, after main, it would run Qt's clean-up routines over Qt's own global
// objects made after it and already gone, which crashes a program that showed the IDE's widgets.

#include <QCoreApplication>

namespace benchapp {

template <typename App> App& TheApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static App* application = new App(argc, argv);
    return *application;
}

} // namespace benchapp
