/*
 * Exercises the output pane inside a running window. Messages enter through the error center and
 * come out as list rows and tab switches, and a row's command leads on to a source opener, a
 * settings sheet or the manual. The source opener, sheet opener and fast-monitor factory are
 * shared by the whole program, so each is replaced for a test and the previous one put back. The
 * pane has to be registered before the window starts, and its pointer is valid while that window
 * runs.
 */
#include "idefixture.h"
#include "widgetdriver.h"

#include "ladrion/workspace/outputbar.h"
#include "ladrion/workspace/outputlist.h"
#include "ladrion/workspace/workspacepanes.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/helpviewer.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/sheetseam.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QDockWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <thread>

namespace {

// A stand-in element table of the fast-monitor tab that records what the pane asks of it.
class RecordingFastMonitor : public IFastMonitorView {
public:
    // The list belongs to the test and is held by reference, so the calls can still be read after
    // the pane has let go of this object.
    explicit RecordingFastMonitor(QStringList& calls) : m_calls(calls) {}
    // The widget is a member, so a parent must not delete it: this object has to be destroyed
    // before any parent the widget was given.
    QWidget* Widget() override { return &m_widget; }
    bool Open(const QString& path) override { return Record(u"Open "_qs + path); }
    bool Save(const QString& path) override { return Record(u"Save "_qs + path); }
    void SetMonitorMode(bool) override { Record(u"SetMonitorMode"_qs); }
    void Refresh() override { Record(u"Refresh"_qs); }
    // Not recorded, so a call to it does not disturb the exact call lists compared below.
    void CloseFindElemDlg() override {}
    bool CollectMonitorElems(CMonitElemBuffer*) override { return Record(u"Collect"_qs); }
    bool UpdateMonitorValues(CMonitElemBuffer*) override { return Record(u"Update"_qs); }
    void AddElement(const QString& name, int) override { Record(u"Add "_qs + name); }

private:
    // Returns true so that each recorded operation counts as a success. A false seen by the test
    // then comes from the pane itself, for example from its lock.
    bool Record(const QString& call) {
        m_calls << call;
        return true;
    }
    QStringList& m_calls;
    QWidget m_widget;
};

class OutputBarTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        // Registered before Start builds the window, because the output pane is made from this
        // registration.
        RegisterWorkspacePanes();
        // The lambda captures this fixture, so TearDown must put the previous opener back before
        // the fixture is destroyed.
        m_previousOpener =
            COutputList::SetSourceOpener([this](const SourcePosition& p) { opened.push_back(p); });
    }
    void TearDown() override {
        COutputList::SetSourceOpener(m_previousOpener);
        IdeFixture::TearDown();
    }

    // Uses EXPECT because the fatal ASSERT macros need a void function. The result is null when
    // the output window is not a COutputBar. The frame is shown and exposed first, since the tests
    // check visibility, grab pixels and send keys.
    COutputBar* Start() {
        EXPECT_TRUE(StartIde());
        CMainFrame* frame = theApp.GetMainFrame();
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        return dynamic_cast<COutputBar*>(frame->GetOutputWindow());
    }

    // The defaults describe a message with no position and no file. The position fields get the
    // distinct numbers 3 to 7, so the numbers that reach the opener tell which fields were used.
    static void Add(int page, int type, const QString& code, const QString& text,
                    int posKind = ERROR_POS_NONE, const QString& path = {}) {
        auto record = std::make_unique<tagErrorMessage>();
        record->nPage = page;
        record->nType = type;
        record->strCode = code;
        record->strMessage = text;
        record->nPosKind = posKind;
        record->strFilePath = path;
        record->nLadderRow = 3;
        record->nLadderCol = 4;
        record->nChartRow = 5;
        record->nChartCol = 6;
        record->nLine = 7;
        // Ownership passes to the error center here, so the record must be complete before this
        // line.
        CErrorCenter::AddMessage(std::move(record));
    }

    std::vector<SourcePosition> opened;

private:
    COutputList::SourceOpener m_previousOpener;
};

// Reads the background colour near the right end of a row, away from the text. A row can be wider
// than the viewport, so its edge is first limited to the image: with a right edge at 6500 and an
// image 800 wide, the column read is 799 - 4 = 795.
QColor PixelOf(COutputList* list, int row) {
    const QRect line = list->visualItemRect(list->item(row));
    const QImage image = list->viewport()->grab().toImage();
    return image.pixelColor(qMin(line.right(), image.width() - 1) - 4, line.center().y());
}

