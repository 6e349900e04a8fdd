// The monitoring cycle and online edit against the recording link, with documents that record the calls
// the frame makes on them: what is collected, sent and handed out, the status bar, the force reports and
// closing while online.

#include "docframework.h"
#include "reportstore.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tabgroups.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/gvtitem.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/formatter.h"
#include "platform/postedmessage.h"

#include <QCoreApplication>
#include <QPrintPreviewDialog>

namespace {

// A document that records the monitor slots the frame calls and collects one element of its own.
class CycleDoc : public StandInDoc {
public:
    // The log is static because the frame creates the documents itself through the template
    // factory. All documents therefore append to one list, in the order the frame calls them, and
    // a test clears it just before the step it wants to check.
    static inline QStringList calls;
    // Each log entry begins with this name. Open() replaces it only after the document has been
    // created, so a slot called during opening is logged as D0.
    QString element = u"D0"_qs;
    bool acceptValues = true;

    bool SetMonitorMode(int state) override {
        calls.append(u"%1 monitor %2"_qs.arg(element).arg(state));
        return true;
    }
    bool SetOnlineEditMode(int state) override {
        calls.append(u"%1 online %2"_qs.arg(element).arg(state));
        return true;
    }
    // Puts the document's one integer element into the buffer, the way an editor hands over the
    // elements it shows. The result is true only when WriteMonitBuf returns something other than
    // 0.
    bool CollectMonitorElems(CMonitElemBuffer* buffer) override {
        calls.append(element + u" collect"_qs);
        CSoftAddrMap map;
        auto* entry = new tagSoftAddr(element, 0, QString(), ZQM_DATA_INT, 0);
        map.SetAt(entry->GetKey(), entry);
        return buffer->WriteMonitBuf(map, 0) != 0;
    }
    bool UpdateMonitorValues(CMonitElemBuffer*) override {
        calls.append(element + u" values"_qs);
        return acceptValues;
    }
    bool RedrawViews() override {
        calls.append(element + u" redraw"_qs);
        return true;
    }
};

tagSoftAddr Element(const QString& name, int type = ZQM_DATA_INT) {
    return tagSoftAddr(name, 0, QString(), type, 0);
}

// Copies each element to the heap and returns a new map that the caller must own, either through a
// unique_ptr or by handing it to a command result. The order of the list is not kept, so tests
// that put two elements in one map accept both orders in the formatted text.
CSoftAddrMap* MapOf(const QList<tagSoftAddr>& elements) {
    auto* map = new CSoftAddrMap;
    for (const tagSoftAddr& element : elements)
        map->SetAt(element.GetKey(), new tagSoftAddr(element));
    return map;
}

QString LastMessage() {
    return LastReportRecord().strMessage;
}

class MonitorCycleTest : public DocFrameworkTest {
protected:
    // The factory for template 0 is set before the templates are registered, and Open() depends on
    // it for its cast. Both logs are cleared last, so a test starts without the calls that the
    // setup itself caused.
    void SetUp() override {
        DocFrameworkTest::SetUp();
        SetTemplateDocument(0, [] { return new CycleDoc; });
        RegisterDocTemplates();
        frame = theApp.GetMainFrame();
        CycleDoc::calls.clear();
        Link().calls.clear();
    }
    // Monitoring and online edit are ended here even when a test stopped half way at a failed
    // ASSERT, while the frame and its documents still exist for StopMonitor to call.
    void TearDown() override {
        frame->StopMonitor();
        frame->SetOnlineEdit(0);
        DocFrameworkTest::TearDown();
    }

    // The static_cast does no check at run time. It holds because SetUp makes template 0 produce
    // CycleDoc objects for the units opened here. A failed open gives null, which the cast keeps,
    // so callers compare the result with nullptr first.
    CycleDoc* Open(const QString& name, const QString& element) {
        auto* document =
            static_cast<CycleDoc*>(theApp.OpenProjectFile(AddUnit(FILE_CATEGORY_SUB, 0, name), 0));
        if (document)
            document->element = element;
        return document;
    }
    // Reads the buffer into a fresh map and returns only the names. They are sorted as text, not
    // by number, so SD20 comes before SD3 and SD3 before SD30; expected lists must be written in
    // that order.
    QStringList Buffered() const {
        CSoftAddrMap map;
        frame->GetMonitorBuffer()->ReadMonitBuf(map);
        QStringList names;
        for (const auto& [key, entry] : map)
            names.append(entry->m_strName);
        names.sort();
        return names;
    }
    // The type follows from the name: SM0 contains an M and becomes a bit, while SD3 becomes an
    // integer. The same map is written twice, first with 0 as in CollectMonitorElems, then with 1.
    void SetRegister(const QString& name, const QString& value) {
        tagSoftAddr entry = Element(name, name.contains(u'M') ? ZQM_DATA_BOOL : ZQM_DATA_INT);
        entry.m_strValue = value;
        std::unique_ptr<CSoftAddrMap> map(MapOf({entry}));
        frame->GetMonitorBuffer()->WriteMonitBuf(*map, 0);
        frame->GetMonitorBuffer()->WriteMonitBuf(*map, 1);
    }

