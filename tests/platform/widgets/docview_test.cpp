/*
 * Checks the life of documents, views and frames under the document manager: opening through a
 * template, saving, closing, activation and updates. The fixture registers a view class and a
 * template under index 7, and Open goes through that template, which creates document, frame and
 * view together. Small subclasses record what the framework calls on them, and the tests compare
 * those records with the manager's lists. The manager is shared by the whole process, so each test
 * has to leave it without frames, extra templates or pointers to local objects.
 */
#include "platform/archive.h"
#include "platform/messagebox.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/doctemplate.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"
#include "widgetsapp.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A document whose body is one text.
class TextDocument : public CDocument {
public:
    QString text;
    int closed = 0;
    bool agreeToClose = true;
    // One function serves both directions, so what Write stores is what opening reads back.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << text;
        else
            ar >> text;
    }
    void DeleteContents() override { text.clear(); }
    void OnCloseDocument() override {
        // Counted before the base class runs, since that call ends the document.
        ++closed;
        CDocument::OnCloseDocument();
    }
    // Takes the place of the question whether to save; false refuses the close.
    bool SaveModified() override { return agreeToClose; }
};

class RecordingView : public CView {
public:
    int updates = 0;
    // Starts at -1 because the initial update passes 0; the two cases can be told apart.
    qint64 lastHint = -1;
    void OnUpdate(CView*, qint64 hint, QObject*) override {
        ++updates;
        lastHint = hint;
    }
};

// Records its activations into a shared log.
class LoggingFrame : public CMDIChildFrame {
public:
    // The log is held by reference and must outlive the frame, because closing a frame can still
    // add an entry.
    explicit LoggingFrame(std::vector<std::pair<LoggingFrame*, bool>>& log) : m_log(log) {}
    void OnMDIActivate(bool activating) override { m_log.emplace_back(this, activating); }

private:
    std::vector<std::pair<LoggingFrame*, bool>>& m_log;
};

// Two views of one document, one over the other.
class SplitFrame : public CMDIChildFrame {
public:
    bool OnCreateClient(const CCreateContext& context) override {
        auto* splitter = new QSplitter(Qt::Vertical);
        // Views join the document in the order they are created, so the upper one is at index 0
        // and the lower at 1.
        CView* upper = CreateView(context, u"TestView"_s, splitter);
        CView* lower = CreateView(context, u"TestView"_s, splitter);
        // CreateView gives null for a class that is not registered; returning false makes the open
        // fail.
        if (!upper || !lower)
            return false;
        setWidget(splitter);
        // The lower view starts as the active one, so a later move of the focus to the upper view
        // is a visible change.
        SetActiveView(lower, false);
        return true;
    }
};

class DocViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        area = std::make_unique<QMdiArea>();
        area->resize(800, 600);
        // A hidden window cannot become active, and the focus test needs an active one.
        area->show();
        GetDocManager().SetMdiArea(area.get());
        RegisterViewClass(u"TestView"_s, [] { return new RecordingView; });
        // 7 is the index by which the template is found, 185 its resource id. The string is split
        // at line breaks: the part before the first break is the empty window title, and the
        // fourth is the file filter.
        GetDocManager().AddDocTemplate(std::make_unique<CDocTemplate>(
            7, 185, u"\nText\nText\nText(*.txt)\n.txt\nTest.Document\nText"_s,
            [] { return new TextDocument; }, u"TestView"_s));
    }
    void TearDown() override {
        // Documents go first, while their template and view class still exist. Deletion is posted,
        // so the events are sent before the area is destroyed.
        GetDocManager().CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GetDocManager().RemoveDocTemplate(7);
        // Several tests add a template under 8; removing it here serves them all, and does nothing
        // for the others.
        GetDocManager().RemoveDocTemplate(8);
        UnregisterViewClass(u"TestView"_s);
        area.reset();
    }
    // An empty path makes a new document. The cast holds because the templates registered under 7
    // create a TextDocument; a failed open gives null.
    TextDocument* Open(const QString& path = {}) {
        return static_cast<TextDocument*>(GetDocManager().GetTemplate(7)->OpenDocumentFile(path));
    }
    QString Write(const QString& name, const QString& text) {
        const QString path = dir.filePath(name);
        // A document without template or frame is enough to write a file in the format that Open
        // reads.
        TextDocument doc;
        doc.text = text;
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }

    QTemporaryDir dir;
    std::unique_ptr<QMdiArea> area;
};

