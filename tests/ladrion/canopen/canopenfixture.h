#pragma once
// The CANopen document over a project of a shipped model: the IDE started, a project made through File >
// New, the EDS fixtures in the user's Public folder, and the document driven without its views.

#include "idefixture.h"
#include "projectdriver.h"

#include "ladrion/canopen/canopendoc.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/widgets/view.h"

#include <QDir>
#include <QFile>

#include <memory>

// A network drawing that records what the document asks of it.
class RecordingNetworkView : public CView, public CCanopenNetworkView {
public:
    void SetSelectedNode(int node, bool bringIntoView) override {
        selected = node;
        broughtIntoView = bringIntoView;
    }
    void SetCopiedNode(int node) override { copied = node; }
    void OpenSelectedNodeProperties() override { ++propertiesOpened; }

    int selected = -5;
    bool broughtIntoView = false;
    int copied = -5;
    int propertiesOpened = 0;
};

class CanopenFixture : public IdeFixture {
protected:
    void TearDown() override {
        doc.reset();
        // The tests change the block in code; nothing asks to save it when the IDE ends.
        if (theApp.GetProjCenter())
            theApp.GetProjCenter()->SetModified(false);
        if (theApp.GetDataCenter())
            theApp.GetDataCenter()->SetModifyFlag(0);
        IdeFixture::TearDown();
    }

    // A new project of the model's library with the EDS fixtures in the library folder.
    void OpenProject(const QString& library) {
        ASSERT_TRUE(StartIde());
        NewProjectByMenu(Dialogs(), u"Net"_qs, library, Folder().SubFolder(u"projects"_qs));
        ASSERT_TRUE(theApp.IsProjectOpen());
        QDir().mkpath(theApp.GetPublicPath());
        for (const char* name : {"drive402.eds", "iocoupler.eds"})
            CopyFixture(QString::fromLatin1(name), QString::fromLatin1(name));
    }
    static void CopyFixture(const QString& fixture, const QString& as) {
        const QString source = QDir(qEnvironmentVariable("LADRION_TEST_DATA")).filePath(fixture);
        const QString target = QDir(theApp.GetPublicPath()).filePath(as);
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(source, target)) << fixture.toStdString();
    }
    tagSysBlockInfo& Info() { return *theApp.GetDataCenter()->GetSysBlockInfoPtr(); }

    // The document as the template makes it, titled as the project tree titles it.
    CCanopenDoc& Load() {
        doc = std::make_unique<CCanopenDoc>();
        EXPECT_TRUE(doc->OnNewDocument());
        doc->SetTitle(Text("210772"));
        doc->UpdateTitle();
        doc->AddView(&view);
        return *doc;
    }
    CanopenData& Network() { return doc->GetCanopenData(); }

    static QString Text(const char* key) { return g_language.GetString(QString::fromLatin1(key), 1); }

    RecordingNetworkView view;
    std::unique_ptr<CCanopenDoc> doc;
};
