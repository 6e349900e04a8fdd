/*
 * Checks how an instruction with named parameters is drawn as a box: its size, the shapes it is
 * made of, which parameter lies under the mouse, and the values shown while monitoring. Box files
 * such an instruction and Build has it create its shapes, which are then searched by text,
 * rectangle or line. Building also sets the widths of the box and its sides, so hit tests and
 * positions derived from them come after it. In the direction list 0 is an input on the left, 1 an
 * output on the right, and 2 an in/out pin on the left.
 */
#include "ldshapetest.h"
#include "ldtesthelpers.h"

#include "baslet/core/checkresult.h"
#include "baslet/elements/softaddrmap.h"

using namespace ldshapetest;
using ZQM_SHAPE::CShapeRect;
using ZQM_SHAPE::CShapeText;

namespace {

// Boxes sit in column 0 with their top at 0: the area starts at x 30 and the first parameter line of each
// side at y 35 (graph 14 + text 20 + 1).
class LdFuncBlockBox : public LadderFixture {
protected:
    // The two lists run in parallel, with one entry for each operand in the text. For a CALL the
    // first entry belongs to the called name, which is why its parameter name is empty.
    CLDElementPtr Box(const QString& text, const QList<uint32_t>& io, const QStringList& names) {
        CLDElementPtr elem = ldtest::Put(data, CLDElement::Inst, 0, 0, text);
        elem->m_nTop = 0;
        elem->m_bHasParam = 1;
        elem->m_arrParamIO = io;
        elem->m_arrParamName = names;
        return elem;
    }
    const ZQM_SHAPE::CShapeList* Build(const CLDElementPtr& elem, EnumViewMode mode = VIEW_EDIT) {
        // The view mode matters for the layout too: monitoring makes the sides wider to leave room
        // for values.
        elem->CreateShapeList(nullptr, nullptr, mode);
        return elem->GetShapeList();
    }
    // Copies the rectangles in drawing order, so the result does not depend on the list after a
    // later Build.
    static std::vector<QRect> RectsOf(const ZQM_SHAPE::CShapeList* list) {
        std::vector<QRect> out;
        for (const auto* rect : ShapesOf<CShapeRect>(list))
            out.push_back(rect->GetRect());
        return out;
    }
};

} // namespace

TEST_F(LdFuncBlockBox, SizeFromTitleAndParameterNames) {
    const CLDElementPtr box = Box(
        QStringLiteral("ADDFB D0 D1 D2 D3"), {0, 0, 2, 1},
        {QStringLiteral("In1"), QStringLiteral("In2"), QStringLiteral("LongInput"), QStringLiteral("Out")});
    int rows = 0;
    // Rows: "    In1Out", "    In2", "    LongInput".
    EXPECT_EQ(box->GetParamNameMaxLen(rows, 0), 13);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(box->GetParamNameMaxLen(rows, 3), 7);
    EXPECT_EQ(rows, 1);

    // Title "ADDFB" + 8 = 13 characters either way.
    box->UpdateFbSize();
    // 13 characters of 7 pixels are 91, which takes 2 columns of 80; one more column makes 3.
    EXPECT_EQ(box->m_nWidth, (13 * 7 + 79) / 80 + 1);
    // Three parameter lines of 2 * 14 pixels, the text height 20 and the graph height 14 add up to
    // 118, which rounds up to 2 rows of 63.
    EXPECT_EQ(box->m_nRowSpan, (63 + 2 * 14 * 3 + 20 + 14 - 1) / 63);
    // Before the editor sets its metrics the default font's are used: text 17, char 6, column 90, graph 12.
    SetGrid(true);
    box->UpdateFbSize();
    // 13 characters of 6 pixels are 78 and fit one column of 90, so the width is 1 + 1.
    EXPECT_EQ(box->m_nWidth, 2);
    EXPECT_EQ(box->m_nRowSpan, (54 + 2 * 12 * 3 + 17 + 12 - 1) / 54);
}

