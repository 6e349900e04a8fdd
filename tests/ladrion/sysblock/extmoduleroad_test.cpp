// The road in the IDE window: a motion project whose modular EtherCAT slave carries a counter module in its
// second slot; a double click on the slot in the project tree opens the counter dialog through the
// registered opener, and what the person picks reaches the slave's start parameters. scripts/screenshot
// asks these tests for pictures of the counter, weighing and serial dialogs.

#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/sysblock/exthcdlg.h"
#include "ladrion/sysblock/extscomdlg.h"
#include "ladrion/sysblock/extwtdlg.h"
#include "ladrion/sysblock/moduledialogs.h"
#include "ladrion/workspace/treedialogs.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/fieldbus/ethercatslave.h"
#include "baslet/sysblock/sysblockdata.h"
#include "baslet/widgets/buttondlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

namespace {

constexpr quint16 kSlotStep = 0x800;

// A slot module of the class with its start parameters at the module's own indexes (0x8000 + number).
tagEtherCATModule SlotModule(quint32 ident, const char* name, quint32 moduleClass, int channels,
                             const QList<int>& numbers, int subs) {
    tagEtherCATModule module;
    module.dwIdent = ident;
    module.strName = QString::fromLatin1(name);
    module.strClass = QString::number(moduleClass);
    module.wObjInc = kSlotStep;
    module.SetKind(moduleClass);
    module.SetChannelCount(quint32(channels));
    for (int number : numbers)
        for (int sub = 1; sub <= subs; ++sub) {
            tagStartParam param;
            param.wIndex = quint16(0x8000 + number);
            param.bySub = quint8(sub);
            param.wBitSize = 32;
            module.lstStartParam << param;
        }
    return module;
}

// A modular slave with the modules in slots 1, 2 and 3 (slot 0 empty), its start-up list holding each
// slot's parameters moved by the slot's object offset.
tagEtherCATSlave ModularSlave(const QList<tagEtherCATModule>& modules) {
    tagEtherCATSlave slave;
    slave.strName = u"Coupler"_qs;
    slave.bSlots = 1;
    slave.lstModules.wObjOffset = kSlotStep;
    slave.lstModules.arrModules = modules;
    slave.adwSlotIdent << 0;
    for (int i = 0; i < modules.size(); ++i) {
        const int slot = i + 1;
        slave.adwSlotIdent << modules[i].dwIdent;
        for (tagStartParam param : modules[i].lstStartParam) {
            param.wIndex = quint16(param.wIndex + kSlotStep * slot);
            slave.lstStartParam << param;
        }
    }
    return slave;
}

const tagStartParam* FindParam(const tagEtherCATSlave& slave, quint16 index, int sub) {
    for (const tagStartParam& param : slave.lstStartParam)
        if (param.wIndex == index && param.bySub == sub)
            return &param;
    return nullptr;
}

void SavePicture(const char* variable, CScrollDialog* dialog) {
    if (const QString picture = qEnvironmentVariable(variable); !picture.isEmpty()) {
        // The test screen is narrower than a desktop: the picture shows the dialog at its design width.
        const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        dialog->resize(dialog->m_rcWindow.width() + bar + 4, qMin(dialog->m_rcWindow.height() + 4, 640));
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(picture)) << picture.toStdString();
    }
}

class ExtModuleRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        m_saved = RegisterTreeDialog(TreeDialog::EtherCATModule, {});
        RegisterTreeDialog(TreeDialog::EtherCATModule, m_saved);
        RegisterWorkspacePanes();
        RegisterEtherCATModuleDialogs();
    }
    void TearDown() override {
        StopIde();
        ForgetWorkspacePanes();
        RegisterTreeDialog(TreeDialog::EtherCATModule, m_saved);
        IdeFixture::TearDown();
    }
    static CWorkspaceBar* Bar() {
        QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
        return qobject_cast<CWorkspaceBar*>(pane->widget());
    }
    static tagEtherCATSlave& Slave() {
        return theApp.GetDataCenter()->GetSysBlockInfoPtr()->EtherCATSetting.arrSlaves[0];
    }
    // Double-clicks the module item of the slot; act runs on the dialog it opens.
    void OpenSlot(int slot, const std::function<void(QWidget*)>& act) {
        CWorkSpaceTreeCtrl* tree = Bar()->GetTree();
        QTreeWidgetItem* slaveItem = tree->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT)->child(0);
        ASSERT_NE(slaveItem, nullptr);
        // Slot 0 is empty and has no item.
        QTreeWidgetItem* moduleItem = slaveItem->child(slot - 1);
        ASSERT_NE(moduleItem, nullptr);
        EXPECT_TRUE(DoubleClickForModal(tree, moduleItem, act));
    }

