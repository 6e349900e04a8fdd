/*
 * Checks the shapes, colours, texts and tooltips of ladder elements against pixel positions worked
 * out from the test grid. Tests take an element from Make and mostly read the shape list that
 * Build returns. Tests on live values call Poll before Build, because values and force states have
 * to be in the element when its list is made. Others paint into a QImage through Draw and look at
 * pixels. The fixture sets up the colour pool and the settings afresh for each test.
 */
#include "ldshapetest.h"
#include "ldtesthelpers.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/softaddr.h"
#include "baslet/elements/softaddrmap.h"

#include <QPainter>

using namespace ldshapetest;
using ZQM_SHAPE::CShapeArc;
using ZQM_SHAPE::CShapeLine;
using ZQM_SHAPE::CShapeRect;
using ZQM_SHAPE::CShapeText;
using ZQM_SHAPE::CShapeTransImage;

namespace {

// Every element sits in column 1 with its top at 100: the symbol band runs from 121 to 135, the cell
// from x 110 to 190, so cx = 150 and cy = 128.
constexpr int kTop = 100;

// Holds elements at a known place, so expected numbers follow from the grid: column 1 starts at 30
// + 80 = 110 and the next ones at 190 and 270. Changing a Grid constant shifts the expected
// rectangles.
class LdShapes : public LadderFixture {
protected:
    CLDElementPtr Make(CLDElement::EnumElemType kind, const QString& text = {}, int width = 1) {
        CLDElementPtr elem = ldtest::Put(data, kind, 0, 1, text, width);
        elem->m_nTop = kTop;
        return elem;
    }
    // The returned pointer is borrowed from the element: keep the element alive while reading it,
    // and fetch the shapes anew after another Build of the same element.
    const ZQM_SHAPE::CShapeList* Build(const CLDElementPtr& elem, EnumViewMode mode = VIEW_EDIT,
                                       CLVTList* locals = nullptr) {
        elem->CreateShapeList(locals, nullptr, mode);
        return elem->GetShapeList();
    }
    // Monitors the element's operands and hands it the polled values.
    void Poll(const CLDElementPtr& elem, const QStringList& operands, const QList<std::uint16_t>& types,
              const QStringList& values, CForceTable* forces = nullptr) {
        // Plays one monitoring cycle: the check result gives the element its address list,
        // PutIntoBuffer enters those addresses in a map, the map gets its values, and
        // GetFromBuffer takes them back together with the force table.
        tagCheckResult check;
        check.lstOperands = operands;
        check.lstDataTypes = types;
        for (qsizetype i = 0; i < operands.size(); ++i) {
            check.lstSkipFlags.append(0);
            check.lstOperandKinds.append(0);
        }
        // A failure here leaves Poll but not the calling test, which then goes on with an element
        // that got no values.
        ASSERT_EQ(elem->RecreateAddrList(check, nullptr, nullptr, nullptr), 1);
        CSoftAddrMap map;
        elem->PutIntoBuffer(&map);
        qsizetype i = 0;
        // Values are dealt out in the map's own order, not in operand order, so with several
        // operands the caller has to list them that way. A value missing from the list becomes an
        // empty string.
        for (auto& [key, entry] : map) {
            entry->m_strValue = values.value(i++);
            entry->m_bUpdated = 1;
        }
        elem->GetFromBuffer(&map, forces);
    }
};

} // namespace

