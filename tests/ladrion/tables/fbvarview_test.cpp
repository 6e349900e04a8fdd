// The function-block variable table and the system variable table on a real model: instances added,
// renamed and retyped, the online rule, clipboard, FbVar.csv, the HMI export and the read-only system
// table with its modeless initial-value dialog.
#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/editors/ildoc.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/customvarinitvaldlg.h"
#include "ladrion/tables/fbvardoc.h"
#include "ladrion/tables/fbvarview.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projcenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>

namespace {

using V = CFbVarView;

// Each test starts from a fresh project, writes small FB units to disk when it needs types, opens
// the table with Open and then works through the view's commands and the grid's cell editor.
// Checks compare three things that must agree: the grid text, the document's variable set and the
// keys of the message boxes. Grid row 0 is the header and the last row is an empty one for new
// names, so n variables show as n + 2 rows and row r belongs to index r - 1. Answers to boxes and
// file prompts are queued before the step that raises them. Open must come before the helpers that
// use doc, view or grid.
class FbVarViewTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        RegisterILEditor();
        RegisterFbVarEditor();
        RegisterDocTemplates();
        NewProjectByMenu(Dialogs(), u"Plant"_qs, u"MR918"_qs, Folder().SubFolder(u"projects"_qs));
        ASSERT_TRUE(theApp.IsProjectOpen());
    }
    // Also runs when SetUp stopped at a failed assertion, hence the tests for a main frame and an
    // open project. Monitoring goes off first, and the modified flags are cleared before closing,
    // because a modified document asks its save question and no answer is queued here.
    void TearDown() override {
        if (theApp.GetMainFrame())
            theApp.GetMainFrame()->SetMonitoring(0);
        for (CMDIChildFrame* frame : GetDocManager().GetFrames()) {
            if (CDocument* document = frame->GetActiveDocument())
                document->SetModifiedFlag(false);
        }
        if (theApp.IsProjectOpen())
            theApp.SaveAll();
        GetDocManager().CloseAllDocuments();
        // Qt holds objects released with deleteLater until an event loop runs; sending those
        // events by hand destroys them before the base fixture takes the IDE down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
    }

    // An FB unit in IL whose local table holds INT variables of these names.
    static void AddBlock(const QString& name, const QStringList& vars) {
        // The project entry comes first because it supplies the id, and through it the path the
        // unit is saved to. A failed assertion in here leaves only this helper; the calling test
        // carries on.
        const std::uint32_t id =
            theApp.GetProjCenter()->CreateFileProp(FILE_TYPE_IL, FILE_CATEGORY_FB, 0, name, 0);
        tagFileProp entry;
        ASSERT_TRUE(theApp.GetFileProp(id, entry));
        CILData unit;
        auto set = std::make_unique<CCustomVarData>();
        set->m_strTableName = name;
        for (const QString& var : vars)
            set->AddVar(var)->SetDataTypeByStr(u"INT"_qs);
        unit.m_LVTList.m_nPOUType = int(FILE_CATEGORY_FB);
        // The set is moved into the unit, so it must be filled before this line and not touched
        // after it.
        unit.m_LVTList.SetVarData(std::move(set));
        ASSERT_TRUE(unit.SaveFile(entry.strPath));
        // Reported last, when the unit is already on disk for whoever rebuilds the list of FB
        // types.
        theApp.SetFbListChanged();
    }
    // A failed step gives null and the following ones pass it on, so a test needs to check only
    // the result. Call it again after closing the documents, since the three pointers still refer
    // to the old window.
    V* Open(std::uint32_t fileId = CTamberlinApp::kFbVarTableId) {
        doc = qobject_cast<CFbVarDoc*>(theApp.OpenProjectFile(fileId, 17));
        view = doc ? doc->GetFbVarView() : nullptr;
        grid = view ? view->GetGrid() : nullptr;
        return view;
    }
    // The grid answers for its current cell, so the cell is moved first. It stays there
    // afterwards, which changes the selection that later commands work on.
    bool Editable(int row, int col) {
        grid->SetRow(row);
        grid->SetCol(col);
        return grid->Editable() != CVSFlexGrid::EditNone;
    }
    // Types into a cell through its in-place editor, as a person does.
    void Type(int row, int col, const QString& text) {
        // More than a check: it also moves the current cell to the one EditCell opens.
        ASSERT_TRUE(Editable(row, col)) << row << ',' << col;
        grid->EditCell();
        ASSERT_TRUE(grid->IsEditing());
        grid->SetEditText(text);
        grid->FinishEditing();
    }
    // Asks only for the command's state. ExecuteCommand does not go through here, so the tests can
    // check separately that a disabled command also does nothing when run.
    bool Enabled(int command) {
        CCmdUI ui(command);
        view->UpdateCommand(ui);
        return ui.IsEnabled();
    }
    QString Cell(int row, int col) const { return grid->TextMatrix(row, col); }
    QStringList MemberNames(int row) const {
        QStringList names;
        const CVarItem* var = doc->GetVarData()->GetAt(row - 1);
        for (int i = 0; i < var->GetMemberCount(); ++i)
            names << var->GetMember(i)->m_strName;
        return names;
    }
    // Returns the keys recorded since the last call and moves the mark on: with 2 keys counted and
    // 3 recorded, only the third comes back. Tests set the mark by hand to skip boxes they are not
    // interested in.
    QStringList NewBoxes() {
        QStringList keys = Dialogs().Keys().mid(boxes);
        boxes = Dialogs().Keys().size();
        return keys;
    }
    // The main frame and the document each hold their own monitoring state, so both are switched
    // together.
    void SetOnline(bool online) {
        theApp.GetMainFrame()->SetMonitoring(online ? 1 : 0);
        doc->SetMonitorMode(online ? 1 : 0);
    }

    // Set by Open and not owned here; they dangle once the document is closed.
    CFbVarDoc* doc = nullptr;
    V* view = nullptr;
    CVSFlexGrid* grid = nullptr;
    // How many dialog keys NewBoxes has already handed out or skipped.
    qsizetype boxes = 0;
};

