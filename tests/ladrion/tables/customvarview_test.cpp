// The user variable table: the outline of structure and array variables, what may be edited where, and
// what names, types and addresses typed into the grid do to the variable set.
#include "customvartestsupport.h"

#include "ladrion/tables/customvarinitvaldlg.h"

#include "baslet/core/dobrininterfaces.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QPushButton>
#include <QTest>

#include <tuple>

namespace {

// Drives the real table widget and checks both sides of each edit: the text the grid shows and the
// variable set behind it. NewTable makes the project and opens the view, AddVar and Type then edit
// cells through the in-place editor. An edit that raises a message box needs its answer queued
// with ExpectBox beforehand, and Boxes gives the keys shown since the project was made. Row 0 is
// the header and the last row takes new names, so a variable's set index is its row minus one only
// while no members are unfolded above it.
class CustomVarViewTest : public CustomVarFixture {};

TEST_F(CustomVarViewTest, UnfoldedStructuresShowMemberRowsWhereOnlyValuesAndCommentsEdit) {
    ASSERT_NE(NewTable(), nullptr);
    EXPECT_EQ(grid->Rows(), 2);
    AddVar(u"Ax"_qs, u"Axis"_qs);
    // Ax now fills rows 1 to 9, so this lands in row 10 and the empty last row moves to 11. AddVar
    // leaves the type cell alone for BOOL, so Run keeps the type a new row starts with.
    AddVar(u"Run"_qs, u"BOOL"_qs);
    // Ax, speed, flags, flags[0..2], in, in.a, in.b; the hidden member has no row; then Run and the last row.
    const QStringList names = {u"Ax"_qs,       u"speed"_qs, u"flags"_qs, u"flags[0]"_qs, u"flags[1]"_qs,
                               u"flags[2]"_qs, u"in"_qs,    u"a"_qs,     u"b"_qs,        u"Run"_qs};
    EXPECT_EQ(Column(C::COL_NAME), names);
    const QList<int> levels = {0, 1, 1, 2, 2, 2, 1, 2, 2, 0};
    // Levels follow the nesting: row 4, flags[0], is at 2 because it sits under flags at 1, which
    // sits under Ax at 0.
    for (int row = 1; row <= levels.size(); ++row)
        EXPECT_EQ(grid->RowOutlineLevel(row), levels[row - 1]) << row;
    EXPECT_EQ(Cell(4, C::COL_TYPE), u"BOOL"_qs);
    // The name cell shows only "a"; the full path is kept in the row's item, and FindSub looks
    // members up by that path.
    EXPECT_EQ(view->RowItem(8)->m_strFullName, u"Ax.in.a"_qs);
    EXPECT_TRUE(Cell(4, C::COL_RETAIN).isEmpty());
    EXPECT_TRUE(Cell(4, C::COL_ATTRIBUTE).isEmpty());

    // Row 4 is flags[0], an array element.
    for (int col = C::COL_NAME; col < C::COL_COUNT; ++col) {
        const bool memberColumn = col == C::COL_INIT || col == C::COL_NEW || col == C::COL_COMMENT;
        EXPECT_EQ(Editable(4, col), memberColumn) << col;
    }
    EXPECT_EQ(grid->ComboList(), QString());
    // Called for its side effect: it moves the current cell, and ComboList answers for the cell
    // last asked about.
    Editable(4, C::COL_INIT);
    EXPECT_EQ(grid->ComboList(), u"ON|OFF"_qs);
    Type(4, C::COL_INIT, u"ON"_qs);
    EXPECT_EQ(Set()->GetAt(0)->FindSub(u"Ax.flags[0]"_qs)->GetInitValStr(), u"ON"_qs);
    // A structure as a whole has no value of its own; the size and read-back columns never edit.
    for (const auto& [row, col] : {std::pair{1, int(C::COL_INIT)},
                                   {1, int(C::COL_SIZE)},
                                   {10, int(C::COL_CURRENT)},
                                   {11, int(C::COL_TYPE)},
                                   {0, int(C::COL_NAME)}})
        EXPECT_FALSE(Editable(row, col)) << row << ',' << col;
    EXPECT_TRUE(Editable(11, C::COL_NAME));
    EXPECT_TRUE(Modified());
}

TEST_F(CustomVarViewTest, FoldedTableEditsStructureValuesThroughTheDialog) {
    // Replaces the 0 from SetUp before the table opens, so Ax takes a single row and its members
    // are reachable only through the dialog.
    SetFold(1);
    ASSERT_NE(NewTable(), nullptr);
    AddVar(u"Ax"_qs, u"Axis"_qs);
    EXPECT_EQ(Column(C::COL_NAME), QStringList{u"Ax"_qs});
    // Kept only to compare pointers: accepting the dialog puts a new item into the set, so this
    // one must not be read afterwards.
    const CVarItem* before = Set()->GetAt(0);
    grid->SetRow(1);
    grid->SetCol(C::COL_INIT);
    // Registered before the double click because the modal dialog holds up the test until it is
    // closed.
    AnswerNextModal([](QWidget* shown) {
        auto* dialog = qobject_cast<CCustomVarInitValDlg*>(shown);
        ASSERT_NE(dialog, nullptr);
        // The grid may still be empty when the dialog appears, so the row search has to wait for
        // it.
        QTRY_VERIFY(dialog->IsFilled());
        CVSFlexGrid* tree = dialog->GetGrid();
        int speedRow = -1;
        for (int row = 1; row < tree->Rows(); ++row)
            if (tree->TextMatrix(row, CCustomVarInitValDlg::COL_NAME) == u"speed")
                speedRow = row;
        ASSERT_GT(speedRow, 0);
        tree->SetRow(speedRow);
        tree->SetCol(CCustomVarInitValDlg::COL_INIT);
        tree->EditCell();
        tree->SetEditText(u"42"_qs);
        tree->FinishEditing();
        // The OK button is found by its object name, which is the number of IDOK as text.
        QTest::mouseClick(shown->findChild<QPushButton*>(QString::number(CScrollDialog::IDOK)),
                          Qt::LeftButton);
    });
    emit grid->DblClick();
    ASSERT_EQ(Set()->GetCount(), 1);
    EXPECT_NE(Set()->GetAt(0), before);
    // The row must point at the replacement item too, or the view would go on using the old one.
    EXPECT_EQ(view->RowItem(1), Set()->GetAt(0));
    EXPECT_EQ(Set()->GetAt(0)->FindSub(u"Ax.speed"_qs)->GetInitValStr(), u"42"_qs);
}

TEST_F(CustomVarViewTest, RefusedNamesCancelTheEdit) {
    ASSERT_NE(NewTable(), nullptr);
    AddVar(u"Pump"_qs, u"INT"_qs);
    struct Case {
        QString name;
        QString key;
    } cases[] = {{u"1abc"_qs, u"210441"_qs},
                 {u"FB_x"_qs, u"210441"_qs},
                 {u"_x"_qs, u"210441"_qs},
                 {u"D10"_qs, u"210441"_qs}};
    for (const Case& c : cases) {
        // One answer for each refused name; the edit that follows raises the box.
        Dialogs().ExpectBox(platform::IDOK);
        grid->SetRow(1);
        grid->SetCol(C::COL_NAME);
        grid->EditCell();
        grid->SetEditText(c.name);
        grid->FinishEditing();
        // A refusal can leave the editor open. Finishing with the old name closes it, so the next
        // case starts from a cell at rest.
        if (grid->IsEditing()) {
            grid->SetEditText(u"Pump"_qs);
            grid->FinishEditing();
        }
        EXPECT_EQ(Set()->GetAt(0)->m_strName, u"Pump"_qs) << c.name.toStdString();
        EXPECT_EQ(Boxes().value(Boxes().size() - 1), c.key) << c.name.toStdString();
    }
    // A name the last row would add is checked alike.
    Dialogs().ExpectBox(platform::IDOK);
    grid->SetRow(2);
    grid->SetCol(C::COL_NAME);
    grid->EditCell();
    grid->SetEditText(u"_x"_qs);
    grid->FinishEditing();
    if (grid->IsEditing()) {
        // An empty name ends the edit without adding a variable, which the count of 1 confirms.
        grid->SetEditText(QString());
        grid->FinishEditing();
    }
    EXPECT_EQ(Set()->GetCount(), 1);
    EXPECT_EQ(Boxes().back(), u"210441"_qs);
}

TEST_F(CustomVarViewTest, RenameAsksWhetherProgramsFollow) {
    ASSERT_NE(NewTable(), nullptr);
    AddVar(u"Pump"_qs, u"INT"_qs);
    AddVar(u"Other"_qs, u"INT"_qs);
    // Another table's name is refused.
    Dialogs().ExpectBox(platform::IDOK);
    grid->SetRow(1);
    grid->SetCol(C::COL_NAME);
    grid->EditCell();
    // Differs from the Other in row 2 only in case, so names clash regardless of case.
    grid->SetEditText(u"OTHER"_qs);
    grid->FinishEditing();
    EXPECT_EQ(Boxes().back(), u"210631"_qs);
    // Ends the refused edit with the row's own name, which raises no box: the list checked below
    // holds only the two rename questions after the first key.
    grid->SetEditText(u"Pump"_qs);
    grid->FinishEditing();

    // Cancel drops the rename, while No still renames the variable.
    Dialogs().ExpectBox(platform::IDCANCEL);
    Type(1, C::COL_NAME, u"Motor"_qs);
    EXPECT_EQ(Cell(1, C::COL_NAME), u"Pump"_qs);
    EXPECT_EQ(Set()->GetAt(0)->m_strName, u"Pump"_qs);
    Dialogs().ExpectBox(platform::IDNO);
    Type(1, C::COL_NAME, u"Motor"_qs);
    EXPECT_EQ(Set()->GetAt(0)->m_strName, u"Motor"_qs);
    EXPECT_EQ(Cell(1, C::COL_NAME), u"Motor"_qs);
    EXPECT_EQ(Boxes().mid(1), (QStringList{u"1123"_qs, u"1123"_qs}));
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"Motor"_qs));

    // An array's members follow its new name.
    CVarItem* other = Set()->GetAt(1);
    // Changes the item behind the view's back, so the view has to be reloaded before its rows
    // match. The length 2 gives elements [0] and [1].
    ASSERT_TRUE(other->SetDataTypeByStr(u"ARRAY"_qs, u"INT"_qs, 2));
    view->Reload();
    Dialogs().ExpectBox(platform::IDYES);
    Type(2, C::COL_NAME, u"Levels"_qs);
    EXPECT_EQ(Column(C::COL_NAME),
              (QStringList{u"Motor"_qs, u"Levels"_qs, u"Levels[0]"_qs, u"Levels[1]"_qs}));
    // Looks in the set as well, since the cells alone would not show that the member items were
    // renamed.
    EXPECT_NE(Set()->GetAt(1)->FindSub(u"Levels[1]"_qs), nullptr);
}

