// The add-device dialog on a project of an EtherCAT model with our device files in the Public folder: the
// catalogue by vendor, slaves added, moved, deleted, copied and enabled through the trees' context menus,
// and ESI files imported into the library.

#include "ethercatfixture.h"

#include "binfolder.h"
#include "widgetdriver.h"

#include "ladrion/ethercat/ethercatadddevdlg.h"
#include "ladrion/shell/controls/treectrlex.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/core/simpledatas.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

#include <map>

using namespace treeid;
using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

namespace {

// The same number that OtherVendorFile() writes into its text as "#x00000099". Change both
// together, or the vendor node is compared with an id that no file carries.
constexpr quint32 kOtherVendor = 0x00000099;

// Builds a second vendor's device file out of our servo file by swapping the vendor id and the
// vendor name in the text; the rest, product codes included, stays as it was. QByteArray::replace
// does nothing when the text is not found, so a differently written id in the source file would
// leave both files with one vendor.
QByteArray OtherVendorFile() {
    QFile file(ladrion::test::ConfigFile(u"esi/ld2-servo.xml"_qs));
    // An EXPECT, because gtest's ASSERT macros return without a value and this function returns
    // one.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    text.replace("#x00004C44", "#x00000099");
    text.replace("Ladrion Devices", "Other Vendor");
    return text;
}

// Creates the file or overwrites what stands there. A failed open ends only this helper: the
// calling test goes on with the failure recorded.
void WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Drives one dialog per test through real mouse and context menu events. Tests may fill the bus
// first, because the dialog is built at the first Dialog() call; commands then go through
// RightClick or DoubleClick, and the results are read from Bus(), the trees and the recorded
// boxes. Answers for message boxes and file prompts have to be queued before the action that
// raises them.
class AddDevDlgTest : public EtherCATFixture {
protected:
    void SetUp() override {
        // The base fixture sets up first, and the extra file is in the folder before any test
        // builds the dialog, so the catalogue starts with two vendors.
        EtherCATFixture::SetUp();
        // Read first, listed second.
        WriteFile(Library() + u"/a-other.xml"_qs, OtherVendorFile());
    }
    // Puts back what outlives one test: the menu shower and the NoCreateAxis setting, which sits
    // in a static object and would otherwise stop later tests from getting their axes. The dialog
    // was built on Bus(), so it goes before the base fixture tears down.
    void TearDown() override {
        SetContextMenuShower(m_previousShower);
        CResourceCenter::m_pSimpleDatas->SetValue(u"NoCreateAxis"_qs, 0);
        m_dialog.reset();
        EtherCATFixture::TearDown();
    }
    static QString Library() { return CTamberlinApp::GetPublicPath(); }

    // Built at the first call and kept for the rest of the test. Slaves put straight into Bus()
    // after that are not in its tree until FillSlaveTree() runs. Waiting for the exposed window
    // matters because the clicks are aimed at item rectangles of a laid-out tree.
    CEthercatAddDevDlg& Dialog() {
        if (!m_dialog) {
            m_dialog = std::make_unique<CEthercatAddDevDlg>(Bus());
            m_dialog->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
        }
        return *m_dialog;
    }
    // The root of the catalogue: vendor nodes are its children and devices are theirs. It is
    // looked up at each call, so a test can use it after an import or a deletion without holding
    // an old item.
    QTreeWidgetItem* Catalogue() { return Dialog().GetCatalogueTree()->topLevelItem(0); }
    QTreeWidgetItem* Master() { return Dialog().GetSlaveTree()->topLevelItem(0); }
    // Searches all levels for an item whose first column is exactly this text. Gives the first
    // match, or null when there is none.
    QTreeWidgetItem* Device(const QString& text) {
        const QList<QTreeWidgetItem*> found =
            Dialog().GetCatalogueTree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // A person's double clicks, one after the other: the next press comes after the double-click time.
    void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
        // Without the pause Qt could take the first press as a continuation of the previous click.
        // With an interval of 400 ms the wait is 420 ms.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
        // Scrolling comes first, since visualItemRect() gives viewport coordinates and the centre
        // of an item outside the visible part could not be hit.
        tree->scrollToItem(item);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    // Right-clicks the item as a person does; the menu's commands with their enabled state, and the command
    // chosen (0: none) run when it is offered and enabled.
    std::map<int, bool> RightClick(QTreeWidget* tree, QTreeWidgetItem* item, int choose = 0) {
        std::map<int, bool> offered;
        // Takes the place of the popup, which would block the test: it notes what the menu holds
        // and returns the action to run, or null as if the menu had been dismissed. The lambda
        // refers to this call's own variables, so it serves this call alone; the next RightClick
        // installs another.
        SetContextMenuShower([&](QMenu& menu, const QPoint&, QWidget*) -> QAction* {
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                // A separator without data would read as command 0, which would add a false entry
                // to the map and match the default "none" of choose.
                if (action->isSeparator())
                    continue;
                offered[action->data().toInt()] = action->isEnabled();
                if (action->data().toInt() == choose && action->isEnabled())
                    chosen = action;
            }
            return chosen;
        });
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        // sendEvent() delivers at once and returns after the handler has finished, so the map is
        // filled and a chosen command has run before the return.
        QCoreApplication::sendEvent(tree->viewport(), &click);
        return offered;
    }
    // The position counts from 0 below the master. A command that is missing or disabled simply
    // does not run, so callers have to check its effect.
    void RunOnSlave(int position, int command) {
        RightClick(Dialog().GetSlaveTree(), Master()->child(position), command);
    }
    QStringList SlaveLabels() {
        QStringList labels;
        for (int i = 0; i < Master()->childCount(); ++i)
            labels << Master()->child(i)->text(0);
        return labels;
    }

