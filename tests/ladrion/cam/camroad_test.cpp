// The road in the IDE window: a project of the four-cam model, CAM1 double-clicked in the project tree,
// a point inserted with the insert picture, its shape chosen in the drop-down, its marker dragged on the
// chart, OK pressed; the system block's cam holds the new table and the project counts as modified.

#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/cam/camejectordlg.h"
#include "ladrion/cam/camelectronicdlg.h"
#include "ladrion/cam/camflycutnewdlg.h"
#include "ladrion/cam/camregister.h"
#include "ladrion/cam/camsettingdlg.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/treedialogs.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Simulated mouse and key events drive the running IDE from a new project through a modal dialog
// and back to the system block. Each test hands AnswerNextModal a callback before the action that
// opens the dialog, because the dialog is opened, edited and closed inside that one call. The test
// then reads the result from the system block's cams and checks a local flag to prove the callback
// got its dialog. Each test ends by queuing the answer to the save question that closing the IDE
// raises in TearDown.
class CamRoadTest : public IdeFixture {
protected:
    // Registration happens before a test starts the IDE, which the tests do themselves so that
    // they can pick the model.
    void SetUp() override {
        IdeFixture::SetUp();
        RegisterWorkspacePanes();
        RegisterCamDialogs();
        RegisterCamSettingSheet();
    }
    // The IDE is stopped first, while the panes are still registered and the base fixture can
    // still answer its save question; the box each test queues last is used up here.
    void TearDown() override {
        StopIde();
        ForgetWorkspacePanes();
        IdeFixture::TearDown();
    }
    // The IDE shown with a new, unmodified project of the four-cam model.
    bool OpenFourCamProject(const QString& name) {
        // A failed start is handed back as false, so the caller's ASSERT_TRUE ends the test before
        // theApp's frame is touched.
        if (!StartIde())
            return false;
        CMainFrame* frame = theApp.GetMainFrame();
        frame->resize(1280, 800);
        frame->show();
        NewProjectByMenu(Dialogs(), name, u"PX8Q"_qs, Folder().SubFolder(u"projects"_qs));
        // Cleared after the project is made, so that a later IsModified can only come from what
        // the test itself did.
        theApp.GetProjCenter()->SetModified(false);
        return theApp.IsProjectOpen();
    }
    // Call it only with the IDE started and the project tree pane in place, since neither the pane
    // nor the cast is checked for null.
    CWorkSpaceTreeCtrl* Tree() const {
        QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
        return qobject_cast<CWorkspaceBar*>(pane->widget())->GetTree();
    }
};

void ClickGridCell(CVSFlexGrid* grid, int row, int col) {
    // Pending layout work is done first, because visualRect is only right for the grid's current
    // geometry. Its rectangle is in viewport coordinates, so the click goes to the viewport and
    // not to the grid.
    QCoreApplication::processEvents();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->GetModel()->index(row, col)).center());
}

