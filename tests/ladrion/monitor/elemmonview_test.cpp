// The element monitor table on a real model: rows and their types, member rows of a structure variable and
// undo across their rebuilds, address fills, the clipboard, the CSV exchange and the completion list.
#include "flexgridpoint.h"
#include "monitortablefixture.h"
#include "widgetdriver.h"

#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/monitor/elemmondoc.h"
#include "ladrion/monitor/elemmonview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"
#include "ladrion/workspace/outputbar.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemmondata.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/docmanager.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using C = CElemMonViewNew;

class ElemMonViewTest : public MonitorTableFixture {
protected:
    void SetUp() override {
        MonitorTableFixture::SetUp();
        boxesBefore = Dialogs().Keys().size();
    }

    QStringList Boxes() { return Dialogs().Keys().mid(boxesBefore); }
    QString Cell(int row, int col) const { return grid->TextMatrix(row, col); }
    int Bits(int row) const { return Cell(row, C::COL_CHECK).toInt(); }
    const CElemMonItem* Item(int row) const { return view->GetItem(row); }

    // Types into a cell through its in-place editor, as a person does.
    void Type(int row, int col, const QString& text) { TypeIntoCell(*grid, row, col, text); }
    void TypeElement(int row, const QString& element, const QString& type = {}) {
        if (!type.isEmpty())
            Type(row, C::COL_TYPE, type);
        Type(row, C::COL_ELEM, element);
    }

    // A structure Drive (speed INT, arr ARRAY[0..2] OF INT) and the user variables Drive1 (Drive) and
    // Mode (INT), written through the data library into a variable file of the project.
    void AddStructureVariable(int arrayCount = 3) {
        CDataManageCenter* hub = theApp.GetDataCenter();
        auto drive = std::make_unique<CVarItem>();
        drive->m_strName = u"Drive"_qs;
        drive->m_nDataType = VAR_TYPE_STRUCT;
        CVarItem* speed = drive->AddStructMember();
        speed->m_strName = u"speed"_qs;
        speed->SetDataTypeByStr(u"INT"_qs);
        CVarItem* arr = drive->AddStructMember();
        arr->m_strName = u"arr"_qs;
        ASSERT_TRUE(arr->SetDataTypeByStr(u"ARRAY"_qs, u"INT"_qs, arrayCount));
        CVarStructData* structs = hub->GetStructData();
        structs->DeleteStruct(u"Drive"_qs);
        ASSERT_TRUE(structs->AddStructDef(std::move(drive)));
        if (varFile == 0)
            varFile = theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_USER_VARS, false, 0, u"Plant"_qs);
        QString path;
        ASSERT_TRUE(theApp.GetFileDataPathById(varFile, path));
        CCustomVarData set;
        CVarItem* var = set.AddVar(u"Drive1"_qs);
        ASSERT_TRUE(var->SetDataTypeByStr(u"Drive"_qs));
        var->m_bNew = 0;
        set.AddVar(u"Mode"_qs)->SetDataTypeByStr(u"INT"_qs);
        ASSERT_TRUE(set.SaveFile(path));
        theApp.SetVarsChanged();
        ASSERT_TRUE(RebuildVarVerifierData(false));
    }

    qsizetype boxesBefore = 0;
    std::uint32_t varFile = 0;
};

