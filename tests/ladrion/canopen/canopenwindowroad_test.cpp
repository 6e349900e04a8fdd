// The CANopen network built in the IDE window as a person builds it: the CAN port made a master through
// the CAN node's dialog, the CANopen item added from the node's menu and opened, a device of the library
// pane made a slave, the slave's and the master's sheets, and File > Save project.
#include "binfolder.h"
#include "canopenwindow.h"

#include "ladrion/canopen/canopendeviceview.h"
#include "ladrion/canopen/canopendlg.h"
#include "ladrion/shell/controls/treectrlex.h"

#include "baslet/widgets/propertysheet.h"

#include "baslet/core/projcenter.h"
#include "baslet/sysblock/sysblockdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class CanopenWindowRoadTest : public CanopenWindowFixture {
protected:
    static void DoubleClickNode(CCanopenView* view, int node) {
        QWidget* surface = view->GetCanvas()->viewport();
        const QPoint at = view->GetLayout().hits[size_t(node - 1)].center() - view->GetScrollPosition();
        QTest::mouseClick(surface, Qt::LeftButton, {}, at);
        QTest::mouseDClick(surface, Qt::LeftButton, {}, at);
    }
};

TEST_F(CanopenWindowRoadTest, ANetworkBuiltThroughTheWindowIsSavedIntoTheSystemBlock) {
    ShowProject();
    // The program's own device files, as make run puts them into the library.
    for (const QString& name : {u"ld-servo402.eds"_qs, u"lio-node8.eds"_qs})
        ASSERT_TRUE(QFile::copy(ladrion::test::ConfigFile(u"eds/"_qs + name),
                                QDir(theApp.GetPublicPath()).filePath(name)))
            << name.toStdString();
    CanopenData& block = Info().CanopenData;
    ASSERT_NE(block.byProtocol, 2);

    AnswerNextModal([](QWidget* dialog) {
        auto* protocol = Control<QComboBox>(dialog, CCanOpenDlg::IDC_PROTOCOL);
        protocol->setCurrentIndex(2);
        emit protocol->activated(2);
        SaveWindowPicture("LADRION_CANOPEN_PORT_PICTURE", dialog);
        Press(dialog, 1);
    });
    DoubleClick(Tree(), CanNode());
    ASSERT_EQ(block.byProtocol, 2);
    ChooseFromItemMenu(Tree(), CanNode(), treecmd::kAddPortChild);
    ASSERT_EQ(CanNode()->childCount(), 1);
    CCanopenView* view = OpenNetworkWindow();
    ASSERT_NE(view, nullptr);
    CCanopenDeviceView* library = nullptr;
    for (CView* pane : document->GetViews())
        if (auto* devices = qobject_cast<CCanopenDeviceView*>(pane))
            library = devices;
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(library->isVisible());
    EXPECT_GT(view->width(), library->width());

    // A device of the library becomes a slave of the drawing; the maker's own devices come first.
    CTreeCtrlEx* devices = library->GetTree();
    QTreeWidgetItem* maker = devices->topLevelItem(0)->child(0);
    EXPECT_EQ(maker->text(0), u"orvanel"_qs);
    EXPECT_EQ(maker->childCount(), 2);
    const QList<QTreeWidgetItem*> found =
        devices->findItems(u"LD servo drive 402"_qs, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    DoubleClick(devices, found.first());
    ASSERT_EQ(document->GetCanopenData().lstSlaves.size(), 1u);
    ASSERT_EQ(view->GetLayout().hits.size(), 2u);
    EXPECT_TRUE(window->windowTitle().endsWith(u" *"_qs));

    AnswerNextModal([](QWidget* sheet) {
        QLineEdit* id = Control<QLineEdit>(sheet, 1809);
        id->selectAll();
        QTest::keyClicks(id, u"5"_qs);
        SaveWindowPicture("LADRION_CANOPEN_SLAVE_PICTURE", sheet);
        Press(sheet, 1);
    });
    DoubleClickNode(view, 2);
    EXPECT_EQ(document->GetCanopenData().lstSlaves[0].byNodeId, 5);

    // Edit > Copy and Edit > Paste reach the view; the pasted slave goes again with the Delete key.
    ASSERT_TRUE(TriggerCommand(CCanopenView::ID_EDIT_COPY));
    ASSERT_TRUE(TriggerCommand(CCanopenView::ID_EDIT_PASTE));
    ASSERT_EQ(document->GetCanopenData().lstSlaves.size(), 2u);
    EXPECT_EQ(view->GetSelectedNode(), 3);
    Dialogs().ExpectBox(platform::IDYES); // the question before the slave goes
    QTest::keyClick(view->GetCanvas(), Qt::Key_Delete);
    ASSERT_EQ(document->GetCanopenData().lstSlaves.size(), 1u);

    AnswerNextModal([](QWidget* sheet) {
        Control<QCheckBox>(sheet, 1826)->click();
        SaveWindowPicture("LADRION_CANOPEN_MASTER_PICTURE", sheet);
        if (qEnvironmentVariableIsSet("LADRION_CANOPEN_NODES_PICTURE")) {
            static_cast<CPropertySheet*>(sheet)->SetActivePage(1);
            SaveWindowPicture("LADRION_CANOPEN_NODES_PICTURE", sheet);
        }
        Press(sheet, 1);
    });
    DoubleClickNode(view, 1);
    EXPECT_EQ(document->GetCanopenData().master.bSyncProducer, 1);
    SaveFramePicture("LADRION_CANOPEN_PICTURE", 1280, 800);

    ASSERT_TRUE(TriggerCommand(frameid::kSaveProject));
    EXPECT_FALSE(window->windowTitle().endsWith(u" *"_qs)) << window->windowTitle().toStdString();
    CSysBlockData saved(theApp.GetDataCenter());
    ASSERT_EQ(saved.LoadFile(theApp.GetProjCenter()->GetFilePathByType(FILE_TYPE_SYSBLOCK)), 1);
    const CanopenData& stored = saved.GetSysBlockInfo()->CanopenData;
    EXPECT_EQ(stored.byProtocol, 2);
    ASSERT_EQ(stored.lstSlaves.size(), 1u);
    EXPECT_EQ(stored.lstSlaves[0].byNodeId, 5);
    EXPECT_EQ(stored.lstSlaves[0].strEdsFile, u"ld-servo402.eds"_qs);
    EXPECT_EQ(stored.master.bSyncProducer, 1);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
