// Find and replace in a ladder with the real IL verifier and the instructions of a real model.

#include "ldtestsupport.h"

#include "idefixture.h"

#include "ladrion/ladder/ldfind.h"
#include "ladrion/shell/projectsearch.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"

#include <QTemporaryDir>

#include <optional>

namespace {

using namespace ldtest;

// Runs a view-less document against the started IDE. The app holds the verifier and the model's
// instructions, and the hub it is given belongs to the fixture, so TearDown has to detach it
// before the members go.
class LDFindTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(StartIde());
        ASSERT_TRUE(theApp.CreateModelDobrins(QStringLiteral("MR410")));
        // The hub is handed over before the verifier is asked for, since the app has no verifier
        // without a data hub.
        theApp.SetDataCenter(&hub);
        ApplyLDGridMetrics(kGrid);
        ASSERT_NE(theApp.GetILVerifier(), nullptr);
        // The find page lives in a singleton and outlasts a test. It is emptied here and in
        // TearDown so that hits do not leak from one test into the next.
        CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_FIND);
        // A block instruction, a comment that mentions what is searched, contacts and a coil.
        Draw(Data(), {QStringLiteral("C:X0"), QStringLiteral("#:D5_and_X1"), QStringLiteral("C:X1 O:Y0")});
        // The grid is now X0 at (0,0), the BMOV box at (0,1), the block comment at (1,0) and X1 at
        // (2,0) with the coil behind it. The expected cells in the tests below rest on this
        // layout.
        Place(Data(), CLDElement::Inst, 0, 1, QStringLiteral("BMOV D0 D100 10"), 4);
    }
    void TearDown() override {
        // The document goes first, while the verifier, the hub and the IDE are still there.
        doc.reset();
        CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_FIND);
        theApp.ReleaseILVerifier();
        theApp.SetDataCenter(nullptr);
        ApplyLDGridMetrics({});
        EXPECT_EQ(StopIde(), 0);
        IdeFixture::TearDown();
    }
    CLDData& Data() { return *doc->GetLDData(); }
    // The cells of the find page, in order.
    std::vector<std::pair<int, int>> FindPage() {
        // Reads the page and then empties it, so it can be called once per search. A second call
        // gives an empty list.
        std::vector<std::pair<int, int>> cells;
        CErrorCenter* store = CErrorCenter::Instance();
        for (int i = 0; i < store->GetMessageCount(ERROR_PAGE_FIND); ++i) {
            tagErrorMessage record;
            store->GetStoredMessage(i, ERROR_PAGE_FIND, record);
            cells.emplace_back(record.nLadderRow, record.nLadderCol);
        }
        store->ClearMessage(ERROR_PAGE_FIND);
        return cells;
    }
    std::optional<std::pair<int, int>> From(int row, int col, const QString& text, bool forward) {
        // The coordinate is meaningful only after a successful search, so a miss is returned as no
        // value instead of (-1,-1).
        tagCoordinate hit(-1, -1);
        if (!doc->FindFrom(row, col, hit, text, forward, false, true))
            return std::nullopt;
        return std::pair{hit.nRow, hit.nCol};
    }

    CDataManageCenter hub;
    std::unique_ptr<CLDDoc> doc = std::make_unique<CLDDoc>(); // no view
};

using Cell = std::pair<int, int>;