    std::unique_ptr<CEthercatAddDevDlg> m_dialog;
    // Installs an empty shower while the fixture is constructed and keeps the one that was there,
    // for TearDown() to restore.
    ContextMenuShower m_previousShower = SetContextMenuShower({});
};

TEST_F(AddDevDlgTest, CatalogueListsDevicesByVendorWithTheMakersFirst) {
    Dialog();
    QTreeWidgetItem* root = Catalogue();
    EXPECT_EQ(root->text(0), Text("3982002"));
    ASSERT_EQ(root->childCount(), 2);
    // Our two files share the first node although the other vendor's file was read first.
    EXPECT_EQ(CTreeCtrlEx::GetItemData(root->child(0)), qint32(0x00004C44));
    EXPECT_EQ(root->child(0)->text(0), u"Ladrion Devices"_qs);
    // On a vendor node the item data is the vendor id; on a device node it is an index into
    // GetCatalogue(), as the loop below uses it.
    EXPECT_EQ(CTreeCtrlEx::GetItemData(root->child(1)), qint32(kOtherVendor));
    EXPECT_EQ(root->child(1)->childCount(), 1);
    EXPECT_GE(root->child(0)->childCount(), 2);
    EXPECT_TRUE(root->isExpanded() && root->child(0)->isExpanded() && root->child(1)->isExpanded());
    for (int i = 0; i < root->child(0)->childCount(); ++i) {
        const tagEtherCATSlaveInfo& device =
            Dialog().GetCatalogue()[CTreeCtrlEx::GetItemData(root->child(0)->child(i))];
        EXPECT_EQ(device.dwVendorId, 0x00004C44u);
        EXPECT_TRUE(device.strText4 == u"ld2-servo.xml"_qs || device.strText4 == u"lc8-coupler.xml"_qs);
    }
    // The file deletion is not offered on a vendor node or the root.
    EXPECT_FALSE(RightClick(Dialog().GetCatalogueTree(), root->child(0))[CEthercatAddDevDlg::ID_DELETE_ESI]);
    // operator[] yields false for a command that is not in the menu at all, so a missing entry and
    // a disabled one both pass. Where a test needs the entry to be there it uses at(), which
    // throws.
    EXPECT_FALSE(RightClick(Dialog().GetCatalogueTree(), root)[CEthercatAddDevDlg::ID_DELETE_ESI]);
    EXPECT_TRUE(
        RightClick(Dialog().GetCatalogueTree(), root->child(1)->child(0))[CEthercatAddDevDlg::ID_DELETE_ESI]);
}

TEST_F(AddDevDlgTest, DoubleClickingADeviceAddsASlaveWithItsAxis) {
    Dialog();
    DoubleClick(Dialog().GetCatalogueTree(), Catalogue());
    // A double click can collapse a node that has children, so the node is opened again before one
    // of its children is clicked.
    Catalogue()->setExpanded(true);
    DoubleClick(Dialog().GetCatalogueTree(), Catalogue()->child(0));
    Catalogue()->child(0)->setExpanded(true);
    EXPECT_TRUE(Bus().arrSlaves.isEmpty()) << "the root and vendor nodes add nothing";

    QTreeWidgetItem* drive = nullptr;
    for (int i = 0; i < Catalogue()->child(0)->childCount(); ++i) {
        QTreeWidgetItem* item = Catalogue()->child(0)->child(i);
        // The drive is found by product code through the catalogue index, so the test depends
        // neither on its place in the list nor on its text.
        if (Dialog().GetCatalogue()[CTreeCtrlEx::GetItemData(item)].dwProductCode == kDriveProduct)
            drive = item;
    }
    ASSERT_NE(drive, nullptr);
    DoubleClick(Dialog().GetCatalogueTree(), drive);
    // The pointer is used again for the later clicks; this shows that adding a slave left the
    // catalogue's item in place.
    ASSERT_EQ(Dialog().GetCatalogueTree()->currentItem(), drive);
    ASSERT_EQ(Bus().arrSlaves.size(), 1);
    EXPECT_EQ(Bus().arrSlaves[0].strText4, u"ld2-servo.xml"_qs);
    EXPECT_FALSE(Bus().arrSlaves[0].arrRxPdo.isEmpty()) << "filled from its file";
    ASSERT_EQ(Bus().arrAxes.size(), 1);
    EXPECT_EQ(Bus().arrAxes[0].wSlave, 0);
    EXPECT_NE(Bus().arrAxes[0].dwOutMap[0], tagEtherCATAxis::kUnmapped);
    EXPECT_EQ(SlaveLabels(), QStringList{u"0 - "_qs + Bus().arrSlaves[0].DeviceName()});
    EXPECT_TRUE(theApp.GetDataCenter()->IsModified());
    EXPECT_EQ(Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT)->childCount(), 1);

