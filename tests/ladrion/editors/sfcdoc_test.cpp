// The SFC document: undoable chart edits inside the chart's limits, find and replace, display form,
// modified state, reload, the monitor feed and the palette.
#include "sfctestsupport.h"

#include "../ladder/ldtestsupport.h"

#include "ladrion/editors/sfcundo.h"
#include "ladrion/shell/mainframe.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/keyset.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QFile>

namespace {

using namespace sfctest;

// Tests build a chart through OpenUnit, run one document operation and compare the element map,
// the undo history, the dialogs shown or the calls the view recorded. Snapshot pairs keys with
// element addresses, so equal snapshots mean the same objects in the same cells, not just equal
// content. Message boxes must be announced before the call that raises them. The symbol setting,
// the force table, the main frame's operation and the monitor receiver outlive a single document,
// so tests that change them put them back.
class SFCDocTest : public SFCFixture {
protected:
    // Resetting here instead of at the end of a test also covers a test that stops early at a
    // failed ASSERT; otherwise symbol display would stay on for the next one.
    void TearDown() override {
        CResourceCenter::m_pSimpleDatas->SetValue(u"bShowSymbol"_qs, 0);
        SFCFixture::TearDown();
    }
    static void ShowSymbols(int on) { CResourceCenter::m_pSimpleDatas->SetValue(u"bShowSymbol"_qs, on); }
    // Rows 0 to 5, each with a step in column 0 and a transition in column 1.
    static void FillRows(CSFCData& chart) {
        // Row 3 holds S23 under key 300 and a transition under 301. Six rows of two elements make
        // twelve.
        for (int row = 0; row <= 5; ++row) {
            chart.GetSFCMap()->SetAt(row * 100,
                                     MakeElem(CSFCElemBase::SFC_STEP, row, 0, u"S%1"_qs.arg(20 + row)));
            chart.GetSFCMap()->SetAt(row * 100 + 1, MakeElem(CSFCElemBase::SFC_TRAN, row, 1));
        }
    }
};

TEST_F(SFCDocTest, RowDeletionUndoRestoresTheSameElementsOnce) {
    CSFCDoc* doc = OpenUnit(FillRows);
    ASSERT_NE(doc, nullptr);
    CSFCElemMap& map = *doc->GetSFCMap();
    const auto before = Snapshot(map);
    ASSERT_EQ(before.size(), 12u);

    ASSERT_TRUE(doc->DeleteRow(3));
    auto after = Snapshot(map);
    // Keys 300 and 301 are gone, and the four elements of rows 4 and 5 moved up by one row.
    EXPECT_EQ(after.size(), 10u);
    EXPECT_EQ(after[300], before.at(400)) << "row 4 became row 3";
    EXPECT_EQ(after[400], before.at(500));
    EXPECT_EQ(after.count(500), 0u);
    EXPECT_EQ(map.GetLastRow(), 4);

    // The second round shows that a redo leaves the recorded step fit for another undo.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(doc->Undo());
        EXPECT_EQ(Snapshot(map), before) << "the very same objects under their old keys, round " << round;
        // Each element also carries its own position. The undo must set that back together with
        // the map key, or the two would disagree.
        for (const auto& [key, elem] : before)
            EXPECT_EQ(elem->GetItemKey(), key);
        ASSERT_TRUE(doc->Redo());
        EXPECT_EQ(Snapshot(map).size(), 10u);
    }
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(map.GetCount(), 12);
}

