/*
 * Starts the IDE and drives the main frame's bars, panes, commands and notices, mostly through
 * command numbers. Effects are read back from the actions, the stored settings, the message store
 * and the recorded calls of the controller link. Action states are recomputed by
 * UpdateCommandStates, so tests call it after changing the frame's state and before reading an
 * action. Process-wide settings, such as the icon search paths, the trace flag and the file
 * manager opener, are put back by the tests that change them.
 */
#include "idefixture.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tabgroups.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/toolbars.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/resourcecenter.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

namespace {

class MainFrameBarsTest : public IdeFixture {
protected:
    CMainFrame* Start() {
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // pointer cannot do.
        EXPECT_TRUE(StartIde());
        return theApp.GetMainFrame();
    }
    static QAction* Action(CMainFrame* frame, int command) { return frame->CommandAction(command); }
    static QString Text(const char* key) { return g_language.GetString(QString::fromLatin1(key)); }
};

TEST_F(MainFrameBarsTest, BarsAndPanesAreCreatedInTheirOrder) {
    CMainFrame* frame = Start();
    QStringList order;
    // Qt keeps children in the order they were added but moves a widget that is raised or lowered,
    // so the order is read before the frame is shown.
    for (QObject* child : frame->children()) {
        if (qobject_cast<QMenuBar*>(child) || qobject_cast<QToolBar*>(child) ||
            qobject_cast<QStatusBar*>(child) || qobject_cast<QDockWidget*>(child))
            order << child->objectName();
    }
    EXPECT_EQ(order,
              (QStringList{u"59398"_qs, u"59392"_qs, u"32959"_qs, u"32854"_qs, u"32972"_qs, u"32917"_qs,
                           u"33011"_qs, u"33016"_qs, u"59393"_qs, u"33037"_qs, u"32803"_qs, u"32804"_qs}));
    // isVisible is true only when the parents are visible too, so the frame must be on the screen
    // before the bars are asked. Bars 1 and 6 start hidden.
    frame->show();
    for (int bar = 0; bar < 7; ++bar)
        EXPECT_EQ(frame->GetToolBar(bar)->isVisible(), bar != 1 && bar != 6) << bar;
    EXPECT_EQ(frame->GetToolBar(3)->windowTitle(), Text("200206"));
    EXPECT_EQ(frame->GetPane(frameid::kOutputPane)->windowTitle(), Text("210520"));
    EXPECT_EQ(frame->dockWidgetArea(frame->GetPane(frameid::kProjectTreePane)), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame->dockWidgetArea(frame->GetPane(frameid::kPalettePane)), Qt::RightDockWidgetArea);
    // Tool tips are the tip part of the command's prompt, with the accelerator.
    EXPECT_EQ(Action(frame, frameid::kNewProject)->toolTip(), u"New Project (Ctrl+N)"_qs);
    EXPECT_EQ(Action(frame, 32931)->toolTip(), u"LD"_qs);
    EXPECT_EQ(Action(frame, frameid::kNewProject)->statusTip(), u"Create a new project"_qs);
    // The menu bar speaks the language table.
    QStringList menus;
    for (QAction* popup : frame->menuBar()->actions())
        menus << popup->text();
    EXPECT_EQ(menus, (QStringList{Text("200001"), Text("200002"), Text("200003"), Text("200004"),
                                  Text("200006"), Text("200007"), Text("200008")}));
}

TEST_F(MainFrameBarsTest, ToolbarPicturesAreTheThemesOrOurDrawingsAtEveryDensity) {
    CMainFrame* frame = Start();
    // The share of a 16-pixel picture's pixels that carry ink at the density.
    const auto ink = [](const QIcon& icon, qreal density) {
        const QImage image = icon.pixmap(QSize(16, 16), density).toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        return double(inked) / (image.width() * image.height());
    };
    const auto drawing = [](const char* name) {
        return QIcon(u":/shell/icons/"_qs + QString::fromLatin1(name) + u".svg"_qs);
    };
    // QIcon has no comparison of its own, so two icons count as the same when their 16-pixel
    // pictures match pixel for pixel.
    const auto same = [](const QIcon& a, const QIcon& b) {
        return a.pixmap(QSize(16, 16)).toImage() == b.pixmap(QSize(16, 16)).toImage();
    };
    // One command with the theme name expected first and the drawing expected when no theme is
    // found.
    struct Standard {
        int command;
        const char* theme;
        const char* drawing;
    };
    const Standard standard[] = {
        {32858, "document-new", "new"},   {32859, "document-open", "open"},
        {57603, "document-save", "save"}, {57635, "edit-cut", "cut"},
        {57634, "edit-copy", "copy"},     {57637, "edit-paste", "paste"},
        {57643, "edit-undo", "undo"},     {57644, "edit-redo", "redo"},
        {57636, "edit-find", "find"},     {57607, "document-print", "print"},
    };
    for (const Standard& c : standard) {
        SCOPED_TRACE(c.command);
        const QIcon icon = Action(frame, c.command)->icon();
        EXPECT_EQ(icon.name(), QString::fromLatin1(c.theme)) << "the desktop theme's picture";
        EXPECT_GT(ink(icon, 1), 0.05);
        EXPECT_GT(ink(icon, 2), 0.05);
    }
    const std::pair<int, const char*> controller[] = {
        {32992, "compile"},   {32993, "compile-project"},
        {32882, "download"},  {32881, "upload"},
        {32843, "run"},       {32844, "stop"},
        {32893, "monitor"},   {32895, "force"},
        {33223, "simulator"},
    };
    for (const auto& [command, name] : controller) {
        SCOPED_TRACE(command);
        const QIcon icon = Action(frame, command)->icon();
        EXPECT_TRUE(same(icon, drawing(name)));
        EXPECT_EQ(icon.pixmap(QSize(16, 16), 2).size(), QSize(32, 32)) << "drawn anew, not enlarged";
        EXPECT_GT(ink(icon, 1), 0.05);
        EXPECT_GT(ink(icon, 2), 0.05);
        // The drawings must also differ from one another, or a button with the wrong picture could
        // pass the check above.
        for (const auto& [other, otherName] : controller)
            EXPECT_TRUE(other == command || !same(icon, drawing(otherName))) << otherName;
    }

    // Without an icon theme the standard commands show our drawings.
    const QStringList searched = QIcon::themeSearchPaths();
    // Pointing the search at a folder without themes makes the lookup by name fail. CommandIcon is
    // asked directly, so that the icon is made under the changed paths and not taken from an
    // existing action.
    QIcon::setThemeSearchPaths({Folder().SubFolder(u"no-themes"_qs)});
    for (const Standard& c : standard) {
        SCOPED_TRACE(c.command);
        const QIcon icon = CommandIcon(c.command);
        EXPECT_TRUE(same(icon, drawing(c.drawing)));
        EXPECT_GT(ink(icon, 2), 0.05);
    }
    QIcon::setThemeSearchPaths(searched);
}

TEST_F(MainFrameBarsTest, StatusPanesFollowTheClientWidthAndTheOverwriteMode) {
    using Widths = std::array<int, 7>;
    // The panes do not grow in step with the window: twice the width takes 85 to 140 and 120 to
    // 200, while the first pane stays at 10.
    EXPECT_EQ(CMainStatusBar::PaneWidths(1000), (Widths{10, 85, 85, 120, 85, 85, 120}));
    EXPECT_EQ(CMainStatusBar::PaneWidths(2000), (Widths{10, 140, 140, 200, 140, 140, 200}));

    CMainFrame* frame = Start();
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    CMainStatusBar* status = frame->GetStatusBar();
    // Panes count from 1 and the array from 0, so pane 7 reads element 6. The frame's own width is
    // used, as the window system may not grant the 1000 asked for.
    for (int pane = 1; pane <= 7; ++pane)
        EXPECT_EQ(status->GetPaneWidth(pane), CMainStatusBar::PaneWidths(frame->width())[size_t(pane - 1)]);
    EXPECT_EQ(status->GetPaneText(6), Text("210343"));
    // The frame starts in overwrite mode, shown by text 210343; Insert switches it off and the
    // pane changes to 210342.
    QApplication::setActiveWindow(frame);
    QTest::keyClick(frame, Qt::Key_Insert);
    EXPECT_EQ(status->GetPaneText(6), Text("210342"));
    EXPECT_FALSE(frame->IsOverwriteMode());
    // While a ladder view is active, a double-click on the pane toggles it back.
    frame->SetActiveKindQuery([] { return 1; });
    // The states are recomputed so that the frame takes in the new view kind before the
    // double-click arrives.
    frame->UpdateCommandStates();
    QTest::mouseDClick(status->Pane(6), Qt::LeftButton);
    EXPECT_EQ(status->GetPaneText(6), Text("210343"));
}

TEST_F(MainFrameBarsTest, ProjectCommandsFollowTheFramesState) {
    CMainFrame* frame = Start();
    // Commands that must be disabled here, where no project is opened.
    const int closed[] = {32860, 32861, 32862, 32883, 33019, 33031, 33033, 33097, 33032};
    // Recomputes the states before each reading, so that an answer cannot be left over from the
    // state before.
    const auto enabled = [frame](int command) {
        frame->UpdateCommandStates();
        return Action(frame, command)->isEnabled();
    };
    for (const int command : closed)
        EXPECT_FALSE(enabled(command)) << command;
    EXPECT_TRUE(enabled(frameid::kNewProject));
    EXPECT_TRUE(enabled(frameid::kOpenProject));
    frame->SetMonitoring(1);
    EXPECT_FALSE(enabled(frameid::kNewProject));
    EXPECT_FALSE(enabled(frameid::kOpenProject));
    frame->SetMonitoring(0);
    frame->SetOperation(6);
    EXPECT_FALSE(enabled(frameid::kNewProject));
    EXPECT_FALSE(enabled(frameid::kExit));
    frame->SetOperation(0);
    // Online editing blocks opening a project but not leaving the program, whereas operation 6
    // above blocked Exit as well.
    frame->SetOnlineEdit(1);
    EXPECT_FALSE(enabled(frameid::kOpenProject));
    EXPECT_TRUE(enabled(frameid::kExit));
}

TEST_F(MainFrameBarsTest, ZoomAndSymbolsReachTheSettingsAndTheDocuments) {
    CMainFrame* frame = Start();
    std::vector<std::pair<CMainFrame::DocumentSetting, int>> told;
    frame->SetDocumentSettingSink(
        [&](CMainFrame::DocumentSetting setting, int value) { told.emplace_back(setting, value); });
    CZoomComboButton* box = frame->GetZoomBox();
    // One level for each zoom command in number order, so the list must be as long as the command
    // range: kZoomFirst + 2 reads 100.
    const int levels[] = {50, 75, 100, 125, 150, 175, 200};
    for (int command = frameid::kZoomFirst; command <= frameid::kZoomLast; ++command) {
        const int level = levels[command - frameid::kZoomFirst];
        ASSERT_TRUE(frame->RunCommand(command));
        // One zoom command has to show in several places: the stored setting, the text of the box,
        // the check mark of its action and the call to the sink.
        long stored = 0;
        ASSERT_TRUE(CResourceCenter::GetData(u"nZoomScale"_qs, stored));
        EXPECT_EQ(stored, level);
        EXPECT_EQ(box->currentText(), QStringLiteral("%1%").arg(level));
        EXPECT_TRUE(Action(frame, command)->isChecked());
        EXPECT_EQ(told.back(), std::make_pair(CMainFrame::DocumentSetting::Zoom, level));
    }
    // The box: the seventh entry is 200, anything outside the list 100; 110 selects nothing.
    box->setCurrentIndex(0);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it itself.
    emit box->activated(6);
    EXPECT_EQ(told.back().second, 200);
    EXPECT_EQ(CZoomComboButton::ZoomForIndex(7), 100);
    EXPECT_EQ(CZoomComboButton::ZoomForIndex(-1), 100);
    box->SelectZoom(75);
    // A level that is not in the list is refused, and the box keeps the 75% chosen before.
    EXPECT_FALSE(box->SelectZoom(110));
    EXPECT_EQ(box->currentText(), u"75%"_qs);

    ASSERT_TRUE(frame->RunCommand(frameid::kShowSymbol));
    int symbol = 0;
    ASSERT_TRUE(CResourceCenter::GetData(u"bShowSymbol"_qs, symbol));
    EXPECT_EQ(symbol, 1);
    EXPECT_EQ(told.back(), std::make_pair(CMainFrame::DocumentSetting::Symbol, 1));
    // The command is a switch: the first run stored 1, and this one stores 0.
    frame->RunCommand(frameid::kShowSymbol);
    ASSERT_TRUE(CResourceCenter::GetData(u"bShowSymbol"_qs, symbol));
    EXPECT_EQ(symbol, 0);
}

TEST_F(MainFrameBarsTest, CopyWhileTheZoomBoxHasTheFocusCopiesItsText) {
    CMainFrame* frame = Start();
    frame->show();
    QApplication::setActiveWindow(frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // Qt gives the focus only to a widget that is visible and enabled, so the bar, hidden at the
    // start, is shown and the box enabled before setFocus.
    frame->GetToolBar(6)->show();
    // Other text goes on the clipboard first, so that 150% can only come from the copy.
    QApplication::clipboard()->setText(u"ladder rung"_qs);
    frame->GetZoomBox()->SelectZoom(150);
    frame->GetZoomBox()->setEnabled(true);
    frame->GetZoomBox()->setFocus();
    ASSERT_TRUE(CZoomComboButton::HasFocus());
    QTest::keyClick(frame->GetZoomBox(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"150%"_qs);
    frame->GetZoomBox()->clearFocus();
    EXPECT_FALSE(CZoomComboButton::HasFocus());
}

TEST_F(MainFrameBarsTest, ThePortIsReleasedOnlyWhileTheIdeIsIdle) {
    CMainFrame* frame = Start();
    // Each row after the first turns on one condition alone, which shows that monitoring, online
    // editing or a running trace is enough to keep the port.
    const struct {
        int monitoring, onlineEdit;
        bool trace, released;
    } cases[] = {{0, 0, false, true}, {1, 0, false, false}, {0, 1, false, false}, {0, 0, true, false}};
    for (const auto& c : cases) {
        // The link's calls are emptied for each row, or the ClosePort of the first row would count
        // for the others.
        Link().calls.clear();
        frame->SetMonitoring(c.monitoring);
        frame->SetOnlineEdit(c.onlineEdit);
        g_bTraceRunning = c.trace;
        frame->OnActivateApp(false);
        EXPECT_EQ(Link().calls.contains(u"ClosePort"_qs), c.released)
            << c.monitoring << c.onlineEdit << c.trace;
    }
    g_bTraceRunning = false;
    frame->SetMonitoring(0);
    frame->SetOnlineEdit(0);
    Link().calls.clear();
    // Coming back to the program makes no call to the link, even when the IDE is idle.
    frame->OnActivateApp(true);
    EXPECT_TRUE(Link().calls.isEmpty());
}

TEST_F(MainFrameBarsTest, AUsbControllerLeavingClosesThePortOnlyOnAUsbLink) {
    // The mode is stored before the start, because the frame takes its link settings from there;
    // the check after the start makes sure it came up on USB.
    CResourceCenter::m_pSimpleDatas->SetValue(u"PlcConnMode"_qs, 2UL);
    CMainFrame* frame = Start();
    ASSERT_EQ(frame->GetLinkSettings().linkInterface, INTERFACE_USB);
    Link().usbCount = 1;
    // The first poll lets the frame see one controller, so that the second, with a count of 0, is
    // a change from 1 to 0 and counts as leaving.
    frame->OnUsbPoll();
    Link().calls.clear();
    Link().usbCount = 0;
    frame->OnUsbPoll();
    EXPECT_EQ(Link().calls, QStringList{u"CloseCPPSerialPort"_qs});
    // The link settings are read at the start, so the IDE is stopped and started again to change
    // to a COM link.
    StopIde();

    CResourceCenter::m_pSimpleDatas->SetValue(u"PlcConnMode"_qs, 0UL);
    CResourceCenter::SaveToReg(); // over what the last run stored
    frame = Start();
    ASSERT_EQ(frame->GetLinkSettings().linkInterface, INTERFACE_COM);
    Link().usbCount = 1;
    frame->OnUsbPoll();
    Link().usbCount = 0;
    Link().calls.clear();
    frame->OnUsbPoll();
    // On a COM link neither the poll that finds the controller gone nor the removal notice itself
    // may touch the link.
    frame->OnUsbRemoved();
    EXPECT_TRUE(Link().calls.isEmpty());
}

TEST_F(MainFrameBarsTest, CommunicationNoticesAndFindRequests) {
    CMainFrame* frame = Start();
    CErrorCenter* store = CErrorCenter::Instance();
    const int before = store->GetMessageCount(ERROR_PAGE_GENERAL);
    // Values 2 and 0xFFFF must leave the message store unchanged, while 0 and 1 below add one
    // message each: text 10 for 0 and text 8 for 1.
    for (const quintptr wParam : {quintptr(2), quintptr(0xFFFF)})
        platform::PostMessage(frame, WM_COMM_NOTICE, wParam, 0);
    // Posted messages wait in the queue, so they are delivered here before the count is read.
    QCoreApplication::sendPostedEvents(frame);
    EXPECT_EQ(store->GetMessageCount(ERROR_PAGE_GENERAL), before);
    for (const quintptr wParam : {quintptr(0), quintptr(1)})
        platform::PostMessage(frame, WM_COMM_NOTICE, wParam, 0);
    QCoreApplication::sendPostedEvents(frame);
    ASSERT_EQ(store->GetMessageCount(ERROR_PAGE_GENERAL), before + 2);
    tagErrorMessage record;
    // The new records follow the old ones, so the count taken before is the index of the first.
    ASSERT_TRUE(store->GetStoredMessage(before, ERROR_PAGE_GENERAL, record));
    EXPECT_EQ(record.strCode, CErrorCenter::GetCommMsg(10));
    ASSERT_TRUE(store->GetStoredMessage(before + 1, ERROR_PAGE_GENERAL, record));
    EXPECT_EQ(record.strCode, CErrorCenter::GetCommMsg(8));

    // Without the find sheet a request answers 0; with it 1, also with no view to take it.
    EXPECT_EQ(frame->OnFindReplace(1, 2), 0);
    QWidget sheet;
    frame->SetFindReplaceDlg(&sheet);
    EXPECT_EQ(frame->OnFindReplace(1, 2), 1);
    // The frame holds a pointer to a local widget, so it is cleared before the widget goes out of
    // scope.
    frame->SetFindReplaceDlg(nullptr);

    platform::PostMessage(frame, WM_WATCH_LIST_CHANGED, 0, 0);
    QCoreApplication::sendPostedEvents(frame);
    EXPECT_TRUE(frame->IsWatchListChanged());
}

TEST_F(MainFrameBarsTest, TabsMoveBetweenGroups) {
    CMainFrame* frame = Start();
    frame->show();
    CTabGroups* groups = frame->GetTabGroups();
    std::vector<QMdiSubWindow*> windows;
    for (const char* title : {"MAIN", "SBR_001", "SBR_002"}) {
        auto* window = frame->GetMdiArea()->addSubWindow(new QWidget);
        window->setWindowTitle(QString::fromLatin1(title));
        window->show();
        windows.push_back(window);
    }
    // SBR_001, the middle window, is made active because the group commands act on the active tab.
    frame->GetMdiArea()->setActiveSubWindow(windows[1]);
    frame->UpdateCommandStates();
    EXPECT_FALSE(Action(frame, frameid::kMoveToNextGroup)->isEnabled());
    ASSERT_TRUE(frame->RunCommand(frameid::kNewVerticalGroup));
    ASSERT_EQ(groups->Groups().size(), 2);
    // A new vertical group stands beside the first, so the groups are laid out horizontally.
    EXPECT_EQ(groups->orientation(), Qt::Horizontal);
    // The windows are listed group by group. SBR_001 is now alone in the second group and so comes
    // after SBR_002.
    EXPECT_EQ(groups->SubWindows(), (QList<QMdiSubWindow*>{windows[0], windows[2], windows[1]}));
    // Groups of the other direction cannot join, and the moved tab may go back.
    frame->UpdateCommandStates();
    EXPECT_FALSE(Action(frame, frameid::kNewHorizontalGroup)->isEnabled());
    EXPECT_TRUE(Action(frame, frameid::kMoveToPreviousGroup)->isEnabled());
    ASSERT_TRUE(frame->RunCommand(frameid::kMoveToPreviousGroup));
    // Taking the last tab out of a group removes the group. The tab joins the end of the first
    // group, so the order stays as it was.
    EXPECT_EQ(groups->Groups().size(), 1);
    EXPECT_EQ(groups->SubWindows(), (QList<QMdiSubWindow*>{windows[0], windows[2], windows[1]}));
}

TEST_F(MainFrameBarsTest, TheFileManagerShowsTheActiveDocumentsFile) {
    CMainFrame* frame = Start();
    frame->show();
    QStringList shown;
    // The opener is shared by all frames, so the previous one is kept and put back at the end. The
    // replacement only notes the paths and starts nothing.
    const auto previous = CMainFrame::SetFileManagerOpener([&](const QString& path) { shown << path; });
    EXPECT_FALSE(frame->RunCommand(frameid::kShowInFileManager));
    auto* child = new CMDIChildFrame;
    auto* document = new CDocument;
    child->AttachDocument(document);
    frame->GetMdiArea()->addSubWindow(child);
    child->ActivateFrame();
    // A document without a path has nothing to show, so the command still reports false and the
    // opener is not called.
    EXPECT_FALSE(frame->RunCommand(frameid::kShowInFileManager));
    document->SetPathName(u"/home/p/POUS/MAIN.LD"_qs);
    EXPECT_TRUE(frame->RunCommand(frameid::kShowInFileManager));
    EXPECT_EQ(shown, QStringList{u"/home/p/POUS/MAIN.LD"_qs});
    EXPECT_EQ(frame->GetMDIChildFrames(), QList<CMDIChildFrame*>{child});
    CMainFrame::SetFileManagerOpener(previous);
}

} // namespace
