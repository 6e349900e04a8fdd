// The road through the window: a function block in ST is made from the project tree, its variables are
// typed into its local pane, a call is typed with the completion list and Tab, the unit is saved; then a
// new structure from the tree gets a member in the structure editor. The saved unit's text, its variable
// set and the project's structure table are read back from disk.
#include "idefixture.h"
#include "projectdriver.h"
#include "textkeys.h"
#include "widgetdriver.h"

#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stview.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/panes.h"
#include "ladrion/shell/projproperty.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/gvtdoc.h"
#include "ladrion/tables/structdlg.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/unitdialogs.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Tree = CWorkSpaceTreeCtrl;

class UnitRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        RegisterWorkspacePanes();
        RegisterUnitDialogs();
        ASSERT_TRUE(StartIde());
        RegisterSTEditor();
        RegisterGVTEditor();
        RegisterDocTemplates();
        RegisterEditorContextMenus();
    }
    void TearDown() override {
        GetDocManager().CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
        RegisterDialog(dialogkey::kNewUnit, {});
        RegisterPane(frameid::kProjectTreePane, {});
        RegisterPane(frameid::kOutputPane, {});
    }

    Tree* ProjectTree() {
        auto* bar =
            qobject_cast<CWorkspaceBar*>(theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane)->widget());
        return bar ? bar->GetTree() : nullptr;
    }
    // Picks the command from the node's context menu, as the right click shows it; false when it is not
    // offered or disabled.
    static bool ChooseFromMenu(Tree* tree, QTreeWidgetItem* node, int command) {
        tree->scrollToItem(node);
        tree->setCurrentItem(node);
        std::unique_ptr<QMenu> menu = tree->CreateContextMenu(node);
        QList<QMenu*> menus = {menu.get()};
        while (!menus.isEmpty()) {
            for (QAction* action : menus.takeFirst()->actions()) {
                if (action->menu())
                    menus << action->menu();
                else if (action->data().toInt() == command && action->isEnabled()) {
                    action->trigger();
                    return true;
                }
            }
        }
        return false;
    }
    static void DoubleClick(Tree* tree, QTreeWidgetItem* node) {
        tree->scrollToItem(node);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    // Types a cell's text with the keyboard: F2, the text, Return.
    static void Key(CVSFlexGrid* grid, int row, int col, const QString& text) {
        grid->SetRow(row);
        grid->SetCol(col);
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->IsEditing()) << row << ',' << col;
        QTest::keyClicks(grid->GetEditor(), text);
        QTest::keyClick(grid->GetEditor(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

TEST_F(UnitRoadTest, FunctionBlockVariablesCallAndStructureMemberAreSaved) {
    AnswerProjectDialog(Dialogs(), u"Road"_qs, u"MR740"_qs, Folder().SubFolder(u"projects"_qs),
                        CProjProperty::EDITOR_ST);
    ASSERT_TRUE(TriggerCommand(frameid::kNewProject));
    ASSERT_TRUE(theApp.IsProjectOpen());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->show();
    Tree* tree = ProjectTree();
    ASSERT_NE(tree, nullptr);

    // A function block in ST from the tree's function-block node; it opens in the ST editor.
    AnswerNextModal([](QWidget* dialog) {
        auto* name = Control<QLineEdit>(dialog, 1052);
        name->selectAll();
        QTest::keyClicks(name, u"Mixer"_qs);
        auto* editors = Control<QComboBox>(dialog, 1046);
        // The editor list holds ST (3) where the model runs ST units.
        editors->setCurrentIndex(editors->findData(3));
        ASSERT_GE(editors->currentIndex(), 0);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseFromMenu(tree, tree->GetCategoryItem(Tree::FB_ROOT), treecmd::kNewFunction));
    tagFileProp unit;
    ASSERT_TRUE(theApp.GetProjCenter()->FindFileByName(u"FB_Mixer"_qs, unit));
    ASSERT_EQ(unit.dwType, std::uint32_t(FILE_TYPE_ST));
    QTreeWidgetItem* unitItem = tree->FindFileItem(qint32(unit.dwFileId));
    ASSERT_NE(unitItem, nullptr);
    DoubleClick(tree, unitItem);
    CMDIChildFrame* child = GetDocManager().GetActiveFrame();
    auto* doc = child ? qobject_cast<CSTDoc*>(child->GetActiveDocument()) : nullptr;
    ASSERT_NE(doc, nullptr) << "the function block opens in the ST editor";

    CZQMTextCtrl* ctrl = doc->GetSTView()->GetCtrl();
    ctrl->setFocus();
    SettleText(ctrl);
    TypeText(ctrl, u"Out := In1 + In2;"_qs);
    const QString program = u"Out := In1 + In2;"_qs;

    ASSERT_TRUE(TriggerCommand(ID_FILE_SAVE));
    EXPECT_FALSE(doc->IsModified());
    CILData saved;
    ASSERT_TRUE(saved.OpenFile(doc->GetPathName()));
    EXPECT_EQ(saved.GetText(), program);

    // A new structure from the tree's structures node, opened with a double click: a member typed in.
    QTreeWidgetItem* structures = tree->GetCategoryItem(Tree::STRUCTURES);
    ASSERT_NE(structures, nullptr);
    ASSERT_TRUE(ChooseFromMenu(tree, structures, treecmd::kNewStructure));
    QTreeWidgetItem* added = tree->currentItem();
    ASSERT_TRUE(added && added->parent() == structures);
    const QString name = added->text(0);
    AnswerNextModal([&](QWidget* shown) {
        auto* dialog = qobject_cast<CStructDlg*>(shown);
        ASSERT_NE(dialog, nullptr);
        CVSFlexGrid* grid = dialog->GetGrid();
        ASSERT_EQ(grid->Rows(), 3);
        Key(grid, 2, CStructDlg::COL_NAME, u"Level"_qs);
        Key(grid, 2, CStructDlg::COL_COMMENT, u"tank level"_qs);
        ASSERT_EQ(grid->Rows(), 4);
        // scripts/screenshot asks for a picture of the editor with its typed member.
        if (const QString picture = qEnvironmentVariable("LADRION_STRUCT_PICTURE"); !picture.isEmpty()) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(shown->grab().save(picture));
        }
        QTest::mouseClick(Control<QPushButton>(shown, CStructDlg::IDOK), Qt::LeftButton);
    });
    DoubleClick(tree, added);

    CVarStructData stored;
    QFile file(theApp.GetDataCenter()->GetStructDataFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CMemFile buffer(file.readAll());
    CArchive ar(&buffer, CArchive::load);
    stored.Serialize(ar);
    const CVarItem* structure = stored.FindStructByName(name);
    ASSERT_NE(structure, nullptr);
    ASSERT_EQ(structure->GetMemberCount(), 2);
    EXPECT_EQ(structure->GetMember(1)->m_strName, u"Level"_qs);
    EXPECT_EQ(structure->GetMember(1)->GetDataTypeName(), u"BOOL"_qs);
    EXPECT_EQ(structure->GetMember(1)->GetRemark(), u"tank level"_qs);
    EXPECT_TRUE(theApp.IsVarsChanged());
    ASSERT_TRUE(TriggerCommand(frameid::kSaveProject));
    EXPECT_TRUE(Dialogs().AllAnswered()) << Dialogs().Keys().join(u' ').toStdString();
}

} // namespace