    // With the setting at 1 the same double click adds the slave but no axis: two slaves, still
    // one axis.
    CResourceCenter::m_pSimpleDatas->SetValue(u"NoCreateAxis"_qs, 1);
    DoubleClick(Dialog().GetCatalogueTree(), drive);
    EXPECT_EQ(Bus().arrSlaves.size(), 2);
    EXPECT_EQ(Bus().arrAxes.size(), 1);

    // Full list: refused, nothing added.
    while (Bus().arrSlaves.size() < 72)
        Bus().arrSlaves.append(Bus().arrSlaves[0]);
    Dialogs().ExpectBox(IDOK);
    DoubleClick(Dialog().GetCatalogueTree(), drive);
    EXPECT_EQ(Dialogs().Keys().back(), u"210858"_qs);
    EXPECT_EQ(Bus().arrSlaves.size(), 72);
    // The appended slaves went past the dialog, so its tree is filled again before a slave is
    // picked from it. Pasting then meets the same limit as the double click.
    Dialog().FillSlaveTree();
    RunOnSlave(0, CEthercatAddDevDlg::ID_COPY);
    Dialogs().ExpectBox(IDOK);
    RunOnSlave(0, CEthercatAddDevDlg::ID_PASTE);
    EXPECT_EQ(Dialogs().Keys().back(), u"210858"_qs);
    EXPECT_EQ(Bus().arrSlaves.size(), 72);
}

