#pragma once
// Bytes written out by hand in tests: Bytes({0xFF, 0xFE, 0x41}).

#include <QByteArray>

#include <initializer_list>

inline QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}
