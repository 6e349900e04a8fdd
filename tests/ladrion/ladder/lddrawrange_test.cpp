// Painting a rectangle of the ladder into an image, with the drawing pool of the running IDE.

#include "idefixture.h"
#include "ldtestsupport.h"

#include "ladrion/ladder/ldcommands.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using namespace ldtest;

// Paints rows 0 to 3 of a ladder into an in-memory image inside a started IDE, because drawing
// borrows the main frame's pool. SetUp and TearDown set and withdraw static state: the pool
// pointer, the grid metrics and the left margin. The tests place elements through Data(), paint
// through PaintsIntoMargin(), and then judge either the margin's pixels or what painting did to
// the elements and the undo history.
class LDDrawRangeTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        // The pool belongs to the main frame, so this static pointer can only be set once
        // StartIde() has succeeded.
        CLDElement::m_pLDGDIItems = &theApp.GetMainFrame()->GetGDIItems();
        ApplyLDGridMetrics(kGrid);
        doc = std::make_unique<CLDDoc>();
        doc->AddView(&view);
        doc->SetLeftMargin(kMargin);
    }
    void TearDown() override {
        doc.reset();
        CLDElement::m_pLDGDIItems = nullptr;
        ApplyLDGridMetrics({});
        CLDElement::m_nLeftMargin = 0;
        EXPECT_EQ(StopIde(), 0);
        IdeFixture::TearDown();
    }
    CLDData& Data() { return *doc->GetLDData(); }
    // Paints rows 0 to 3 and tells whether anything was drawn into the row margin.
    bool PaintsIntoMargin() {
        QImage image(kMargin + 8 * static_cast<int>(kGrid.nWidth), 4 * static_cast<int>(kGrid.nHeight),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            doc->DrawRange(&painter, QRect(kMargin, 0, image.width() - kMargin, image.height()), VIEW_EDIT, 0,
                           0);
        }
        for (int y = 0; y < image.height(); ++y) {
            // The scan covers x = 0 to 38; column 39, next to the cells, is left out, so a line on
            // the border does not count as a label.
            for (int x = 0; x < kMargin - 1; ++x) {
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
            }
        }
        return false;
    }
    static void SetWide(int wide) {
        CResourceCenter::m_pSimpleDatas->SetValue<int>(QStringLiteral("AddLdWidth"), wide);
    }

    static constexpr int kMargin = 40;
    // Declared before doc and therefore destroyed after it, since the document is given this
    // view's address.
    StubView view;
    std::unique_ptr<CLDDoc> doc;
};

TEST_F(LDDrawRangeTest, NetworkLabelsOnlyOnAnUnmodifiedCompiledLadder) {
    CLDElementPtr head = Place(Data(), CLDElement::ContactOn, 0, 0, QStringLiteral("X0"));
    Place(Data(), CLDElement::Coil, 0, 1, QStringLiteral("Y0"));
    Data().AddNetwork(0);
    // No compiled step: an empty label.
    EXPECT_FALSE(PaintsIntoMargin());
    head->m_nStepStart = 4;
    EXPECT_TRUE(PaintsIntoMargin());

    auto add = std::make_unique<CLDElemCommand>(true, doc.get());
    CLDElementPtr contact = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
    contact->m_strText = QStringLiteral("X1");
    contact->SetPosition(1, 0);
    add->AddElement(contact);
    ASSERT_TRUE(doc->ExecuteStep(std::move(add)));
    EXPECT_FALSE(PaintsIntoMargin());
    // A compare copy shows none either.
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(PaintsIntoMargin());
    doc->SetCompareCopy(true);
    EXPECT_FALSE(PaintsIntoMargin());
}

TEST_F(LDDrawRangeTest, NarrowerCellsWidenBoxesMoveNeighboursAndClearTheHistory) {
    // The setting must be in place before UpdateParamerCol() measures the box, which then takes 3
    // columns, 1 to 3, and touches the coil in column 4.
    SetWide(1);
    Place(Data(), CLDElement::ContactOn, 0, 0, QStringLiteral("X0"));
    CLDElementPtr box =
        Place(Data(), CLDElement::Compare, 0, 1, QStringLiteral("LD= LongSymbolName_20 D1"), 1);
    CLDElementPtr coil = Place(Data(), CLDElement::Coil, 0, 4, QStringLiteral("Y0"));
    box->UpdateParamerCol();
    ASSERT_EQ(box->m_nWidth, 3);
    auto add = std::make_unique<CLDElemCommand>(true, doc.get());
    CLDElementPtr contact = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
    contact->m_strText = QStringLiteral("X1");
    contact->SetPosition(2, 0);
    add->AddElement(contact);
    ASSERT_TRUE(doc->ExecuteStep(std::move(add)));
    ASSERT_TRUE(doc->CanUndo());

    SetWide(0);
    // Called for the painting alone: drawing under the changed setting measures the box again. At
    // 4 columns it covers 1 to 4, so the coil moves from 4 to 5.
    PaintsIntoMargin();
    EXPECT_EQ(doc->GetElemByCoor(0, 1), box);
    EXPECT_EQ(box->m_nWidth, 4);
    EXPECT_EQ(doc->GetElemByCoor(0, 5), coil);
    EXPECT_FALSE(doc->GetElemByCoor(0, 4));
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_TRUE(doc->IsModified());
    // X0, the box, Y0 and X1: the history is dropped, but the contact its step added stays.
    EXPECT_EQ(Snapshot(Data()).size(), 4u);
}

} // namespace
