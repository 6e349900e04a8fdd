#pragma once
// The small pictures of the channel and switch lists: a shown or hidden state (bitmaps 521 and 523), and
// the add, delete, edit and settings cells of the monitors' channel tables. One drawing each, 16 x 16
// device-independent pixels at twice the resolution.

#include <QPixmap>

enum class GridPicture { shown, hidden, add, remove, edit, settings };

QPixmap DrawGridPicture(GridPicture picture);
// The shown (521) or hidden (523) state.
inline QPixmap ShownStatePicture(bool shown) {
    return DrawGridPicture(shown ? GridPicture::shown : GridPicture::hidden);
}
