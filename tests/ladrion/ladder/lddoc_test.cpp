// The ladder document: modified state, ownership modes, files, reload and renames of called units.

#include "ldtestsupport.h"

#include "ladrion/ladder/ldcommands.h"
#include "ladrion/ladder/lddocfactory.h"

#include "platform/widgets/docmanager.h"
#include "platform/widgets/doctemplate.h"
#include "platform/widgets/mdichildframe.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace ldtest;

// Each test gets its own temporary folder and a document that already knows its path, though no
// file exists there until a test saves one. Tests change the model in two ways: Place alters it
// behind the history's back and leaves the document unmodified, while Edit runs a real undoable
// step. Files are checked by reading them into a separate CLDData, so that what was written is not
// confused with what the open document holds.
class LDDocTest : public LadderDocFixture {
protected:
    void SetUp() override {
        LadderDocFixture::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("MAIN.ld"));
        doc->SetPathName(path);
    }
    // One user edit: a contact added in the next free row.
    bool Edit() {
        auto add = std::make_unique<CLDElemCommand>(true, doc.get());
        CLDElementPtr contact = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
        contact->m_strText = QStringLiteral("X0");
        contact->SetPosition(nextRow++, 0);
        add->AddElement(contact);
        return doc->ExecuteStep(std::move(add));
    }

    QTemporaryDir dir;
    QString path;
    // Counts calls to Edit and does not look at the grid: the first edit goes to cell (0, 0) even
    // where Place has already put something, and an undo does not wind it back.
    int nextRow = 0;
};

// Steps: 'e' edit, 'u' undo, 'r' redo, 's' save.
TEST_F(LDDocTest, ModifiedStateFollowsEditsUndosAndSaves) {
    // Counting edits is not enough to tell the saved state. In "esue" the document stands at one
    // edit, as it did when saved, but the saved edit was undone and replaced by another, so no
    // undo or redo can reach the saved state again.
    const struct {
        const char* steps;
        bool modified;
    } cases[] = {
        {"eu", false},   {"eus", false},   {"esu", true},    {"esur", false},  {"esue", true},
        {"esueu", true}, {"esueuu", true}, {"esues", false}, {"eeesuu", true}, {"eeesuurr", false},
    };
    for (const auto& c : cases) {
        doc = std::make_unique<CLDDoc>();
        // The new document starts with an empty grid, so the row counter has to start over with
        // it.
        nextRow = 0;
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
            case 'e':
                ASSERT_TRUE(Edit());
                break;
            case 'u':
                // The result is not asserted because "esueuu" ends with an undo when the history
                // has nothing left to undo.
                doc->Undo();
                break;
            case 'r':
                doc->Redo();
                break;
            case 's':
                ASSERT_TRUE(doc->OnSaveDocument(path));
                break;
            }
        }
        EXPECT_EQ(doc->IsModified(), c.modified) << c.steps;
        CCmdUI save(ID_FILE_SAVE);
        ASSERT_TRUE(doc->UpdateCommand(save));
        EXPECT_EQ(save.IsEnabled(), c.modified) << c.steps;
    }
}

TEST_F(LDDocTest, OpenAndSaveFailuresLeaveTheHistory) {
    ASSERT_TRUE(Edit());
    ASSERT_TRUE(Edit());
    // Two edits and one undo leave something on both the undo and the redo side, so a loss of
    // either would be noticed.
    ASSERT_TRUE(doc->Undo());
    EXPECT_FALSE(doc->OnOpenDocument(dir.filePath(QStringLiteral("missing.ld"))));
    EXPECT_FALSE(doc->OnSaveDocument(dir.filePath(QStringLiteral("no/such/folder/MAIN.ld"))));
    EXPECT_TRUE(doc->CanUndo());
    EXPECT_TRUE(doc->CanRedo());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetElemByCoor(0, 0));
}

