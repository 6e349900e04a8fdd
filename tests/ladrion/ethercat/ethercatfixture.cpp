/*
 * Puts the IDE into a known state for the EtherCAT tests and drives it as a user would, through
 * menus, dialogs, tree nodes and list rows. The first fixture registers the panes and the document
 * and leaves starting the IDE to the test; the second also starts it, makes a project and installs
 * two device files. Both work on the global theApp, so the helpers that reach the tree or the bus
 * need a running IDE, and the bus belongs to the system block of the current project. Tests write
 * that block directly, which is why teardown clears the modified marks before the IDE stops.
 */
#include "ethercatfixture.h"

#include "binfolder.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/ethercat/ethercatadddevdlg.h"
#include "ladrion/ethercat/ethercatregister.h"
#include "ladrion/shell/controls/customlistctrl.h"
#include "ladrion/shell/controls/treectrlex.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/projcenter.h"
#include "baslet/fieldbus/axismapping.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/sysblock/sysblockinfo.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QTest>

void EtherCATWindowFixture::SetUp() {
    IdeFixture::SetUp();
    RegisterWorkspacePanes();
    RegisterEtherCAT();
}

// Undoes SetUp in reverse: the IDE stops while its panes are still registered, and the base
// fixture goes last.
void EtherCATWindowFixture::TearDown() {
    StopIde();
    ForgetWorkspacePanes();
    IdeFixture::TearDown();
}

CWorkSpaceTreeCtrl* EtherCATWindowFixture::Tree() {
    QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
    return qobject_cast<CWorkspaceBar*>(pane->widget())->GetTree();
}

bool EtherCATWindowFixture::RunEtherCATMenuCommand(int command) {
    QTreeWidgetItem* node = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT);
    Tree()->scrollToItem(node);
    Tree()->setCurrentItem(node);
    // The rectangle is in viewport coordinates, so the event goes to the viewport, and the item
    // must be scrolled into view first for the point to lie inside it.
    const QPoint at = Tree()->visualItemRect(node).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, Tree()->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(Tree()->viewport(), &click);
    QMenu* menu = nullptr;
    // Menus from earlier calls may still be children of the tree, so visibility picks out the one
    // just shown.
    for (QMenu* shown : Tree()->findChildren<QMenu*>())
        menu = shown->isVisible() ? shown : menu;
    if (!menu)
        return false;
    QAction* chosen = nullptr;
    // The command number is kept in the action's data. An action without data reads as 0, so 0 is
    // no usable command here.
    for (QAction* action : menu->actions())
        chosen = action->data().toInt() == command ? action : chosen;
    // Closed before the trigger, because the command may open a modal dialog that would otherwise
    // run with the popup still up.
    menu->close();
    if (!chosen || !chosen->isEnabled())
        return false;
    chosen->trigger();
    return true;
}