TEST_F(AddDevDlgTest, MovingASlaveUpSwapsItsAxesAndDocuments) {
    // Positions 0, 1 and 2 hold drive, coupler and drive; axis 0 sits on slave 1 and axis 1 on
    // slave 2. The differing product codes make the swap visible.
    for (quint32 product : {kDriveProduct, kCouplerProduct, kDriveProduct})
        AddSlave(product);
    AddAxis(0, 1);
    AddAxis(1, 2);
    RebuildTree();
    ASSERT_NE(Open(kSlaveDocument + 2), nullptr);
    RunOnSlave(0, CEthercatAddDevDlg::ID_COPY);
    EXPECT_EQ(Dialog().GetCopySource(), 0);

    const std::map<int, bool> first = RightClick(Dialog().GetSlaveTree(), Master()->child(0));
    EXPECT_FALSE(first.at(CEthercatAddDevDlg::ID_MOVE_UP));
    EXPECT_TRUE(first.at(CEthercatAddDevDlg::ID_MOVE_DOWN));
    EXPECT_FALSE(
        RightClick(Dialog().GetSlaveTree(), Master()->child(2)).at(CEthercatAddDevDlg::ID_MOVE_DOWN));

    // Slaves 1 and 2 change places, so the axes' slave numbers cross over: axis 0 goes from 1 to 2
    // and axis 1 from 2 to 1. The open document follows its slave from number 2 to number 1.
    RunOnSlave(2, CEthercatAddDevDlg::ID_MOVE_UP);
    EXPECT_EQ(Bus().arrSlaves[1].dwProductCode, kDriveProduct);
    EXPECT_EQ(Bus().arrSlaves[2].dwProductCode, kCouplerProduct);
    EXPECT_EQ(Bus().arrAxes[0].wSlave, 2);
    EXPECT_EQ(Bus().arrAxes[1].wSlave, 1);
    EXPECT_NE(theApp.GetMainFrame()->FindFileDocument(int(kSlaveDocument) + 1), nullptr);
    EXPECT_EQ(theApp.GetMainFrame()->FindFileDocument(int(kSlaveDocument) + 2), nullptr);
    EXPECT_EQ(Dialog().GetSlaveTree()->currentItem(), Master()->child(1));
    // The copy source is a position, and it is dropped after a move even though slave 0 itself
    // stayed where it was.
    EXPECT_EQ(Dialog().GetCopySource(), -1);
}

TEST_F(AddDevDlgTest, DeletingASlaveReleasesItsAxesAndRenumbersTheLaterOnes) {
    for (quint32 product : {kDriveProduct, kDriveProduct, kDriveProduct})
        AddSlave(product);
    // Axis 0 is on the slave that will go, axis 1 on the one behind it, so a single deletion shows
    // both the release and the renumbering.
    AddAxis(0, 1);
    AddAxis(1, 2);
    RebuildTree();
    ASSERT_NE(Open(kSlaveDocument + 1), nullptr);
    ASSERT_NE(Open(kSlaveDocument + 2), nullptr);
    RunOnSlave(2, CEthercatAddDevDlg::ID_COPY);

    Dialogs().ExpectBox(IDCANCEL);
    RunOnSlave(1, CEthercatAddDevDlg::ID_DELETE);
    EXPECT_EQ(Bus().arrSlaves.size(), 3) << "Cancel keeps it";

    Dialogs().ExpectBox(IDOK);
    RunOnSlave(1, CEthercatAddDevDlg::ID_DELETE);
    EXPECT_EQ(Dialogs().Keys().back(), u"210173"_qs);
    ASSERT_EQ(Bus().arrSlaves.size(), 2);
    // A released axis keeps its record: slave and slot are reset and each mapping word becomes
    // unmapped, so nothing still points at the slave that is gone.
    const tagEtherCATAxis& released = Bus().arrAxes[0];
    EXPECT_EQ(released.wSlave, tagEtherCATAxis::kNoSlave);
    EXPECT_EQ(released.bySlot, 0);
    for (quint32 word : released.dwOutMap)
        EXPECT_EQ(word, tagEtherCATAxis::kUnmapped);
    for (quint32 word : released.dwInMap)
        EXPECT_EQ(word, tagEtherCATAxis::kUnmapped);
    // Slave 2 became slave 1, and the axis bound to it has to follow or it would point past the
    // end of the list.
    EXPECT_EQ(Bus().arrAxes[1].wSlave, 1);
    // The former slave 2's document is now slave 1's; slave 1's closed.
    ASSERT_NE(theApp.GetMainFrame()->FindFileDocument(int(kSlaveDocument) + 1), nullptr);
    EXPECT_EQ(theApp.GetMainFrame()->FindFileDocument(int(kSlaveDocument) + 2), nullptr);
    // Two documents were open before. One frame left means that the deleted slave's document
    // closed and the other was renumbered, not opened a second time.
    EXPECT_EQ(theApp.GetMainFrame()->GetMDIChildFrames().size(), 1);
    EXPECT_EQ(Dialog().GetCopySource(), -1);
    EXPECT_FALSE(RightClick(Dialog().GetSlaveTree(), Master()->child(0)).at(CEthercatAddDevDlg::ID_PASTE));
    EXPECT_EQ(SlaveLabels().size(), 2);

    // Delete all from the master's menu.
    Dialogs().ExpectBox(IDOK);
    // One confirmation covers the whole list. The axis still bound to slave 1 is released and the
    // remaining document closes.
    RightClick(Dialog().GetSlaveTree(), Master(), CEthercatAddDevDlg::ID_DELETE_ALL);
    EXPECT_EQ(Dialogs().Keys().back(), u"210925"_qs);
    EXPECT_TRUE(Bus().arrSlaves.isEmpty());
    EXPECT_EQ(Bus().arrAxes[1].wSlave, tagEtherCATAxis::kNoSlave);
    EXPECT_TRUE(theApp.GetMainFrame()->GetMDIChildFrames().isEmpty());
}