    CMainFrame* frame = nullptr;
};

TEST_F(MonitorCycleTest, OnlyTheFrontDocumentOfEachGroupCollectsAndTakesTheValues) {
    ASSERT_NE(Open(u"Back"_qs, u"D1"_qs), nullptr);
    ASSERT_NE(Open(u"Front"_qs, u"D2"_qs), nullptr);
    // After this and the next open there are two groups: D1 is alone in the first, and the second
    // holds D2 with D3 in front of it. D2 is thus the one document that must stay out of the
    // collection.
    ASSERT_TRUE(frame->GetTabGroups()->NewGroup(Qt::Vertical)); // Front moves to a group of its own
    ASSERT_NE(Open(u"Other"_qs, u"D3"_qs), nullptr);            // and Other opens in front of it there
    CycleDoc::calls.clear();

    frame->StartMonitor();
    EXPECT_TRUE(frame->IsMonitoring());
    EXPECT_TRUE(frame->IsStateTimerRunning());
    EXPECT_TRUE(CycleDoc::calls.contains(u"D1 monitor 1"_qs)) << "every document enters monitor mode";
    EXPECT_FALSE(CycleDoc::calls.contains(u"D2 collect"_qs));
    // Eleven names: D1 and D3 from the two front documents, plus nine status registers that the
    // frame adds itself. D2 is missing because its document is hidden behind D3.
    EXPECT_EQ(Buffered(), (QStringList{u"D1"_qs, u"D3"_qs, u"SD1"_qs, u"SD20"_qs, u"SD3"_qs, u"SD30"_qs,
                                       u"SD50"_qs, u"SD51"_qs, u"SD52"_qs, u"SD53"_qs, u"SM0"_qs}));
    // Starting sends the list first and then asks for the values, so the first read already refers
    // to the new list.
    EXPECT_EQ(Link().calls, (QStringList{u"WriteWatchElem"_qs, u"ReadWatchElemValue"_qs}));

    // The values arrive: the front documents take them and repaint.
    CycleDoc::calls.clear();
    // The test plays the link's answer by calling the handler directly. The log is sorted
    // afterwards, because the order in which the groups are served is not part of the check.
    frame->OnCommandDone(COMM_RESULT_DONE, CMD_READ_WATCH);
    QStringList handed = CycleDoc::calls;
    handed.sort();
    EXPECT_EQ(handed, (QStringList{u"D1 redraw"_qs, u"D1 values"_qs, u"D3 redraw"_qs, u"D3 values"_qs}));

    // The list goes out again only after a change was reported.
    Link().calls.clear();
    frame->PollWatchValues();
    EXPECT_EQ(Link().calls, QStringList{u"ReadWatchElemValue"_qs});
    // Posting only queues the message; sendPostedEvents delivers it to the frame. That marks the
    // list as changed, and the next poll writes it again before reading and then clears the mark.
    platform::PostMessage(frame, WM_WATCH_LIST_CHANGED, 0, 0);
    QCoreApplication::sendPostedEvents(frame);
    frame->PollWatchValues();
    // The link's log was not cleared between the two polls, so the first entry still belongs to
    // the poll without a change. Only the last two come from the poll after the message.
    EXPECT_EQ(Link().calls,
              (QStringList{u"ReadWatchElemValue"_qs, u"WriteWatchElem"_qs, u"ReadWatchElemValue"_qs}));
    EXPECT_FALSE(frame->IsWatchListChanged());

    CycleDoc::calls.clear();
    // Stopping undoes each part of the start: the timer ends, the documents leave monitor mode,
    // the buffer is emptied and the link is told to drop its watch command.
    frame->StopMonitor();
    EXPECT_FALSE(frame->IsStateTimerRunning());
    EXPECT_TRUE(CycleDoc::calls.contains(u"D3 monitor 0"_qs));
    EXPECT_TRUE(Buffered().isEmpty());
    EXPECT_TRUE(Link().calls.contains(u"ClearWatchCommand"_qs));
}

TEST_F(MonitorCycleTest, WithoutDocumentsTheWatchListHoldsTheStatusRegisters) {
    frame->StartMonitor();
    // These nine are the SD and SM registers of the previous test, without any document element.
    EXPECT_EQ(Buffered().size(), 9);
    // A document opened later joins the list once the change is reported.
    ASSERT_NE(Open(u"Late"_qs, u"D7"_qs), nullptr);
    platform::PostMessage(frame, WM_WATCH_LIST_CHANGED, 0, 0);
    QCoreApplication::sendPostedEvents(frame);
    frame->PollWatchValues();
    EXPECT_TRUE(Buffered().contains(u"D7"_qs));
}

TEST_F(MonitorCycleTest, FailuresStopMonitoring) {
    // A failed watch command.
    frame->StartMonitor();
    frame->OnCommandDone(COMM_RESULT_NO_REPLY, CMD_READ_WATCH);
    EXPECT_FALSE(frame->IsMonitoring());
    // The report names the operation.
    EXPECT_EQ(LastMessage(),
              platform::FormatText(g_language.GetString(CErrorCenter::GetCommMsg(COMM_RESULT_NO_REPLY)),
                                   g_language.GetString(u"210904"_qs)));

    // A read that cannot be queued.
    frame->StartMonitor();
    // The result is changed only after StartMonitor, because starting sends the list and a read
    // itself and would already meet the failure. This way it is the poll that fails.
    Link().watchResult = COMM_RESULT_NOT_QUEUED;
    frame->PollWatchValues();
    EXPECT_FALSE(frame->IsMonitoring());

    // A failed command after monitoring ended changes nothing.
    Link().watchResult = COMM_RESULT_DONE;
    // The count is taken just before the late answer. An unchanged count afterwards shows that a
    // failure arriving when monitoring is off adds no report.
    const int messages = CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_GENERAL);
    frame->OnCommandDone(COMM_RESULT_NO_REPLY, CMD_READ_WATCH);
    EXPECT_EQ(CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_GENERAL), messages);
}

