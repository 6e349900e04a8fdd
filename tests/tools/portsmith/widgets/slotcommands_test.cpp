// The project tree's slot commands offscreen: the free slots offered, renumbering, opening and deleting
// modules, the 16-module limit, and the root's name.

#include "portsmithfixture.h"

#include "modaldriver.h"

#include "tools/portsmith/modulepropertydlg.h"
#include "tools/portsmith/portsmithhost.h"
#include "tools/portsmith/portsmithview.h"
#include "tools/portsmith/slotcommands.h"

#include <QComboBox>
#include <QTreeWidget>

using namespace portsmith;

namespace {

// Implements the host interface over plain members and hands out pointers to them, so a test can
// read the project and the view after a command. Those pointers end with the host.
class Host : public IPortsmithHost {
public:
    CPortsmithProjectData* Project() override { return &project; }
    void SetModified() override { ++modified; }
    bool SaveProject() override { return true; }
    CPortsmithView* MainView() override { return &view; }
    const tagSerialInfo& Link() const override { return link; }

    CPortsmithProjectData project;
    CPortsmithView view;
    tagSerialInfo link;
    int modified = 0;
};

// Builds the tree over a project with modules in slots 0, 3 and 7, where each table has as many
// entries as its slot number. A table of 3 entries therefore marks the module that began in slot
// 3, even after renumbering.
class SlotCommands : public PortsmithFixture {
protected:
    void SetUp() override {
        PortsmithFixture::SetUp();
        m_host = std::make_unique<Host>();
        // The root's text comes from this path without folder and extension.
        m_host->project.m_strPath = QStringLiteral("/tmp/folder/Line 4.psmcfg");
        for (int slot : {0, 3, 7}) {
            CPortsmithModuleData module;
            module.m_nSlot = slot;
            module.m_arrTable.resize(slot);
            m_host->project.m_arrModules.append(module);
        }
        m_tree = std::make_unique<CSlotTree>();
        m_commands = new CSlotCommands(m_tree.get(), m_host.get());
        m_commands->RebuildTree();
    }
    void TearDown() override {
        m_tree.reset();
        m_host.reset();
        PortsmithFixture::TearDown();
    }
    // The index counts modules in project order, not slots: after SetUp, Item(1) is slot 3 and
    // Item(2) is slot 7.
    QTreeWidgetItem* Item(int index) const { return m_tree->topLevelItem(0)->child(index); }
    // Answers the slot dialog with the slot, keeping what it offered.
    void ChooseSlot(int slot, QStringList* offered, QString* preselected) {
        // This just arms the answer, so ChooseSlot must be called before the command that opens
        // the dialog. The lambda copies the two pointers, so the caller's variables must still be
        // alive when the dialog runs.
        AnswerNextModal([=](QWidget* dialog) {
            auto* combo = Control<QComboBox>(dialog, CModulePropertyDlg::IDC_SLOT);
            for (int i = 0; i < combo->count(); ++i)
                offered->append(combo->itemText(i));
            *preselected = combo->currentText();
            combo->setCurrentIndex(combo->findText(QString::number(slot)));
            Press(dialog, CScrollDialog::IDOK);
        });
    }

    std::unique_ptr<Host> m_host;
    std::unique_ptr<CSlotTree> m_tree;
    CSlotCommands* m_commands = nullptr;
};

} // namespace

