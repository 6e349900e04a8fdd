// The module rack in the IDE window: a new project of a model with the MR module list, the module list
// opened from the project tree, modules put in from the palette's two roads, moved with the mouse,
// numbered from a start register and saved into the system block file. scripts/screenshot asks this test
// for the picture of the module list window.

#include "idefixture.h"
#include "projectdriver.h"
#include "reportstore.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/sysblock/extinfoview.h"
#include "ladrion/sysblock/modlistdoc.h"
#include "ladrion/sysblock/modlistview.h"
#include "ladrion/sysblock/scanextensiondlg.h"
#include "ladrion/sysblock/transparentstatic.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/texthelpers.h"
#include "baslet/sysblock/sysblockdata.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/link/linkwait.h"
#include "platform/messagebox.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "trellink/communicater.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTest>
#include <QTreeWidget>

namespace {

class ModListRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        RegisterWorkspacePanes();
        RegisterModuleRack();
        m_savedName = RegisterDialog(dialogkey::kPlcName, [this](DialogArgs& args) {
            prompts << args.mode;
            args.results[u"text"_qs] = startText;
            return startAnswer;
        });
    }
    void TearDown() override {
        RegisterDialog(dialogkey::kPlcName, m_savedName);
        StopIde();
        ForgetWorkspacePanes();
        IdeFixture::TearDown();
    }
    static CWorkspaceBar* Bar() {
        QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
        return qobject_cast<CWorkspaceBar*>(pane->widget());
    }
    // A new project of the model, the module list opened by a double-click on its tree node.
    void OpenRack(const char* library, bool realLink = false) {
        if (realLink)
            UseRealLink();
        ASSERT_TRUE(StartIde());
        Dialogs().ExpectBox(platform::IDOK); // the main program has no editor in this test program
        ASSERT_TRUE(OpenNewProject(u"Rack"_qs, QLatin1String(library), 0));
        OpenRackNode();
    }
    // The module list opened by a double-click on its tree node.
    void OpenRackNode() {
        CWorkSpaceTreeCtrl* tree = Bar()->GetTree();
        QTreeWidgetItem* node = tree->GetCategoryItem(CWorkSpaceTreeCtrl::MODULE_LIST);
        ASSERT_NE(node, nullptr);
        tree->scrollToItem(node);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        document = qobject_cast<CModListDoc*>(GetDocManager().GetActiveDocument());
        ASSERT_NE(document, nullptr);
        view = document->GetModListView();
        pane = document->GetExtInfoView();
        ASSERT_NE(view, nullptr);
        view->window()->resize(1200, 760);
        QApplication::processEvents();
    }
    // The client point of a slot picture's bitmap centre.
    QPoint SlotPoint(int slot) const {
        const QRect rect = slot == kRackPicture ? QRect(24, 24, view->Geometry().rightExtendLeft, 40)
                                                : view->Geometry().SlotRect(slot);
        return rect.center() - QPoint(view->ScrollArea()->horizontalScrollBar()->value(),
                                      view->ScrollArea()->verticalScrollBar()->value());
    }
    QPoint CanvasPoint(int slot) const {
        return view->Canvas()->mapFrom(view->ScrollArea()->viewport(), SlotPoint(slot));
    }
    QStringList Column(int col) const {
        QStringList texts;
        for (int row = 1; row < pane->Grid()->Rows(); ++row)
            texts << pane->Grid()->TextMatrix(row, col);
        return texts;
    }

    CModListDoc* document = nullptr;
    CModListView* view = nullptr;
    CExtInfoView* pane = nullptr;
    QString startText = u"D200"_qs;
    int startAnswer = platform::IDOK;
    QList<int> prompts;

private:
    DialogOpener m_savedName;
};