TEST_F(OutputBarTest, CompileMessagesShowOnTheirColours) {
    COutputBar* bar = Start();
    ASSERT_NE(bar, nullptr);
    // Starting the program may already have left messages on this page, and the count of 3 below
    // needs an empty one.
    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_COMPILE);
    Add(ERROR_PAGE_GENERAL, 0, u"W2003"_qs, u"Link lost"_qs);
    EXPECT_EQ(bar->GetTabs()->currentIndex(), COutputBar::TAB_GENERAL);
    Add(ERROR_PAGE_COMPILE, ERROR_TYPE_ERROR, u"E1112"_qs, u"MAIN: operand missing"_qs);
    Add(ERROR_PAGE_COMPILE, ERROR_TYPE_WARNING, u"W1001"_qs, u"MAIN: unused label"_qs);
    Add(ERROR_PAGE_COMPILE, 0, u"I0001"_qs, u"Compiled"_qs);
    EXPECT_EQ(bar->GetTabs()->currentIndex(), COutputBar::TAB_COMPILE);
    COutputList* list = bar->GetList(ERROR_PAGE_COMPILE);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), u"MAIN: unused label"_qs);
    // Selecting the third row keeps the first two on their own colours, red for the error and
    // yellow for the warning, while the selected one takes the highlight colour.
    list->setCurrentRow(2);
    EXPECT_EQ(PixelOf(list, 0), QColor(255, 0, 0));
    EXPECT_EQ(PixelOf(list, 1), QColor(255, 255, 0));
    EXPECT_EQ(PixelOf(list, 2), list->palette().color(QPalette::Highlight));
    // The extent runs past the widest line.
    EXPECT_EQ(list->GetHorzExtent(),
              list->fontMetrics().horizontalAdvance(u"MAIN: operand missing"_qs) + 6240);
}

TEST_F(OutputBarTest, ClearingAPageEmptiesItsList) {
    COutputBar* bar = Start();
    Add(ERROR_PAGE_COMPILE, ERROR_TYPE_ERROR, u"E1112"_qs, u"one"_qs);
    Add(ERROR_PAGE_COMPILE, ERROR_TYPE_ERROR, u"E1112"_qs, u"two"_qs);
    // Clears from the center's side and expects the list to follow. The conversion page below goes
    // the other way: the list's own command must also empty the center.
    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_COMPILE);
    EXPECT_EQ(bar->GetList(ERROR_PAGE_COMPILE)->count(), 0);

    Add(ERROR_PAGE_CONVERT, 0, {}, u"converted"_qs);
    ASSERT_EQ(bar->GetList(ERROR_PAGE_CONVERT)->count(), 1);
    bar->GetList(ERROR_PAGE_CONVERT)->RunCommand(COutputList::kClearCommand);
    EXPECT_EQ(bar->GetList(ERROR_PAGE_CONVERT)->count(), 0);
    EXPECT_EQ(CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_CONVERT), 0);
}

TEST_F(OutputBarTest, NoticesWithoutATextOrRecordAddNothing) {
    COutputBar* bar = Start();
    CMainFrame* frame = theApp.GetMainFrame();
    // The pane is hidden first, so that its reappearance can be put down to the notice.
    frame->ShowOutputBar(false);
    ASSERT_FALSE(frame->GetPane(frameid::kOutputPane)->isVisible());
    // A zero in the last argument means that no record comes with the notice. The pane must still
    // show itself, but has nothing to add.
    platform::CPostedMessage notice(WM_ERROR_CENTER, ERROR_OPERATE_ADDED, 0);
    QCoreApplication::sendEvent(bar, &notice);
    EXPECT_TRUE(frame->GetPane(frameid::kOutputPane)->isVisible());

    // The record lives on the stack and travels as a bare address. That works because sendEvent
    // delivers before it returns; a posted event could arrive after the record is gone.
    tagErrorMessage record;
    record.nPage = ERROR_PAGE_FIND;
    record.strMessage = u"found"_qs;
    // Here the text is present and the index is not. Afterwards the index is valid and the text
    // empty, so each condition is shown to refuse the row by itself.
    record.nIndex = -1;
    platform::CPostedMessage unplaced(WM_ERROR_CENTER, ERROR_OPERATE_ADDED,
                                      reinterpret_cast<qintptr>(&record));
    QCoreApplication::sendEvent(bar, &unplaced);
    record.nIndex = 0;
    record.strMessage.clear();
    platform::CPostedMessage empty(WM_ERROR_CENTER, ERROR_OPERATE_ADDED, reinterpret_cast<qintptr>(&record));
    QCoreApplication::sendEvent(bar, &empty);
    EXPECT_EQ(bar->GetList(ERROR_PAGE_FIND)->count(), 0);
    // Leaving early on such notices must not leave the pane marked as busy.
    EXPECT_FALSE(bar->IsBusy());
}

