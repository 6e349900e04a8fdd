/*
 * Checks how elements reach the monitor tables of a project through the submenu of the editors'
 * context menu. Building the submenu gives each listed table a command number counted from
 * kFirstMonitorTableCommand, and AddElemsToMonitorTable turns such a number back into a table. The
 * tests that add elements therefore build the menu first, even where they discard it. An open
 * table receives the element in its document, a closed one in its file, so results are read from
 * the document or back from disk.
 */
#include "projectservices.h"

#include "ladrion/shell/menus.h"
#include "ladrion/shell/monitortables.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/elements/elemmonarray.h"
#include "baslet/elements/elemmondata.h"
#include "baslet/elements/elemmonitem.h"

#include <QFile>
#include <QMenu>

namespace {

class MonitorTablesTest : public ProjectServicesTest {
protected:
    std::uint32_t AddTable(const QString& name) {
        return AddUnit(FILE_CATEGORY_NO_POU, FILE_TYPE_MONITOR, name);
    }
    // Loads the table from disk with an object of its own, so it sees only what was saved and not
    // the changes in an open document. A file that fails to load gives the word unreadable, which
    // cannot be confused with an empty table.
    QStringList Elements(std::uint32_t fileId) const {
        CElemMonData table;
        QStringList names;
        if (!table.OpenFile(PathOf(fileId)))
            return {u"unreadable"_qs};
        for (int i = 0; i < table.GetElemMonArray()->GetSize(); ++i)
            names.append(table.GetElemMonArray()->GetAt(i)->GetElemName());
        return names;
    }
};

TEST_F(MonitorTablesTest, TheSubmenuListsTheFirstEightTablesWithTheirCommands) {
    QList<std::uint32_t> ids;
    // Nine tables are one more than the submenu has room for, so the last one must be left out.
    for (int i = 1; i <= 9; ++i)
        ids.append(AddTable(QStringLiteral("Watch%1").arg(i)));
    std::unique_ptr<QMenu> menu = BuildMonitorTableMenu();
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), kMonitorTableSlots);
    for (int i = 0; i < kMonitorTableSlots; ++i) {
        tagFileProp entry;
        ASSERT_TRUE(centre.GetFileProp(ids[i], entry));
        EXPECT_EQ(items[i]->text(), entry.strName);
        EXPECT_EQ(items[i]->data().toInt(), kFirstMonitorTableCommand + i);
    }

    // Offset 1 means the second table, ids[1]. The two calls follow each other, so the second must
    // keep the D100 that the first one saved.
    AddElemsToMonitorTable(kFirstMonitorTableCommand + 1, u"D100"_qs, 2);
    AddElemsToMonitorTable(kFirstMonitorTableCommand + 1, u"M5"_qs, 1);
    EXPECT_EQ(Elements(ids[1]), (QStringList{u"D100"_qs, u"M5"_qs})) << "a closed table is written back";

    auto* open = static_cast<MonitorDoc*>(theApp.OpenProjectFile(ids[2]));
    ASSERT_NE(open, nullptr);
    AddElemsToMonitorTable(kFirstMonitorTableCommand + 2, u"D7"_qs, 2);
    EXPECT_EQ(open->added, QStringList{u"D7"_qs});
    EXPECT_TRUE(open->IsModified());
    EXPECT_TRUE(Elements(ids[2]).isEmpty()) << "an open table is not saved";

    // The slots use offsets 0 to 7, so 8 is the first number past the end and must not reach the
    // ninth table.
    AddElemsToMonitorTable(kFirstMonitorTableCommand + 7 + 1, u"D8"_qs, 2);
    EXPECT_TRUE(Elements(ids[8]).isEmpty()) << "the ninth table has no command";
}

TEST_F(MonitorTablesTest, ATableThatDoesNotReadIsNeverReplaced) {
    const std::uint32_t id = AddTable(u"Watch"_qs);
    QFile file(PathOf(id));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is compared byte by byte at the end. Saving a new table after the failed load
    // would destroy whatever the file held.
    file.write("garbage that is no table");
    file.close();
    BuildMonitorTableMenu();
    Dialogs().ExpectBox(platform::IDOK);
    AddElemsToMonitorTable(kFirstMonitorTableCommand, u"D100"_qs, 2);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"219001"_qs});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("garbage that is no table"));
}

TEST_F(MonitorTablesTest, TheEditorMenuGetsTheSubmenuOnlyWhileItShows) {
    const std::uint32_t table = AddTable(u"Watch"_qs);
    MenuItem copy;
    copy.text = u"Copy"_qs;
    copy.command = 57634;
    MenuItem editMenu;
    editMenu.text = u"IL"_qs;
    editMenu.popup = {copy};
    SetMenuItems(264, {editMenu});
    GetContextMenuManager().AddMenu(u"IL Menu"_qs, 264);
    QMenu* popup = GetTemplatePopupMenu(GetContextMenuManager().GetMenuByName(u"IL Menu"_qs));
    ASSERT_NE(popup, nullptr);
    QStringList shown;
    bool enabled = true;
    // The function stands in for showing the menu and returns the chosen action. It refers to
    // local variables of this test, so the previous one is put back right after the call.
    ContextMenuShower previous = SetContextMenuShower([&](QMenu& menu, const QPoint&, QWidget*) {
        QAction* last = menu.actions().last();
        shown.append(last->text());
        for (QAction* item : last->menu()->actions())
            shown.append(item->text());
        enabled = last->isEnabled();
        return last->menu()->actions().first(); // picked anyway: a greyed submenu runs nothing
    });
    ShowContextMenu(264, QPoint(10, 10), nullptr, false);
    SetContextMenuShower(previous);
    tagFileProp entry;
    ASSERT_TRUE(centre.GetFileProp(1, entry) || !centre.GetFileList().isEmpty());
    EXPECT_EQ(shown, (QStringList{platform::LookupText(u"221"_qs), centre.GetFileList().first().strName}));
    EXPECT_FALSE(enabled);
    // The popup is shared between calls, so the submenu has to be taken out again after showing.
    // Otherwise each right click would add another one.
    EXPECT_EQ(popup->actions().size(), 1) << "the shared menu is left as it was";
    EXPECT_TRUE(Elements(table).isEmpty());
}

} // namespace
