// The completion list: sorted filling, moving with wrap-around and what it sends to its owner.
#include "baslet/widgets/ldfindelemdlg.h"
#include "platform/messagenumbers.h"
#include "postedcounter.h"
#include "widgettest.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class LDFindElemDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&list, &CLDFindElemDlg::SymbolPicked, &owner,
                         [this](const QString& s) { sent << s; });
    }
    QStringList Entries() const {
        QStringList entries;
        for (int i = 0; i < list.GetList()->count(); ++i)
            entries << list.GetList()->item(i)->text();
        return entries;
    }

    // The owner is declared before the list, which takes its address: members are built in this
    // order and destroyed in reverse, so the owner outlives the list.
    PostedCounter owner{WM_POPUP_ACTIVATE};
    CLDFindElemDlg list{&owner};
    QStringList sent;
};

TEST_F(LDFindElemDlgTest, SortedFillIgnoresCaseAndKeepsEqualEntriesInOrder) {
    list.FillList({"m10", "M2", "a1", "B [D1]x", "b [D2]y"}, true);
    // Digits are compared as characters, not as numbers, so "m10" comes before "M2".
    EXPECT_EQ(Entries(), (QStringList{"a1", "B [D1]x", "b [D2]y", "m10", "M2"}));
    EXPECT_EQ(list.GetList()->currentRow(), 0);
    EXPECT_TRUE(list.IsFreshlyFilled());
    list.FillList({"m10", "a1"}, false);
    EXPECT_EQ(Entries(), (QStringList{"m10", "a1"}));
}

TEST_F(LDFindElemDlgTest, MovingWrapsAndSendsTheNameBeforeTheBlank) {
    list.FillList({"Motor1 [M100]main drive", "Pump [Y0]", "Valve"}, false);
    list.MoveSelection(true);
    EXPECT_EQ(list.GetList()->currentRow(), 2);
    list.MoveSelection(false);
    EXPECT_EQ(list.GetList()->currentRow(), 0);
    list.MoveSelection(false);
    list.SendSelection();
    // Every move sends by itself: up from row 0 wraps to "Valve", down wraps to "Motor1", down
    // again gives "Pump". SendSelection then sends "Pump" once more, without moving.
    EXPECT_EQ(sent, (QStringList{"Valve", "Motor1", "Pump", "Pump"}));
    EXPECT_FALSE(list.IsFreshlyFilled());

    list.FillList({""}, false);
    list.SendSelection();
    EXPECT_EQ(sent.size(), 4); // nothing for an empty entry
}

TEST_F(LDFindElemDlgTest, WithTheFirstMoveRuleTheFirstMoveAfterAFillTakesTheFirstEntry) {
    list.SetFirstMoveTakesFirst(true);
    // A fill already makes row 0 current, so a plain first move would go to row 1 or wrap to row
    // 2. Under this rule it stays on row 0 in both directions and still sends "A".
    for (const bool up : {false, true}) {
        list.FillList({"A", "B", "C"}, false);
        list.MoveSelection(up);
        EXPECT_EQ(list.GetList()->currentRow(), 0) << up;
    }
    list.MoveSelection(false);
    EXPECT_EQ(list.GetList()->currentRow(), 1);
    list.MoveSelection(true);
    list.MoveSelection(true);
    EXPECT_EQ(list.GetList()->currentRow(), 2); // wraps from the first to the last
    // The first two entries come from the loop, one per fill; "B", "A" and "C" are the three moves
    // after it.
    EXPECT_EQ(sent, (QStringList{"A", "A", "B", "A", "C"}));
}

TEST_F(LDFindElemDlgTest, ActivationIsReportedToTheOwner) {
    list.OnActivate(true);
    EXPECT_TRUE(list.IsActive());
    list.OnActivate(false);
    EXPECT_FALSE(list.IsActive());
    // The reports are posted, not sent, so they reach the owner only when its queue is emptied
    // here.
    QCoreApplication::sendPostedEvents(&owner);
    EXPECT_EQ(owner.count, 2);
}

} // namespace
