#pragma once
// The side-by-side order of two variable tables in the compare views, shared by the local table and
// the variable sets: rows are aligned by name (case ignored), a changed stretch pairs its rows in order
// as changed, and a row without a partner faces a placeholder. Tables too different to align (or both
// empty) become one changed stretch, so that no variable is lost.

#include "baslet/core/lvtlist.h"
#include "baslet/core/myersdiff.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

// name(item) gives the row's name, same(a, b) whether two rows of one name are equal, mark(item, code)
// sets a row's compare mark (CLVTItem::MARK_*). Both tables are reordered in place.
template <typename Item, typename Name, typename Same, typename Mark>
void AlignForCompare(std::vector<std::unique_ptr<Item>>& left, std::vector<std::unique_ptr<Item>>& right,
                     Name name, Same same, Mark mark) {
    QStringList leftNames, rightNames;
    for (const auto& item : left)
        leftNames.append(name(*item).toUpper());
    for (const auto& item : right)
        rightNames.append(name(*item).toUpper());
    CMyersDiff diff;
    QList<std::pair<int, int>> pairs; // (right, left), -1 for none
    if (diff.SetStringArr(rightNames, leftNames)) {
        pairs = diff.GetAlignedPairs();
    } else {
        const int rows = int(std::max(left.size(), right.size()));
        for (int k = 0; k < rows; ++k)
            pairs.append({k < int(right.size()) ? k : -1, k < int(left.size()) ? k : -1});
    }
    auto placeholder = [&](quint8 code) {
        auto item = std::make_unique<Item>();
        mark(*item, quint8(CLVTItem::MARK_PLACEHOLDER | code));
        return item;
    };
    std::vector<std::unique_ptr<Item>> newLeft, newRight;
    for (const auto& [r, l] : pairs) {
        if (l >= 0 && r >= 0) {
            const quint8 code =
                same(*left[size_t(l)], *right[size_t(r)]) ? CLVTItem::MARK_EQUAL : CLVTItem::MARK_CHANGED;
            mark(*left[size_t(l)], code);
            mark(*right[size_t(r)], code);
            newLeft.push_back(std::move(left[size_t(l)]));
            newRight.push_back(std::move(right[size_t(r)]));
        } else if (l >= 0) {
            mark(*left[size_t(l)], CLVTItem::MARK_LEFT_ONLY);
            newLeft.push_back(std::move(left[size_t(l)]));
            newRight.push_back(placeholder(CLVTItem::MARK_LEFT_ONLY));
        } else {
            mark(*right[size_t(r)], CLVTItem::MARK_RIGHT_ONLY);
            newRight.push_back(std::move(right[size_t(r)]));
            newLeft.push_back(placeholder(CLVTItem::MARK_RIGHT_ONLY));
        }
    }
    left = std::move(newLeft);
    right = std::move(newRight);
}