TEST_F(CamRoadTest, ACamOpenedFromTheTreeIsEditedOnTheChartAndKept) {
    ASSERT_TRUE(OpenFourCamProject(u"Cams"_qs));
    // The data center keeps a modified flag of its own, apart from the project's that
    // OpenFourCamProject clears. Both are checked at the end.
    theApp.GetDataCenter()->SetModifyFlag(0);

    QTreeWidgetItem* cams = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::CAMS);
    ASSERT_NE(cams, nullptr);
    // The tree's children follow the order of CamSetting, so child 0 is the cam read back as
    // CamSetting[0] below.
    ASSERT_EQ(cams->childCount(), 4);
    QTreeWidgetItem* cam1 = cams->child(0);
    EXPECT_EQ(cam1->text(0), u"CAM1"_qs);
    // The string is a list of shape names parted by bars. Entry 1 is the second name, and choosing
    // it must store CamShapeQuintic.
    const QString second = g_language.GetString(u"210838"_qs, 1).split(u'|').value(1);
    // An ASSERT inside the callback leaves only the callback. The flag stays false if the dialog
    // is of another type, and the check after the double click then ends the test.
    bool shown = false;
    AnswerNextModal([&](QWidget* modal) {
        auto* editor = qobject_cast<CCamElectronicDlg*>(modal);
        ASSERT_NE(editor, nullptr);
        shown = true;
        CVSFlexGrid* grid = editor->Grid();
        ClickGridCell(grid, 2, CCamElectronicDlg::COL_INSERT);
        // Row 0 is the heading, so four rows mean three points, and row r shows Points()[r - 1].
        // Row 2 is therefore the inserted Points()[1].
        ASSERT_EQ(grid->Rows(), 4);
        EditCellText(*grid, 2, CCamElectronicDlg::COL_SHAPE, second);
        EXPECT_EQ(editor->Points()[1].byShape, CamShapeQuintic);
        // The new point's marker, dragged up and to the left.
        QWidget* chart = editor->ChartFrame();
        const tagCamLine& point = editor->Points()[1];
        // The editor's own mapping gives the marker's place, so the drag does not depend on the
        // chart's size.
        const QPoint from(int(editor->MasterToPixel(point.dMaster)),
                          int(editor->ValueToPixel(0, point.dSlave)));
        const QPoint to(int(editor->MasterToPixel(300)), int(editor->ValueToPixel(0, 250)));
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        QTest::mouseMove(chart, to);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
        // Positions were cut to whole pixels on the way to the mouse events, so the point lands
        // near 300 and 250 rather than on them. The tolerances allow for that.
        EXPECT_NEAR(editor->Points()[1].dMaster, 300, 3);
        EXPECT_NEAR(editor->Points()[1].dSlave, 250, 8);
        // scripts/screenshot asks for the curved table and the push-rod table opened from it.
        if (const QString picture = qEnvironmentVariable("LADRION_CAM_EDITOR_PICTURE"); !picture.isEmpty()) {
            editor->resize(1180, 680);
            QCoreApplication::processEvents();
            EXPECT_TRUE(editor->grab().save(picture));
        }
        if (const QString picture = qEnvironmentVariable("LADRION_CAM_RODS_PICTURE"); !picture.isEmpty()) {
            // This second callback is set up inside the first one, before the push-rod button is
            // pressed, because that press opens a modal table on top of the editor.
            AnswerNextModal([picture](QWidget* rods) {
                auto* table = qobject_cast<CCamEjectorDlg*>(rods);
                ASSERT_NE(table, nullptr);
                // Both rows are added before any text is entered, since the edits below reach down
                // to row 3.
                ClickGridCell(table->Grid(), 1, CCamEjectorDlg::COL_ADD);
                ClickGridCell(table->Grid(), 1, CCamEjectorDlg::COL_ADD);
                EditCellText(*table->Grid(), 3, CCamEjectorDlg::COL_POS, u"600"_qs);
                EditCellText(*table->Grid(), 3, CCamEjectorDlg::COL_ACTION, u"OFF"_qs);
                EditCellText(*table->Grid(), 2, CCamEjectorDlg::COL_ACTION, u"ON"_qs);
                rods->resize(1100, 600);
                QCoreApplication::processEvents();
                EXPECT_TRUE(rods->grab().save(picture));
                Press(rods, CScrollDialog::IDOK);
            });
            Press(editor, CCamElectronicDlg::IDC_PUSH_RODS);
        }
        // OK has to close the editor, or the double click that opened it would not return.
        Press(editor, CScrollDialog::IDOK);
        EXPECT_FALSE(editor->isVisible());
    });
    // The item is scrolled into view first; otherwise its rectangle could lie outside the viewport
    // and the double click would miss it.
    Tree()->scrollToItem(cam1);
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualItemRect(cam1).center());
    ASSERT_TRUE(shown);

    const CCamSetting& cam = theApp.GetDataCenter()->GetSysBlockInfoPtr()->CamSetting[0];
    // The table had two points, so one insertion makes three. The old end point moves to index 2
    // and must still be at master 1000.
    ASSERT_EQ(cam.general.lines.size(), 3u);
    EXPECT_NEAR(cam.general.lines[1].dMaster, 300, 3);
    EXPECT_NEAR(cam.general.lines[1].dSlave, 250, 8);
    EXPECT_EQ(cam.general.lines[1].byShape, CamShapeQuintic);
    EXPECT_EQ(cam.general.lines[2].dMaster, 1000);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    EXPECT_TRUE(theApp.GetDataCenter()->IsModified());
    Dialogs().ExpectBox(platform::IDNO); // closing the IDE: the changes are not saved
}