TEST_F(SFCDocTest, RowCommandsRefuseRowsBelowTheChartAndAFullLastRow) {
    CSFCDoc* doc = OpenUnit(FillRows);
    ASSERT_NE(doc, nullptr);
    const auto before = Snapshot(*doc->GetSFCMap());
    // Rows 0 to 5 are in use, so 6 is the first row below the chart. Even an insertion directly
    // after the last used row is refused.
    EXPECT_FALSE(doc->InsertRow(6));
    EXPECT_FALSE(doc->DeleteRow(9));
    EXPECT_EQ(Snapshot(*doc->GetSFCMap()), before);
    EXPECT_FALSE(doc->CanUndo()) << "nothing recorded";
    EXPECT_FALSE(doc->IsModified());

    ASSERT_TRUE(doc->InsertRow(2));
    // The new row is empty, so the count stays at twelve while the step at 200 moves to 300.
    EXPECT_EQ(doc->GetSFCMap()->GetCount(), 12);
    CSFCElemPtr moved;
    ASSERT_TRUE(doc->GetSFCMap()->Lookup(300, moved));
    EXPECT_EQ(moved.get(), before.at(200));
    EXPECT_TRUE(doc->IsModified());

    // The chart's last row in use: no row fits any more.
    CSFCElemList last{MakeElem(CSFCElemBase::SFC_STEP, 699, 3, u"S99"_qs)};
    doc->InsertElements(last);
    // Earlier edits already left steps in the history, so the refusal is measured against this
    // count and not against zero.
    const int steps = doc->GetHistory().GetUndoCount();
    const auto full = Snapshot(*doc->GetSFCMap());
    Dialogs().ExpectBox(platform::IDOK);
    // The insertion would push the step in row 699 to row 700, outside the chart. It is refused as
    // a whole: no element moves and no step is recorded.
    EXPECT_FALSE(doc->InsertRow(0));
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210359"_qs});
    EXPECT_EQ(Snapshot(*doc->GetSFCMap()), full);
    EXPECT_EQ(doc->GetHistory().GetUndoCount(), steps);
}

TEST_F(SFCDocTest, PasteOverOccupiedCellsKeepsInsideElementsAndUndoesAsOneStep) {
    // The two occupied cells have the keys 197 and 298, which the pasted block will hit.
    CSFCElemPtr first = MakeElem(CSFCElemBase::SFC_STEP, 1, 97, u"S20"_qs);
    CSFCElemPtr second = MakeElem(CSFCElemBase::SFC_TRAN, 2, 98);
    // The cell whose key a cell past the last column of row 3 would share.
    CSFCElemPtr below = MakeElem(CSFCElemBase::SFC_STEP, 4, 0, u"S40"_qs);
    CSFCDoc* doc = OpenUnit();
    ASSERT_NE(doc, nullptr);
    CSFCElemList existing{first, second, below};
    // The result is the number of elements replaced: none here, since the chart was empty.
    ASSERT_EQ(doc->InsertElements(existing), 0);
    const auto before = Snapshot(*doc->GetSFCMap());

    // A block of three columns dropped at column 97 and one at 99 reaches past the chart.
    CSFCElemList block{MakeElem(CSFCElemBase::SFC_STEP, 1, 97, u"S30"_qs),
                       MakeElem(CSFCElemBase::SFC_TRAN, 2, 98),
                       MakeElem(CSFCElemBase::SFC_STEP, 3, 99, u"S31"_qs),
                       MakeElem(CSFCElemBase::SFC_STEP, 3, 100, u"S32"_qs)};
    // Replaces the elements at 197 and 298 and adds one at 399. Column 100 of row 3 would give 3 *
    // 100 + 100 = 400, the key of the step in row 4, so that element has to be dropped before keys
    // are used.
    EXPECT_EQ(doc->InsertElements(block), 2);
    // The list is passed by reference and shortened, so the caller sees which elements were really
    // placed.
    EXPECT_EQ(block.size(), 3u) << "the element outside the chart was dropped";
    // Three elements before, two of them replaced and one added, makes four.
    EXPECT_EQ(doc->GetSFCMap()->GetCount(), 4);
    CSFCElemPtr kept;
    ASSERT_TRUE(doc->GetSFCMap()->Lookup(400, kept));
    EXPECT_EQ(kept.get(), below.get());
    CSFCElemPtr now;
    ASSERT_TRUE(doc->GetSFCMap()->Lookup(197, now));
    EXPECT_EQ(now->GetSoftAddr(false, nullptr), u"S30"_qs);

    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Snapshot(*doc->GetSFCMap()), before);
    // One undo took back the replacements and the addition together. The step left is the first
    // insertion.
    EXPECT_EQ(doc->GetHistory().GetUndoCount(), 1);
}

