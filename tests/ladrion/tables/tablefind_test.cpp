// Find, replace and go to row on a table's grid, as the find and replace sheet asks for them.
#include "tabletestview.h"

#include "dialogrecorder.h"

#include "ladrion/shell/findsheet.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// Sends find, replace and go-to-row requests to a table view and checks which cell becomes
// current, what the cells hold and which messages appear. SetUp fills three rows, and Request
// packs its arguments into the structure the view's handler takes. Grid column 0 holds row
// numbers, columns 1 to 3 the data, and column 4 is hidden. The view records its operations until
// TakeOps collects them, so a test empties that record before checking what one request did.
class TableFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_language.SetString("Font", "");
        g_language.SetString("210248", "%d occurrences were replaced.");
        // The lookup is set for the platform layer as a whole, so TearDown clears it again to keep
        // it from reaching other tests.
        platform::SetTextLookup([](const QString& key) { return g_language.GetString(key); });
        view.Open({{"D0", "pump", "x"}, {"D1", "valve", ""}, {"D2", "pump", "Dx"}});
        // The hidden cell holds a text the tests search for, so a search that failed to skip it
        // would stop there.
        view.GetGrid()->SetTextMatrix(1, 4, "pump"); // the hidden column
        view.TakeOps();
    }
    void TearDown() override { platform::SetTextLookup({}); }
    std::pair<int, int> Current() const { return {view.GetGrid()->Row(), view.GetGrid()->Col()}; }
    void Request(int kind, const QString& find, const QString& replace = {}, bool down = true,
                 bool matchCase = false, bool whole = false, bool report = false) {
        FindSheetRequest request;
        request.find = find;
        request.replace = replace;
        request.down = down;
        request.matchCase = matchCase;
        request.wholeWord = whole;
        request.reportCount = report;
        // The handler returns 1 whether or not anything was found, so results are checked through
        // the grid and the boxes.
        EXPECT_EQ(view.OnFindReplaceRequest(kind, request), 1);
    }

    DialogRecorder dialogs;
    TestTableView view;
};

TEST_F(TableFindTest, FindWrapsBothWaysAndNeverSearchesRowNumbersOrTheHiddenColumn) {
    view.GetGrid()->Select(3, 3);
    Request(FindSheetRequest::FIND_NEXT, "pump");
    EXPECT_EQ(Current(), std::make_pair(1, 2)); // wrapped to row 1
    Request(FindSheetRequest::FIND_NEXT, "pump");
    EXPECT_EQ(Current(), std::make_pair(3, 2)); // past the hidden column of row 1

    view.GetGrid()->Select(1, 1);
    // The search goes up from the first data cell, so it wraps to the end and finds Dx, matching
    // case-insensitively. D0 in the starting cell is not taken as a hit.
    Request(FindSheetRequest::FIND_NEXT, "d", {}, false);
    EXPECT_EQ(Current(), std::make_pair(3, 3)); // the last row from its last column

    dialogs.ExpectBox(platform::IDOK);
    // The blanks count as part of the search text; without them it would match D1 in row 2.
    Request(FindSheetRequest::FIND_NEXT, " 1 "); // only column 0 holds it
    EXPECT_EQ(dialogs.Keys(), QStringList{"210247"});
    EXPECT_EQ(Current(), std::make_pair(3, 3));
}

TEST_F(TableFindTest, WholeCellAndCaseDecideAMatch) {
    struct Case {
        const char* cell;
        const char* find;
        bool matchCase;
        bool whole;
        bool matches;
    };
    const Case cases[] = {
        {"ab", "ab", false, true, true},   {"AB", "ab", false, true, true},
        {"AB", "ab", true, true, false},   {"abc", "ab", false, true, false},
        {"abc", "ab", false, false, true}, {"xABc", "ab", true, false, false},
    };
    for (const Case& c : cases) {
        view.GetGrid()->SetTextMatrix(2, 3, c.cell);
        view.GetGrid()->Select(2, 3);
        // The options combine: AB matches ab as a whole cell until case counts, and abc matches
        // only when part of a cell is enough.
        EXPECT_EQ(view.CurrentCellMatches(c.find, c.matchCase, c.whole), c.matches)
            << c.cell << " " << c.find;
    }
}

