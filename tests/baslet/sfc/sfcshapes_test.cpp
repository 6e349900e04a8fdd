/*
 * Checks the shapes that SFC elements build for drawing and the pixels they leave on an image. The
 * fixture fills a pool of pens, brushes, a font and a lock bitmap and hands it to CSFCElemBase,
 * whose pool, cell height and monitoring state are shared by all elements. Geometry tests call
 * CreateShapeItems through Build and compare the resulting shapes; look tests paint into a small
 * image and sample single pixels. Drawing rebuilds an element's shapes only while its update flag
 * is set, and building needs the pool. Because the state is shared, each test has to leave it as
 * the next one expects it.
 */
#include "../core/painttest.h"

#include "baslet/core/cisbitmap.h"
#include "baslet/core/gdiitems.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcelemkinds.h"
#include "baslet/sfc/sfcelemlist.h"
#include "shapelists.h"

#include <QPainter>

#include <gtest/gtest.h>

using ZQM_SHAPE::CShapeLine;
using ZQM_SHAPE::CShapePolygon;
using ZQM_SHAPE::CShapeRect;
using ZQM_SHAPE::CShapeText;
using ZQM_SHAPE::GdiRect;
using namespace shapetest;

namespace {

// Four clearly different colours, so that one sampled pixel tells which brush or bitmap painted
// it.
const QColor kSolid(200, 200, 200);
const QColor kFocus(0, 0, 200);
const QColor kWatch(0, 200, 0);
const QColor kLockColour(255, 0, 0);

// Cells are 100 x 25 (or 50) with the chart's 5-pixel margin: the element at (0, 0) runs from (5, 5) to
// (105, 30), its centre column is 55.
class SfcShapes : public ::testing::Test {
protected:
    // Each pool entry gets its own colour, made from its key for most pens and brushes, so that a
    // shape built with the wrong key fails the comparison. The GUI application has to exist before
    // fonts are used.
    void SetUp() override {
        painttest::EnsureGuiApp();
        for (int key : {3, 5, 6, 7, 9})
            pool.SetPen(key, QPen(QColor(key, 0, 0)));
        pool.SetBrush(11, kFocus);
        pool.SetBrush(12, kSolid);
        for (int key : {13, 14, 16})
            pool.SetBrush(key, QColor(0, 0, key));
        pool.SetBrush(15, kWatch);
        pool.SetFont(17, QFont());
        // The lock mark: red with a magenta corner that must stay unpainted.
        QImage lock(6, 6, QImage::Format_RGB32);
        lock.fill(kLockColour);
        lock.setPixel(0, 0, qRgb(255, 0, 255));
        pool.SetObject(18, std::make_unique<CCISBitmap>(lock));
        CSFCElemBase::SetGDIItems(&pool);
        CResourceCenter::m_pSimpleDatas->Clear();
    }
    // The class keeps a plain pointer to the pool, which dies with the fixture, so it has to be
    // taken back here. Height and monitoring state are also class-wide and would otherwise leak
    // into later tests.
    void TearDown() override {
        CSFCElemBase::SetGDIItems(nullptr);
        CSFCElemBase::SetHeight(25);
        CSFCElemBase::SetDebugStatus(false);
        CResourceCenter::m_pSimpleDatas->Clear();
    }
    // Colours are packed with red in the lowest byte: 0x0000FF is pure red, and 0x112233 reads
    // back as red 0x33, green 0x22, blue 0x11.
    static void SetColour(const char* key, unsigned long colour) {
        CResourceCenter::m_pSimpleDatas->SetValue<unsigned long>(QString::fromLatin1(key), colour);
    }
    // An empty address is passed as a null pointer, so the element is created as if no address had
    // been given.
    static CSFCElemPtr Make(int kind, const QString& address = {}) {
        const tagCoordinate at(0, 0);
        return CSFCElemBase::CreateElem(kind, &at, address.isEmpty() ? nullptr : &address);
    }
    // CreateShapeItems rebuilds without the update flag having to be raised, so a change made just
    // before shows up at once. The list is reached through the element, so callers keep the
    // element alive and fetch the list again after a rebuild.
    static const ZQM_SHAPE::CShapeList* Build(const CSFCElemPtr& elem) {
        EXPECT_TRUE(elem->CreateShapeItems());
        return elem->GetShapeList();
    }
    // Null stands for no text as well as for several, so a test that gets a pointer knows there is
    // exactly one.
    static const CShapeText* OnlyText(const ZQM_SHAPE::CShapeList* list) {
        const auto texts = ShapesOf<CShapeText>(list);
        return texts.size() == 1 ? texts.front() : nullptr;
    }
    // One contact in the element's own ladder is enough to make the asterisk behind its text
    // disappear.
    static void AddValidElement(const CSFCElemPtr& elem) {
        CLDElementPtr contact = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
        contact->m_strText = QStringLiteral("X0");
        elem->GetLDData()->PlaceElem(contact, 0, 0);
    }
    // The image holds a whole cell at (0, 0) even at height 50, whose lower edge is at 55. Draw
    // chooses the normal, selected or monitoring look by itself. The painter is ended before the
    // image is handed back.
    QImage Paint(const CSFCElemPtr& elem) {
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        elem->Draw(&painter);
        painter.end();
        return image;
    }