TEST_F(MonitorCycleTest, StatusRegistersFillThePanes) {
    CMainStatusBar* bar = frame->GetStatusBar();
    frame->StartMonitor();
    // The register holds the version as a whole number whose last two digits follow the point, so
    // 1234 is shown as 12.34.
    const QString firmware = g_language.GetString(u"210452"_qs) + u" 12.34"_qs;
    struct Case {
        QList<std::pair<QString, QString>> values;
        int pane;
        QString text;
    };
    // In the fault cases SD3 is looked at before SD20. With SD3 at 0 and SD20 at 5 the pane shows
    // 5, but with SD3 at 6502 the 5 is ignored. Code 5 has no name and uses the text with the
    // number alone, while 6502 uses the text with number and name. Only when all six fault
    // registers are 0 does the pane show 210564.
    const Case cases[] = {
        {{{u"SD1"_qs, u"1234"_qs}}, 3, firmware},
        {{{u"SM0"_qs, u"ON"_qs}}, 2, g_language.GetString(u"210378"_qs)},
        {{{u"SM0"_qs, u"OFF"_qs}}, 2, g_language.GetString(u"210379"_qs)},
        // The first positive fault register names the fault, with its name where the fault table has one.
        {{{u"SD3"_qs, u"0"_qs}, {u"SD20"_qs, u"5"_qs}},
         5,
         platform::FormatText(g_language.GetString(u"3996301"_qs), u"5"_qs)},
        {{{u"SD3"_qs, u"6502"_qs}, {u"SD20"_qs, u"5"_qs}},
         5,
         platform::FormatText(g_language.GetString(u"3996300"_qs), u"6502"_qs,
                              g_language.GetString(u"62043"_qs))},
        {{{u"SD3"_qs, u"0"_qs},
          {u"SD20"_qs, u"0"_qs},
          {u"SD50"_qs, u"0"_qs},
          {u"SD51"_qs, u"0"_qs},
          {u"SD52"_qs, u"0"_qs},
          {u"SD53"_qs, u"0"_qs}},
         5,
         g_language.GetString(u"210564"_qs)},
    };
    for (const Case& c : cases) {
        // Each case writes only the registers it names. Without clearing, a value from an earlier
        // case, such as SD20 at 5, would still be in the buffer and could decide the pane's text.
        frame->GetMonitorBuffer()->ClearBuffer();
        for (const auto& [name, value] : c.values)
            SetRegister(name, value);
        frame->ShowStatusRegisters();
        EXPECT_EQ(bar->GetPaneText(c.pane), c.text) << c.text.toStdString();
    }
    // No fault register present: pane 5 keeps what it shows.
    frame->GetMonitorBuffer()->ClearBuffer();
    // The last case left 210564 in pane 5. An empty buffer must not be taken for registers that
    // read 0, so the text stays until ResetStatusPanes clears panes 1 to 5.
    frame->ShowStatusRegisters();
    EXPECT_EQ(bar->GetPaneText(5), g_language.GetString(u"210564"_qs));
    frame->ResetStatusPanes();
    for (int pane = 1; pane <= 5; ++pane)
        EXPECT_TRUE(bar->GetPaneText(pane).isEmpty());
}

