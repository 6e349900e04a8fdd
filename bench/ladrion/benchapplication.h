#pragma once
// The application object of the IDE benchmarks: a widget application.

#include "applicationobject.h"

#include <QApplication>

namespace benchapp {

inline QApplication& Application() {
    return TheApplication<QApplication>();
}

} // namespace benchapp
