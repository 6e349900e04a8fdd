/*
 * Gives the tests of the global variable table a running IDE with the editor and document
 * templates registered, and helpers to work on the grid. NewProject creates the project and finds
 * the table's file id, and Open turns that id into a view and its grid. Type, Bits and Cell use
 * that grid, so they need a successful Open first.
 */
#pragma once
// A project of a real model made through the window, with its global variable table open.
#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/gvtdoc.h"
#include "ladrion/tables/gvtview.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/docmanager.h"

#include <QCoreApplication>

class GVTFixture : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        RegisterGVTEditor();
        RegisterDocTemplates();
    }
    void TearDown() override {
        // The documents close while the IDE still exists; the deferred deletes are then sent by
        // hand, as no event loop runs here to do it.
        GetDocManager().CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
    }

    // A new project of the model library; the table's file id.
    std::uint32_t NewProject(const QString& library, const QString& name = QStringLiteral("Vars")) {
        NewProjectByMenu(Dialogs(), name, library, Folder().SubFolder(QStringLiteral("projects")));
        EXPECT_TRUE(theApp.IsProjectOpen());
        // Stays 0 if the project has no such file, which fails the check below but still returns
        // to the caller.
        std::uint32_t id = 0;
        for (const tagFileProp& file : *theApp.GetProjectFiles()) {
            if (file.dwType == FILE_TYPE_GVT)
                id = file.dwFileId;
        }
        EXPECT_NE(id, 0u);
        return id;
    }
    CGVTView* Open(std::uint32_t id) {
        auto* doc = qobject_cast<CGVTDoc*>(theApp.OpenProjectFile(id));
        view = doc ? doc->FindGVTView() : nullptr;
        grid = view ? view->GetGrid() : nullptr;
        return view;
    }
    static CGVTList* List() { return theApp.GetDataCenter()->GetGVTList(); }

    // Types into a cell through its in-place editor, as a person does.
    void Type(int row, int col, const QString& text) { EditCellText(*grid, row, col, text); }
    int Bits(int row) const { return grid->TextMatrix(row, CGVTView::COL_STATE).toInt(); }
    QString Cell(int row, int col) const { return grid->TextMatrix(row, col); }

    // Set by Open and not owned; stale after the documents are closed.
    CGVTView* view = nullptr;
    CVSFlexGrid* grid = nullptr;
};
