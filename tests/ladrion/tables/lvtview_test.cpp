// The local variable pane in the unit windows of a real project: the item model with its undo history and
// limits, the variable set of function blocks and functions, renames reaching the editors, the CSV exchange,
// the online colours, the compare mode and copying variables between units.
#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/editors/ildoc.h"
#include "ladrion/editors/ilview.h"
#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/editors/zqmtextview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"
#include "ladrion/tables/gvtview.h"
#include "ladrion/tables/lvtview.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/docmanager.h"

#include <QCoreApplication>

#include <functional>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Lvt = CLVTView;

// One variable as its four texts, copied out of the list. Such a copy doesn't change with later
// edits, so a whole table can be kept and compared after undo and redo.
struct Row {
    QString name;
    QString io;
    QString type;
    QString comment;
    bool operator==(const Row&) const = default;
};

// Fixture that starts the IDE with a new project and opens units in it. Subprograms and main
// programs keep their variables in the item list, read through Items(); function blocks and
// functions keep theirs in a variable set, read through VarNames() and Var(). Grid row r is entry
// r - 1 in both.
class LVTViewTest : public IdeFixture {
protected:
    // The editors, views and templates are registered before the project is made, so the windows
    // opened later find them. A failed assertion leaves SetUp() at once and skips the test body,
    // but TearDown() still runs.
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        RegisterILEditor();
        RegisterSTEditor();
        RegisterLVTView();
        RegisterGVTMenus();
        RegisterDocTemplates();
        // The main program's ladder editor is not registered: its notice is answered.
        NewProjectByMenu(Dialogs(), u"Plant"_qs, u"MR740"_qs, Folder().SubFolder(u"projects"_qs));
        ASSERT_TRUE(theApp.IsProjectOpen());
    }
    void TearDown() override {
        // The project may not be open if SetUp() failed, hence the check.
        if (theApp.IsProjectOpen())
            theApp.SaveAll();
        GetDocManager().CloseAllDocuments();
        // Objects given to deleteLater() are destroyed only when this event is handled. It is sent
        // here so that they are gone before the base class takes down what they may still use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
    }

    // A new unit opened in its window; its local variable pane.
    Lvt* Open(std::uint32_t category, std::uint32_t type, const QString& name) {
        // An id of 0 or a failed open leaves the pointers null instead of crashing, so a test can
        // assert the result. A later call turns all helpers to the new unit.
        const std::uint32_t id = theApp.NewProgramFile(category, type, false, 0, name);
        doc = id ? theApp.OpenProjectFile(id) : nullptr;
        view = doc ? dynamic_cast<Lvt*>(doc->FindLVTView()) : nullptr;
        grid = view ? view->GetGrid() : nullptr;
        return view;
    }
    void Type(int row, int col, const QString& text) { TypeIntoCell(*grid, row, col, text); }
    QString Cell(int row, int col) const { return grid->TextMatrix(row, col); }
    // Editable() of the grid answers for the current cell, so the cell is selected first. The
    // selection stays there, and a test that needs another current row has to select it again.
    bool Editable(int row, int col) const {
        grid->Select(row, col);
        return grid->Editable() != CVSFlexGrid::EditNone;
    }
    bool Enabled(int command) const {
        CCmdUI ui(command);
        view->UpdateCommand(ui);
        return ui.IsEnabled();
    }
    QList<Row> Items() const {
        QList<Row> rows;
        const CLVTList* list = view->GetLVTList();
        for (int i = 0; i < list->GetSize(); ++i) {
            const CLVTItem* item = list->GetAt(i);
            rows.append(
                {item->GetValueName(), item->GetIOTypeStr(), item->GetDataTypeStr(), item->GetComment()});
        }
        return rows;
    }
    // Only for units with a variable set, since GetVarSet() is dereferenced here.
    QStringList VarNames() const {
        QStringList names;
        for (int i = 0; i < view->GetVarSet()->GetCount(); ++i)
            names << view->GetVarSet()->GetAt(i)->m_strName;
        return names;
    }
    CVarItem* Var(const QString& name) const { return view->GetVarSet()->FindVarByName(name); }
    // The last row of a variable set takes a new variable's name.
    void AddVar(const QString& name, const QString& io = {}) {
        // Naming the empty last row makes it a variable and adds a new empty row below. The
        // variable is then the last but one: with 2 rows the name goes into row 1, the grid grows
        // to 3, and the class goes into row 3 - 2 = 1.
        Type(grid->Rows() - 1, Lvt::COL_NAME, name);
        if (!io.isEmpty())
            Type(grid->Rows() - 2, Lvt::COL_IO, io);
    }
    // The boxes an action shows, each answered.
    QStringList Shown(const std::function<void()>& act, int answer = platform::IDOK) {
        // The answer is queued before the action, since the box appears while it runs. Only one is
        // queued, so the action should show one box; the keys after the old count are those it
        // showed.
        const qsizetype before = Dialogs().Keys().size();
        Dialogs().ExpectBox(answer);
        act();
        return Dialogs().Keys().mid(before);
    }
    // The main window drawn into the picture file the variable names, when it is set.
    void AnswerFile(const QString& path) {
        // Queues an accepted file prompt with this path for the next import or export command.
        platform::PromptAnswer answer;
        answer.accepted = true;
        answer.text = path;
        Dialogs().ExpectPrompt(answer);
    }

    // Set by Open() and not owned. After CloseAllDocuments() they must not be used until Open()
    // sets them again.
    CMDIDocBase* doc = nullptr;
    Lvt* view = nullptr;
    CVSFlexGrid* grid = nullptr;
};

