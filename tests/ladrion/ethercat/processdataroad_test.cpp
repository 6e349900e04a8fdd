// The process-data road in the IDE window: a project whose system block holds a slave of our drive file is
// opened, the slave double-clicked in the project tree, its velocity outputs assigned in place of the
// position outputs, two of their entries bound to D100 and the element after it, the tab closed with Yes
// and the assignment and bindings found in the system block.

#include "binfolder.h"
#include "ethercatfixture.h"
#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "baslet/widgets/multibasespin.h"
#include "ladrion/ethercat/elementinputdlg.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/ethercat/ethercatregister.h"
#include "ladrion/ethercat/ethercatview.h"
#include "ladrion/ethercat/pdolists.h"
#include "ladrion/ethercat/slaveiopane.h"
#include "ladrion/ethercat/slavepdopane.h"
#include "ladrion/shell/childframe.h"
#include "ladrion/shell/controls/customlistctrl.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/fieldbus/iotargetname.h"
#include "baslet/sysblock/sysblockinfo.h"

#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace processdataroad {

// Plays one long scenario against the running IDE with simulated mouse and key input, then
// compares what the panes show with what the system block holds. The slave is seeded in
// Bus().arrSlaves, edited only through widgets, and read back from the same array once its tab is
// closed. Small helpers turn rows and cells into viewport points for QTest. Each stage builds on
// the state left by the one before, so the order is fixed. Answers to dialogs, the menu and the
// message box are registered before the action that raises them.
class ProcessDataRoadTest : public EtherCATWindowFixture {};

// The row counts top-level items only, and nothing is scrolled here, so the item must already be
// in view for the click to land on it.
void ClickPaneItem(CEtherCATView* view, int row) {
    CCustomListCtrl* list = view->GetItemList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(row)).center());
}

QPoint CellCentre(QTableWidget* list, int row, int col) {
    // Scrolling has to come first: visualRect gives viewport coordinates for the current scroll
    // position, so a point taken earlier would miss the cell.
    list->scrollTo(list->model()->index(row, col));
    return list->visualRect(list->model()->index(row, col)).center();
}

// Finds a PDO's own row by its index text in column 3. Rows with an empty column 1 are passed over
// even if column 3 matches, and -1 means no such row, which callers must check before using the
// result.
int GroupRow(QTableWidget* list, const QString& index) {
    for (int row = 0; row < list->rowCount(); ++row)
        if (!pdolist::CellText(list, row, 1).isEmpty() && pdolist::CellText(list, row, 3) == index)
            return row;
    return -1;
}

