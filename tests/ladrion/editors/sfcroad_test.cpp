// An SFC project in the IDE: the main chart opens in its window, a step's ladder is drawn in a window of
// its own with the keys, the ladder leads back to its step, and the chart with the ladder is saved.
#include "sfctestsupport.h"

#include "ladrion/editors/sfcdoc.h"
#include "ladrion/editors/sfcview.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelemlist.h"
#include "baslet/sfc/sfcelemmap.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QTest>

namespace {

using SFCRoadTest = sfctest::SFCIdeFixture;

TEST_F(SFCRoadTest, StepLadderDrawnInItsWindowIsSavedWithTheChart) {
    ASSERT_TRUE(NewChartProject());
    CMDIChildFrame* chartFrame = GetDocManager().GetActiveFrame();
    ASSERT_NE(chartFrame, nullptr);
    auto* doc = qobject_cast<CSFCDoc*>(chartFrame->GetActiveDocument());
    ASSERT_NE(doc, nullptr) << "the main program opens as a chart";
    auto* chartView = dynamic_cast<CSFCView*>(chartFrame->GetActiveView());
    ASSERT_NE(chartView, nullptr);

    // The chart view places an initial step as a drop from the palette does.
    const tagCoordinate cell(2, 1);
    CSFCElemList placed{doc->CreateStepElement(u"S0"_qs, {}, cell)};
    ASSERT_EQ(doc->InsertElements(placed), 0);
    ASSERT_EQ(doc->GetSFCMap()->GetCount(), 1);

    QMdiSubWindow* block = doc->OpenLADBlockAt(201);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GetDocManager().GetMdiArea()->activeSubWindow(), block);
    auto* ladderView = dynamic_cast<CLDView*>(qobject_cast<CMDIChildFrame*>(block)->GetActiveView());
    ASSERT_NE(ladderView, nullptr);
    ladderView->setFocus();
    QTest::keyClick(ladderView, Qt::Key_Right, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(doc->IsModified()) << "the step's ladder changed";

    ASSERT_TRUE(ladderView->RunCommand(CLDView::ID_BACK_TO_CHART));
    EXPECT_EQ(GetDocManager().GetActiveFrame(), chartFrame);
    ASSERT_TRUE(TriggerCommand(ID_FILE_SAVE));
    EXPECT_FALSE(doc->IsModified());

    CSFCData written;
    ASSERT_TRUE(written.OpenFile(doc->GetPathName(), 0));
    CSFCElemPtr step;
    ASSERT_TRUE(written.GetSFCMap()->Lookup(201, step));
    EXPECT_EQ(step->GetType(), CSFCElemBase::SFC_INIT_STEP);
    EXPECT_EQ(step->GetSoftAddr(false, nullptr), u"S0"_qs);
    EXPECT_FALSE(step->GetLDData()->GetElemMap().IsEmpty()) << "the ladder drawn in the step's window";
}

} // namespace