TEST_F(ModListRoadTest, ModulesFromThePaletteAreMovedNumberedAndSaved) {
    OpenRack("MR740");
    CDataManageCenter* hub = theApp.GetDataCenter();
    ASSERT_EQ(hub->GetModListSupport(), 2);
    ASSERT_NE(pane, nullptr) << "the I/O pane lies below the rack";
    EXPECT_EQ(view->Selection(), view->Picture(kRackPicture));
    EXPECT_EQ(Column(0), QStringList{u"0"_qs});
    EXPECT_EQ(Column(2), QStringList{u"X0 - X7;Y0 - Y7;"_qs});

    // The palette's double-click fills slot 0, its drop the slot under the point.
    document->InsertInstruction(u"MR-0808ETN"_qs);
    ASSERT_NE(view->Rack().ModuleAt(0), nullptr);
    const QPoint screen = view->ScrollArea()->viewport()->mapToGlobal(SlotPoint(1));
    EXPECT_TRUE(document->CanDropInstruction(u"MR-4AD"_qs, screen.x(), screen.y()));
    document->DropInstruction(u"MR-4AD"_qs, screen.x(), screen.y());
    ASSERT_NE(view->Rack().ModuleAt(1), nullptr);
    EXPECT_TRUE(view->Picture(1)->HasBitmap());
    EXPECT_TRUE(document->GetTitle().endsWith(u" *"_qs));
    EXPECT_EQ(Column(0), (QStringList{u"0"_qs, u"1"_qs, u"2"_qs}));
    EXPECT_EQ(Column(2)[1], u"X10 - X17;Y10 - Y17;"_qs);

    // An unknown palette name: "210376", nothing placed.
    Dialogs().ExpectBox(platform::IDOK);
    document->InsertInstruction(u"NO-SUCH-MODULE"_qs);
    EXPECT_EQ(Dialogs().Keys().last(), u"210376"_qs);
    EXPECT_EQ(view->Rack().Modules().Modules().size(), 2u);

    // Dragging slot 1's module to slot 5 moves the same record; the pane selects its row.
    SpecModal* analog = view->Rack().ModuleAt(1);
    QTest::mousePress(view->Canvas(), Qt::LeftButton, {}, CanvasPoint(1));
    QTest::mouseMove(view->Canvas(), CanvasPoint(0));
    EXPECT_EQ(view->Canvas()->cursor().shape(), Qt::ForbiddenCursor) << "over an occupied slot";
    QTest::mouseMove(view->Canvas(), CanvasPoint(5));
    EXPECT_EQ(view->Canvas()->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseRelease(view->Canvas(), Qt::LeftButton, {}, CanvasPoint(5));
    EXPECT_EQ(view->Rack().ModuleAt(1), nullptr);
    EXPECT_EQ(view->Rack().ModuleAt(5), analog);
    EXPECT_EQ(pane->Grid()->TextMatrix(pane->StoredRow(), 0), u"6"_qs);
    // A drag onto the rack changes nothing.
    QTest::mousePress(view->Canvas(), Qt::LeftButton, {}, CanvasPoint(5));
    QTest::mouseRelease(view->Canvas(), Qt::LeftButton, {}, CanvasPoint(kRackPicture));
    EXPECT_EQ(view->Rack().ModuleAt(5), analog);

    // The analog module's dialog is not registered here: "57"; once a stand-in is, it gets the record.
    Dialogs().ExpectBox(platform::IDOK);
    QTest::mouseDClick(view->Canvas(), Qt::LeftButton, {}, CanvasPoint(5));
    EXPECT_EQ(Dialogs().Keys().last(), u"57"_qs);
    void* opened = nullptr;
    const DialogOpener before = RegisterDialog(u"CEtherCATAdDlgNew"_qs, [&opened](DialogArgs& args) {
        opened = args.record;
        return int(platform::IDOK);
    });
    QTest::mouseDClick(view->Canvas(), Qt::LeftButton, {}, CanvasPoint(5));
    RegisterDialog(u"CEtherCATAdDlgNew"_qs, before);
    EXPECT_EQ(opened, analog);
    // The I/O pane: choosing the CPU row selects the rack; the CPU opens nothing.
    pane->Grid()->Select(1, 0);
    pane->OnRowChosen(true);
    EXPECT_EQ(view->Selection(), view->Picture(kRackPicture));
    pane->FillModuleRows(3);
    EXPECT_EQ(pane->StoredRow(), 1) << "an empty position selects the CPU row";

    // The context menu, and the start register through the name prompt.
    std::unique_ptr<QMenu> menu = view->BuildContextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* action : menu->actions())
        items << (action->isSeparator() ? u"-"_qs : action->text());
    EXPECT_EQ(items.size(), 5);
    EXPECT_EQ(items[2], u"-"_qs);
    EXPECT_FALSE(items[0].contains(u"3969000"_qs));
    startText = u"M0"_qs;
    EXPECT_TRUE(view->RunCommand(CModListView::ID_START_REGISTER));
    EXPECT_TRUE(view->Rack().ModuleAt(0)->strElem[0].isEmpty()) << "a bit element numbers nothing";
    startText = u"D200"_qs;
    view->RunCommand(CModListView::ID_START_REGISTER);
    EXPECT_EQ(prompts.last(), 2);
    EXPECT_EQ(view->Rack().ModuleAt(0)->strElem[0], u"D200"_qs);
    EXPECT_EQ(view->Rack().ModuleAt(5)->strElem[0], u"D203"_qs);
    EXPECT_TRUE(Column(2)[2].contains(u"D203;"_qs));
    // The register column shows its registers whole and takes the rest of the pane.
    CVSFlexGrid* grid = pane->Grid();
    EXPECT_GE(grid->ColWidth(2), grid->ContentWidth(2));
    EXPECT_GE(grid->ColWidth(2), grid->ClientWidth() - grid->ColWidth(0) - grid->ColWidth(1));

    if (const QString picture = qEnvironmentVariable("LADRION_RACK_PICTURE"); !picture.isEmpty()) {
        QApplication::processEvents();
        EXPECT_TRUE(view->window()->grab().save(picture));
    }

    // Saving writes the system block file; a fresh block read from it holds both modules.
    ASSERT_TRUE(document->DoFileSave());
    EXPECT_FALSE(document->IsModified());
    CSysBlockData fresh(hub);
    ASSERT_TRUE(fresh.LoadFile(theApp.GetProjCenter()->GetFilePathByType(FILE_TYPE_SYSBLOCK)));
    const CSpecModalsMap& saved = fresh.GetSysBlockInfo()->ModuleListMR;
    ASSERT_NE(saved.Lookup(0), nullptr);
    ASSERT_NE(saved.Lookup(5), nullptr);
    EXPECT_EQ(saved.Lookup(0)->strName, u"MR-0808ETN"_qs);
    EXPECT_EQ(saved.Lookup(5)->strName, u"MR-4AD"_qs);
    EXPECT_EQ(saved.Lookup(5)->strElem[0], u"D203"_qs);
    Dialogs().ExpectBox(platform::IDNO); // the project's own save question at the end
}

