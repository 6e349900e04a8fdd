#pragma once
// The pictures of the parameter table, 20 x 20 pixels: the transfer states of a parameter (not transferred,
// cancelled, transferred, failed), the hidden and shown states of a register's bit fields, and the mark of
// a bit-field row. Drawn rather than loaded, so that they follow the screen's scale.

#include <QIcon>

namespace qelm {

constexpr int kStateImageCount = 7;
constexpr int kStateImageSize = 20;

// The picture of an index 0-6; a null icon for any other.
QIcon StateImage(int index);

} // namespace qelm
