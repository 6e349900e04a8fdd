// The road in the IDE window: a project whose model takes CANopen communication modules, the system block
// opened from the project tree, the CANopen module of its communication-module page configured in the
// module sheet (an EDS imported, two slaves added, an object mapped, the registers assigned and the global
// variables written), and the module, the project and the global variable file carrying the result.

#include "canopenmodulefixture.h"
#include "dialogrecorder.h"
#include "idefixture.h"
#include "modeldescriptionbuilder.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/canopen/canopenmappingpage.h"
#include "ladrion/canopen/canopennetworkpage.h"
#include "ladrion/canopen/canopensheetdlg.h"
#include "ladrion/canopen/canopensymbolpage.h"
#include "ladrion/shell/controls/treectrlex.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/commmodalcfgpage.h"
#include "ladrion/sysblock/optionalpages.h"
#include "ladrion/sysblock/systemblockdlg.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/gvttable.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/sysblock/commcanopen.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>

#include <QTabBar>

#include <memory>

namespace {

// Expected texts come from the language table by key, so a check holds in whichever language the
// table has loaded.
QString Text(const char* key) {
    return g_language.GetString(QString::fromLatin1(key), 1);
}

// Clicks go to the viewport at the item's centre, because item rectangles are in viewport
// coordinates. The item is scrolled into view first and pending events are run, so that the
// rectangle is read after the scroll has taken effect. An item out of view would give a point that
// hits nothing.
void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item, bool twice) {
    tree->scrollToItem(item);
    QCoreApplication::processEvents();
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    if (twice) {
        // The pause outlasts the double-click interval, so that the press that follows isn't
        // paired with the single click above and counted as a double click of its own.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
}

// Works as ClickItem does, but the double click follows the first click without a pause. Row and
// column are model indexes.
void ClickCell(CVSFlexGrid* grid, int row, int col, bool twice = false) {
    const QModelIndex cell = grid->GetModel()->index(row, col);
    grid->scrollTo(cell);
    QCoreApplication::processEvents();
    const QPoint at = grid->visualRect(cell).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

class CanOpenModuleRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        // The registrations are made before the test starts the IDE, so that the panes, the system
        // block sheet and its pages can be found when the window asks for them.
        RegisterWorkspacePanes();
        RegisterSystemBlockSheet();
        RegisterOptionalSysBlockPages();
        RegisterCanOpenModuleSheet();
    }
    void TearDown() override {
        // The IDE stops first because its data centre was handed m_pModel. The reference held here
        // is given back after that, and a test that failed before building the model leaves the
        // pointer null.
        StopIde();
        if (m_pModel)
            m_pModel->Release();
        ForgetWorkspacePanes();
        // Registrations outlive the fixture object, so each one is overwritten with an empty
        // entry. Otherwise a later test in the same process would still find these pages and the
        // module sheet.
        for (SysBlockPage row : {SysBlockPage::IntPriority, SysBlockPage::CommModal, SysBlockPage::MDIConfig})
            RegisterSystemBlockPage(row, {});
        RegisterDialog(CCommModalCfgPage::kCanOpenSheetDialog, {});
        IdeFixture::TearDown();
    }
    // Works once StartIde has built the main frame; the pane and its widget are used without a
    // null check.
    CWorkSpaceTreeCtrl* Tree() const {
        QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
        return qobject_cast<CWorkspaceBar*>(pane->widget())->GetTree();
    }
    // Null until the test builds its model; TearDown releases it.
    IHardwareDobrin* m_pModel = nullptr;

    // What the person does in the module sheet.
    void ConfigureModule(CCanOpenSheetDlg* sheet, const QString& chosen) {
        CCanOpenNetworkPage* network = sheet->GetNetworkPage();
        // The answer is queued before the click, because the file prompt opens while the click is
        // still being handled.
        Dialogs().ExpectPrompt(platform::PromptAnswer{true, chosen, {}, {}});
        QTest::mouseClick(Control<QPushButton>(network, CCanOpenNetworkPage::IDC_IMPORT), Qt::LeftButton);
        CTreeCtrlEx* library = network->GetEdsTree();
        const auto roots = library->findItems(u"coupler.eds"_qs, Qt::MatchExactly);
        ASSERT_EQ(roots.size(), 1);
        // Child 0 of the file's root item is the product. Each double click on it adds one slave,
        // so two of them give the two slaves checked below.
        ClickItem(library, roots[0]->child(0), true);
        ClickItem(library, roots[0]->child(0), true);
        ASSERT_EQ(sheet->GetModule().lstSlaves.size(), 2u);

        QTabBar* tabs = sheet->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        CCanOpenMappingPage* mapping = sheet->GetMappingPage();
        ASSERT_EQ(sheet->GetActivePage(), mapping);
        // Row 2 of the slave grid is the second slave and row 2 of the PDO grid its second receive
        // PDO. In the module these are lstSlaves[1] and rxPdo[1], one less than the row.
        ClickCell(mapping->GetSlaveGrid(), 2, 1);
        ClickCell(mapping->GetPdoGrid(), 2, 1);
        CTreeCtrlEx* objects = mapping->GetObjectTree();
        // The leading space belongs to the item's text and the match is exact. The search is
        // recursive because the object isn't a top-level item.
        const auto found = objects->findItems(u" 1-Output byte"_qs, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        ClickItem(objects, found[0], true);
        // The double click appended an entry to the two the PDO already had, so the new one sits
        // at index 2.
        ASSERT_EQ(sheet->GetModule().lstSlaves[1]->rxPdo[1].byEntryCount, 3);
        // scripts/screenshot asks for a picture of the sheet on its mapping page.
        SaveWindowPicture("LADRION_CANOPEN_MODULE_PICTURE", sheet);

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        CCanOpenSymbolPage* symbols = sheet->GetSymbolPage();
        ASSERT_EQ(sheet->GetActivePage(), symbols);
        // One box is expected for each of the two buttons, queued before its click for the same
        // reason as the file prompt.
        Dialogs().ExpectBox(platform::IDOK);
        QTest::mouseClick(Control<QPushButton>(symbols, CCanOpenSymbolPage::IDC_RESET), Qt::LeftButton);
        Dialogs().ExpectBox(platform::IDOK);
        QTest::mouseClick(Control<QPushButton>(symbols, CCanOpenSymbolPage::IDC_GEN_GLOBAL), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(sheet, 1), Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
    }
};

TEST_F(CanOpenModuleRoadTest, AModuleIsConfiguredFromTheSystemBlockAndItsObjectsBecomeGlobalVariables) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    // The road is walked with real mouse clicks, which need a window that is shown and large
    // enough for its panes to be laid out.
    frame->resize(1280, 800);
    frame->show();
    NewProjectByMenu(Dialogs(), u"Modules"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    // No shipped model takes CANopen communication modules: the project's model is one that does.
    m_pModel = ModelDescriptionBuilder()
                   .SetCharacter(u"CommModalSupport"_qs, 1)
                   .SetCharacter(u"SupportCanOpenModal"_qs, 1)
                   .CreateHardware();
    ASSERT_NE(m_pModel, nullptr);
    CDataManageCenter* hub = theApp.GetDataCenter();
    hub->SetHardwareFile(u"CUSTOM"_qs, m_pModel, 0);
    // The one module in the list, so it fills row 1 of the page's grid and index 0 of Modules().
    hub->GetSysBlockInfoPtr()->CommModals.Add(std::make_unique<CCommCanOpen>());
    // Both flags are cleared after the set-up above, so that the IsModified check near the end can
    // be met by the sheet's work alone.
    theApp.GetProjCenter()->SetModified(false);
    hub->SetModifyFlag(0);
    const int rowsBefore = hub->GetGVTList()->GetSize();
    // Device files left in the Public folder would also be read into the library. Without them,
    // coupler.eds can come from the import alone.
    QDir(theApp.GetPublicPath()).removeRecursively();
    // The last two hex digits of a mapping entry are its length in bits. The swap turns the length
    // 0x32 into 0x08, so adding a slave raises no box about an invalid mapping length.
    const QString chosen = WriteEdsFile(Folder().SubFolder(u"devices"_qs), u"coupler.eds"_qs,
                                        QByteArray(kCouplerEds).replace("0x20010032", "0x20010108"));

    CWorkSpaceTreeCtrl* tree = Tree();
    QTreeWidgetItem* category = tree->GetCategoryItem(CWorkSpaceTreeCtrl::SYS_BLOCK);
    QTreeWidgetItem* block = nullptr;
    // A null category skips the loop and leaves block null, which the assertion below reports.
    for (int i = 0; category && i < category->childCount() && !block; ++i)
        if (category->child(i)->text(0) == Text("210779"))
            block = category->child(i);
    ASSERT_NE(block, nullptr);
    // Set at the end of the inner handler, so a sheet that never opened fails the test instead of
    // passing unnoticed.
    bool configured = false;
    // The handler is installed before the double click on the tree item, because that click
    // doesn't return until the modal dialog has closed. The handler for the module sheet is nested
    // in it for the same reason.
    AnswerNextModal([&](QWidget* dialog) {
        auto* sheet = qobject_cast<CSystemBlockDlg*>(dialog);
        ASSERT_NE(sheet, nullptr);
        auto* navigation = Control<QTreeWidget>(sheet, 101);
        const auto page = navigation->findItems(Text("3970003"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(page.size(), 1);
        ClickItem(navigation, page[0], false);
        auto* grid = Control<CVSFlexGrid>(sheet->GetActivePage(), CCommModalCfgPage::IDC_GRID);
        ASSERT_NE(grid, nullptr);
        AnswerNextModal([&](QWidget* moduleSheet) {
            auto* canopen = qobject_cast<CCanOpenSheetDlg*>(moduleSheet);
            ASSERT_NE(canopen, nullptr);
            EXPECT_EQ(canopen->windowTitle(), Text("210772"));
            moduleSheet->resize(1100, 760);
            ConfigureModule(canopen, chosen);
            configured = true;
        });
        grid->Select(1, 0);
        ClickCell(grid, 1, 1, true);
        QTest::mouseClick(Control<QPushButton>(sheet, 1), Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
    });
    // Returns after both dialogs have closed, so the checks below see the final state.
    ClickItem(tree, block, true);
    ASSERT_TRUE(configured);

    const auto& modules = hub->GetSysBlockInfoPtr()->CommModals.Modules();
    ASSERT_EQ(modules.size(), 1u);
    // The cast holds because the list has one element, the CCommCanOpen added above.
    const auto* module = static_cast<const CCommCanOpen*>(modules[0].get());
    ASSERT_EQ(module->lstSlaves.size(), 2u);
    EXPECT_EQ(module->lstSlaves[1]->byNodeId, 2);
    // A mapping entry packs index, subindex and bit length: 0x62000108 is object 0x6200, subindex
    // 0x01, 8 bits.
    EXPECT_EQ(module->lstSlaves[1]->rxPdo[1].adwEntry[2], 0x62000108u);
    EXPECT_EQ(module->wTxReserved, 6);
    EXPECT_EQ(module->awTxElem[0], 7000);
    EXPECT_EQ(module->wRxReserved, 9);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());

    // The table is read back from the project's file, not from memory, which proves that the
    // variables were written to disk.
    CGVTTable saved;
    ASSERT_EQ(saved.OpenFile(theApp.GetFilePathByType(FILE_TYPE_GVT)), 1);
    // The 15 new rows equal the sum of the two reserved counts above, 6 and 9.
    ASSERT_EQ(saved.GetGVTList().GetSize(), rowsBefore + 15);
    // The first row carries the first transmit register, 7000, as D7000.
    EXPECT_EQ(saved.GetGVTList().GetAt(0)->GetAddress(), u"D7000"_qs);
    EXPECT_EQ(saved.GetGVTList().GetAt(0)->GetComment(),
              u"1_"_qs + Text("210762") + u"_IO Coupler_Input word 32_32"_qs);
    // Nothing asks to save when the IDE ends.
    theApp.GetProjCenter()->SetModified(false);
    hub->SetModifyFlag(0);
}

} // namespace