TEST_F(DocViewTest, TemplateAnswersByIndexAndReadsItsStrings) {
    CDocTemplate* t = GetDocManager().GetTemplate(7);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(GetDocManager().GetTemplate(5), nullptr);
    EXPECT_EQ(t->GetResourceId(), 185);
    EXPECT_EQ(t->GetDocString(CDocTemplate::windowTitle), QString());
    EXPECT_EQ(t->GetDocString(CDocTemplate::filterName), u"Text(*.txt)"_s);
    EXPECT_EQ(t->GetDocString(CDocTemplate::regFileTypeName), u"Text"_s);

    // A second template of the index replaces the first, in the order of registration.
    GetDocManager().AddDocTemplate(std::make_unique<CDocTemplate>(
        8, 1, QString(), [] { return new TextDocument; }, u"TestView"_s));
    GetDocManager().AddDocTemplate(std::make_unique<CDocTemplate>(
        7, 2, QString(), [] { return new TextDocument; }, u"TestView"_s));
    std::vector<int> order;
    for (CDocTemplate* each : GetDocManager().GetTemplates())
        order.push_back(each->GetIndex());
    // Index 7 was registered before 8, yet it comes last now: the old entry is removed and the new
    // one appended, not put in its place.
    EXPECT_EQ(order, (std::vector<int>{8, 7}));
    EXPECT_EQ(GetDocManager().GetTemplate(7)->GetResourceId(), 2);
    EXPECT_EQ(GetDocManager().GetTemplate(9), nullptr);
    // The new template has an empty string, and a part that is not there reads as empty.
    EXPECT_EQ(GetDocManager().GetTemplate(7)->GetDocString(CDocTemplate::regFileTypeName), QString());
}

TEST_F(DocViewTest, OpeningMakesFrameViewAndDocumentTogether) {
    const QString path = Write(u"a.txt"_s, u"hello"_s);
    TextDocument* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->text, u"hello"_s);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetTitle(), u"a.txt"_s);
    EXPECT_EQ(doc->GetDocTemplate(), GetDocManager().GetTemplate(7));

    CMDIChildFrame* frame = doc->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GetDocManager().GetFrames(), QList<CMDIChildFrame*>{frame});
    EXPECT_EQ(GetDocManager().GetActiveFrame(), frame);
    EXPECT_EQ(GetDocManager().GetActiveDocument(), doc);
    EXPECT_EQ(frame->windowTitle(), u"a.txt"_s);
    ASSERT_EQ(doc->GetViews().size(), 1);
    auto* view = static_cast<RecordingView*>(doc->GetViews().front());
    EXPECT_EQ(view->GetViewClassName(), u"TestView"_s);
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(view->GetParentFrame(), frame);
    EXPECT_EQ(GetDocManager().GetActiveView(), view);
    EXPECT_EQ(view->updates, 1) << "the initial update";

    // The frame takes its title from the document, so a rename reaches the window without another
    // call.
    doc->SetTitle(u"renamed"_s);
    EXPECT_EQ(frame->windowTitle(), u"renamed"_s);
}

TEST_F(DocViewTest, FailedOpenLeavesNothingBehind) {
    QFile bad(dir.filePath(u"bad.txt"_s));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    bad.write("\x05\x00\x00", 3); // a text length with no text after it
    bad.close();
    // The first path fails before anything is read, the second in the middle of reading; neither
    // may leave a frame or a document.
    for (const QString& path : {dir.filePath(u"missing.txt"_s), bad.fileName()}) {
        EXPECT_EQ(Open(path), nullptr) << path.toStdString();
        EXPECT_TRUE(GetDocManager().GetFrames().isEmpty());
        EXPECT_TRUE(area->findChildren<CDocument*>().isEmpty());
    }

    // Here the document could be made but its view cannot, so the frame must be taken back as
    // well.
    UnregisterViewClass(u"TestView"_s);
    EXPECT_EQ(Open(), nullptr) << "a view class nobody registered";
    EXPECT_TRUE(GetDocManager().GetFrames().isEmpty());
}