TEST_F(LdFuncBlockBox, CallBoxGeometryAndHits) {
    const CLDElementPtr call = Box(QStringLiteral("CALL SUB1 D0 D1"), {0, 0, 1},
                                   {QString(), QStringLiteral("x"), QStringLiteral("y")});
    call->m_nRowSpan = 1;
    const auto* list = Build(call);
    // Title "SUB1": 12 characters = 84 pixels, one column of 80 rounded up to 160; both sides 8 characters.
    EXPECT_EQ(call->m_nFbWidth, 160);
    EXPECT_EQ(call->m_nFbLeft, 56);
    EXPECT_EQ(call->m_nFbRightWidth, 56);
    // 56 + 160 + 56 = 272 pixels round up to 4 columns of 80, so the area runs from x 30 to 350.
    EXPECT_EQ(call->m_nWidth, 4);
    const std::vector<QRect> rects = RectsOf(list);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], GdiRect(32, 2, 349, 60)); // background
    // The left edge is 30 + 56 = 86 and the right edge 86 + 160 = 246.
    EXPECT_EQ(rects[1], GdiRect(86, 3, 246, 58)); // the box: one row, so down to the area's bottom - 2
    const auto* title = TextOf(list, QStringLiteral("SUB1"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetRect(), GdiRect(90, 5, 242, 19));
    EXPECT_EQ(title->GetFont(), pool.GetFont(23));
    ASSERT_NE(TextOf(list, QStringLiteral("Execute")), nullptr);
    EXPECT_EQ(TextOf(list, QStringLiteral("Execute"))->GetFormat(), Fmt(36));
    ASSERT_NE(TextOf(list, QStringLiteral("D0")), nullptr);
    EXPECT_EQ(TextOf(list, QStringLiteral("D0"))->GetRect(), GdiRect(32, 35, 72, 49));
    EXPECT_EQ(TextOf(list, QStringLiteral("D0"))->GetFormat(), Fmt(38));
    ASSERT_NE(TextOf(list, QStringLiteral("D1")), nullptr);
    EXPECT_EQ(TextOf(list, QStringLiteral("D1"))->GetRect(), GdiRect(260, 35, 348, 49));
    EXPECT_EQ(TextOf(list, QStringLiteral("y"))->GetFormat(), Fmt(8246));
    const std::vector<Segment> lines = LinesOf(list);
    EXPECT_EQ(lines.front(), Seg(30, 28, 86, 28)); // lead line to the enable input
    // The stubs sit at the middle of the first parameter line, 35 + 7 = 42, and reach 12 pixels
    // out from either edge of the box.
    EXPECT_NE(std::find(lines.begin(), lines.end(), Seg(86, 42, 74, 42)), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), Seg(246, 42, 258, 42)), lines.end());

    struct Hit {
        QPoint pt;
        bool inner;
        int index;
    };
    // Index 0 is the title, and the others are positions in the parameter lists. Without inner the
    // operands beside the box are hit, with inner the names inside it, so the point (100, 40)
    // gives -1 or 1.
    const Hit hits[] = {
        {{100, 10}, false, 0}, {{50, 40}, false, 1}, {{300, 40}, false, 2}, {{100, 40}, false, -1},
        {{100, 40}, true, 1},  {{240, 40}, true, 2}, {{50, 60}, false, -1},
    };
    for (const Hit& h : hits) {
        // Packs the point into one number, (50, 40) as 50040. The inner flag is not part of it, so
        // both cases at (100, 40) print the same value.
        SCOPED_TRACE(h.pt.x() * 1000 + h.pt.y());
        EXPECT_EQ(call->GetMouseIndex(h.pt, h.inner, nullptr), h.index);
    }
    QRect hit;
    ASSERT_EQ(call->GetMouseIndex(QPoint(50, 40), false, &hit), 1);
    // The left side, x 30 to 86, and the text line, y 35 to 49, each grown by 2 pixels all round.
    EXPECT_EQ(hit, GdiRect(28, 33, 88, 51));

    const CLDElementPtr plain = ldtest::Put(data, CLDElement::Inst, 1, 0, QStringLiteral("MOV D0 D1"));
    EXPECT_EQ(plain->GetMouseIndex(QPoint(50, 40), false, nullptr), -1);
}

TEST_F(LdFuncBlockBox, FunctionBlockLinesCountFromOne) {
    const CLDElementPtr ton = Box(QStringLiteral("TON T0 K10 M0"), {0, 0, 1},
                                  {QStringLiteral("IN"), QStringLiteral("PT"), QStringLiteral("Q")});
    Build(ton);
    // Inputs at rows 35 and 63, the output at 35.
    EXPECT_EQ(ton->GetMouseIndex(QPoint(40, 40), false, nullptr), 1);
    EXPECT_EQ(ton->GetMouseIndex(QPoint(40, 70), false, nullptr), 2);
    // The 40 is the area's left edge at 30 plus 10, so the point lies 10 pixels right of the box.
    // The output is on the same line as IN but counts after both inputs.
    EXPECT_EQ(ton->GetMouseIndex(QPoint(ton->m_nFbLeft + ton->m_nFbWidth + 40, 40), false, nullptr), 3);
}

TEST_F(LdFuncBlockBox, MoveBoxSaysEnable) {
    const CLDElementPtr move =
        Box(QStringLiteral("MC_Move A0 D0"), {0, 0}, {QStringLiteral("Axis"), QStringLiteral("Pos")});
    const auto* list = Build(move);
    EXPECT_NE(TextOf(list, QStringLiteral("Enable")), nullptr);
    EXPECT_EQ(TextOf(list, QStringLiteral("Execute")), nullptr);
    // Was 1 when the box was filed; building the shapes changes it for this instruction.
    EXPECT_EQ(move->m_bHasParam, 2);
}