TEST_F(LdShapes, SymbolsFollowTheirKind) {
    struct Case {
        CLDElement::EnumElemType kind;
        std::vector<Segment> lines;
    };
    // The bars stand at 150 - 8 = 142 and 150 + 8 = 158 and reach five pixels above and below cy.
    // The leads join them to the cell edges.
    const std::vector<Segment> contact = {Seg(110, 128, 142, 128), Seg(158, 128, 190, 128),
                                          Seg(142, 123, 142, 133), Seg(158, 123, 158, 133)};
    std::vector<Segment> closed = contact;
    closed.push_back(Seg(158, 123, 142, 133));
    // The tips of a step lie 16 pixels either side of cx, at 134 and 166, and two strokes run from
    // each tip to the x where a contact has its bar.
    const std::vector<Segment> step = {Seg(110, 128, 134, 128), Seg(166, 128, 190, 128),
                                       Seg(134, 128, 142, 123), Seg(134, 128, 142, 133),
                                       Seg(166, 128, 158, 123), Seg(166, 128, 158, 133)};
    // The order of the segments counts too, as the vectors are compared entry by entry. A vertical
    // line starts at cy and runs one cell height down, 128 + 60 = 188.
    const std::vector<Case> cases = {
        {CLDElement::ContactOn, contact},
        {CLDElement::ContactOff, closed},
        {CLDElement::Step, step},
        {CLDElement::Coil, {Seg(110, 128, 138, 128)}},
        {CLDElement::HLine, {Seg(110, 128, 190, 128)}},
        {CLDElement::Reverse, {Seg(110, 128, 190, 128), Seg(145, 133, 155, 123)}},
        {CLDElement::Compare,
         {Seg(110, 128, 113, 128), Seg(187, 128, 190, 128), Seg(113, 123, 113, 133),
          Seg(187, 123, 187, 133)}},
        {CLDElement::VLine, {Seg(110, 128, 110, 188)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const CLDElementPtr elem = Make(c.kind, QStringLiteral("M0"));
        const auto* list = Build(elem);
        EXPECT_EQ(LinesOf(list), c.lines);
        for (const auto* line : ShapesOf<CShapeLine>(list))
            EXPECT_EQ(line->GetPen(), pool.GetPen(37));
        // The background comes first, except for vertical lines.
        const auto* back = dynamic_cast<const CShapeRect*>(list->GetAt(0));
        if (c.kind == CLDElement::VLine) {
            EXPECT_EQ(back, nullptr);
        } else {
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->GetRect(), GdiRect(112, 102, 189, 160));
            EXPECT_EQ(back->GetBrush(), pool.GetBrush(25)); // a new element
        }
    }
}

TEST_F(LdShapes, CoilArcsAndStepLetter) {
    const CLDElementPtr coil = Make(CLDElement::Coil, QStringLiteral("Y0"));
    const auto arcs = ShapesOf<CShapeArc>(Build(coil));
    ASSERT_EQ(arcs.size(), 2u);
    // Both arcs are cut from circles in 20-pixel squares, centred on x 148 and 152. The left one
    // runs from top to bottom and the right one from bottom to top, so both turn counterclockwise
    // on screen and bulge outward. Swapping the two points of an arc would draw the long way round
    // instead.
    EXPECT_EQ(arcs[0]->GetRect(), GdiRect(138, 118, 158, 138));
    EXPECT_EQ(arcs[0]->GetStart(), QPoint(141, 121));
    EXPECT_EQ(arcs[0]->GetEnd(), QPoint(141, 135));
    EXPECT_EQ(arcs[1]->GetRect(), GdiRect(142, 118, 162, 138));
    EXPECT_EQ(arcs[1]->GetStart(), QPoint(159, 135));
    EXPECT_EQ(arcs[1]->GetEnd(), QPoint(159, 121));

    // Drawn, the coil reads as "( )": each side a shallow stroke nearly as tall as the symbol band, with
    // the lead line ending at the left one.
    coil->m_bNewMark = 0;
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    coil->Draw(&painter, VIEW_EDIT, nullptr, nullptr, 0, 0);
    painter.end();
    const QRgb ink = pool.GetPen(37)->color().rgb();
    for (const auto& [from, to] : {std::pair{138, 142}, std::pair{158, 162}}) {
        // The start values lie outside the scanned rows: a side without ink keeps 200 and -1 and
        // fails both checks.
        int top = 200, bottom = -1;
        for (int x = from; x <= to; ++x) {
            for (int y = 110; y < 150; ++y) {
                if (image.pixel(x, y) == ink) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        SCOPED_TRACE(from);
        EXPECT_LE(top, 122);
        EXPECT_GE(bottom, 134);
    }
    for (int x = 143; x <= 157; ++x)
        EXPECT_NE(image.pixel(x, 128), ink) << "nothing between the two sides at " << x;

    const CLDElementPtr step = Make(CLDElement::Step, QStringLiteral("S20"));
    step->m_byState = 2;
    const auto* letter = TextOf(Build(step), QStringLiteral("S"));
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->GetRect(), GdiRect(143, 123, 159, 133));
    EXPECT_EQ(letter->GetFont(), pool.GetFont(23));
    EXPECT_EQ(letter->GetColour(), pool.GetPen(39)->color());
}

TEST_F(LdShapes, EdgeTrianglesGrowWithTheState) {
    const CLDElementPtr rising = Make(CLDElement::ContactOnP, QStringLiteral("X0"));
    auto polygons = ShapesOf<ZQM_SHAPE::CShapePolygon>(Build(rising));
    ASSERT_EQ(polygons.size(), 1u);
    // In its initial state the triangle is 3 pixels high and reaches 3 to each side of cx. The
    // falling one below is in state 1 and measures 4: tip at 134, base at 130 from x 146 to 154.
    EXPECT_EQ(polygons[0]->GetPoints(), QPolygon({QPoint(150, 123), QPoint(147, 126), QPoint(153, 126)}));
    EXPECT_EQ(polygons[0]->GetBrush(), pool.GetBrush(32));

    const CLDElementPtr falling = Make(CLDElement::ContactDown);
    falling->m_byState = 1;
    const auto* list = Build(falling);
    polygons = ShapesOf<ZQM_SHAPE::CShapePolygon>(list);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0]->GetPoints(), QPolygon({QPoint(150, 134), QPoint(146, 130), QPoint(154, 130)}));
    EXPECT_EQ(polygons[0]->GetPen(), pool.GetPen(42));
    EXPECT_EQ(polygons[0]->GetBrush(), pool.GetBrush(33));
    // A falling pulse has no operand texts.
    EXPECT_TRUE(ShapesOf<CShapeText>(list).empty());
}

