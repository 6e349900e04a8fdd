// The variable-definition and initial-value dialogs driven through their grids.
#include "dialogrecorder.h"
#include "structtypebuilder.h"
#include "widgetdriver.h"

#include "ladrion/tables/customvarinitvaldlg.h"
#include "ladrion/tables/definevariabledlg.h"
#include "ladrion/tables/variabledialogs.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/widgets/flexgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace {

class VariableDialogTest : public ::testing::Test {
protected:
    // The grid assertions compare against these texts, so they must be in the global language
    // table before a dialog fills its cells. A derived fixture that overrides SetUp has to call
    // this one.
    void SetUp() override {
        for (const auto& [key, text] :
             {std::pair{"211035", "Hold"}, {"211036", "Not hold"}, {"66", "Yes"}, {"67", "No"}})
            g_language.SetString(QString::fromLatin1(key), QString::fromLatin1(text));
    }

    // Answers are queued here before the action that raises a message box, and the keys of the
    // boxes shown are read back in order.
    DialogRecorder boxes;
};

// The bits are a mask of the types the operand may take, and 0 puts no limit on them. The type
// text is needed where the mask alone does not name the type, as with a structure.
tagPdoObject Operand(const QString& name, quint32 bits, const QString& typeText = {}) {
    tagPdoObject operand;
    operand.strText = name;
    operand.dwType = bits;
    operand.strTypeName = typeText;
    return operand;
}