TEST_F(LDDocTest, StoringAModifiedLadderDropsTheNetworks) {
    Place(Data(), CLDElement::ContactOn, 0, 0, QStringLiteral("X0"));
    // The network goes straight into the model and not through a step, so the first save still
    // sees an unmodified document.
    Data().AddNetwork(0);
    // Unmodified: the networks of the last compile stay valid.
    ASSERT_TRUE(doc->OnSaveDocument(path));
    CLDData kept;
    ASSERT_TRUE(kept.OpenFile(path));
    EXPECT_EQ(kept.GetNetworks(), QList<uint16_t>{0});

    ASSERT_TRUE(Edit());
    ASSERT_TRUE(doc->OnSaveDocument(path));
    CLDData cleared;
    ASSERT_TRUE(cleared.OpenFile(path));
    EXPECT_TRUE(cleared.GetNetworks().isEmpty());
    // The open model keeps its rows for drawing until the next compile reloads it.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(LDDocTest, OpenReadsTheFileUnmodifiedAndReloadKeepsTheModelWhenTheFileIsGone) {
    Place(Data(), CLDElement::ContactOn, 0, 0, QStringLiteral("X7"));
    ASSERT_TRUE(doc->OnSaveDocument(path));

    CLDDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(path));
    // ReloadFromFile takes no path, so the document has to know its file beforehand.
    opened.SetPathName(path);
    EXPECT_EQ(opened.GetElemByCoor(0, 0)->m_strText, QStringLiteral("X7"));
    EXPECT_FALSE(opened.IsModified());

    // A compile changed the file: the reload takes it and forgets the history.
    CLDData compiled;
    // A separate model plays the part of the compile and rewrites the file while the document is
    // open.
    ASSERT_TRUE(compiled.OpenFile(path));
    Place(compiled, CLDElement::Coil, 0, 1, QStringLiteral("Y0"));
    compiled.AddNetwork(0);
    ASSERT_TRUE(compiled.SaveFile(path));
    StubPane pane;
    opened.AddView(&pane);
    ASSERT_TRUE(opened.ReloadFromFile());
    EXPECT_TRUE(opened.GetElemByCoor(0, 1));
    // The pane shows the new model's table.
    EXPECT_EQ(pane.list, opened.GetLVTList());
    EXPECT_GT(pane.refreshes, 0);
    EXPECT_EQ(opened.GetNetworks(), QList<uint16_t>{0});
    EXPECT_FALSE(opened.CanUndo());
    EXPECT_FALSE(opened.IsModified());

    CLDData* before = opened.GetLDData();
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(opened.ReloadFromFile());
    // The same pointer as before shows that a failed reload keeps the model object itself, both
    // for a missing file and, further down, for one that cannot be parsed.
    EXPECT_EQ(opened.GetLDData(), before);
    EXPECT_TRUE(opened.GetElemByCoor(0, 1));
    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a ladder");
    garbage.close();
    EXPECT_FALSE(opened.ReloadFromFile());
    EXPECT_EQ(opened.GetLDData(), before);
}

TEST_F(LDDocTest, LadderOfAChartReportsToItsOwnerAndLeavesItsModel) {
    StubOwner owner;
    auto model = std::make_unique<CLDData>();
    Place(*model, CLDElement::ContactOn, 0, 0, QStringLiteral("X0"));
    model->AddNetwork(0);
    owner.model = model.get();
    owner.locals.m_nPOUType = CLVTList::POU_SUB;

    // Attaching clears the networks and takes the local table's unit type from the owner.
    doc->AttachLDData(model.get(), CLDDoc::ModeStepAction, &owner);
    EXPECT_EQ(doc->GetLDData(), model.get());
    EXPECT_TRUE(model->GetNetworks().isEmpty());
    EXPECT_EQ(model->m_LVTList.m_nPOUType, CLVTList::POU_SUB);
    ASSERT_TRUE(Edit());
    EXPECT_FALSE(doc->IsModified());
    CCmdUI save(ID_FILE_SAVE);
    ASSERT_TRUE(doc->UpdateCommand(save));
    EXPECT_FALSE(save.IsEnabled());
    doc->SetModifiedFlag(true);
    // The list has a single entry, so only the explicit flag reached the owner here, not the edit
    // before it.
    EXPECT_EQ(owner.modifiedCalls, std::vector<bool>{true});

    doc->OnCloseDocument();
    ASSERT_EQ(owner.closed.size(), 1u);
    // The owner has to hear of the closing while the document is still attached to the model.
    EXPECT_TRUE(owner.closedWhileAttached);
    // The document is a fixture member and would outlive the local model, so it is destroyed
    // first.
    doc.reset();
    // The chart's model outlives the window's document.
    EXPECT_TRUE(model->GetElemMap().GetCount() >= 1);
}

