/*
 * Turns a person's actions on commands, trees and grids into calls and synthetic events on the
 * live widgets. Grid helpers make the cell current, open its in-place editor, set the text and
 * finish the edit, in that order, since the editor exists only once editing has begun. A failed
 * ASSERT leaves just the helper it stands in, so the calling test goes on with its next line.
 */
#include "widgetdriver.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/commandmanager.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

QAction* FindCommand(int id) {
    QAction* action = GetCommandManager().GetAction(id);
    GetCommandManager().UpdateActions();
    return action;
}

bool TriggerCommand(int id) {
    QAction* action = FindCommand(id);
    if (!action->isEnabled())
        return false;
    action->trigger();
    return true;
}

bool DoubleClickForModal(QTreeWidget* tree, QTreeWidgetItem* item, std::function<void(QWidget*)> act) {
    bool shown = false;
    // The answer is armed before the double click, because a modal dialog blocks inside the event
    // and no later line would run until it closed.
    AnswerNextModal([&shown, act = std::move(act)](QWidget* dialog) {
        shown = true;
        act(dialog);
    });
    tree->scrollToItem(item);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    return shown;
}

void TypeIntoCell(CVSFlexGrid& grid, int row, int col, const QString& text) {
    grid.Select(row, col);
    ASSERT_NE(grid.Editable(), CVSFlexGrid::EditNone) << row << ',' << col;
    grid.EditCell();
    ASSERT_TRUE(grid.IsEditing());
    grid.SetEditText(text);
    grid.FinishEditing();
}

void EnterCell(CVSFlexGrid& grid, int row, int col) {
    grid.SetRow(row);
    grid.SetCol(col);
}

void EditCellText(CVSFlexGrid& grid, int row, int col, const QString& text) {
    EnterCell(grid, row, col);
    ASSERT_NE(grid.Editable(), CVSFlexGrid::EditNone) << row << ',' << col;
    grid.EditCell();
    ASSERT_TRUE(grid.IsEditing());
    grid.SetEditText(text);
    grid.FinishEditing();
}

void KeyIntoCell(CVSFlexGrid& grid, int row, int col, const QString& text) {
    EnterCell(grid, row, col);
    // F2 goes to the grid, but the text and Return go to the editor that F2 opened.
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.IsEditing()) << row << ',' << col;
    QTest::keyClicks(grid.GetEditor(), text);
    QTest::keyClick(grid.GetEditor(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

void SaveWindowPicture(const char* variable, QWidget* window) {
    const QString picture = qEnvironmentVariable(variable);
    if (picture.isEmpty())
        return;
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(picture));
}

void SaveFramePicture(const char* variable, int width, int height) {
    if (qEnvironmentVariableIsEmpty(variable))
        return;
    QWidget* window = theApp.GetMainFrame();
    window->resize(width, height);
    SaveWindowPicture(variable, window);
}

void ChooseFromItemMenu(QTreeWidget* tree, QTreeWidgetItem* item, int command) {
    // The item's rectangle is in viewport coordinates, so an item scrolled out of view would lie
    // where no click lands.
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    QContextMenuEvent click(QContextMenuEvent::Mouse, rect.center(),
                            tree->viewport()->mapToGlobal(rect.center()));
    QCoreApplication::sendEvent(tree->viewport(), &click);
    auto* menu = tree->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(menu, nullptr);
    // The action is found by its object name, the command id in decimal.
    QAction* action = menu->findChild<QAction*>(QString::number(command));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    menu->close();
    // Flushes pending deletions, so that a closed menu waiting to be deleted is not found as the
    // tree's child by the next call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