TEST_F(SFCDocTest, StepsAndTheirDisplayForm) {
    // Makes Start the symbol for S20, so a step can be given in either form.
    Globals()->Add(std::make_unique<CGVTItem>(u"Start"_qs, u"S20"_qs));
    CSFCDoc* doc = OpenUnit();
    ASSERT_NE(doc, nullptr);
    const struct {
        const char* text;
        int kind;
    } steps[] = {{"S19", CSFCElemBase::SFC_INIT_STEP},
                 {"S0", CSFCElemBase::SFC_INIT_STEP},
                 {"S20", CSFCElemBase::SFC_STEP},
                 {"S999", CSFCElemBase::SFC_STEP},
                 {"Start", CSFCElemBase::SFC_STEP}};
    // The cases sit on both sides of the border between step kinds: S19 is still an initial step
    // and S20 an ordinary one. Start counts as ordinary because its symbol stands for S20.
    for (const auto& s : steps) {
        const CSFCElemPtr step =
            doc->CreateStepElement(QString::fromLatin1(s.text), u"c"_qs, tagCoordinate(4, 5));
        ASSERT_TRUE(step) << s.text;
        EXPECT_EQ(step->GetType(), s.kind) << s.text;
        EXPECT_EQ(step->GetCoordinate().nRow, 4);
        EXPECT_EQ(step->GetComment(), u"c"_qs);
    }

    QString text = u"S20"_qs;
    ShowSymbols(1);
    // NormalizeSoftAddr rewrites the text in place into the form the setting asks for and returns
    // true just when the text changed.
    EXPECT_TRUE(CSFCDoc::NormalizeSoftAddr(text));
    EXPECT_EQ(text, u"Start"_qs);
    EXPECT_FALSE(CSFCDoc::NormalizeSoftAddr(text)) << "already a symbol";
    ShowSymbols(0);
    EXPECT_TRUE(CSFCDoc::NormalizeSoftAddr(text));
    EXPECT_EQ(text, u"S20"_qs);
    text = u"S21"_qs;
    // An address without a symbol entry comes back unchanged and gives false.
    EXPECT_FALSE(CSFCDoc::NormalizeSoftAddr(text));
    EXPECT_EQ(text, u"S21"_qs);
}

TEST_F(SFCDocTest, FindNextFollowsTheHitsInRowOrderBothWays) {
    // The cells are filled out of row order, so the ascending result below cannot come from the
    // order of insertion.
    CSFCDoc* doc = OpenUnit([](CSFCData& chart) {
        for (const auto& [row, col, text] :
             {std::tuple{2, 5, "S31"}, {3, 10, "S32"}, {10, 2, "S33"}, {0, 0, "S40"}})
            chart.GetSFCMap()->SetAt(row * 100 + col,
                                     MakeElem(CSFCElemBase::SFC_STEP, row, col, QString::fromLatin1(text)));
        chart.GetSFCMap()->SetAt(601, MakeElem(CSFCElemBase::SFC_LINE, 6, 1));
    });
    ASSERT_NE(doc, nullptr);
    CKeySet all;
    // Lower case s3 finds S31, S32 and S33 as parts of their texts; S40 and the line element do
    // not match.
    EXPECT_EQ(doc->FindAll(u"s3"_qs, all, false, false), 3);
    EXPECT_EQ(std::vector<uint32_t>(all.begin(), all.end()), (std::vector<uint32_t>{205, 310, 1002}));
    CKeySet exact;
    // The same search finds nothing once case counts, because the steps are written with a capital
    // S.
    EXPECT_EQ(doc->FindAll(u"s3"_qs, exact, true, false), 0) << "match case";

    const struct {
        uint32_t from;
        bool down;
        bool includeCurrent;
        uint32_t hit;
    } cases[] = {
        {310, true, false, 1002}, {1002, true, false, 205},   {50, true, false, 205},
        {2000, true, false, 205}, {310, false, false, 205},   {205, false, false, 1002},
        {50, false, false, 1002}, {2000, false, false, 1002}, {310, true, true, 310},
        {310, false, true, 310},  {400, true, false, 1002},   {400, false, false, 310},
    };
    // The search wraps at both ends: down from 1002 gives 205, up from 205 gives 1002. The start
    // need not be a hit: from 400 it goes down to 1002 or up to 310. A start that is itself a hit
    // is skipped unless includeCurrent is set.
    for (const auto& c : cases) {
        // 7 is the key of no hit, so a result that was not written would be noticed.
        uint32_t out = 7;
        // The return value is the total number of hits, whatever the direction or start.
        EXPECT_EQ(doc->FindNext(out, c.from, u"S3"_qs, false, false, c.down, c.includeCurrent), 3);
        EXPECT_EQ(out, c.hit) << c.from << (c.down ? " down" : " up")
                              << (c.includeCurrent ? " including" : "");
    }
    uint32_t untouched = 7;
    // Without a hit the output key keeps its old value, so callers must look at the returned count
    // first.
    EXPECT_EQ(doc->FindNext(untouched, 310, u"S9"_qs, false, false, true, false), 0);
    EXPECT_EQ(untouched, 7u);
}