TEST_F(LdFuncBlockBox, UnplacedOperandIsRed) {
    // A green text colour, so that the red of the unplaced operand cannot come from the setting.
    Set<unsigned long>("clrLDText", 0x00FF00);
    const CLDElementPtr box =
        Box(QStringLiteral("TON ?? T1"), {0, 1}, {QStringLiteral("IN"), QStringLiteral("Q")});
    const auto* list = Build(box);
    ASSERT_NE(TextOf(list, QStringLiteral("??")), nullptr);
    EXPECT_EQ(TextOf(list, QStringLiteral("??"))->GetColour(), QColor(255, 0, 0));
    EXPECT_EQ(TextOf(list, QStringLiteral("T1"))->GetColour(), QColor(0, 255, 0));
}

TEST_F(LdFuncBlockBox, EmptyOperandsShowPlaceholders) {
    const CLDElementPtr box =
        Box(QStringLiteral("TON - D1"), {0, 1}, {QStringLiteral("IN"), QStringLiteral("Q")});
    // Title "TON": 11 characters, one column; both sides 8 characters wide in editing.
    auto rects = RectsOf(Build(box));
    // The first two rectangles are the background and the box; the third is the placeholder for
    // the operand "-". D1 has a text and gets none.
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[2], GdiRect(46, 35, 72, 49));
    // Monitoring widens the sides by 16 characters and the placeholder to 16 characters.
    rects = RectsOf(Build(box, VIEW_MONITOR));
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(box->m_nFbLeft, 7 * 20);
    // The box starts at 30 + 140 = 170. The placeholder ends 11 pixels before it and is 16 * 7 =
    // 112 wide.
    EXPECT_EQ(rects[2], GdiRect(170 - 11 - 112, 35, 159, 49));
}

TEST_F(LdFuncBlockBox, MonitoredValuesBesideTheOperands) {
    const CLDElementPtr box =
        Box(QStringLiteral("TON T0 D1"), {0, 1}, {QStringLiteral("IN"), QStringLiteral("Q")});
    tagCheckResult check;
    // Four parallel lists with one entry for each operand; RecreateAddrList builds the watched
    // addresses from them.
    check.lstOperands = {QStringLiteral("T0"), QStringLiteral("D1")};
    check.lstDataTypes = {4, 4};
    check.lstSkipFlags = {0, 0};
    check.lstOperandKinds = {0, 0};
    ASSERT_EQ(box->RecreateAddrList(check, nullptr, nullptr, nullptr), 1);
    CSoftAddrMap map;
    box->PutIntoBuffer(&map);
    // Plays the part of the monitor: the box has entered its addresses in the map, the values are
    // filled in here by name, and GetFromBuffer then takes them back. The shapes have to be built
    // after that to show them.
    for (auto& [key, entry] : map) {
        entry->m_strValue =
            entry->m_strName == QLatin1String("T0") ? QStringLiteral("5") : QStringLiteral("7");
        entry->m_bUpdated = 1;
    }
    box->GetFromBuffer(&map, nullptr);
    const auto* list = Build(box, VIEW_MONITOR);
    // Sides of 22 characters (154 pixels), box 80, area 5 columns: 30 to 430; box 184 to 264.
    EXPECT_EQ(box->m_nWidth, 5);
    // An input's value sits at the right end of its span, an output's at the left end.
    ASSERT_NE(TextOf(list, QStringLiteral("5")), nullptr);
    // Ends 14 pixels left of the box edge at 184 and is 16 * 7 = 112 wide; the operand's name gets
    // what is left of the side.
    EXPECT_EQ(TextOf(list, QStringLiteral("5"))->GetRect(), GdiRect(58, 35, 170, 49));
    EXPECT_EQ(TextOf(list, QStringLiteral("T0"))->GetRect(), GdiRect(32, 35, 58, 49));
    ASSERT_NE(TextOf(list, QStringLiteral("7")), nullptr);
    // Mirrors the input: it starts 14 pixels right of the box edge at 264, and the name follows at
    // 390.
    EXPECT_EQ(TextOf(list, QStringLiteral("7"))->GetRect(), GdiRect(278, 35, 390, 49));
    EXPECT_EQ(TextOf(list, QStringLiteral("7"))->GetFormat(), Fmt(37));
    EXPECT_EQ(TextOf(list, QStringLiteral("D1"))->GetRect(), GdiRect(390, 35, 428, 49));
}

TEST_F(LdFuncBlockBox, InOutPinHasItsHook) {
    const CLDElementPtr box = Box(QStringLiteral("FB D0"), {2}, {QStringLiteral("IO")});
    const auto* list = Build(box);
    // Read after Build, which sets m_nFbLeft.
    const int bl = 30 + box->m_nFbLeft;
    const std::vector<Segment> lines = LinesOf(list);
    // The pin runs 6 pixels out from the left edge, then turns back down to the right by 3, which
    // forms the hook.
    EXPECT_NE(std::find(lines.begin(), lines.end(), Seg(bl, 45, bl - 6, 45)), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), Seg(bl - 6, 45, bl - 3, 48)), lines.end());
}
