// The homing method filter over the signal and direction list indexes, the codes and the picture files.

#include "ladrion/ethercat/homingmethods.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One row of the filter table. The expected methods must be listed in the order the filter returns
// them, because the lists are compared element by element.
struct FilterCase {
    const char* name;
    int indexes[HOME_SIGNAL_COUNT]; // origin, Z, positive limit, negative limit, direction, origin direction
    QList<int> methods;
};

// Counts up from 1 to 35, so the result is ascending like the hand-written rows; AllBut({15, 16,
// 31, 32}) gives 31 methods.
QList<int> AllBut(std::initializer_list<int> removed) {
    QList<int> methods;
    for (int m = 1; m <= 35; ++m)
        if (!std::count(removed.begin(), removed.end(), m))
            methods << m;
    return methods;
}

TEST(HomingMethodsTest, SignalsFilterTheMethods) {
    // Index 0 leaves a signal out of the filter, so six zeros offer everything but the reserved
    // numbers. Z at 1 alone keeps 1 to 14, 33 and 34, while Z and the negative limit both at 2
    // keep 18 to 26 and 35.
    const std::vector<FilterCase> cases{
        {"nothing chosen", {0, 0, 0, 0, 0, 0}, AllBut({15, 16, 31, 32})},
        {"a new axis", {2, 2, 2, 2, 1, 1}, {35}},
        {"origin and Z, origin direction 2", {1, 1, 0, 0, 0, 2}, {4, 5, 8, 10, 11, 13}},
        {"origin and Z, positive, origin direction 1", {1, 1, 0, 0, 2, 1}, {3, 7, 9}},
        {"no Z, no negative limit", {0, 2, 0, 2, 0, 0}, {18, 19, 20, 21, 22, 23, 24, 25, 26, 35}},
        {"Z, no origin, no negative limit, negative", {2, 1, 1, 2, 1, 0}, {33}},
        {"Z only", {0, 1, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 33, 34}},
    };
    for (const FilterCase& c : cases) {
        const QList<int> methods = OfferedHomingMethods(c.indexes);
        EXPECT_EQ(methods, c.methods) << c.name;
        // Checked apart from the table, so a reserved number put into an expected row by mistake
        // still fails.
        for (int reserved : {15, 16, 31, 32})
            EXPECT_FALSE(methods.contains(reserved)) << c.name;
    }
}

// Code 0 is a choice of its own at index 2, while none is stored as 0xFF. An unknown code does not
// survive the round trip: 7 becomes index 0, which goes back as 0xFF.
TEST(HomingMethodsTest, CodesAndIndexes) {
    EXPECT_EQ(HomingCodeToIndex(0xFF), 0);
    EXPECT_EQ(HomingCodeToIndex(1), 1);
    EXPECT_EQ(HomingCodeToIndex(0), 2);
    EXPECT_EQ(HomingCodeToIndex(7), 0) << "any other code is none";
    EXPECT_EQ(HomingIndexToCode(0), 0xFF);
    EXPECT_EQ(HomingIndexToCode(1), 1);
    EXPECT_EQ(HomingIndexToCode(2), 0);
}

TEST(HomingMethodsTest, PictureByLanguageAndKindWithNullAsFallback) {
    QTemporaryDir config;
    // Creates an empty file with its folders, since only the paths are compared. A failed
    // assertion here leaves the lambda, not the test.
    const auto put = [&](const QString& relative) {
        QDir().mkpath(QFileInfo(config.filePath(relative)).path());
        QFile file(config.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    put(u"pic/EN/Home3.jpg"_qs);
    put(u"pic/EN/Home3-N.jpg"_qs);
    put(u"pic/EN/Null.jpg"_qs);
    put(u"pic/CN/Home3-N.jpg"_qs);
    EXPECT_EQ(HomingPicturePath(config.path(), 3, false, false), config.filePath(u"pic/EN/Home3.jpg"_qs));
    EXPECT_EQ(HomingPicturePath(config.path(), 3, true, false), config.filePath(u"pic/EN/Home3-N.jpg"_qs));
    EXPECT_EQ(HomingPicturePath(config.path(), 3, true, true), config.filePath(u"pic/CN/Home3-N.jpg"_qs));
    EXPECT_EQ(HomingPicturePath(config.path(), 4, true, false), config.filePath(u"pic/EN/Null.jpg"_qs));
    // The fallback stays within the language's folder: EN has a Null.jpg, yet CN gets an empty
    // path.
    EXPECT_EQ(HomingPicturePath(config.path(), 4, false, true), QString()) << "no Null.jpg in CN";
    // The method number counts in its low byte.
    EXPECT_EQ(HomingPicturePath(config.path(), 0x103, false, false), config.filePath(u"pic/EN/Home3.jpg"_qs));
}

} // namespace
