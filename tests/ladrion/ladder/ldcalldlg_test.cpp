// The CALL dialog on a project with a subroutine of two parameters and a function block.
#include "calleeunits.h"
#include "ldtestsupport.h"
#include "ldviewfixture.h"

#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/ladder/ldcalldlg.h"
#include "ladrion/ladder/ldoperandtext.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/varitem.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <tuple>

namespace {

class CallDialogTest : public LadderViewFixture {
protected:
    void SetUp() override {
        LadderViewFixture::SetUp();
        AddLadderUnit(FILE_CATEGORY_SUB, u"SUB2"_qs, SubroutineLocals());
        AddLadderUnit(FILE_CATEGORY_FB, u"FB_X"_qs, VarSetLocals(CLVTList::POU_FB));
        // The project's entries changed: leaving discards them.
        Dialogs().ExpectBox(platform::IDNO);
    }
    std::unique_ptr<CLDCallDlg> Open(const QString& text, const QStringList& names = {}) {
        auto dialog = std::make_unique<CLDCallDlg>(doc, theApp.GetProjectFiles(), text, view);
        dialog->SetOperands(names);
        dialog->show();
        QCoreApplication::processEvents();
        return dialog;
    }
    static QStringList Column(CLDCallDlg& dialog, int col) {
        QStringList values;
        for (int row = 1; row < dialog.GetGrid()->Rows(); ++row)
            values << dialog.GetGrid()->TextMatrix(row, col);
        return values;
    }
    static void Ok(CLDCallDlg& dialog) {
        QTest::mouseClick(Control<QPushButton>(&dialog, CScrollDialog::IDOK), Qt::LeftButton);
    }
};

TEST_F(CallDialogTest, ActualsGoToTheFormalNamesTheElementLists) {
    auto dialog = Open(u"CALL SUB2 D0 M5"_qs, {u"SUB2"_qs, u"Speed"_qs, u"Done"_qs});
    EXPECT_EQ(dialog->GetUnitBox()->currentText(), u"SUB2"_qs);
    EXPECT_EQ(Column(*dialog, CLDCallDlg::ColName), (QStringList{u"Speed"_qs, u"Done"_qs})); // no TEMP
    EXPECT_EQ(Column(*dialog, CLDCallDlg::ColValue), (QStringList{u"D0"_qs, u"M5"_qs}));
    EXPECT_FALSE(dialog->GetInstanceEdit()->isVisible());
    // Each heading shows whole ("Actual parameter" outgrows a seventh of the grid).
    const QHeaderView* header = dialog->GetGrid()->horizontalHeader();
    for (int col = 0; col < header->count(); ++col) {
        if (!header->isSectionHidden(col)) {
            EXPECT_GE(header->sectionSize(col), header->sectionSizeHint(col)) << col;
        }
    }
    // The element listed the parameters the other way round.
    auto swapped = Open(u"CALL SUB2 D0 M5"_qs, {u"SUB2"_qs, u"Done"_qs, u"Speed"_qs});
    EXPECT_EQ(Column(*swapped, CLDCallDlg::ColValue), (QStringList{u"M5"_qs, u"D0"_qs}));
}

TEST_F(CallDialogTest, UnitListLeavesOutTheCaller) {
    auto dialog = Open({});
    QStringList units;
    for (int i = 0; i < dialog->GetUnitBox()->count(); ++i)
        units << dialog->GetUnitBox()->itemText(i);
    EXPECT_TRUE(units.contains(u"FB_X"_qs) && units.contains(u"SUB2"_qs)) << units.join(u',').toStdString();
    EXPECT_FALSE(units.contains(theApp.GetFileDisplayName(doc->GetFileId()), Qt::CaseInsensitive));
    QStringList sorted = units;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(units, sorted);
    EXPECT_EQ(dialog->GetUnitBox()->currentIndex(), -1);
}

TEST_F(CallDialogTest, RefusalsKeepTheDialogOpen) {
    auto dialog = Open({});
    Dialogs().ExpectBox(platform::IDOK);
    Ok(*dialog);
    EXPECT_EQ(Dialogs().Keys().last(), u"210567"_qs);

    // A function block needs its instance.
    auto fb = Open(u"CALL FB_X:T1"_qs);
    EXPECT_EQ(fb->GetUnitBox()->currentText(), u"FB_X"_qs);
    EXPECT_TRUE(fb->GetInstanceEdit()->isVisible());
    EXPECT_EQ(fb->GetInstanceEdit()->text(), u"T1"_qs);
    fb->GetInstanceEdit()->clear();
    Dialogs().ExpectBox(platform::IDOK);
    Ok(*fb);
    EXPECT_EQ(Dialogs().Keys().last(), u"210630"_qs);
    EXPECT_TRUE(fb->isVisible());

    // A value with a line break names its row.
    auto sub = Open(u"CALL SUB2"_qs);
    sub->GetGrid()->SetTextMatrix(2, CLDCallDlg::ColValue, u"M\n5"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Ok(*sub);
    EXPECT_EQ(Dialogs().Keys().last(), u"210364"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u'2'));
    EXPECT_EQ(sub->GetGrid()->Row(), 2);
    EXPECT_TRUE(sub->isVisible());
}

TEST_F(CallDialogTest, CompletionOffersLocalsFirst) {
    doc->GetLVTList()->Add(std::make_unique<CLVTItem>(u"D1cnt"_qs, PARAM_IO_TEMP, 2, u"V1"_qs));
    doc->GetLVTList()->RefreshMap();
    theApp.GetDataCenter()->GetGVTList()->Add(std::make_unique<CGVTItem>(u"D1pump"_qs, u"D10"_qs));
    auto dialog = Open(u"CALL SUB2"_qs);
    dialog->GetGrid()->SetRow(1);
    dialog->GetGrid()->SetCol(CLDCallDlg::ColValue);
    const auto entries = [&dialog] {
        QStringList shown;
        QListWidget* list = dialog->GetCompletion()->GetList();
        for (int i = 0; dialog->GetCompletion()->isVisible() && i < list->count(); ++i)
            shown << list->item(i)->text();
        return shown;
    };
    dialog->ShowCompletion(u"D1"_qs);
    const QStringList both = entries();
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0], u"#D1cnt [V1]"_qs);
    EXPECT_TRUE(both[1].startsWith(u"D1pump"_qs));
    dialog->ShowCompletion(u"#d"_qs);
    EXPECT_EQ(entries(), QStringList{u"#D1cnt [V1]"_qs});
    // A pick after a member separator keeps the head.
    dialog->GetGrid()->SetTextMatrix(1, CLDCallDlg::ColValue, u"MOTOR."_qs);
    dialog->OnSymbolPicked(u"SPEED"_qs);
    EXPECT_EQ(dialog->GetGrid()->TextMatrix(1, CLDCallDlg::ColValue), u"MOTOR.SPEED"_qs);
}

