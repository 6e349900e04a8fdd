// Toggling elements through their variants with the real IL verifier of the IDE.

#include "ldtestsupport.h"

#include "idefixture.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"

namespace {

using namespace ldtest;

class LDToggleTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        ASSERT_TRUE(theApp.CreateModelDobrins(QStringLiteral("MR410")));
        theApp.SetDataCenter(&hub);
        ApplyLDGridMetrics(kGrid);
        ASSERT_NE(theApp.GetILVerifier(), nullptr);
    }
    void TearDown() override {
        doc.reset();
        theApp.ReleaseILVerifier();
        theApp.SetDataCenter(nullptr);
        ApplyLDGridMetrics({});
        EXPECT_EQ(StopIde(), 0);
        IdeFixture::TearDown();
    }
    QString NameAt(int row, int col) { return doc->GetElemByCoor(row, col)->GetInstructionName(); }

    CDataManageCenter hub;
    std::unique_ptr<CLDDoc> doc = std::make_unique<CLDDoc>();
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