TEST_F(LDDocTest, CompareCopyNeverReportsItselfModified) {
    doc->SetCompareCopy(true);
    ASSERT_TRUE(Edit());
    doc->SetModifiedFlag(true);
    // The edit is still recorded as a content change; only the answer given to the outside is
    // suppressed.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->IsContentModified());
}

TEST_F(LDDocTest, RenameOfACalledUnitIsWrittenAtOnceOnlyWithoutOwnEdits) {
    Place(Data(), CLDElement::Inst, 0, 1, QStringLiteral("CALL SUB1"), 2);
    ASSERT_TRUE(doc->OnSaveDocument(path));

    ASSERT_TRUE(doc->UpdateCallName(QStringLiteral("SUB1"), QStringLiteral("PUMP")));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
    CLDData written;
    ASSERT_TRUE(written.OpenFile(path));
    // Key 1 is the cell in row 0, column 1, where the CALL was placed; key 0 is the cell to its
    // left.
    EXPECT_EQ(written.LookupKey(1)->m_strText, QStringLiteral("CALL PUMP"));
    EXPECT_FALSE(doc->UpdateCallName(QStringLiteral("SUB9"), QStringLiteral("X")));

    // With an edit of the user's own the rename waits for the user's save, as one undo step.
    ASSERT_TRUE(Edit());
    ASSERT_TRUE(doc->UpdateCallName(QStringLiteral("PUMP"), QStringLiteral("FAN")));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetElemByCoor(0, 1)->m_strText, QStringLiteral("CALL FAN"));
    CLDData untouched;
    ASSERT_TRUE(untouched.OpenFile(path));
    EXPECT_EQ(untouched.LookupKey(1)->m_strText, QStringLiteral("CALL PUMP"));
    // The user's contact at (0, 0) must not slip into the file along with a rename.
    EXPECT_FALSE(untouched.LookupKey(0));
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->GetElemByCoor(0, 1)->m_strText, QStringLiteral("CALL PUMP"));
    EXPECT_FALSE(doc->UpdateCallName(QStringLiteral("NONE"), QStringLiteral("X")));
    // What remains is the user's own edit: the rename was undone, and a rename that matches no
    // CALL adds no step.
    EXPECT_EQ(doc->GetHistory().GetUndoCount(), 1);
}

TEST_F(LDDocTest, EmptyStepIsRefusedAndNothingIsRecorded) {
    EXPECT_FALSE(doc->ExecuteStep(std::make_unique<UNDO::MultiCommand>()));
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(doc->IsModified());
}

