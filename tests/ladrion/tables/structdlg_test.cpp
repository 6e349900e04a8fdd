// The structure editor driven through its grid, context menu, clipboard and CSV files.
#include "dialogrecorder.h"
#include "widgetdriver.h"

#include "ladrion/shell/menus.h"
#include "ladrion/tables/structdlg.h"

#include "baslet/core/clipboardhelper.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/flexgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Dlg = CStructDlg;

// Opens the structure editor on small type definitions and drives it as a user would, then
// compares the grid, the edited structure and the boxes shown. SetUp registers Outer, Motor and
// Holder in structs; Open builds a dialog on one of them, and Run shows it modally while a
// callback works on the visible window. The callback has to end by pressing a button that closes
// the dialog, since Run returns only when the modal loop does. Grid rows start at 1 below the
// header, while member indexes start at 0. Dialogs keep using structs, so each test's local dialog
// goes away before the fixture does.
class StructDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The column titles sit in one string split by bars; the export test finds the same five
        // texts as the first CSV row.
        g_language.SetString(u"211028"_qs, u"No.|Name|Type|Initial Value|Comment"_qs);
        AddStruct(u"Outer"_qs, {{u"a"_qs, u"INT"_qs}, {u"b"_qs, u"BOOL"_qs}, {u"c"_qs, u"STRING:32"_qs}});
        AddStruct(u"Motor"_qs, {{u"speed"_qs, u"INT"_qs}});
        // Holder contains Outer, so putting a Holder into Outer would make a type that contains
        // itself. The paste and import tests rely on this.
        AddStruct(u"Holder"_qs, {{u"inner"_qs, u"Outer"_qs}});
        QApplication::clipboard()->clear();
    }

    // Returns void because the ASSERT macros leave the function with a plain return. They end this
    // helper only, not the test that called it.
    void AddStruct(const QString& name, const std::vector<std::pair<QString, QString>>& members) {
        auto def = std::make_unique<CVarItem>();
        def->m_strName = def->m_strTypeName = name;
        def->m_nDataType = VAR_TYPE_STRUCT;
        for (const auto& [member, type] : members) {
            CVarItem* added = def->AddStructMember();
            added->m_strName = member;
            ASSERT_TRUE(added->SetDataTypeByStr(type));
        }
        // Ownership passes to structs here, so def must not be used afterwards.
        ASSERT_TRUE(structs.AddStructDef(std::move(def)));
    }

    // Fills both type lists after construction and before the dialog is shown. The name of the
    // edited structure goes into both queries, and the type combo checked later offers neither
    // Outer nor Holder when Outer is open.
    std::unique_ptr<Dlg> Open(const QString& name, bool online = false) {
        auto dialog = std::make_unique<Dlg>(online, structs.FindStructByName(name), nullptr, &structs);
        structs.GetSupportDataType(dialog->m_strTypeList, name, 0, 0);
        structs.GetSupportDataType(dialog->m_strElemTypeList, name, 1, 0);
        return dialog;
    }

    // Runs the dialog; act drives it while it shows.
    static int Run(Dlg& dialog, const std::function<void(QWidget*)>& act) {
        // The callback has to be registered first, because DoModal blocks until the dialog is
        // closed.
        AnswerNextModal(act);
        return dialog.DoModal();
    }

    // Reads the names from the structure itself, so unlike Column it has no entry for the empty
    // last row.
    static QStringList Names(const CVarItem& structure) {
        QStringList names;
        for (int i = 0; i < structure.GetMemberCount(); ++i)
            names << structure.GetMember(i)->m_strName;
        return names;
    }
    // Starts at row 1 to skip the header and runs to the last row, so the result ends with the
    // empty row where new members are typed.
    static QStringList Column(CVSFlexGrid* grid, int col) {
        QStringList texts;
        for (int row = 1; row < grid->Rows(); ++row)
            texts << grid->TextMatrix(row, col);
        return texts;
    }

    // The context menu a right click on the cell offers: command ids with "+" or "-" for their state.
    static QStringList MenuAt(CVSFlexGrid* grid, int row, int col) {
        QStringList offered;
        // The replacement records the menu instead of showing it, and returning nullptr means no
        // command was picked. It captures the local list by reference, so the previous shower must
        // be back before this function returns.
        const ContextMenuShower previous = SetContextMenuShower([&](QMenu& menu, const QPoint&, QWidget*) {
            for (QAction* action : menu.actions())
                offered << QString::number(action->data().toInt()) + (action->isEnabled() ? u'+' : u'-');
            return nullptr;
        });
        // visualRect gives viewport coordinates, which is why the click goes to the viewport and
        // not to the grid widget.
        const QRect cell = grid->visualRect(grid->model()->index(row, col));
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell.center());
        SetContextMenuShower(previous);
        return offered;
    }

    CVarStructData structs;
    DialogRecorder boxes;
};