TEST_F(FbVarViewTest, WithoutFbUnitsNothingIsEditableAndInstancesCannotBeAdded) {
    ASSERT_NE(Open(), nullptr);
    // The header and the empty last row.
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_TRUE(view->GetTypeList().isEmpty());
    EXPECT_FALSE(Editable(1, V::COL_NAME));
    // Run without asking for the enabled state, so the commands themselves must refuse when there
    // is no FB type to give an instance.
    view->ExecuteCommand(V::ID_INSERT);
    view->ExecuteCommand(V::ID_APPEND);
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(doc->GetVarData()->GetCount(), 0);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(FbVarViewTest, InstancesTakeTheFirstFbTypeAndFollowTheUnitOfTheirType) {
    AddBlock(u"FB_Beta"_qs, {u"Speed"_qs});
    AddBlock(u"FB_Alpha"_qs, {u"In1"_qs, u"Out1"_qs});
    ASSERT_NE(Open(), nullptr);
    // FB_Beta was created first, so this also checks that the list is sorted by name and not by
    // creation.
    EXPECT_EQ(view->GetTypeList(), u"FB_Alpha|FB_Beta"_qs);
    EXPECT_TRUE(grid->ColHidden(V::COL_RETAIN) && grid->ColHidden(V::COL_ADDRESS) &&
                grid->ColHidden(V::COL_CURRENT) && grid->ColHidden(V::COL_NEW));

    view->ExecuteCommand(V::ID_INSERT);
    view->ExecuteCommand(V::ID_APPEND);
    ASSERT_EQ(grid->Rows(), 4) << "n + 2 rows";
    EXPECT_EQ(Cell(1, V::COL_NAME), u"Var_1"_qs);
    EXPECT_EQ(Cell(2, V::COL_NAME), u"Var_2"_qs);
    EXPECT_EQ(Cell(2, V::COL_TYPE), u"FB_Alpha"_qs);
    EXPECT_EQ(Cell(3, V::COL_ROW).trimmed(), u"3"_qs) << "the empty last row is numbered too";
    EXPECT_EQ(MemberNames(1), (QStringList{u"In1"_qs, u"Out1"_qs}));
    // Two INT members of 16 bits each give 32; after the change to FB_Beta, with its single INT,
    // the size falls to 16.
    EXPECT_EQ(Cell(1, V::COL_SIZE), u"32"_qs);
    EXPECT_TRUE(doc->IsModified());

    // Changing the type must replace the members as well as the text, or the instance would keep
    // In1 and Out1 under the name of another block.
    Type(1, V::COL_TYPE, u"FB_Beta"_qs);
    EXPECT_EQ(MemberNames(1), QStringList{u"Speed"_qs});
    EXPECT_EQ(Cell(1, V::COL_SIZE), u"16"_qs);

    // A name typed into the empty last row adds an instance below the others.
    Type(3, V::COL_NAME, u"Pump"_qs);
    // Header, three instances and a new empty row, since the typed one became an instance.
    ASSERT_EQ(grid->Rows(), 5);
    EXPECT_EQ(doc->GetVarData()->GetAt(2)->m_strName, u"Pump"_qs);
    EXPECT_FALSE(Editable(4, V::COL_TYPE)) << "only the name of the empty row";
    EXPECT_FALSE(Editable(1, V::COL_SIZE));
    EXPECT_FALSE(Editable(1, V::COL_INIT)) << "an instance's values open in the dialog";
    // scripts/screenshot asks for a picture of the table.
    if (const QString picture = qEnvironmentVariable("LADRION_FBVARS_PICTURE"); !picture.isEmpty()) {
        QWidget* window = theApp.GetMainFrame();
        // The window needs a size, has to be shown and must have its pending events handled before
        // the grab, or the picture could miss layout and painting.
        window->resize(1200, 500);
        window->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->grab().save(picture));
    }

    // Names are refused before they are taken.
    theApp.GetDataCenter()->GetGVTList()->Add(std::make_unique<CGVTItem>(u"Valve"_qs, u"Y0"_qs));
    boxes = Dialogs().Keys().size();
    // The first three names are refused for their form: a leading digit, the FB_ prefix and a
    // leading underscore. The last two are taken: Valve by the global symbol just added, and pump
    // by the instance Pump in row 3, as case does not count.
    const struct {
        QString name;
        QString key;
    } refused[] = {{u"1abc"_qs, u"210441"_qs},
                   {u"FB_x"_qs, u"210441"_qs},
                   {u"_x"_qs, u"210441"_qs},
                   {u"Valve"_qs, u"210631"_qs},
                   {u"pump"_qs, u"210631"_qs}};
    for (const auto& [name, key] : refused) {
        // Queued before typing because the box comes up while the edit is being finished.
        Dialogs().ExpectBox(platform::IDOK);
        Type(1, V::COL_NAME, name);
        EXPECT_EQ(NewBoxes(), QStringList{key}) << name.toStdString();
        // A refused name leaves the old one in place, so each pass of the loop starts from Var_1.
        EXPECT_EQ(Cell(1, V::COL_NAME), u"Var_1"_qs);
    }
    // The search for duplicates ignores case, so it has to leave out the row being edited, or this
    // would collide with itself.
    Type(1, V::COL_NAME, u"var_1"_qs);
    EXPECT_TRUE(NewBoxes().isEmpty()) << "its own name in another case";

    // Saved to the hub's file and read back by a new window.
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->IsModified());
    // Closing drops the document, so the rows checked below can only come from the saved file.
    GetDocManager().CloseAllDocuments();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(grid->Rows(), 5);
    EXPECT_EQ(Cell(3, V::COL_NAME), u"Pump"_qs);
}