// A protected unit opened without its password is locked: read-only, its local table pane too.
TEST_F(LDDocTest, LockedUnitKeepsItsAddressingAndRefusesDrops) {
    CLDData protectedUnit;
    Place(protectedUnit, CLDElement::ContactOn, 0, 0, QStringLiteral("X0"));
    protectedUnit.SetPassword(QStringLiteral("secret"));
    ASSERT_TRUE(protectedUnit.SaveFile(path));
    StubPane pane;
    // The pane is attached before opening so that it can receive the locked state.
    doc->AddView(&pane);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    ASSERT_TRUE(doc->IsLocked());
    EXPECT_TRUE(pane.locked);
    // Opening passes the frame's monitor state on.
    EXPECT_EQ(view.calls, QStringList{QStringLiteral("monitor 0")});
    view.calls.clear();

    doc->SetAddressingWay(1);
    EXPECT_EQ(Data().IsShowSymbol(), 0);
    EXPECT_FALSE(doc->CanDropInstruction(QStringLiteral("LD"), 5, 5));
    doc->DropInstruction(QStringLiteral("LD"), 5, 5);
    // The step itself still runs on a locked unit, but the document does not report it. Unlocking
    // below makes the same change visible as modified.
    ASSERT_TRUE(Edit());
    EXPECT_FALSE(doc->IsModified());

    doc->SetUnlocked(true);
    EXPECT_TRUE(doc->IsModified());
    doc->SetAddressingWay(1);
    EXPECT_EQ(Data().IsShowSymbol(), 1);
    EXPECT_TRUE(doc->CanDropInstruction(QStringLiteral("LD"), 5, 5));
    doc->DropInstruction(QStringLiteral("LD"), 5, 5);
    // Only the calls made after unlocking appear, so the two earlier drop attempts never reached
    // the view.
    EXPECT_EQ(view.calls, QStringList({QStringLiteral("can drop LD 5 5"), QStringLiteral("drop LD 5 5")}));
}

// Zoom, the palette, printing and the monitor state reach the ladder view; the title shows the state.
TEST_F(LDDocTest, FrameOperationsReachTheViewAndTheTitleFollowsTheHistory) {
    doc->SetTitle(QStringLiteral("MAIN"));
    doc->SetZoom(150);
    doc->InsertInstruction(QStringLiteral("OUT"));
    doc->PrintPreview();
    doc->Print();
    doc->SetMonitorMode(1);
    // Switching monitoring on posts nothing; the message comes when it is switched off.
    EXPECT_EQ(Posted(), 0);
    doc->SetMonitorMode(0);
    EXPECT_EQ(Posted(), 1);
    EXPECT_EQ(view.calls, QStringList({QStringLiteral("zoom 150"), QStringLiteral("insert OUT"),
                                       QStringLiteral("preview"), QStringLiteral("print"),
                                       QStringLiteral("monitor 1"), QStringLiteral("monitor 0")}));

    ASSERT_TRUE(Edit());
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("MAIN *"));
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("MAIN"));
}

// The ladder template opens a unit's file into a window with the ladder view as the project tree does.
TEST_F(LDDocTest, TemplateOpensAUnitWithItsView) {
    Place(Data(), CLDElement::ContactOn, 0, 0, QStringLiteral("X3"));
    ASSERT_TRUE(doc->OnSaveDocument(path));
    RegisterLadderDocTemplate();
    // The stub is registered under the real view's class name, so the template creates it in place
    // of the real ladder view.
    RegisterViewClass(QString::fromLatin1(kLadderViewClass), [] { return new StubView; });
    CDocTemplate* ladder = GetDocManager().GetTemplate(kLadderTemplateIndex);
    ASSERT_NE(ladder, nullptr);

    auto* opened = dynamic_cast<CLDDoc*>(ladder->OpenDocumentFile(path, false));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetPathName(), path);
    EXPECT_EQ(opened->GetElemByCoor(0, 0)->m_strText, QStringLiteral("X3"));
    EXPECT_NE(opened->GetLDView(), nullptr);
    EXPECT_FALSE(opened->IsModified());
    EXPECT_EQ(ladder->OpenDocumentFile(dir.filePath(QStringLiteral("none.ld")), false), nullptr);
    delete opened->GetFrame();

    // The registrations are global to the process and would otherwise carry over into later tests.
    UnregisterViewClass(QString::fromLatin1(kLadderViewClass));
    GetDocManager().RemoveDocTemplate(kLadderTemplateIndex);
}

} // namespace