TEST_F(StructDlgTest, DeleteKeepsTheFirstMemberAndIsOffOnceOnlyOneIsLeft) {
    auto dialog = Open(u"Outer"_qs);
    ASSERT_EQ(
        Run(*dialog,
            [&](QWidget* shown) {
                CVSFlexGrid* grid = dialog->GetGrid();
                // One header, three members and the empty last row make 5.
                EXPECT_EQ(grid->Rows(), 5);
                // The empty row carries a number too, here 4.
                EXPECT_EQ(Column(grid, Dlg::COL_NUMBER), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}));
                EXPECT_EQ(Column(grid, Dlg::COL_TYPE),
                          (QStringList{u"INT"_qs, u"BOOL"_qs, u"STRING:32"_qs, QString()}));
                // A right click outside the selection selects that cell alone.
                EXPECT_EQ(
                    MenuAt(grid, 2, Dlg::COL_TYPE),
                    (QStringList{u"57635+"_qs, u"57634+"_qs, u"57637-"_qs, u"57642+"_qs, u"33109+"_qs,
                                 u"33110+"_qs, u"33111+"_qs, u"33209+"_qs, u"33210+"_qs, u"33219-"_qs}));
                EXPECT_EQ(dialog->GetSelectedRows(), (std::pair{2, 2}));
                dialog->RunCommand(Dlg::ID_SELECT_ALL);
                // Selecting all covers rows 1 to 3 and leaves out the empty row 4.
                EXPECT_EQ(dialog->GetSelectedRows(), (std::pair{1, 3}));
                dialog->RunCommand(Dlg::ID_DELETE);
                // All three members were selected, yet a stays, because a structure must keep at
                // least one member. The rows left are renumbered 1 and 2.
                EXPECT_EQ(Column(grid, Dlg::COL_NAME), (QStringList{u"a"_qs, QString()}));
                EXPECT_EQ(Column(grid, Dlg::COL_NUMBER), (QStringList{u"1"_qs, u"2"_qs}));
                const QStringList single = MenuAt(grid, 1, Dlg::COL_NAME);
                EXPECT_TRUE(single.contains(u"57635-"_qs) && single.contains(u"33110-"_qs) &&
                            single.contains(u"57634+"_qs))
                    << single.join(u' ').toStdString();
                // The empty row alone is no selection.
                EnterCell(*grid, 2, Dlg::COL_NAME);
                EXPECT_FALSE(dialog->IsCommandEnabled(Dlg::ID_COPY));
                // The current cell is still in the empty row 2, so the inserted member lands after
                // a and the empty row moves down. Both new members get generated names that count
                // up.
                dialog->RunCommand(Dlg::ID_INSERT);
                dialog->RunCommand(Dlg::ID_APPEND);
                EXPECT_EQ(Column(grid, Dlg::COL_NAME),
                          (QStringList{u"a"_qs, u"Member1"_qs, u"Member2"_qs, QString()}));
                Press(shown, Dlg::IDOK);
            }),
        Dlg::IDOK);
    // The dialog edits its own copy in m_pStruct, which still holds the result after the dialog
    // has closed.
    EXPECT_EQ(Names(*dialog->m_pStruct), (QStringList{u"a"_qs, u"Member1"_qs, u"Member2"_qs}));
    // The project's definition is untouched until the caller takes the copy.
    EXPECT_EQ(structs.FindStructByName(u"Outer"_qs)->GetMemberCount(), 3);
}

