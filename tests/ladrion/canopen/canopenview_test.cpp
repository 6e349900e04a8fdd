// The network view: its layout as a function of the client size, selection by the mouse, its context
// menu, and delete, copy and paste of slaves through the document.
#include "canopenwindow.h"

#include "ladrion/canopen/canopenlayout.h"
#include "ladrion/canopen/canopenpictures.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Checks the network drawing in two stages: first the layout as plain geometry without a window,
// then a live view driven by mouse, keys and commands. Nodes count from 1, the master being node
// 1, so node n has its rectangle at hits[n - 1] and, for a slave, its record at lstSlaves[n - 2];
// node 0 means nothing selected. The view tests start with ShowView(), click through the layout
// the view itself reports, and queue the answer to each message box beforehand.
std::vector<CanopenNodeSize> Nodes(int count, QSize picture = {40, 40}, int nameWidth = 30) {
    return std::vector<CanopenNodeSize>(size_t(count), CanopenNodeSize{picture, nameWidth});
}

TEST(CanopenLayoutTest, ColumnsBusRowsAndTheSnakeFollowTheClientSize) {
    // The master alone: with no slave row, extraRows is -1. The bus keeps 20 from each side, 20 to
    // 190 - 20 = 170, and the drawing is 200 high although the client has only 150.
    const CanopenLayout narrow = ComputeCanopenLayout({190, 150}, Nodes(1));
    EXPECT_EQ(narrow.columns, 1);
    EXPECT_EQ(narrow.extraRows, -1);
    EXPECT_EQ(narrow.drawingHeight, 200);
    ASSERT_EQ(narrow.busLines.size(), 1u);
    EXPECT_EQ(narrow.busLines[0], QLine(20, 200, 170, 200));
    EXPECT_EQ(ComputeCanopenLayout({150, 600}, Nodes(1)).busLines[0], QLine(20, 200, 180, 200));
    // A client taller than the drawing needs sets the drawing's height.
    EXPECT_EQ(ComputeCanopenLayout({150, 600}, Nodes(1)).drawingHeight, 600);
    EXPECT_EQ(ComputeCanopenLayout({800, 100}, Nodes(1)).drawingHeight, 400)
        << "several columns, master alone";

    // Four columns, nine slaves: two more bus rows, joined right then left.
    const CanopenLayout grid = ComputeCanopenLayout({800, 300}, Nodes(10));
    EXPECT_EQ(grid.columns, 4);
    EXPECT_EQ(grid.extraRows, 2);
    EXPECT_EQ(grid.drawingHeight, 800);
    EXPECT_EQ(grid.scrollWidth, 800);
    EXPECT_EQ(grid.busLines, (std::vector<QLine>{{20, 200, 780, 200},
                                                 {20, 400, 780, 400},
                                                 {20, 600, 780, 600},
                                                 {780, 200, 780, 400},
                                                 {20, 400, 20, 600}}));
    // Slaves run from left to right in every row, although the bus turns back and forth. For p =
    // 5, c is 0 and r is 1, so its centre is (100, 500), and its drop goes from the picture's top
    // at 480 up to the bus at 400.
    for (int p = 1; p < 10; ++p) {
        const int c = (p - 1) % 4;
        const int r = (p - 1) / 4;
        EXPECT_EQ(grid.centres[size_t(p)], QPoint(200 * c + 100, 200 * r + 300)) << p;
        // The picture is wider than the name: half its width, 10 more each side, 20 above and below.
        EXPECT_EQ(grid.hits[size_t(p)],
                  QRect(QPoint(200 * c + 70, 200 * r + 260), QPoint(200 * c + 130, 200 * r + 340)));
        EXPECT_EQ(grid.drops[size_t(p)], QLine(200 * c + 100, 200 * r + 280, 200 * c + 100, 200 * r + 200));
    }
    EXPECT_EQ(grid.hits[0], QRect(QPoint(70, 60), QPoint(130, 140)));

    // A name wider than the picture sets the rectangle's width.
    const CanopenLayout named = ComputeCanopenLayout({400, 400}, Nodes(2, {40, 40}, 90));
    // Half the name, 45, is more than half the picture, 20, so with the margin of 10 the rectangle
    // runs from 45 to 155. The height still follows the picture.
    EXPECT_EQ(named.hits[1], QRect(QPoint(100 - 45 - 10, 260), QPoint(100 + 45 + 10, 340)));
    // QRect built from two corner points includes both of them, so x = 155 still hits node 2 and
    // 156 hits nothing.
    EXPECT_EQ(named.HitTest({100 + 55, 340}), 2) << "edges belong to the rectangle";
    EXPECT_EQ(named.HitTest({100 + 56, 340}), 0);
}