    CGDIItems pool;
};

} // namespace

TEST_F(SfcShapes, StepBoxesAndAddressText) {
    const CSFCElemPtr step = Make(CSFCElemBase::SFC_STEP, QStringLiteral("S20"));
    const auto* list = Build(step);
    // The order in the list is the order of painting, so index 0 lies underneath.
    const auto rects = ShapesOf<CShapeRect>(list);
    ASSERT_EQ(rects.size(), 2u);
    // The shadow reaches one pixel further right and lower than the box painted over it.
    EXPECT_EQ(rects[0]->GetRect(), GdiRect(18, 8, 95, 30));
    EXPECT_EQ(rects[0]->GetBrush(), pool.GetBrush(13));
    EXPECT_EQ(rects[1]->GetRect(), GdiRect(16, 6, 94, 29));
    EXPECT_EQ(rects[1]->GetBrush(), pool.GetBrush(12));
    for (const auto* rect : rects) {
        EXPECT_EQ(rect->GetPen(), pool.GetPen(5));
        EXPECT_EQ(rect->GetHlPen(), pool.GetPen(3));
        EXPECT_EQ(rect->GetHlBrush(), pool.GetBrush(11));
    }
    const auto* text = OnlyText(list);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), QStringLiteral("S20*")); // its action diagram is empty
    EXPECT_EQ(text->GetRect(), GdiRect(40, 11, 70, 23));
    EXPECT_EQ(text->GetFormat(), Fmt(0x8025));
    EXPECT_EQ(text->GetFont(), pool.GetFont(17));
    EXPECT_EQ(text->GetPen(), pool.GetPen(9));

    AddValidElement(step);
    EXPECT_EQ(OnlyText(Build(step))->GetText(), QStringLiteral("S20"));

    const CSFCElemPtr initial = Make(CSFCElemBase::SFC_INIT_STEP, QStringLiteral("S0"));
    const auto initialRects = ShapesOf<CShapeRect>(Build(initial));
    ASSERT_EQ(initialRects.size(), 3u);
    // The inner frame of an initial step lies two pixels inside the box on each side: 16 + 2, 6 +
    // 2, 94 - 2 and 29 - 2.
    EXPECT_EQ(initialRects[2]->GetRect(), GdiRect(18, 8, 92, 27));
}

