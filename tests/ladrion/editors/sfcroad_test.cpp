// An SFC unit in the IDE as a person works it: a chart drawn with clicks and keys, a step's comment given
// in its dialog, undone and redone, a transition's ladder drawn in its own window, the chart saved, closed
// and read back from its file.
#include "sfctestsupport.h"

#include "ladrion/editors/sfcinputdlg.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/mainframe.h"

#include "baslet/ladder/lddata.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using SFCRoadTest = sfctest::SFCViewFixture;

// Works one chart from drawing to reading it back from its file. The keys draw an initial step, a
// transition and a step into rows 0 to 2 of the first column, the cursor moving down a row each
// time. The later stages build on these cells, so their order matters: the comment and the ladder
// have to be in place before the save for the reopened unit to show them.
TEST_F(SFCRoadTest, ChartDrawnWithTheKeysIsSavedAndReadBack) {
    CMDIChildFrame* chartFrame = GetDocManager().GetActiveFrame();
    Click(0, 0);
    Key(Qt::Key_2, Qt::ControlModifier);
    Key(Qt::Key_4, Qt::ControlModifier);
    Key(Qt::Key_3, Qt::ControlModifier);
    ASSERT_TRUE(At(0, 0) && At(1, 0) && At(2, 0));
    EXPECT_EQ(view->GetCursor().nRow, 3);

    Click(0, 0);
    // The Return key below runs the dialog inside the key event, so its answer has to be queued
    // first.
    AnswerNextModal([](QWidget* shown) {
        Control<QPlainTextEdit>(shown, CSFCInputDlg::IDC_COMMENT)->setPlainText(u"Start"_qs);
        QTest::mouseClick(Control<QPushButton>(shown, CSFCInputDlg::IDOK), Qt::LeftButton);
    });
    Key(Qt::Key_Return);
    EXPECT_EQ(At(0, 0)->GetComment(), u"Start"_qs);
    // The pointer serves only for comparison. Undo puts a different element object into the cell,
    // and redo brings back the very object that was edited.
    CSFCElemBase* edited = At(0, 0).get();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(At(0, 0).get(), edited) << "the step before its edit";
    ASSERT_TRUE(TriggerCommand(CSFCView::ID_EDIT_REDO));
    EXPECT_EQ(At(0, 0).get(), edited);

    Click(1, 0);
    Key(Qt::Key_O);
    QMdiSubWindow* block = doc->FindLADBlockWindow(At(1, 0));
    ASSERT_NE(block, nullptr);
    auto* ladderView = dynamic_cast<CLDView*>(qobject_cast<CMDIChildFrame*>(block)->GetActiveView());
    ASSERT_NE(ladderView, nullptr);
    const size_t before = At(1, 0)->GetLDData()->GetElems().size();
    // The ladder keys go to the ladder's own view; the fixture's Key would send them to the chart.
    ladderView->setFocus();
    QTest::keyClick(ladderView, Qt::Key_Down);
    QTest::keyClick(ladderView, Qt::Key_Right, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_GT(At(1, 0)->GetLDData()->GetElems().size(), before) << "drawn in the transition's ladder";
    ASSERT_TRUE(ladderView->RunCommand(CLDView::ID_BACK_TO_CHART));
    EXPECT_EQ(GetDocManager().GetActiveFrame(), chartFrame);

    // The picture is written only when the environment variable names a file.
    if (const QString picture = qEnvironmentVariable("LADRION_SFC_PICTURE"); !picture.isEmpty()) {
        CMainFrame* window = theApp.GetMainFrame();
        window->resize(1280, 800);
        window->show();
        Click(1, 0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->grab().save(picture));
    }

    ASSERT_TRUE(TriggerCommand(ID_FILE_SAVE));
    EXPECT_FALSE(doc->IsModified());
    // The id is read while the document still exists, as it is needed to open the unit again.
    const auto unitId = std::uint32_t(doc->GetFileId());
    chartFrame->close();
    // Delivers the pending deletions now, because the test does not return to an event loop that
    // would do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(GetDocManager().GetFrames().isEmpty() || GetDocManager().GetActiveDocument() != doc);

    // Only doc is renewed, which is all At needs. Click and Key work through view, which still
    // belongs to the closed window.
    doc = qobject_cast<CSFCDoc*>(theApp.OpenProjectFile(unitId));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(At(0, 0) && At(1, 0) && At(2, 0));
    EXPECT_EQ(At(0, 0)->GetType(), CSFCElemBase::SFC_INIT_STEP);
    EXPECT_EQ(At(0, 0)->GetSoftAddr(false, nullptr), u"S0"_qs);
    EXPECT_EQ(At(0, 0)->GetComment(), u"Start"_qs);
    EXPECT_EQ(At(1, 0)->GetType(), CSFCElemBase::SFC_TRAN);
    EXPECT_GT(At(1, 0)->GetLDData()->GetElems().size(), before);
    EXPECT_EQ(At(2, 0)->GetType(), CSFCElemBase::SFC_STEP);
    EXPECT_EQ(At(2, 0)->GetSoftAddr(false, nullptr), u"S20"_qs);
    QString comment;
    // The comment also stands in the project's global variables under the step's address, not just
    // in the chart.
    EXPECT_TRUE(Globals()->GetCommFromAddr(u"S0"_qs, comment));
    EXPECT_EQ(comment, u"Start"_qs);
}

} // namespace