TEST_F(ModListRoadTest, TheLeftModuleLiesBesideTheControllerAndItsSerialModuleNamesWhereItsPortIsSet) {
    OpenRack("MR740");
    const tagRackGeometry& g = view->Geometry();
    ASSERT_FALSE(g.LeftRect().isEmpty());
    document->InsertInstruction(u"MR-RS485"_qs);
    ASSERT_NE(view->Rack().ModuleAt(kLeftPicture), nullptr);
    ASSERT_TRUE(view->Picture(kLeftPicture)->HasBitmap());
    // The controller's body is drawn nowhere under the left module: the rack bitmap is clear there.
    const QImage rack = view->Picture(kRackPicture)->Bitmap().toImage();
    const QRect left = g.LeftRect().translated(-kPictureTop, -kPictureTop);
    int covered = 0;
    for (int x = left.left(); x < left.right(); ++x)
        for (int y = left.top(); y < left.bottom(); ++y)
            covered += rack.valid(x, y) && rack.pixelColor(x, y).alpha() != 0;
    EXPECT_EQ(covered, 0);

    Dialogs().ExpectBox(platform::IDOK);
    const QPoint scroll(view->ScrollArea()->horizontalScrollBar()->value(),
                        view->ScrollArea()->verticalScrollBar()->value());
    QTest::mouseDClick(
        view->Canvas(), Qt::LeftButton, {},
        view->Canvas()->mapFrom(view->ScrollArea()->viewport(), g.LeftRect().center() - scroll));
    ASSERT_EQ(Dialogs().Keys().last(), u"3997507"_qs);
    const QString text = Dialogs().Boxes().back().text;
    EXPECT_TRUE(text.contains(g_StrTrimBracket(g_language.GetString(u"200256"_qs)) + u" > COM"_qs))
        << text.toStdString();
    EXPECT_FALSE(text.contains(u"system block"_qs)) << text.toStdString();
    if (const QString picture = qEnvironmentVariable("LADRION_LEFT_RACK_PICTURE"); !picture.isEmpty()) {
        EXPECT_TRUE(view->window()->grab().save(picture));
    }
    Dialogs().ExpectBox(platform::IDNO); // the project's own save question at the end
}

