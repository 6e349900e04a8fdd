/*
 * Checks which commands the project tree offers for an item and when they are enabled. Menus are
 * compared as lists of command ids, taken from the object names of their actions, so the wording
 * does not matter except where a test is about it. The content of a menu depends on the item and
 * the model's capabilities; the enabled state depends on the current item, the monitoring mode,
 * the registered dialogs and the clipboard. Tests therefore select an item before they ask whether
 * a command is enabled.
 */
#include "treefixture.h"

#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspaceids.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/clipboardhelper.h"
#include "baslet/elements/customvardata.h"
#include "platform/formatter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>

namespace {

using namespace treeid;
using Tree = CWorkSpaceTreeCtrl;

// The command ids of the menu's actions, a sub-menu as "(" its commands ")".
QStringList Commands(const QMenu* menu) {
    // A sub-menu becomes one entry, so a popup with three types reads "(33137 33138 33139)" and
    // its commands cannot be mistaken for top-level ones.
    QStringList commands;
    for (QAction* action : menu->actions()) {
        if (action->menu())
            commands << u"("_qs + Commands(action->menu()).join(u' ') + u")"_qs;
        else if (!action->isSeparator())
            commands << action->objectName();
    }
    return commands;
}

QAction* Action(const QMenu* menu, int command) {
    // The search also goes down into sub-menus and gives null when the command is not in the menu.
    return menu->findChild<QAction*>(QString::number(command));
}

class TreeMenuTest : public TreeFixture {
protected:
    QStringList MenuOf(QTreeWidgetItem* item) {
        std::unique_ptr<QMenu> menu = TreeCtrl()->CreateContextMenu(item);
        // The word "none" keeps an item without a menu apart from an item whose menu is empty.
        return menu ? Commands(menu.get()) : QStringList{u"none"_qs};
    }
    void Select(QTreeWidgetItem* item) { TreeCtrl()->setCurrentItem(item); }
};

TEST_F(TreeMenuTest, RightClickSelectsTheItemAndShowsItsMenu) {
    UseModel({{"MotionSupport", 8}});
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"SBR_1"_qs);
    tagEtherCATSlave slave;
    slave.bSlots = 1;
    tagEtherCATModule module;
    module.dwIdent = 7;
    slave.lstModules.arrModules = {module};
    // The slot identifier 7 matches the module's dwIdent, which gives the slave a module child
    // whose missing menu is checked below.
    slave.adwSlotIdent = {7};
    Info().EtherCATSetting.arrSlaves = {slave};
    bar->show();
    Rebuild();

    QTreeWidgetItem* item = TreeCtrl()->FindFileItem(qint32(sub));
    const QRect rect = TreeCtrl()->visualItemRect(item);
    QContextMenuEvent click(QContextMenuEvent::Mouse, rect.center(),
                            TreeCtrl()->viewport()->mapToGlobal(rect.center()));
    // The event goes to the viewport, since that is the widget of an item view that receives mouse
    // input.
    QCoreApplication::sendEvent(TreeCtrl()->viewport(), &click);
    EXPECT_EQ(TreeCtrl()->currentItem(), item);
    // Direct children are enough: the context menu belongs to the tree, while sub-menus would
    // belong to the menu.
    const QList<QMenu*> menus = TreeCtrl()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(menus.size(), 1);
    QMenu* shown = menus[0];
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(Commands(shown),
              (QStringList{u"32920"_qs, u"32923"_qs, u"32925"_qs, u"33086"_qs, u"33032"_qs, u"33031"_qs}));
    EXPECT_EQ(Action(shown, 32920)->text(), Text("200174"));
    shown->close();

    EXPECT_EQ(MenuOf(Node(Tree::LIBRARY)), (QStringList{u"33032"_qs, u"33031"_qs}));
    EXPECT_EQ(MenuOf(Node(Tree::ETHERCAT)->child(0)->child(0)), QStringList{u"none"_qs});
    EXPECT_EQ(MenuOf(Node(Tree::SYS_BLOCK)), QStringList{u"none"_qs});
    EXPECT_EQ(MenuOf(Node(Tree::SYS_BLOCK)->child(0)), QStringList{u"32920"_qs});
    EXPECT_EQ(MenuOf(Node(Tree::COM1)), (QStringList{u"33150"_qs, u"33151"_qs, u"33152"_qs, u"33153"_qs}));
    // The enabled state follows the current item and not the item passed to CreateContextMenu, so
    // both have to be the port.
    Select(Node(Tree::COM1));
    EXPECT_FALSE(Action(TreeCtrl()->CreateContextMenu(Node(Tree::COM1)).get(), 33152)->isEnabled())
        << "no handler serves it";