TEST_F(ProcessDataRoadTest, PdoAssignedAndEntriesBoundThroughTheWindowAreKept) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->resize(1280, 800);
    frame->show();
    const QString library = CTamberlinApp::GetPublicPath();
    QDir().mkpath(library);
    // QFile::copy refuses to overwrite, so a file left from an earlier run would fail the
    // assertion below.
    QFile::remove(library + u"/ld2-servo.xml"_qs);
    ASSERT_TRUE(
        QFile::copy(ladrion::test::ConfigFile(u"esi/ld2-servo.xml"_qs), library + u"/ld2-servo.xml"_qs));
    NewProjectByMenu(Dialogs(), u"Drive"_qs, u"MR918"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    tagEtherCATSlave slave;
    slave.dwVendorId = 0x00004C44;
    slave.dwProductCode = 0x00010402;
    ASSERT_EQ(FindSlaveEsiDevice(slave, library), 1);
    ASSERT_EQ(ReadSlaveFromEsi(slave, library), 1);
    ASSERT_EQ(slave.arrRxPdo.size(), 2);
    // Starts from the opposite of the expected end state, first PDO on and second off, so the
    // final checks can pass only if the clicks really changed the assignment.
    slave.arrRxPdo[0].byAssigned = 1;
    slave.arrRxPdo[1].byAssigned = 0;
    Bus().arrSlaves.append(slave);
    theApp.SetProjectModified();
    // The slave was appended straight to the data, so the project is reopened before any window
    // work and the count below confirms that the slave came through.
    ASSERT_TRUE(ReopenProjectByMenu(Dialogs()));
    ASSERT_EQ(Bus().arrSlaves.size(), 1);

    QTreeWidgetItem* node = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->childCount(), 1);
    // Brings the node into view, since the double-click point is computed from its visible
    // rectangle.
    Tree()->scrollToItem(node->child(0));
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {},
                       Tree()->visualItemRect(node->child(0)).center());
    CChildFrame* child = frame->FindFileFrame(0xF0000);
    ASSERT_NE(child, nullptr);
    auto* document = qobject_cast<CEtherCATDoc*>(child->GetDocument());
    ASSERT_NE(document, nullptr);
    CEtherCATView* view = document->GetView();

    // The PDO pane: the position outputs give way to the velocity outputs, which exclude them.
    ASSERT_EQ(view->GetItemList()->topLevelItem(2)->text(0), g_language.GetString(u"210930"_qs));
    ClickPaneItem(view, 2);
    auto* pdo = dynamic_cast<CEtherCATSlavePdoDlg*>(view->GetPaneWnd(ETHERCAT_PANE_PDO));
    ASSERT_NE(pdo, nullptr);
    ASSERT_TRUE(pdo->isVisible());
    CTipListCtrl* pdoList = pdo->GetList();
    const int position = GroupRow(pdoList, u"0x1600"_qs);
    ASSERT_GE(position, 0);
    QTest::mouseClick(pdoList->viewport(), Qt::LeftButton, {}, CellCentre(pdoList, position, 1));
    // Looked up only after the click on the position outputs, so that a row shifted by that click
    // cannot leave a stale index.
    const int velocity = GroupRow(pdoList, u"0x1601"_qs);
    ASSERT_GE(velocity, 0);
    QTest::mouseClick(pdoList->viewport(), Qt::LeftButton, {}, CellCentre(pdoList, velocity, 1));
    EXPECT_EQ(pdolist::PictureOf(pdoList, velocity, 1), pdolist::PICTURE_TICKED_BOX);
    EXPECT_EQ(child->windowTitle(), u"0 - LD2 servo drive *"_qs);
    // scripts/screenshot asks for the pane, and for the entry dialog opened from its Add button.
    QTest::mouseClick(pdoList->viewport(), Qt::LeftButton, {}, CellCentre(pdoList, velocity + 1, 2));
    QCoreApplication::processEvents();
    SaveFramePicture("LADRION_ETHERCAT_PDO_PICTURE", 1280, 800);
    // Registered before the Add click because a modal dialog holds up that click until it is
    // closed. The dialog is cancelled, so the visit serves the picture and adds no entry that
    // later steps would have to allow for.
    AnswerNextModal([](QWidget* dialog) {
        auto* list = dialog->findChild<CTipListCtrl*>(u"1762"_qs);
        if (list && list->rowCount() > 1)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(list, 1, 2));
        QCoreApplication::processEvents();
        SaveWindowPicture("LADRION_ETHERCAT_PDO_ENTRY_PICTURE", dialog);
        Press(dialog, CScrollDialog::IDCANCEL);
    });
    QTest::mouseClick(pdo->GetClient()->findChild<QPushButton*>(u"1763"_qs), Qt::LeftButton);

    // The I/O pane: the controlword to D100 through the element dialog, the target velocity after it.
    ASSERT_EQ(view->GetItemList()->topLevelItem(4)->text(0), g_language.GetString(u"210933"_qs));
    ClickPaneItem(view, 4);
    auto* io = dynamic_cast<CEtherCATSlaveIoDlg*>(view->GetPaneWnd(ETHERCAT_PANE_IO));
    ASSERT_NE(io, nullptr);
    CTipListCtrl* ioList = io->GetList();
    // Rows 0 and 1 are used by number from here on, so a wrong count stops the test.
    ASSERT_EQ(ioList->rowCount(), 4 + 8);
    EXPECT_EQ(pdolist::CellText(ioList, 0, 1), u"Controlword"_qs);
    EXPECT_EQ(pdolist::CellText(ioList, 1, 1), u"Target velocity"_qs);
    AnswerNextModal([](QWidget* dialog) {
        // A radio button reacts only over its indicator and label, so a point near the corner is
        // used; the centre of a wide button could fall outside both.
        QTest::mouseClick(Control<QRadioButton>(dialog, CEtherCATElemInputDlg::IDC_ELEMENT), Qt::LeftButton,
                          {}, QPoint(6, 6));
        Control<QComboBox>(dialog, CEtherCATElemInputDlg::IDC_KIND)->setCurrentIndex(0);
        auto* number = Control<CMultiBaseSpin>(dialog, CEtherCATElemInputDlg::IDC_NUMBER);
        auto* text = number->findChild<QLineEdit*>();
        // Selecting the old text makes the typed digits replace it; otherwise 100 would be
        // inserted into whatever the field already held.
        text->selectAll();
        QTest::keyClicks(text, u"100"_qs);
        Press(dialog, CScrollDialog::IDOK);
    });
    QTest::mouseDClick(ioList->viewport(), Qt::LeftButton, {}, CellCentre(ioList, 0, 1));
    EXPECT_EQ(pdolist::CellText(ioList, 0, 0), u"D100"_qs);
    QTest::mouseClick(ioList->viewport(), Qt::LeftButton, {}, CellCentre(ioList, 0, 1));
    // Control extends the selection to row 1 while keeping row 0, so automatic assignment covers
    // both: row 0 holds D100 and row 1 gets the next element, D101.
    QTest::mouseClick(ioList->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(ioList, 1, 1));
    // Stands in for showing the menu, which would otherwise wait for a user. It picks the entry by
    // its command id, and only if enabled; when none fits, nothing is chosen and the D101 check
    // fails.
    const ContextMenuShower previous = SetContextMenuShower([](QMenu& menu, const QPoint&, QWidget*) {
        for (QAction* item : menu.actions())
            if (item->data().toInt() == CEtherCATSlaveIoDlg::ID_AUTO_ASSIGN && item->isEnabled())
                return item;
        // The cast gives both returns the type QAction*, which the lambda's deduced return type
        // requires.
        return static_cast<QAction*>(nullptr);
    });
    QTest::mousePress(ioList->viewport(), Qt::RightButton, {}, CellCentre(ioList, 1, 1));
    // Put back at once so that later context menus do not get this automatic choice.
    SetContextMenuShower(previous);
    EXPECT_EQ(pdolist::CellText(ioList, 1, 0), u"D101"_qs);

    // The reply must be waiting before close(), which raises the question about the unsaved
    // changes.
    Dialogs().ExpectBox(platform::IDYES);
    child->close();
    EXPECT_EQ(frame->FindFileFrame(0xF0000), nullptr);
    EXPECT_EQ(Dialogs().Boxes().back().key, u"211115"_qs);
    // Read only after the tab has closed with Yes. Entries 0 and 1 of the second PDO correspond to
    // rows 0 and 1 of the I/O list.
    const tagEtherCATSlave& stored = Bus().arrSlaves[0];
    EXPECT_FALSE(stored.arrRxPdo[0].byAssigned);
    EXPECT_TRUE(stored.arrRxPdo[1].byAssigned);
    EXPECT_EQ(FormatIoTargetName(stored.arrRxPdo[1].lstEntry[0].wMapA, stored.arrRxPdo[1].lstEntry[0].wMapB),
              u"D100"_qs);
    EXPECT_EQ(FormatIoTargetName(stored.arrRxPdo[1].lstEntry[1].wMapA, stored.arrRxPdo[1].lstEntry[1].wMapB),
              u"D101"_qs);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    EXPECT_TRUE(Dialogs().AllAnswered());
    // Cleared only after the modified state has been checked, so the project is no longer marked
    // as changed when the test ends.
    theApp.GetProjCenter()->SetModified(false);
    theApp.GetDataCenter()->SetModifyFlag(0);
}

} // namespace processdataroad