// Every step is checked against copies of all rows, so an undo that restores only part of a row is
// noticed.
TEST_F(LVTViewTest, ItemRowsComeBackExactlyThroughUndoAndRedo) {
    ASSERT_TRUE(Open(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"SBR_Mix"_qs));
    view->ExecuteCommand(Lvt::ID_APPEND_VAR);
    view->ExecuteCommand(Lvt::ID_APPEND_VAR);
    Type(1, Lvt::COL_NAME, u"Level"_qs);
    Type(1, Lvt::COL_IO, u"IN"_qs);
    Type(1, Lvt::COL_TYPE, u"INT"_qs);
    Type(2, Lvt::COL_NAME, u"Count"_qs);
    Type(2, Lvt::COL_COMMENT, u"parts"_qs);
    // Class and type of the second row were never typed: a new item starts as a BOOL of class
    // TEMP.
    const QList<Row> filled = {{u"Level"_qs, u"IN"_qs, u"INT"_qs, {}},
                               {u"Count"_qs, u"TEMP"_qs, u"BOOL"_qs, u"parts"_qs}};
    ASSERT_EQ(Items(), filled);
    EXPECT_FALSE(Cell(1, Lvt::COL_ADDRESS).isEmpty()) << "a named variable gets its local address";

    // Insert before the TEMP row, paste the names onto it, delete it: each undo gives the rows back.
    grid->Select(2, Lvt::COL_NAME);
    // The new row takes place 2 and Count moves to row 3, from where its name is then copied back
    // up to row 2.
    view->ExecuteCommand(Lvt::ID_INSERT_VAR);
    ASSERT_EQ(Items().size(), 3);
    grid->Select(3, Lvt::COL_NAME);
    view->ExecuteCommand(CTableView::ID_EDIT_COPY);
    grid->Select(2, Lvt::COL_NAME);
    view->ExecuteCommand(CTableView::ID_EDIT_PASTE);
    EXPECT_EQ(Items()[1].name, u"Count"_qs);
    const QList<Row> pasted = Items();
    grid->Select(2, Lvt::COL_NAME);
    view->ExecuteCommand(Lvt::ID_DELETE_VARS);
    // Deleting the pasted row leaves the rows as they were before the insertion, so the three
    // steps cancel out. The undos must still pass through each state in between: pasted, then a
    // nameless row, then filled.
    EXPECT_EQ(Items(), filled);
    view->Undo();
    EXPECT_EQ(Items(), pasted);
    view->Undo();
    EXPECT_EQ(Items()[1], (Row{{}, u"TEMP"_qs, u"BOOL"_qs, {}}));
    view->Undo();
    EXPECT_EQ(Items(), filled);
    view->Redo();
    view->Redo();
    view->Redo();
    // Insert, paste and delete are repeated in that order and end at the same rows again.
    EXPECT_EQ(Items(), filled);

    // The only IN variable keeps its row: its cells are cleared.
    grid->Select(1, Lvt::COL_NAME);
    view->ExecuteCommand(Lvt::ID_DELETE_VARS);
    ASSERT_EQ(Items().size(), 2);
    // Name and comment are emptied, while the class IN and the type INT stay.
    EXPECT_EQ(Items()[0], (Row{{}, u"IN"_qs, u"INT"_qs, {}}));
    view->Undo();
    EXPECT_EQ(Items(), filled);

    // One delete that removes a row and empties the kept ones: redo repeats all of it.
    view->ExecuteCommand(Lvt::ID_APPEND_VAR);
    Type(3, Lvt::COL_NAME, u"Spare"_qs);
    const QList<Row> three = Items();
    ASSERT_EQ(three.size(), 3);
    // Level is the only IN variable and keeps its row. Of the two TEMP rows one is removed and one
    // kept empty, so three rows become two.
    grid->Select(1, Lvt::COL_NAME, 3, Lvt::COL_NAME);
    view->ExecuteCommand(Lvt::ID_DELETE_VARS);
    const QList<Row> emptied = {{{}, u"IN"_qs, u"INT"_qs, {}}, {{}, u"TEMP"_qs, u"BOOL"_qs, {}}};
    EXPECT_EQ(Items(), emptied);
    view->Undo();
    // Removing and emptying were one step, so a single undo has to restore both.
    EXPECT_EQ(Items(), three);
    view->Redo();
    EXPECT_EQ(Items(), emptied);
    // The grid is looked at as well, since Items() reads only the list behind it.
    EXPECT_EQ(Cell(1, Lvt::COL_NAME), QString());
    EXPECT_EQ(Cell(2, Lvt::COL_COMMENT), QString());
    view->Undo();
    EXPECT_EQ(Items(), three);
}