TEST(CanopenPicturesTest, UnknownKindsAndMissingMasterPicturesFallBack) {
    // Kinds 9 and 0 have no picture of their own and get the one for unknown devices; -1 isn't
    // treated as unknown but gives a controller picture.
    EXPECT_EQ(SlavePicture(9), CanopenPicture(kUnknownDevicePicture));
    EXPECT_EQ(SlavePicture(0), CanopenPicture(kUnknownDevicePicture));
    EXPECT_EQ(SlavePicture(2), CanopenPicture(30001));
    EXPECT_EQ(SlavePicture(-1), CanopenPicture(kControllerPictureOld));
    EXPECT_EQ(MasterPicture(7, 1), CanopenPicture(kControllerPicture));
    EXPECT_EQ(MasterPicture(0, 0), CanopenPicture(kControllerPictureOld));
    EXPECT_EQ(MasterPicture(1, 0), CanopenPicture(kControllerPictureOld)) << "3051 is the older family's";
}

// Replaces the fixture's view by a real network view of known size. Tests call ShowView() first,
// as the other helpers use the view it creates.
class CanopenViewTest : public CanopenWindowFixture {
protected:
    // A document of the project's network in a view of a fixed size, as the window holds it.
    void ShowView(int slaves, QSize size = {600, 400}) {
        OpenProject(u"MR935"_qs);
        Info().CanopenData.byProtocol = 2;
        Load();
        // The fixture's own view is detached, leaving the new view to show the document.
        doc->RemoveView(&view);
        network = new CCanopenView;
        doc->AddView(network);
        network->resize(size);
        network->show();
        network->OnInitialUpdate();
        // Even indices take the drive, odd ones the coupler, so node 2 is a drive and node 3 a
        // coupler.
        for (int i = 0; i < slaves; ++i)
            doc->AddSlave(i % 2 ? u"iocoupler.eds"_qs : u"drive402.eds"_qs);
        // Each test starts with nothing selected, whatever adding the slaves left behind.
        network->SetSelectedNode(0, false);
        QApplication::processEvents();
        // Boxes raised up to here are counted, so that NewBoxes() returns only those of the test
        // itself.
        shown = Dialogs().Keys().size();
    }
    // The boxes shown since the view was made.
    QStringList NewBoxes() const { return const_cast<CanopenViewTest*>(this)->Dialogs().Keys().mid(shown); }
    void TearDown() override {
        // The view goes before the fixture cleans up, since it is attached to the fixture's
        // document. If ShowView() never ran, the pointer is null and the delete does nothing.
        delete network;
        CanopenWindowFixture::TearDown();
    }
    QWidget* Surface() const { return network->GetCanvas()->viewport(); }
    void ClickNode(int node, Qt::MouseButton button = Qt::LeftButton) {
        // Rectangles are in drawing coordinates, while a mouse event needs a place in the
        // viewport; the scroll position is the difference between them.
        const QPoint at = network->GetLayout().hits[size_t(node - 1)].center() - network->GetScrollPosition();
        QTest::mouseClick(Surface(), button, {}, at);
    }
    // The enables of menu 520 as a right click on the node shows them (0: empty space).
    std::map<int, bool> MenuOn(int node) {
        std::map<int, bool> enables;
        // Stands in for the popup, which would otherwise wait for a person. It notes the items and
        // returns null, as if the menu had been closed without a choice. It writes into this
        // call's map, so each call installs its own.
        SetContextMenuShower([&](QMenu& menu, const QPoint&, QWidget*) -> QAction* {
            for (QAction* action : menu.actions())
                enables[action->data().toInt()] = action->isEnabled();
            texts = {};
            for (QAction* action : menu.actions())
                texts.append(action->text());
            return nullptr;
        });
        if (node > 0)
            ClickNode(node, Qt::RightButton);
        else
            QTest::mouseClick(Surface(), Qt::RightButton, {}, QPoint(590, 5));
        return enables;
    }

    CCanopenView* network = nullptr;
    QStringList texts;
    qsizetype shown = 0;
};

TEST_F(CanopenViewTest, ClicksSelectByTheScrolledDrawingAndEmptySpaceClears) {
    ShowView(9, {660, 300});
    // 660 / 200 gives three columns, so node 10 stands last in the third slave row and is reached
    // only after scrolling.
    ASSERT_EQ(network->GetLayout().columns, 3);
    ClickNode(2);
    EXPECT_EQ(network->GetSelectedNode(), 2);
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, QPoint(590, 5));
    EXPECT_EQ(network->GetSelectedNode(), 0);

    // The wheel scrolls by ten; a click then hits the drawing below the scroll position.
    network->GetCanvas()->verticalScrollBar()->setValue(0);
    // One notch of the wheel, -120, must move the drawing down by ten.
    QWheelEvent down(QPointF(50, 50), Surface()->mapToGlobal(QPointF(50, 50)), {}, {0, -120}, Qt::NoButton,
                     {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Surface(), &down);
    EXPECT_EQ(network->GetScrollPosition().y(), 10);
    network->GetCanvas()->verticalScrollBar()->setValue(400);
    ClickNode(10);
    EXPECT_EQ(network->GetSelectedNode(), 10);
}

