// The road in the IDE window for the eight-cam models: a project whose model keeps eight cam tables, CAM4
// double-clicked in the project tree, a middle row's slave typed, the last point dragged up on the position
// chart, its push-rod table opened and given an output, OK pressed; the system block's fourth table holds
// the changes and the project counts as modified.

#include "fakedobrin.h"
#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/cam/camgraphdlg.h"
#include "ladrion/cam/cammandrilldlg.h"
#include "ladrion/cam/camregister.h"
#include "ladrion/cam/stgrid.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"
#include "platform/messagebox.h"

#include <QDockWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class CamGraphRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        RegisterWorkspacePanes();
        RegisterCamDialogs();
    }
    void TearDown() override {
        StopIde();
        ForgetWorkspacePanes();
        IdeFixture::TearDown();
    }
    CWorkspaceBar* Bar() const {
        QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
        return qobject_cast<CWorkspaceBar*>(pane->widget());
    }

    // No shipped model keeps eight cam tables: the project's model is a test model that does.
    FakeHardwareDobrin eightCams;
};

TEST_F(CamGraphRoadTest, ACamOfTheEightCamModelIsEditedInTheTableAndOnTheChart) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->resize(1280, 800);
    frame->show();
    NewProjectByMenu(Dialogs(), u"Cams8"_qs, u"PX8Q"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    CDataManageCenter* hub = theApp.GetDataCenter();
    eightCams.SetCharacter(u"CamNumSupport"_qs, 8);
    hub->SetHardwareFile(u"FAKE.so"_qs, &eightCams, 0);
    tagSysBlockInfo* info = hub->GetSysBlockInfoPtr();
    ASSERT_EQ(info->CamSetting5.size(), 8u);
    tagCamGeneral& table = info->CamSetting5[3].general;
    table.lines = {tagCamLine{0, 0, 0, 0, 0}, tagCamLine{400, 100, 0, 0, 1}, tagCamLine{1000, 0, 0, 0, 1}};
    ASSERT_EQ(hub->GetCamCout(), 8);
    Bar()->ClearTree();
    Bar()->Rebuild();
    theApp.GetProjCenter()->SetModified(false);

    CWorkSpaceTreeCtrl* tree = Bar()->GetTree();
    QTreeWidgetItem* cams = tree->GetCategoryItem(CWorkSpaceTreeCtrl::CAMS);
    ASSERT_NE(cams, nullptr);
    ASSERT_EQ(cams->childCount(), 8);
    QTreeWidgetItem* cam4 = cams->child(3);
    ASSERT_EQ(cam4->text(0), u"CAM4"_qs);
    bool shown = false;
    AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CCamGraphDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = true;
        CVSFlexGrid* grid = dialog->Grid();
        ASSERT_EQ(grid->Rows(), 4);
        EditCellText(*grid, 2, CCamGraphDlg::COL_SLAVE, u"300"_qs);
        EXPECT_EQ(grid->TextMatrix(2, CCamGraphDlg::COL_SLAVE), u"300"_qs);
        // The last point sits on the plot's right edge: it is grabbed just inside.
        CSTGrid* position = dialog->PositionChart();
        const QPoint from = CCamGraphDlg::ValueToPixel(position, 1000, 0) - QPoint(1, 0);
        const QPoint to = CCamGraphDlg::ValueToPixel(position, 1000, 200) - QPoint(1, 0);
        QTest::mousePress(position, Qt::LeftButton, {}, from);
        QTest::mouseMove(position, to);
        QTest::mouseRelease(position, Qt::LeftButton, {}, to);
        EXPECT_NEAR(grid->TextMatrix(3, CCamGraphDlg::COL_SLAVE).toDouble(), 200, 8);
        EXPECT_EQ(grid->TextMatrix(3, CCamGraphDlg::COL_MASTER), u"1000"_qs);
        // scripts/screenshot asks for the curved table.
        if (const QString picture = qEnvironmentVariable("LADRION_CAM_GRAPH_PICTURE"); !picture.isEmpty()) {
            dialog->resize(1240, 720);
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog->grab().save(picture));
        }
        // The push-rod table of the cam, from its button: one element added and kept by its own OK.
        AnswerNextModal([](QWidget* rods) {
            auto* table = qobject_cast<CCamMandrillDlg*>(rods);
            ASSERT_NE(table, nullptr);
            EXPECT_FALSE(Control<QWidget>(table, CCamMandrillDlg::IDC_SLAVE)->isVisible());
            CVSFlexGrid* rodGrid = table->Grid();
            QTest::mouseClick(
                rodGrid->viewport(), Qt::LeftButton, {},
                rodGrid->visualRect(rodGrid->GetModel()->index(1, CCamMandrillDlg::COL_ADD)).center());
            EditCellText(*rodGrid, 2, CCamMandrillDlg::COL_POS, u"500"_qs);
            Press(table, CScrollDialog::IDOK);
        });
        Press(dialog, CCamGraphDlg::IDC_PUSH_RODS);
        Press(dialog, CScrollDialog::IDOK);
        EXPECT_FALSE(dialog->isVisible());
    });
    tree->scrollToItem(cam4);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(cam4).center());
    ASSERT_TRUE(shown);

    ASSERT_EQ(table.lines.size(), 3u);
    EXPECT_EQ(table.lines[1].dSlave, 300);
    EXPECT_NEAR(table.lines[2].dSlave, 200, 8);
    EXPECT_EQ(table.lines[2].dMaster, 1000);
    EXPECT_EQ(table.lines[2].byShape, 1);
    const tagMandrillSetting& rods = info->CamSetting5[3].mandrill;
    ASSERT_EQ(rods.points.size(), 1u);
    EXPECT_EQ(rods.points[0].dPosition, 500);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    Dialogs().ExpectBox(platform::IDNO); // closing the IDE: the changes are not saved
}

} // namespace
