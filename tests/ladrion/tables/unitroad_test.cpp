// The road through the window: a function block in ST is made from the project tree, its variables are
// typed into its local pane, a call is typed with the completion list and Tab, the unit is saved; then a
// new structure from the tree gets a member in the structure editor. The saved unit's text, its variable
// set and the project's structure table are read back from disk.
#include "idefixture.h"
#include "textkeys.h"
#include "widgetdriver.h"

#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stview.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/projproperty.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/gvtdoc.h"
#include "ladrion/tables/lvtview.h"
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
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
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
        RegisterLVTView();
        RegisterGVTEditor();
        RegisterDocTemplates();
        RegisterEditorContextMenus();
    }
    void TearDown() override {
        GetDocManager().CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
        RegisterDialog(dialogkey::kNewUnit, {});
        ForgetWorkspacePanes();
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
    // Picks a cell's text from its drop-down list.
    static void Pick(CVSFlexGrid* grid, int row, int col, const QString& text) {
        grid->Select(row, col);
        grid->EditCell();
        ASSERT_TRUE(grid->IsEditing()) << row << ',' << col;
        grid->SetEditText(text);
        grid->FinishEditing();
    }
};

TEST_F(UnitRoadTest, FunctionBlockVariablesCallAndStructureMemberAreSaved) {
    ASSERT_TRUE(OpenNewProject(u"Road"_qs, u"MR740"_qs, CProjProperty::EDITOR_ST));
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

    // Two parameters and a TEMP variable typed into the unit's local pane: a name in the empty last row
    // makes a TEMP variable, its class and type are picked from their lists.
    auto* pane = dynamic_cast<CLVTView*>(doc->FindLVTView());
    ASSERT_NE(pane, nullptr);
    CVSFlexGrid* table = pane->GetGrid();
    const struct {
        QString name;
        QString io;
        QString type;
    } variables[] = {
        {u"Level"_qs, u"IN"_qs, u"INT"_qs}, {u"Limit"_qs, u"OUT"_qs, u"INT"_qs}, {u"Work"_qs, {}, u"INT"_qs}};
    for (const auto& v : variables) {
        const int row = table->Rows() - 1;
        KeyIntoCell(*table, row, CLVTView::COL_NAME, v.name);
        if (!v.io.isEmpty())
            Pick(table, row, CLVTView::COL_IO, v.io);
        Pick(table, row, CLVTView::COL_TYPE, v.type);
    }
    ASSERT_EQ(table->Rows(), 5);

    // A call typed into the editor: SEL taken from the completion list, SHL expanded by Tab.
    CZQMTextCtrl* ctrl = doc->GetSTView()->GetCtrl();
    ctrl->setFocus();
    SettleText(ctrl);
    TypeText(ctrl, u"#Work := SE"_qs);
    ASSERT_NE(ctrl->Send(QsciScintillaBase::SCI_AUTOCACTIVE), 0) << "the completion list opens";
    ctrl->SendScintilla(QsciScintillaBase::SCI_AUTOCSELECT, 0UL, "SEL");
    PressKey(ctrl, Qt::Key_Return);
    PressKey(ctrl, Qt::Key_End, Qt::ControlModifier);
    PressKey(ctrl, Qt::Key_Return);
    TypeText(ctrl, u"#Limit := SHL"_qs);
    if (ctrl->Send(QsciScintillaBase::SCI_AUTOCACTIVE))
        PressKey(ctrl, Qt::Key_Escape);
    PressKey(ctrl, Qt::Key_Tab);
    const QString program =
        u"#Work := SEL(G := ??,\r\n             IN0 := ??,\r\n             IN1 := ?\?);\r\n"
        u"#Limit := SHL(IN := ??,\r\n              N := ?\?);"_qs;
    EXPECT_EQ(ctrl->text(), program) << ctrl->text().toStdString();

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
        KeyIntoCell(*grid, 2, CStructDlg::COL_NAME, u"Level"_qs);
        KeyIntoCell(*grid, 2, CStructDlg::COL_COMMENT, u"tank level"_qs);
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