TEST_F(CanopenViewTest, ContextMenuEnablesFollowTheSelectionAndTheCopy) {
    ShowView(2);
    using V = CCanopenView;
    // Nothing has been copied yet, so paste stays off in these three menus. The master offers only
    // its properties; a slave can also be copied and deleted.
    EXPECT_EQ(MenuOn(0), (std::map<int, bool>{{V::ID_COPY_SLAVE, false},
                                              {V::ID_PASTE_SLAVE, false},
                                              {V::ID_DELETE_SLAVE, false},
                                              {V::ID_PROPERTIES, false}}));
    EXPECT_EQ(texts.last(), Text("3975002"));
    EXPECT_EQ(texts.last(), u"Properties"_qs);
    EXPECT_EQ(MenuOn(1), (std::map<int, bool>{{V::ID_COPY_SLAVE, false},
                                              {V::ID_PASTE_SLAVE, false},
                                              {V::ID_DELETE_SLAVE, false},
                                              {V::ID_PROPERTIES, true}}));
    EXPECT_EQ(MenuOn(2), (std::map<int, bool>{{V::ID_COPY_SLAVE, true},
                                              {V::ID_PASTE_SLAVE, false},
                                              {V::ID_DELETE_SLAVE, true},
                                              {V::ID_PROPERTIES, true}}));
    // Node 2 is still selected from the right click before, and the Edit menu's command copies the
    // selected node.
    ASSERT_TRUE(network->RunCommand(V::ID_EDIT_COPY));
    EXPECT_EQ(network->GetCopiedNode(), 2);
    EXPECT_TRUE(MenuOn(3)[V::ID_PASTE_SLAVE]);
    EXPECT_TRUE(MenuOn(0)[V::ID_PASTE_SLAVE]) << "paste with nothing selected";
    // The copy still exists, but with the master selected paste is off again.
    const std::map<int, bool> master = MenuOn(1);
    EXPECT_FALSE(master.at(V::ID_PASTE_SLAVE));
    EXPECT_TRUE(master.at(V::ID_PROPERTIES));
}

TEST_F(CanopenViewTest, DeleteKeyRemovesOnlySlavesAndCopyPasteAddsAHighlightedSlave) {
    ShowView(2);
    // No answer is queued: with nothing or the master selected, Delete must neither ask nor remove
    // anything.
    for (int node : {0, 1}) {
        network->SetSelectedNode(node, false);
        QTest::keyClick(network->GetCanvas(), Qt::Key_Delete);
        EXPECT_EQ(Network().lstSlaves.size(), 2u) << node;
    }
    ClickNode(2);
    ASSERT_TRUE(network->RunCommand(CCanopenView::ID_COPY_SLAVE));
    ASSERT_TRUE(network->RunCommand(CCanopenView::ID_PASTE_SLAVE));
    ASSERT_EQ(Network().lstSlaves.size(), 3u);
    // The pasted slave goes to the end of the list, and lstSlaves[2] is node 4.
    EXPECT_EQ(network->GetSelectedNode(), 4) << "the new slave is highlighted";
    EXPECT_EQ(Network().lstSlaves[2].strEdsFile, Network().lstSlaves[0].strEdsFile);

    // The Delete key asks first: No keeps the slave, Yes deletes it.
    ClickNode(3);
    Dialogs().ExpectBox(platform::IDNO);
    QTest::keyClick(network->GetCanvas(), Qt::Key_Delete);
    EXPECT_EQ(Network().lstSlaves.size(), 3u);
    EXPECT_EQ(network->GetSelectedNode(), 3);
    Dialogs().ExpectBox(platform::IDYES);
    QTest::keyClick(network->GetCanvas(), Qt::Key_Delete);
    EXPECT_EQ(Network().lstSlaves.size(), 2u);
    EXPECT_EQ(network->GetSelectedNode(), 0);
    // The copy came from node 2, not from the deleted node 3, yet it is forgotten too, as the copy
    // is kept as a node number and a delete can shift those.
    EXPECT_EQ(network->GetCopiedNode(), -1);
    EXPECT_EQ(NewBoxes(), (QStringList{u"3997510"_qs, u"3997510"_qs}));
    EXPECT_TRUE(Dialogs().Boxes().back().text.startsWith(u"Delete the slave of node "_qs))
        << Dialogs().Boxes().back().text.toStdString();
}

