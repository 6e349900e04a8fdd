// The node tree pane: its items from the network, mouse clicks that select in the network drawing, the
// double click that opens a sheet or an online tool with the frame's polling paused, and Delete.
#include "canopenwindow.h"

#include "ladrion/canopen/canopennetmonitordlg.h"
#include "ladrion/canopen/canopennodeview.h"
#include "ladrion/shell/controls/treectrlex.h"

#include <QKeyEvent>

namespace {

// Drives the node tree pane with simulated mouse and key events and checks what reaches the
// network data, the drawing's view and the tool opener. ShowPane has to run first: it opens the
// project, adds two slaves, attaches the pane to doc and gives it a size, and the helpers for
// items, clicks and keys then work on the tree it filled. Results are read back from Network(),
// from the recorded fields of the fixture's view, from the list of message boxes and from the tree
// itself. Code that changes the network directly has to call Rebuild before the tree is compared
// again.
class CanopenNodeViewTest : public CanopenFixture {
protected:
    void TearDown() override {
        // One test installs an opener that captures its local list by reference. Left installed,
        // it would refer to a list that ended with the test body.
        SetCanopenToolOpener({});
        // The pane is a member of this fixture, so it is taken out of the document while both
        // still exist, before the base class tears down. A test that failed early may have no
        // document.
        if (doc)
            doc->RemoveView(&pane);
        CanopenFixture::TearDown();
    }
    // The network with two slaves, the second without a product name, and the pane on it.
    CTreeCtrlEx* ShowPane(bool moduleMaster = false) {
        OpenProject(u"MR935"_qs);
        Info().CanopenData.byProtocol = 2;
        Load();
        doc->AddSlave(u"drive402.eds"_qs);
        doc->AddSlave(u"iocoupler.eds"_qs);
        Network().lstSlaves[1].strProductName.clear();
        Network().bTakenOver = moduleMaster;
        doc->AddView(&pane);
        pane.OnInitialUpdate();
        // The clicks are aimed with visualItemRect, so the tree needs a real size with room for
        // all five rows.
        pane.resize(240, 300);
        pane.show();
        return pane.GetTree();
    }
    // Position 2 is the master only while the two tool items stand before it; in a network taken
    // over by a module the master moves to position 0.
    QTreeWidgetItem* Slave(int position) { return pane.GetTree()->topLevelItem(2)->child(position); }
    // The iterator goes depth first, so the values come in the order the rows are seen: tools,
    // master, slaves.
    static QList<qint32> Data(CTreeCtrlEx* tree) {
        QList<qint32> data;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            data.append(CTreeCtrlEx::GetItemData(*it));
        return data;
    }
    void ClickItem(QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton) {
        CTreeCtrlEx* tree = pane.GetTree();
        // visualItemRect answers in viewport coordinates, so the event goes to the viewport and
        // not to the tree.
        QTest::mouseClick(tree->viewport(), button, {}, tree->visualItemRect(item).center());
    }
    void PressDelete() { QTest::keyClick(pane.GetTree(), Qt::Key_Delete); }

    CCanopenNodeView pane;
};

TEST_F(CanopenNodeViewTest, ItemsListTheToolsTheMasterAndTheSlavesWithTheirNumbers) {
    CTreeCtrlEx* tree = ShowPane();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), Text("210957"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), Text("210958"));
    QTreeWidgetItem* master = tree->topLevelItem(2);
    EXPECT_EQ(master->text(0), u"(1)"_qs + Text("210959") + u' ' + Network().master.strName);
    EXPECT_TRUE(master->isExpanded());
    ASSERT_EQ(master->childCount(), 2);
    EXPECT_EQ(master->child(0)->text(0),
              u"(%1) %2"_qs.arg(Network().lstSlaves[0].byNodeId).arg(Network().lstSlaves[0].strProductName));
    EXPECT_EQ(master->child(1)->text(0), u"(%1) Unknown"_qs.arg(Network().lstSlaves[1].byNodeId));
    // The tools carry -1 and 0, the master 1, and a slave its list position plus 2. The drawing's
    // selection uses the same numbers, so a click on Slave(1) selects 3.
    EXPECT_EQ(Data(tree), (QList<qint32>{-1, 0, 1, 2, 3}));

    Network().bTakenOver = 1;
    pane.Rebuild();
    EXPECT_EQ(Data(tree), (QList<qint32>{1, 2, 3})) << "a module master offers no online tools";
}

