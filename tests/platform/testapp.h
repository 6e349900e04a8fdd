#pragma once
// The one application object of the platform tests that need an event loop.

#include <QCoreApplication>

inline QCoreApplication& TestCoreApp() {
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}