TEST_F(MonitorCycleTest, ForceResultsFillTheForceTableAndNameTheElements) {
    frame->StartMonitor();
    // Two elements forced: both in the table, both named; X10 decimal reads X12 in octal.
    auto record = std::make_unique<tagCommunicateResult>(COMM_RESULT_DONE, CMD_FORCE_LIST,
                                                         MapOf({Element(u"D5"_qs), Element(u"X10"_qs, 1)}));
    // A 1227 without its record is dropped.
    platform::PostMessage(frame, std::make_unique<platform::CPostedMessage>(WM_COMM_COMMAND_DONE, 0, 0));
    // The record travels as the message's payload and is moved into it, so the test no longer owns
    // it. Both messages are queued before delivery, which also shows that dropping the first does
    // not hold up the second.
    auto message = std::make_unique<platform::CPostedMessage>(WM_COMM_COMMAND_DONE, 0, 0);
    message->SetPayload(std::move(record));
    platform::PostMessage(frame, std::move(message));
    QCoreApplication::sendPostedEvents(frame);
    // The element's type decides the counter: D5 is an integer and counts as data, X10 was made
    // with type 1 and counts as a bit.
    EXPECT_EQ(frame->GetForceTable().GetForcedDataCount(), 1);
    EXPECT_EQ(frame->GetForceTable().GetForcedBitCount(), 1);
    EXPECT_TRUE(LastMessage().contains(u"D5,X12"_qs) || LastMessage().contains(u"X12,D5"_qs))
        << LastMessage().toStdString();

    // With symbols shown, a global symbol names its element.
    theApp.GetDataCenter()->SetProjectPath(dir.path());
    CGVTList* globals = theApp.GetDataCenter()->GetGVTList();
    ASSERT_NE(globals, nullptr);
    CGVTItem* row = globals->GetAt(globals->Add(std::make_unique<CGVTItem>(u"Speed"_qs, u"D9"_qs)));
    globals->UpdateAddrMap(QString(), row);
    // The setting is shared by the whole program, so it is on for this one call and reset before
    // the result is checked. D8 has no symbol in the list and keeps its address in the text.
    CResourceCenter::m_pSimpleDatas->SetValue(u"bShowSymbol"_qs, 1);
    const std::unique_ptr<CSoftAddrMap> named(MapOf({Element(u"D9"_qs), Element(u"D8"_qs)}));
    const QString symbols = CMainFrame::FormatElementList(*named, true);
    CResourceCenter::m_pSimpleDatas->SetValue(u"bShowSymbol"_qs, 0);
    EXPECT_TRUE(symbols == u"Speed,D8"_qs || symbols == u"D8,Speed"_qs) << symbols.toStdString();

    // A failure lists the refused element after the command's.
    const std::unique_ptr<CSoftAddrMap> refused(MapOf({Element(u"D6"_qs)}));
    const tagCommunicateResult failed(COMM_RESULT_FAILED, CMD_UNFORCE_LIST, MapOf({Element(u"D5"_qs)}));
    // The test owns the map behind the result for the rest of its run, so OnForceResult may read
    // it but must not delete it. The released result below is held the same way.
    const std::unique_ptr<CSoftAddrMap> values(failed.pMap);
    frame->OnForceResult(refused.get(), failed);
    // Here the order is fixed, since D5 comes from the command's map and D6 from the map of
    // refused elements, with one entry in each.
    EXPECT_TRUE(LastMessage().contains(u"D5,D6"_qs)) << LastMessage().toStdString();
    EXPECT_EQ(frame->GetForceTable().GetForcedDataCount(), 1) << "a failed unforce keeps the table";

    // Unforced: removed; other codes are not reported.
    const tagCommunicateResult released(COMM_RESULT_DONE, CMD_UNFORCE_ONE, MapOf({Element(u"D5"_qs)}));
    const std::unique_ptr<CSoftAddrMap> releasedValues(released.pMap);
    frame->OnForceResult(nullptr, released);
    EXPECT_EQ(frame->GetForceTable().GetForcedDataCount(), 0);
    const int messages = CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_GENERAL);
    frame->OnForceResult(nullptr, tagCommunicateResult(COMM_RESULT_DONE, CMD_READ_ELEMS, nullptr));
    EXPECT_EQ(CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_GENERAL), messages);
}