TEST_F(ModListRoadTest, SelectionFrameAndHitsFollowTheGeometry) {
    OpenRack("MR740");
    const tagRackGeometry& g = view->Geometry();
    ASSERT_GT(g.pitch, 0);
    // Clicking the CPU part selects the rack picture; its frame ends at the first slot.
    view->SelectSlot(view->Picture(0), false);
    QTest::mouseClick(view->Canvas(), Qt::LeftButton, {}, CanvasPoint(kRackPicture));
    ASSERT_EQ(view->Selection(), view->Picture(kRackPicture));
    QApplication::processEvents();
    const QImage image = view->Picture(kRackPicture)->grab().toImage();
    int rightmost = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 24; y < image.height(); ++y)
            if (image.pixelColor(x, y) == QColor(0, 0, 255))
                rightmost = std::max(rightmost, x);
    EXPECT_GE(rightmost, g.rightExtendLeft - 3);
    EXPECT_LE(rightmost, g.rightExtendLeft);

    // With the view scrolled the hit is computed on scrolled coordinates.
    view->window()->resize(400, 300);
    QApplication::processEvents();
    QScrollBar* bar = view->ScrollArea()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(g.SlotLeft(3) - 30);
    QApplication::processEvents();
    QTest::mouseClick(view->Canvas(), Qt::LeftButton, {}, CanvasPoint(3));
    EXPECT_EQ(view->Selection(), view->Picture(3));
    EXPECT_EQ(view->SlotFromPoint(SlotPoint(3)), view->Picture(3));

    // Remove all and "No" at the close prompt leaves the system block untouched.
    document->InsertInstruction(u"MR-0808ETN"_qs);
    ASSERT_TRUE(document->DoFileSave());
    view->RunCommand(CModListView::ID_REMOVE_ALL);
    EXPECT_TRUE(view->Rack().Modules().IsEmpty());
    Dialogs().ExpectBox(platform::IDNO);
    EXPECT_TRUE(document->SaveModified());
    EXPECT_EQ(Dialogs().Keys().last(), u"211115"_qs);
    EXPECT_FALSE(theApp.GetDataCenter()->GetSysBlockInfoPtr()->ModuleListMR.IsEmpty());
    document->SetModifiedFlag(false);
    Dialogs().ExpectBox(platform::IDNO);
}

// The scan against the simulator: two configured modules reported in their places and one more.
TEST_F(ModListRoadTest, ScanTakesTheReportedModulesOver) {
    OpenRack("MR740", true);
    document->InsertInstruction(u"MR-0808ETN"_qs);
    document->InsertInstruction(u"MR-4AD"_qs);
    view->RunCommand(CModListView::ID_START_REGISTER);
    ASSERT_TRUE(document->DoFileSave());

    const QString model = QString::number(theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF);
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--model"_qs, model, u"--flags"_qs, u"0x4000"_qs,
                                u"--ext-modules"_qs, u"7,9,23"_qs});
    ASSERT_TRUE(simulator.Ready());
    ConnectToSimulator(theApp.GetMainFrame(), simulator.Port());

    CWorkSpaceTreeCtrl* tree = Bar()->GetTree();
    tree->setCurrentItem(tree->GetCategoryItem(CWorkSpaceTreeCtrl::MODULE_LIST));
    QList<int> colours;
    bool shown = false;
    AnswerNextModal([&](QWidget* dialog) {
        shown = true;
        auto* scanned = dialog->findChild<QTreeWidget*>(QString::number(CScanExtensionDlg::IDC_SCANNED));
        ASSERT_NE(scanned, nullptr);
        QTreeWidgetItem* local = scanned->topLevelItem(scanned->topLevelItemCount() - 1);
        for (int row = 0; row < 3; ++row)
            colours << local->child(row)->data(0, Qt::UserRole).toInt();
        if (const QString picture = qEnvironmentVariable("LADRION_SCAN_PICTURE"); !picture.isEmpty()) {
            EXPECT_TRUE(dialog->grab().save(picture));
        }
        // "No" keeps the dialog open and the system block as it was.
        Dialogs().ExpectBox(platform::IDNO);
        dialog->findChild<QPushButton*>(u"1"_qs)->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(theApp.GetDataCenter()->GetSysBlockInfoPtr()->ModuleListMR.Lookup(2), nullptr);
        Dialogs().ExpectBox(platform::IDYES);
        dialog->findChild<QPushButton*>(u"1"_qs)->click();
    });
    ASSERT_TRUE(tree->RunCommand(33218));
    ASSERT_TRUE(shown);
    EXPECT_EQ(colours, (QList<int>{0, 0, 1}));
    EXPECT_EQ(Dialogs().Keys().last(), u"73"_qs);
    ASSERT_NE(view->Rack().ModuleAt(2), nullptr);
    EXPECT_EQ(view->Rack().ModuleAt(0)->strElem[0], u"D200"_qs);
    EXPECT_EQ(view->Rack().ModuleAt(1)->strElem[0], u"D203"_qs);
    EXPECT_EQ(Column(0), (QStringList{u"0"_qs, u"1"_qs, u"2"_qs, u"3"_qs}));
    Dialogs().ExpectBox(platform::IDNO);
}

