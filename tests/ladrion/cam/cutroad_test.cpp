// The road in the IDE window to the rotary-cut dialog: a ladder unit of an MR918 project with an
// "MC_RotaryCut" line typed into its rung, the instruction's parameter command, the cut length changed and
// OK pressed; the rung's line carries the new operand.

#include "ldviewfixture.h"
#include "widgetdriver.h"

#include "baslet/widgets/ldfindelemdlg.h"
#include "ladrion/cam/camregister.h"
#include "ladrion/cam/cutinstructiondlg.h"
#include "ladrion/ladder/ldmanualinputdlg.h"

#include <QLineEdit>

namespace {

// Typed keys place an instruction line in the ladder, the parameter command opens its dialog, and
// OK writes the changed operand back into the line's text. The order matters: the line must be
// placed and its cell focused before the command runs, and the modal callback must be set up
// before that too. The result is read by splitting the instruction at its spaces.
class CutRoadTest : public LadderIdeFixture {};

TEST_F(CutRoadTest, TheRotaryCutLineIsRewrittenFromTheLadder) {
    RegisterCamDialogs();
    ASSERT_TRUE(OpenNewProject(u"Cut"_qs, u"MR918"_qs, 0));
    CMDIChildFrame* frame = GetDocManager().GetActiveFrame();
    ASSERT_NE(frame, nullptr);
    auto* doc = qobject_cast<CLDDoc*>(frame->GetActiveDocument());
    auto* view = qobject_cast<CLDView*>(frame->GetActiveView());
    ASSERT_TRUE(doc && view);
    view->setFocus();
    ClickLadderCell(view, 1, 0);
    const QString line = u"MC_RotaryCut 1 2 500.0 D10 1.05 300 1 M0 D20 D22 M1 M2 M3 M4 D24"_qs;
    QTest::keyClicks(view, line);
    // An open completion list takes the first Return for itself, so the line needs another one to
    // be entered.
    if (view->GetCompletionList() && view->GetCompletionList()->isVisible())
        QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Row 0 stands for "not found": the line was typed in row 1, so a placed element has a row
    // above 0.
    tagCoordinate at(0, 0);
    for (const auto& [key, elem] : doc->GetLDData()->GetElemMap())
        if (elem->GetWholeInstruction().startsWith(u"MC_RotaryCut"_qs, Qt::CaseInsensitive))
            at = tagCoordinate(elem->GetRow(), elem->GetCol());
    ASSERT_GT(at.nRow, 0) << "the line was placed";
    // RunCommand is given no position, so the focus must be on the instruction first.
    view->SetFocusCell(at, true);
    bool shown = false;
    AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CCamInsFlyCutDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = true;
        auto* cut = Control<QLineEdit>(dialog, IDC_ROTARY_CUT);
        cut->setFocus();
        cut->selectAll();
        QTest::keyClicks(cut, u"360"_qs);
        Press(dialog, IDC_ROTARY_PREVIEW);
        if (const QString picture = qEnvironmentVariable("LADRION_ROTARY_CUT_PICTURE"); !picture.isEmpty()) {
            dialog->resize(1100, 520);
            QCoreApplication::processEvents();
            dialog->DrawChart();
            EXPECT_TRUE(dialog->grab().save(picture));
        }
        Press(dialog, CScrollDialog::IDOK);
    });
    ASSERT_TRUE(view->RunCommand(CLDView::ID_OPEN_TARGET));
    ASSERT_TRUE(shown);
    // The element is fetched again by its position, so the check does not depend on OK having kept
    // the same object.
    const CLDElementPtr placed = doc->GetElemByCoor(at.nRow, at.nCol);
    ASSERT_TRUE(placed);
    // Section 0 is the instruction's name, so section 6 is the sixth operand, which was typed as
    // 300.
    EXPECT_EQ(placed->GetWholeInstruction().section(u' ', 6, 6), u"360"_qs)
        << placed->GetWholeInstruction().toStdString();
    // An operand that is a device and not a number must come through the dialog unchanged.
    EXPECT_EQ(placed->GetWholeInstruction().section(u' ', 4, 4), u"D10"_qs);
}

} // namespace
