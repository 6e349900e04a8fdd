// Toggling elements through their variants with the real IL verifier of the IDE.

#include "ldmodelfixture.h"

namespace {

using namespace ldtest;

class LDToggleTest : public LadderModelFixture {
protected:
    QString NameAt(int row, int col) { return doc->GetElemByCoor(row, col)->GetInstructionName(); }
};

TEST_F(LDToggleTest, VariantsCycleAndKeepTheOperand) {
    Draw(*doc->GetLDData(), {QStringLiteral("C:X0 O:Y0")});
    Place(*doc->GetLDData(), CLDElement::ContactUp, 1, 0);
    const struct {
        int row, col;
        QStringList names;
    } cycles[] = {
        {0, 0, {"LDI", "LDP", "LDF", "LD"}},
        {0, 1, {"SET", "RST", "OUT"}},
        {1, 0, {"ED", "EU"}},
    };
    for (const auto& c : cycles) {
        for (const QString& name : c.names) {
            ASSERT_TRUE(doc->ToggleElement(c.row, c.col)) << name.toStdString();
            EXPECT_EQ(NameAt(c.row, c.col), name);
        }
    }
    EXPECT_EQ(doc->GetElemByCoor(0, 0)->GetWholeInstruction(), QStringLiteral("LD X0"));
    EXPECT_EQ(doc->GetElemByCoor(0, 1)->GetWholeInstruction(), QStringLiteral("OUT Y0"));
    // Every toggle is one step; a cell without a variant changes nothing.
    EXPECT_EQ(doc->GetHistory().GetUndoCount(), 9);
    EXPECT_FALSE(doc->ToggleElement(5, 5));
}

} // namespace