TEST_F(StructDlgTest, TypingANameInTheEmptyRowAddsAMemberAndBadNamesKeepTheEditorOpen) {
    auto dialog = Open(u"Motor"_qs);
    ASSERT_EQ(Run(*dialog,
                  [&](QWidget* shown) {
                      CVSFlexGrid* grid = dialog->GetGrid();
                      // Row 2 is the empty row of a one-member structure. Only its name can be
                      // typed, since there is no member yet to hold a type, value or comment.
                      for (int col : {Dlg::COL_TYPE, Dlg::COL_INIT, Dlg::COL_COMMENT, Dlg::COL_NUMBER}) {
                          EnterCell(*grid, 2, col);
                          EXPECT_EQ(grid->Editable(), CVSFlexGrid::EditNone) << col;
                      }
                      // The blanks around the name are trimmed. The new member starts as BOOL and
                      // a fresh empty row follows it, so the row count goes from 3 to 4.
                      EditCellText(*grid, 2, Dlg::COL_NAME, u" x "_qs);
                      EXPECT_EQ(grid->Rows(), 4);
                      EXPECT_EQ(Column(grid, Dlg::COL_NAME), (QStringList{u"speed"_qs, u"x"_qs, QString()}));
                      EXPECT_EQ(Column(grid, Dlg::COL_TYPE), (QStringList{u"INT"_qs, u"BOOL"_qs, QString()}));
                      EXPECT_EQ(grid->TextMatrix(3, Dlg::COL_NUMBER), u"3"_qs);

                      // Each case pairs a typed name with the message it must raise. The first
                      // three are not acceptable as names at all; SPEED is well formed but clashes
                      // with speed in row 1, as names are compared without regard to case.
                      struct Refusal {
                          QString typed;
                          QString key;
                      } refusals[] = {{u"1st"_qs, u"210441"_qs},
                                      {u"FB_x"_qs, u"210441"_qs},
                                      {QString(), u"210441"_qs},
                                      {u"SPEED"_qs, u"210631"_qs}};
                      for (const Refusal& r : refusals) {
                          // The answer has to be queued before the edit, because the box comes up
                          // while the edit is being committed.
                          boxes.ExpectBox(platform::IDOK);
                          EditCellText(*grid, 2, Dlg::COL_NAME, r.typed);
                          EXPECT_TRUE(grid->IsEditing()) << r.typed.toStdString();
                          EXPECT_EQ(grid->EditText(), r.typed);
                          // value() with an index of -1 yields an empty string, so a box that
                          // never came fails the comparison instead of reading outside the list.
                          EXPECT_EQ(boxes.Keys().value(boxes.Keys().size() - 1), r.key)
                              << r.typed.toStdString();
                          // A refused name leaves the editor open with the typed text. Escape
                          // drops that text and the member is still x, ready for the next case.
                          QTest::keyClick(grid->GetEditor(), Qt::Key_Escape);
                          EXPECT_FALSE(grid->IsEditing());
                          EXPECT_EQ(grid->TextMatrix(2, Dlg::COL_NAME), u"x"_qs);
                      }
                      // Only the case of the member's own name changes: no refusal.
                      EditCellText(*grid, 2, Dlg::COL_NAME, u"X"_qs);
                      EXPECT_FALSE(grid->IsEditing());
                      // The type has to change before the value: 70000 is accepted for a DINT,
                      // while the INT in row 1 turns down 99999.
                      EditCellText(*grid, 2, Dlg::COL_TYPE, u"DINT"_qs);
                      EditCellText(*grid, 2, Dlg::COL_INIT, u"70000"_qs);
                      EditCellText(*grid, 2, Dlg::COL_COMMENT, u" level "_qs);
                      // A value the type cannot hold keeps the one before.
                      EditCellText(*grid, 1, Dlg::COL_INIT, u"99999"_qs);
                      EXPECT_EQ(grid->TextMatrix(1, Dlg::COL_INIT), u"0"_qs);
                      Press(shown, Dlg::IDOK);
                  }),
              Dlg::IDOK);
    // Four boxes for four refused names, so the initial value that did not fit was put back
    // without a message.
    EXPECT_EQ(boxes.Keys().size(), 4);
    // Index 1 is grid row 2.
    const CVarItem* x = dialog->m_pStruct->GetMember(1);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->m_strName, u"X"_qs);
    EXPECT_EQ(x->GetDataTypeName(), u"DINT"_qs);
    EXPECT_EQ(x->GetInitValStr(), u"70000"_qs);
    EXPECT_EQ(x->GetRemark(), u"level"_qs);
}

