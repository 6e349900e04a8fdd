/*
 * Gathers single register uses into runs and searches those runs for overlaps and free space. The
 * searches go through the list from the start, ignore the case of the letters and count both ends
 * of a range as used.
 */
#include "baslet/core/usedranges.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <set>

UsedRanges MakeUsedRanges(const QList<tagUsedNumber>& uses) {
    // The hash has no dependable order, so the users are listed apart as they first appear.
    QStringList order;
    QHash<QString, std::map<QString, std::set<qint32>>> numbers;
    for (const tagUsedNumber& use : uses) {
        if (!numbers.contains(use.strUser))
            order << use.strUser;
        // The set sorts the numbers and drops duplicates: 7, 2, 1, 2, 3 become the runs 1..3 and
        // 7..7.
        numbers[use.strUser][use.strLetters.toUpper()].insert(use.nNumber);
    }
    UsedRanges ranges;
    for (const QString& user : std::as_const(order)) {
        for (const auto& [letters, set] : numbers[user]) {
            for (auto it = set.begin(); it != set.end();) {
                tagUsedRange range{letters, *it, *it, user};
                for (++it; it != set.end() && *it == range.nLast + 1; ++it)
                    range.nLast = *it;
                ranges.append(range);
            }
        }
    }
    return ranges;
}

QStringList RangeUsers(const UsedRanges& used, const QString& letters, qint32 first, qint32 last) {
    QStringList users;
    for (const tagUsedRange& range : used) {
        if (range.strLetters.compare(letters, Qt::CaseInsensitive) == 0 && range.nFirst <= last &&
            range.nLast >= first && !users.contains(range.strUser))
            users << range.strUser;
    }
    return users;
}

// Jumps past whatever blocks the candidate. For count 4 from 0 with 2..5 and 4..9 used, 0..3 meets
// the first range, 6..9 the second, and 10 is returned. No start is missed, since each one skipped
// would still meet the blocking range.
qint32 FirstFreeStart(const UsedRanges& used, const QString& letters, qint32 from, qint32 last,
                      qint32 count) {
    qint32 start = from;
    while (count > 0 && start + count - 1 <= last) {
        // The used range that ends furthest among those the candidate meets; none: the candidate is free.
        qint32 blockedTo = -1;
        for (const tagUsedRange& range : used) {
            if (range.strLetters.compare(letters, Qt::CaseInsensitive) == 0 &&
                range.nFirst <= start + count - 1 && range.nLast >= start)
                blockedTo = std::max(blockedTo, range.nLast);
        }
        // -1 means that nothing was met, which relies on register numbers being zero or above.
        if (blockedTo < 0)
            return start;
        start = blockedTo + 1;
    }
    return -1;
}