// The newer model's named list: its tables are always in millimetres, with every shape offered.
TEST_F(CamRoadTest, ACamOfTheNewerListIsEditedInMillimetres) {
    ASSERT_TRUE(StartIde());
    NewProjectByMenu(Dialogs(), u"Axes"_qs, u"MR918"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    CDataManageCenter* hub = theApp.GetDataCenter();
    ASSERT_NE(hub->IsCamModelSupportNew(), 0);
    tagSysBlockInfo* info = hub->GetSysBlockInfoPtr();
    // One default cam is put straight into the list, and the editor is opened by request further
    // down instead of through the tree.
    info->CamList.resize(1);
    bool shown = false;
    AnswerNextModal([&](QWidget* modal) {
        auto* editor = qobject_cast<CCamElectronicDlg*>(modal);
        ASSERT_NE(editor, nullptr);
        shown = true;
        EXPECT_TRUE(editor->IsMillimetres());
        EXPECT_FALSE(Control<QWidget>(editor, CCamElectronicDlg::IDC_PULSES)->isEnabled());
        EXPECT_EQ(editor->Grid()->ColComboList(CCamElectronicDlg::COL_SHAPE).split(u'|').size(), 9);
        // Row 2 is the second point of the default table, its master position shown with two
        // decimals.
        EXPECT_EQ(editor->Grid()->TextMatrix(2, CCamElectronicDlg::COL_MASTER), u"1000.00"_qs);
        // Entry 7 of the bar-parted names, counted from 0, is the one stored as CamShapeCosSqEnd.
        EditCellText(*editor->Grid(), 2, CCamElectronicDlg::COL_SHAPE,
                     g_language.GetString(u"210838"_qs, 1).split(u'|').value(7));
        Press(editor, CScrollDialog::IDOK);
    });
    TreeDialogRequest request(TreeDialog::CamEditor);
    // The request carries the project's own block, so the outcome can be read through the same
    // pointer once the call returns.
    request.settings = info;
    OpenTreeDialog(request);
    ASSERT_TRUE(shown);
    EXPECT_EQ(info->CamList[0].general.lines[1].byShape, CamShapeCosSqEnd);
    EXPECT_EQ(info->CamList[0].byValue & 0x08, 0x08);
    Dialogs().ExpectBox(platform::IDNO);
}

// A cam of the four-cam model made a flying shear with the tree's cam type command, double-clicked, its
// first cut length changed, previewed and kept.
TEST_F(CamRoadTest, AFlyingShearCamIsSetUpFromTheTree) {
    ASSERT_TRUE(OpenFourCamProject(u"Shears"_qs));
    QTreeWidgetItem* cam1 = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::CAMS)->child(0);
    Tree()->setCurrentItem(cam1);
    // The menu owns its actions, so it is kept in a named pointer for as long as the action found
    // in it is used.
    const std::unique_ptr<QMenu> menu = Tree()->CreateContextMenu(cam1);
    auto* flying = menu->findChild<QAction*>(u"33138"_qs);
    ASSERT_NE(flying, nullptr);
    ASSERT_TRUE(flying->isEnabled());
    // The question comes up inside trigger(), so its answer has to be queued beforehand.
    Dialogs().ExpectBox(platform::IDYES); // "210847": change the type
    flying->trigger();
    // A reference and not a copy: the same cam is read here after the type change and again after
    // the dialog. Type 1 makes the double click open the flying shear dialog instead of the table
    // editor.
    const CCamSetting& cam = theApp.GetDataCenter()->GetSysBlockInfoPtr()->CamSetting[0];
    ASSERT_EQ(cam.wType, 1);
    bool shown = false;
    AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CCamFlyCutNewDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = true;
        auto* length = Control<QLineEdit>(dialog, IDC_SHEAR_LENGTH1);
        // With the whole text selected, the typed keys replace the old length instead of adding to
        // it.
        length->setFocus();
        length->selectAll();
        QTest::keyClicks(length, u"240.5"_qs);
        Press(dialog, IDC_SHEAR_PREVIEW);
        // The length is turned into pulses by 5000 over the circumference of a circle 30 across:
        // 240.5 · 5000 / 94.2478 is about 12758.92.
        EXPECT_NEAR(dialog->Preview().table.masterLength, 240.5 * 5000 / (3.141592653589793 * 30), 1e-6);
        if (const QString picture = qEnvironmentVariable("LADRION_FLYING_SHEAR_PICTURE");
            !picture.isEmpty()) {
            dialog->resize(1180, 780);
            QCoreApplication::processEvents();
            // The chart is drawn again once the new size has taken effect, so that the picture
            // shows it at that size.
            dialog->DrawChart();
            EXPECT_TRUE(dialog->grab().save(picture));
        }
        Press(dialog, CScrollDialog::IDOK);
        EXPECT_FALSE(dialog->isVisible());
    });
    Tree()->scrollToItem(cam1);
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualItemRect(cam1).center());
    ASSERT_TRUE(shown);
    // Lengths are stored in hundredths, so 240.5 becomes 24050.
    EXPECT_EQ(cam.flyCut.orders[0].dwLength, 24050u);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    Dialogs().ExpectBox(platform::IDNO);
}