TEST_F(SfcShapes, TallCellsShowStepComments) {
    SetColour("SFCText", 0x00FF00);
    const CSFCElemPtr step = Make(CSFCElemBase::SFC_STEP, QStringLiteral("S20"));
    step->SetComment(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    // At the normal height the comment has no room: only the address text is built, and no line.
    EXPECT_EQ(ShapesOf<CShapeText>(Build(step)).size(), 1u);
    EXPECT_TRUE(LinesOf(step->GetShapeList()).empty());

    CSFCElemBase::SetHeight(50);
    const auto* list = Build(step);
    EXPECT_EQ(ShapesOf<CShapeRect>(list)[1]->GetRect(), GdiRect(16, 6, 94, 29)); // the box keeps 25 pixels
    // The box does not grow with the cell, so a line in the centre column bridges the gap from 30
    // to the lower cell edge at 55.
    EXPECT_EQ(LinesOf(list), std::vector<Segment>{Seg(55, 30, 55, 55)});
    const auto texts = ShapesOf<CShapeText>(list);
    ASSERT_EQ(texts.size(), 2u);
    // The comment breaks after 16 characters, which leaves 4 of the 20 for the second line.
    EXPECT_EQ(texts[1]->GetText(), QStringLiteral("ABCDEFGHIJKLMNOP\nQRST"));
    EXPECT_EQ(texts[1]->GetRect(), GdiRect(7, 31, 103, 55));
    EXPECT_EQ(texts[1]->GetFormat(), Fmt(0));
    // Without its own setting a step comment takes the text colour.
    EXPECT_EQ(texts[1]->GetColour(), QColor(0, 255, 0));
}

TEST_F(SfcShapes, TransitionBarAndMark) {
    SetColour("SFCText", 0x00FF00);
    const CSFCElemPtr tran = Make(CSFCElemBase::SFC_TRAN);
    tran->SetComment(QStringLiteral("start"));
    auto* list = Build(tran);
    // The vertical line runs one pixel past both cell edges, 4 to 31 for a cell from 5 to 30. The
    // bar reaches 10 pixels to each side of column 55, at 17, which is 5 plus half of 25 rounded
    // down.
    EXPECT_EQ(LinesOf(list), (std::vector<Segment>{Seg(55, 4, 55, 31), Seg(45, 17, 65, 17)}));
    EXPECT_EQ(ShapesOf<CShapeText>(list).size(), 1u);

    CSFCElemBase::SetHeight(50);
    list = Build(tran);
    const auto lines = ShapesOf<CShapeLine>(list);
    ASSERT_EQ(lines.size(), 2u);
    // In the tall cell the bar sits at 28, a little above the middle at 30, and the comment starts
    // below it at 31.
    EXPECT_EQ(LinesOf(list), (std::vector<Segment>{Seg(55, 4, 55, 56), Seg(45, 28, 65, 28)}));
    EXPECT_EQ(lines[1]->GetPen(), pool.GetPen(6));
    EXPECT_EQ(lines[1]->GetHlPen(), pool.GetPen(7));
    const auto texts = ShapesOf<CShapeText>(list);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->GetText(), QStringLiteral("*"));
    EXPECT_EQ(texts[0]->GetRect(), GdiRect(70, 4, 105, 28));
    EXPECT_EQ(texts[0]->GetFormat(), Fmt(0x28));
    // No focus colour is set, so the highlighted text takes the normal text colour.
    EXPECT_EQ(texts[0]->GetHlColour(), QColor(0, 255, 0));
    EXPECT_EQ(texts[1]->GetRect(), GdiRect(7, 31, 103, 55));
    // Without its own setting a transition comment is black.
    EXPECT_EQ(texts[1]->GetColour(), QColor(0, 0, 0));

    AddValidElement(tran);
    // Once the ladder has an element the mark turns into an empty text but keeps its place in the
    // list, so index 0 remains the mark and not the comment.
    EXPECT_EQ(ShapesOf<CShapeText>(Build(tran))[0]->GetText(), QString());
}

TEST_F(SfcShapes, JumpResetAndLadBlock) {
    SetColour("SFCText", 0x0000FF);
    // Both kinds share one outline and differ in the brush. The int() makes the first entry a pair
    // of ints, to which the second one then converts.
    for (const auto& [kind, brush] :
         {std::pair{int(CSFCElemBase::SFC_JUMP), 16}, {CSFCElemBase::SFC_RESET, 14}}) {
        SCOPED_TRACE(kind);
        const CSFCElemPtr target = Make(kind, QStringLiteral("S21"));
        const auto* list = Build(target);
        EXPECT_EQ(LinesOf(list), std::vector<Segment>{Seg(55, 5, 55, 15)});
        const auto polygons = ShapesOf<CShapePolygon>(list);
        ASSERT_EQ(polygons.size(), 1u);
        // The triangle spans 8 pixels to each side of the centre column 55 and points down, its
        // top edge where the line ends at 15.
        EXPECT_EQ(polygons[0]->GetPoints(), QPolygon({QPoint(47, 15), QPoint(63, 15), QPoint(55, 27)}));
        EXPECT_EQ(polygons[0]->GetBrush(), pool.GetBrush(brush));
        EXPECT_EQ(polygons[0]->GetHlBrush(), pool.GetBrush(11));
        const auto* text = OnlyText(list);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), QStringLiteral("S21")); // no mark for a target
        EXPECT_EQ(text->GetRect(), GdiRect(55, 15, 105, 30));
        EXPECT_EQ(text->GetColour(), QColor(255, 0, 0));
        EXPECT_EQ(text->GetHlColour(), QColor(255, 0, 0));
    }
    const CSFCElemPtr lad = Make(CSFCElemBase::SFC_LAD);
    // The name is set afterwards because the factory leaves the address of this kind empty.
    lad->SetSoftAddr(QStringLiteral("LAD3"));
    const auto* list = Build(lad);
    ASSERT_EQ(ShapesOf<CShapeRect>(list).size(), 1u);
    EXPECT_EQ(ShapesOf<CShapeRect>(list)[0]->GetRect(), GdiRect(18, 6, 93, 27));
    ASSERT_NE(OnlyText(list), nullptr);
    EXPECT_EQ(OnlyText(list)->GetText(), QStringLiteral("LAD3*"));
    EXPECT_EQ(OnlyText(list)->GetRect(), GdiRect(18, 6, 93, 27));
}