TEST_F(LdShapes, WatchRectanglesFollowTheValue) {
    struct Case {
        CLDElement::EnumElemType kind;
        const char* operand;
        std::uint16_t type;
        const char* value;
        bool shown;
    };
    // For type 1 the text ON or OFF decides, and ContactOff turns the result round. With type 575
    // the value is a number: 1 and 3 show the rectangle, 2 does not, which fits its lowest bit.
    // D100.5 looks at bit 5: 32 is 100000 in binary and has it set, 31 is 11111 and has not. The
    // literal with the control character is split because the digit 3 would otherwise be read as
    // part of the hex escape.
    const Case cases[] = {
        {CLDElement::ContactOn, "M0", 1, "ON", true},
        {CLDElement::ContactOn, "M0", 1, "OFF", false},
        {CLDElement::ContactOff, "M0", 1, "OFF", true},
        {CLDElement::ContactOff, "M0", 1, "ON", false},
        {CLDElement::ContactOn, "M0", 575, "1", true},
        {CLDElement::ContactOn, "M0", 575,
         "\x1E"
         "3",
         true},
        {CLDElement::ContactOn, "M0", 575, "2", false},
        {CLDElement::ContactOn, "D100.5", 1, "32", true},
        {CLDElement::ContactOn, "D100.5", 1, "31", false},
        {CLDElement::Step, "S20", 1, "ON", true},
        {CLDElement::Coil, "Y0", 1, "ON", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(int(c.kind)).arg(c.operand).arg(c.value).toStdString());
        const CLDElementPtr elem = Make(c.kind, QString::fromLatin1(c.operand));
        Poll(elem, {QString::fromLatin1(c.operand)}, {c.type}, {QString::fromLatin1(c.value)});
        const auto* list = Build(elem, VIEW_MONITOR);
        // Index 0 is the background, and the watch rectangle follows it, ahead of the symbol's
        // lines. When it is absent, index 1 holds another type of shape and the cast gives null.
        const auto* watch = dynamic_cast<const CShapeRect*>(list->GetAt(1));
        EXPECT_EQ(watch != nullptr, c.shown);
        if (!watch)
            continue;
        EXPECT_EQ(watch->GetPen(), pool.GetPen(1));
        EXPECT_EQ(watch->GetBrush(), pool.GetBrush(30));
        EXPECT_EQ(watch->GetRect(),
                  c.kind == CLDElement::Coil ? GdiRect(141, 123, 159, 133) : GdiRect(142, 123, 158, 133));
        // Editing never shows it.
        EXPECT_EQ(dynamic_cast<const CShapeRect*>(Build(elem, VIEW_EDIT)->GetAt(1)), nullptr);
    }
}