TEST_F(AddDevDlgTest, EnablingTheMasterOrASlaveSwitchesOnlyItsOwnFlagAndIcon) {
    AddSlave(kDriveProduct);
    AddSlave(kCouplerProduct);
    Bus().byEnable = 1;
    RebuildTree();
    // at() throws for a missing command, so the three entries must be in the menu and be disabled.
    const std::map<int, bool> menu = RightClick(Dialog().GetSlaveTree(), Master());
    for (int command : {32920, 33218, 33169})
        EXPECT_FALSE(menu.at(command)) << command;

    RightClick(Dialog().GetSlaveTree(), Master(), CEthercatAddDevDlg::ID_DISABLE);
    EXPECT_EQ(Bus().byEnable, 0);
    EXPECT_EQ(CTreeCtrlEx::GetItemImage(Master()), IMG_RACK_OFF);
    EXPECT_EQ(Bus().arrSlaves[0].nPresent, 1);
    EXPECT_EQ(CTreeCtrlEx::GetItemImage(Master()->child(0)), IMG_RACK);

    // Cleared after the master's change, so that the check below can only be met by the slave's
    // own command.
    theApp.GetDataCenter()->SetModifyFlag(0);
    RunOnSlave(1, CEthercatAddDevDlg::ID_DISABLE);
    EXPECT_EQ(Bus().arrSlaves[1].nPresent, 0);
    EXPECT_EQ(CTreeCtrlEx::GetItemImage(Master()->child(1)), IMG_RACK_OFF);
    EXPECT_TRUE(theApp.GetDataCenter()->IsModified());
    // The icon has to change in the project tree too, not just in the dialog.
    QTreeWidgetItem* node = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT);
    EXPECT_EQ(CTreeCtrlEx::GetItemImage(node->child(1)), IMG_RACK_OFF);
}