TEST_F(CanopenNodeViewTest, MouseClicksSelectInTheDrawingAndTheKeyboardDoesNot) {
    CTreeCtrlEx* tree = ShowPane();
    ClickItem(Slave(1));
    EXPECT_EQ(view.selected, 3);
    EXPECT_TRUE(view.broughtIntoView);
    // No item carries -5, so finding it unchanged later proves that nothing was selected in the
    // drawing.
    view.selected = -5;
    ClickItem(tree->topLevelItem(1));
    ClickItem(tree->topLevelItem(0), Qt::RightButton);
    EXPECT_EQ(view.selected, -5) << "tool items leave the drawing's selection";
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)) << "a right click selects too";
    ClickItem(tree->topLevelItem(2), Qt::RightButton);
    EXPECT_EQ(view.selected, 1);
    view.selected = -5;
    // The master is current and expanded, so Down moves to its first slave; the tree follows while
    // the drawing keeps its -5.
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->currentItem(), Slave(0));
    EXPECT_EQ(view.selected, -5);
}

TEST_F(CanopenNodeViewTest, DoubleClicksOpenTheSheetOrTheTool) {
    CTreeCtrlEx* tree = ShowPane();
    QList<CanopenTool> opened;
    SetCanopenToolOpener([&](CanopenTool tool, CanopenData& network, QWidget*) {
        // Comparing addresses shows that the tool works on the document's own network and not on a
        // copy.
        EXPECT_EQ(&network, &Network());
        opened.append(tool);
    });
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                       tree->visualItemRect(tree->topLevelItem(0)).center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                       tree->visualItemRect(tree->topLevelItem(1)).center());
    EXPECT_EQ(opened, (QList<CanopenTool>{CanopenTool::SdoTool, CanopenTool::NetworkMonitor}));
    EXPECT_EQ(view.propertiesOpened, 0);
    ClickItem(Slave(0));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(Slave(0)).center());
    EXPECT_EQ(view.selected, 2);
    EXPECT_EQ(view.propertiesOpened, 1);
}

TEST_F(CanopenNodeViewTest, TheMonitorRunsWithTheFramesPollingPausedAndEscEndsIt) {
    CTreeCtrlEx* tree = ShowPane();
    bool pausedWhileOpen = false;
    // The answer is armed before the double click, because the dialog runs modally inside that
    // call; its Escape lets the call return.
    AnswerNextModal([&](QWidget* dialog) {
        EXPECT_NE(qobject_cast<CCanopenNetMonitorDlg*>(dialog), nullptr);
        pausedWhileOpen = theApp.GetMainFrame()->IsPollingPaused();
        QTest::keyClick(dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible()) << "Enter never closes the monitor";
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                       tree->visualItemRect(tree->topLevelItem(1)).center());
    EXPECT_TRUE(pausedWhileOpen);
    EXPECT_FALSE(theApp.GetMainFrame()->IsPollingPaused());
}

TEST_F(CanopenNodeViewTest, DeleteRemovesOnlySlavesAndTheTreeIsNumberedAnew) {
    CTreeCtrlEx* tree = ShowPane();
    // Kept now, because deleting the first slave moves this one to position 0 of the list.
    const int second = Network().lstSlaves[1].byNodeId;
    const qsizetype boxes = Dialogs().Keys().size();
    // The three pointers are collected once, so the loop relies on Delete leaving these items in
    // place.
    for (QTreeWidgetItem* item : {tree->topLevelItem(0), tree->topLevelItem(1), tree->topLevelItem(2)}) {
        tree->setCurrentItem(item);
        PressDelete();
    }
    ASSERT_EQ(Network().lstSlaves.size(), 2u) << "the master and the tools stay";
    EXPECT_EQ(Dialogs().Keys().size(), boxes) << "nothing to ask";
    tree->setCurrentItem(Slave(0));
    Dialogs().ExpectBox(platform::IDNO);
    PressDelete();
    ASSERT_EQ(Network().lstSlaves.size(), 2u) << "No keeps the slave";
    tree->setCurrentItem(Slave(0));
    Dialogs().ExpectBox(platform::IDYES);
    PressDelete();
    ASSERT_EQ(Network().lstSlaves.size(), 1u);
    EXPECT_EQ(Dialogs().Keys().mid(boxes), (QStringList{u"3997510"_qs, u"3997510"_qs}));
    ASSERT_EQ(tree->topLevelItem(2)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(2)->child(0)->text(0), u"(%1) Unknown"_qs.arg(second));
    // The remaining slave has gone from 3 to 2: the number follows the position in the list, not
    // the node ID.
    EXPECT_EQ(Data(tree), (QList<qint32>{-1, 0, 1, 2}));
}

} // namespace