TEST_F(LVTViewTest, ItemNamesAreCheckedAndAMainProgramKeepsItsIoClasses) {
    ASSERT_TRUE(Open(FILE_CATEGORY_MAIN, FILE_TYPE_IL, u"Main"_qs));
    view->ExecuteCommand(Lvt::ID_APPEND_VAR);
    // In a main program the class can't be changed, though the type can.
    EXPECT_FALSE(Editable(1, Lvt::COL_IO));
    EXPECT_TRUE(Editable(1, Lvt::COL_TYPE));
    const struct {
        QString name;
        int bits;
    } cases[] = {
        {u"Speed"_qs, 0}, {u"X0"_qs, Lvt::CHECK_NAME_RESERVED}, {u"1abc"_qs, Lvt::CHECK_NAME_INVALID}};
    for (const auto& c : cases) {
        Type(1, Lvt::COL_NAME, c.name);
        // Only the expected bits are asked for, so for Speed, with 0, this holds in any case. The
        // underline and colour below are what show that Speed has no fault.
        EXPECT_EQ(Cell(1, Lvt::COL_CHECK).toInt() & c.bits, c.bits) << c.name.toStdString();
        EXPECT_EQ(grid->CellFontUnderline(1, Lvt::COL_NAME), c.bits != 0) << c.name.toStdString();
        EXPECT_EQ(grid->CellForeColor(1, Lvt::COL_NAME), c.bits ? QColor(125, 0, 0) : QColor(Qt::black));
    }
    view->ExecuteCommand(Lvt::ID_APPEND_VAR);
    Type(2, Lvt::COL_NAME, u"speed"_qs);
    // Row 1 still has the last name of the loop, 1abc, so speed in row 2 clashes with nothing.
    EXPECT_EQ(Cell(1, Lvt::COL_CHECK).toInt() & Lvt::CHECK_NAME_DUPLICATE, 0) << "X0 is unique";
    Type(1, Lvt::COL_NAME, u"Speed"_qs);
    // Speed and speed differ only in case and count as duplicates, on both rows. The comparison is
    // exact, so no bit of the earlier names may be left.
    EXPECT_EQ(Cell(1, Lvt::COL_CHECK).toInt(), Lvt::CHECK_NAME_DUPLICATE);
    EXPECT_EQ(Cell(2, Lvt::COL_CHECK).toInt(), Lvt::CHECK_NAME_DUPLICATE);
}

TEST_F(LVTViewTest, ItemLimitsRefuseAndRestore) {
    ASSERT_TRUE(Open(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"SBR_Mix"_qs));
    // The list is filled directly, without the grid, so RefreshRows() has to follow before a
    // command or a typed cell sees the rows.
    CLVTList* list = view->GetLVTList();
    // 16 parameters and 64 TEMP variables fill the table.
    list->AddElemToEnd(CLVTList::kMaxTemp);
    // Each parameter goes in at the front, which puts all of them ahead of the TEMP variables.
    for (int i = 0; i < CLVTList::kMaxParams; ++i)
        list->AddElemAt(0)->SetIOType(PARAM_IO_IN);
    view->RefreshRows();
    // Appending would add a TEMP variable and inserting at row 1, among the parameters, another
    // parameter. Each limit has its own box.
    EXPECT_EQ(Shown([&] { view->ExecuteCommand(Lvt::ID_APPEND_VAR); }), QStringList{u"210254"_qs});
    grid->Select(1, Lvt::COL_NAME);
    EXPECT_EQ(Shown([&] { view->ExecuteCommand(Lvt::ID_INSERT_VAR); }), QStringList{u"210255"_qs});
    // One TEMP place is free again, but the parameters are still full. Turning the last TEMP
    // variable into OUT would need one more of them, so it is refused and the cell returns to
    // TEMP.
    list->RemoveAt(list->GetSize() - 1);
    view->RefreshRows();
    const int temp = grid->Rows() - 1;
    EXPECT_EQ(Shown([&] { Type(temp, Lvt::COL_IO, u"OUT"_qs); }), QStringList{u"210255"_qs});
    EXPECT_EQ(Cell(temp, Lvt::COL_IO), u"TEMP"_qs);
    EXPECT_EQ(list->GetSize(), CLVTList::kMaxParams + CLVTList::kMaxTemp - 1);
    // Cells copied from the name column go only into the name column.
    grid->Select(temp, Lvt::COL_NAME);
    view->ExecuteCommand(CTableView::ID_EDIT_COPY);
    grid->Select(temp, Lvt::COL_COMMENT);
    EXPECT_EQ(Shown([&] { view->ExecuteCommand(CTableView::ID_EDIT_PASTE); }), QStringList{u"210259"_qs});
}

