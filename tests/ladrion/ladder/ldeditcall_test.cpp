// CALL boxes following a changed parameter list, with the real IL verifier of the IDE.

#include "ldtestsupport.h"

#include "idefixture.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/sharedtypes.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"

namespace {

using namespace ldtest;

// Changes a function block's interface and checks that the CALL boxes using it are rebuilt to
// match. DefineFb() stores the interface in the hub, CallBox() places a box that still has the old
// parameters, and UpdateCallInstructions() brings the two together. The application only borrows
// the fixture's hub, so TearDown takes it back before the fixture is destroyed, and releases the
// verifier before that.
class LDEditCallTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        ASSERT_TRUE(theApp.CreateModelDobrins(QStringLiteral("MR410")));
        theApp.SetDataCenter(&hub);
        ApplyLDGridMetrics(kGrid);
        ASSERT_NE(theApp.GetILVerifier(), nullptr);
        ASSERT_NE(hub.GetStructData(), nullptr);
    }
    void TearDown() override {
        doc.reset();
        theApp.ReleaseILVerifier();
        theApp.SetDataCenter(nullptr);
        ApplyLDGridMetrics({});
        EXPECT_EQ(StopIde(), 0);
        IdeFixture::TearDown();
    }
    // The FB's interface as it is now: members with their directions.
    void DefineFb(const QString& name, const std::vector<std::pair<QString, int>>& members) {
        CVarItem fb;
        fb.m_strName = name;
        for (const auto& [member, direction] : members) {
            CVarItem* item = fb.AddStructMember();
            item->m_strName = member;
            // Members are all INT; only name and direction vary.
            item->SetDataTypeByStr(QStringLiteral("INT"));
            item->m_nIoType = direction;
        }
        ASSERT_TRUE(hub.GetStructData()->AddFbStruct(fb));
    }
    CLDElementPtr CallBox(int row, const QString& text, const QStringList& params) {
        CLDElementPtr box = PlaceBox(*doc->GetLDData(), row, 1, 4);
        box->m_strText = text;
        box->m_arrParamName = params;
        // Old parameters all start as inputs, so an output direction found after the update must
        // come from the new definition.
        box->m_arrParamIO = QList<uint32_t>(params.size(), uint32_t(PARAM_IO_IN));
        return box;
    }

    CDataManageCenter hub;
    std::unique_ptr<CLDDoc> doc = std::make_unique<CLDDoc>();
};

TEST_F(LDEditCallTest, BoxesTakeTheNewParametersAndKeepTheirOperandsByName) {
    // Scratch is a temporary and gets no place in the box; the other three become parameters in
    // the order of definition.
    DefineFb(QStringLiteral("FB_Mixer"), {{QStringLiteral("Speed"), PARAM_IO_IN},
                                          {QStringLiteral("Scratch"), PARAM_IO_TEMP},
                                          {QStringLiteral("Done"), PARAM_IO_OUT},
                                          {QStringLiteral("Level"), PARAM_IO_IN}});
    Draw(*doc->GetLDData(), {QStringLiteral("C:X0"), QStringLiteral("."), QStringLiteral("."),
                             QStringLiteral("."), QStringLiteral("C:X1")});
    CallBox(0, QStringLiteral("CALL FB_Mixer:m1 D0 D1"), {QStringLiteral("LEVEL"), QStringLiteral("Old")});
    CallBox(4, QStringLiteral("CALL fb_mixer:m2 D5 D6"), {QStringLiteral("Done"), QStringLiteral("Speed")});
    const CLDElementPtr other = CallBox(8, QStringLiteral("CALL FB_Other:o D9"), {QStringLiteral("Speed")});
    // A position away from all boxes, to show that the update leaves the cursor where it was.
    doc->SetCursor(12, 9);

    // Spelled unlike the definition and both boxes, so the match has to ignore case.
    doc->UpdateCallInstructions(QStringLiteral("fb_MIXER"));

    const CLDElementPtr first = doc->GetElemByCoor(0, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_strText, QStringLiteral("CALL FB_Mixer:m1 ?? ?? D0"));
    EXPECT_EQ(first->m_arrParamName, (QStringList{"Speed", "Done", "Level"}));
    EXPECT_EQ(first->m_arrParamIO, (QList<uint32_t>{PARAM_IO_IN, PARAM_IO_OUT, PARAM_IO_IN}));
    // Done had D5 and Speed D6, so they swap places, and Level is new. The block name stays as it
    // was typed in the box.
    EXPECT_EQ(doc->GetElemByCoor(4, 1)->m_strText, QStringLiteral("CALL fb_mixer:m2 D6 D5 ??"));
    // The same element, not an equal copy: a box that calls another block is not replaced.
    EXPECT_EQ(doc->GetElemByCoor(8, 1), other);
    EXPECT_EQ(other->m_strText, QStringLiteral("CALL FB_Other:o D9"));
    EXPECT_EQ(doc->GetHistory().GetUndoCount(), 2) << "one step per box";
    EXPECT_EQ(doc->GetCursor(), tagCoordinate(12, 9));

    ASSERT_TRUE(doc->Undo());
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->GetElemByCoor(0, 1)->m_strText, QStringLiteral("CALL FB_Mixer:m1 D0 D1"));
    // A unit without a structure changes nothing.
    doc->UpdateCallInstructions(QStringLiteral("FB_None"));
    // Both steps were undone above, so a count of 0 shows that the unknown name added none.
    EXPECT_EQ(doc->GetHistory().GetUndoCount(), 0);
}

} // namespace