    theApp.SetProjCenter(nullptr);
    EXPECT_EQ(MenuOf(Node(Tree::ROOT)), QStringList{u"none"_qs}) << "no menu without a project";
    // The project is put back at once because the application object is shared with the tear-down
    // and the other tests.
    theApp.SetProjCenter(&centre);
}

TEST_F(TreeMenuTest, AddSaysWhatItAdds) {
    UseModel({{"EthernetSurport", 8}, {"CamNumSupport", 4}, {"CamModelSuppert", 2}});
    Rebuild();
    const auto addText = [&](QTreeWidgetItem* item, int command) {
        std::unique_ptr<QMenu> menu = TreeCtrl()->CreateContextMenu(item);
        QAction* add = menu ? Action(menu.get(), command) : nullptr;
        return add ? add->text() : u"<none>"_qs;
    };
    const struct {
        Tree::Category category;
        const char* child;
    } ports[] = {{Tree::COM1, "210882"}, {Tree::ETHERNET, "210883"}};
    for (const auto& port : ports) {
        ASSERT_NE(Node(port.category), nullptr) << port.category;
        const QString text = addText(Node(port.category), 33151);
        EXPECT_EQ(text, platform::FormatText(g_language.GetString(u"3997508"_qs),
                                             g_language.GetString(QString::fromLatin1(port.child), 1)));
        // The ampersand marks the keyboard shortcut and is removed before comparing. A bare "Add"
        // would mean that the name of the child was not filled in.
        EXPECT_NE(QString(text).remove(u'&'), u"Add"_qs);
    }
    EXPECT_EQ(QString(addText(Node(Tree::CAMS), 33192)).remove(u'&'), u"Add cam"_qs);
}

TEST_F(TreeMenuTest, ModuleListAndCamMenusAreTrimmedToTheModel) {
    const QStringList open{u"32920"_qs};
    const QStringList openScan{u"32920"_qs, u"33218"_qs};
    for (const auto& [support, expected] : {std::pair{1u, open}, std::pair{2u, openScan}}) {
        UseModel({{"ModListSupport", support}, {"CamNumSupport", 4}});
        // Clearing the tree makes the next one follow the new model from the start.
        bar->ClearTree();
        Rebuild();
        EXPECT_EQ(MenuOf(Node(Tree::MODULE_LIST)), expected) << support;
    }
    // Older cam model: open and the type popup, the cam's type checked.
    Info().CamSetting[1].wType = 2;
    // The second cam is used because its type was set to 2 just above; the type popup must then
    // check its third entry, 33139, and leave the first unchecked.
    QTreeWidgetItem* cam = Node(Tree::CAMS)->child(1);
    Select(cam);
    std::unique_ptr<QMenu> menu = TreeCtrl()->CreateContextMenu(cam);
    EXPECT_EQ(Commands(menu.get()), (QStringList{u"32920"_qs, u"(33137 33138 33139)"_qs}));
    EXPECT_FALSE(Action(menu.get(), 33137)->isChecked());
    EXPECT_TRUE(Action(menu.get(), 33139)->isChecked());
    EXPECT_EQ(MenuOf(Node(Tree::CAMS)), open);

    UseModel({{"CamNumSupport", 4}, {"CamModelSuppert", 2}});
    // With this model the cams come from CamList, so it needs one entry for the node to have a
    // child to ask for a menu.
    Info().CamList.resize(1);
    bar->ClearTree();
    Rebuild();
    EXPECT_EQ(MenuOf(Node(Tree::CAMS)->child(0)), (QStringList{u"32920"_qs, u"33193"_qs, u"33073"_qs}));
    EXPECT_EQ(MenuOf(Node(Tree::CAMS)), QStringList{u"33192"_qs});
}

