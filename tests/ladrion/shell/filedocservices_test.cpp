#include "docframework.h"
#include "widgetdriver.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "platform/widgets/docmanager.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>

#include <map>

namespace {

// A ladder stand-in that counts its calls of the frame's services.
class CountingDoc : public StandInDoc {
public:
    void MarkAllChanged(bool rebuild) override { marked << rebuild; }
    void UpdateTitle() override {
        ++titled;
        StandInDoc::UpdateTitle();
    }
    // One entry per call, so comparing with a one-element list checks both the flag passed and
    // that the call came just once.
    QList<bool> marked;
    int titled = 0;
};

// The find sheet as the frame sees it: it records what it is told.
class RecordingSheet : public QWidget, public IFindReplaceSheet {
public:
    // The bool prints as 1 or 0, hence texts such as "replace 1" in the expectations.
    void AllowReplace(bool allow) override { calls << QStringLiteral("replace %1").arg(allow); }
    void SetTargetKind(int kind) override { calls << QStringLiteral("kind %1").arg(kind); }
    void ShowPage(int page) override { calls << QStringLiteral("page %1").arg(page); }
    void SetFindText(const QString& text) override { calls << u"text "_qs + text; }
    FindSheetRequest GetRequest() const override { return {}; }
    // All setters append to the same list, so a comparison checks their order as well. Clear it
    // before each step, or earlier calls are compared too.
    QStringList calls;
};

class FileDocServicesTest : public DocFrameworkTest {
protected:
    void SetUp() override {
        DocFrameworkTest::SetUp();
        // Ladder units must open as CountingDoc, or the cast in Open gives null.
        SetTemplateDocument(1, [] { return new CountingDoc; });
        RegisterDocTemplates();
        frame = theApp.GetMainFrame();
    }
    // Null both when nothing opened and when the document is of another class, so callers assert
    // the result before use.
    CountingDoc* Open(std::uint32_t fileId) {
        return dynamic_cast<CountingDoc*>(theApp.OpenProjectFile(fileId));
    }
    // Objects released with deleteLater stay alive until their DeferredDelete event is delivered;
    // this delivers the pending ones for all objects now, without waiting for an event loop.
    static void Drop() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    CMainFrame* frame = nullptr;
};

TEST_F(FileDocServicesTest, FindSaveTitleAndCloseByFileId) {
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Pump"_qs);
    CMDIDocBase* document = theApp.OpenProjectFile(sub);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(frame->FindFileDocument(int(sub)), document);
    EXPECT_EQ(frame->FindFileFrame(int(sub))->GetDocument(), document);
    EXPECT_EQ(frame->FindFileLVTList(int(sub)), document->GetLVTList());
    EXPECT_EQ(frame->FindFileDocument(int(sub) + 100), nullptr);
    EXPECT_EQ(frame->FindFileLVTList(int(sub) + 100), nullptr);

    // Saving: only a modified document is written; a file no window shows counts as saved.
    EXPECT_TRUE(frame->SaveFileIfOpen(int(sub) + 100));
    // The emptied file is the marker: it stays at 0 bytes if the save skips the unmodified
    // document and grows once a modified one is written.
    ASSERT_TRUE(QFile::resize(PathOf(sub), 0));
    EXPECT_TRUE(frame->SaveFileIfOpen(int(sub)));
    EXPECT_EQ(QFileInfo(PathOf(sub)).size(), 0);
    document->SetModifiedFlag(true);
    EXPECT_TRUE(frame->SaveFileIfOpen(int(sub)));
    EXPECT_GT(QFileInfo(PathOf(sub)).size(), 0);
    EXPECT_FALSE(document->IsModified());

    // A renamed entry reaches the caption; an empty path keeps the document's.
    SetEntry(sub, [](tagFileProp& entry) { entry.strName = u"Valve"_qs; });
    const QString path = document->GetPathName();
    frame->SetFileTitle(int(sub), {});
    EXPECT_EQ(document->GetTitle(), u"Valve"_qs);
    EXPECT_EQ(document->GetPathName(), path);
    const QString moved = QDir(dir.path()).filePath(u"POUS/moved.il"_qs);
    frame->SetFileTitle(int(sub), moved);
    EXPECT_EQ(document->GetPathName(), moved);

    // Closing asks nothing, even for a modified document.
    document->SetModifiedFlag(true);
    frame->CloseFileWindow(int(sub));
    Drop();
    EXPECT_EQ(frame->FindFileFrame(int(sub)), nullptr);
    EXPECT_TRUE(Dialogs().Boxes().empty());
}

// The moved id takes its target and the ids between shift by one to close the gap. For 5 to 2,
// document 5 becomes 2, while 2, 3 and 4 become 3, 4 and 5; 1 and 6 lie outside the range and
// stay.
TEST_F(FileDocServicesTest, RenumberingFollowsAMoveUpAndDown) {
    std::map<int, CMDIDocBase*> documents;
    for (int id = 1; id <= 6; ++id) {
        documents[id] = theApp.OpenProjectFile(std::uint32_t(0xF3100 + id), 6);
        ASSERT_NE(documents[id], nullptr);
        documents[id]->SetFileId(id);
    }
    const struct {
        int from, to;
        std::map<int, int> ids; // old id -> new id
    } moves[] = {{5, 2, {{1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 2}, {6, 6}}},
                 {2, 5, {{1, 1}, {2, 5}, {3, 2}, {4, 3}, {5, 4}, {6, 6}}},
                 {3, 3, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}}};
    for (const auto& move : moves) {
        // The previous move left the documents renumbered, so each case starts again from 1 to 6.
        for (auto& [id, document] : documents)
            document->SetFileId(id);
        frame->RenumberFileIds(move.from, move.to);
        for (const auto& [id, renumbered] : move.ids)
            EXPECT_EQ(documents[id]->GetFileId(), renumbered) << move.from << "->" << move.to << ": " << id;
    }
}