TEST_F(AddDevDlgTest, ImportCopiesAFileIntoTheLibraryAndAsksBeforeReplacing) {
    const QString source = Folder().SubFolder(u"esi"_qs);
    QDir().mkpath(source);
    // Same file name, different content: the name clash raises the question, and "LX9" tells
    // afterwards which of the two files is in the library.
    WriteFile(source + u"/a-other.xml"_qs, OtherVendorFile().replace("LD2", "LX9"));
    Dialog();
    const int before = int(Dialog().GetCatalogue().size());

    Dialogs().ExpectPrompt({true, source + u"/a-other.xml"_qs, {}, {}});
    // The answers are queued in the order they are asked for: first the file prompt, then the
    // question about replacing.
    Dialogs().ExpectBox(IDNO);
    Press(&Dialog(), CEthercatAddDevDlg::IDC_IMPORT);
    EXPECT_EQ(Dialogs().Keys().back(), u"210170"_qs);
    EXPECT_EQ(Dialog().GetCatalogue().size(), before);
    QFile kept(Library() + u"/a-other.xml"_qs);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_FALSE(kept.readAll().contains("LX9")) << "No keeps the old file";
    // Closed before the second import so that no handle is open on the file while it is replaced;
    // opening it again also reads from the start.
    kept.close();

    Dialogs().ExpectPrompt({true, source + u"/a-other.xml"_qs, {}, {}});
    Dialogs().ExpectBox(IDYES);
    // The same import, this time from the root's context menu instead of the button.
    RightClick(Dialog().GetCatalogueTree(), Catalogue(), CEthercatAddDevDlg::ID_IMPORT_ESI);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("LX9"));
    EXPECT_NE(Device(Dialog().GetCatalogue().back().strText2), nullptr);
    EXPECT_TRUE(
        std::any_of(Dialog().GetCatalogue().cbegin(), Dialog().GetCatalogue().cend(),
                    [](const tagEtherCATSlaveInfo& device) { return device.strText1.contains(u"LX9"_qs); }));

    // A copy that fails (a folder stands where the file goes) is told and leaves the catalogue as it was.
    WriteFile(source + u"/blocked.xml"_qs, OtherVendorFile());
    // A folder with that name also counts as existing, so the replace question comes first (Yes)
    // and the failure message after it (OK).
    QDir().mkpath(Library() + u"/blocked.xml"_qs);
    const QList<tagEtherCATSlaveInfo> catalogue = Dialog().GetCatalogue();
    Dialogs().ExpectPrompt({true, source + u"/blocked.xml"_qs, {}, {}});
    Dialogs().ExpectBox(IDYES);
    Dialogs().ExpectBox(IDOK);
    Press(&Dialog(), CEthercatAddDevDlg::IDC_IMPORT);
    EXPECT_EQ(Dialogs().Keys().back(), u"3982000"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"blocked.xml"_qs));
    EXPECT_EQ(Dialog().GetCatalogue(), catalogue);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(AddDevDlgTest, ImportRefusesFilesWithoutDevicesAndDeleteRemovesTheDevicesFile) {
    const QString source = Folder().SubFolder(u"esi"_qs);
    QDir().mkpath(source);
    // Two ways to hold no devices: text that is not XML, and well-formed XML with a vendor but an
    // empty device list. Each has its own message, and neither file may reach the library.
    WriteFile(source + u"/broken.xml"_qs, "not xml at all <");
    WriteFile(source + u"/empty.xml"_qs,
              "<?xml version=\"1.0\"?><EtherCATInfo><Vendor><Id>#x1</Id></Vendor><Descriptions><Devices/>"
              "</Descriptions></EtherCATInfo>");
    Dialog();
    const QList<tagEtherCATSlaveInfo> catalogue = Dialog().GetCatalogue();
    for (const char* name : {"broken.xml", "empty.xml"}) {
        Dialogs().ExpectPrompt({true, source + u'/' + QString::fromLatin1(name), {}, {}});
        Dialogs().ExpectBox(IDOK);
        Press(&Dialog(), CEthercatAddDevDlg::IDC_IMPORT);
        EXPECT_FALSE(QFile::exists(Library() + u'/' + QString::fromLatin1(name))) << name;
    }
    const QStringList keys = Dialogs().Keys();
    ASSERT_GE(keys.size(), 2);
    // The last two keys follow the loop: the first belongs to broken.xml, the second to empty.xml.
    EXPECT_EQ(keys.mid(keys.size() - 2), (QStringList{u"Create IEthercatDobrin error"_qs, u"210384"_qs}));
    EXPECT_EQ(Dialog().GetCatalogue(), catalogue);

    // Deleting a device of the other vendor removes its whole file, and the vendor's description read
    // before is forgotten.
    ASSERT_NE(theApp.GetEsiHolder(0x99), nullptr);
    Dialogs().ExpectBox(IDOK);
    // The other vendor is listed second, so this is its single device. With its file gone the
    // vendor node goes as well, which leaves one child under the root.
    RightClick(Dialog().GetCatalogueTree(), Catalogue()->child(1)->child(0),
               CEthercatAddDevDlg::ID_DELETE_ESI);
    EXPECT_EQ(Dialogs().Keys().back(), u"210173"_qs);
    EXPECT_FALSE(QFile::exists(Library() + u"/a-other.xml"_qs));
    EXPECT_EQ(Catalogue()->childCount(), 1);
    EXPECT_EQ(theApp.GetEsiHolder(0x99), nullptr);
}

} // namespace

namespace {

// The road in the window: the EtherCAT node's context menu opens the dialog, the drive is double-clicked
// in the catalogue, the dialog closed; the project tree shows the new slave.
TEST_F(AddDevDlgTest, AddDevicesFromTheProjectTreeMenu) {
    // The category node is fetched before the dialog opens and read after it closes, so the new
    // slave has to appear under the node that was already there.
    QTreeWidgetItem* node = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT);
    EXPECT_EQ(AddDriveThroughDialog("LADRION_ADD_DEVICES_PICTURE"), 1);
    ASSERT_EQ(Bus().arrSlaves.size(), 1);
    ASSERT_EQ(node->childCount(), 1);
    EXPECT_TRUE(node->child(0)->text(0).contains(Bus().arrSlaves[0].DeviceName()));
}

} // namespace
