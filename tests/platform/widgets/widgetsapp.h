#pragma once
// The one application object of the platform widget tests.

#include <QApplication>

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "platform_widgets_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