// Runs the same three operands through two unit kinds, because what a local may be depends on the
// unit while the global's choices stay the same.
TEST_F(VariableDialogTest, TypesAndDropDownsFollowTheOperandAndTheUnit) {
    // Row 1 is a global with two possible types, row 2 a local without a limit and row 3 a local
    // that can only be BOOL. The leading # is what makes an operand local.
    const QList<tagPdoObject> operands = {Operand(u"Speed"_qs, ZQM_DATA_BOOL | ZQM_DATA_INT),
                                          Operand(u"#Temp"_qs, 0), Operand(u"#Flag"_qs, ZQM_DATA_BOOL)};
    struct Case {
        int unitKind;
        QString speedTypes;
        QString tempTypes;
    } cases[] = {
        {0, u"BOOL|INT|POINTER"_qs, u"BOOL|INT|DINT|REAL"_qs},
        {4, u"BOOL|INT|POINTER"_qs, u"ARRAY|BOOL|INT|DINT|REAL|STRING|POINTER"_qs},
    };
    for (const Case& c : cases) {
        CDefineVariableDlg dialog(operands, {u"VAR_1"_qs}, c.unitKind, false);
        // DoModal blocks until the dialog closes, so the handler is queued first. It has to end by
        // pressing a button, or DoModal would not return.
        AnswerNextModal([&](QWidget* shown) {
            CVSFlexGrid* grid = dialog.GetGrid();
            // Row 0 is the heading, so three operands make four rows and operand i stands in row i
            // + 1.
            ASSERT_EQ(grid->Rows(), 4);
            // INT is preselected where the mask allows it or sets no limit; an operand that cannot
            // be INT starts with the type it has.
            EXPECT_EQ(grid->TextMatrix(1, CDefineVariableDlg::COL_TYPE), u"INT"_qs);
            EXPECT_EQ(grid->TextMatrix(2, CDefineVariableDlg::COL_TYPE), u"INT"_qs);
            EXPECT_EQ(grid->TextMatrix(3, CDefineVariableDlg::COL_TYPE), u"BOOL"_qs);
            // The drop-down list and the edit mode belong to the grid, not to a cell, and are set
            // for the cell being entered. Each check must therefore follow its own EnterCell.
            EnterCell(*grid, 1, CDefineVariableDlg::COL_TYPE);
            EXPECT_EQ(grid->ComboList(), c.speedTypes);
            EnterCell(*grid, 2, CDefineVariableDlg::COL_TYPE);
            EXPECT_EQ(grid->ComboList(), c.tempTypes);
            EnterCell(*grid, 1, CDefineVariableDlg::COL_NAME);
            EXPECT_EQ(grid->Editable(), CVSFlexGrid::EditNone);
            // A local outside a function block has no initial value or attribute and is never retained.
            EnterCell(*grid, 2, CDefineVariableDlg::COL_INIT);
            EXPECT_EQ(grid->Editable() == CVSFlexGrid::EditNone, c.unitKind == 0);
            EnterCell(*grid, 2, CDefineVariableDlg::COL_ATTRIBUTE);
            EXPECT_EQ(grid->Editable(), CVSFlexGrid::EditNone);
            EnterCell(*grid, 2, CDefineVariableDlg::COL_RETAIN);
            EXPECT_EQ(grid->ComboList(), c.unitKind == 0 ? u"Not hold"_qs : u"Hold|Not hold"_qs);
            EnterCell(*grid, 3, CDefineVariableDlg::COL_INIT);
            // The list is compared only for the unit kind in which a local's initial value can be
            // edited at all.
            if (c.unitKind == 4) {
                EXPECT_EQ(grid->ComboList(), u"ON|OFF"_qs);
            }
            // isVisibleTo asks whether the control would show whenever the dialog does, so the
            // answer does not depend on the dialog's own state on screen.
            EXPECT_TRUE(Control<QComboBox>(shown, CDefineVariableDlg::IDC_VAR_FILE)->isVisibleTo(shown));
            Press(shown, CScrollDialog::IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDCANCEL);
    }
}

// The operands are named without #, yet come out as #a and #b: with the last constructor argument
// true, the dialog turns them into locals itself.
TEST_F(VariableDialogTest, LocalOnlyHidesTheFileChooserAndOkHandsOverTheEditedRowsInOrder) {
    const QList<tagPdoObject> operands = {Operand(u"a"_qs, ZQM_DATA_INT | ZQM_DATA_DINT),
                                          Operand(u"b"_qs, ZQM_DATA_REAL)};
    CDefineVariableDlg dialog(operands, {u"VAR_1"_qs}, 4, true);
    AnswerNextModal([&](QWidget* shown) {
        EXPECT_FALSE(Control<QComboBox>(shown, CDefineVariableDlg::IDC_VAR_FILE)->isVisibleTo(shown));
        EXPECT_FALSE(Control<QLabel>(shown, CDefineVariableDlg::IDC_VAR_FILE_LABEL)->isVisibleTo(shown));
        CVSFlexGrid* grid = dialog.GetGrid();
        // The type has to change before the value is typed, since 70000 does not fit a 16-bit INT
        // but does fit a DINT.
        EditCellText(*grid, 1, CDefineVariableDlg::COL_TYPE, u"DINT"_qs);
        EditCellText(*grid, 1, CDefineVariableDlg::COL_INIT, u" 70000 "_qs);
        EditCellText(*grid, 2, CDefineVariableDlg::COL_RETAIN, u"Hold"_qs);
        EditCellText(*grid, 2, CDefineVariableDlg::COL_COMMENT, u"  level "_qs);
        // The blanks are already gone from the cell once the edit is committed, not just from the
        // variable made on OK.
        EXPECT_EQ(grid->TextMatrix(1, CDefineVariableDlg::COL_INIT), u"70000"_qs);
        Press(shown, CScrollDialog::IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), CScrollDialog::IDOK);
    // Grid row n becomes item n - 1, so the heading has no counterpart in the list.
    ASSERT_EQ(dialog.m_varData.GetCount(), 2);
    const CVarItem& a = *dialog.m_varData.GetAt(0);
    const CVarItem& b = *dialog.m_varData.GetAt(1);
    EXPECT_EQ(a.m_strName, u"#a"_qs);
    EXPECT_EQ(a.GetDataTypeName(), u"DINT"_qs);
    EXPECT_EQ(a.GetInitValStr(), u"70000"_qs);
    EXPECT_EQ(b.m_strName, u"#b"_qs);
    EXPECT_EQ(b.GetDataTypeName(), u"REAL"_qs);
    EXPECT_TRUE(b.m_bRetain);
    EXPECT_EQ(b.GetRemark(), u"level"_qs);
    EXPECT_TRUE(a.m_bNew && b.m_bNew);
}

TEST_F(VariableDialogTest, TheVariableFileChosenLastIsChosenAgainWhileTheListHoldsIt) {
    const QList<tagPdoObject> operands = {Operand(u"g"_qs, ZQM_DATA_INT)};
    // Builds a new dialog for each call, so a remembered choice must outlive the dialog object.
    // Returns the index preselected on opening and the file in force after OK; a negative choose
    // leaves the preselection alone.
    const auto run = [&](const QStringList& files, int choose) {
        CDefineVariableDlg dialog(operands, files, 3, false);
        int shownIndex = -1;
        AnswerNextModal([&](QWidget* shown) {
            auto* combo = Control<QComboBox>(shown, CDefineVariableDlg::IDC_VAR_FILE);
            shownIndex = combo->currentIndex();
            if (choose >= 0)
                combo->setCurrentIndex(choose);
            Press(shown, CScrollDialog::IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDOK);
        return std::pair{shownIndex, dialog.m_strVarFile};
    };
    const QStringList three = {u"VAR_1"_qs, u"VAR_2"_qs, u"VAR_3"_qs};
    // The index of the first run is not compared, because it depends on what earlier dialogs in
    // the process chose. This run sets the known state that the next two build on.
    EXPECT_EQ(run(three, 2).second, u"VAR_3"_qs);
    EXPECT_EQ(run(three, -1), (std::pair{2, u"VAR_3"_qs}));
    // VAR_3 is missing from this list, so the dialog falls back to the first file, index 0.
    EXPECT_EQ(run({u"VAR_1"_qs, u"VAR_2"_qs}, -1), (std::pair{0, u"VAR_1"_qs}));
}

TEST_F(VariableDialogTest, AVariableThatDoesNotFitIsLeftOutWithEveryLaterOne) {
    // Two boxes are expected: one for the operand "lost" when the dialog takes in its operands,
    // one for the type typed into the grid. Both answers are queued before the dialog is built.
    boxes.ExpectBox(platform::IDOK);
    boxes.ExpectBox(platform::IDOK);
    const QList<tagPdoObject> operands = {Operand(u"first"_qs, ZQM_DATA_INT),
                                          Operand(u"lost"_qs, ZQM_DATA_STRUCT, u"Missing"_qs),
                                          Operand(u"later"_qs, ZQM_DATA_INT)};
    CDefineVariableDlg dialog(operands, {u"VAR_1"_qs}, 3, false);
    AnswerNextModal([&](QWidget* shown) {
        CVSFlexGrid* grid = dialog.GetGrid();
        // The heading and "first" are left. "later" is a plain INT that would fit by itself, but
        // it comes after the operand that failed.
        EXPECT_EQ(grid->Rows(), 2);
        // A type the structures cannot size is refused and the row stays as it was.
        EditCellText(*grid, 1, CDefineVariableDlg::COL_TYPE, u"Missing"_qs);
        EXPECT_EQ(grid->TextMatrix(1, CDefineVariableDlg::COL_TYPE), u"INT"_qs);
        Press(shown, CScrollDialog::IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), CScrollDialog::IDOK);
    EXPECT_EQ(boxes.Keys(), (QStringList{u"211056"_qs, u"211056"_qs}));
    ASSERT_EQ(dialog.m_varData.GetCount(), 1);
    EXPECT_EQ(dialog.m_varData.GetAt(0)->GetDataTypeName(), u"INT"_qs);
}

TEST_F(VariableDialogTest, ArrayAndStringTypesComeFromTheirDialogs) {
    const QList<tagPdoObject> operands = {Operand(u"v"_qs, 0)};
    CDefineVariableDlg dialog(operands, {u"VAR_1"_qs}, 3, false);
    AnswerNextModal([&](QWidget* shown) {
        CVSFlexGrid* grid = dialog.GetGrid();
        // The edit below opens the array dialog and does not return until that closes, so its
        // answer has to be queued before the edit, inside the handler of the outer dialog.
        AnswerNextModal([](QWidget* array) {
            EXPECT_EQ(Control<QComboBox>(array, 1048)->currentText(), u"INT"_qs);
            Control<QComboBox>(array, 1048)->setCurrentText(u"REAL"_qs);
            // The key is added to the text already in the field: 1 becomes 10, which is where
            // REAL[10] below comes from.
            QTest::keyClicks(Control<QLineEdit>(array, 1950), u"0"_qs);
            Press(array, CScrollDialog::IDOK);
        });
        EditCellText(*grid, 1, CDefineVariableDlg::COL_TYPE, u"ARRAY"_qs);
        EXPECT_EQ(grid->TextMatrix(1, CDefineVariableDlg::COL_TYPE), u"REAL[10]"_qs);
        EnterCell(*grid, 1, CDefineVariableDlg::COL_INIT);
        EXPECT_EQ(grid->Editable(), CVSFlexGrid::EditNone);
        // The array's initial values are set member by member in their own dialog.
        AnswerNextModal([](QWidget* values) {
            auto* init = qobject_cast<CCustomVarInitValDlg*>(values);
            ASSERT_NE(init, nullptr);
            QTRY_VERIFY(init->IsFilled());
            EXPECT_TRUE(init->GetGrid()->ColHidden(CCustomVarInitValDlg::COL_ELEM));
            // Row 1 is the array itself and row 2 its member 0, so row 3 is member 1, the one read
            // back at the end of the test.
            EditCellText(*init->GetGrid(), 3, CCustomVarInitValDlg::COL_INIT, u"1.5"_qs);
            Press(values, CScrollDialog::IDOK);
        });
        // The signal carries no position, so the current cell must be set before it is emitted.
        grid->SetRow(1);
        grid->SetCol(CDefineVariableDlg::COL_INIT);
        emit grid->DblClick();
        // Cancelling the length dialog must put back the old type along with its values: the 1.5
        // entered above is still there after OK.
        AnswerNextModal([](QWidget* length) { Press(length, CScrollDialog::IDCANCEL); });
        EditCellText(*grid, 1, CDefineVariableDlg::COL_TYPE, u"STRING"_qs);
        EXPECT_EQ(grid->TextMatrix(1, CDefineVariableDlg::COL_TYPE), u"REAL[10]"_qs);
        Press(shown, CScrollDialog::IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), CScrollDialog::IDOK);
    EXPECT_TRUE(dialog.m_varData.GetAt(0)->IsArray());
    EXPECT_EQ(dialog.m_varData.GetAt(0)->GetMemberCount(), 10);
    EXPECT_EQ(dialog.m_varData.GetAt(0)->GetMember(1)->GetInitValStr().toDouble(), 1.5);
}

// Structures: Inner {m BOOL, n INT}, Outer {a Inner[2], hidden INT (hidden), c INT}; the variable v Outer.
class InitValDlgTest : public VariableDialogTest {
protected:
    // The order matters: Inner is added before Outer, which contains it, and the sizes are worked
    // out once both exist. The hidden flag is set before v is expanded from Outer, and the tests
    // then expect no row for that member.
    void SetUp() override {
        VariableDialogTest::SetUp();
        AddStructType(structs, u"Inner"_qs, {{{}, u"m"_qs, u"BOOL"_qs, {}}, {{}, u"n"_qs, u"INT"_qs, {}}});
        CVarItem* outer = AddStructType(structs, u"Outer"_qs,
                                        {{{}, u"a"_qs, u"Inner[2]"_qs, {}},
                                         {{}, u"secret"_qs, u"INT"_qs, {}},
                                         {{}, u"c"_qs, u"INT"_qs, {}}});
        outer->GetMember(1)->m_bHidden = 1;
        structs.UpdateAllStructSize();
        var.m_strName = u"v"_qs;
        ASSERT_TRUE(var.SetDataTypeByStr(u"Outer"_qs));
        ASSERT_TRUE(var.UpdateInitValue(&structs));
        var.UpdateSizeAndOffsetNew();
    }
    // Starts at row 1 to skip the heading. A folded row still exists in the grid and is merely
    // hidden, so the two modes tell what was filled in from what is unfolded.
    static QStringList Names(CVSFlexGrid* grid, bool visibleOnly) {
        QStringList names;
        for (int row = 1; row < grid->Rows(); ++row)
            if (!visibleOnly || !grid->RowHidden(row))
                names << grid->TextMatrix(row, CCustomVarInitValDlg::COL_NAME);
        return names;
    }

    CVarStructData structs;
    CVarItem var;
};

TEST_F(InitValDlgTest, TheTreeShowsMembersFoldedBelowTheFirstLevelAndCopiesFullPaths) {
    CCustomVarInitValDlg dialog(&var, false);
    AnswerNextModal([&](QWidget* shown) {
        // The grid is filled after the dialog opens. This wait keeps the event loop running until
        // the rows are there; reading them earlier would find an incomplete tree.
        QTRY_VERIFY(dialog.IsFilled());
        CVSFlexGrid* grid = dialog.GetGrid();
        // This order fixes the row numbers used below: v is 1, a is 2, a[0] is 3 with m and n at 4
        // and 5, a[1] is 6 with m and n at 7 and 8, and c is 9.
        EXPECT_EQ(Names(grid, false), (QStringList{u"v"_qs, u"a"_qs, u"a[0]"_qs, u"m"_qs, u"n"_qs, u"a[1]"_qs,
                                                   u"m"_qs, u"n"_qs, u"c"_qs}));
        EXPECT_EQ(Names(grid, true), (QStringList{u"v"_qs, u"a"_qs, u"c"_qs}));
        const int narrow = grid->ColWidth(CCustomVarInitValDlg::COL_NAME);
        EXPECT_GE(narrow, 2000);
        // Row 7 lies below both a and a[1], so both must be unfolded before it shows.
        grid->SetIsCollapsed(2, CVSFlexGrid::OutlineExpanded);
        grid->SetIsCollapsed(6, CVSFlexGrid::OutlineExpanded);
        EXPECT_FALSE(grid->RowHidden(7));

        // Only members' values and comments are edited; containers have no value.
        for (const auto& [row, col, editable] : {std::tuple{1, 3, false},
                                                 {2, 3, false},
                                                 {7, 1, false},
                                                 {7, 3, true},
                                                 {7, 4, true},
                                                 {9, 3, true},
                                                 {1, 4, false}}) {
            EnterCell(*grid, row, col);
            EXPECT_EQ(grid->Editable() != CVSFlexGrid::EditNone, editable) << row << ',' << col;
        }
        EnterCell(*grid, 7, CCustomVarInitValDlg::COL_INIT);
        EXPECT_EQ(grid->ComboList(), u"ON|OFF"_qs);

        // In the name column the copied text is the whole path, not the cell's own text: both
        // elements have an m, and just "m" would not tell them apart. Other columns copy the cell
        // as it stands.
        EnterCell(*grid, 7, CCustomVarInitValDlg::COL_NAME);
        dialog.CopyCellText();
        EXPECT_EQ(QApplication::clipboard()->text(), u"v.a[1].m"_qs);
        EnterCell(*grid, 9, CCustomVarInitValDlg::COL_TYPE);
        dialog.CopyCellText();
        EXPECT_EQ(QApplication::clipboard()->text(), u"INT"_qs);

        EditCellText(*grid, 7, CCustomVarInitValDlg::COL_INIT, u"ON"_qs);
        EditCellText(*grid, 9, CCustomVarInitValDlg::COL_COMMENT, u" count "_qs);
        Press(shown, CScrollDialog::IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), CScrollDialog::IDOK);
    // The caller becomes the owner of the edited copy, which therefore may outlive the dialog.
    std::unique_ptr<CVarItem> edited = dialog.TakeVarItem();
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->FindSub(u"v.a[1].m"_qs)->GetInitValStr(), u"ON"_qs);
    EXPECT_EQ(edited->FindSub(u"v.c"_qs)->GetRemark(), u"count"_qs);
    // The caller's variable is untouched until it takes the copy.
    EXPECT_EQ(var.FindSub(u"v.a[1].m"_qs)->GetInitValStr(), u"OFF"_qs);
}

// Yes ends the dialog as OK and No ends it as Cancel. Answering Cancel returns to the open dialog,
// so the handler must close it with a second press or DoModal would keep waiting.
TEST_F(InitValDlgTest, CancelAfterAChangeAsksWhetherToKeepIt) {
    struct Case {
        int answer;
        int result; // -1: still open, then closed by OK
        bool kept;
    } cases[] = {{platform::IDYES, CScrollDialog::IDOK, true},
                 {platform::IDNO, CScrollDialog::IDCANCEL, false},
                 {platform::IDCANCEL, -1, true}};
    for (const Case& c : cases) {
        // A recorder per case keeps the keys apart, so the check below sees exactly one question
        // for this case.
        DialogRecorder answers;
        answers.ExpectBox(c.answer);
        CCustomVarInitValDlg dialog(&var, false);
        bool open = false;
        AnswerNextModal([&](QWidget* shown) {
            QTRY_VERIFY(dialog.IsFilled());
            // A changed comment is enough to count as a change; no value has to differ.
            EditCellText(*dialog.GetGrid(), 3, CCustomVarInitValDlg::COL_COMMENT, u"x"_qs);
            Press(shown, CScrollDialog::IDCANCEL);
            // Taken before the second press, which closes the dialog and would make it read false.
            open = shown->isVisible();
            if (open)
                Press(shown, CScrollDialog::IDOK);
        });
        const int result = dialog.DoModal();
        EXPECT_EQ(answers.Keys(), QStringList{u"210994"_qs});
        EXPECT_EQ(open, c.result == -1);
        EXPECT_EQ(result, c.result == -1 ? CScrollDialog::IDOK : c.result);
        EXPECT_EQ(result == CScrollDialog::IDOK, c.kept);
    }
}

TEST_F(InitValDlgTest, DisplayModeFromTheProjectTreeShowsAccessAndEditsNothing) {
    var.FindSub(u"v.c"_qs)->m_bReadOnly = 1;
    // The rename comes last because FindSub looks members up by path, and before the dialog opens
    // because the grid is filled from this variable. It lands in row 7, which starts out folded.
    var.FindSub(u"v.a[1].m"_qs)->m_strName = u"a_member_whose_name_is_wider_than_the_column"_qs;
    RegisterVariableDialogs();
    TreeDialogRequest request(TreeDialog::InitialValues);
    request.record = &var;
    EXPECT_EQ(OpenTreeDialog(request), platform::IDOK);
    // An empty handler takes the registration back, so later tests do not inherit it. The window
    // opened above stays open.
    RegisterTreeDialog(TreeDialog::InitialValues, {});
    // The request does not hand back the window, so it is searched for among the top-level
    // widgets. QPointer turns null when the dialog is deleted, which the last check of the test
    // relies on.
    QPointer<CCustomVarInitValDlg> dialog;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<CCustomVarInitValDlg*>(window); shown && shown->isVisible())
            dialog = shown;
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->isModal());
    QTRY_VERIFY(dialog->IsFilled());
    CVSFlexGrid* grid = dialog->GetGrid();
    // Row 9 is c, marked read-only above; row 4 is m of a[0], which was left writable. A container
    // such as a in row 2 shows no access at all.
    EXPECT_EQ(grid->TextMatrix(9, CCustomVarInitValDlg::COL_ELEM), u"RO"_qs);
    EXPECT_EQ(grid->TextMatrix(4, CCustomVarInitValDlg::COL_ELEM), u"RW"_qs);
    EXPECT_TRUE(grid->TextMatrix(2, CCustomVarInitValDlg::COL_ELEM).isEmpty());
    EnterCell(*grid, 9, CCustomVarInitValDlg::COL_INIT);
    EXPECT_EQ(grid->Editable(), CVSFlexGrid::EditNone);

    // The name column fits the widest name shown, at least 2000 twips.
    const int folded = grid->ColWidth(CCustomVarInitValDlg::COL_NAME);
    // The long name is still folded away and does not count, so the column sits at its minimum.
    EXPECT_EQ(folded, 2000);
    grid->SetIsCollapsed(2, CVSFlexGrid::OutlineExpanded);
    grid->SetIsCollapsed(6, CVSFlexGrid::OutlineExpanded);
    // The column is widened some time after the row appears, hence the wait. Folding just a[1]
    // again hides the long name while a[0] and a[1] stay visible, and the width must return to
    // exactly the folded value.
    QTRY_VERIFY(grid->ColWidth(CCustomVarInitValDlg::COL_NAME) > folded);
    grid->SetIsCollapsed(6, CVSFlexGrid::OutlineCollapsed);
    QTRY_COMPARE(grid->ColWidth(CCustomVarInitValDlg::COL_NAME), folded);
    dialog->close();
    // Deletion follows the close through the event loop, so the pointer cannot be expected to be
    // null at once.
    QTRY_VERIFY(dialog.isNull());
}

} // namespace
