// The user variable table's commands: variables in and out, the clipboard, clear, fill down, consecutive
// addresses, folding and copying a name.
#include "customvartestsupport.h"

#include "baslet/core/clipboardhelper.h"
#include "baslet/core/dobrininterfaces.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

// Runs the table's commands through ExecuteCommand and compares the grid with the variable set
// behind it. Grid rows start at 1 below the header and end in a spare row, while the set counts
// from 0, so grid row 3 is entry 2 as long as no structure comes before it. A structure variable
// adds a grid row for each member but stays one entry in the set. Commands work on the selection,
// which the tests therefore set before each range command.
class CustomVarCommandTest : public CustomVarFixture {
protected:
    // The variables' texts of one column, from the set.
    QStringList Addresses() const {
        QStringList texts;
        for (int i = 0; i < Set()->GetCount(); ++i)
            texts << Set()->GetAt(i)->m_strAddress;
        return texts;
    }
};

TEST_F(CustomVarCommandTest, InsertAddPasteAndDeleteKeepNamesUniqueAndMapRowsToVariables) {
    ASSERT_NE(NewTable(), nullptr);
    view->ExecuteCommand(C::ID_INSERT_VAR);
    view->ExecuteCommand(C::ID_INSERT_VAR);
    // The second variable goes in before the first, so the newer name stands on top.
    EXPECT_EQ(Column(C::COL_NAME), (QStringList{u"Var_2"_qs, u"Var_1"_qs}));
    EXPECT_EQ(Column(C::COL_ROW), (QStringList{u"1"_qs, u"2"_qs}));
    // The spare row below the variables already carries the next number.
    EXPECT_EQ(Cell(3, C::COL_ROW), u"3"_qs);
    EXPECT_TRUE(Modified());
    view->ExecuteCommand(C::ID_ADD_VAR);
    EXPECT_EQ(Names(), (QStringList{u"Var_2"_qs, u"Var_1"_qs, u"Var_3"_qs}));
    // Header, three variables and the spare row.
    EXPECT_EQ(grid->Rows(), 5);

    // Two pastes of a copied "Motor" next to it get free names.
    Dialogs().ExpectBox(platform::IDNO);
    Type(1, C::COL_NAME, u"Motor"_qs);
    Select(1, C::COL_NAME, 1, C::COL_NAME);
    view->ExecuteCommand(CTableView::ID_EDIT_COPY);
    view->ExecuteCommand(CTableView::ID_EDIT_PASTE);
    view->ExecuteCommand(CTableView::ID_EDIT_PASTE);
    // Each paste lands directly before the original: Motor_1 first, then Motor_2 between Motor_1
    // and Motor.
    EXPECT_EQ(Names(), (QStringList{u"Motor_1"_qs, u"Motor_2"_qs, u"Motor"_qs, u"Var_1"_qs, u"Var_3"_qs}));
    // The rename and both pastes bring up one box in all, answered with the No queued above.
    EXPECT_EQ(Boxes(), QStringList{u"1123"_qs});

    // A selection from a member row to the next variable deletes both variables.
    Type(4, C::COL_TYPE, u"Axis"_qs);
    // As an Axis, Var_1 in row 4 gets eight member rows, 5 to 12, which push Var_3 from row 5 to
    // row 13.
    ASSERT_EQ(Cell(5, C::COL_NAME), u"speed"_qs);
    // The selection begins inside the structure and leaves out its own row 4, yet the whole
    // variable has to go.
    Select(6, C::COL_NAME, 13, C::COL_TYPE);
    ASSERT_EQ(Cell(13, C::COL_NAME), u"Var_3"_qs);
    view->ExecuteCommand(C::ID_DELETE_VAR);
    EXPECT_EQ(Names(), (QStringList{u"Motor_1"_qs, u"Motor_2"_qs, u"Motor"_qs}));
    EXPECT_EQ(grid->Rows(), 5);
}

TEST_F(CustomVarCommandTest, AClipboardBlockThatDoesNotReadIsRefusedWithTheTableUnchanged) {
    ASSERT_NE(NewTable(), nullptr);
    AddVar(u"Keep"_qs, u"INT"_qs);
    auto* data = new QMimeData;
    // The length is given because the zero byte in second place would otherwise end the text
    // there: 2 bytes and 7 letters make 9.
    data->setData(g_ClipboardMimeType(CCustomVarData::m_ClipFormatVar), QByteArray("\x05\x00garbage", 9));
    // The clipboard takes ownership of the data object, so the test must not delete it.
    QApplication::clipboard()->setMimeData(data);
    Dialogs().ExpectBox(platform::IDOK);
    Select(1, C::COL_NAME, 1, C::COL_NAME);
    view->ExecuteCommand(CTableView::ID_EDIT_PASTE);
    EXPECT_EQ(Boxes(), QStringList{u"210576"_qs});
    EXPECT_EQ(Names(), QStringList{u"Keep"_qs});
}