TEST_F(CustomVarViewTest, TypeChangesDropWhatNoLongerFits) {
    ASSERT_NE(NewTable(), nullptr);
    AddVar(u"Level"_qs, u"INT"_qs);
    Type(1, C::COL_RETAIN, g_language.GetString(u"211035"_qs));
    EXPECT_EQ(Set()->GetAt(0)->m_bRetain, 1);
    // Binding an address stores it in upper case and clears the retain flag set above; the list
    // then offers only the other choice.
    Type(1, C::COL_ADDRESS, u"d10"_qs);
    // Stays valid through the type changes below, which alter the item in place.
    CVarItem* var = Set()->GetAt(0);
    EXPECT_EQ(var->m_strAddress, u"D10"_qs);
    EXPECT_EQ(var->m_bRetain, 0);
    Editable(1, C::COL_RETAIN);
    EXPECT_EQ(grid->ComboList(), g_language.GetString(u"211036"_qs));
    // Filled in directly so that the type change has values to clear.
    var->m_strCurValue = u"5"_qs;
    var->m_strNewValue = u"6"_qs;

    // D10 suits an INT but not a BOOL, so the address goes, and with it the limit on the retain
    // choices.
    Type(1, C::COL_TYPE, u"BOOL"_qs);
    EXPECT_EQ(var->m_strAddress, QString());
    EXPECT_EQ(var->m_strCurValue, QString());
    EXPECT_EQ(var->m_strNewValue, QString());
    Editable(1, C::COL_RETAIN);
    EXPECT_EQ(grid->ComboList(),
              g_language.GetString(u"211035"_qs) + u'|' + g_language.GetString(u"211036"_qs));
    Type(1, C::COL_RETAIN, g_language.GetString(u"211035"_qs));
    Type(1, C::COL_ADDRESS, u"M3"_qs);
    Type(1, C::COL_TYPE, u"POINTER"_qs);
    EXPECT_EQ(var->m_strAddress, QString());
    EXPECT_EQ(var->m_bRetain, 0);
    EXPECT_FALSE(Editable(1, C::COL_ADDRESS));
    EXPECT_FALSE(Editable(1, C::COL_INIT));
    Editable(1, C::COL_RETAIN);
    EXPECT_EQ(grid->ComboList(), g_language.GetString(u"211036"_qs));

    // A type without a definition gives no size: refused, the type stays.
    Dialogs().ExpectBox(platform::IDOK);
    Type(1, C::COL_TYPE, u"Missing"_qs);
    EXPECT_EQ(Boxes().back(), u"211056"_qs);
    EXPECT_EQ(Cell(1, C::COL_TYPE), u"POINTER"_qs);
    // The stored type is checked besides the cell, so a refusal that only restored the text would
    // fail.
    EXPECT_EQ(var->m_nDataType, VAR_TYPE_POINTER);
}