int EtherCATWindowFixture::AddDriveThroughDialog(const char* pictureVariable) {
    int slaves = -1;
    // Queued before the menu command runs, since the modal dialog holds up the trigger until it is
    // answered. The count stays -1 if this handler is not called or stops at an early assertion.
    AnswerNextModal([&slaves, pictureVariable](QWidget* window) {
        auto* dialog = qobject_cast<CEthercatAddDevDlg*>(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto* catalogue = Control<CTreeCtrlEx>(dialog, CEthercatAddDevDlg::IDC_CATALOGUE);
        ASSERT_NE(catalogue, nullptr);
        const QList<QTreeWidgetItem*> found =
            catalogue->findItems(u"Servo"_qs, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        catalogue->scrollToItem(found.front());
        QTest::mouseDClick(catalogue->viewport(), Qt::LeftButton, {},
                           catalogue->visualItemRect(found.front()).center());
        // Taken before OK is pressed, so it shows what the double-click alone added to the bus.
        slaves = int(Bus().arrSlaves.size());
        if (pictureVariable)
            SaveWindowPicture(pictureVariable, dialog);
        Press(dialog, CEthercatAddDevDlg::IDOK);
    });
    EXPECT_TRUE(RunEtherCATMenuCommand(33169));
    return slaves;
}

// Hands out the live setting, not a copy: writing through it changes the project without setting a
// modified flag.
tagEtherCATSetting& EtherCATWindowFixture::Bus() {
    return theApp.GetDataCenter()->GetSysBlockInfoPtr()->EtherCATSetting;
}

void EtherCATFixture::SetUp() {
    EtherCATWindowFixture::SetUp();
    // The link has to be chosen before StartIde, so a derived fixture sets the flag before calling
    // this SetUp.
    if (m_bRealLink)
        UseRealLink();
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->resize(1280, 800);
    frame->show();
    NewProjectByMenu(Dialogs(), u"Bus"_qs, ControllerModel(), Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    const QString library = CTamberlinApp::GetPublicPath();
    QDir().mkpath(library);
    for (const QString& name : {u"ld2-servo.xml"_qs, u"lc8-coupler.xml"_qs}) {
        // QFile::copy does not overwrite, so a file left in the folder would make the copy fail.
        QFile::remove(library + u'/' + name);
        ASSERT_TRUE(QFile::copy(ladrion::test::ConfigFile(u"esi/"_qs + name), library + u'/' + name))
            << name.toStdString();
    }
    // Making the project may leave it marked as changed; tests that check the modified state start
    // from a clear one.
    theApp.GetProjCenter()->SetModified(false);
    theApp.GetDataCenter()->SetModifyFlag(0);
}

void EtherCATFixture::TearDown() {
    for (auto& [id, factory] : m_savedPanes)
        RegisterEtherCATPane(id, std::move(factory));
    // The tests change the system block in code: nothing asks to save.
    if (theApp.IsProjectOpen()) {
        theApp.GetProjCenter()->SetModified(false);
        theApp.GetDataCenter()->SetModifyFlag(0);
    }
    // Open documents carry a modified flag of their own beside the project's. The frame is tested
    // for null because SetUp may have failed before there was one.
    if (CMainFrame* frame = theApp.GetMainFrame())
        for (CMDIChildFrame* child : frame->GetMDIChildFrames())
            if (CDocument* document = child->GetActiveDocument())
                document->SetModifiedFlag(false);
    EtherCATWindowFixture::TearDown();
}

// Registering returns the factory it replaces; that one is kept with its id so that TearDown can
// put it back.
void EtherCATFixture::UseCountingPane(int id) {
    m_savedPanes.append(
        {id, RegisterEtherCATPane(id, [](CEtherCATDoc* document, QWidget* parent) -> CEtherCATPane* {
             return new CountingPane(document, parent);
         })});
}

// Null when the pane is not a counting one. CountingPane has no Q_OBJECT macro, so qobject_cast
// cannot be used here.
CountingPane* EtherCATFixture::Counting(CEtherCATView* view, int id) const {
    return dynamic_cast<CountingPane*>(view->GetPaneWnd(id));
}

// The vendor and product codes are the key for finding the device file, from which the rest of the
// slave is then read. The reference points into the list, so a later append may leave it dangling;
// copy the slave if it must outlive the next AddSlave.
tagEtherCATSlave& EtherCATFixture::AddSlave(quint32 product) {
    tagEtherCATSlave slave;
    slave.dwVendorId = 0x00004C44;
    slave.dwProductCode = product;
    EXPECT_EQ(FindSlaveEsiDevice(slave, CTamberlinApp::GetPublicPath()), 1);
    EXPECT_EQ(ReadSlaveFromEsi(slave, CTamberlinApp::GetPublicPath()), 1);
    Bus().arrSlaves.append(slave);
    return Bus().arrSlaves.last();
}

void EtherCATFixture::AddCouplerWithAxisModules() {
    tagEtherCATSlave& coupler = AddSlave(kCouplerProduct);
    // Starts from eight empty slots and no process data, so what the two modules add is not mixed
    // with what the device file brought.
    coupler.adwSlotIdent = QList<quint32>(8, 0);
    coupler.arrRxPdo.clear();
    coupler.arrTxPdo.clear();
    for (int slot : {0, 2}) {
        coupler.adwSlotIdent[slot] = 0x2001;
        tagEtherCATModule placed;
        ASSERT_EQ(coupler.lstModules.GetModuleData(0x2001, slot, placed), 1);
        coupler.AddModuleData(placed);
    }
    // Runs once both modules are in place, since the supported axes depend on them.
    coupler.UpdateSupportAxis();
}

tagEtherCATAxis& EtherCATFixture::AddAxis(quint16 id, quint16 slave, quint8 slot, quint16 kind) {
    tagEtherCATAxis axis;
    axis.wAxisId = id;
    axis.wKind = kind;
    axis.wSlave = slave;
    axis.bySlot = slot;
    // A position past the last slave is allowed and gives an axis that is bound by number but not
    // mapped.
    if (slave < Bus().arrSlaves.size())
        AutoMapAxis(Bus().arrSlaves[slave], axis);
    Bus().arrAxes.append(axis);
    return Bus().arrAxes.last();
}

CEtherCATDoc* EtherCATFixture::Open(std::uint32_t documentId) {
    return qobject_cast<CEtherCATDoc*>(theApp.OpenProjectFile(documentId, 13));
}

// Finds an already open document and does not open one; null when there is none or it is of
// another class.
CEtherCATView* EtherCATFixture::ViewOf(std::uint32_t documentId) {
    CMDIDocBase* document = theApp.GetMainFrame()->FindFileDocument(int(documentId));
    auto* ethercat = qobject_cast<CEtherCATDoc*>(document);
    return ethercat ? ethercat->GetView() : nullptr;
}

void EtherCATFixture::RebuildTree() {
    Tree()->RebuildSlaveItems(true);
    Tree()->RebuildAxisItems();
    Tree()->RebuildGroupItems();
}

QStringList EtherCATFixture::ItemTexts(const CEtherCATView* view) {
    QStringList texts;
    for (int i = 0; i < view->GetItemList()->topLevelItemCount(); ++i)
        texts << view->GetItemList()->topLevelItem(i)->text(0);
    return texts;
}

// The pane id sits in the user role of the first column; a row without one reads as 0.
QList<int> EtherCATFixture::ItemPanes(const CEtherCATView* view) {
    QList<int> panes;
    for (int i = 0; i < view->GetItemList()->topLevelItemCount(); ++i)
        panes << view->GetItemList()->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    return panes;
}

// The row must exist, as the item is used unchecked. Scrolling comes first so that the click lands
// inside the viewport.
void EtherCATFixture::ClickItem(CEtherCATView* view, int row) {
    CCustomListCtrl* list = view->GetItemList();
    QTreeWidgetItem* item = list->topLevelItem(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

QString EtherCATFixture::Text(const char* key) {
    return g_language.GetString(QString::fromLatin1(key));
}
