#pragma once

#include <QString>
#include <QtGlobal>

// One trace channel: an element address, "AXIS" and an axis number, or a variable's name followed by "#"
// and its element address in eight hexadecimal digits.
struct tagOscilloElem {
    QString strName;
    quint16 wAxisParam = 0;
    quint32 dwDataType = 0; // EnumZQMDataType
    quint32 dwColor = 0;    // RGB
    double dOffset = 0;
    double dScale = 0;
    qint32 bVisible = 0;

    bool operator==(const tagOscilloElem&) const = default;
};
