/*
 * Checks the names FormatIoTargetName builds from a kind and an index, with X and Y indexes
 * printed in octal: 15 gives X17.
 */
#include "baslet/fieldbus/iotargetname.h"

#include <gtest/gtest.h>

namespace {

TEST(IoTargetName, ElementByKindWithOctalInputsAndOutputs) {
    // An axis kind includes the axis number: IO_TARGET_AXIS | 2 with index 5 gives Axis[2]-5.
    const struct {
        quint32 kind;
        quint32 index;
        const char* name;
    } cases[] = {
        {IO_TARGET_D, 10, "D10"}, {IO_TARGET_R, 5, "R5"},
        {IO_TARGET_W, 3, "W3"},   {IO_TARGET_X, 15, "X17"},
        {IO_TARGET_Y, 8, "Y10"},  {IO_TARGET_M, 100, "M100"},
        {IO_TARGET_S, 20, "S20"}, {IO_TARGET_NONE, 4, "None"},
        {8, 4, "None"},           {IO_TARGET_AXIS | 2, 5, "Axis[2]-5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatIoTargetName(c.kind, c.index), QString::fromLatin1(c.name))
            << c.kind << " " << c.index;
}

} // namespace
