#include "docframework.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/tamberlinapp.h"

#include "platform/widgets/docmanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>

bool StandInDoc::OnOpenDocument(const QString& path) {
    // Read before the base call, so it holds the state at the start of opening.
    openingMainSeen = theApp.IsOpeningMainProgram();
    return CMDIDocBase::OnOpenDocument(path);
}

void DocFrameworkTest::SetUp() {
    IdeFixture::SetUp();
    ASSERT_TRUE(StartIde());
    for (int index : {0, 1, 6, 10, 13, 14})
        SetTemplateDocument(index, [] { return new StandInDoc; });
    for (const QString& name :
         {u"CILView"_qs, u"CLDView"_qs, u"CElemMonViewNew"_qs, u"CEtherCATView"_qs, u"CCanopenNodeView"_qs,
          u"CCanopenView"_qs, u"CCanopenDeviceView"_qs, u"CCRTUsageView"_qs, u"CCrossRefTblView"_qs})
        RegisterViewClass(name, [] { return new StandInView; });
    RegisterViewClass(kLVTViewClass, [] { return new StandInPane; });
    RegisterDocTemplates();
    QDir(dir.path()).mkpath(u"POUS"_qs);
    QDir(dir.path()).mkpath(u"DATA"_qs);
    centre.SetProjectFilePath(dir.filePath(u"line.kprj"_qs));
    hub = std::make_unique<CDataManageCenter>();
    theApp.SetProjCenter(&centre);
    theApp.SetDataCenter(hub.get());
}

void DocFrameworkTest::TearDown() {
    GetDocManager().CloseAllDocuments();
    // Deferred deletions otherwise wait for an event loop; this runs them while the centres are
    // still attached.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    theApp.SetProjCenter(nullptr);
    theApp.SetDataCenter(nullptr);
    for (int index : {0, 1, 6, 10, 13, 14})
        SetTemplateDocument(index, {});
    RegisterDocTemplates();
    IdeFixture::TearDown();
}

std::uint32_t DocFrameworkTest::AddUnit(std::uint32_t category, std::uint32_t type, const QString& name) {
    return theApp.NewProgramFile(category, type, false, 0, name);
}

QString DocFrameworkTest::PathOf(std::uint32_t fileId) const {
    QString path;
    theApp.GetFileDataPathById(fileId, path);
    return path;
}

// Changes a copy and writes it back; an unknown id fails before change is called.
void DocFrameworkTest::SetEntry(std::uint32_t fileId, const std::function<void(tagFileProp&)>& change) {
    tagFileProp entry;
    ASSERT_TRUE(centre.GetFileProp(fileId, entry));
    change(entry);
    centre.SetFileProp(fileId, entry, false);
}

void DocFrameworkTest::WriteSteps(std::uint32_t fileId, const QList<qint32>& steps) {
    CILData data;
    ASSERT_TRUE(data.OpenFile(PathOf(fileId)));
    // Replaces only the steps in the loaded program, so its other contents go back into the file.
    data.GetLineStepArr() = steps;
    ASSERT_TRUE(data.SaveFile(PathOf(fileId)));
}