// What the instruction help and the box tooltips show of a called function block: its parameters with the
// words of their types, the temporary left out.
TEST_F(CallDialogTest, AFunctionBlocksOperandsCarryTheirTypes) {
    LDOperandInfo info;
    ASSERT_TRUE(view->GetOperandInfo(u"fb_x"_qs, true, info));
    EXPECT_EQ(info.title, u"FB_X"_qs);
    EXPECT_EQ(info.names, (QStringList{u"Level"_qs, u"Count"_qs}));
    ASSERT_EQ(info.dataTypes.size(), 2);
    EXPECT_EQ(DataTypeWord(info.dataTypes[0], info.typeNames[0]), u"Real"_qs);
    EXPECT_EQ(DataTypeWord(info.dataTypes[1], info.typeNames[1]), u"DINT"_qs);
    EXPECT_FALSE(view->GetOperandInfo(u"FB_None"_qs, true, info));
}

// While monitoring, a CALL's operand for a whole structure or array parameter is a variable with no value
// of its own; the others keep what their operand is.
TEST_F(CallDialogTest, ParameterKindsMarkOnlyWholeStructuresAndArrays) {
    // Only a unit with a variable table declares such parameters; a subroutine's parameters are plain.
    CLVTList sub;
    sub.m_nPOUType = CLVTList::POU_FC;
    auto vars = std::make_unique<CCustomVarData>();
    for (const auto& [name, type, io] : {std::tuple{u"Count"_qs, VAR_TYPE_INT, PARAM_IO_IN},
                                         {u"Recipe"_qs, VAR_TYPE_STRUCT, PARAM_IO_IN},
                                         {u"Scratch"_qs, VAR_TYPE_INT, PARAM_IO_TEMP},
                                         {u"Table"_qs, VAR_TYPE_ARRAY, PARAM_IO_OUT}}) {
        CVarItem* var = vars->AddVar(name);
        var->m_nDataType = type;
        var->m_nIoType = io;
    }
    sub.SetVarData(std::move(vars));
    AddLadderUnit(FILE_CATEGORY_SUB, u"SUB3"_qs, sub);

    QList<uint32_t> kinds;
    ASSERT_TRUE(view->GetCallParamKinds(u"sub3"_qs, kinds));
    EXPECT_EQ(kinds, (QList<uint32_t>{0, ZQM_DATA_STRUCT, ZQM_DATA_ARRAY}));
    ASSERT_TRUE(view->GetCallParamKinds(u"SUB2"_qs, kinds));
    EXPECT_EQ(kinds, (QList<uint32_t>{0, 0}));
    EXPECT_FALSE(view->GetCallParamKinds(u"NoSuchUnit"_qs, kinds));

    // The document asks the view when it rebuilds the operands of a CALL to watch.
    const CLDElementPtr call =
        ldtest::Place(*doc->GetLDData(), CLDElement::Inst, 0, 1, u"CALL SUB3 D0 D10 D20"_qs, 3);
    tagCheckResult check;
    check.lstOperandKinds = {0, 0, 1, 0};
    doc->UpdateCallParamKinds(call, check);
    EXPECT_EQ(check.lstOperandKinds, (QList<uint16_t>{0, 0, ZQM_DATA_STRUCT, ZQM_DATA_ARRAY}));
}

} // namespace