TEST_F(SFCDocTest, ReplaceChecksTheNewTextAndIsOneUndoStep) {
    CSFCDoc* doc = OpenUnit([](CSFCData& chart) {
        chart.GetSFCMap()->SetAt(0, MakeElem(CSFCElemBase::SFC_STEP, 0, 0, u"S21"_qs));
        chart.GetSFCMap()->SetAt(1, MakeElem(CSFCElemBase::SFC_LAD, 0, 1, u"LAD1"_qs));
    });
    ASSERT_NE(doc, nullptr);
    CSFCElemPtr old;
    ASSERT_TRUE(doc->GetSFCMap()->Lookup(0, old));

    // One box for each of the three refused replacements below.
    for (int n = 0; n < 3; ++n)
        Dialogs().ExpectBox(platform::IDOK);
    const QString tooLong(65, u'A');
    EXPECT_FALSE(doc->ReplaceAt(0, u"21"_qs, tooLong, false, false));
    // The new text has 64 characters, but replacing LAD in LAD1 leaves the 1 behind, which makes
    // 65. The length of the result has to be checked, not just that of the replacement.
    EXPECT_FALSE(doc->ReplaceAt(1, u"LAD"_qs, QString(64, u'B'), false, false)) << "the result is too long";
    EXPECT_FALSE(doc->ReplaceAt(0, u"S"_qs, u"Q"_qs, false, false)) << "Q21 is no step";
    ASSERT_EQ(Dialogs().Keys(), (QStringList{u"210627"_qs, u"210627"_qs, u"E0131"_qs}));
    // The message has to name the rejected text, so the user can see what was wrong.
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"Q"_qs))
        << Dialogs().Boxes().back().text.toStdString();
    EXPECT_FALSE(doc->CanUndo());
    // Success does not imply a change: an empty cell returns true and records no step.
    EXPECT_TRUE(doc->ReplaceAt(555, u"S"_qs, u"T"_qs, false, false)) << "an empty cell changes nothing";
    EXPECT_FALSE(doc->CanUndo());

    ASSERT_TRUE(doc->ReplaceAt(0, u"21"_qs, u"25"_qs, false, false));
    CSFCElemPtr now;
    ASSERT_TRUE(doc->GetSFCMap()->Lookup(0, now));
    // The replacement puts a new element into the cell instead of changing the old one. That is
    // why the undo can bring back the very same object.
    EXPECT_NE(now.get(), old.get());
    EXPECT_EQ(now->GetSoftAddr(false, nullptr), u"S25"_qs);
    ASSERT_TRUE(doc->Undo());
    ASSERT_TRUE(doc->GetSFCMap()->Lookup(0, now));
    EXPECT_EQ(now.get(), old.get());
}