// The cam modes of the four-cam model: a double click on the cams node opens the mode sheet, the Y2
// execution page is chosen in its navigation tree, cyclic execution set and kept with OK.
TEST_F(CamRoadTest, CamModesAreSetFromTheCamsNode) {
    ASSERT_TRUE(OpenFourCamProject(u"Modes"_qs));
    bool shown = false;
    AnswerNextModal([&](QWidget* modal) {
        auto* sheet = qobject_cast<CCamSettingDlg*>(modal);
        ASSERT_NE(sheet, nullptr);
        shown = true;
        QTreeWidget* navigation = sheet->GetNavigationTree();
        // Under the root come the axes and under each axis its pages, both counted from 0: the
        // second axis and its second page.
        QTreeWidgetItem* exec = navigation->topLevelItem(0)->child(1)->child(1);
        navigation->scrollToItem(exec);
        QTest::mouseClick(navigation->viewport(), Qt::LeftButton, {},
                          navigation->visualItemRect(exec).center());
        // This proves that the click switched pages. The button is then looked up on the active
        // page alone, because each axis has an execution page with the same control ids.
        ASSERT_EQ(sheet->GetActivePage(), &sheet->ExecPage(1));
        auto* cyclic = Control<QAbstractButton>(sheet->GetActivePage(), CCamExecCtrlPage::IDC_CYCLIC);
        ASSERT_NE(cyclic, nullptr);
        QTest::mouseClick(cyclic, Qt::LeftButton);
        ASSERT_TRUE(cyclic->isChecked());
        if (const QString picture = qEnvironmentVariable("LADRION_CAM_MODES_PICTURE"); !picture.isEmpty()) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(sheet->grab().save(picture));
        }
        QTest::mouseClick(sheet->GetButton(CPropertySheet::IDOK), Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
    });
    QTreeWidgetItem* cams = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::CAMS);
    Tree()->scrollToItem(cams);
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualItemRect(cams).center());
    ASSERT_TRUE(shown);
    CCamSetting& cam = theApp.GetDataCenter()->GetSysBlockInfoPtr()->CamSetting[1];
    // Cyclic execution is stored as the count 65535 together with flag 0x10.
    EXPECT_EQ(CamCycleCount(cam), 65535);
    EXPECT_TRUE(CamFlags(cam) & 0x10);
    // The first cam keeps its count of 1, so the choice reached only the axis whose page was
    // edited.
    EXPECT_EQ(CamCycleCount(theApp.GetDataCenter()->GetSysBlockInfoPtr()->CamSetting[0]), 1);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    Dialogs().ExpectBox(platform::IDNO);
}

} // namespace
