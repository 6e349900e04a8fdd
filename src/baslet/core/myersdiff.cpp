/*
 * Compares two string arrays and stores one code byte per aligned line in m_result. SetStringArr
 * sets aside the common head and tail, searches the middle for a shortest chain of edits, walks
 * that chain back to get the codes and regroups them. GetAlignedPairs later turns the stored codes
 * into index pairs, so SetStringArr has to run first; when it returns 0, the result is empty.
 */
#include "baslet/core/myersdiff.h"

#include <algorithm>
#include <vector>

int CMyersDiff::SetStringArr(const QStringList& first, const QStringList& second) {
    m_result.clear();
    const int n = int(first.size());
    const int m = int(second.size());
    if (n == 0 && m == 0)
        return 0;

    // Common head and tail need no search.
    int head = 0;
    while (head < n && head < m && first[head] == second[head])
        ++head;
    int tail = 0;
    // The tail may not reach into the head: for "x" against "x", "x" the head takes 1 line and the
    // tail 0, otherwise the first array's only line would count twice.
    while (tail < n - head && tail < m - head && first[n - 1 - tail] == second[m - 1 - tail])
        ++tail;
    const int a0 = head, aN = n - head - tail;
    const int b0 = head, bM = m - head - tail;

    // Forward greedy search; trace[d] holds x of every diagonal k = -d..d after d edits.
    std::vector<std::vector<int>> trace;
    const int maxD = std::min(aN + bM, kMaxEditDistance);
    std::vector<int> v(2 * (aN + bM) + 3, 0);
    // Shifts diagonal k = x - y to an index that is never negative. With aN = 2 and bM = 1, off is
    // 4 and the 9 slots take k from -4 to 4.
    const int off = aN + bM + 1;
    int finalD = -1;
    for (int d = 0; d <= maxD && finalD < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x;
            // Continues from the neighbour that got further: from k + 1 by taking a line of second
            // (x stays), from k - 1 by taking a line of first. Round 0 reads the zero at k = 1 and
            // so starts at x = 0.
            if (k == -d || (k != d && v[off + k - 1] < v[off + k + 1]))
                x = v[off + k + 1];
            else
                x = v[off + k - 1] + 1;
            int y = x - k;
            while (x < aN && y < bM && first[a0 + x] == second[b0 + y]) {
                ++x;
                ++y;
            }
            v[off + k] = x;
            if (x >= aN && y >= bM) {
                finalD = d;
                break;
            }
        }
        trace.emplace_back(v.begin() + off - d, v.begin() + off + d + 1);
    }
    if (finalD < 0)
        return 0;

    // Walk back from the end, collecting codes in reverse.
    QByteArray rev;
    int x = aN, y = bM;
    for (int d = finalD; d > 0; --d) {
        const std::vector<int>& prev = trace[d - 1];
        const int k = x - y;
        auto at = [&](int kk) { return prev[kk + (d - 1)]; };
        // Has to make the same choice as the forward search, ties included, or the walk leaves the
        // path that was found.
        const bool down = (k == -d || (k != d && at(k - 1) < at(k + 1)));
        const int prevK = down ? k + 1 : k - 1;
        const int prevX = at(prevK);
        const int prevY = prevX - prevK;
        // Equal lines follow the edit in forward order, so the backward walk records them before
        // it.
        while (x > prevX && y > prevY) {
            rev.append(char(DIFF_BOTH));
            --x;
            --y;
        }
        rev.append(char(down ? DIFF_SECOND_ONLY : DIFF_FIRST_ONLY));
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0) {
        rev.append(char(DIFF_BOTH));
        --x;
        --y;
    }
    std::reverse(rev.begin(), rev.end());

    // Put the first array's lines of each changed stretch ahead of the second's.
    QByteArray body;
    body.reserve(rev.size());
    for (int i = 0; i < rev.size();) {
        if (rev[i] == char(DIFF_BOTH)) {
            body.append(rev[i++]);
            continue;
        }
        int j = i;
        while (j < rev.size() && rev[j] != char(DIFF_BOTH))
            ++j;
        // Counting is enough to regroup a stretch: codes 2, 3, 2 become 3, 2, 2.
        const auto firstOnly = std::count(rev.begin() + i, rev.begin() + j, char(DIFF_FIRST_ONLY));
        body.append(QByteArray(firstOnly, char(DIFF_FIRST_ONLY)));
        body.append(QByteArray((j - i) - firstOnly, char(DIFF_SECOND_ONLY)));
        i = j;
    }

    m_result = QByteArray(head, char(DIFF_BOTH)) + body + QByteArray(tail, char(DIFF_BOTH));
    return 1;
}

QList<std::pair<int, int>> CMyersDiff::GetAlignedPairs() const {
    QList<std::pair<int, int>> pairs;
    int a = 0, b = 0;
    for (qsizetype i = 0; i < m_result.size();) {
        if (m_result[i] == char(DIFF_BOTH)) {
            pairs.append({a++, b++});
            ++i;
            continue;
        }
        qsizetype j = i;
        int firstOnly = 0, secondOnly = 0;
        for (; j < m_result.size() && m_result[j] != char(DIFF_BOTH); ++j)
            (m_result[j] == char(DIFF_FIRST_ONLY) ? firstOnly : secondOnly)++;
        // The shorter side is padded with -1: two lines only in first and one only in second give
        // (a, b) and (a + 1, -1).
        for (int k = 0; k < std::max(firstOnly, secondOnly); ++k)
            pairs.append({k < firstOnly ? a++ : -1, k < secondOnly ? b++ : -1});
        i = j;
    }
    return pairs;
}
