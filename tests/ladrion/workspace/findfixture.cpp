/*
 * Sets up a project with one IL main program for the find tests and takes it down again. In
 * between, unit texts are written straight to their data files through CILData, so a test has to
 * open a unit afterwards to see its text in a window. File ids tie the steps together: PathOf
 * turns an id into the path that is written, and Open turns it into a document. Adding a unit sets
 * unitsAdded, which TearDown reads to decide whether a question will come up.
 */
#include "findfixture.h"

#include "widgetdriver.h"

#include "ladrion/editors/ildoc.h"
#include "ladrion/editors/ilview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/findreplacedlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projectrecords.h"
#include "platform/widgets/docmanager.h"

#include <QCoreApplication>

void FindFixture::SetUp() {
    IdeFixture::SetUp();
    RegisterFindDialogs();
    // The find dialogs are registered before the IDE starts, and the last check of the set-up
    // relies on the frame then holding the sheet.
    ASSERT_TRUE(StartIde());
    RegisterILEditor();
    RegisterDocTemplates();
    ASSERT_TRUE(OpenNewProject(u"Search"_qs, u"MR620"_qs, 1));
    ASSERT_NE(Sheet(), nullptr);
}

void FindFixture::TearDown() {
    if (unitsAdded)
        Dialogs().ExpectBox(platform::IDNO); // the project's save question at the end
    GetDocManager().CloseAllDocuments();
    // deleteLater only takes effect when its event is delivered, so this destroys the closed
    // windows before the base fixture goes down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    IdeFixture::TearDown();
}

std::uint32_t FindFixture::AddILUnit(const QString& name, const QString& text, QString* path) {
    unitsAdded = true;
    const std::uint32_t id = theApp.NewProgramFile(FILE_CATEGORY_SUB, FILE_TYPE_IL, false, 0, name);
    CILData data;
    data.SetText(text);
    // ASSERT needs a function returning void, so a failed save is only recorded here and the id is
    // still returned.
    EXPECT_TRUE(data.SaveFile(PathOf(id)));
    if (path)
        *path = PathOf(id);
    return id;
}

void FindFixture::WriteMain(const QString& text) {
    theApp.GetMainFrame()->CloseFileWindow(1);
    // Completes any pending deletion of the closed window before the file beneath it changes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CILData data;
    data.SetText(text);
    ASSERT_TRUE(data.SaveFile(PathOf(1)));
}

CILDoc* FindFixture::Open(std::uint32_t fileId) {
    // Gives null when the opened document is not an IL one, so callers check the result.
    auto* doc = qobject_cast<CILDoc*>(theApp.OpenProjectFile(fileId));
    QCoreApplication::processEvents();
    return doc;
}

QString FindFixture::PathOf(std::uint32_t fileId) {
    QString path;
    theApp.GetFileDataPathById(fileId, path);
    return path;
}

QString FindFixture::TextOf(const CILDoc* doc) {
    return doc->GetILView()->GetCtrl()->text();
}

CILDoc* FindFixture::ActiveIL() const {
    return qobject_cast<CILDoc*>(GetDocManager().GetActiveDocument());
}

CFindReplaceDlg* FindFixture::Sheet() const {
    return dynamic_cast<CFindReplaceDlg*>(theApp.GetMainFrame()->GetFindReplaceDlg());
}

CFindReplaceDlg* FindFixture::ShowSheet(int command) {
    EXPECT_TRUE(TriggerCommand(command));
    QCoreApplication::processEvents();
    return Sheet();
}

QStringList FindFixture::FindLines() {
    QStringList lines;
    const CErrorCenter* store = CErrorCenter::Instance();
    for (int n = 0; n < store->GetMessageCount(ERROR_PAGE_FIND); ++n) {
        tagErrorMessage record;
        // A record that cannot be read is left out, so the list may be shorter than the count.
        if (store->GetStoredMessage(n, ERROR_PAGE_FIND, record))
            lines << record.strMessage;
    }
    return lines;
}

QString FindFixture::Caption(const char* key) {
    return g_language.GetString(QString::fromLatin1(key), 1);
}
