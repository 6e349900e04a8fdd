/*
 * Maps compare marks to colours and finds the next marked row, ignoring the top bit in both.
 */
#include "ladrion/tables/comparemarks.h"

#include <iterator>

QColor CompareMarkColour(quint8 mark) {
    static const QColor kMarks[] = {QColor(0, 0, 0), QColor(255, 0, 0), QColor(255, 192, 0),
                                    QColor(192, 0, 192)};
    // 0x82 gives index 2, orange; an index past the table falls back to black.
    const int index = mark & 0x7F;
    return index < int(std::size(kMarks)) ? kMarks[index] : kMarks[0];
}

// The walk does not wrap round, and a current of -1 going forward starts at row 0.
int NextDifferentRow(int current, bool forward, int count, const std::function<quint8(int)>& markOf) {
    const int step = forward ? 1 : -1;
    for (int row = current + step; row >= 0 && row < count; row += step) {
        if (markOf(row) & 0x7F)
            return row;
    }
    return -1;
}