private:
    TreeDialogOpener m_saved;
};

TEST_F(ExtModuleRoadTest, CounterSlotOpenedFromTheTreeWritesTheSlave) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->resize(1280, 800);
    frame->show();
    NewProjectByMenu(Dialogs(), u"Counter"_qs, u"MR935"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    theApp.GetDataCenter()->GetSysBlockInfoPtr()->EtherCATSetting.arrSlaves << ModularSlave({
        SlotModule(0x3001, "HC2", kModuleCounter, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2),
        SlotModule(0x3002, "WT2", kModuleWeighing, 2, {0, 1, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27},
                   2),
        SlotModule(0x3003, "SCOM2", kModuleSerial, 2, {0}, 15),
    });
    theApp.GetProjCenter()->SetModified(false);
    theApp.GetDataCenter()->SetModifyFlag(0);
    Bar()->RebuildEtherCAT();
    QTreeWidgetItem* slaveItem = Bar()->GetTree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT)->child(0);
    ASSERT_NE(slaveItem, nullptr);
    ASSERT_EQ(slaveItem->childCount(), 3) << "the empty slot shows nothing";

    OpenSlot(1, [](QWidget* dialog) {
        ASSERT_NE(qobject_cast<CExtHcDlg*>(dialog), nullptr);
        EXPECT_TRUE(dialog->isModal());
        auto* dout = Control<QComboBox>(dialog, 1000 + CExtHcDlg::IDC_DOUT0);
        ASSERT_NE(dout, nullptr);
        dout->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(dout, Qt::Key_Down);
        SavePicture("LADRION_COUNTER_PICTURE", static_cast<CScrollDialog*>(dialog));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    const tagStartParam* dout = FindParam(Slave(), 0x8005 + kSlotStep, 2);
    ASSERT_NE(dout, nullptr);
    EXPECT_EQ(dout->dwValue, 3u);
    EXPECT_EQ(FindParam(Slave(), 0x8005 + kSlotStep, 1)->dwValue, 0u);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    EXPECT_TRUE(theApp.GetDataCenter()->IsModified());

    OpenSlot(2, [](QWidget* dialog) {
        ASSERT_NE(qobject_cast<CExtWtDlg*>(dialog), nullptr);
        auto* rate = Control<QAbstractButton>(dialog, CExtWtDlg::IDC_RATE_FIRST + 1);
        QTest::mouseClick(rate, Qt::LeftButton, {}, QPoint(6, rate->height() / 2));
        SavePicture("LADRION_WEIGHING_PICTURE", static_cast<CScrollDialog*>(dialog));
        QTest::mouseClick(dialog->findChild<CButtonDlg*>()->GetButton(), Qt::LeftButton);
    });
    EXPECT_EQ(FindParam(Slave(), 0x8001 + 2 * kSlotStep, 1)->dwValue, 1u) << "3 ms";

    OpenSlot(3, [](QWidget* dialog) {
        ASSERT_NE(qobject_cast<CExtScomDlg*>(dialog), nullptr);
        auto* protocol = Control<QComboBox>(dialog, 1000 + CExtScomDlg::IDC_PROTOCOL);
        protocol->setFocus();
        QTest::keyClick(protocol, Qt::Key_Down);
        SavePicture("LADRION_SERIAL_PICTURE", static_cast<CScrollDialog*>(dialog));
        dialog->close();
    });
    EXPECT_EQ(FindParam(Slave(), 0x8000 + 3 * kSlotStep, 9)->dwValue, 0x0301u) << "port 1: protocol entry 1";
    EXPECT_EQ(FindParam(Slave(), 0x8000 + 3 * kSlotStep, 14)->dwValue, 0x0100u) << "its station 1";
    Dialogs().ExpectBox(platform::IDNO); // closing: the changed project is not saved
}

} // namespace