// Here the grid edits a variable set. Unlike the item list it always ends in an empty row, where a
// new variable is begun by typing its name.
TEST_F(LVTViewTest, FunctionBlockVariablesAreEditedThroughTheGrid) {
    ASSERT_TRUE(Open(FILE_CATEGORY_FB, FILE_TYPE_ST, u"FB_Pump"_qs));
    ASSERT_NE(view->GetVarSet(), nullptr);
    EXPECT_EQ(grid->Rows(), 2) << "header and the empty row of a new variable";
    EXPECT_FALSE(grid->ColHidden(Lvt::COL_INIT));

    grid->Select(1, Lvt::COL_NAME);
    // On the empty row the command makes a variable with a name of its own, Param_1, and a new
    // empty row follows.
    view->ExecuteCommand(Lvt::ID_INSERT_VAR);
    Type(1, Lvt::COL_IO, u"IN"_qs);
    AddVar(u"Work"_qs);
    EXPECT_EQ(VarNames(), (QStringList{u"Param_1"_qs, u"Work"_qs}));
    EXPECT_EQ(Var(u"Param_1"_qs)->m_nIoType, int(PARAM_IO_IN));
    EXPECT_EQ(Var(u"Work"_qs)->m_nIoType, int(PARAM_IO_TEMP));
    // Row 3 is the empty row after two variables. It has its number already but no name.
    EXPECT_EQ(Cell(3, Lvt::COL_ADDRESS), u"3"_qs);
    EXPECT_TRUE(Cell(3, Lvt::COL_NAME).isEmpty());
    EXPECT_TRUE(doc->IsModified());

    Type(2, Lvt::COL_TYPE, u"INT"_qs);
    Type(2, Lvt::COL_INIT, u"12"_qs);
    // The text is taken from the view, so the test needn't know the word the column uses.
    Type(2, Lvt::COL_RETAIN, view->GetHoldText());
    EXPECT_EQ(Var(u"Work"_qs)->GetInitValStr(), u"12"_qs);
    EXPECT_TRUE(Var(u"Work"_qs)->m_bRetain);
    Type(1, Lvt::COL_COMMENT, u"set point"_qs);
    SaveFramePicture("LADRION_LVT_PICTURE", 1200, 700);
    // Work is TEMP already, so it goes to OUT and back. After the return the retain flag set above
    // must be gone.
    Type(2, Lvt::COL_IO, u"OUT"_qs);
    Type(2, Lvt::COL_IO, u"TEMP"_qs);
    EXPECT_FALSE(Var(u"Work"_qs)->m_bRetain) << "TEMP is not retained";

    // Bad names cancel the edit; an oversized type keeps the old one.
    for (const auto& [name, key] :
         {std::pair{u"1x"_qs, u"210441"_qs}, std::pair{u"param_1"_qs, u"210631"_qs}}) {
        // 1x is no valid name, and param_1 differs from Param_1 only in case. Each has its own
        // box, and the variable keeps the name Work.
        EXPECT_EQ(Shown([&] { Type(2, Lvt::COL_NAME, name); }), QStringList{key});
        EXPECT_EQ(Var(u"Work"_qs)->m_strName, u"Work"_qs);
    }
    // A block type registered without any members. Typing it as the type of Work is refused, and
    // both the variable and the cell stay at INT.
    CVarItem hollow;
    hollow.m_strName = u"FB_Hollow"_qs;
    hollow.m_nDataType = VAR_TYPE_STRUCT;
    ASSERT_TRUE(GetStructData()->AddFbStruct(hollow));
    EXPECT_EQ(Shown([&] { Type(2, Lvt::COL_TYPE, u"FB_Hollow"_qs); }), QStringList{u"211056"_qs});
    EXPECT_EQ(Var(u"Work"_qs)->GetDataTypeName(), u"INT"_qs);
    EXPECT_EQ(Cell(2, Lvt::COL_TYPE), u"INT"_qs);
    // The command asks first and is answered with yes. Param_1 is IN and Work is TEMP, so they are
    // in order already and nothing moves.
    EXPECT_EQ(Shown([&] { view->ExecuteCommand(Lvt::ID_ORDER_BY_IO); }, platform::IDYES),
              QStringList{u"211058"_qs});
    EXPECT_EQ(VarNames(), (QStringList{u"Param_1"_qs, u"Work"_qs}));

    // Ctrl+Down moves the variable and the current row follows it.
    grid->Select(1, Lvt::COL_NAME);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(VarNames(), (QStringList{u"Work"_qs, u"Param_1"_qs}));
    EXPECT_EQ(grid->Row(), 2);

    // Deleting a selection that reaches the empty last row deletes only the variables.
    grid->Select(1, Lvt::COL_NAME, 3, Lvt::COL_NAME);
    view->ExecuteCommand(Lvt::ID_DELETE_VARS);
    EXPECT_TRUE(VarNames().isEmpty());
    // The header and the empty row, as in a new block.
    EXPECT_EQ(grid->Rows(), 2);
}