TEST_F(LdShapes, OperandColumnsAndEllipsis) {
    const QString forty(40, QLatin1Char('A'));
    struct Case {
        int maxCol; // -1: setting missing
        int wide;
        int columns;
        unsigned format;
    };
    // A setting of 0 gives one column and 1 gives two, while 9 ends up with the same two as a
    // missing setting. With 4 the text gets three columns and the format changes from 98344 to 41.
    // The last case reaches format 41 with two columns because AddLdWidth is on.
    const Case cases[] = {
        {-1, 0, 2, 98344}, {0, 0, 1, 98344}, {1, 0, 2, 98344}, {4, 0, 3, 41}, {9, 0, 2, 98344}, {1, 1, 2, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxCol * 10 + c.wide);
        // Settings outlive an iteration, so without this a value from the case before would still
        // apply where ParamerMaxCol is meant to be missing.
        CResourceCenter::m_pSimpleDatas->Clear();
        if (c.maxCol >= 0)
            Set<int>("ParamerMaxCol", c.maxCol);
        Set<int>("AddLdWidth", c.wide);
        const CLDElementPtr elem = Make(CLDElement::ContactOn, forty);
        // Has to run before Build: it sets the column counts and the element width from the
        // settings, and the text rectangle is then 80 pixels wide per column.
        ASSERT_EQ(elem->UpdateParamerCol(), 1);
        EXPECT_EQ(elem->m_arrParamCol, QList<uint32_t>{uint32_t(c.columns)});
        EXPECT_EQ(elem->m_nWidth, c.columns);
        const auto* text = TextOf(Build(elem), forty);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetRect(), QRect(110, 100, 80 * c.columns, 20));
        EXPECT_EQ(text->GetFormat(), Fmt(c.format));
    }
}

TEST_F(LdShapes, ColumnWidthsByKind) {
    Set<int>("ParamerMaxCol", 1);
    // Each part of the instruction has its own column count. MOV and D0 take one each, the twenty
    // characters take two, and the element width is the sum, 1 + 1 + 2 = 4.
    const CLDElementPtr mov =
        Make(CLDElement::Inst, QStringLiteral("MOV D0 ") + QString(20, QLatin1Char('B')));
    EXPECT_EQ(mov->UpdateParamerCol(), 1);
    EXPECT_EQ(mov->m_arrParamCol, (QList<uint32_t>{1, 1, 2}));
    EXPECT_EQ(mov->m_nWidth, 4);

    const CLDElementPtr line = Make(CLDElement::HLine, {}, 3);
    EXPECT_EQ(line->UpdateParamerCol(), 1);
    EXPECT_EQ(line->m_nWidth, 3);
    for (auto kind : {CLDElement::VLine, CLDElement::BlockComm}) {
        const CLDElementPtr elem = Make(kind, QStringLiteral("x"), 2);
        EXPECT_EQ(elem->UpdateParamerCol(), 0);
        EXPECT_EQ(elem->m_nWidth, 2);
    }
    // An element without operands keeps one column rather than vanishing.
    const CLDElementPtr empty = Make(CLDElement::ContactOn, {}, 2);
    EXPECT_EQ(empty->UpdateParamerCol(), 1);
    EXPECT_EQ(empty->m_nWidth, 1);
}

