#pragma once
// The PC's serial ports as the link dialogs list them: every device the system reports (the callers ask
// the serial port module) and every mapped "COM n" whose device exists, as "COMn" in ascending order, each
// with the picture and its device path as the tip. The IDE and the monitor tools list the same ports.

#include <QStringList>

class CBitmapCombo;
class CCISBitmap;

void FillSerialPortList(CBitmapCombo& list, const CCISBitmap* picture, const QStringList& devices);
