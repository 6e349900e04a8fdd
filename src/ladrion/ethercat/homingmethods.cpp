/*
 * Converts homing signal codes to list indexes and back, works out which homing methods a set of
 * signals allows, and finds a method's picture. The methods are found by elimination: all start as
 * allowed, and each signal then strikes out those it rules out. The functions keep no state, so
 * they can be called in any order.
 */
#include "ladrion/ethercat/homingmethods.h"

#include "platform/formatter.h"

#include <QDir>
#include <QFileInfo>

#include <bitset>
#include <initializer_list>

namespace {

using MethodSet = std::bitset<36>; // bit n: method n

void Remove(MethodSet& set, std::initializer_list<int> methods) {
    for (int method : methods)
        set.reset(size_t(method));
}

void RemoveRange(MethodSet& set, int first, int last) {
    for (int method = first; method <= last; ++method)
        set.reset(size_t(method));
}

} // namespace

// The stored -1 arrives as the byte 255 and falls to the default, as does any unknown code.
int HomingCodeToIndex(quint8 code) {
    switch (code) {
    case 1:
        return 1;
    case 0:
        return 2;
    default:
        return 0;
    }
}

// The reverse of HomingCodeToIndex; an index other than 1 or 2 gives 255, the byte form of -1.
quint8 HomingIndexToCode(int index) {
    switch (index) {
    case 1:
        return 1;
    case 2:
        return 0;
    default:
        return 0xFF;
    }
}

// A signal at index 0 strikes out nothing, and striking a method twice is harmless. With Z at 1,
// methods 1 to 14, 33 and 34 remain; origin at 2 leaves 1, 2, 33 and 34; positive limit at 2 drops
// 2; direction at 2 drops 1 and 33, so only 34 is offered.
QList<int> OfferedHomingMethods(const int (&indexes)[HOME_SIGNAL_COUNT]) {
    MethodSet set;
    for (int method = 1; method <= 35; ++method)
        set.set(size_t(method));
    Remove(set, {15, 16, 31, 32});
    if (indexes[HOME_Z] == 1) {
        RemoveRange(set, 17, 30);
        Remove(set, {35});
    } else if (indexes[HOME_Z] == 2) {
        RemoveRange(set, 1, 14);
        Remove(set, {33, 34});
    }
    if (indexes[HOME_ORIGIN] == 1) {
        Remove(set, {1, 2, 17, 18, 33, 34, 35});
        // The origin direction counts only while the origin signal is at index 1.
        if (indexes[HOME_ORIGIN_DIRECTION] == 2)
            Remove(set, {3, 6, 7, 9, 12, 14, 19, 22, 23, 25, 28, 30});
        else if (indexes[HOME_ORIGIN_DIRECTION] == 1)
            Remove(set, {4, 5, 8, 10, 11, 13, 20, 21, 24, 26, 27, 29});
    } else if (indexes[HOME_ORIGIN] == 2) {
        RemoveRange(set, 3, 14);
        RemoveRange(set, 19, 30);
    }
    if (indexes[HOME_POS_LIMIT] == 2)
        Remove(set, {2, 7, 8, 9, 10, 18, 23, 24, 25, 26});
    if (indexes[HOME_NEG_LIMIT] == 2)
        Remove(set, {1, 11, 12, 13, 14, 17, 27, 28, 29, 30});
    if (indexes[HOME_DIRECTION] == 2)
        Remove(set, {1, 5, 6, 11, 12, 13, 14, 17, 21, 22, 27, 28, 29, 30, 33});
    else if (indexes[HOME_DIRECTION] == 1)
        Remove(set, {2, 3, 4, 7, 8, 9, 10, 18, 19, 20, 23, 24, 25, 26, 34});
    QList<int> methods;
    for (int method = 1; method <= 35; ++method)
        if (set.test(size_t(method)))
            methods.append(method);
    return methods;
}

QString HomingPicturePath(const QString& configFolder, int method, bool driveHoming, bool chinese) {
    const QDir folder(QDir(configFolder).filePath(chinese ? u"pic/CN"_qs : u"pic/EN"_qs));
    // Only the low byte of the method enters the name.
    const QString name =
        platform::FormatText(driveHoming ? u"Home%d-N.jpg"_qs : u"Home%d.jpg"_qs, method & 0xFF);
    for (const QString& file : {name, u"Null.jpg"_qs}) {
        const QString path = folder.filePath(file);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}