TEST_F(TableFindTest, ReplaceAllCountsReplacesAndReportsOnlyWhenAsked) {
    view.GetGrid()->SetTextMatrix(2, 3, "abcABC");
    view.GetGrid()->SetTextMatrix(1, 3, "bb");
    view.GetGrid()->Select(2, 1);
    // The replacement contains the search text, so scanning it again would never end.
    Request(FindSheetRequest::REPLACE_ALL, "b", "xb");
    EXPECT_EQ(view.GetGrid()->TextMatrix(2, 3), "axbcAxbC"); // going on after each inserted text
    EXPECT_EQ(view.GetGrid()->TextMatrix(1, 3), "xbxb");
    EXPECT_EQ(Current(), std::make_pair(2, 1)); // the current cell comes back
    EXPECT_TRUE(dialogs.Keys().isEmpty());
    // Two cells changed, but the check runs once for the whole request.
    EXPECT_EQ(view.TakeOps().count("CheckAll -1"), 1);

    view.GetGrid()->SetTextMatrix(2, 3, "abcABC");
    dialogs.ExpectBox(platform::IDOK);
    // With case on, only the capital B counts. Row 1 now holds xbxb and is left alone, so the
    // count is 1.
    Request(FindSheetRequest::REPLACE_ALL, "B", "x", false, true, false, true);
    EXPECT_EQ(view.GetGrid()->TextMatrix(2, 3), "abcAxC");
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].key, "210248");
    EXPECT_EQ(dialogs.Boxes()[0].text, "1 occurrences were replaced.");

    view.TakeOps();
    dialogs.ExpectBox(platform::IDOK);
    Request(FindSheetRequest::REPLACE_ALL, "nothing", "x", true, false, false, true);
    EXPECT_EQ(dialogs.Boxes().back().text, "0 occurrences were replaced.");
    // With nothing replaced the count is still reported, but the check is not run.
    EXPECT_FALSE(view.TakeOps().contains("CheckAll -1"));
}

TEST_F(TableFindTest, ReplaceIsOneUndoStepPerCellAndSkipsLockedCells) {
    view.lockedRow = 1;
    view.lockedCol = 2;
    view.GetGrid()->Select(1, 2);
    Request(FindSheetRequest::REPLACE, "pump", "fan"); // locked: the search only moves on
    EXPECT_EQ(view.GetGrid()->TextMatrix(1, 2), "pump");
    EXPECT_EQ(Current(), std::make_pair(3, 2));
    // Clearing the flag here ties the later IsModified check to the second request.
    view.document.SetModifiedFlag(false);
    Request(FindSheetRequest::REPLACE, "pump", "fan");
    EXPECT_EQ(view.GetGrid()->TextMatrix(3, 2), "fan");
    // The model counts from 0 and has no number column, so grid cell (3, 2) is model[2][1].
    EXPECT_EQ(view.model[2][1], "fan");
    EXPECT_TRUE(view.document.IsModified());
    // The locked cell left no undo step behind, so the one replacement is the only entry.
    EXPECT_EQ(view.GetHistory().GetUndoCount(), 1);
    view.Undo();
    EXPECT_EQ(view.GetGrid()->TextMatrix(3, 2), "pump");
}

TEST_F(TableFindTest, GoToRowSelectsItOrRefusesWhatIsNoRow) {
    view.GetGrid()->Select(1, 2);
    // The table has three rows, so 4 is just past the end. Each refused text raises one box and
    // leaves the current cell alone.
    for (const char* bad : {"0", "-3", "x", "4", ""}) {
        dialogs.ExpectBox(platform::IDOK);
        Request(FindSheetRequest::GOTO_LINE, bad);
    }
    EXPECT_EQ(dialogs.Keys(), QStringList(5, "210246"));
    EXPECT_EQ(Current(), std::make_pair(1, 2));
    // A leading blank is accepted. The jump goes to the first data column and selects the row.
    Request(FindSheetRequest::GOTO_LINE, " 3");
    EXPECT_EQ(Current(), std::make_pair(3, 1));
    EXPECT_TRUE(view.GetGrid()->IsSelected(3));
}

TEST_F(TableFindTest, RequestWithoutASheetDoesNothing) {
    view.GetGrid()->Select(1, 2);
    // The last argument is 0, so there is no sheet to read a search text from. The view still
    // handles the message, but moves nothing and shows no box.
    platform::CPostedMessage message(WM_FIND_REPLACE, FindSheetRequest::FIND_NEXT, 0);
    EXPECT_TRUE(QCoreApplication::sendEvent(&view, &message));
    EXPECT_EQ(Current(), std::make_pair(1, 2));
    EXPECT_TRUE(dialogs.Keys().isEmpty());
}

} // namespace