TEST_F(TreeMenuTest, MonitoringDisablesChangesButNotOpening) {
    UseModel({{"SupportCustomVar", 1}});
    const std::uint32_t table = AddUnit(FILE_CATEGORY_NO_POU, FILE_TYPE_MONITOR);
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"SBR_1"_qs);
    Rebuild();
    CWorkSpaceTreeCtrl* tree = TreeCtrl();
    QTreeWidgetItem* tableItem = tree->FindFileItem(qint32(table));
    QTreeWidgetItem* subItem = tree->FindFileItem(qint32(sub));
    const struct {
        QTreeWidgetItem* selection;
        int command;
        bool idle, monitoring;
    } cases[] = {
        {Node(Tree::ROOT), treecmd::kSaveProject, true, false},
        {Node(Tree::PROGRAMS), treecmd::kNewSubroutine, true, false},
        {Node(Tree::PROGRAMS), treecmd::kDelete, false, false},
        {subItem, treecmd::kOpen, true, true},
        {subItem, treecmd::kDelete, true, false},
        {subItem, treecmd::kProtect, true, false},
        {subItem, treecmd::kRename, true, false},
        {tableItem, treecmd::kDelete, true, true},
        {tableItem, treecmd::kOpen, true, true},
        {Node(Tree::CROSS_REF), treecmd::kDelete, false, false},
        {Node(Tree::LIBRARY)->child(0), treecmd::kOpen, false, false},
        {Node(Tree::LIBRARY), treecmd::kImport, true, false},
        {Node(Tree::LIBRARY), treecmd::kExport, true, true},
        {subItem, treecmd::kExport, false, false},
    };
    RegisterDialog(dialogkey::kProtectUnit, [](DialogArgs&) { return platform::IDCANCEL; });
    for (const bool monitoring : {false, true}) {
        theApp.GetMainFrame()->SetMonitoring(monitoring);
        // The table shows the rule: changes to programs stop during monitoring, whereas opening,
        // exporting and even deleting a monitor table go on.
        for (const auto& c : cases) {
            if (!c.selection)
                continue;
            Select(c.selection);
            EXPECT_EQ(tree->IsCommandEnabled(c.command), monitoring ? c.monitoring : c.idle)
                << c.selection->text(0).toStdString() << " " << c.command << " monitoring " << monitoring;
        }
    }
    theApp.GetMainFrame()->SetMonitoring(0);
    // Without the protection dialog the command is not offered.
    RegisterDialog(dialogkey::kProtectUnit, {});
    Select(subItem);
    EXPECT_FALSE(tree->IsCommandEnabled(treecmd::kProtect));
}

TEST_F(TreeMenuTest, PasteFollowsTheClipboardFormat) {
    UseModel({{"SupportCustomVar", 1}});
    Rebuild();
    Select(Node(Tree::STRUCTURES));
    QApplication::clipboard()->clear();
    EXPECT_FALSE(TreeCtrl()->IsCommandEnabled(treecmd::kPaste));

    auto* copied = new QMimeData;
    // A single byte is enough, because enabling the command depends on the format name and not on
    // the content.
    copied->setData(g_ClipboardMimeType(CCustomVarData::m_ClipFormatVarTable), "x");
    QApplication::clipboard()->setMimeData(copied);
    EXPECT_FALSE(TreeCtrl()->IsCommandEnabled(treecmd::kPaste)) << "a variable table is no structure";
    Select(Node(Tree::VAR_FILES));
    EXPECT_TRUE(TreeCtrl()->IsCommandEnabled(treecmd::kPaste));

    // A new object is needed each time, as the clipboard took ownership of the previous one.
    copied = new QMimeData;
    copied->setData(g_ClipboardMimeType(CCustomVarData::m_ClipFormatStruct), "x");
    QApplication::clipboard()->setMimeData(copied);
    Select(Node(Tree::STRUCTURES));
    EXPECT_TRUE(TreeCtrl()->IsCommandEnabled(treecmd::kPaste));
    Select(Node(Tree::DATA_BLOCK));
    EXPECT_FALSE(TreeCtrl()->IsCommandEnabled(treecmd::kPaste));
    // The clipboard is shared by the whole process, so it is left empty for the tests that follow.
    QApplication::clipboard()->clear();
}

} // namespace