TEST_F(DocViewTest, SaveClearsModifiedAndAFailedSaveKeepsTheFile) {
    const QString path = Write(u"b.txt"_s, u"old"_s);
    TextDocument* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    doc->text = u"new"_s;
    doc->SetModifiedFlag();
    // The folder does not exist, so nothing is written. The document stays modified and keeps its
    // former path, to which DoFileSave then writes.
    EXPECT_FALSE(doc->OnSaveDocument(dir.filePath(u"no/such/folder/b.txt"_s)));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->IsModified());

    // Read back through a separate document, so the check sees the file and not the text in
    // memory.
    TextDocument reread;
    ASSERT_TRUE(reread.OnOpenDocument(path));
    EXPECT_EQ(reread.text, u"new"_s);
}

TEST_F(DocViewTest, SaveWithoutPathAsksForOne) {
    std::vector<QString> filters;
    // Answers the file prompt without a dialog and notes the filter it was given. The handler is
    // global and this one refers to locals, so the former one is put back after the save.
    auto old = platform::SetPromptHandler([&](const platform::PromptRequest& r) {
        filters.push_back(r.filter);
        platform::PromptAnswer answer;
        answer.accepted = true;
        answer.text = dir.filePath(u"chosen.txt"_s);
        return answer;
    });
    TextDocument* doc = Open();
    ASSERT_NE(doc, nullptr);
    doc->text = u"x"_s;
    EXPECT_TRUE(doc->DoFileSave());
    platform::SetPromptHandler(old);
    // One entry means one prompt, and its filter comes from the template's string.
    EXPECT_EQ(filters, std::vector<QString>{u"Text(*.txt)"_s});
    EXPECT_EQ(doc->GetPathName(), dir.filePath(u"chosen.txt"_s));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"chosen.txt"_s)));
}

