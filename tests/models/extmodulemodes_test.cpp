// The mode lists of the analog and temperature modules carry the values the module's mode register
// receives, whatever their position in the list.

#include "dobrintestenv.h"

#include <gtest/gtest.h>

namespace {

using namespace dobrintest;

// Lists must match exactly, order included. PX-8AD-I shows why position cannot stand in for the
// value: its modes are 0, 2 and 3, so the entry at index 2 stands for register value 3.
TEST(ExtModuleModesTest, ModeIdsAreTheRegisterValues) {
    const struct {
        const char* model;
        const char* module;
        QList<quint16> in, out;
    } cases[] = {
        {"PX6K", "PX-8AD-I", {0, 2, 3}, {}},
        {"PX8", "PX-8AD-I", {0, 2, 3}, {}},
        {"PX6K", "PX-8AD-V", {0, 1}, {}},
        {"PX6K", "PX-4AM", {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"PX6K", "PX-4DA", {}, {0, 1, 2, 3}},
        {"PX6K", "PX-4PT", {0, 1, 2, 3, 4, 5, 6}, {}},
        {"PX6K", "PX-4PT2", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.module);
        Handle<ISpecModalDobrin> modules = OpenModules(QLatin1String(c.model));
        // Fatal, since all that follows is read through this handle.
        ASSERT_TRUE(modules);
        int closedIn = -1, closedOut = -1;
        QList<quint16> inModes, outModes;
        QStringList inKeys, outKeys;
        ASSERT_TRUE(modules->GetChannelModes(QLatin1String(c.module), closedIn, closedOut, inModes, inKeys,
                                             outModes, outKeys));
        EXPECT_EQ(inModes, c.in);
        EXPECT_EQ(outModes, c.out);
        EXPECT_EQ(inKeys.size(), inModes.size());
        // Started at -1, so 0 proves that the call wrote it, even for PX-4DA, whose input list is
        // empty.
        EXPECT_EQ(closedIn, 0);
    }
}

} // namespace
