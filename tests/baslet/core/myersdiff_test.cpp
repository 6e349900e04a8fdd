/*
 * Checks CMyersDiff through two calls made in order: SetStringArr takes two string lists and
 * returns 1 or 0, then GetCmpResult fills a byte array with one code per step of the alignment. A
 * table of short word lists pins the exact codes, and a generated pair of number lists is checked
 * by replaying the codes into both inputs. The remaining tests cover a return of 0, for two empty
 * lists and for lists too far apart.
 */
#include "baslet/core/myersdiff.h"

#include <gtest/gtest.h>

namespace {

// SkipEmptyParts turns an empty text into an empty list; a plain split would give one empty line
// and break the firstEmpty and secondEmpty cases.
QStringList Lines(const char* text) {
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

struct DiffCase {
    const char* name;
    const char* first;
    const char* second;
    QByteArray codes; // written by hand: 0 both, 2 second only, 3 first only
};

class MyersDiffCases : public ::testing::TestWithParam<DiffCase> {};

TEST_P(MyersDiffCases, CodesFollowTheAlignment) {
    const DiffCase& c = GetParam();
    CMyersDiff diff;
    ASSERT_EQ(diff.SetStringArr(Lines(c.first), Lines(c.second)), 1);
    QByteArray codes;
    diff.GetCmpResult(codes);
    EXPECT_EQ(codes.toHex(), c.codes.toHex());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MyersDiffCases,
    ::testing::Values(DiffCase{"equal", "a b c", "a b c", QByteArray("\0\0\0", 3)},
                      DiffCase{"insertedInSecond", "a c", "a b c", QByteArray("\0\2\0", 3)},
                      DiffCase{"removedFromFirst", "a b c", "a c", QByteArray("\0\3\0", 3)},
                      DiffCase{"changedLineFirstBeforeSecond", "a x c", "a y c", QByteArray("\0\3\2\0", 4)},
                      DiffCase{"firstEmpty", "", "a b", QByteArray("\2\2", 2)},
                      DiffCase{"secondEmpty", "a b", "", QByteArray("\3\3", 2)},
                      DiffCase{"classicExample", "A B C A B B A", "C B A B A C",
                               // ABCABBA -> CBABAC: -A -B C +B A B -B A +C
                               QByteArray("\3\3\0\2\0\0\3\0\2", 9)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MyersDiff, BothEmptyGivesZeroAndNoResult) {
    CMyersDiff diff;
    EXPECT_EQ(diff.SetStringArr({}, {}), 0);
    // Starts non-empty, so the check also proves that GetCmpResult clears the caller's array.
    QByteArray codes("x");
    diff.GetCmpResult(codes);
    EXPECT_TRUE(codes.isEmpty());
}

TEST(MyersDiff, ResultReplaysBothArrays) {
    // Any valid result must rebuild both inputs; check on a larger mixed case.
    QStringList a, b;
    // For example 1 goes into both lists, 5 only into a, 7 only into b and 35 into neither.
    for (int i = 0; i < 300; ++i) {
        if (i % 7 != 0)
            a << QString::number(i);
        if (i % 5 != 0)
            b << QString::number(i);
    }
    CMyersDiff diff;
    ASSERT_EQ(diff.SetStringArr(a, b), 1);
    QByteArray codes;
    diff.GetCmpResult(codes);
    QStringList ra, rb;
    int i = 0, j = 0, common = 0;
    for (char c : codes) {
        if (c == 0) {
            EXPECT_EQ(a[i], b[j]);
            ra << a[i++];
            rb << b[j++];
            ++common;
        } else if (c == 3) {
            ra << a[i++];
        } else {
            ASSERT_EQ(c, 2);
            rb << b[j++];
        }
    }
    EXPECT_EQ(ra, a);
    EXPECT_EQ(rb, b);
    // Longest common subsequence: numbers divisible by neither 5 nor 7 (minus 0).
    int expected = 0;
    for (int k = 0; k < 300; ++k)
        expected += (k % 5 != 0 && k % 7 != 0);
    // A valid but longer edit script would pass both replays and fail only here.
    EXPECT_EQ(common, expected);
}

TEST(MyersDiff, TooDistantArraysAreRefused) {
    QStringList a, b;
    // No line is shared, so the edit distance is twice kMaxEditDistance.
    for (int i = 0; i < CMyersDiff::kMaxEditDistance; ++i) {
        a << QStringLiteral("a%1").arg(i);
        b << QStringLiteral("b%1").arg(i);
    }
    CMyersDiff diff;
    EXPECT_EQ(diff.SetStringArr(a, b), 0);
}

} // namespace