TEST_F(SFCDocTest, ModifiedStateFollowsHistorySavesAndLocks) {
    CSFCDoc* doc = OpenUnit(FillRows);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(doc->InsertRow(0));
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->Undo());
    EXPECT_FALSE(doc->IsModified()) << "back at the saved point";
    ASSERT_TRUE(doc->Redo());
    ASSERT_TRUE(doc->OnSaveDocument(unitPath));
    EXPECT_FALSE(doc->IsModified());
    // The save after the redo moved the saved point, so the same undo that cleared the modified
    // state before now sets it.
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(doc->IsModified());

    // Saved with a password: the unit is locked until it is unlocked and never counts as modified.
    doc->ApplyProtection(CProtection::FromPassword(u"pw"_qs));
    ASSERT_TRUE(doc->OnSaveDocument(unitPath));
    ASSERT_TRUE(doc->IsCrypted());
    // The edit itself still goes through while the unit is locked; just the modified state is held
    // back.
    ASSERT_TRUE(doc->DeleteRow(0));
    EXPECT_FALSE(doc->IsModified());
    doc->SetUnlocked(true);
    // Unlocking makes the pending row deletion count.
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(SFCDocTest, AFileInAddressFormOpensInSymbolFormAsModified) {
    Globals()->Add(std::make_unique<CGVTItem>(u"Start"_qs, u"S20"_qs));
    // Set before the unit is opened, because the conversion to symbols takes place on opening.
    ShowSymbols(1);
    CSFCDoc* doc = OpenUnit([](CSFCData& chart) {
        chart.GetSFCMap()->SetAt(0, MakeElem(CSFCElemBase::SFC_STEP, 0, 0, u"S20"_qs));
    });
    ASSERT_NE(doc, nullptr);
    CSFCElemPtr step;
    ASSERT_TRUE(doc->GetSFCMap()->Lookup(0, step));
    EXPECT_EQ(step->GetSoftAddr(false, nullptr), u"Start"_qs);
    // The chart in memory says Start while the file still says S20, so the two differ although the
    // user changed nothing.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetTitle().endsWith(u" *"_qs)) << doc->GetTitle().toStdString();
}

