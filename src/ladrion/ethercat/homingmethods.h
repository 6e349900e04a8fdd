#pragma once
// The homing rules of an axis without widgets: the three-state signal codes and their list indexes, the
// CiA 402 methods the signals allow, and the method's picture file.

#include <QList>
#include <QString>

// The signals of the axis record's homing codes, in record order.
enum EnumHomingSignal : int {
    HOME_ORIGIN = 0,
    HOME_Z = 1,
    HOME_POS_LIMIT = 2,
    HOME_NEG_LIMIT = 3,
    HOME_DIRECTION = 4,
    HOME_ORIGIN_DIRECTION = 5,
    HOME_SIGNAL_COUNT = 6,
};

// A stored code (-1 none, 1, 0; stored as unsigned bytes) as its list index 0, 1, 2; anything else is
// none.
int HomingCodeToIndex(quint8 code);
quint8 HomingIndexToCode(int index);

// The methods 1 to 35 the signal list indexes (by EnumHomingSignal) allow, in ascending order; never the
// reserved 15, 16, 31 and 32.
QList<int> OfferedHomingMethods(const int (&indexes)[HOME_SIGNAL_COUNT]);

// The method's picture in the configuration folder: pic/CN or pic/EN by the language, "Home%d.jpg" for a
// pulse axis and "Home%d-N.jpg" for a drive's own homing, else the folder's "Null.jpg"; empty when
// neither file exists.
QString HomingPicturePath(const QString& configFolder, int method, bool driveHoming, bool chinese);