TEST_F(FbVarViewTest, SaveQuestionNamesTheTableAndNoDiscards) {
    AddBlock(u"FB_Alpha"_qs, {u"In1"_qs});
    ASSERT_NE(Open(), nullptr);
    view->ExecuteCommand(V::ID_APPEND);
    // Appending may have raised the flag already. Clearing it here means that finding it set below
    // comes from the save question and not from the append.
    theApp.ClearVarsChanged();
    Dialogs().ExpectBox(platform::IDCANCEL);
    // False tells the caller to stop closing; the table stays open and modified.
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(g_language.GetString(u"211033"_qs)));
    Dialogs().ExpectBox(platform::IDNO);
    // No lets the closing go on without saving, yet the variables count as changed.
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_TRUE(theApp.IsVarsChanged());
    EXPECT_FALSE(QFile::exists(theApp.GetDataCenter()->GetFbVarFileName())) << "nothing written";
}

TEST_F(FbVarViewTest, OnlineOnlyNewInstancesChangeAndTheRowsShowWhichAreNew) {
    AddBlock(u"FB_Alpha"_qs, {u"In1"_qs});
    ASSERT_NE(Open(), nullptr);
    view->ExecuteCommand(V::ID_APPEND);
    view->ExecuteCommand(V::ID_APPEND);
    // Clearing the flag stands in for a download. It happens offline, so that these two are the
    // old instances once monitoring starts.
    for (int i = 0; i < 2; ++i)
        doc->GetVarData()->GetAt(i)->m_bNew = 0; // compiled and downloaded
    EXPECT_EQ(grid->CellBackColor(1, V::COL_NAME), QColor(Qt::white));

    SetOnline(true);
    ASSERT_TRUE(view->IsOnline());
    // Appending is still allowed online; the third instance is the only one marked new.
    view->ExecuteCommand(V::ID_APPEND);
    ASSERT_EQ(grid->Rows(), 5);
    // Grey marks an old instance that is locked, yellow a new one that can still be edited.
    EXPECT_EQ(grid->CellBackColor(1, V::COL_COMMENT), QColor(192, 192, 192));
    EXPECT_EQ(grid->CellBackColor(3, V::COL_NAME), QColor(255, 255, 0));
    EXPECT_FALSE(Editable(1, V::COL_COMMENT));
    EXPECT_TRUE(Editable(3, V::COL_COMMENT));

    // One old row is enough to block the whole selection; deleting just the new row in it would be
    // wrong too, so the count has to stay at 3.
    grid->Select(2, V::COL_NAME, 3, V::COL_NAME);
    EXPECT_FALSE(Enabled(V::ID_DELETE)) << "an old instance is selected";
    EXPECT_FALSE(Enabled(CTableView::ID_EDIT_CUT));
    view->ExecuteCommand(V::ID_DELETE);
    EXPECT_EQ(doc->GetVarData()->GetCount(), 3);
    grid->Select(3, V::COL_NAME, 3, V::COL_NAME);
    EXPECT_TRUE(Enabled(V::ID_DELETE));
    // Import replaces the whole set, old instances included, so it is off even with a new one
    // selected.
    EXPECT_FALSE(Enabled(V::ID_IMPORT));

    // Pasting over an old instance is refused; over the new one or the empty row it is offered.
    view->ExecuteCommand(CTableView::ID_EDIT_COPY);
    grid->Select(1, V::COL_NAME, 1, V::COL_NAME);
    EXPECT_FALSE(Enabled(CTableView::ID_EDIT_PASTE));
    grid->Select(4, V::COL_NAME, 4, V::COL_NAME);
    EXPECT_TRUE(Enabled(CTableView::ID_EDIT_PASTE));
    // On the empty row a paste adds at the end, here at index 3. Var_3 is still in the table, so
    // the copy gets the suffix _1.
    view->ExecuteCommand(CTableView::ID_EDIT_PASTE);
    ASSERT_EQ(doc->GetVarData()->GetCount(), 4);
    EXPECT_EQ(doc->GetVarData()->GetAt(3)->m_strName, u"Var_3_1"_qs) << "a free name for the copy";
    EXPECT_EQ(grid->CellBackColor(4, V::COL_NAME), QColor(255, 255, 0));

    view->ExecuteCommand(V::ID_DELETE);
    EXPECT_EQ(doc->GetVarData()->GetCount(), 3);
    SetOnline(false);
    EXPECT_EQ(grid->CellBackColor(1, V::COL_NAME), QColor(Qt::white));
}