TEST_F(SFCDocTest, ReloadKeepsTheChartWhenTheFileCannotBeRead) {
    CSFCDoc* doc = OpenUnit(FillRows);
    ASSERT_NE(doc, nullptr);
    // Gives the document an unsaved edit and an undo step that a failed reload could lose.
    ASSERT_TRUE(doc->InsertRow(0));
    CSFCData* chart = doc->GetSFCData();
    QFile file(unitPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("broken");
    file.close();
    EXPECT_FALSE(doc->ReloadFromFile());
    // The data object is still the one from before, so pointers to it held elsewhere remain valid
    // after a failed reload.
    EXPECT_EQ(doc->GetSFCData(), chart);
    EXPECT_EQ(doc->GetSFCMap()->GetCount(), 12);
    EXPECT_TRUE(doc->CanUndo()) << "the history stays";
    // The failure is reported through the return value alone, with no message box.
    EXPECT_TRUE(Dialogs().Keys().isEmpty());
}

TEST_F(SFCDocTest, MonitorFeedTakesTheVisibleUnforcedStepsOnly) {
    CSFCDoc* doc = OpenUnit([](CSFCData& chart) {
        // Steps S20 to S22 lie in columns 0 to 2, so their keys are 0 to 2.
        for (int col = 0; col < 3; ++col)
            chart.GetSFCMap()->SetAt(col, MakeElem(CSFCElemBase::SFC_STEP, 0, col, u"S%1"_qs.arg(20 + col)));
        chart.GetSFCMap()->SetAt(3, MakeElem(CSFCElemBase::SFC_TRAN, 0, 3));
        chart.GetSFCMap()->SetAt(4000, MakeElem(CSFCElemBase::SFC_STEP, 40, 0, u"S90"_qs));
    });
    ASSERT_NE(doc, nullptr);
    CSFCElemMap visible;
    // Passes row 0 to the view as its visible part, using the chart's own element pointers. S90 in
    // row 40 stays out.
    for (const auto& entry : *doc->GetSFCMap()) {
        if (entry.value->GetRow() == 0)
            visible.SetAt(entry.key, entry.value);
    }
    view->visible = &visible;
    CForceTable& forces = theApp.GetMainFrame()->GetForceTable();
    // The table belongs to the main frame and may hold entries from elsewhere, so it is emptied
    // before use and again at the end.
    forces.ClearAll();
    tagSoftAddr forced(u"S21"_qs, 0, {}, 1, 0);
    forced.m_strValue = u"ON"_qs;
    forces.AddForceAddr(forced);

    CMonitElemBuffer buffer;
    // A nonzero start value, so that the 0 expected below must have been set by
    // CollectMonitorElems.
    buffer.m_nStatus = 5;
    ASSERT_TRUE(doc->CollectMonitorElems(&buffer));
    EXPECT_EQ(buffer.m_nStatus, 0);
    CSoftAddrMap watched;
    buffer.ReadMonitBuf(watched);
    QStringList keys;
    for (const auto& entry : watched)
        keys << entry.key;
    // Sorted so that the comparison does not depend on the map's order. The transition in column 3
    // is not a step and does not appear.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{u"\x01S20"_qs, u"\x01S22"_qs})) << "S21 is forced, S90 not visible";

    // Values come back for S20 only: S21 shows its forced value, S22 is missing and the list is sent again.
    CSoftAddrMap values;
    auto* value = new tagSoftAddr(u"S20"_qs, 0, {}, 1, 0);
    value->m_strValue = u"ON"_qs;
    values.SetAt(u"\x01S20"_qs, value);
    buffer.ClearBuffer();
    buffer.WriteMonitBuf(values, 0);
    buffer.WriteMonitBuf(values, 1);
    ldtest::MessageRecorder recorder;
    // The receiver is stored as a pointer to a local object, so it is taken out again before the
    // recorder goes out of scope.
    CLDDoc::SetMonitorReceiver(&recorder);
    ASSERT_TRUE(doc->UpdateMonitorValues(&buffer));
    // S22 was watched but has no value in the buffer, which is answered with a single message
    // asking for the list anew.
    EXPECT_EQ(recorder.TakeCount(WM_MONITOR_ELEMS_CHANGED), 1);
    CLDDoc::SetMonitorReceiver(nullptr);
    CSFCElemPtr s20, s21;
    ASSERT_TRUE(doc->GetSFCMap()->Lookup(0, s20));
    ASSERT_TRUE(doc->GetSFCMap()->Lookup(1, s21));
    tagSoftAddr shown;
    s20->GetSoftAddrProp(&shown);
    EXPECT_EQ(shown.m_strValue, u"ON"_qs);
    EXPECT_FALSE(s20->IsForced());
    EXPECT_TRUE(s21->IsForced());
    s21->GetSoftAddrProp(&shown);
    // No value came back for S21. Its ON is taken from the force table entry made above.
    EXPECT_EQ(shown.m_strValue, u"ON"_qs);
    forces.ClearAll();
}

TEST_F(SFCDocTest, PaletteEntriesPlaceTheirKindUnlessLocked) {
    CSFCDoc* doc = OpenUnit();
    ASSERT_NE(doc, nullptr);
    QStringList types, captions, names;
    QList<int> images;
    theApp.GetInstructionDobrin()->GetGroups(CSFCPaletteMap::kGroupPath, types, captions);
    ASSERT_FALSE(types.isEmpty());
    theApp.GetInstructionDobrin()->GetGroupInstructions(CSFCPaletteMap::kGroupPath, types.first(), names, 0,
                                                        images, 3);
    ASSERT_EQ(names.size(), 6);
    // The index is the entry's position in the palette group; a name the palette does not know
    // gives -1.
    EXPECT_EQ(doc->GetPaletteElemIndex(names[3]), 3);
    EXPECT_EQ(doc->GetPaletteElemIndex(u"LD"_qs), -1);

    doc->InsertInstruction(names[1]);
    doc->InsertInstruction(u"LD"_qs);
    doc->DropInstruction(names[4], 10, 20);
    EXPECT_TRUE(doc->CanDropInstruction(names[4], 10, 20));
    // Four requests lead to three calls: LD is no chart element, so its insertion never reaches
    // the view. The number after insert and the last one after drop are palette indexes, while
    // track comes from the drop check.
    EXPECT_EQ(view->calls, (QStringList{u"insert 1"_qs, u"drop 10 20 4"_qs, u"track 10 20"_qs}));

    // While an operation of the main frame runs, the palette changes nothing.
    view->calls.clear();
    // The same calls as before, now with a nonzero operation set, must neither insert, drop nor
    // track.
    theApp.GetMainFrame()->SetOperation(1);
    doc->InsertInstruction(names[1]);
    doc->DropInstruction(names[4], 10, 20);
    EXPECT_FALSE(doc->CanDropInstruction(names[4], 10, 20));
    // Set back at once, because the main frame is shared and the palette would stay blocked for
    // later tests.
    theApp.GetMainFrame()->SetOperation(0);
    EXPECT_TRUE(view->calls.isEmpty());
}

} // namespace