TEST_F(OutputBarTest, GoToSourceIsOfferedForCodedCompileAndConversionMessages) {
    COutputBar* bar = Start();
    // The general and find messages have codes starting with E and are still refused, so the page
    // decides first. On the compile page the code decides: X0001 is refused and E1001 accepted. No
    // record here has a path, so the command can be enabled even where it would lead nowhere.
    Add(ERROR_PAGE_GENERAL, 0, u"E2001"_qs, u"general"_qs);
    Add(ERROR_PAGE_FIND, 0, u"E0001"_qs, u"found"_qs);
    Add(ERROR_PAGE_COMPILE, ERROR_TYPE_ERROR, u"X0001"_qs, u"other"_qs);
    Add(ERROR_PAGE_COMPILE, ERROR_TYPE_ERROR, u"E1001"_qs, u"error"_qs);
    Add(ERROR_PAGE_CONVERT, 0, u"W3001"_qs, u"warning"_qs);
    EXPECT_FALSE(bar->GetList(ERROR_PAGE_GENERAL)->IsCommandEnabled(COutputList::kGoToSourceCommand));
    EXPECT_FALSE(bar->GetList(ERROR_PAGE_FIND)->IsCommandEnabled(COutputList::kGoToSourceCommand));
    COutputList* compile = bar->GetList(ERROR_PAGE_COMPILE);
    // The answer depends on the current row, so it is chosen before each question.
    compile->setCurrentRow(0);
    EXPECT_FALSE(compile->IsCommandEnabled(COutputList::kGoToSourceCommand));
    compile->setCurrentRow(1);
    EXPECT_TRUE(compile->IsCommandEnabled(COutputList::kGoToSourceCommand));
    EXPECT_TRUE(bar->GetList(ERROR_PAGE_CONVERT)->IsCommandEnabled(COutputList::kGoToSourceCommand));
}

