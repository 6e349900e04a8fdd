// The slot pane of the coupler's document: moduleList put into slotList and taken out through its buttons,
// with the slave's process data and 0xF030 start parameters following and every change in the system block.

#include "ethercatfixture.h"
#include "widgetdriver.h"

#include "ladrion/ethercat/slaveslotspane.h"
#include "ladrion/workspace/treedialogs.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <utility>
#include <vector>

namespace {

class SlotPaneTest : public EtherCATFixture {
protected:
    CEtherCATSlaveSlotsDlg* OpenSlots() {
        AddSlave(kCouplerProduct);
        RebuildTree();
        m_document = Open(treeid::kSlaveDocument);
        if (!m_document)
            return nullptr;
        CEtherCATView* view = ViewOf(treeid::kSlaveDocument);
        const int row = int(ItemPanes(view).indexOf(ETHERCAT_PANE_SLOTS));
        if (row < 0)
            return nullptr;
        ClickItem(view, row);
        return dynamic_cast<CEtherCATSlaveSlotsDlg*>(view->GetPaneWnd(ETHERCAT_PANE_SLOTS));
    }
    CEtherCATDoc* m_document = nullptr;

    static void Focus(QTreeWidget* list, int row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    static void Press(CEtherCATSlaveSlotsDlg* pane, int id) {
        QTest::mouseClick(pane->GetClient()->findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
    }
    // The 0xF030 start parameters as (sub-index, value).
    static std::vector<std::pair<int, quint32>> SlotParams(const tagEtherCATSlave& slave) {
        std::vector<std::pair<int, quint32>> params;
        for (const tagStartParam& param : slave.lstStartParam)
            if (param.wIndex == 0xF030)
                params.emplace_back(param.bySub, param.dwValue);
        return params;
    }
    static int ModuleGroups(const tagEtherCATSlave& slave, const QString& module) {
        int count = 0;
        for (const auto* list : {&slave.arrRxPdo, &slave.arrTxPdo})
            for (const tagGroupPDO& group : *list)
                count += group.strModule == module ? 1 : 0;
        return count;
    }
};

TEST_F(SlotPaneTest, AssignedModulesReachTheSystemBlockWithTheirSlotParameters) {
    CEtherCATSlaveSlotsDlg* pane = OpenSlots();
    ASSERT_NE(pane, nullptr);
    QTreeWidget* slotList = pane->GetSlotList();
    QTreeWidget* moduleList = pane->GetModuleList();
    ASSERT_GE(slotList->topLevelItemCount(), 3);
    ASSERT_GE(moduleList->topLevelItemCount(), 2);
    EXPECT_EQ(pane->GetClient()->findChild<QPushButton*>(u"1679"_qs)->text(), u"<<  "_qs + Text("537"));
    const tagEtherCATSlave& copy = *m_document->GetSlave();
    const quint32 first = copy.lstModules.arrModules[0].dwIdent;
    const quint32 second = copy.lstModules.arrModules[1].dwIdent;

    Focus(slotList, 0);
    Focus(moduleList, 0);
    Press(pane, CEtherCATSlaveSlotsDlg::IDC_ADD);
    EXPECT_EQ(slotList->currentItem(), slotList->topLevelItem(1)) << "the focus moves on";
    Focus(slotList, 0);
    Press(pane, CEtherCATSlaveSlotsDlg::IDC_ADD); // the same module again: still one copy
    const QString name = copy.lstModules.GetModuleName(first, 0);
    EXPECT_EQ(ModuleGroups(Bus().arrSlaves[0], name), ModuleGroups(copy, name));
    EXPECT_GE(ModuleGroups(Bus().arrSlaves[0], name), 1);
    EXPECT_EQ(slotList->topLevelItem(0)->text(2), name);

    // Another module into slot 1 replaces the first one.
    Focus(slotList, 0);
    Focus(moduleList, 1);
    Press(pane, CEtherCATSlaveSlotsDlg::IDC_ADD);
    EXPECT_EQ(ModuleGroups(Bus().arrSlaves[0], name), 0);
    Focus(slotList, 2);
    Focus(moduleList, 0);
    Press(pane, CEtherCATSlaveSlotsDlg::IDC_ADD);
    const std::vector<std::pair<int, quint32>> expected{{0, 0}, {1, second}, {3, first}, {0, 2}};
    EXPECT_EQ(SlotParams(Bus().arrSlaves[0]), expected);
    EXPECT_EQ(Bus().arrSlaves[0].adwSlotIdent[0], second);
    EXPECT_EQ(Bus().arrSlaves[0].adwSlotIdent[2], first);
    // The project tree's slot nodes of the slave follow.
    QTreeWidgetItem* slaveItem = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT)->child(0);
    EXPECT_EQ(slaveItem->childCount(), 2);
    // scripts/screenshot asks for the window with the coupler's slots filled.
    QCoreApplication::processEvents();
    SaveFramePicture("LADRION_SLOTS_PICTURE", 1280, 800);

    // Remove: an empty slot changes nothing but the focus; the last row wraps to the first.
    const QList<tagStartParam> before = Bus().arrSlaves[0].lstStartParam;
    Focus(slotList, 1);
    Press(pane, CEtherCATSlaveSlotsDlg::IDC_REMOVE);
    EXPECT_EQ(Bus().arrSlaves[0].lstStartParam, before);
    EXPECT_EQ(slotList->currentItem(), slotList->topLevelItem(2));
    Press(pane, CEtherCATSlaveSlotsDlg::IDC_REMOVE);
    EXPECT_TRUE(slotList->topLevelItem(2)->text(2).isEmpty());
    EXPECT_EQ(SlotParams(Bus().arrSlaves[0]),
              (std::vector<std::pair<int, quint32>>{{0, 0}, {1, second}, {0, 1}}));
    const int last = slotList->topLevelItemCount() - 1;
    Focus(slotList, last);
    Press(pane, CEtherCATSlaveSlotsDlg::IDC_ADD);
    EXPECT_EQ(slotList->currentItem(), slotList->topLevelItem(0));
}

TEST_F(SlotPaneTest, AnUnknownModuleIdAndABrokenClassImageShowNoIcon) {
    tagEtherCATSlave& slave = AddSlave(kCouplerProduct);
    slave.adwSlotIdent[1] = 0x7777;
    RebuildTree();
    ASSERT_NE(Open(treeid::kSlaveDocument), nullptr);
    CEtherCATView* view = ViewOf(treeid::kSlaveDocument);
    ClickItem(view, int(ItemPanes(view).indexOf(ETHERCAT_PANE_SLOTS)));
    auto* pane = dynamic_cast<CEtherCATSlaveSlotsDlg*>(view->GetPaneWnd(ETHERCAT_PANE_SLOTS));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetSlotList()->topLevelItem(1)->text(2), u"Unknown_2"_qs);
    EXPECT_TRUE(pane->GetSlotList()->topLevelItem(1)->icon(2).isNull());