TEST_F(FbVarViewTest, FillDownCopyNameAndTheClipboardBetweenTables) {
    AddBlock(u"FB_Alpha"_qs, {u"In1"_qs});
    ASSERT_NE(Open(), nullptr);
    for (int i = 0; i < 3; ++i)
        view->ExecuteCommand(V::ID_APPEND);
    // The text comes from the language table, as the cell shows translated words; this one stands
    // for a cleared attribute.
    Type(1, V::COL_ATTRIBUTE, g_language.GetString(u"67"_qs));
    EXPECT_FALSE(doc->GetVarData()->GetAt(0)->m_bAttribute);
    // Fill down takes the value of the top selected row, so row 1 is the source and rows 2 and 3
    // receive it.
    grid->Select(1, V::COL_ATTRIBUTE, 3, V::COL_ATTRIBUTE);
    ASSERT_TRUE(Enabled(V::ID_FILL_DOWN));
    view->ExecuteCommand(V::ID_FILL_DOWN);
    EXPECT_FALSE(doc->GetVarData()->GetAt(2)->m_bAttribute);
    EXPECT_EQ(Cell(3, V::COL_ATTRIBUTE), g_language.GetString(u"67"_qs));
    grid->Select(1, V::COL_NAME, 3, V::COL_ATTRIBUTE);
    EXPECT_FALSE(Enabled(V::ID_FILL_DOWN)) << "column 6 alone";

    // The initial value column is selected on purpose: the command copies the name of the row,
    // whatever the column.
    grid->Select(2, V::COL_INIT, 2, V::COL_INIT);
    view->ExecuteCommand(V::ID_COPY_NAME);
    EXPECT_EQ(QApplication::clipboard()->text(), u"Var_2"_qs);

    // Cutting rows 1 and 2 leaves Var_3 alone in row 1. Pasting there puts the two back above it,
    // and they keep their names because nothing else uses them any more.
    grid->Select(1, V::COL_NAME, 2, V::COL_NAME);
    view->ExecuteCommand(CTableView::ID_EDIT_CUT);
    EXPECT_EQ(doc->GetVarData()->GetCount(), 1);
    grid->Select(1, V::COL_NAME, 1, V::COL_NAME);
    view->ExecuteCommand(CTableView::ID_EDIT_PASTE);
    ASSERT_EQ(grid->Rows(), 5);
    EXPECT_EQ(Cell(1, V::COL_NAME), u"Var_1"_qs) << "cut names are free again";
    EXPECT_EQ(Cell(2, V::COL_NAME), u"Var_2"_qs);
    EXPECT_EQ(Cell(3, V::COL_NAME), u"Var_3"_qs);
}

