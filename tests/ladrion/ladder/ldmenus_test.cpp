// The ladder's menus in the IDE: what the menu bar and the context menus show, and the element comment
// lines they switch.
#include "ldviewfixture.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"

#include "baslet/core/resourcecenter.h"
#include "baslet/ladder/drawsettings.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>

#include <map>

namespace {

using LadderMenusTest = LadderViewFixture;

// Command -> shown text of every visible command item under the actions, '&' marks removed.
void CollectItems(const QList<QAction*>& actions, std::multimap<int, QString>& items) {
    // Submenus are searched in turn, and a hidden action is skipped together with its submenu. The
    // result is a multimap because one command may appear in several menus.
    for (QAction* action : actions) {
        if (!action->isVisible())
            continue;
        if (action->menu())
            CollectItems(action->menu()->actions(), items);
        // The menu bar's items are the frame's command actions, named by their ids.
        else if (const int command =
                     action->data().toInt() ? action->data().toInt() : action->objectName().toInt();
                 command != 0)
            items.emplace(command, action->text().remove(u'&'));
    }
}

// Every item shows a text of the language table, and no two commands show the same one.
void ExpectOwnTexts(const std::multimap<int, QString>& items, const char* where) {
    // Maps each text to the command that showed it first.
    std::map<QString, int> owner;
    for (const auto& [command, text] : items) {
        bool isKey = false;
        // A text that reads as a plain number is a key that was never turned into words.
        text.toInt(&isKey);
        EXPECT_FALSE(text.isEmpty() || isKey)
            << where << ": " << command << " shows '" << text.toStdString() << "'";
        // An entry already present is not overwritten, so it->second is the earlier command. The
        // same command showing "Cut" twice passes; two different commands both showing "Cut" fail.
        const auto [it, added] = owner.emplace(text, command);
        EXPECT_TRUE(added || it->second == command) << where << ": " << command << " and " << it->second
                                                    << " both show '" << text.toStdString() << "'";
    }
}

TEST_F(LadderMenusTest, EveryCommandOfTheLadderMenusShowsItsOwnText) {
    CMainFrame* frame = theApp.GetMainFrame();
    // Makes sure the bar is the ladder's own before its items are judged.
    ASSERT_EQ(frame->GetMenuBarResource(), CLDView::IDR_LD_MENU);
    std::multimap<int, QString> bar;
    CollectItems(frame->menuBar()->actions(), bar);
    ExpectOwnTexts(bar, "menu bar");
    // The check of the texts also passes for a command that is absent, so the expected ones are
    // looked up separately.
    for (const int command :
         {int(CLDView::ID_COMPARE_INS), int(CLDView::ID_INSTRUCTION), int(CLDView::ID_INV),
          int(CLDView::ID_EU), int(CLDView::ID_ED), int(CLDView::ID_DEL_VLINE), int(CLDView::ID_INSERT_CELL),
          int(CLDView::ID_DELETE_CELLS), int(CLDView::ID_TOGGLE), int(CLDView::ID_COMMENT_LINES_TOGGLE)})
        EXPECT_TRUE(bar.contains(command)) << command;

    RegisterEditorContextMenus();
    for (const int resource : {CLDView::IDR_LD_CONTEXT_MENU, CLDView::IDR_LD_DEBUG_MENU}) {
        QMenu* menu = GetEditorContextMenu(resource);
        ASSERT_NE(menu, nullptr) << resource;
        std::multimap<int, QString> items;
        CollectItems(menu->actions(), items);
        ExpectOwnTexts(items, resource == CLDView::IDR_LD_CONTEXT_MENU ? "context menu" : "monitor menu");
    }
}

TEST_F(LadderMenusTest, TheContextMenuOffersTheTableAndRunsTheChoice) {
    RegisterEditorContextMenus();
    // A new unit starts with a comment row over its network.
    ClickCell(1, 0);
    std::map<int, bool> offered;
    // Takes the place of showing the menu, which would wait for the user. It notes each item's
    // state and returns the line command as the choice.
    const ContextMenuShower previous = SetContextMenuShower([&](QMenu& menu, const QPoint&, QWidget*) {
        QAction* chosen = nullptr;
        for (QAction* action : menu.actions()) {
            offered[action->data().toInt()] = action->isEnabled();
            if (action->data().toInt() == CLDView::ID_HLINE)
                chosen = action;
        }
        return chosen;
    });
    // The position is given both within the view and on the screen, and both must name the same
    // cell.
    QContextMenuEvent event(QContextMenuEvent::Mouse, CellPoint(1, 0), view->mapToGlobal(CellPoint(1, 0)));
    QCoreApplication::sendEvent(view, &event);
    // The lambda refers to local variables, so the former shower is put back before an assertion
    // can leave the test.
    SetContextMenuShower(previous);

    EXPECT_TRUE(offered[CLDView::ID_OUT]);
    EXPECT_FALSE(offered[CLDView::ID_EDIT_CUT]) << "nothing selected";
    // Reading a missing id with [] adds it as false, so false alone does not prove that an item
    // was offered. This line tells a disabled item from an absent one.
    ASSERT_TRUE(offered.contains(CLDView::ID_BACK_TO_CHART));
    EXPECT_FALSE(offered[CLDView::ID_BACK_TO_CHART]) << "a unit of its own";
    ASSERT_TRUE(doc->GetElemByCoor(1, 0));
    // The new line in the clicked cell shows that the chosen command was run as well as offered.
    EXPECT_EQ(doc->GetElemByCoor(1, 0)->GetType(), CLDElement::HLine);
}

TEST_F(LadderMenusTest, CommentLineCommandsSetTheSettingAndShowIt) {
    const QString key = u"nElemCommentLine"_qs;
    // The default of -1 keeps a missing setting apart from 0 lines.
    const auto lines = [&key] { return g_SettingLong(key, -1); };
    const auto checked = [](int command) {
        return FindCommand(command) && FindCommand(command)->isChecked();
    };
    // Each step begins where the one before ended: 2, 0, 2, 4, 4, 0, 0, 4, 0. The toggle turns any
    // number of lines into 0 and 0 into 2, so it does not return to 4. The other two commands set
    // their value whatever the state and may be repeated.
    struct Step {
        int command;
        long before;
        long after;
    } steps[] = {
        {CLDView::ID_COMMENT_LINES_TOGGLE, 2, 0}, {CLDView::ID_COMMENT_LINES_TOGGLE, 0, 2},
        {CLDView::ID_COMMENT_LINES_4, 2, 4},      {CLDView::ID_COMMENT_LINES_4, 4, 4},
        {CLDView::ID_COMMENT_LINES_TOGGLE, 4, 0}, {CLDView::ID_COMMENT_LINES_0, 0, 0},
        {CLDView::ID_COMMENT_LINES_4, 0, 4},      {CLDView::ID_COMMENT_LINES_0, 4, 0},
    };
    CResourceCenter::m_pSimpleDatas->SetValue(key, 2L);
    for (const Step& step : steps) {
        // A wrong start would make the later steps meaningless, so the test stops here.
        ASSERT_EQ(lines(), step.before) << step.command;
        ASSERT_TRUE(TriggerCommand(step.command)) << step.command;
        EXPECT_EQ(lines(), step.after) << step.command << " from " << step.before;
        EXPECT_EQ(checked(CLDView::ID_COMMENT_LINES_0), step.after == 0);
        // The toggle is checked for any number of lines above 0, so at 4 it is checked together
        // with the command for four lines.
        EXPECT_EQ(checked(CLDView::ID_COMMENT_LINES_TOGGLE), step.after != 0);
        EXPECT_EQ(checked(CLDView::ID_COMMENT_LINES_4), step.after == 4);
    }
}

} // namespace