TEST_F(CustomVarCommandTest, FillDownTakesOnlyRowsTheValueFits) {
    ASSERT_NE(NewTable(), nullptr);
    AddVar(u"A"_qs, u"INT"_qs);
    AddVar(u"B"_qs, u"INT"_qs);
    AddVar(u"C"_qs, u"BOOL"_qs);
    AddVar(u"D"_qs, u"INT"_qs);
    Type(1, C::COL_INIT, u"5"_qs);
    Type(2, C::COL_ADDRESS, u"D1"_qs);
    Type(1, C::COL_RETAIN, g_language.GetString(u"211035"_qs));

    Select(1, C::COL_INIT, 4, C::COL_INIT);
    view->ExecuteCommand(C::ID_FILL_DOWN);
    // C is a BOOL, for which 5 is no value, so it keeps OFF while the rows after it are still
    // filled.
    EXPECT_EQ(Column(C::COL_INIT), (QStringList{u"5"_qs, u"5"_qs, u"OFF"_qs, u"5"_qs}));
    EXPECT_EQ(Set()->GetAt(3)->GetInitValStr(), u"5"_qs);

    Select(1, C::COL_RETAIN, 4, C::COL_RETAIN);
    view->ExecuteCommand(C::ID_FILL_DOWN);
    QList<int> retained;
    for (int i = 0; i < Set()->GetCount(); ++i)
        retained << Set()->GetAt(i)->m_bRetain;
    // B stays at 0 because it is bound to D1: a variable with an address does not take the retain
    // setting.
    EXPECT_EQ(retained, (QList<int>{1, 0, 1, 1}));

    Select(1, C::COL_COMMENT, 4, C::COL_COMMENT);
    Type(1, C::COL_COMMENT, u"pump"_qs);
    // The fill works from the selection, so the range is set again after the typing.
    Select(1, C::COL_COMMENT, 4, C::COL_COMMENT);
    view->ExecuteCommand(C::ID_FILL_DOWN);
    EXPECT_EQ(Set()->GetAt(2)->GetRemark(), u"pump"_qs);

    // The type column changes the others to the first row's type and drops a bit address.
    Type(3, C::COL_ADDRESS, u"M0"_qs);
    Select(1, C::COL_TYPE, 3, C::COL_TYPE);
    view->ExecuteCommand(C::ID_FILL_DOWN);
    EXPECT_EQ(Column(C::COL_TYPE), (QStringList{u"INT"_qs, u"INT"_qs, u"INT"_qs, u"INT"_qs}));
    // M0 is a bit and cannot hold the INT that C has become, whereas B was an INT already and
    // keeps D1.
    EXPECT_EQ(Set()->GetAt(2)->m_strAddress, QString());
    EXPECT_EQ(Set()->GetAt(1)->m_strAddress, u"D1"_qs);

    // One row or a column that never fills: nothing to do.
    Select(1, C::COL_NAME, 4, C::COL_NAME);
    EXPECT_FALSE(view->CanFillDown());
    Select(2, C::COL_INIT, 2, C::COL_INIT);
    EXPECT_FALSE(view->CanFillDown());
}

