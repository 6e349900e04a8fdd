#pragma once
// The application object the widget tests need, created once for the test program.

#include <QApplication>

namespace widgettest {

inline void EnsureApp() {
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "baslet_widgets_tests";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
    }
}

} // namespace widgettest
