#pragma once
// The monitor table's tests: a new project of the MR935 model with a new monitor table open in its view;
// the table is left unsaved at the end.

#include "idefixture.h"
#include "monitortables.h"
#include "projectdriver.h"

#include "ladrion/monitor/elemmondoc.h"
#include "ladrion/monitor/elemmonview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/tamberlinapp.h"

#include "platform/messagebox.h"
#include "platform/widgets/docmanager.h"

#include <QCoreApplication>

class MonitorTableFixture : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        RegisterElemMonEditor();
        RegisterDocTemplates();
        ASSERT_TRUE(StartIde());
        NewProjectByMenu(Dialogs(), QStringLiteral("Mon"), QStringLiteral("MR935"),
                         Folder().SubFolder(QStringLiteral("projects")));
        ASSERT_TRUE(theApp.IsProjectOpen());
        doc = OpenNewMonitorTable();
        ASSERT_NE(doc, nullptr);
        view = doc->GetElemMonView();
        ASSERT_NE(view, nullptr);
        grid = view->GetGrid();
    }
    void TearDown() override {
        GetDocManager().CloseAllDocuments();
        Dialogs().ExpectBox(platform::IDNO); // the project gained a table: not saved
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
    }

    CElemMonDoc* doc = nullptr;
    CElemMonViewNew* view = nullptr;
    CVSFlexGrid* grid = nullptr;
};