TEST_F(CustomVarCommandTest, ConsecutiveAddressesFollowTheFirstRowsAddress) {
    ASSERT_NE(NewTable(), nullptr);
    for (const char* name : {"Lamp_a", "Lamp_b", "Lamp_c"})
        AddVar(QString::fromLatin1(name), u"BOOL"_qs);
    AddVar(u"Word_a"_qs, u"INT"_qs);
    AddVar(u"Word_b"_qs, u"DINT"_qs);
    AddVar(u"Word_c"_qs, u"INT"_qs);
    Type(2, C::COL_RETAIN, g_language.GetString(u"211035"_qs));
    Type(1, C::COL_ADDRESS, u"X7"_qs);
    Type(4, C::COL_ADDRESS, u"D10"_qs);
    Select(1, C::COL_ADDRESS, 3, C::COL_ADDRESS);
    EXPECT_TRUE(view->CanAssignAddresses());
    view->ExecuteCommand(C::ID_ASSIGN_ADDRESSES);
    Select(4, C::COL_ADDRESS, 6, C::COL_ADDRESS);
    view->ExecuteCommand(C::ID_ASSIGN_ADDRESSES);
    // X counts in octal, so X7 is followed by X10 and X11. Each D variable moves on by its size:
    // the INT at D10 takes one word, the DINT at D11 takes two, and the next free word is D13.
    EXPECT_EQ(Addresses(), (QStringList{u"X7"_qs, u"X10"_qs, u"X11"_qs, u"D10"_qs, u"D11"_qs, u"D13"_qs}));
    EXPECT_EQ(Cell(2, C::COL_ADDRESS), u"X10"_qs);
    // Lamp_b was set to retain before the command; receiving an address clears that in the set and
    // in the cell.
    EXPECT_EQ(Set()->GetAt(1)->m_bRetain, 0);
    EXPECT_EQ(Cell(2, C::COL_RETAIN), g_language.GetString(u"211036"_qs));

    // Near the end of the range only what fits is assigned.
    int first = 0, last = 0, base = 10;
    ASSERT_TRUE(theApp.GetHardwareDobrin()->GetSoftElementRange(u"D"_qs, 10, first, last, base));
    Type(4, C::COL_ADDRESS, u"D"_qs + QString::number(last - 1));
    Set()->GetAt(4)->m_strAddress.clear();
    Set()->GetAt(5)->m_strAddress.clear();
    view->ExecuteCommand(C::ID_ASSIGN_ADDRESSES);
    // Word_a takes last - 1, and the DINT after it would need last and last + 1. The assignment
    // stops there: Word_c gets nothing, although a single INT would still fit.
    EXPECT_EQ(Addresses().mid(3), (QStringList{u"D"_qs + QString::number(last - 1), QString(), QString()}));
    // As an INT, Word_b needs one word and gets the last one, which leaves none for Word_c.
    Set()->GetAt(4)->SetDataTypeByStr(u"INT"_qs);
    view->ExecuteCommand(C::ID_ASSIGN_ADDRESSES);
    EXPECT_EQ(Addresses().mid(3),
              (QStringList{u"D"_qs + QString::number(last - 1), u"D"_qs + QString::number(last), QString()}));

    // A first row without an address, or of another column, cannot start it.
    Select(5, C::COL_ADDRESS, 6, C::COL_ADDRESS);
    Set()->GetAt(4)->m_strAddress.clear();
    EXPECT_FALSE(view->CanAssignAddresses());
    Select(1, C::COL_NAME, 3, C::COL_ADDRESS);
    EXPECT_FALSE(view->CanAssignAddresses());
}

TEST_F(CustomVarCommandTest, ClearFoldAndCopyNameActOnTheirColumnsAndRows) {
    ASSERT_NE(NewTable(), nullptr);
    AddVar(u"Ax"_qs, u"Axis"_qs);
    AddVar(u"Level"_qs, u"INT"_qs);
    Type(1, C::COL_ADDRESS, u"D100"_qs);
    EXPECT_EQ(Cell(2, C::COL_ADDRESS), u"D100"_qs); // speed lies on the variable's first word
    // Ax takes rows 1 to 9 with its eight members, so Level is in row 10.
    Type(10, C::COL_NEW, u"7"_qs);
    Type(2, C::COL_NEW, u"3"_qs);
    EXPECT_EQ(Set()->GetAt(1)->m_strNewValue, u"7"_qs);

    Select(1, C::COL_ADDRESS, 10, C::COL_NEW);
    view->ExecuteCommand(CTableView::ID_EDIT_CLEAR);
    EXPECT_EQ(Set()->GetAt(0)->m_strAddress, QString());
    // The member's address is derived from that of Ax and disappears with it.
    EXPECT_EQ(Cell(2, C::COL_ADDRESS), QString());
    EXPECT_EQ(Set()->GetAt(1)->m_strNewValue, QString());
    // FindSub wants the full name with the variable in front, while the grid shows only the last
    // part.
    EXPECT_EQ(Set()->GetAt(0)->FindSub(u"Ax.speed"_qs)->m_strNewValue, QString());

    view->ExecuteCommand(C::ID_FOLD_ALL);
    EXPECT_EQ(grid->IsCollapsed(1), CVSFlexGrid::OutlineCollapsed);
    EXPECT_TRUE(grid->RowHidden(2));
    EXPECT_EQ(Set()->GetAt(0)->m_nFoldState, CVSFlexGrid::OutlineCollapsed);
    // The fold state stays with the variable over a reload.
    view->Reload();
    EXPECT_TRUE(grid->RowHidden(2));

    // Row 8 is Ax.in.a, hidden by the fold at this point; the command copies just the member's own
    // part of the name.
    grid->SetRow(8);
    view->ExecuteCommand(C::ID_COPY_NAME);
    EXPECT_EQ(QApplication::clipboard()->text(), u"a"_qs);
}

} // namespace