TEST_F(CustomVarViewTest, RefusedAddressesPutTheOldOneBack) {
    ASSERT_NE(NewTable(), nullptr);
    AddVar(u"Flag"_qs, u"BOOL"_qs);
    AddVar(u"Count"_qs, u"INT"_qs);
    AddVar(u"Total"_qs, u"DINT"_qs);
    Type(1, C::COL_ADDRESS, u"M1"_qs);
    Type(2, C::COL_ADDRESS, u"D1"_qs);
    Type(3, C::COL_ADDRESS, u"D2"_qs);
    int dLast = 0, dFirst = 0, base = 10;
    // The last D number comes from the project's model, so the range case below needs no fixed
    // number.
    ASSERT_TRUE(theApp.GetHardwareDobrin()->GetSoftElementRange(u"D"_qs, 10, dFirst, dLast, base));
    // Bit and word must match the type: M10 is refused for an INT, D10 for a BOOL. The DINT takes
    // two words, so starting at the last D it would run one past the end.
    struct Case {
        int row;
        QString text;
        QString kept;
    } cases[] = {{1, u"LM10"_qs, u"M1"_qs},
                 {2, u"V0"_qs, u"D1"_qs},
                 {1, u"X8"_qs, u"M1"_qs},
                 {2, u"M10"_qs, u"D1"_qs},
                 {1, u"D10"_qs, u"M1"_qs},
                 {1, u"D100.16"_qs, u"M1"_qs},
                 {3, u"D"_qs + QString::number(dLast), u"D2"_qs}};
    for (const Case& c : cases) {
        Dialogs().ExpectBox(platform::IDOK);
        Type(c.row, C::COL_ADDRESS, c.text);
        EXPECT_EQ(Cell(c.row, C::COL_ADDRESS), c.kept) << c.text.toStdString();
        EXPECT_EQ(Set()->GetAt(c.row - 1)->m_strAddress, c.kept);
    }
    // Exactly one box per case, which also shows that the three valid addresses above raised none.
    EXPECT_EQ(Boxes(), QStringList(std::size(cases), u"210237"_qs));
    // Bits of a word run from 0 to 15, so this is the highest one accepted, next to the refused
    // D100.16.
    Type(1, C::COL_ADDRESS, u"d100.15"_qs);
    EXPECT_EQ(Cell(1, C::COL_ADDRESS), u"D100.15"_qs);
}