TEST_F(MonitorCycleTest, RunStateReadsKeepOnlineEditUntilOneFails) {
    frame->SetOnlineEdit(1);
    frame->OnRunStateResult(1);
    EXPECT_EQ(frame->GetStatusBar()->GetPaneText(2), g_language.GetString(u"210378"_qs));
    EXPECT_EQ(frame->IsOnlineEdit(), 1);
    // The box is announced before the failing read, which shows 210347 and ends online edit. The
    // second failing read has no answer prepared, and the key count staying at 1 shows that no box
    // appeared.
    Dialogs().ExpectBox(platform::IDOK);
    frame->OnRunStateResult(-1);
    EXPECT_EQ(frame->IsOnlineEdit(), 0);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210347"_qs});
    frame->OnRunStateResult(-1); // not online: ignored
    EXPECT_EQ(Dialogs().Keys().size(), 1);
}

TEST_F(MonitorCycleTest, OverModbusOnlineEditAndRegisterReadingNeedTheModel) {
    // Both commands are refused with the same message, hence two prepared answers. The link's log
    // stays empty, so the refusal comes before anything is sent.
    Link().protocol = PROTOCOL_MODBUS;
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    frame->OnOnlineEditCommand();
    frame->OnReadDataRegisters();
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210385"_qs, u"210385"_qs}));
    EXPECT_EQ(frame->IsOnlineEdit(), 0);
    EXPECT_TRUE(Link().calls.isEmpty());
}

TEST_F(MonitorCycleTest, ClosingWhileMonitoringAsksFirstAndStopsOnlyWhenNotCancelled) {
    ASSERT_NE(Open(u"Unit"_qs, u"D1"_qs), nullptr);
    frame->StartMonitor();
    // The modified mark is what makes closing ask the save question. Cancel must leave everything
    // as it was, with monitoring still running.
    theApp.SetProjectModified();
    Dialogs().ExpectBox(platform::IDCANCEL);
    EXPECT_FALSE(frame->OnClose());
    EXPECT_TRUE(frame->IsMonitoring());

    frame->SetOperation(OPERATION_DOWNLOAD);
    EXPECT_FALSE(frame->OnClose()) << "closing during a download does nothing";
    EXPECT_EQ(Dialogs().Keys().size(), 1);
    // Back to idle, because the download state would also block the closing attempts that follow.
    frame->SetOperation(OPERATION_IDLE);

    // A print preview is open: the request ends the preview and nothing else.
    {
        // The preview is a child of the frame and lives only in this block, so it is gone before
        // the final close.
        QPrintPreviewDialog preview(frame);
        preview.show();
        EXPECT_FALSE(frame->OnClose());
        EXPECT_FALSE(preview.isVisible());
        EXPECT_TRUE(frame->IsMonitoring());
        EXPECT_EQ(Dialogs().Keys().size(), 1) << "no save question";
    }

    // No discards the changes but lets the closing go on, so this time monitoring stops and the
    // document windows go away.
    Dialogs().ExpectBox(platform::IDNO);
    EXPECT_TRUE(frame->OnClose());
    EXPECT_FALSE(frame->IsMonitoring());
    EXPECT_TRUE(frame->GetMDIChildFrames().isEmpty()) << "the project is closed";
}

} // namespace