// BMOV D0 D100 10 covers D0 to D9 and D100 to D109. D5 is therefore a hit although the text does
// not contain it, and D10 is none although D100 begins with it. The search does not wrap: D5
// sought forward from (0,2) is not found, while backward from (2,5) it is.
TEST_F(LDFindTest, FindsCellsInRowOrderFromTheStartCellOn) {
    const struct {
        int row, col;
        const char* text;
        bool forward;
        std::optional<Cell> hit;
    } cases[] = {
        {0, 1, "D5", true, Cell{0, 1}}, // the start cell itself; D5 is inside the BMOV block
        {0, 2, "D5", true, std::nullopt},  {2, 5, "D5", false, Cell{0, 1}},
        {0, 0, "X1", true, Cell{2, 0}}, // the block comment is no hit
        {2, 0, "X0", true, std::nullopt},  {2, 0, "X0", false, Cell{0, 0}},
        {0, 0, "D10", true, std::nullopt}, // D10 lies outside both blocks
        {0, 0, "", true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(From(c.row, c.col, c.text, c.forward), c.hit)
            << c.text << " from " << c.row << "," << c.col;
    // Searching changes nothing, so it must leave no undo step.
    EXPECT_TRUE(doc->GetHistory().GetUndoCount() == 0);
}

// Lower-case "x" finds the contacts X0 and X1 in the first call. The block comment in row 1 also
// contains an X but is not reported.
TEST_F(LDFindTest, WholeProgramReportsEveryHitInOrder) {
    EXPECT_EQ(doc->FindInProgram(QStringLiteral("x"), true, false, false, QStringLiteral("Main.LD"), true),
              2);
    EXPECT_EQ(FindPage(), (std::vector<Cell>{{0, 0}, {2, 0}}));
    EXPECT_EQ(doc->FindInProgram(QStringLiteral("D"), false, false, false, QStringLiteral("Main.LD"), true),
              1);
    // D occurs several times in the BMOV line, yet the count is 1, because a hit is a cell and not
    // an occurrence.
    EXPECT_EQ(FindPage(), (std::vector<Cell>{{0, 1}}));
    EXPECT_EQ(doc->FindInProgram(QStringLiteral("x"), true, true, false, QStringLiteral("Main.LD"), false),
              0);
    EXPECT_TRUE(FindPage().empty());
}

// The ladder is saved and then searched by its path instead of through the open document. D105
// lies inside the target block D100 to D109, so the block rule has to work on the loaded file too
// and lead to the same cell.
TEST_F(LDFindTest, ClosedLadderUnitsAreSearchedTheSameWay) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Main.LD"));
    ASSERT_TRUE(Data().SaveFile(path));
    RegisterLadderFind();
    EXPECT_EQ(FindInProgramFile(QStringLiteral("D105"), true, false, true, path, false, true, false), 1);
    ASSERT_EQ(FindPage(), (std::vector<Cell>{{0, 1}}));
}

// Works on plain text, so neither the IDE nor a document is needed. Without whole words D1 is also
// replaced at the start of D10, which gives D20.
TEST(LDReplaceInTextTest, ReplacesWordsAndStructureRoots) {
    // In "MOV D1 D11" the second operand becomes D1x and the search resumes at the remaining 1,
    // giving D1x1. Looking again inside the replacement would find D1 without end. The INV row
    // shows that the instruction name itself is not replaced, and an empty search or replacement
    // text leaves the line as it was.
    const struct {
        const char* text;
        const char* find;
        const char* replacement;
        bool matchCase, wholeWord;
        const char* result;
    } cases[] = {
        {"MOV D1 D10", "D1", "D2", false, true, "MOV D2 D10"},
        {"MOV D1 D10", "D1", "D2", false, false, "MOV D2 D20"},
        {"MOV d1  D10", "D1", "D2", false, true, "MOV D2 D10"}, // runs of blanks become one
        {"MOV d1 D10", "D1", "D2", true, true, "MOV d1 D10"},
        {"MOV A.B D0", "A", "C", false, true, "MOV C.B D0"},
        {"MOV A.B D0", "B", "C", false, true, "MOV A.B D0"}, // a member name is no match
        {"MOV Arr[i].x D0", "I", "j", false, true, "MOV Arr[j].x D0"},
        {"MOV D1 D11", "D1", "D1x", false, false, "MOV D1x D1x1"}, // the search goes on behind a replacement
        {"INV", "INV", "X", false, false, "INV"},
        {"MOV D1 D10", "", "D2", false, false, "MOV D1 D10"},
        {"MOV D1 D10", "D1", "", false, false, "MOV D1 D10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLDDoc::ReplaceInText(c.text, c.find, c.replacement, c.matchCase, c.wholeWord), c.result)
            << c.text << " " << c.find;
}

TEST_F(LDFindTest, ReplaceAllSkipsRefusedLinesInOneStep) {
    // Placed straight into the data, below the drawn rows, so the undo history is still empty when
    // the replacing starts.
    Place(Data(), CLDElement::Inst, 3, 1, QStringLiteral("MOV D1 D10"), 3);
    Place(Data(), CLDElement::Inst, 4, 1, QStringLiteral("MOV K5 D1"), 3); // MOV K5 K1 is refused
    Place(Data(), CLDElement::Inst, 5, 1, QStringLiteral("ADD D1 D2 D3"), 4);
    const GridSnapshot before = Snapshot(Data());
    // Two of the three new lines change. The BMOV line stays out of the count, since D0 and D100
    // are not the whole word D1.
    EXPECT_EQ(doc->ReplaceAll(QStringLiteral("D1"), QStringLiteral("K1"), false, true), 2);
    EXPECT_EQ(doc->GetElemByCoor(3, 1)->m_strText, QStringLiteral("MOV K1 D10"));
    EXPECT_EQ(doc->GetElemByCoor(4, 1)->m_strText, QStringLiteral("MOV K5 D1"));
    EXPECT_EQ(doc->GetElemByCoor(5, 1)->m_strText, QStringLiteral("ADD K1 D2 D3"));
    // A refused line is passed over without a message box, unlike in ReplaceAt with its report.
    EXPECT_TRUE(Dialogs().Boxes().empty());
    EXPECT_EQ(doc->GetHistory().GetUndoCount(), 1);
    EXPECT_TRUE(doc->IsContentModified());
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Snapshot(Data()), before);
    EXPECT_EQ(doc->ReplaceAll(QStringLiteral("D77"), QStringLiteral("D78"), false, true), 0);
    // The undo above took back the single step, and a replacement without a match must not add a
    // new one.
    EXPECT_EQ(doc->GetHistory().GetUndoCount(), 0);
}

// The return value tells three outcomes apart: 0 for nothing to replace, 1 for a line the verifier
// refused and 2 for a replaced one. The block comment does contain D5 and is searched without
// whole words, so its 0 comes from the kind of element and not from the text.
TEST_F(LDFindTest, ReplaceAtReportsARefusalAndLeavesTheElement) {
    Place(Data(), CLDElement::Inst, 3, 1, QStringLiteral("MOV K5 D1"), 3);
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(doc->ReplaceAt(3, 1, QStringLiteral("D1"), QStringLiteral("K1"), false, true, true), 1);
    EXPECT_EQ(Dialogs().Boxes().size(), 1u);
    EXPECT_EQ(doc->GetElemByCoor(3, 1)->m_strText, QStringLiteral("MOV K5 D1"));
    // A block comment, an empty cell and an unchanged line replace nothing.
    EXPECT_EQ(doc->ReplaceAt(1, 0, QStringLiteral("D5"), QStringLiteral("D6"), false, false, true), 0);
    EXPECT_EQ(doc->ReplaceAt(9, 9, QStringLiteral("D5"), QStringLiteral("D6"), false, false, true), 0);
    EXPECT_EQ(doc->ReplaceAt(0, 0, QStringLiteral("X9"), QStringLiteral("X8"), false, true, true), 0);
    // A contact keeps its kind and takes the new operand, as its own step.
    EXPECT_EQ(doc->ReplaceAt(0, 0, QStringLiteral("X0"), QStringLiteral("X7"), false, true, true), 2);
    // The text of a contact is its operand alone, without an instruction name.
    EXPECT_EQ(doc->GetElemByCoor(0, 0)->m_strText, QStringLiteral("X7"));
    // One step in total: neither the refusal nor the attempts that returned 0 left anything in the
    // history.
    EXPECT_EQ(doc->GetHistory().GetUndoCount(), 1);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