// A scan without an answering controller: after a second the wait shows with Cancel, and Cancel ends the
// scan at once with a report that says so.
TEST_F(ModListRoadTest, AScanThatWaitsShowsTheWaitAndCancelEndsIt) {
    OpenRack("MR740", true);
    QTcpServer silent; // takes the link and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    ConnectToSimulator(theApp.GetMainFrame(), silent.serverPort());
    CWorkSpaceTreeCtrl* tree = Bar()->GetTree();
    tree->setCurrentItem(tree->GetCategoryItem(CWorkSpaceTreeCtrl::MODULE_LIST));
    QElapsedTimer clock;
    qint64 shownAfter = -1;
    AnswerNextModal([&](QWidget* wait) {
        shownAfter = clock.elapsed();
        ASSERT_NE(qobject_cast<CLinkWaitDlg*>(wait), nullptr) << wait->metaObject()->className();
        EXPECT_EQ(qobject_cast<CLinkWaitDlg*>(wait)->labelText(), g_language.GetString(u"3996304"_qs));
        QPushButton* cancel = wait->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        SaveWindowPicture("LADRION_LINK_WAIT_PICTURE", wait);
        EXPECT_EQ(cancel->text(), g_language.GetString(u"63"_qs));
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    clock.start();
    ASSERT_TRUE(tree->RunCommand(33218));
    EXPECT_GE(shownAfter, CCommunicater::kQuietWaitMs);
    EXPECT_LT(shownAfter, 3 * CCommunicater::kQuietWaitMs);
    EXPECT_LT(clock.elapsed(), shownAfter + 1000) << "Cancel ends the wait";
    EXPECT_EQ(LastReport(), u"3996303"_qs);
    EXPECT_FALSE(QApplication::activeModalWidget()) << "no scan dialog without a controller";
}

// The start register given to the rack is the project's: after save and reopen a module put before the
// others starts its assignment there.
TEST_F(ModListRoadTest, TheRacksStartRegisterSurvivesSaveAndReopen) {
    OpenRack("MR740");
    const QPoint screen = view->ScrollArea()->viewport()->mapToGlobal(SlotPoint(3));
    document->DropInstruction(u"MR-4AD"_qs, screen.x(), screen.y());
    ASSERT_NE(view->Rack().ModuleAt(3), nullptr);
    startText = u"D300"_qs;
    ASSERT_TRUE(view->RunCommand(CModListView::ID_START_REGISTER));
    ASSERT_EQ(view->Rack().ModuleAt(3)->strElem[0], u"D300"_qs);
    ASSERT_TRUE(document->DoFileSave());
    ASSERT_TRUE(ReopenProjectByMenu(Dialogs()));
    OpenRackNode();

    document->InsertInstruction(u"MR-4AD"_qs);
    ASSERT_NE(view->Rack().ModuleAt(0), nullptr);
    QString start;
    const DialogOpener before = RegisterDialog(u"CEtherCATAdDlgNew"_qs, [&start](DialogArgs& args) {
        start = args.startRegister;
        return int(platform::IDCANCEL);
    });
    QTest::mouseDClick(view->Canvas(), Qt::LeftButton, {}, CanvasPoint(0));
    RegisterDialog(u"CEtherCATAdDlgNew"_qs, before);
    EXPECT_EQ(start, u"D300"_qs);
    document->SetModifiedFlag(false);
}

// A system block file that cannot be written: the save reports it and the rack stays modified, so that
// the close question refuses to close.
TEST_F(ModListRoadTest, FailedSaveKeepsTheRackModified) {
    OpenRack("MR740");
    const QString path = theApp.GetProjCenter()->GetFilePathByType(FILE_TYPE_SYSBLOCK);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    document->InsertInstruction(u"MR-0808ETN"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(document->DoFileSave());
    EXPECT_EQ(Dialogs().Keys().last(), u"219002"_qs);
    EXPECT_TRUE(document->IsModified());
    Dialogs().ExpectBox(platform::IDYES);
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(document->SaveModified());
    QDir(path).removeRecursively();
    document->SetModifiedFlag(false);
    Dialogs().ExpectBox(platform::IDNO);
}

TEST_F(ModListRoadTest, MissingRackPictureFallsBack) {
    QList<int> asked;
    CModListView::PictureLoader saved = CModListView::SetPictureLoader([&asked](int resource) {
        asked << resource;
        return resource == 3003 ? QPixmap() : QPixmap(QStringLiteral(":/modlist/%1.xpm").arg(resource));
    });
    OpenRack("MR740");
    CModListView::SetPictureLoader(saved);
    EXPECT_EQ(asked.value(0), 3003);
    EXPECT_EQ(asked.value(1), 4001);
    EXPECT_FALSE(view->Picture(kRackPicture)->Bitmap().isNull());
}

} // namespace