TEST_F(DocViewTest, CloseAsksTheDocumentAndEndsItWithTheFrame) {
    TextDocument* doc = Open();
    ASSERT_NE(doc, nullptr);
    // Becomes null when the document is destroyed, which the plain pointer cannot show.
    QPointer<CDocument> watch = doc;
    CMDIChildFrame* frame = doc->GetFrame();

    doc->agreeToClose = false;
    EXPECT_FALSE(frame->CloseFrame());
    EXPECT_EQ(doc->closed, 0);
    EXPECT_EQ(GetDocManager().GetFrames().size(), 1);

    doc->agreeToClose = true;
    EXPECT_TRUE(frame->CloseFrame());
    // The frame is gone from the manager's list, but the document is deleted by a posted event, so
    // it can still be read here. It ends once the events are sent below.
    EXPECT_EQ(doc->closed, 1);
    EXPECT_TRUE(GetDocManager().GetFrames().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(DocViewTest, SaveAllModifiedStopsAtTheFirstRefusal) {
    TextDocument* first = Open();
    TextDocument* second = Open();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(GetDocManager().SaveAllModified());
    second->agreeToClose = false;
    EXPECT_FALSE(GetDocManager().SaveAllModified());
    // The second document still refuses, yet it is closed. TearDown depends on this, as a refusal
    // would otherwise keep frames alive into the next test.
    GetDocManager().CloseAllDocuments();
    EXPECT_TRUE(GetDocManager().GetFrames().isEmpty()) << "closing all does not ask";
}

TEST_F(DocViewTest, SplitFrameTracksTheFocusedViewAndUpdatesOthers) {
    GetDocManager().AddDocTemplate(std::make_unique<CDocTemplate>(
        8, 1, QString(), [] { return new TextDocument; }, u"TestView"_s, [] { return new SplitFrame; }));
    CDocument* doc = GetDocManager().GetTemplate(8)->OpenDocumentFile({});
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetViews().size(), 2);
    auto* upper = static_cast<RecordingView*>(doc->GetViews().at(0));
    auto* lower = static_cast<RecordingView*>(doc->GetViews().at(1));
    EXPECT_EQ(GetDocManager().GetActiveView(), lower);

    // Focus moves only within the active window.
    area->activateWindow();
    // Activation arrives as an event from the window system, so the loop waits for it: at most 100
    // rounds of up to 10 ms, about a second.
    for (int i = 0; i < 100 && !area->isActiveWindow(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(area->isActiveWindow());
    upper->setFocusPolicy(Qt::StrongFocus);
    upper->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(GetDocManager().GetActiveView(), upper);

    // Both views hold 0 from their initial update, so a changed value shows who was told.
    doc->UpdateAllViews(upper, 42);
    EXPECT_EQ(upper->lastHint, 0) << "the sender is not told";
    EXPECT_EQ(lower->lastHint, 42);
}

TEST_F(DocViewTest, TabGroupsAreAreasOfOneManager) {
    CDocument* first = Open();
    QMdiArea group;
    // A second area is added to the first and does not replace it; new frames open in the one set
    // last.
    GetDocManager().SetMdiArea(&group);
    CDocument* second = Open();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->GetFrame()->mdiArea(), &group);
    EXPECT_EQ(GetDocManager().GetMdiAreas(), (QList<QMdiArea*>{area.get(), &group}));
    EXPECT_EQ(GetDocManager().GetFrames(), (QList<CMDIChildFrame*>{first->GetFrame(), second->GetFrame()}));
    EXPECT_EQ(GetDocManager().GetActiveDocument(), second);
    // The active document follows the frame across areas.
    first->GetFrame()->ActivateFrame();
    EXPECT_EQ(GetDocManager().GetActiveDocument(), first);
    // The second area is a local. Its frames must be closed and deleted, and the manager pointed
    // back at the fixture's area, before it goes out of scope.
    GetDocManager().CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    GetDocManager().SetMdiArea(area.get());
}

TEST_F(DocViewTest, FramesAreToldWhenAnotherBecomesActive) {
    std::vector<std::pair<LoggingFrame*, bool>> log;
    GetDocManager().AddDocTemplate(std::make_unique<CDocTemplate>(
        8, 1, QString(), [] { return new TextDocument; }, u"TestView"_s,
        [&log] { return new LoggingFrame(log); }));
    auto* first =
        static_cast<LoggingFrame*>(GetDocManager().GetTemplate(8)->OpenDocumentFile({})->GetFrame());
    auto* second =
        static_cast<LoggingFrame*>(GetDocManager().GetTemplate(8)->OpenDocumentFile({})->GetFrame());
    using Log = std::vector<std::pair<LoggingFrame*, bool>>;
    // Opening the second frame tells the first that it loses activation before the second hears
    // that it gains it; activating the first again keeps that order.
    EXPECT_EQ(log, (Log{{first, true}, {first, false}, {second, true}}));
    log.clear();
    first->ActivateFrame();
    EXPECT_EQ(log, (Log{{second, false}, {first, true}}));
    EXPECT_EQ(GetDocManager().GetActiveFrame(), first);
    GetDocManager().CloseAllDocuments(); // while the log lives
}

} // namespace

TEST_F(DocViewTest, CommitEditTakesTheOpenCellEditorsText) {
    RegisterViewClass(u"TableView"_s, [] {
        // A plain view with a table as child, because CommitEdit has to find the editor inside the
        // view's widgets.
        auto* view = new CView;
        auto* table = new QTableWidget(2, 2, view);
        table->setObjectName(u"table"_s);
        return view;
    });
    GetDocManager().AddDocTemplate(std::make_unique<CDocTemplate>(
        8, 1, QString(), [] { return new TextDocument; }, u"TableView"_s));
    CDocument* doc = GetDocManager().GetTemplate(8)->OpenDocumentFile({});
    ASSERT_NE(doc, nullptr);
    CView* view = GetDocManager().GetActiveView();
    ASSERT_NE(view, nullptr);
    auto* table = view->findChild<QTableWidget*>(u"table"_s);
    view->CommitEdit(); // no editor open: nothing happens

    // A table widget starts without items, and item(1, 1) would be null.
    table->setItem(1, 1, new QTableWidgetItem);
    table->setCurrentCell(1, 1);
    table->editItem(table->item(1, 1));
    // The open editor is the widget set on the current cell, a line edit for plain text. Its text
    // does not reach the item until it is committed.
    auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(table->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(u"D100"_s);
    view->CommitEdit();
    EXPECT_EQ(table->item(1, 1)->text(), u"D100"_s);
    EXPECT_EQ(table->indexWidget(table->currentIndex()), nullptr) << "the editor is closed";
    // TearDown removes just TestView, so this class is removed here.
    UnregisterViewClass(u"TableView"_s);
}