TEST_F(ElemMonViewTest, ANewTableHasFiveEmptyIntRowsAndTypesFollowTheElement) {
    ASSERT_EQ(grid->Rows(), 6);
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(Cell(row, C::COL_TYPE), u"INT"_qs);
        EXPECT_EQ(Cell(row, C::COL_FORMAT), g_language.GetString(u"210275"_qs));
        EXPECT_EQ(Bits(row), 0);
    }
    EXPECT_EQ(grid->Cols(), int(C::COL_COUNT));
    EXPECT_TRUE(grid->ColHidden(C::COL_CHECK));

    // (element, type chosen before, type after the commit)
    const struct {
        const char* element;
        const char* before;
        const char* after;
    } cases[] = {
        {"c210", "INT", "DINT"}, // second entry of BOOL|DINT|REAL
        {"C10", "REAL", "INT"},  // second entry of BOOL|INT
        {"T5", "REAL", "BOOL"},  // first entry of BOOL|INT
        {"D100.3", "INT", "BOOL"}, {"K8M0", "INT", "DINT"},
    };
    int row = 1;
    for (const auto& c : cases) {
        grid->SetTextMatrix(row, C::COL_TYPE, QString::fromLatin1(c.before));
        TypeElement(row, QString::fromLatin1(c.element));
        EXPECT_EQ(Cell(row, C::COL_ELEM), QString::fromLatin1(c.element).toUpper());
        EXPECT_EQ(Cell(row, C::COL_TYPE), QString::fromLatin1(c.after)) << c.element;
        EXPECT_EQ(Item(row)->GetDataTypeStr(), QString::fromLatin1(c.after)) << c.element;
        ++row;
        if (row == grid->Rows())
            view->ExecuteCommand(C::ID_APPEND_ROW);
    }
    // A BOOL row shows binary; the type list of the current cell is the element's.
    EXPECT_EQ(Cell(3, C::COL_FORMAT), g_language.GetString(u"210274"_qs));
    grid->Select(4, C::COL_TYPE);
    EXPECT_EQ(grid->ComboList(), u"BOOL"_qs);
    grid->Select(5, C::COL_TYPE);
    EXPECT_EQ(grid->ComboList(), u"DINT|REAL"_qs);
    EXPECT_EQ(C::GetElementTypeList(u"K4M0"_qs), u"INT"_qs);
    EXPECT_EQ(C::GetElementTypeList(u"X18"_qs), u"INT"_qs);

    // A register whose following word the model lacks loses the 32-bit types.
    int first = 0, last = 0, base = 10;
    ASSERT_TRUE(theApp.GetHardwareDobrin()->GetSoftElementRange(u"D"_qs, 10, first, last, base));
    const QString full = C::GetElementTypeList(u"D%1"_qs.arg(last - 1));
    EXPECT_TRUE(full.contains(u"DINT"_qs)) << full.toStdString();
    EXPECT_EQ(C::GetElementTypeList(u"D%1"_qs.arg(last)).split(u'|').filter(u"DINT"_qs), QStringList{});
}

TEST_F(ElemMonViewTest, BadElementsAndValuesAreMarkedAndKeptAsTyped) {
    TypeElement(1, u"D100"_qs, u"DINT"_qs);
    TypeElement(1, u"X18"_qs);
    EXPECT_EQ(Bits(1) & C::CHECK_ELEMENT, C::CHECK_ELEMENT);
    EXPECT_EQ(Cell(1, C::COL_TYPE), u"DINT"_qs) << "type and format stay";
    EXPECT_TRUE(grid->CellFontUnderline(1, C::COL_ELEM));
    EXPECT_EQ(grid->CellForeColor(1, C::COL_ELEM), QColor(125, 0, 0));
    TypeElement(1, u"NoSuchName"_qs);
    EXPECT_EQ(Bits(1), C::CHECK_ELEMENT);
    // Emptying the element clears the mark and gives INT.
    TypeElement(1, QString());
    EXPECT_EQ(Bits(1), 0);
    EXPECT_EQ(Cell(1, C::COL_TYPE), u"INT"_qs);
    EXPECT_FALSE(grid->CellFontUnderline(1, C::COL_ELEM));

    // (type, element, new value, passes, stored)
    const struct {
        const char* type;
        const char* element;
        const char* value;
        bool passes;
        const char* stored;
    } cases[] = {
        {"INT", "D10", "40000", false, "40000"}, {"INT", "D10", "16#8000", true, "-32768"},
        {"REAL", "D20", "1e39", false, "1e39"},  {"BOOL", "M0", "on", false, "on"},
        {"BOOL", "M0", "ON", true, "ON"},
    };
    for (const auto& c : cases) {
        TypeElement(2, QString::fromLatin1(c.element), QString::fromLatin1(c.type));
        Type(2, C::COL_NEW, QString::fromLatin1(c.value));
        EXPECT_EQ((Bits(2) & C::CHECK_VALUE) == 0, c.passes) << c.value;
        EXPECT_EQ(Item(2)->GetNewValue(), QString::fromLatin1(c.stored)) << c.value;
        EXPECT_EQ(grid->CellFontUnderline(2, C::COL_NEW), !c.passes) << c.value;
    }
    // Hexadecimal display shows the stored decimal again in its form.
    TypeElement(3, u"D30"_qs, u"INT"_qs);
    Type(3, C::COL_NEW, u"-1"_qs);
    Type(3, C::COL_FORMAT, g_language.GetString(u"210276"_qs));
    EXPECT_EQ(Cell(3, C::COL_NEW), u"16#ffff"_qs);
    EXPECT_EQ(Item(3)->GetNewValue(), u"-1"_qs);
}

