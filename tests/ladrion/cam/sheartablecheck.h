#pragma once
// The points of a generated shear table against the worked values of a test.

#include "ladrion/cam/sheartable.h"

#include <gtest/gtest.h>

#include <vector>

struct ShearPoint {
    double x, y, v;
    int shape;
};

inline void ExpectPoints(const ShearTable& table, const std::vector<ShearPoint>& expected,
                         double tolerance = 1e-4) {
    ASSERT_EQ(table.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(table.points[i].dMaster, expected[i].x, tolerance);
        EXPECT_NEAR(table.points[i].dSlave, expected[i].y, tolerance);
        EXPECT_NEAR(table.points[i].dSlope, expected[i].v, tolerance);
        EXPECT_EQ(table.points[i].byShape, expected[i].shape);
    }
}