TEST_F(LVTViewTest, ParametersOfAVariableSetStopAt128) {
    ASSERT_TRUE(Open(FILE_CATEGORY_FB, FILE_TYPE_ST, u"FB_Big"_qs));
    CCustomVarData* set = view->GetVarSet();
    // Added to the set directly, which the grid learns of only through RefreshRows().
    for (int i = 0; i < Lvt::kMaxParams; ++i)
        set->AddVar(u"In%1"_qs.arg(i))->m_nIoType = PARAM_IO_IN;
    set->AddVar(u"Scratch"_qs);
    view->RefreshRows();
    grid->Select(1, Lvt::COL_NAME);
    // Row 1 is an IN variable, so inserting there would make one parameter too many.
    EXPECT_EQ(Shown([&] { view->ExecuteCommand(Lvt::ID_INSERT_VAR); }), QStringList{u"211057"_qs});
    // The parameters fill rows 1 to kMaxParams, so the variable after them has the next row.
    const int scratch = Lvt::kMaxParams + 1;
    EXPECT_EQ(Shown([&] { Type(scratch, Lvt::COL_IO, u"IN"_qs); }), QStringList{u"211057"_qs});
    EXPECT_EQ(Cell(scratch, Lvt::COL_IO), u"TEMP"_qs);
    EXPECT_EQ(Var(u"Scratch"_qs)->m_nIoType, int(PARAM_IO_TEMP));
    // TEMP variables have no limit.
    view->ExecuteCommand(Lvt::ID_APPEND_VAR);
    // The full set of parameters, Scratch and the variable just appended.
    EXPECT_EQ(set->GetCount(), Lvt::kMaxParams + 2);
}

TEST_F(LVTViewTest, RenamingABlockVariableAsksWhetherTheProgramFollows) {
    // Each program uses the variable once or more. The ST text also has #Speeds, which begins with
    // the same letters and must stay, so only whole names may be replaced.
    const struct {
        std::uint32_t type;
        QString text;
        QString renamed;
    } editors[] = {
        {FILE_TYPE_ST, u"#Speed := #Speed + 1;\n#Speeds := 0;"_qs, u"#Rate := #Rate + 1;\n#Speeds := 0;"_qs},
        {FILE_TYPE_IL, u"MOV #Speed D0\n"_qs, u"MOV #Rate D0\n"_qs}};
    int unit = 0;
    for (const auto& e : editors) {
        ASSERT_TRUE(Open(FILE_CATEGORY_FB, e.type, u"FB_Unit%1"_qs.arg(++unit)));
        auto* text = dynamic_cast<CView*>(doc->FindEditView());
        // The two editors have different view classes but the same kind of text control, so the
        // checks below serve both.
        CZQMTextCtrl* ctrl = e.type == FILE_TYPE_ST ? static_cast<CSTView*>(text)->GetCtrl()
                                                    : static_cast<CZQMTextView*>(text)->GetCtrl();
        ctrl->setText(e.text);
        AddVar(u"Speed"_qs);
        // Cancel leaves the variable and the program alone. No renames only the variable, so the
        // program still says #Speed.
        for (const auto& [answer, name, program] : {std::tuple{int(platform::IDCANCEL), u"Speed"_qs, e.text},
                                                    std::tuple{int(platform::IDNO), u"Rate"_qs, e.text}}) {
            Dialogs().ExpectBox(answer);
            Type(1, Lvt::COL_NAME, u"Rate"_qs);
            EXPECT_EQ(VarNames(), QStringList{name});
            EXPECT_EQ(ctrl->text(), program);
        }
        // After No the variable is called Rate. It is named Speed again and the text is set anew,
        // so that the last rename starts with both in agreement.
        Dialogs().ExpectBox(platform::IDYES);
        Type(1, Lvt::COL_NAME, u"Speed"_qs);
        ctrl->setText(e.text);
        Dialogs().ExpectBox(platform::IDYES);
        Type(1, Lvt::COL_NAME, u"Rate"_qs);
        EXPECT_EQ(ctrl->text(), e.renamed);
        EXPECT_TRUE(Dialogs().Keys().contains(u"1123"_qs));
        // Closes the unit and leaves doc, view and grid pointing at nothing usable until the next
        // round opens its own.
        GetDocManager().CloseAllDocuments();
    }
}

