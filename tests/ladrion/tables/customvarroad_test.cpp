// The road through the window against the controller simulator: the variable file opened from the project
// tree, a structure variable typed in and bound to D10, the project compiled and run in the simulator, and
// while monitoring a new value typed into column 9 with Enter reaches the controller's D10 and comes back
// in column 8 on the next poll.
#include "customvartestsupport.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "platform/widgets/mdichildframe.h"
#include "trellink/communicater.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class CustomVarRoadTest : public CustomVarFixture {
protected:
    void SetUp() override {
        RegisterWorkspacePanes();
        IdeFixture::SetUp();
        UseRealLinkOnFreePort();
        ASSERT_TRUE(StartIde());
        RegisterCustomVarEditor();
        RegisterDocTemplates();
        SetFold(0);
    }
    void TearDown() override {
        if (CMainFrame* frame = theApp.GetMainFrame(); frame && frame->IsMonitoring())
            TriggerCommand(frameid::kMonitor);
        CustomVarFixture::TearDown();
        CCommunicater::ClosePort();
        ForgetWorkspacePanes();
    }
};

TEST_F(CustomVarRoadTest, NewValueTypedWhileMonitoringReachesTheControllerAndComesBack) {
    NewProject();
    CMainFrame* frame = theApp.GetMainFrame();
    frame->show();
    CWorkSpaceTreeCtrl* tree =
        qobject_cast<CWorkspaceBar*>(frame->GetPane(frameid::kProjectTreePane)->widget())->GetTree();
    QTreeWidgetItem* files = tree->GetCategoryItem(CWorkSpaceTreeCtrl::VAR_FILES);
    ASSERT_TRUE(files && files->childCount() > 0);
    tree->expandItem(files);
    tree->scrollToItem(files->child(0));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(files->child(0)).center());
    CMDIChildFrame* child = GetDocManager().GetActiveFrame();
    auto* doc = child ? qobject_cast<CCustomVarDoc*>(child->GetActiveDocument()) : nullptr;
    ASSERT_NE(doc, nullptr) << "the variable file opened from the tree";
    view = doc->GetCustomVarView();
    grid = view->GetGrid();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    grid->setFocus();

    KeyIn(1, C::COL_NAME, u"Drive"_qs);
    Type(1, C::COL_TYPE, u"Axis"_qs);
    KeyIn(1, C::COL_ADDRESS, u"d10"_qs);
    const int speed = 2;
    ASSERT_EQ(view->RowItem(speed)->m_strFullName, u"Drive.speed"_qs);
    ASSERT_TRUE(TriggerCommand(ID_FILE_SAVE));

    // Compiled, then PLC > Simulator downloads and runs it; Monitor starts polling.
    ASSERT_TRUE(TriggerCommand(frameid::kCompileProject));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->IsBusy(); }, 60000));
    ASSERT_TRUE(RunInSimulatorByMenu(Dialogs()));
    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    ASSERT_TRUE(frame->IsMonitoring());
    ASSERT_TRUE(view->IsOnline());
    EXPECT_EQ(grid->CellBackColor(speed, C::COL_NEW), QColor(224, 255, 255));

    // Enter in column 9 writes the value at once.
    grid->setFocus();
    KeyIn(speed, C::COL_NEW, u"123"_qs);
    QVector<std::uint16_t> words(1);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return CommLink().ReadSeriesWordElem(0, u"D10"_qs, 1, &words) == 1 && words[0] == 123; },
        10000))
        << words[0];
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(speed, C::COL_CURRENT) == u"123"_qs; }, 15000))
        << Cell(speed, C::COL_CURRENT).toStdString();
    EXPECT_FALSE(Boxes().contains(u"210989"_qs)) << Boxes().join(u',').toStdString();

    // scripts/screenshot asks for a picture of the table while monitoring.
    if (const QString picture = qEnvironmentVariable("LADRION_USERVARS_ONLINE_PICTURE"); !picture.isEmpty()) {
        frame->resize(1200, 600);
        grid->SetLeftCol(1);
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->grab().save(picture));
    }
}

} // namespace