TEST_F(ElemMonViewTest, AReadOnlyElementHasNoEditableNewValue) {
    // Input X0 reads only from the controller; SD registers are the system's.
    TypeElement(1, u"SD0"_qs);
    grid->SetTextMatrix(1, C::COL_NEW, u"5"_qs);
    TypeElement(1, u"SD0"_qs);
    EXPECT_TRUE(Cell(1, C::COL_NEW).isEmpty()) << "the new value is emptied";
    grid->Select(1, C::COL_NEW);
    EXPECT_EQ(grid->Editable(), CVSFlexGrid::EditNone);
    EXPECT_FALSE(view->CanEditCell(1, C::COL_NEW));

    // A double click on it says why, with the element.
    view->show();
    view->resize(900, 400);
    Dialogs().ExpectBox(platform::IDOK);
    const auto [target, at] = FlexGridPoint(*grid, 1, C::COL_NEW);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(Boxes(), QStringList{u"210258"_qs});
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"SD0"_qs));
    EXPECT_FALSE(grid->IsEditing());
}

TEST_F(ElemMonViewTest, StructureMembersUnfoldRebuildAndUndoLandsInItsOwnRow) {
    AddStructureVariable();
    TypeElement(1, u"drive1"_qs);
    TypeElement(7, u"D5"_qs);
    // Drive1, speed, arr, arr[0..2], then the old rows 2..5 (D5 first).
    ASSERT_EQ(grid->Rows(), 1 + 6 + 4);
    EXPECT_EQ(Cell(1, C::COL_ELEM), u"Drive1"_qs);
    EXPECT_EQ(Item(1)->GetLevel(), 1);
    const QStringList members = {u"Drive1.speed"_qs, u"Drive1.arr"_qs, u"Drive1.arr[0]"_qs,
                                 u"Drive1.arr[1]"_qs, u"Drive1.arr[2]"_qs};
    const QList<int> levels = {2, 2, 3, 3, 3};
    for (int i = 0; i < members.size(); ++i) {
        EXPECT_EQ(Cell(2 + i, C::COL_ELEM), members[i]);
        EXPECT_EQ(Item(2 + i)->GetLevel(), levels[i]);
        EXPECT_EQ(grid->RowOutlineLevel(2 + i), levels[i] - 1);
    }
    EXPECT_EQ(Cell(7, C::COL_ELEM), u"D5"_qs);
    // Member rows edit only format and new value; the parent only its name.
    grid->Select(3, C::COL_ELEM);
    EXPECT_EQ(grid->Editable(), CVSFlexGrid::EditNone);
    grid->Select(2, C::COL_NEW);
    EXPECT_NE(grid->Editable(), CVSFlexGrid::EditNone);
    grid->Select(1, C::COL_TYPE);
    EXPECT_EQ(grid->Editable(), CVSFlexGrid::EditNone);

    // A type change of D5, then the structure shrinks and the parent is committed again.
    Type(7, C::COL_TYPE, u"DINT"_qs);
    AddStructureVariable(2);
    TypeElement(1, u"Drive1"_qs);
    ASSERT_EQ(grid->Rows(), 1 + 5 + 4);
    EXPECT_EQ(Cell(6, C::COL_ELEM), u"D5"_qs);
    view->Undo(); // the type change: lands on D5 in its new row
    EXPECT_EQ(Cell(6, C::COL_ELEM), u"D5"_qs);
    EXPECT_EQ(Cell(6, C::COL_TYPE), u"INT"_qs);
    EXPECT_EQ(Cell(5, C::COL_ELEM), u"Drive1.arr[1]"_qs) << "the member rows are untouched";

    // Deleting the parent removes its members; undo restores it at its top-level position.
    grid->Select(1, C::COL_ELEM);
    view->ExecuteCommand(C::ID_DELETE_ROWS);
    EXPECT_EQ(Cell(1, C::COL_ELEM), u"D5"_qs);
    ASSERT_EQ(grid->Rows(), 1 + 4);
    view->Undo();
    EXPECT_EQ(Cell(1, C::COL_ELEM), u"Drive1"_qs);
    EXPECT_EQ(Item(1)->GetLevel(), 1);
    EXPECT_EQ(Cell(6, C::COL_ELEM), u"D5"_qs);
}