TEST_F(LVTViewTest, FunctionsHaveNoInitialValuesAndInstancesAreTemp) {
    ASSERT_TRUE(Open(FILE_CATEGORY_FC, FILE_TYPE_ST, u"FC_Calc"_qs));
    // A function has neither initial values nor retained variables, so both columns are hidden.
    EXPECT_TRUE(grid->ColHidden(Lvt::COL_INIT));
    EXPECT_TRUE(grid->ColHidden(Lvt::COL_RETAIN));
    AddVar(u"Result"_qs);
    // A function block's instance variable is TEMP and not retained.
    ASSERT_TRUE(Open(FILE_CATEGORY_FB, FILE_TYPE_ST, u"FB_Host"_qs));
    // Made IN and retained on purpose, so that both have to change when the type becomes a
    // function block.
    AddVar(u"Inst"_qs, u"IN"_qs);
    Type(1, Lvt::COL_RETAIN, view->GetHoldText());
    ASSERT_TRUE(Var(u"Inst"_qs)->m_bRetain);
    CVarItem block;
    block.m_strName = u"FB_Motor"_qs;
    // The block gets a member, unlike a type without members, which the grid refuses for a
    // variable.
    block.AddStructMember()->m_strName = u"Run"_qs;
    ASSERT_TRUE(GetStructData()->AddFbStruct(block));
    Type(1, Lvt::COL_TYPE, u"FB_Motor"_qs);
    CVarItem* inst = Var(u"Inst"_qs);
    EXPECT_EQ(inst->GetDataTypeName(), u"FB_Motor"_qs);
    // Giving the variable a block type changes its class and its retain flag by itself. Both cells
    // are then locked, so neither can be changed back.
    EXPECT_EQ(inst->m_nIoType, int(PARAM_IO_TEMP));
    EXPECT_FALSE(inst->m_bRetain);
    EXPECT_EQ(Cell(1, Lvt::COL_IO), u"TEMP"_qs);
    EXPECT_FALSE(Editable(1, Lvt::COL_IO));
    EXPECT_FALSE(Editable(1, Lvt::COL_RETAIN));
}

// Exports an empty and a filled block, then reads the files back into the same block, a new block
// and a function.
TEST_F(LVTViewTest, LvtCsvRoundTripsAndRefusesWhatAFunctionCannotHold) {
    SetUiLanguage(2052);
    QTemporaryDir dir;
    const QString empty = dir.filePath(u"empty.csv"_qs);
    const QString full = dir.filePath(u"full.csv"_qs);
    ASSERT_TRUE(Open(FILE_CATEGORY_FB, FILE_TYPE_ST, u"FB_Mix"_qs));
    AnswerFile(empty);
    EXPECT_EQ(Shown([&] { view->ExecuteCommand(Lvt::ID_EXPORT); }), QStringList{u"210916"_qs});
    QList<tagCsvData> rows;
    ASSERT_TRUE(CCsvDataManager::LoadData(rows, empty));
    EXPECT_EQ(rows.size(), 1) << "the header alone";
    AnswerFile(empty);
    // A file without a data row is refused, although the export itself wrote it.
    EXPECT_EQ(Shown([&] { view->ExecuteCommand(Lvt::ID_IMPORT); }), QStringList{u"211024"_qs});

    AddVar(u"Gain"_qs, u"IN"_qs);
    Type(1, Lvt::COL_TYPE, u"REAL"_qs);
    Type(1, Lvt::COL_RETAIN, view->GetHoldText());
    AddVar(u"Steps"_qs);
    Type(2, Lvt::COL_TYPE, u"DINT"_qs);
    Type(2, Lvt::COL_COMMENT, u"count, total"_qs);
    AnswerFile(full);
    EXPECT_EQ(Shown([&] { view->ExecuteCommand(Lvt::ID_EXPORT); }), QStringList{u"210916"_qs});
    rows.clear();
    ASSERT_TRUE(CCsvDataManager::LoadData(rows, full));
    ASSERT_EQ(rows.size(), 3);
    // Index 5 is the retain column. The words are checked with the language set to 2052, so a file
    // has the same words whatever the window shows.
    EXPECT_EQ(rows[1].arrData.value(5), u"Hold"_qs);
    EXPECT_EQ(rows[2].arrData.value(5), u"Not Hold"_qs);

    // A structure that contains the block cannot type one of its variables.
    auto outer = std::make_unique<CVarItem>();
    // Outer has a member of type FB_Mix. A variable of type Outer inside FB_Mix would make the
    // block contain itself.
    outer->m_strName = u"Outer"_qs;
    outer->m_nDataType = VAR_TYPE_STRUCT;
    CVarItem* inner = outer->AddStructMember();
    inner->m_strName = u"Mix"_qs;
    ASSERT_TRUE(inner->SetDataTypeByStr(u"FB_Mix"_qs));
    ASSERT_TRUE(GetStructData()->AddStructDef(std::move(outer)));
    const QString loop = dir.filePath(u"loop.csv"_qs);
    QFile looped(loop);
    ASSERT_TRUE(looped.open(QIODevice::WriteOnly));
    looped.write("1,Nest,TEMP,Outer,,,\r\n");
    looped.close();
    AnswerFile(loop);
    // The file is refused as a whole and the variables already there remain.
    EXPECT_EQ(Shown([&] { view->ExecuteCommand(Lvt::ID_IMPORT); }), QStringList{u"211024"_qs});
    EXPECT_EQ(VarNames(), (QStringList{u"Gain"_qs, u"Steps"_qs}));

    // Into a fresh block: the same variables.
    const QStringList names = VarNames();
    // Name, class, retain flag and the comment with its comma must all survive the way through the
    // file.
    ASSERT_TRUE(Open(FILE_CATEGORY_FB, FILE_TYPE_ST, u"FB_Copy"_qs));
    AnswerFile(full);
    EXPECT_EQ(Shown([&] { view->ExecuteCommand(Lvt::ID_IMPORT); }), QStringList{u"210917"_qs});
    EXPECT_EQ(VarNames(), names);
    EXPECT_TRUE(Var(u"Gain"_qs)->m_bRetain);
    EXPECT_EQ(Var(u"Gain"_qs)->GetIoTypeStr(), u"IN"_qs);
    EXPECT_EQ(Var(u"Steps"_qs)->m_strComment, u"count, total"_qs);

    // A function takes every variable as TEMP and drops function-block instances and element addresses.
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Two more rows for the function to drop: an instance of FB_Mix and a variable named like the
    // element D100. The import still reports success, and only Gain and Steps arrive.
    file.write("3,Inst,IN,FB_Mix,,,\r\n4,D100,IN,INT,,,\r\n");
    file.close();
    ASSERT_TRUE(Open(FILE_CATEGORY_FC, FILE_TYPE_ST, u"FC_Calc"_qs));
    AnswerFile(full);
    EXPECT_EQ(Shown([&] { view->ExecuteCommand(Lvt::ID_IMPORT); }), QStringList{u"210917"_qs});
    EXPECT_EQ(VarNames(), names);
    EXPECT_EQ(Var(u"Gain"_qs)->m_nIoType, int(PARAM_IO_TEMP));
    EXPECT_FALSE(Var(u"Gain"_qs)->m_bRetain);
}