TEST_F(StructDlgTest, PastedMembersGetFreeNamesAndMembersThatWouldHoldTheStructureAreLeftOut) {
    CCustomVarData clip;
    // Two members share the name a, which Outer also uses. Holder and Outer would both put Outer
    // inside itself, while Motor is harmless.
    for (const auto& [name, type] : {std::pair{u"a"_qs, u"INT"_qs},
                                     {u"a"_qs, u"REAL"_qs},
                                     {u"h"_qs, u"Holder"_qs},
                                     {u"self"_qs, u"Outer"_qs},
                                     {u"m"_qs, u"Motor"_qs}}) {
        CVarItem* var = clip.AddVar(name);
        ASSERT_TRUE(var->SetDataTypeByStr(type));
    }
    ASSERT_TRUE(clip.CopyToClip(CCustomVarData::m_ClipFormatStruct));

    auto dialog = Open(u"Outer"_qs);
    ASSERT_EQ(Run(*dialog,
                  [&](QWidget* shown) {
                      CVSFlexGrid* grid = dialog->GetGrid();
                      // The current row decides where the members go: row 2 is b, so they are
                      // inserted before it.
                      EnterCell(*grid, 2, Dlg::COL_NAME);
                      // Ctrl+V reaches the dialog's paste directly.
                      QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
                      // Each duplicate takes the next free suffix: the first a becomes a_1 and the
                      // second a_2. h and self are missing.
                      EXPECT_EQ(
                          Column(grid, Dlg::COL_NAME),
                          (QStringList{u"a"_qs, u"a_1"_qs, u"a_2"_qs, u"m"_qs, u"b"_qs, u"c"_qs, QString()}));
                      // Row 3 is a_2, the second pasted member, so renaming kept each type with
                      // its own member.
                      EXPECT_EQ(grid->TextMatrix(3, Dlg::COL_TYPE), u"REAL"_qs);
                      // Copy two members over to another structure's dialog through the clipboard.
                      grid->Select(1, Dlg::COL_NAME, 2, Dlg::COL_COMMENT);
                      // Rows 1 and 2 are a and a_1. Cutting removes them here and leaves them on
                      // the clipboard for the Motor dialog below.
                      dialog->RunCommand(Dlg::ID_CUT);
                      EXPECT_EQ(Column(grid, Dlg::COL_NAME),
                                (QStringList{u"a_2"_qs, u"m"_qs, u"b"_qs, u"c"_qs, QString()}));
                      Press(shown, Dlg::IDOK);
                  }),
              Dlg::IDOK);
    // Members that would nest the structure in itself are skipped without a message.
    EXPECT_TRUE(boxes.Keys().isEmpty());

    auto motor = Open(u"Motor"_qs);
    ASSERT_EQ(Run(*motor,
                  [&](QWidget* shown) {
                      EnterCell(*motor->GetGrid(), 1, Dlg::COL_NAME);
                      motor->RunCommand(Dlg::ID_PASTE);
                      Press(shown, Dlg::IDOK);
                  }),
              Dlg::IDOK);
    // Neither name is taken in Motor, so both arrive unchanged and in order, ahead of the current
    // row.
    EXPECT_EQ(Names(*motor->m_pStruct), (QStringList{u"a"_qs, u"a_1"_qs, u"speed"_qs}));

    // Something else on the clipboard: paste is off; unreadable members under the format are reported.
    QApplication::clipboard()->setText(u"text"_qs);
    auto other = Open(u"Motor"_qs);
    EXPECT_FALSE(other->IsCommandEnabled(Dlg::ID_PASTE));
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto* garbage = new QMimeData;
    garbage->setData(g_ClipboardMimeType(CCustomVarData::m_ClipFormatStruct), "\x01\x02");
    QApplication::clipboard()->setMimeData(garbage);
    boxes.ExpectBox(platform::IDOK);
    // The command runs without the dialog being shown. The format is present but its bytes cannot
    // be read as members, so one message appears and the structure stays as it was.
    other->RunCommand(Dlg::ID_PASTE);
    EXPECT_EQ(boxes.Keys(), QStringList{u"210576"_qs});
    EXPECT_EQ(Names(*other->m_pStruct), QStringList{u"speed"_qs});
}