TEST_F(ElemMonViewTest, AMemberRecordWhoseRowIsGoneIsSkipped) {
    AddStructureVariable();
    TypeElement(1, u"Drive1"_qs);
    Type(6, C::COL_NEW, u"7"_qs); // Drive1.arr[2]
    AddStructureVariable(2);
    TypeElement(1, u"Drive1"_qs);
    const int rows = grid->Rows();
    // Offset 5 below Drive1 is now a plain row: neither undo nor redo of arr[2]'s value lands there.
    view->Undo();
    view->Redo();
    EXPECT_EQ(grid->Rows(), rows);
    EXPECT_EQ(Cell(5, C::COL_ELEM), u"Drive1.arr[1]"_qs);
    EXPECT_TRUE(Cell(5, C::COL_NEW).isEmpty());
    EXPECT_TRUE(Cell(6, C::COL_NEW).isEmpty());
}

TEST_F(ElemMonViewTest, FillFollowingAddressesContinuesRegistersNamesAndIndexes) {
    // (first text, step, the next texts)
    const struct {
        const char* first;
        QStringList next;
    } cases[] = {
        {"X6", {u"X10"_qs, u"X12"_qs, u"X14"_qs}},
        {"D100", {u"D102"_qs, u"D104"_qs, u"D106"_qs}},
        {"Pump07", {u"Pump09"_qs, u"Pump11"_qs, u"Pump13"_qs}},
        {"arr[3]", {u"arr[5]"_qs, u"arr[7]"_qs, u"arr[9]"_qs}},
    };
    for (const auto& c : cases) {
        grid->SetTextMatrix(1, C::COL_ELEM, QString::fromLatin1(c.first));
        grid->Select(1, C::COL_ELEM, 4, C::COL_ELEM);
        ASSERT_TRUE(view->IsCommandEnabled(C::ID_FILL_STEP2)) << c.first;
        view->ExecuteCommand(C::ID_FILL_STEP2);
        // A text that names neither element nor variable is shown upper-cased.
        EXPECT_EQ((QStringList{Cell(2, 1), Cell(3, 1), Cell(4, 1)}).join(u',').toUpper(),
                  c.next.join(u',').toUpper())
            << c.first;
    }
    grid->SetTextMatrix(1, C::COL_ELEM, u"Pump"_qs);
    grid->Select(1, C::COL_ELEM, 4, C::COL_ELEM);
    EXPECT_FALSE(view->IsCommandEnabled(C::ID_FILL_STEP2));
    view->Undo();
    EXPECT_EQ(Cell(2, C::COL_ELEM), u"PUMP09"_qs);
}

TEST_F(ElemMonViewTest, PasteAppendsRowsAndRefusesAnotherColumn) {
    for (int row = 1; row <= 5; ++row)
        TypeElement(row, u"D%1"_qs.arg(row));
    grid->Select(3, C::COL_ELEM, 5, C::COL_ELEM);
    view->ExecuteCommand(C::ID_EDIT_COPY);
    grid->Select(5, C::COL_ELEM);
    view->ExecuteCommand(C::ID_EDIT_PASTE);
    ASSERT_EQ(grid->Rows(), 8);
    EXPECT_EQ((QStringList{Cell(5, 1), Cell(6, 1), Cell(7, 1)}), (QStringList{u"D3"_qs, u"D4"_qs, u"D5"_qs}));
    view->Undo();
    EXPECT_EQ(grid->Rows(), 6);
    EXPECT_EQ(Cell(5, C::COL_ELEM), u"D5"_qs);

    Type(1, C::COL_NEW, u"12"_qs);
    grid->Select(1, C::COL_NEW);
    view->ExecuteCommand(C::ID_EDIT_COPY);
    Dialogs().ExpectBox(platform::IDOK);
    grid->Select(2, C::COL_TYPE);
    view->ExecuteCommand(C::ID_EDIT_PASTE);
    EXPECT_EQ(Boxes(), QStringList{u"210259"_qs});
}

