#pragma once
// Lines of a text written out in a test.

#include <QString>
#include <QStringList>

inline QStringList Lines(const char* text) {
    return QString::fromLatin1(text).split(QLatin1Char('\n'));
}