TEST_F(CanopenViewTest, ASlaveWithoutItsFileShowsUnknownAndRefusesCopyAndPaste) {
    ShowView(1);
    ClickNode(2);
    // Copied while the device file can still be found, so that the refusal further down comes from
    // the paste and not from the copy.
    ASSERT_TRUE(network->RunCommand(CCanopenView::ID_COPY_SLAVE));
    Network().lstSlaves[0].strEdsFile = u"gone.eds"_qs;
    Network().lstSlaves[0].strProductName.clear();
    // The records were changed directly, behind the view's back, so it must be told to refresh.
    doc->UpdateAllViews(nullptr);
    const std::vector<CCanopenView::Node> nodes = network->CollectNodes();
    EXPECT_EQ(nodes[1].name, Text("3975003"));
    EXPECT_EQ(nodes[1].picture, CanopenPicture(kUnknownDevicePicture));

    // Node 2 is still selected, so paste and properties both meet the missing file, and each
    // raises the same box.
    Dialogs().ExpectBox(platform::IDOK);
    network->RunCommand(CCanopenView::ID_PASTE_SLAVE);
    Dialogs().ExpectBox(platform::IDOK);
    network->RunCommand(CCanopenView::ID_PROPERTIES);
    EXPECT_EQ(NewBoxes(), (QStringList{u"210350"_qs, u"210350"_qs}));
    EXPECT_EQ(Network().lstSlaves.size(), 1u);
}

TEST_F(CanopenViewTest, APasteScrollsToTheNewSlavesRowAndAnAcceptedSheetStoresTheMaster) {
    ShowView(8, {440, 300});
    ASSERT_EQ(network->GetLayout().columns, 2);
    // Starts from the top, so the position checked below shows where the paste scrolled to.
    network->GetCanvas()->verticalScrollBar()->setValue(0);
    network->SetSelectedNode(2, false);
    ASSERT_TRUE(network->RunCommand(CCanopenView::ID_COPY_SLAVE));
    ASSERT_TRUE(network->RunCommand(CCanopenView::ID_PASTE_SLAVE));
    EXPECT_EQ(network->GetSelectedNode(), 10);
    // Node 10 is in slave row (10 - 2) / 2 = 4, counted from 0, which gives 800; that row's bus
    // line is at 1000.
    EXPECT_EQ(network->GetScrollPosition().y(), 200 * ((10 - 2) / 2));

    // The master's sheet accepted with a new node id: the system block takes it, the copy is forgotten.
    int opened = 0;
    // Takes the place of the sheet: it changes the document's data and returns true, as an
    // accepted sheet does.
    SetCanopenSheetRunner(true, [&](CCanopenDoc& document, int node, QWidget*) {
        ++opened;
        EXPECT_EQ(node, 1);
        document.GetCanopenData().byNodeId = 40;
        return true;
    });
    doc->SetModifiedFlag(false);
    ClickNode(1);
    QTest::mouseDClick(Surface(), Qt::LeftButton, {},
                       network->GetLayout().hits[0].center() - network->GetScrollPosition());
    // The runner refers to the local counter, so it is removed before the test ends, and the usual
    // registration is made again.
    SetCanopenSheetRunner(true, {});
    RegisterCanopen();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Info().CanopenData.byNodeId, 40);
    EXPECT_EQ(network->GetCopiedNode(), -1);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(CanopenViewTest, PastingBeyondTheDeviceLimitIsRefused) {
    ShowView(1);
    // The list is filled directly up to 62 slaves. The ids run from 1 + 2 = 3 to 61 + 2 = 63, so
    // the copies differ from each other.
    tagCanSlave copy = Network().lstSlaves[0];
    while (Network().lstSlaves.size() < 62) {
        copy.byNodeId = quint8(Network().lstSlaves.size() + 2);
        Network().lstSlaves.push_back(copy);
    }
    doc->UpdateAllViews(nullptr);
    ClickNode(2);
    ASSERT_TRUE(network->RunCommand(CCanopenView::ID_COPY_SLAVE));
    Dialogs().ExpectBox(platform::IDOK);
    network->RunCommand(CCanopenView::ID_PASTE_SLAVE);
    EXPECT_EQ(NewBoxes(), QStringList{u"210858"_qs});
    EXPECT_EQ(Network().lstSlaves.size(), 62u);
    // A refused paste leaves the selection on the copied slave.
    EXPECT_EQ(network->GetSelectedNode(), 2);
}

} // namespace