TEST_F(ElemMonViewTest, CsvExportAndImportReproduceMemberRowsAndTheirValues) {
    AddStructureVariable();
    TypeElement(1, u"Drive1"_qs);
    Type(2, C::COL_NEW, u"11"_qs);
    Type(5, C::COL_NEW, u"22"_qs);
    TypeElement(7, u"M3"_qs);
    Type(7, C::COL_NEW, u"ON"_qs);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Mon.csv"_qs);
    Dialogs().ExpectPrompt({true, path, {}, CsvFileFilters()[1].first});
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(C::ID_EXPORT_CSV);
    QList<tagCsvData> written;
    ASSERT_TRUE(CCsvDataManager::LoadData(written, path));
    ASSERT_EQ(written.size(), 8) << "header, the structure, its five members, M3";
    EXPECT_EQ(written[2].arrData.value(5), u"Hide"_qs);
    EXPECT_EQ(written[2].arrData.value(3), u"11"_qs);

    // A fresh table reads it back: members rebuilt, their values restored.
    for (int row = grid->Rows() - 1; row >= 1; --row)
        grid->SetTextMatrix(row, C::COL_ELEM, QString());
    Dialogs().ExpectPrompt({true, path, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(C::ID_IMPORT_CSV);
    ASSERT_EQ(grid->Rows(), 8);
    EXPECT_EQ(Cell(1, C::COL_ELEM), u"Drive1"_qs);
    EXPECT_EQ(Cell(2, C::COL_NEW), u"11"_qs);
    EXPECT_EQ(Cell(5, C::COL_NEW), u"22"_qs);
    EXPECT_EQ(Item(5)->GetNewValue(), u"22"_qs);
    EXPECT_EQ(Cell(7, C::COL_ELEM), u"M3"_qs);
    EXPECT_EQ(Cell(7, C::COL_NEW), u"ON"_qs);
    EXPECT_FALSE(view->GetHistory().CanUndo()) << "an import clears the undo history";
    if (const QString picture = qEnvironmentVariable("LADRION_ELEMMON_PICTURE"); !picture.isEmpty()) {
        theApp.GetMainFrame()->show();
        theApp.GetMainFrame()->resize(1280, 800);
        grid->Select(5, C::COL_NEW);
        QCoreApplication::processEvents();
        EXPECT_TRUE(theApp.GetMainFrame()->grab().save(picture));
    }

    // The first record is skipped whatever it holds, and so is a record without an element.
    const QString other = dir.filePath(u"other.csv"_qs);
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("D1,INT,,1\r\n,INT\r\nD2,INT,,2\r\n");
    file.close();
    Dialogs().ExpectPrompt({true, other, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(C::ID_IMPORT_CSV);
    ASSERT_EQ(grid->Rows(), 2);
    EXPECT_EQ(Cell(1, C::COL_ELEM), u"D2"_qs);
    EXPECT_EQ(Cell(1, C::COL_NEW), u"2"_qs);

    // A file without a usable record keeps the table.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("Element,Type\r\n,INT\r\n");
    file.close();
    Dialogs().ExpectPrompt({true, other, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(C::ID_IMPORT_CSV);
    EXPECT_EQ(Boxes().last(), u"211024"_qs);
    EXPECT_EQ(Cell(1, C::COL_ELEM), u"D2"_qs);
}

TEST_F(ElemMonViewTest, TypingInTheElementColumnOpensTheCompletionList) {
    AddStructureVariable();
    view->show();
    grid->Select(1, C::COL_ELEM);
    grid->EditCell();
    ASSERT_TRUE(grid->IsEditing());
    QLineEdit* editor = grid->GetEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, u"Mo"_qs);
    CLDFindElemDlg* list = view->GetFindElemDlg();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->GetList()->count(), 1);
    EXPECT_GE(list->y(), grid->viewport()->mapToGlobal(QPoint(0, 0)).y());
    QTest::keyClick(editor, Qt::Key_Down); // wraps onto the single entry
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    ASSERT_TRUE(grid->IsEditing());
    EXPECT_EQ(grid->EditText(), u"Mode"_qs);
    grid->FinishEditing();
    EXPECT_EQ(Cell(1, C::COL_ELEM), u"Mode"_qs);

    // After a "." the picked name replaces only the part behind it.
    grid->SetTextMatrix(2, C::COL_ELEM, u"Drive1.sp"_qs);
    grid->Select(2, C::COL_ELEM);
    view->OnSymbolPicked(u"speed"_qs);
    EXPECT_EQ(Cell(2, C::COL_ELEM), u"Drive1.speed"_qs);
}

TEST_F(ElemMonViewTest, KeysEditRowsAndMoveAsAPersonExpects) {
    view->show();
    TypeElement(1, u"D1"_qs);
    TypeElement(2, u"D2"_qs);
    const auto press = [this](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(grid, Qt::Key(key), modifiers);
    };
    // Shift+Insert inserts before the current row; Shift+Delete deletes it again.
    grid->Select(2, C::COL_ELEM);
    press(Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(grid->Rows(), 7);
    EXPECT_TRUE(Cell(2, C::COL_ELEM).isEmpty());
    EXPECT_EQ(Cell(3, C::COL_ELEM), u"D2"_qs);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(grid->Rows(), 6);
    EXPECT_EQ(Cell(2, C::COL_ELEM), u"D2"_qs);
    // Delete clears the element; Down on the last row appends one and keeps the column.
    grid->Select(2, C::COL_ELEM);
    press(Qt::Key_Delete);
    EXPECT_TRUE(Cell(2, C::COL_ELEM).isEmpty());
    grid->Select(5, C::COL_TYPE);
    press(Qt::Key_Down);
    EXPECT_EQ(grid->Rows(), 7);
    EXPECT_EQ(grid->Row(), 6);
    EXPECT_EQ(grid->Col(), int(C::COL_TYPE));
    // Enter in the new-value column of the last row appends a row and goes to its element.
    TypeElement(6, u"D6"_qs);
    grid->Select(6, C::COL_NEW);
    press(Qt::Key_Return);
    EXPECT_EQ(grid->Rows(), 8);
    EXPECT_EQ(grid->Row(), 7);
    EXPECT_EQ(grid->Col(), int(C::COL_ELEM));
    // Every one of these is undone step by step.
    while (view->GetHistory().CanUndo())
        view->Undo();
    EXPECT_EQ(grid->Rows(), 6);
    EXPECT_TRUE(Cell(1, C::COL_ELEM).isEmpty());
}

TEST_F(ElemMonViewTest, SortingByElementOrdersAddressesByNumberAndKeepsTheRowsData) {
    TypeElement(1, u"D100"_qs);
    Type(1, C::COL_NEW, u"5"_qs);
    TypeElement(2, u"D20"_qs, u"DINT"_qs);
    TypeElement(3, u"D3"_qs);
    view->SortByColumn(C::COL_ELEM);
    EXPECT_EQ((QStringList{Cell(1, 1), Cell(2, 1), Cell(3, 1)}),
              (QStringList{u"D3"_qs, u"D20"_qs, u"D100"_qs}));
    EXPECT_EQ(Item(2)->GetElemName(), u"D20"_qs);
    EXPECT_EQ(Item(2)->GetDataTypeStr(), u"DINT"_qs);
    EXPECT_EQ(Item(3)->GetNewValue(), u"5"_qs);

    // A structure row takes its members along.
    AddStructureVariable();
    TypeElement(4, u"Drive1"_qs);
    view->SortByColumn(C::COL_ELEM); // descending now
    EXPECT_EQ(Cell(1, C::COL_ELEM), u"Drive1"_qs);
    EXPECT_EQ(Cell(2, C::COL_ELEM), u"Drive1.speed"_qs);
    EXPECT_EQ(Item(6)->GetLevel(), 3);
    EXPECT_EQ(Cell(7, C::COL_ELEM), u"D100"_qs);
    EXPECT_EQ(Cell(9, C::COL_ELEM), u"D3"_qs);
}

TEST_F(ElemMonViewTest, TheFastMonitorPaneIsAMonitorTableOnTheProjectsFile) {
    COutputBar bar(theApp.GetMainFrame());
    bar.CreateFastMonitor();
    auto* pane = qobject_cast<C*>(bar.GetFastMonitor() ? bar.GetFastMonitor()->Widget() : nullptr);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsFastMonitor());
    EXPECT_EQ(pane->GetMonitorState(), 1);
    ASSERT_EQ(pane->GetGrid()->Rows(), 6) << "no file yet: a new table";
    bar.AddToFastMonitor(u"D7"_qs, 16);
    bar.AddToFastMonitor(u"D7"_qs, 16); // the same name and type again adds nothing
    ASSERT_EQ(pane->GetGrid()->Rows(), 7);
    EXPECT_EQ(pane->GetGrid()->TextMatrix(6, C::COL_TYPE), u"DINT"_qs);

    bar.HideFastMonitor();
    const QString path = theApp.GetFastMonitorPath();
    CElemMonData saved;
    ASSERT_TRUE(saved.OpenFile(path));
    ASSERT_EQ(saved.GetElemMonArray()->GetSize(), 6);
    EXPECT_EQ(saved.GetElemMonArray()->GetAt(5)->GetElemName(), u"D7"_qs);
    // Shown again, it reads the file.
    pane->GetGrid()->SetRows(2);
    bar.CreateFastMonitor();
    EXPECT_EQ(pane->GetGrid()->Rows(), 7);
}

} // namespace