TEST_F(FileDocServicesTest, OpenProgramNamesActiveFirstAndLadderOnlyMarks) {
    const std::uint32_t main = AddUnit(FILE_CATEGORY_MAIN, FILE_TYPE_LD, u"MAIN"_qs);
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Pump"_qs);
    const std::uint32_t ladder = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_LD, u"Valve"_qs);
    CountingDoc* mainDoc = Open(main);
    ASSERT_NE(mainDoc, nullptr);
    ASSERT_NE(theApp.OpenProjectFile(sub), nullptr);
    ASSERT_NE(theApp.OpenProjectFile(0xF3100, 6), nullptr); // a monitor table: not a program
    CountingDoc* ladderDoc = Open(ladder);
    ASSERT_NE(ladderDoc, nullptr);
    // Pump was opened second; activating it must bring it to the front of the list, with MAIN and
    // Valve following in the order they were opened.
    frame->FindFileFrame(int(sub))->ActivateFrame();

    const auto pathOf = [](std::uint32_t id) {
        QString path;
        theApp.GetFileDataPathById(id, path);
        return path;
    };
    EXPECT_EQ(frame->CollectOpenProgramNames(false),
              QStringList({pathOf(sub), pathOf(main), pathOf(ladder)}));
    EXPECT_EQ(frame->CollectOpenProgramNames(true), QStringList{pathOf(sub)});
    // Destroys Pump's frame, the active one, so that MAIN can then be the single name returned for
    // the active program.
    GetDocManager().GetActiveFrame()->DestroyFrame();
    Drop();
    frame->FindFileFrame(int(main))->ActivateFrame();
    EXPECT_EQ(frame->CollectOpenProgramNames(true), QStringList{pathOf(main)});

    frame->MarkAllChangedInLD(true);
    EXPECT_EQ(mainDoc->marked, QList<bool>{true});
    EXPECT_EQ(ladderDoc->marked, QList<bool>{true});
}

TEST_F(FileDocServicesTest, DocumentsOutsideTheProjectFolderTakeTheirEntrysPathAgain) {
    const std::uint32_t inside = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Inside"_qs);
    const std::uint32_t outside = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Outside"_qs);
    CMDIDocBase* kept = theApp.OpenProjectFile(inside);
    CMDIDocBase* moved = theApp.OpenProjectFile(outside);
    ASSERT_TRUE(kept && moved);
    const QString elsewhere = QDir(dir.path()).filePath(u"old/Line/POUS/outside.il"_qs);
    moved->SetPathName(elsewhere);
    // This path also differs from the entry's, but lies in the POUS folder directly under dir, so
    // it must survive: the folder decides, not a mismatch with the entry.
    const QString keptPath = QDir(dir.path()).filePath(u"POUS/renamed.il"_qs);
    kept->SetPathName(keptPath);

    frame->RepathDocuments();
    EXPECT_EQ(moved->GetPathName(), PathOf(outside));
    EXPECT_EQ(kept->GetPathName(), keptPath);
}

TEST_F(FileDocServicesTest, FindCommandsOpenTheSheetForUnprotectedUnits) {
    RecordingSheet sheet;
    EXPECT_FALSE(FindCommand(frameid::kFind)->isVisible());
    frame->SetFindReplaceDlg(&sheet);
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Pump"_qs);
    ASSERT_NE(theApp.OpenProjectFile(sub), nullptr);
    EXPECT_EQ(sheet.calls, QStringList({u"replace 1"_qs, u"kind 1"_qs})) << "told on activation";
    sheet.calls.clear();
    ASSERT_TRUE(TriggerCommand(frameid::kFind));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.calls, QStringList({u"replace 1"_qs, u"kind 1"_qs, u"page 0"_qs}));

    // While monitoring the unit may not be edited: no replacing; a text to find is taken.
    sheet.calls.clear();
    frame->SetMonitoring(1);
    // Unlike the find command above, this call passes a text, so a fourth record follows the page.
    frame->ShowFindReplace(1, u"X0"_qs);
    frame->SetMonitoring(0);
    EXPECT_EQ(sheet.calls, QStringList({u"replace 0"_qs, u"kind 1"_qs, u"page 1"_qs, u"text X0"_qs}));

    // A protected unit, and a document without a project entry, offer no find.
    SetEntry(sub, [](tagFileProp& entry) { entry.dwProtect = FILE_PROTECT_PASSWORD; });
    EXPECT_FALSE(FindCommand(frameid::kGoTo)->isEnabled());
    ASSERT_NE(theApp.OpenProjectFile(0xF3100, 6), nullptr);
    EXPECT_FALSE(frame->IsActiveFileUnlocked());
    // This table is the exception among the documents opened with 6: find and replace stay
    // available, and the sheet is told kind 0 instead of 1.
    ASSERT_NE(theApp.OpenProjectFile(CTamberlinApp::kFbVarTableId, 6), nullptr);
    EXPECT_TRUE(FindCommand(frameid::kReplace)->isEnabled());
    sheet.calls.clear();
    ASSERT_TRUE(TriggerCommand(frameid::kReplace));
    EXPECT_EQ(sheet.calls, QStringList({u"replace 1"_qs, u"kind 0"_qs, u"page 1"_qs}));
    // The sheet is a local of this test and the frame outlives it, so the frame must give up its
    // pointer before the sheet is destroyed.
    frame->SetFindReplaceDlg(nullptr);
}

} // namespace