TEST_F(OutputBarTest, GoingToTheSourceOpensTheUnitAtThePosition) {
    COutputBar* bar = Start();
    const QString path = u"/p/POUS/MAIN.LD"_qs;
    const struct {
        int kind;
        int row, column, element1, element2;
        bool lvt;
    } cases[] = {{ERROR_POS_LADDER, 3, 4, -1, -1, false},
                 {ERROR_POS_LADDER_IN_SFC, 3, 4, 5, 6, false},
                 {ERROR_POS_LINE, 7, -1, -1, -1, false},
                 {ERROR_POS_LVT_LINE, 7, -1, -1, -1, true}};
    COutputList* list = bar->GetList(ERROR_PAGE_COMPILE);
    for (const auto& c : cases) {
        opened.clear();
        // The rows pile up from case to case, and the command must act on the newest one without
        // an explicit selection.
        Add(ERROR_PAGE_COMPILE, ERROR_TYPE_ERROR, u"E1001"_qs, u"error"_qs, c.kind, path);
        list->RunCommand(COutputList::kGoToSourceCommand);
        ASSERT_EQ(opened.size(), 1u) << c.kind;
        EXPECT_EQ(opened[0].path, path);
        EXPECT_EQ(std::tuple(opened[0].row, opened[0].column, opened[0].element1, opened[0].element2,
                             opened[0].localVariables),
                  std::tuple(c.row, c.column, c.element1, c.element2, c.lvt))
            << c.kind;
    }
    // No path, an unknown kind, a negative position: nothing.
    opened.clear();
    Add(ERROR_PAGE_COMPILE, ERROR_TYPE_ERROR, u"E1001"_qs, u"error"_qs, ERROR_POS_LADDER, {});
    list->RunCommand(COutputList::kGoToSourceCommand);
    Add(ERROR_PAGE_COMPILE, ERROR_TYPE_ERROR, u"E1001"_qs, u"error"_qs, ERROR_POS_NONE, path);
    list->RunCommand(COutputList::kGoToSourceCommand);
    // Built by hand because Add fixes the line at 7. Kind, code and path are valid, so the
    // negative line alone is what stops the opener.
    auto negative = std::make_unique<tagErrorMessage>();
    negative->nPage = ERROR_PAGE_COMPILE;
    negative->strCode = u"E1001"_qs;
    negative->strMessage = u"error"_qs;
    negative->nPosKind = ERROR_POS_LINE;
    negative->strFilePath = path;
    negative->nLine = -1;
    CErrorCenter::AddMessage(std::move(negative));
    list->RunCommand(COutputList::kGoToSourceCommand);
    EXPECT_TRUE(opened.empty());

    // The system block opens at its first page even without a path.
    std::vector<SheetRequest> sheets;
    // The replacement records the request and answers with cancel, so no real sheet opens. It
    // refers to the local vector and therefore has to be replaced again before the test ends.
    const SheetOpener previous = SetSheetOpener([&](const SheetRequest& request) {
        sheets.push_back(request);
        return platform::IDCANCEL;
    });
    // The application is handed the address of a local object, so the pointer is cleared below
    // before the object goes out of scope.
    CDataManageCenter hub;
    theApp.SetDataCenter(&hub);
    Add(ERROR_PAGE_COMPILE, ERROR_TYPE_ERROR, u"E1001"_qs, u"system block"_qs, ERROR_POS_SYSBLOCK, {});
    list->RunCommand(COutputList::kGoToSourceCommand);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].sheet, SettingsSheet::SystemBlock);
    EXPECT_EQ(sheets[0].startPage, 0);
    theApp.SetDataCenter(nullptr);
    SetSheetOpener(previous);
}

TEST_F(OutputBarTest, HelpOnAMessageOnlyUnderAChineseInterface) {
    COutputBar* bar = Start();
    Add(ERROR_PAGE_COMPILE, ERROR_TYPE_ERROR, u"E1001"_qs, u"error"_qs);
    COutputList* list = bar->GetList(ERROR_PAGE_COMPILE);
    QTest::keyClick(list, Qt::Key_F1);
    EXPECT_EQ(CHelpViewer::Current(), nullptr);
    // The window is stopped before the language changes and then started again. The list and bar
    // pointers belong to the stopped window, so both are fetched anew.
    StopIde();

    SetUiLanguage(2052);
    bar = Start();
    Add(ERROR_PAGE_COMPILE, ERROR_TYPE_ERROR, u"E1001"_qs, u"error"_qs);
    list = bar->GetList(ERROR_PAGE_COMPILE);
    QTest::keyClick(list, Qt::Key_F1);
    // The manual has no page on message codes: its contents.
    ASSERT_NE(CHelpViewer::Current(), nullptr);
    EXPECT_TRUE(
        CHelpViewer::Current()->Browser()->source().toLocalFile().endsWith(u"/Config/Help/index.html"_qs));
}