TEST_F(CustomVarViewTest, CompileEndReloadsAndUnsavedChangesAreAsked) {
    ASSERT_NE(NewTable(), nullptr);
    AddVar(u"Pump"_qs, u"INT"_qs);
    // Added to the set directly, so the grid does not show it until the compile message makes the
    // view reload.
    Set()->AddVar(u"Added"_qs);
    platform::CPostedMessage done(WM_COMPILE_DONE, 2, 0);
    // sendEvent delivers before it returns, so the rows can be checked at once.
    QCoreApplication::sendEvent(view, &done);
    EXPECT_EQ(Column(C::COL_NAME), (QStringList{u"Pump"_qs, u"Added"_qs}));

    CCustomVarDoc* doc = view->GetCustomVarDoc();
    Dialogs().ExpectBox(platform::IDCANCEL);
    // False tells the caller not to go on; the document stays modified, so the next call asks
    // again.
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(Boxes(), QStringList{u"211115"_qs});
    Dialogs().ExpectBox(platform::IDYES);
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_FALSE(doc->IsModified());
    // What was saved reads back.
    CCustomVarData stored;
    // Read into a separate set, so the count comes from the file and not from memory; 2 covers
    // Pump and Added.
    ASSERT_EQ(stored.OpenFile(doc->GetPathName()), 1);
    EXPECT_EQ(stored.GetCount(), 2);
}

} // namespace