TEST_F(FbVarViewTest, CsvRoundTripKeepsTheInstancesAndRefusesForeignRows) {
    AddBlock(u"FB_Beta"_qs, {u"Speed"_qs});
    AddBlock(u"FB_Alpha"_qs, {u"In1"_qs});
    ASSERT_NE(Open(), nullptr);
    view->ExecuteCommand(V::ID_APPEND);
    Type(2, V::COL_NAME, u"Mixer"_qs);
    Type(2, V::COL_TYPE, u"FB_Beta"_qs);
    Type(2, V::COL_COMMENT, u"Tank, left"_qs);
    const QString path = Folder().SubFolder(u"csv"_qs) + u"/FbVar.csv"_qs;
    // The export asks for a file name and then reports the result, so one prompt and one box are
    // queued.
    Dialogs().ExpectPrompt({true, path, {}, CsvFileFilters()[1].first});
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(V::ID_EXPORT);
    QList<tagCsvData> rows;
    ASSERT_TRUE(CCsvDataManager::LoadData(rows, path));
    ASSERT_EQ(rows.size(), 4) << "header, two instances, the empty row";
    // The fields are row number, name, type, initial value and comment. An instance has no single
    // initial value and shows dots; the comma in the comment checks that the field is quoted on
    // writing and joined again on reading.
    EXPECT_EQ(rows[2].arrData,
              (QStringList{u"2"_qs, u"Mixer"_qs, u"FB_Beta"_qs, u"..."_qs, u"Tank, left"_qs}));
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The UTF-8 byte order mark.
    EXPECT_TRUE(raw.read(3) == QByteArray("\xEF\xBB\xBF"));
    raw.close();

    // Rows of another kind, a name another table uses and an element address are dropped.
    theApp.GetDataCenter()->GetGVTList()->Add(std::make_unique<CGVTItem>(u"Valve"_qs, u"Y0"_qs));
    // These rows fail for different reasons: Valve is a global symbol, D100 is an element address
    // and INT is not an FB type.
    rows.append({{u"4"_qs, u"Valve"_qs, u"FB_Alpha"_qs, {}, {}}});
    rows.append({{u"5"_qs, u"D100"_qs, u"FB_Alpha"_qs, {}, {}}});
    rows.append({{u"6"_qs, u"Level"_qs, u"INT"_qs, {}, {}}});
    ASSERT_TRUE(CCsvDataManager::SaveData(rows, path, 0));
    // This third instance is not in the file. Ending up with 2 and not 3 proves that import
    // replaces the set and does not add to it.
    view->ExecuteCommand(V::ID_APPEND);
    boxes = Dialogs().Keys().size();
    Dialogs().ExpectPrompt({true, path, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(V::ID_IMPORT);
    EXPECT_EQ(NewBoxes(), QStringList{u"210917"_qs});
    // Used again after the second import below, so it relies on a refused import leaving the same
    // set object in place.
    const CCustomVarData& set = *doc->GetVarData();
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetAt(1)->m_strName, u"Mixer"_qs);
    EXPECT_EQ(set.GetAt(1)->m_strTypeName, u"FB_Beta"_qs);
    EXPECT_EQ(set.GetAt(1)->GetRemark(), u"Tank, left"_qs);
    EXPECT_EQ(MemberNames(2), QStringList{u"Speed"_qs});
    // Imported instances count as new, so they could be edited online until the next download.
    EXPECT_TRUE(set.GetAt(0)->m_bNew);
    EXPECT_EQ(grid->Rows(), 4);

    // Nothing usable: the set stays.
    ASSERT_TRUE(CCsvDataManager::SaveData({{{u"1"_qs, u"Level"_qs, u"INT"_qs, {}, {}}}}, path, 0));
    Dialogs().ExpectPrompt({true, path, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(V::ID_IMPORT);
    EXPECT_EQ(NewBoxes(), QStringList{u"211024"_qs});
    EXPECT_EQ(set.GetCount(), 2);
}

TEST_F(FbVarViewTest, HmiExportTagsTheTableAndStopsOnAnAddressNotTakenOver) {
    AddBlock(u"FB_Alpha"_qs, {u"In1"_qs});
    ASSERT_NE(Open(), nullptr);
    view->ExecuteCommand(V::ID_APPEND);
    boxes = Dialogs().Keys().size();
    // Only a box is queued: the export has to stop at the instance missing from the compile data
    // before it asks for a file.
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(V::ID_EXPORT_HMI);
    EXPECT_EQ(NewBoxes(), QStringList{u"84"_qs}) << "not compiled yet";
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"Var_1"_qs));

    CCustomVarData* compiled = theApp.GetDataCenter()->GetVarCompileData();
    ASSERT_NE(compiled, nullptr);
    // A copy placed in the compile data stands in for a compile. It has to be a copy, as the
    // document keeps its own instance.
    compiled->InsertVar(doc->GetVarData()->GetAt(0)->Copy(1));
    const QString path = Folder().SubFolder(u"csv"_qs) + u"/HMI.csv"_qs;
    Dialogs().ExpectPrompt({true, path, {}, CsvFileFilters()[1].first});
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(V::ID_EXPORT_HMI);
    EXPECT_EQ(NewBoxes(), QStringList{u"210916"_qs});
    QList<tagCsvData> rows;
    ASSERT_TRUE(CCsvDataManager::LoadData(rows, path));
    // Guards the access to the third row, the first one checked for the table's tag.
    ASSERT_GT(rows.size(), 2);
    EXPECT_TRUE(rows[2].arrData.join(u',').endsWith(u"-FB"_qs));
}

TEST_F(FbVarViewTest, SystemTableIsReadOnlyAndShowsInitialValuesInAModelessDialog) {
    CCustomVarData* system = theApp.GetDataCenter()->GetSysVarData();
    ASSERT_NE(system, nullptr);
    // A model without system variables gets an array of three INT, so that the search below has a
    // structured one to find.
    if (system->GetCount() == 0) {
        CVarItem* var = system->AddVar(u"SysCount"_qs);
        var->SetDataTypeByStr(u"ARRAY"_qs, u"INT"_qs, 3);
    }
    ASSERT_NE(Open(CTamberlinApp::kSysVarTableId), nullptr);
    ASSERT_TRUE(doc->IsSystemTable());
    ASSERT_EQ(grid->Rows(), system->GetCount() + 2);
    for (int command : {int(V::ID_INSERT), int(V::ID_APPEND), int(V::ID_DELETE), int(V::ID_IMPORT),
                        int(V::ID_EXPORT), int(CTableView::ID_EDIT_COPY), int(CTableView::ID_EDIT_PASTE)})
        EXPECT_FALSE(Enabled(command)) << command;
    // Exporting to the HMI changes nothing in the table, so it stays available.
    EXPECT_TRUE(Enabled(V::ID_EXPORT_HMI));
    EXPECT_FALSE(Editable(1, V::COL_NAME));
    EXPECT_FALSE(Editable(grid->Rows() - 1, V::COL_NAME));

    int row = 1;
    // Skips plain variables, which have no dialog of values. Stopping before the last grid row
    // keeps row - 1 inside the set: with 3 variables there are 5 rows, and row ends at 4 at the
    // latest.
    while (row < grid->Rows() - 1 && !system->GetAt(row - 1)->IsArray() &&
           !system->GetAt(row - 1)->IsStructType())
        ++row;
    ASSERT_LT(row, grid->Rows() - 1) << "a structured system variable";
    // The double click carries no position here, so the current cell decides which variable opens.
    grid->SetRow(row);
    grid->SetCol(V::COL_INIT);
    emit grid->DblClick();
    auto* dialog = view->findChild<CCustomVarInitValDlg*>();
    ASSERT_NE(dialog, nullptr);
    // A modal dialog would hold up the signal until it closed, and the test could not move the
    // grid's row while it is open.
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->isVisible());
    grid->SetRow(1);
    EXPECT_EQ(grid->Row(), 1) << "the table stays usable";
    dialog->close();

    // The HMI export names the system table.
    const QString path = Folder().SubFolder(u"csv"_qs) + u"/HMI.csv"_qs;
    Dialogs().ExpectPrompt({true, path, {}, CsvFileFilters()[1].first});
    Dialogs().ExpectBox(platform::IDOK);
    // Unlike with instances, the test puts nothing into the compile data first, and the export is
    // still expected to go through.
    view->ExecuteCommand(V::ID_EXPORT_HMI);
    QList<tagCsvData> rows;
    ASSERT_TRUE(CCsvDataManager::LoadData(rows, path));
    ASSERT_GT(rows.size(), 2);
    EXPECT_TRUE(rows[2].arrData.join(u',').endsWith(u"-System"_qs));

    // The flag makes the document look as if it had something to store. Saving must report
    // success, so that closing is not held up, without creating the instance file.
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(QFile::exists(theApp.GetDataCenter()->GetFbVarFileName())) << "never written";
}

} // namespace