TEST_F(SfcShapes, LineJoints) {
    struct Case {
        int up, down, left, right, parallel;
        std::vector<Segment> lines;
    };
    // A single line runs at 17, a parallel one as two strokes at 16 and 18, and each side is drawn
    // as its own half up to column 55. Where a parallel line has a right joint but no left one,
    // its strokes still begin 12 pixels left of the centre, at 43. With upward and downward joints
    // the parallel form leaves the gap between 16 and 18 open. The parallel flag without any joint
    // draws nothing.
    const std::vector<Case> cases = {
        {0, 0, 1, 1, 1, {Seg(5, 16, 55, 16), Seg(55, 16, 105, 16), Seg(5, 18, 55, 18), Seg(55, 18, 105, 18)}},
        {0,
         0,
         0,
         1,
         1,
         {Seg(43, 16, 55, 16), Seg(55, 16, 105, 16), Seg(43, 18, 55, 18), Seg(55, 18, 105, 18)}},
        {0, 0, 1, 0, 0, {Seg(5, 17, 55, 17)}},
        {1, 1, 0, 0, 0, {Seg(55, 17, 55, 4), Seg(55, 17, 55, 31)}},
        {1, 1, 0, 0, 1, {Seg(55, 16, 55, 4), Seg(55, 18, 55, 31)}},
        {0, 0, 0, 0, 1, {}},
    };
    for (const Case& c : cases) {
        // The flags become the digits of the trace, so 11001 means up, down and parallel.
        SCOPED_TRACE(c.up * 10000 + c.down * 1000 + c.left * 100 + c.right * 10 + c.parallel);
        const CSFCElemPtr line(new CSFCLine(tagCoordinate(0, 0), c.up, c.down, c.left, c.right, c.parallel));
        EXPECT_EQ(LinesOf(Build(line)), c.lines);
        // A line refuses monitoring shapes with false, whereas a jump answers true and leaves its
        // list empty.
        EXPECT_FALSE(line->CreateDebugShapes());
    }
}

TEST_F(SfcShapes, MissingTextColoursAreRed) {
    const CSFCElemPtr step = Make(CSFCElemBase::SFC_STEP, QStringLiteral("S20"));
    const auto* text = OnlyText(Build(step));
    ASSERT_NE(text, nullptr);
    // Red appears only when neither colour is set; with just the text colour present, the
    // highlight would follow that instead.
    EXPECT_EQ(text->GetColour(), QColor(255, 0, 0));
    EXPECT_EQ(text->GetHlColour(), QColor(255, 0, 0));
    SetColour("SFCText", 0x112233);
    SetColour("SFCFocusText", 0x445566);
    text = OnlyText(Build(step));
    EXPECT_EQ(text->GetColour(), QColor(0x33, 0x22, 0x11));
    EXPECT_EQ(text->GetHlColour(), QColor(0x66, 0x55, 0x44));
}

TEST_F(SfcShapes, LooksOfStepsWhileMonitoring) {
    const CSFCElemPtr step = Make(CSFCElemBase::SFC_STEP, QStringLiteral("S20"));
    // This point lies within the box but left of the address text, which starts at column 40, so
    // it shows the plain fill.
    const QPoint inside(20, 10);
    EXPECT_EQ(Paint(step).pixelColor(inside), kSolid);
    step->Select(true);
    EXPECT_EQ(Paint(step).pixelColor(inside), kFocus);

    CSFCElemBase::SetDebugStatus(true);
    struct Case {
        const char* value;
        bool selected;
        QColor colour;
    };
    // While monitoring, the value alone decides: a selected step with OFF loses its focus colour,
    // and one with ON keeps the watch colour. The comparison is exact, so a lower-case value
    // counts as not active.
    const Case cases[] = {
        {"ON", false, kWatch}, {"ON", true, kWatch},  {"OFF", true, kSolid},
        {"", false, kSolid},   {"on", false, kSolid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.selected ? " selected" : ""));
        step->Select(c.selected);
        step->SetDebugValue(QString::fromLatin1(c.value));
        EXPECT_EQ(Paint(step).pixelColor(inside), c.colour);
    }
    const auto rects = ShapesOf<CShapeRect>(step->GetDebugShapeList());
    ASSERT_EQ(rects.size(), 2u);
    // The highlight brush is the watch brush too, so selecting the step cannot hide its state.
    EXPECT_EQ(rects[1]->GetHlBrush(), pool.GetBrush(15));

    // A forced step shows the lock mark at its top right, whatever its value.
    step->SetForceProperty(true);
    // The last case left the step unselected and not active, so the box behind the mark has the
    // solid colour. At (81, 11) the magenta corner lets it show through; (82, 12) is already the
    // red of the mark.
    const QImage image = Paint(step);
    EXPECT_EQ(image.pixelColor(82, 12), kLockColour);
    EXPECT_EQ(image.pixelColor(81, 11), kSolid);

    // Other kinds keep their normal look; their monitoring list stays empty.
    const CSFCElemPtr jump = Make(CSFCElemBase::SFC_JUMP, QStringLiteral("S21"));
    EXPECT_EQ(jump->DrawDebug(nullptr), -1);
    EXPECT_TRUE(jump->CreateDebugShapes());
    EXPECT_EQ(jump->GetDebugShapeList()->GetCount(), 0);
}

