#pragma once
// Line difference of two string arrays (Myers' O(ND) greedy algorithm).

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <utility>

class CMyersDiff {
public:
    // Result codes, one byte per aligned line.
    enum : char { DIFF_BOTH = 0, DIFF_SECOND_ONLY = 2, DIFF_FIRST_ONLY = 3 };

    CMyersDiff() = default;
    ~CMyersDiff() = default;

    // 0 when both arrays are empty or the difference is too large to compute, otherwise 1.
    int SetStringArr(const QStringList& first, const QStringList& second);
    // One byte per aligned line from the first line on; within a changed stretch the lines of the
    // first array come before those of the second.
    void GetCmpResult(QByteArray& result) const { result = m_result; }
    // The result as side-by-side lines: (index in first or -1, index in second or -1). Within a changed
    // stretch the k-th line only in the first array faces the k-th line only in the second.
    QList<std::pair<int, int>> GetAlignedPairs() const;

    // Edit distances above this are refused: the trace grows with its square.
    static constexpr int kMaxEditDistance = 4096;

private:
    QByteArray m_result;
};
