#pragma once
// A project of a real model made through the window with its variable file open in the user variable
// table, and a structure table that holds a structure with an array member and a nested structure.
#include "idefixture.h"
#include "projectdriver.h"
#include "structtypebuilder.h"
#include "widgetdriver.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"
#include "ladrion/tables/customvardoc.h"
#include "ladrion/tables/customvarview.h"

#include "baslet/core/projectrecords.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/docmanager.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

class CustomVarFixture : public IdeFixture {
protected:
    using C = CCustomVarView;

    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        RegisterCustomVarEditor();
        RegisterDocTemplates();
        SetFold(0);
    }
    void TearDown() override {
        if (CCustomVarDoc* doc = view ? view->GetCustomVarDoc() : nullptr)
            doc->SetModifiedFlag(false);
        GetDocManager().CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
    }

    static void SetFold(int fold) { CResourceCenter::m_pSimpleDatas->SetValue(u"VarTableFold"_qs, fold); }

    // A new project of the model with the structures "Inner" {a BOOL, b INT, hid INT (hidden)} and "Axis"
    // {speed INT, flags BOOL[3], in Inner}; the variable file's id.
    std::uint32_t NewProject(const QString& library = QStringLiteral("MR935")) {
        NewProjectByMenu(Dialogs(), u"Vars"_qs, library, Folder().SubFolder(u"projects"_qs));
        EXPECT_TRUE(theApp.IsProjectOpen());
        m_nBoxesBefore = int(Dialogs().Keys().size());
        CVarStructData* structs = GetStructData();
        EXPECT_NE(structs, nullptr);
        if (structs) {
            CVarItem* inner = AddStructType(*structs, u"Inner"_qs,
                                            {{{}, u"a"_qs, u"BOOL"_qs, {}, {}},
                                             {{}, u"b"_qs, u"INT"_qs, {}, {}},
                                             {{}, u"hid"_qs, u"INT"_qs, {}, {}}});
            inner->GetMember(2)->m_bHidden = 1;
            AddStructType(*structs, u"Axis"_qs,
                          {{{}, u"speed"_qs, u"INT"_qs, {}, {}},
                           {{}, u"flags"_qs, u"BOOL[3]"_qs, {}, {}},
                           {{}, u"in"_qs, u"Inner"_qs, {}, {}}});
            structs->UpdateAllStructSize();
        }
        for (const tagFileProp& file : *theApp.GetProjectFiles()) {
            if (file.dwType == FILE_TYPE_USER_VARS)
                return file.dwFileId;
        }
        return theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_USER_VARS, false, 0, {});
    }
    CCustomVarView* Open(std::uint32_t id) {
        auto* doc = qobject_cast<CCustomVarDoc*>(theApp.OpenProjectFile(id));
        view = doc ? doc->GetCustomVarView() : nullptr;
        grid = view ? view->GetGrid() : nullptr;
        return view;
    }
    CCustomVarView* NewTable() {
        const std::uint32_t id = NewProject();
        EXPECT_NE(id, 0u);
        return Open(id);
    }
    CCustomVarData* Set() const { return view->GetVarData(); }

    // Adds a variable of the type through the table's last row and type column; its row.
    int AddVar(const QString& name, const QString& type) {
        const int row = grid->Rows() - 1;
        Type(row, C::COL_NAME, name);
        if (type != u"BOOL")
            Type(row, C::COL_TYPE, type);
        return row;
    }
    // Types into a cell through its in-place editor, as a person does.
    void Type(int row, int col, const QString& text) {
        grid->SetRow(row);
        grid->SetCol(col);
        ASSERT_NE(grid->Editable(), CVSFlexGrid::EditNone) << row << ',' << col;
        grid->EditCell();
        ASSERT_TRUE(grid->IsEditing());
        grid->SetEditText(text);
        grid->FinishEditing();
    }
    // Types a cell's text with the keyboard, as a person does, and ends with Return.
    void KeyIn(int row, int col, const QString& text) {
        grid->SetRow(row);
        grid->SetCol(col);
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->IsEditing()) << row << ',' << col;
        QLineEdit* editor = grid->GetEditor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    bool Editable(int row, int col) {
        grid->SetRow(row);
        grid->SetCol(col);
        return grid->Editable() != CVSFlexGrid::EditNone;
    }
    QString Cell(int row, int col) const { return grid->TextMatrix(row, col); }
    QStringList Column(int col) const {
        QStringList texts;
        for (int row = 1; row < grid->Rows() - 1; ++row)
            texts << grid->TextMatrix(row, col);
        return texts;
    }
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < Set()->GetCount(); ++i)
            names << Set()->GetAt(i)->m_strName;
        return names;
    }
    void Select(int row, int col, int rowSel, int colSel) { grid->Select(row, col, rowSel, colSel); }
    // The boxes shown since the project was made.
    QStringList Boxes() { return Dialogs().Keys().mid(m_nBoxesBefore); }
    bool Modified() const { return view->GetCustomVarDoc()->IsModified(); }

    CCustomVarView* view = nullptr;
    CVSFlexGrid* grid = nullptr;
    int m_nBoxesBefore = 0;
};