TEST_F(LdShapes, InstructionTextsValuesAndForceMarks) {
    const CLDElementPtr mov = Make(CLDElement::Inst, QStringLiteral("MOV D0 D10"), 3);
    // The forced address has the name and type of the polled operand, D0 and 4. The table is
    // filled before Poll because the element gets it through GetFromBuffer.
    CForceTable forces;
    forces.AddForceAddr(tagSoftAddr(QStringLiteral("D0"), 0, QString(), 4, 0));
    Poll(mov, {QStringLiteral("D0"), QStringLiteral("D10")}, {4, 4},
         {QStringLiteral("12"), QStringLiteral("-3")}, &forces);
    const auto* list = Build(mov, VIEW_MONITOR);
    const auto* mnemonic = TextOf(list, QStringLiteral("MOV"));
    ASSERT_NE(mnemonic, nullptr);
    // The three parts start at x 110, 190 and 270. Their names sit in the symbol band from y 120,
    // the polled values in the text band above it.
    EXPECT_EQ(mnemonic->GetRect(), QRect(110, 120, 80, 14));
    EXPECT_EQ(mnemonic->GetFormat(), Fmt(37));
    const auto* operand = TextOf(list, QStringLiteral("D10"));
    ASSERT_NE(operand, nullptr);
    EXPECT_EQ(operand->GetRect(), QRect(270, 120, 80, 14));
    EXPECT_EQ(operand->GetFormat(), Fmt(98340));

    // The forced D0 gets its mark at the left of its value column and its value moves right by a blank.
    const auto marks = ShapesOf<CShapeTransImage>(list);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->GetBitmap(), pool.GetObject(18));
    EXPECT_EQ(marks[0]->GetTopLeft(), QPoint(190, 101));
    const auto* forced = TextOf(list, QStringLiteral("12"));
    ASSERT_NE(forced, nullptr);
    // The blank is 16 pixels: 190 + 16 = 206, which leaves 80 - 16 = 64 of the column's width. The
    // unforced value further down keeps all 80.
    EXPECT_EQ(forced->GetRect(), QRect(206, 100, 64, 16));
    EXPECT_EQ(forced->GetFormat(), Fmt(40));
    EXPECT_EQ(forced->GetPen(), pool.GetPen(1));
    const auto* value = TextOf(list, QStringLiteral("-3"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetRect(), QRect(270, 100, 80, 16));

    // A comparison shows its operator without the leading LD.
    EXPECT_NE(TextOf(Build(Make(CLDElement::Compare, QStringLiteral("LD>= D0 K5"), 3)), QStringLiteral(">=")),
              nullptr);
}

TEST_F(LdShapes, ForceMarkSitsBesideTheSymbolClearOfTheName) {
    // The marks are 9 pixels square; the name takes the text band above the symbol.
    const QRect nameBand(110, kTop, Grid::gw, Grid::text);
    for (const auto kind : {CLDElement::ContactOn, CLDElement::ContactOff, CLDElement::ContactOnP,
                            CLDElement::ContactOnF, CLDElement::Step, CLDElement::Coil}) {
        SCOPED_TRACE(int(kind));
        const CLDElementPtr elem = Make(kind, QStringLiteral("M0"));
        CForceTable forces;
        forces.AddForceAddr(tagSoftAddr(QStringLiteral("M0"), 0, QString(), 1, 0));
        Poll(elem, {QStringLiteral("M0")}, {1}, {QStringLiteral("ON")}, &forces);
        const auto* list = Build(elem, VIEW_MONITOR);
        const auto marks = ShapesOf<CShapeTransImage>(list);
        ASSERT_EQ(marks.size(), 1u);
        // One position serves all six kinds. The mark covers x 168 to 176 and y 130 to 138, so it
        // lies below the right lead at y 128 and to the right of the step's tip at 166.
        EXPECT_EQ(marks[0]->GetTopLeft(), QPoint(168, 130));
        const QRect mark(marks[0]->GetTopLeft(), QSize(9, 9));
        EXPECT_FALSE(mark.intersects(nameBand));
        // The end points serve as rectangle corners. Normalizing is needed for slashes that run
        // from right to left, and the extra pixel right and down adds a margin. The right lead
        // then covers y 128 and 129, just clear of the mark at 130.
        for (const auto* line : ShapesOf<CShapeLine>(list))
            EXPECT_FALSE(
                mark.intersects(QRect(line->GetFrom(), line->GetTo()).normalized().adjusted(0, 0, 1, 1)));
        for (const auto* arc : ShapesOf<CShapeArc>(list))
            EXPECT_LT(arc->GetRect().right(), mark.left());
        EXPECT_TRUE(ShapesOf<CShapeTransImage>(Build(elem, VIEW_EDIT)).empty());
    }
}

