/*
 * Registers the panes and dialogs before each test and removes them afterwards, but leaves
 * starting the IDE to the test. That gap lets a test choose its link or prepare settings first,
 * then call StartIde alone or StartWithProject.
 */
#pragma once
// The IDE window with the project tree and the port dialogs registered, and a project of a shipped model
// made through File > New.

#include "idefixture.h"
#include "projectdriver.h"

#include "ladrion/ports/commportsettingdlg.h"
#include "ladrion/ports/commsettingdlg.h"
#include "ladrion/ports/dialdlg.h"
#include "ladrion/ports/modbustcpdlg.h"
#include "ladrion/ports/modlinkdlg.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspacepanes.h"

#include "baslet/core/csvdatamanager.h"

class PortsRoadFixture : public IdeFixture {
protected:
    static QString Text(const char* key) { return g_language.GetString(QString::fromLatin1(key), 1); }
    void SetUp() override {
        IdeFixture::SetUp();
        RegisterWorkspacePanes();
        RegisterPortDialogs();
        RegisterCommSettingDialog();
        RegisterModLinkDialog();
        RegisterModbusTcpDialog();
        RegisterDialDialog();
    }
    // Undoes SetUp in reverse: the IDE stops while its panes are still registered, and the base
    // fixture goes last.
    void TearDown() override {
        StopIde();
        ForgetWorkspacePanes();
        IdeFixture::TearDown();
    }
    void StartWithProject() {
        ASSERT_TRUE(StartIde());
        CMainFrame* frame = theApp.GetMainFrame();
        // A fixed size and a shown window give clicks on the tree real positions to land on.
        frame->resize(1280, 800);
        frame->show();
        NewProjectByMenu(Dialogs(), u"Ports"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
        ASSERT_TRUE(theApp.IsProjectOpen());
    }
};
