/*
 * Drives the shell's tree, combo box, column header and list controls as live widgets. Input goes
 * in through Wheel, the scroll bars, a mouse move or the control's own calls, and results are read
 * back from scroll positions, item data, header texts and grabbed pixels. Fill gives its trees the
 * same rows and the same size, so scroll values of different trees can be compared directly.
 * Geometry and layout have to exist before a scroll value or a pixel means anything, which is why
 * the widgets are shown first.
 */
#include "ladrion/shell/controls/columnheaders.h"
#include "ladrion/shell/controls/customcombobox.h"
#include "ladrion/shell/controls/customlistctrl.h"
#include "ladrion/shell/controls/treectrlex.h"

#include "baslet/core/csvdatamanager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Positive steps scroll down: one step is an angle delta of -120, one wheel notch. sendEvent
// delivers the event before it returns, so the caller can read the scroll value on the next line.
void Wheel(QWidget* target, int steps) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), {}, {0, -120 * steps}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// A tree of 150 rows, shown.
void Fill(CTreeCtrlEx& tree) {
    for (int i = 0; i < 150; ++i)
        CTreeCursor(nullptr, &tree).AddTail(QString::number(i), -1, true);
    // 150 pixels hold far fewer than 150 rows, which gives the vertical bar a range to move in.
    tree.resize(200, 150);
    tree.show();
    // Lays the rows out now. With the bar's range not yet computed, a later setValue(40) would be
    // clamped to the old maximum.
    tree.doItemsLayout();
    QCoreApplication::processEvents();
}