TEST_F(LdShapes, OperandCommentsAndToolTips) {
    Set<long>("nElemCommentLine", 1);
    CLVTList locals;
    // The local is bound to D0 and the instruction names D0, so the comment is found through the
    // address, not through the name speed.
    locals.Add(std::make_unique<CLVTItem>(QStringLiteral("speed"), PARAM_IO_IN, 4, QStringLiteral("D0"),
                                          QStringLiteral("Motor speed")));
    const CLDElementPtr mov = Make(CLDElement::Inst, QStringLiteral("MOV D0 D10"), 3);
    const auto* comment = TextOf(Build(mov, VIEW_EDIT, &locals), QStringLiteral("Motor speed"));
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->GetRect(), GdiRect(191, 134, 271, 159));
    EXPECT_EQ(comment->GetFormat(), Fmt(32784)); // broken at words to the column, the last line elided
    // One tip for each column: mnemonic, D0, D10. They stem from the Build above, which was given
    // the locals, so GetToolTip depends on that call having run.
    EXPECT_EQ(mov->m_arrColTip, (QStringList{QString(), QStringLiteral("Motor speed"), QString()}));
    // Below the symbol band a column with a comment shows it; elsewhere the whole line.
    EXPECT_EQ(mov->GetToolTip(QPoint(200, 140)), QStringLiteral("Motor speed"));
    // x 280 lies in column (280 - 110) / 80 = 2, which has no tip. The next point is in column 1,
    // but its y of 130 is still above the end of the symbol band at 100 + 20 + 14 = 134.
    EXPECT_EQ(mov->GetToolTip(QPoint(280, 140)), QStringLiteral("MOV D0 D10"));
    EXPECT_EQ(mov->GetToolTip(QPoint(200, 130)), QStringLiteral("MOV D0 D10"));
}

TEST_F(LdShapes, CommentBlockLines) {
    const CLDElementPtr empty = Make(CLDElement::BlockComm, {}, 4);
    empty->m_nRowSpan = 2;
    const auto* list = Build(empty);
    const auto* placeholder = TextOf(list, QStringLiteral(" 210995"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetRect(), QRect(110, 100, 320, 20));
    EXPECT_EQ(placeholder->GetFormat(), Fmt(36));
    const auto images = ShapesOf<CShapeTransImage>(list);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->GetBitmap(), pool.GetObject(29));
    EXPECT_EQ(images[0]->GetTopLeft(), QPoint(109 - 19, 101));
    const auto rects = ShapesOf<CShapeRect>(list);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1]->GetRect(), GdiRect(109, 100, 430, 141));
    EXPECT_EQ(rects[1]->GetBrush(), pool.GetBrush(31));

    const CLDElementPtr three = Make(CLDElement::BlockComm, QStringLiteral("one\r\ntwo\r\nthree"), 4);
    three->m_nRowSpan = 2;
    // Fold state 1 swaps bitmap 29 for 28. With a row span of 2 the block draws two lines, each
    // with a leading blank and 20 pixels apart, and the third line gets no shape.
    three->m_nFold = 1;
    list = Build(three);
    EXPECT_NE(TextOf(list, QStringLiteral(" one")), nullptr);
    ASSERT_NE(TextOf(list, QStringLiteral(" two")), nullptr);
    EXPECT_EQ(TextOf(list, QStringLiteral(" two"))->GetRect(), QRect(110, 120, 320, 20));
    EXPECT_EQ(TextOf(list, QStringLiteral(" three")), nullptr);
    EXPECT_EQ(ShapesOf<CShapeTransImage>(list)[0]->GetBitmap(), pool.GetObject(28));

    three->m_byState = 0x80;
    EXPECT_TRUE(ShapesOf<CShapeText>(Build(three)).empty());
}

TEST_F(LdShapes, VerticalLinksAndLines) {
    const CLDElementPtr contact = Make(CLDElement::ContactOn, QStringLiteral("M0"));
    contact->m_bVLine = 1;
    const auto* list = Build(contact);
    EXPECT_EQ(LinesOf(list).back(), Seg(110, 128, 110, 189));
    const int count = list->GetCount();
    // ClearV takes the link out of the existing list without a rebuild, which is why the same list
    // pointer can be read again.
    contact->ClearV();
    EXPECT_EQ(list->GetCount(), count - 1);

    const CLDElementPtr dashed = Make(CLDElement::VLine);
    // With these two bits the line starts at 100 + 5 = 105 and ends at 133, 28 pixels further
    // down, and it uses pen 46 where a plain vertical line has pen 37.
    dashed->m_byState = 0x80 | 0x40;
    dashed->m_nVLineStart = 5;
    list = Build(dashed);
    ASSERT_EQ(LinesOf(list).size(), 1u);
    EXPECT_EQ(LinesOf(list)[0], Seg(110, 105, 110, 105 + 7 + 1 + 20));
    EXPECT_EQ(ShapesOf<CShapeLine>(list)[0]->GetPen(), pool.GetPen(46));
}