    // A 1 x 1 BMP decodes; garbage, a GIF header and a picture larger than 256 x 256 do not.
    const QString bmp =
        u"424D3A000000000000003600000028000000010000000100000001001800000000000400000000000000000000000000000000000000FF00FF00"_qs;
    EXPECT_FALSE(DecodeClassImage(bmp).isNull());
    EXPECT_TRUE(DecodeClassImage(u"zz12"_qs).isNull());
    EXPECT_TRUE(DecodeClassImage(u"474946383961010001000000002C"_qs).isNull());
    const QString huge =
        u"424D3A00000000000000360000002800000001100000011000000100180000000000040000000000000000000000000000000000000000FF00FF00"_qs;
    EXPECT_TRUE(DecodeClassImage(huge).isNull());
}

} // namespace

namespace {

// A module put into a slot through the pane is reached from its slot node in the project tree: the
// coupler's classes are texts ("DO"), so the dialog is chosen by the module's kind.
TEST_F(SlotPaneTest, AFilledSlotOpensTheModuleDialogOfItsKindFromTheTree) {
    std::vector<int> opened;
    TreeDialogOpener previous =
        RegisterTreeDialog(TreeDialog::EtherCATModule, [&opened](TreeDialogRequest& request) -> int {
            opened.push_back(request.index);
            return platform::IDCANCEL;
        });
    CEtherCATSlaveSlotsDlg* pane = OpenSlots();
    ASSERT_NE(pane, nullptr);
    Focus(pane->GetSlotList(), 0);
    Focus(pane->GetModuleList(), 0);
    Press(pane, CEtherCATSlaveSlotsDlg::IDC_ADD);
    const tagEtherCATModule& module = Bus().arrSlaves[0].lstModules.arrModules[0];
    ASSERT_FALSE(module.strClass.isEmpty());
    ASSERT_NE(module.ChannelCount(), 0u);

    QTreeWidgetItem* slot = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT)->child(0)->child(0);
    ASSERT_NE(slot, nullptr);
    Tree()->scrollToItem(slot);
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualItemRect(slot).center());
    RegisterTreeDialog(TreeDialog::EtherCATModule, previous);
    EXPECT_EQ(opened, std::vector<int>{int(module.Kind())});
}

} // namespace