TEST_F(SfcShapes, ShapesAreKeptUntilFlagged) {
    const CSFCElemPtr step = Make(CSFCElemBase::SFC_STEP, QStringLiteral("S20"));
    // Without a painter the call still builds the shapes and clears the flag, so the caching can
    // be tested without an image.
    step->DrawNormal(nullptr);
    EXPECT_FALSE(step->GetUpdateFlag());
    step->SetSoftAddr(QStringLiteral("S30"));
    step->DrawNormal(nullptr);
    // Changing the address does not raise the flag, so the old text remains until SetUpdateFlag is
    // called. Code that edits an element has to do this itself; a move raises the flag on its own.
    EXPECT_EQ(OnlyText(step->GetShapeList())->GetText(), QStringLiteral("S20*"));
    step->SetUpdateFlag();
    step->DrawNormal(nullptr);
    EXPECT_EQ(OnlyText(step->GetShapeList())->GetText(), QStringLiteral("S30*"));
    EXPECT_EQ(step->DrawSelect(nullptr), -1);
    step->MoveDown(1);
    EXPECT_TRUE(step->GetUpdateFlag());
}

TEST_F(SfcShapes, NoPoolDrawsNothing) {
    CSFCElemBase::SetGDIItems(nullptr);
    const CSFCElemPtr step = Make(CSFCElemBase::SFC_STEP, QStringLiteral("S20"));
    EXPECT_FALSE(step->CreateShapeItems());
    EXPECT_EQ(step->GetShapeList(), nullptr);
    const QImage image = Paint(step);
    EXPECT_EQ(painttest::CountPixels(image, painttest::kWhite), image.width() * image.height());
    // Built at the next drawing once a pool is there.
    EXPECT_TRUE(step->GetUpdateFlag());
    CSFCElemBase::SetGDIItems(&pool);
    Paint(step);
    EXPECT_NE(step->GetShapeList(), nullptr);
}

TEST_F(SfcShapes, ElementListsBuildAndDrawInOrder) {
    CSFCElemList list;
    // An empty list answers false, just as a filled one does without a pool, so false alone does
    // not tell the two apart.
    EXPECT_FALSE(list.CreateShapeItems());
    list.push_back(Make(CSFCElemBase::SFC_STEP, QStringLiteral("S20")));
    list.push_back(Make(CSFCElemBase::SFC_TRAN));
    EXPECT_TRUE(list.CreateShapeItems());
    for (const CSFCElemPtr& elem : list)
        EXPECT_GT(elem->GetShapeList()->GetCount(), 0);
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_TRUE(list.DrawNormal(&painter));
    painter.end();
    EXPECT_LT(painttest::CountPixels(image, painttest::kWhite), image.width() * image.height());
    CSFCElemBase::SetGDIItems(nullptr);
    EXPECT_FALSE(list.CreateShapeItems());
}

TEST_F(SfcShapes, EveryKindPaintsHeadless) {
    for (int kind = CSFCElemBase::SFC_INIT_STEP; kind <= CSFCElemBase::SFC_LINE; ++kind) {
        SCOPED_TRACE(kind);
        // What a line paints depends on its joints, which Make cannot set, so it is built directly
        // with four of them.
        const CSFCElemPtr elem = kind == CSFCElemBase::SFC_LINE
                                     ? CSFCElemPtr(new CSFCLine(tagCoordinate(0, 0), 1, 1, 1, 1, 0))
                                     : Make(kind, QStringLiteral("S20"));
        const QImage image = Paint(elem);
        EXPECT_LT(painttest::CountPixels(image, painttest::kWhite), image.width() * image.height());
    }
}