TEST_F(LdShapes, PolledChangesSetTheRebuildMark) {
    const CLDElementPtr contact = Make(CLDElement::ContactOn, QStringLiteral("M0"));
    Poll(contact, {QStringLiteral("M0")}, {1}, {QStringLiteral("ON")});
    // Poll has already delivered ON. The mark is cleared by hand so that the next pass shows
    // whether an unchanged value would set it again.
    contact->m_dwMark = 0;
    CSoftAddrMap map;
    contact->PutIntoBuffer(&map);
    map.Find(contact->GetAddrList().GetAddrList()[0]->GetKey())->m_strValue = QStringLiteral("ON");
    map.Find(contact->GetAddrList().GetAddrList()[0]->GetKey())->m_bUpdated = 1;
    CForceTable forces;
    contact->GetFromBuffer(&map, &forces);
    EXPECT_EQ(contact->m_dwMark, 0u);
    // A new force state alone is a change.
    forces.AddForceAddr(tagSoftAddr(QStringLiteral("M0"), 0, QString(), 1, 0));
    contact->GetFromBuffer(&map, &forces);
    EXPECT_EQ(contact->m_dwMark, 1u);
}

TEST_F(LdShapes, DrawReusesTheListUntilMarked) {
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const CLDElementPtr contact = Make(CLDElement::ContactOn, QStringLiteral("M0"));
    contact->Draw(&painter, VIEW_EDIT, nullptr, nullptr, 0, 0);
    EXPECT_EQ(contact->m_dwMark, 0u);
    const int count = contact->GetShapeList()->GetCount();
    // Without the mark a new text is not picked up.
    contact->m_strText = QStringLiteral("M0 M1");
    contact->Draw(&painter, VIEW_EDIT, nullptr, nullptr, 0, 0);
    EXPECT_EQ(contact->GetShapeList()->GetCount(), count);
    // The mark is what makes Draw build the list again. The second operand then adds one shape,
    // hence count + 1.
    contact->m_dwMark = 1;
    contact->Draw(&painter, VIEW_EDIT, nullptr, nullptr, 0, 0);
    EXPECT_EQ(contact->GetShapeList()->GetCount(), count + 1);
    painter.end();
    // The left power-rail side of the contact is drawn in the pen 37 colour.
    EXPECT_EQ(image.pixel(115, 128), QColor(37, 0, 0).rgb());
}

TEST_F(LdShapes, DrawScrollsByTheOrigin) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const CLDElementPtr line = Make(CLDElement::HLine);
    line->Draw(&painter, VIEW_EDIT, nullptr, nullptr, 100, 50);
    painter.end();
    // The origin is subtracted: a line at y 128 from x 110 to 190 lands on y 78 from x 10 to 90.
    // The point checked next is where this one would be without scrolling.
    EXPECT_EQ(image.pixel(20, 78), QColor(37, 0, 0).rgb());
    EXPECT_NE(image.pixel(120, 128), QColor(37, 0, 0).rgb());
}

TEST_F(LdShapes, NothingIsDrawnWithoutAPool) {
    // Leaving the pool unset does not disturb other tests, since SetUp assigns it again before
    // each one.
    CLDElement::m_pLDGDIItems = nullptr;
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const CLDElementPtr contact = Make(CLDElement::ContactOn, QStringLiteral("M0"));
    contact->Draw(&painter, VIEW_EDIT, nullptr, nullptr, 0, 0);
    painter.end();
    EXPECT_EQ(contact->GetShapeList(), nullptr);
    EXPECT_EQ(contact->m_dwMark, 1u); // built once a pool is there
    EXPECT_EQ(painttest::CountPixels(image, painttest::kWhite), 400 * 200);
}

TEST_F(LdShapes, EveryKindPaintsHeadless) {
    for (int kind = 0; kind < CLDElement::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        QImage image(500, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // All kinds get the same text and width, and no Poll runs first, so monitor mode is also
        // tried on elements without values.
        const CLDElementPtr elem = Make(CLDElement::EnumElemType(kind), QStringLiteral("MOV D0 D1"), 3);
        // A new element is filled with brush 25, and that fill alone would turn pixels non-white.
        // Clearing the mark keeps it from hiding a kind that paints nothing.
        elem->m_bNewMark = 0;
        elem->Draw(&painter, VIEW_MONITOR, nullptr, nullptr, 0, 0);
        painter.end();
        EXPECT_LT(painttest::CountPixels(image, painttest::kWhite), 500 * 200);
    }
}