TEST_F(LVTViewTest, OnlineOnlyNewVariablesAreEditable) {
    ASSERT_TRUE(Open(FILE_CATEGORY_FB, FILE_TYPE_ST, u"FB_Live"_qs));
    AddVar(u"Old"_qs);
    // Old loses its mark as a new variable before online editing starts. Fresh is added afterwards
    // and keeps the mark, which is what decides whether a row can be edited.
    view->GetVarSet()->ResetNewFlag();
    view->SetOnlineEditMode(1);
    AddVar(u"Fresh"_qs);
    // Grey rows are locked and yellow ones are new.
    EXPECT_EQ(grid->CellBackColor(1, Lvt::COL_NAME), QColor(192, 192, 192));
    EXPECT_EQ(grid->CellBackColor(2, Lvt::COL_NAME), QColor(255, 255, 0));
    EXPECT_FALSE(Editable(1, Lvt::COL_NAME));
    EXPECT_TRUE(Editable(2, Lvt::COL_COMMENT));
    // The checks above left row 2 current, so row 1 is selected again. Delete depends on the row,
    // while import is off here as well.
    grid->Select(1, Lvt::COL_NAME);
    EXPECT_FALSE(Enabled(Lvt::ID_DELETE_VARS));
    EXPECT_FALSE(Enabled(Lvt::ID_IMPORT));
    grid->Select(2, Lvt::COL_NAME);
    EXPECT_TRUE(Enabled(Lvt::ID_DELETE_VARS));
}

TEST_F(LVTViewTest, TheEndOfACompileReloadsThePane) {
    ASSERT_TRUE(Open(FILE_CATEGORY_FB, FILE_TYPE_ST, u"FB_Compiled"_qs));
    AddVar(u"Before"_qs);
    // The compile changed the set behind the pane.
    view->GetVarSet()->AddVar(u"After"_qs);
    // Still the header, Before and the empty row: the grid isn't told when the set is changed
    // directly.
    ASSERT_EQ(grid->Rows(), 3);
    platform::CPostedMessage done(WM_COMPILE_DONE, 2, 0);
    // sendEvent() delivers at once, so the rows can be counted on the next line. The reload adds
    // the row for After.
    QCoreApplication::sendEvent(view, &done);
    ASSERT_EQ(grid->Rows(), 4);
    EXPECT_EQ(Cell(2, Lvt::COL_NAME), u"After"_qs);
}