TEST_F(StructDlgTest, ExportThenImportGivesTheSameMembersAndBadFilesChangeNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Outer.csv"_qs);
    // These changes go into the project's definition, so they must come before Open makes the
    // dialog's copy. The comma and the umlaut in the comment check that the CSV survives
    // separators and non-ASCII text.
    structs.FindStructByName(u"Outer"_qs)->GetMember(0)->SetInitVal(u"7"_qs);
    structs.FindStructByName(u"Outer"_qs)->GetMember(1)->SetRemark(u"Füllstand, oben"_qs);
    // Rows of a type that is the structure itself or holds it are refused like unusable ones.
    const QString loops = dir.filePath(u"loops.csv"_qs);
    // The loop is tried directly, through an array of Holder and through Holder itself. The last
    // row is also one field short.
    ASSERT_TRUE(CCsvDataManager::SaveData({{{u"1"_qs, u"self"_qs, u"Outer"_qs, u""_qs, u""_qs}},
                                           {{u"2"_qs, u"h"_qs, u"Holder[2]"_qs, u""_qs, u""_qs}},
                                           {{u"3"_qs, u"h"_qs, u"Holder"_qs, u""_qs}}},
                                          loops, 0));
    const QString headerOnly = dir.filePath(u"header.csv"_qs);
    ASSERT_TRUE(CCsvDataManager::SaveData(
        {{{u"No."_qs, u"Name"_qs, u"Type"_qs, u"Initial Value"_qs, u"Comment"_qs}}}, headerOnly, 0));
    auto outer = Open(u"Outer"_qs);
    // OK was pressed, but an export and three failed imports change nothing, so the dialog ends as
    // IDCANCEL.
    EXPECT_EQ(Run(*outer,
                  [&](QWidget* shown) {
                      // The file prompt and the message both appear while the command runs, so
                      // their answers are queued first, in the order they are used.
                      boxes.ExpectPrompt({true, path, {}, CsvFileFilters()[1].first});
                      boxes.ExpectBox(platform::IDOK);
                      outer->RunCommand(Dlg::ID_EXPORT);
                      // A file with only titles, one that does not exist and one with only refused
                      // rows all end in the same message.
                      for (const QString& bad : {headerOnly, dir.filePath(u"missing.csv"_qs), loops}) {
                          boxes.ExpectPrompt({true, bad, {}, {}});
                          boxes.ExpectBox(platform::IDOK);
                          outer->RunCommand(Dlg::ID_IMPORT);
                      }
                      EXPECT_EQ(Names(*outer->m_pStruct), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
                      Press(shown, Dlg::IDOK);
                  }),
              Dlg::IDCANCEL);
    EXPECT_EQ(boxes.Keys(), (QStringList{u"210916"_qs, u"211024"_qs, u"211024"_qs, u"211024"_qs}));
    ASSERT_EQ(boxes.Prompts().size(), 4u);
    // Export suggests the structure's own name as the file name, while import starts from a fixed
    // one.
    EXPECT_EQ(boxes.Prompts()[0].initialText, u"Outer.csv"_qs);
    EXPECT_EQ(boxes.Prompts()[1].initialText, u"Struct.csv"_qs);
    QList<tagCsvData> written;
    ASSERT_TRUE(CCsvDataManager::LoadData(written, path));
    // The titles, three members and the empty row make 5 lines, so member b is at index 2.
    ASSERT_EQ(written.size(), 5);
    EXPECT_EQ(written[0].arrData,
              (QStringList{u"No."_qs, u"Name"_qs, u"Type"_qs, u"Initial Value"_qs, u"Comment"_qs}));
    EXPECT_EQ(written[2].arrData,
              (QStringList{u"2"_qs, u"b"_qs, u"BOOL"_qs, u"OFF"_qs, u"Füllstand, oben"_qs}));
    // The empty row is exported with nothing but its number.
    EXPECT_EQ(written[4].arrData, (QStringList{u"4"_qs, {}, {}, {}, {}}));

    auto motor = Open(u"Motor"_qs);
    EXPECT_EQ(Run(*motor,
                  [&](QWidget* shown) {
                      boxes.ExpectPrompt({true, path, {}, {}});
                      boxes.ExpectBox(platform::IDOK);
                      motor->RunCommand(Dlg::ID_IMPORT);
                      // The import replaces speed with the three members and makes no member of
                      // the line that holds only a number: header, 3 members and the empty row are
                      // 5 again.
                      EXPECT_EQ(motor->GetGrid()->Rows(), 5);
                      Press(shown, Dlg::IDOK);
                  }),
              Dlg::IDOK);
    EXPECT_EQ(boxes.Keys().last(), u"210917"_qs);
    const CVarItem& source = *structs.FindStructByName(u"Outer"_qs);
    ASSERT_EQ(motor->m_pStruct->GetMemberCount(), source.GetMemberCount());
    for (int i = 0; i < source.GetMemberCount(); ++i) {
        const CVarItem& got = *motor->m_pStruct->GetMember(i);
        const CVarItem& want = *source.GetMember(i);
        // Comparing tuples covers name, type, initial value and comment in one check per member.
        EXPECT_EQ(std::tuple(got.m_strName, got.GetDataTypeName(), got.GetInitValStr(), got.GetRemark()),
                  std::tuple(want.m_strName, want.GetDataTypeName(), want.GetInitValStr(), want.GetRemark()));
    }
}

TEST_F(StructDlgTest, SubDialogsClosedWithoutAChangeEndAsCancel) {
    auto dialog = Open(u"Outer"_qs);
    EXPECT_EQ(Run(*dialog,
                  [&](QWidget* shown) {
                      CVSFlexGrid* grid = dialog->GetGrid();
                      EnterCell(*grid, 1, Dlg::COL_TYPE);
                      // Outer is being edited, so it and Holder are missing from the choices, and
                      // Motor is the only structure offered.
                      EXPECT_EQ(grid->ComboList(), u"ARRAY|BOOL|INT|DINT|REAL|STRING|Motor"_qs);
                      // Picking ARRAY opens a second modal dialog inside the running one, so its
                      // answer has to be registered before the cell is edited.
                      AnswerNextModal([](QWidget* array) { Press(array, Dlg::IDCANCEL); });
                      EditCellText(*grid, 1, Dlg::COL_TYPE, u"ARRAY"_qs);
                      AnswerNextModal([](QWidget* length) { Press(length, Dlg::IDOK); });
                      EditCellText(*grid, 3, Dlg::COL_TYPE, u"STRING"_qs);
                      // Entering the type or name a member already has must not count as a change
                      // either.
                      EditCellText(*grid, 2, Dlg::COL_TYPE, u"BOOL"_qs);
                      EditCellText(*grid, 2, Dlg::COL_NAME, u"b"_qs);
                      EXPECT_EQ(Column(grid, Dlg::COL_TYPE),
                                (QStringList{u"INT"_qs, u"BOOL"_qs, u"STRING:32"_qs, QString()}));
                      Press(shown, Dlg::IDOK);
                  }),
              Dlg::IDCANCEL);
    EXPECT_FALSE(dialog->m_bModified);

    // An array picked through its dialog: the member's values are then set in their own dialog.
    auto changed = Open(u"Outer"_qs);
    // Two answers for the same question, used in this order by the two presses of Cancel below.
    boxes.ExpectBox(platform::IDCANCEL);
    boxes.ExpectBox(platform::IDNO);
    EXPECT_EQ(Run(*changed,
                  [&](QWidget* shown) {
                      CVSFlexGrid* grid = changed->GetGrid();
                      // The element type REAL and the length 4 come back from the array dialog as
                      // the single cell text REAL[4].
                      AnswerNextModal([](QWidget* array) {
                          Control<QComboBox>(array, 1048)->setCurrentText(u"REAL"_qs);
                          Control<QLineEdit>(array, 1950)->setText(u"4"_qs);
                          Press(array, Dlg::IDOK);
                      });
                      EditCellText(*grid, 1, Dlg::COL_TYPE, u"ARRAY"_qs);
                      EXPECT_EQ(grid->TextMatrix(1, Dlg::COL_TYPE), u"REAL[4]"_qs);
                      EnterCell(*grid, 1, Dlg::COL_INIT);
                      EXPECT_EQ(grid->Editable(), CVSFlexGrid::EditNone);
                      // Cancel asks; its own Cancel keeps the dialog, No leaves without the change.
                      Press(shown, Dlg::IDCANCEL);
                      EXPECT_TRUE(shown->isVisible());
                      Press(shown, Dlg::IDCANCEL);
                  }),
              Dlg::IDCANCEL);
    EXPECT_EQ(boxes.Keys(), (QStringList{u"210994"_qs, u"210994"_qs}));
}

TEST_F(StructDlgTest, OnlineAnExistingStructureIsGreyAndReadOnlyAndANewOneYellowAndEditable) {
    // Set on the definition before the dialogs are opened, so that Motor counts as new in its
    // online dialog.
    structs.FindStructByName(u"Motor"_qs)->m_bNew = 1;
    struct Case {
        QString name;
        QColor colour;
        bool editable;
    } cases[] = {{u"Outer"_qs, QColor(192, 192, 192), false}, {u"Motor"_qs, QColor(255, 255, 0), true}};
    for (const Case& c : cases) {
        auto dialog = Open(c.name, true);
        EXPECT_EQ(Run(*dialog,
                      [&](QWidget* shown) {
                          CVSFlexGrid* grid = dialog->GetGrid();
                          for (int col = Dlg::COL_NAME; col <= Dlg::COL_COMMENT; ++col) {
                              EXPECT_EQ(grid->CellBackColor(1, col), c.colour) << col;
                              EnterCell(*grid, 1, col);
                              EXPECT_EQ(grid->Editable() != CVSFlexGrid::EditNone, c.editable) << col;
                          }
                          // The empty row stays white in both cases; the colour marks members
                          // only.
                          EXPECT_EQ(grid->CellBackColor(grid->Rows() - 1, Dlg::COL_NAME), QColor(Qt::white));
                          for (int command : {Dlg::ID_INSERT, Dlg::ID_APPEND, Dlg::ID_IMPORT})
                              EXPECT_EQ(dialog->IsCommandEnabled(command), c.editable) << command;
                          EXPECT_TRUE(dialog->IsCommandEnabled(Dlg::ID_COPY));
                          // For Outer the command is disabled and must do nothing even when run
                          // directly, so OK ends as IDCANCEL. For Motor it adds a member, and that
                          // change makes the result IDOK.
                          dialog->RunCommand(Dlg::ID_INSERT);
                          Press(shown, Dlg::IDOK);
                      }),
                  c.editable ? Dlg::IDOK : Dlg::IDCANCEL)
            << c.name.toStdString();
    }
}

} // namespace