TEST_F(SlotCommands, AddOffersTheFreeSlotsAndAppendsTheModule) {
    EXPECT_EQ(m_tree->topLevelItem(0)->text(0), QStringLiteral("Line 4"));
    ASSERT_EQ(m_tree->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(Item(1)->text(0), QStringLiteral("Module - 3"));
    QStringList offered;
    QString preselected;
    ChooseSlot(5, &offered, &preselected);
    m_commands->OnCommand(CSlotCommands::ID_ADD_MODULE);
    // Slots run from 0 to 15; without 0, 3 and 7 thirteen remain, in rising order.
    EXPECT_EQ(offered, QStringList({"1", "2", "4", "5", "6", "8", "9", "10", "11", "12", "13", "14", "15"}));
    EXPECT_EQ(preselected, QStringLiteral("1"));
    ASSERT_EQ(m_host->project.m_arrModules.size(), 4);
    // The new module goes to the end of the array, not between slots 3 and 7.
    EXPECT_EQ(m_host->project.m_arrModules[3].m_nSlot, 5);
    EXPECT_EQ(Item(3)->text(0), QStringLiteral("Module - 5"));
    EXPECT_EQ(m_tree->currentItem(), Item(3));
    EXPECT_EQ(m_host->modified, 1);
}

TEST_F(SlotCommands, RenumberOffersItsOwnSlotAndKeepsTheTable) {
    m_tree->setCurrentItem(Item(1));
    QStringList offered;
    QString preselected;
    ChooseSlot(12, &offered, &preselected);
    m_commands->OnCommand(CSlotCommands::ID_EDIT_MODULE);
    // The module's own slot 3 is in the list again, since keeping it is no clash; just 0 and 7,
    // held by the other two modules, are missing.
    EXPECT_EQ(offered,
              QStringList({"1", "2", "3", "4", "5", "6", "8", "9", "10", "11", "12", "13", "14", "15"}));
    EXPECT_EQ(preselected, QStringLiteral("3"));
    EXPECT_EQ(m_host->project.m_arrModules[1].m_nSlot, 12);
    EXPECT_EQ(m_host->project.m_arrModules[1].m_arrTable.size(), 3);
    EXPECT_EQ(Item(1)->text(0), QStringLiteral("Module - 12"));
    // The item data holds 0x10000 plus the slot, here 0x1000C, so renumbering has to refresh it
    // along with the text.
    EXPECT_EQ(CViewTree::ItemData(Item(1)), 0x10000U + 12);
}

TEST_F(SlotCommands, SeventeenthModuleIsRefused) {
    for (int slot : {1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15}) {
        CPortsmithModuleData module;
        module.m_nSlot = slot;
        m_host->project.m_arrModules.append(module);
    }
    Dialogs().ExpectBox(platform::IDOK);
    m_commands->OnCommand(CSlotCommands::ID_ADD_MODULE);
    // No slot answer was armed, so the refusal has to come before the slot dialog.
    EXPECT_EQ(Dialogs().Keys(), QStringList{QStringLiteral("210858")});
    EXPECT_EQ(m_host->project.m_arrModules.size(), 16);
}

TEST_F(SlotCommands, OpenSwitchAndDeleteTheShownModule) {
    m_tree->setCurrentItem(Item(2));
    m_commands->OnCommand(CSlotCommands::ID_OPEN_MODULE);
    ASSERT_NE(m_host->view.TableView(), nullptr);
    // The view points into the project's array, not at a copy, so a removal that shifts the
    // elements has to aim it anew.
    EXPECT_EQ(m_host->view.TableView()->m_pModule, &m_host->project.m_arrModules[2]);

    // Deleting a module before it keeps the view on its own module.
    m_tree->setCurrentItem(Item(0));
    m_commands->OnCommand(CSlotCommands::ID_DELETE_MODULE);
    ASSERT_NE(m_host->view.TableView(), nullptr);
    // Slot 7 has moved from index 2 to index 1, so the module is recognised by its slot here.
    EXPECT_EQ(m_host->view.TableView()->m_pModule->m_nSlot, 7);

    // An overflowing table cannot be left for another module, but its deletion closes it.
    CComTable big;
    big.m_byFunction = 3;
    big.m_wCount = 241;
    // Function and count were set directly, so the byte length must be brought up to date by hand:
    // 241 registers take 482 bytes.
    big.UpdateByteLength();
    m_host->view.TableView()->m_pModule->m_arrTable.append(big);
    m_tree->setCurrentItem(Item(0));
    Dialogs().ExpectBox(platform::IDOK);
    m_commands->OnCommand(CSlotCommands::ID_OPEN_MODULE);
    EXPECT_EQ(Dialogs().Keys(), QStringList{QStringLiteral("211429")});
    EXPECT_EQ(m_host->view.TableView()->m_pModule->m_nSlot, 7);
    m_tree->setCurrentItem(Item(1));
    m_commands->OnCommand(CSlotCommands::ID_DELETE_MODULE);
    EXPECT_EQ(m_host->view.TableView(), nullptr);
    ASSERT_EQ(m_host->project.m_arrModules.size(), 1);
    EXPECT_EQ(m_tree->topLevelItem(0)->childCount(), 1);

    // Clearing asks first; the root item stays when its last module is gone.
    Dialogs().ExpectBox(platform::IDOK);
    m_commands->OnCommand(CSlotCommands::ID_CLEAR_MODULES);
    EXPECT_TRUE(m_host->project.m_arrModules.isEmpty());
    EXPECT_EQ(m_tree->topLevelItem(0)->childCount(), 0);
}