TEST(TreeCtrlExTest, FindItemByDataSearchesDepthFirstFromTheStart) {
    CTreeCtrlEx tree;
    // In an empty tree topLevelItem(0) is null, so this covers a null start.
    EXPECT_EQ(tree.FindItemByData(tree.topLevelItem(0), 5), nullptr);
    EXPECT_FALSE(tree.FindItemRefByData(5));

    CTreeCursor top = CTreeCursor(nullptr, &tree).AddTail(u"top"_qs, 0, true);
    CTreeCursor a = top.AddTail(u"a"_qs, 1, true);
    CTreeCursor deep = a.AddTail(u"a1"_qs, 2, true).AddTail(u"a11"_qs, 3, true);
    deep.SetData(7);
    CTreeCursor b = top.AddTail(u"b"_qs, 1, true);
    b.SetData(7);
    CTreeCursor(nullptr, &tree).AddTail(u"second"_qs, -1, true).SetData(9);
    EXPECT_EQ(tree.FindItemRefByData(7).Item(), deep.Item()) << "three levels deep, before its later sibling";
    EXPECT_EQ(tree.FindItemByData(b.Item(), 7), b.Item());
    EXPECT_EQ(tree.FindItemByData(top.Item(), 9), tree.topLevelItem(1)) << "a following sibling";
    // The 9 sits at the top level, and a search begun at b inside top does not climb there.
    EXPECT_EQ(tree.FindItemByData(b.Item(), 9), nullptr) << "only the start's siblings and their subtrees";
    EXPECT_EQ(deep.GetImage(), 3);
    // Image -1 stores nothing under the role, so an invalid QVariant comes back.
    EXPECT_EQ(tree.topLevelItem(1)->data(0, kImageRole), QVariant());
    EXPECT_EQ(a.GetNext(TreeRelation::Next), b);
    EXPECT_EQ(deep.GetParent().GetParent(), a);

    // Check boxes only where kept, and only in a tree that has them.
    tree.SetCheckBoxes(true);
    // The last argument true leaves the box out; false keeps it.
    EXPECT_TRUE(b.AddTail(u"boxed"_qs, -1, false).Item()->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(b.AddTail(u"plain"_qs, -1, true).Item()->flags() & Qt::ItemIsUserCheckable);
}

TEST(TreeCtrlExTest, LinkedTreesScrollTogether) {
    CTreeCtrlEx left;
    CTreeCtrlEx right;
    CTreeCtrlEx alone;
    for (CTreeCtrlEx* tree : {&left, &right, &alone})
        Fill(*tree);
    // Each call links one direction, and the checks below scroll from both sides.
    left.SetCompanion(&right);
    right.SetCompanion(&left);

    left.verticalScrollBar()->setValue(40);
    EXPECT_EQ(right.verticalScrollBar()->value(), 40);
    right.verticalScrollBar()->setValue(10);
    EXPECT_EQ(left.verticalScrollBar()->value(), 10);

    Wheel(left.viewport(), 1);
    // The length of a notch depends on the platform's wheel setting, so it is measured here, from
    // the start value 10, and reused below.
    const int moved = left.verticalScrollBar()->value() - 10;
    EXPECT_GT(moved, 0);
    EXPECT_EQ(right.verticalScrollBar()->value(), 10 + moved) << "both by the same amount";
    Wheel(right.viewport(), 1);
    EXPECT_EQ(left.verticalScrollBar()->value(), 10 + 2 * moved);
    EXPECT_EQ(right.verticalScrollBar()->value(), 10 + 2 * moved);

    Wheel(alone.viewport(), 1);
    // This tree starts at 0, so its value is the distance itself.
    EXPECT_EQ(alone.verticalScrollBar()->value(), moved);
    EXPECT_EQ(left.verticalScrollBar()->value(), 10 + 2 * moved) << "an unlinked tree moves alone";
}

TEST(CustomComboBoxTest, WheelChangesNothingWhileClosed) {
    CCustomComboBox combo;
    for (int i = 0; i < 100; ++i)
        combo.addItem(QString::number(i));
    combo.setCurrentIndex(5);
    combo.show();
    Wheel(&combo, 1);
    Wheel(&combo, -1);
    EXPECT_EQ(combo.currentIndex(), 5);

    combo.showPopup();
    QScrollBar* bar = combo.view()->verticalScrollBar();
    const int before = bar->value();
    Wheel(combo.view()->viewport(), 3);
    EXPECT_GT(bar->value(), before) << "the open list scrolls";
    combo.hidePopup();
}

TEST(ColumnHeaderKeysTest, OneTextGivesEveryColumnItsTitle) {
    QTableWidget grid(2, 5);
    SetColumnHeaderKeys(&grid, {});
    EXPECT_EQ(grid.columnCount(), 5);
    // The bars separate titles, and the empty piece between them still makes a column: three
    // columns, the middle one untitled.
    SetColumnHeaderKeys(&grid, u"A||C"_qs);
    ASSERT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), u"A"_qs);
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QString());
    EXPECT_EQ(grid.horizontalHeaderItem(2)->text(), u"C"_qs);
    EXPECT_EQ(grid.font().family(), g_language.GetString(u"Font"_qs, 1));
}

TEST(CustomListCtrlTest, OnlyTheCurrentRowAndTheHoveredRowAreColoured) {
    CCustomListCtrl list;
    list.setHeaderHidden(true);
    for (int i = 0; i < 4; ++i)
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(i)}));
    list.resize(200, 200);
    list.show();
    list.setCurrentItem(list.topLevelItem(0));
    list.topLevelItem(1)->setSelected(true); // selected, not current
    // Samples a pixel near the row's right edge at half height, clear of the one-digit text on the
    // left, so it reads the background.
    const auto colourAt = [&](int row) {
        const QRect rect = list.visualItemRect(list.topLevelItem(row));
        return list.viewport()->grab().toImage().pixelColor(rect.right() - 2, rect.center().y());
    };
    EXPECT_EQ(colourAt(0), QColor::fromRgb(CCustomListCtrl::kFocusBackground));
    EXPECT_EQ(colourAt(1), QColor(Qt::white));
    QTest::mouseMove(list.viewport(), list.visualItemRect(list.topLevelItem(2)).center());
    EXPECT_EQ(list.GetHotItem(), 2);
    EXPECT_EQ(colourAt(2), QColor::fromRgb(CCustomListCtrl::kHotBackground));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&list, &leave);
    EXPECT_EQ(list.GetHotItem(), -1);
    EXPECT_EQ(colourAt(2), QColor(Qt::white));
}

} // namespace
