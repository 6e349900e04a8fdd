// Naming the open parameters of a box with fresh variables, on the real model and IL verifier: the names
// offered for declaration, and a declaration the user refuses leaves the box as it was.
#include "ldmodelfixture.h"

#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/operandcheck.h"

namespace {

using namespace ldtest;

class LDAssignParamsTest : public LadderModelFixture {
protected:
    void SetUp() override {
        LadderModelFixture::SetUp();
        previous =
            SetDefineVariableDialog([this](const tagDefineVarRequest& request, CCustomVarData&, QString&) {
                for (const tagPdoObject& operand : request.operands)
                    offered << operand.strText;
                return false; // the user cancels
            });
        view = new CLDView;
        doc->AddView(view);
        view->resize(800, 600);
    }
    void TearDown() override {
        SetDefineVariableDialog(previous);
        delete view;
        LadderModelFixture::TearDown();
    }

    DefineVariableDialog previous;
    QStringList offered;
    CLDView* view = nullptr;
};

TEST_F(LDAssignParamsTest, OpenParametersAreOfferedFreshNamesAndARefusalAppliesNothing) {
    CLDElementPtr box = Place(*doc->GetLDData(), CLDElement::Inst, 1, 1, u"MOV ?? D1"_qs, 3);
    box->m_bHasParam = 1;
    box->m_arrParamIO = {0, 1};
    box->m_arrParamName = {u"Source Value"_qs, u"Target"_qs};
    view->OnInitialUpdate();
    view->SetFocusCell(tagCoordinate(1, 1), false);

    EXPECT_FALSE(view->AssignOpenParameters());
    EXPECT_EQ(offered, QStringList{u"MOV_SourceValue_0"_qs});
    EXPECT_EQ(doc->GetElemByCoor(1, 1)->GetWholeInstruction(), u"MOV ?? D1"_qs);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