TEST_F(LVTViewTest, CompareModeColoursMarksAndStepsBothSides) {
    // Declared before the views so that they are destroyed after them, as the views are given
    // pointers to these lists.
    CLVTList own, other;
    for (CLVTList* list : {&own, &other}) {
        list->m_nPOUType = CLVTList::POU_FB;
        list->SetVarData(std::make_unique<CCustomVarData>());
    }
    for (const char* name : {"Same", "Changed"})
        own.GetVarData()->AddVar(QString::fromLatin1(name));
    own.GetVarData()->AddVar(u"Mine"_qs);
    for (const char* name : {"Same", "Changed", "Theirs"})
        other.GetVarData()->AddVar(QString::fromLatin1(name));
    // Changed is IN on one side and TEMP on the other. Mine and Theirs each exist on one side
    // only, so there are differences of more than one kind.
    other.GetVarData()->GetAt(1)->m_nIoType = PARAM_IO_IN;
    // Marks the differences in both lists, so it has to run before the views load their rows.
    own.UpdateCompareData(other);
    Lvt left, right;
    // Each view is told of the other, so that a step in one can move the row in both.
    left.SetCompareMode(&right);
    right.SetCompareMode(&left);
    left.SetLVTList(&own);
    right.SetLVTList(&other);
    left.SetPOUType(CLVTList::POU_FB);
    right.SetPOUType(CLVTList::POU_FB);
    CVSFlexGrid* g = left.GetGrid();
    EXPECT_FALSE(left.IsEditable());
    const QColor red(255, 0, 0), orange(255, 192, 0), purple(192, 0, 192);
    int firstDiff = 0;
    // Stops before the last row, the empty one for a new variable, which has no entry in the set.
    for (int row = 1; row + 1 < g->Rows(); ++row) {
        const quint8 mark = own.GetVarData()->GetAt(row - 1)->m_cCompareMark;
        // The low seven bits give the kind of difference and choose the colour. The mask leaves
        // out the top bit, so a flag there can't disturb the comparison.
        const QColor expected = (mark & 0x7F) == 1   ? red
                                : (mark & 0x7F) == 2 ? orange
                                : (mark & 0x7F) == 3 ? purple
                                                     : QColor(Qt::black);
        EXPECT_EQ(g->CellForeColor(row, Lvt::COL_NAME), expected) << row;
        if (mark & CLVTItem::MARK_PLACEHOLDER) {
            EXPECT_TRUE(g->TextMatrix(row, Lvt::COL_NAME).isEmpty());
        }
        // The step below starts from row 1 and goes forward, so the row expected is the first
        // difference after it.
        if ((mark & 0x7F) && row > 1 && !firstDiff)
            firstDiff = row;
    }
    ASSERT_GT(firstDiff, 0);
    g->Select(1, Lvt::COL_NAME);
    ASSERT_TRUE(left.StepToDifference(true));
    EXPECT_EQ(g->Row(), firstDiff);
    // One step moves both grids to the same row, which only makes sense because the two lists are
    // lined up row by row.
    EXPECT_EQ(right.GetGrid()->Row(), firstDiff);
}

TEST_F(LVTViewTest, CopiedVariablesGetUniqueNamesInAnotherBlock) {
    ASSERT_TRUE(Open(FILE_CATEGORY_FB, FILE_TYPE_ST, u"FB_A"_qs));
    grid->Select(1, Lvt::COL_NAME);
    view->ExecuteCommand(Lvt::ID_INSERT_VAR);
    AddVar(u"Flag"_qs);
    // The name cells of both rows are enough: whole variables are copied, Param_1 and Flag.
    grid->Select(1, Lvt::COL_NAME, 2, Lvt::COL_NAME);
    view->ExecuteCommand(CTableView::ID_EDIT_COPY);
    ASSERT_TRUE(Open(FILE_CATEGORY_FB, FILE_TYPE_ST, u"FB_B"_qs));
    AddVar(u"Param"_qs);
    grid->Select(1, Lvt::COL_NAME);
    ASSERT_TRUE(Enabled(CTableView::ID_EDIT_PASTE));
    view->ExecuteCommand(CTableView::ID_EDIT_PASTE);
    // The variables go in before the current row. Neither name exists in FB_B yet, so both stay as
    // they are.
    EXPECT_EQ(VarNames(), (QStringList{u"Param_1"_qs, u"Flag"_qs, u"Param"_qs}));
    view->ExecuteCommand(CTableView::ID_EDIT_PASTE);
    // Now both names are taken. A number is added to the whole name, so Param_1 becomes Param_1_1
    // rather than Param_2, and Flag becomes Flag_1. The new pair again goes in at the top.
    EXPECT_EQ(VarNames(),
              (QStringList{u"Param_1_1"_qs, u"Flag_1"_qs, u"Param_1"_qs, u"Flag"_qs, u"Param"_qs}));
}

} // namespace
