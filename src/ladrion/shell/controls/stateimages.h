#pragma once
// The picture of a shown or hidden state (bitmaps 521 and 523), one drawing for every list that switches
// something on and off by a click on it.

#include <QPixmap>

// 16 x 16 device-independent pixels at twice the resolution.
QPixmap ShownStatePicture(bool shown);