TEST_F(OutputBarTest, TheFastMonitorTabComesAndGoesWithMonitoring) {
    QStringList calls;
    const auto previous =
        COutputBar::SetFastMonitorFactory([&] { return std::make_unique<RecordingFastMonitor>(calls); });
    COutputBar* bar = Start();
    // Without a table there is nothing to collect or update, and that counts as success. The null
    // buffer is harmless here because no table receives it.
    EXPECT_TRUE(bar->CollectFastMonitorElems(nullptr));
    EXPECT_TRUE(bar->UpdateFastMonitorValues(nullptr));
    bar->ShowFastMonitor();
    ASSERT_TRUE(bar->HasFastMonitor());
    EXPECT_EQ(bar->GetTabs()->currentIndex(), COutputBar::TAB_FAST_MONITOR);
    EXPECT_EQ(bar->GetTabs()->tabText(COutputBar::TAB_FAST_MONITOR), g_language.GetString(u"210956"_qs));
    // A successful communication keeps the table in front; another general message does not.
    Add(ERROR_PAGE_GENERAL, 0, u"W2001"_qs, u"done"_qs);
    EXPECT_EQ(bar->GetTabs()->currentIndex(), COutputBar::TAB_FAST_MONITOR);
    // Drops what opening the tab recorded, so the exact list below covers just the two calls that
    // follow.
    calls.clear();
    bar->AddToFastMonitor(u"D100"_qs, 1);
    EXPECT_TRUE(bar->CollectFastMonitorElems(nullptr));
    EXPECT_EQ(calls, (QStringList{u"Add D100"_qs, u"Collect"_qs}));

    // Another thread holds the table: the cycle gives up instead of waiting.
    bar->SetLockWait(0);
    std::atomic<bool> held = false;
    std::atomic<bool> release = false;
    std::thread holder([&] {
        bar->GetMonitorLock().lock();
        // Set after the lock is taken, so once the main thread sees it, the two attempts below are
        // sure to meet a held lock.
        held = true;
        while (!release)
            std::this_thread::yield();
        bar->GetMonitorLock().unlock();
    });
    while (!held)
        std::this_thread::yield();
    EXPECT_FALSE(bar->CollectFastMonitorElems(nullptr));
    EXPECT_FALSE(bar->UpdateFastMonitorValues(nullptr));
    // Must come before join(): the holder leaves its loop on this flag, and joining first would
    // wait forever.
    release = true;
    holder.join();

    calls.clear();
    bar->HideFastMonitor();
    EXPECT_EQ(bar->GetTabs()->currentIndex(), COutputBar::TAB_COMPILE);
    // Hiding must save the table and ask nothing else of it.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].startsWith(u"Save"_qs));
    EXPECT_FALSE(bar->GetTabs()->isTabVisible(COutputBar::TAB_FAST_MONITOR));
    // With the table hidden, a general message brings its own tab forward again.
    Add(ERROR_PAGE_GENERAL, 0, u"W2003"_qs, u"lost"_qs);
    EXPECT_EQ(bar->GetTabs()->currentIndex(), COutputBar::TAB_GENERAL);
    COutputBar::SetFastMonitorFactory(previous);
}

TEST_F(OutputBarTest, TheOutputPaneIsTheStoresWindowAndHidesOnItsCommand) {
    COutputBar* bar = Start();
    CMainFrame* frame = theApp.GetMainFrame();
    Add(ERROR_PAGE_FIND, 0, {}, u"MAIN (3, 4)"_qs);
    EXPECT_EQ(bar->GetList(ERROR_PAGE_FIND)->count(), 1);
    EXPECT_EQ(bar->GetTabs()->currentIndex(), COutputBar::TAB_FIND);
    bar->GetList(ERROR_PAGE_FIND)->RunCommand(COutputList::kHideCommand);
    EXPECT_FALSE(frame->GetPane(frameid::kOutputPane)->isVisible());
    // The frame command that carries the pane's own id brings the hidden pane back.
    frame->RunCommand(frameid::kOutputPane);
    EXPECT_TRUE(frame->GetPane(frameid::kOutputPane)->isVisible());
}

// A controller command's report in the output pane names the operation, whatever its result.
TEST_F(OutputBarTest, CommunicationReportsNameTheOperation) {
    COutputBar* bar = Start();
    COutputList* general = bar->GetList(ERROR_PAGE_GENERAL);
    // Both names are read in the language now in use, so the comparison does not depend on a
    // particular one. They also have to outlive the table below, which refers to them.
    const QString run = g_language.GetString(u"163"_qs);
    const QString stop = g_language.GetString(u"164"_qs);
    const struct {
        int command;
        int result;
        const QString& name;
    } cases[] = {{frameid::kRun, 1, run},
                 {frameid::kRun, 3, run},
                 {frameid::kStop, 4, stop},
                 {frameid::kStop, 6, stop},
                 {frameid::kRun, 10, run}};
    for (const auto& c : cases) {
        Link().result = c.result;
        // Each command asks for confirmation, so one Yes is queued per round, before the command
        // runs.
        Dialogs().ExpectBox(platform::IDYES);
        ASSERT_TRUE(TriggerCommand(c.command));
        ASSERT_GT(general->count(), 0);
        // New reports go to the end of the list, so the last row belongs to this round's command.
        const QString line = general->item(general->count() - 1)->text();
        EXPECT_TRUE(line.startsWith(c.name + u':')) << line.toStdString();
        // A percent sign left in the line would mean that a placeholder of the message text was
        // not filled in.
        EXPECT_FALSE(line.contains(u'%')) << line.toStdString();
    }
}

} // namespace
