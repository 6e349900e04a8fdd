// The storage card and the fault dialogs against the recording link: what each button sends, the poll of
// the current faults driven pass by pass through the wait clock, the history read and cleared, and every
// failure reported without losing what the dialog shows.

#include "docframework.h"
#include "idefixture.h"
#include "reportstore.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/faultrows.h"
#include "ladrion/maintenance/plcerrordlg.h"
#include "ladrion/maintenance/plcerrorhistorydlg.h"
#include "ladrion/maintenance/storagecarddlg.h"
#include "ladrion/shell/configtables.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/widgets/flexgrid.h"
#include "platform/wait.h"
#include "platform/widgets/docmanager.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>

namespace {

tagErrorInfo Dated(quint16 code, qint32 value) {
    tagErrorInfo record;
    record.wCode = code;
    record.dwValue = quint32(value);
    record.wYear = 2026;
    record.wMonth = 3;
    record.wDay = 4;
    record.wHour = 5;
    record.wMinute = 6;
    record.wSecond = 7;
    return record;
}

tagErrorInfo Running(quint16 code, quint16 hours) {
    tagErrorInfo record;
    record.wCode = code;
    record.dwValue = 0xFFFFFFFF;
    record.dwElapsed = 1;
    record.wHour = hours;
    record.wMinute = 2;
    record.wSecond = 3;
    return record;
}

class FaultDialogsTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        frame = theApp.GetMainFrame();
    }
    // Rows seen as a person reads them: code column of each data row.
    static QStringList Codes(const CFaultDlgBase& dialog) {
        QStringList codes;
        for (const QStringList& row : dialog.Rows())
            codes << row[FAULT_NUMBER] + u':' + row[FAULT_CODE];
        return codes;
    }
    int Reads(int command) { return int(Link().Calls().count(u"GetPlcErrorInfo %1"_qs.arg(command))); }
    CMainFrame* frame = nullptr;
};

// Running time of 100 hours, a calendar record, a step fault with its table prefix, a code missing from
// the fault table (no name, the number without prefix, still its type), no auxiliary number.
TEST_F(FaultDialogsTest, RowsFromRecords) {
    const QList<QStringList> rows =
        FaultRows({Running(6501, 100), Dated(6501, 120), Dated(0, 5), Dated(300, 9), Dated(258, -1)});
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0][FAULT_NUMBER], u"1"_qs);
    EXPECT_EQ(rows[0][FAULT_TIME], u"100:02:03"_qs);
    EXPECT_EQ(rows[1][FAULT_TIME], u"2026-03-04 05:06:07"_qs);
    EXPECT_EQ(rows[1][FAULT_AUX], u"Step:120"_qs);
    EXPECT_EQ(FaultStep(rows[1][FAULT_AUX]), 120);
    EXPECT_FALSE(rows[1][FAULT_NAME].isEmpty());
    EXPECT_EQ(rows[2][FAULT_CODE], u"300"_qs);
    EXPECT_EQ(rows[2][FAULT_AUX], u"9"_qs);
    EXPECT_TRUE(rows[2][FAULT_NAME].isEmpty());
    EXPECT_EQ(rows[2][FAULT_TYPE], TheConfigTables().GetFaultTypeName(300));
    EXPECT_FALSE(rows[2][FAULT_TYPE].isEmpty());
    EXPECT_TRUE(FaultDetails(u"300"_qs).isEmpty());
    EXPECT_TRUE(rows[3][FAULT_AUX].isEmpty());
    EXPECT_TRUE(FaultDetails(u"6501"_qs).contains(u"\r\n"_qs));
    for (const char* text : {"9", "Step:", "Step:x", "Step:0"})
        EXPECT_EQ(FaultStep(QString::fromLatin1(text)), 0) << text;
}

TEST_F(FaultDialogsTest, MergeKeepsStayingFaultsInPlace) {
    QList<QStringList> rows = MergeFaultRows({}, {Dated(1, 0), Dated(2, 0), Dated(257, 0)});
    rows = MergeFaultRows(rows, {Dated(257, 4), Dated(513, 0), Dated(1, 0)});
    QStringList codes;
    for (const QStringList& row : rows)
        codes << row[FAULT_NUMBER] + u':' + row[FAULT_CODE] + u':' + row[FAULT_AUX];
    // 2 went, 1 and 257 kept their order (257 refreshed), 513 appended, renumbered from 1.
    EXPECT_EQ(codes, (QStringList{u"1:1:Value:0"_qs, u"2:257:Value:4"_qs, u"3:513:Value:0"_qs}));
    EXPECT_TRUE(MergeFaultRows(rows, {}).isEmpty());
}

// Each button sends the sum of the ticked parts; nothing ticked and a refused stop send nothing; a result
// other than 1 keeps the dialog open, 1 closes it with 1; the output pane names the button's operation.
TEST_F(FaultDialogsTest, StorageCardButtons) {
    const struct {
        int button;
        std::vector<int> ticked;
        const char* call;
    } cases[] = {{CStorageCardDlg::IDC_PLC_TO_CARD, {CStorageCardDlg::IDC_PROGRAM}, "SendPlcDataToCard 5"},
                 {CStorageCardDlg::IDC_CARD_TO_PLC,
                  {CStorageCardDlg::IDC_PROGRAM, CStorageCardDlg::IDC_GLOBAL_VARS,
                   CStorageCardDlg::IDC_SYSTEM_BLOCK, CStorageCardDlg::IDC_DATA_BLOCK},
                  "SendCardDataToPlc 31"},
                 {CStorageCardDlg::IDC_CLEAR,
                  {CStorageCardDlg::IDC_SYSTEM_BLOCK, CStorageCardDlg::IDC_DATA_BLOCK},
                  "ClearStorageCard 10"}};
    for (const auto& c : cases) {
        for (const int answer : {3, 1}) {
            Link().result = answer;
            Link().calls.clear();
            CStorageCardDlg dialog(frame);
            dialog.OnInitDialog();
            dialog.show();
            for (const int id : c.ticked)
                Control<QCheckBox>(&dialog, id)->setChecked(true);
            QTest::mouseClick(Control<QPushButton>(&dialog, c.button), Qt::LeftButton);
            EXPECT_TRUE(Link().calls.contains(QString::fromLatin1(c.call))) << c.call;
            EXPECT_EQ(dialog.isVisible(), answer != 1) << c.call;
            EXPECT_EQ(dialog.result(), answer == 1 ? 1 : 0) << c.call;
            EXPECT_EQ(LastReportRecord().strCode, CErrorCenter::GetCommMsg(answer));
        }
    }
    Link().calls.clear();
    CStorageCardDlg empty(frame);
    empty.OnInitDialog();
    Dialogs().ExpectBox(platform::IDOK);
    QTest::mouseClick(Control<QPushButton>(&empty, CStorageCardDlg::IDC_CLEAR), Qt::LeftButton);
    EXPECT_EQ(Dialogs().Keys().back(), u"210751"_qs);
    EXPECT_TRUE(Link().calls.isEmpty()); // not even the state read

    // The controller runs and the user keeps it running: nothing is sent.
    Link().runState = 1;
    Control<QCheckBox>(&empty, CStorageCardDlg::IDC_PROGRAM)->setChecked(true);
    Dialogs().ExpectBox(platform::IDCANCEL);
    QTest::mouseClick(Control<QPushButton>(&empty, CStorageCardDlg::IDC_PLC_TO_CARD), Qt::LeftButton);
    EXPECT_EQ(Link().calls, QStringList{u"GetZQMState"_qs});
    EXPECT_TRUE(Dialogs().AllAnswered());
}

class FaultPollTest : public FaultDialogsTest {
protected:
    void SetUp() override {
        FaultDialogsTest::SetUp();
        previousClock = platform::SetWaitClock([this] { return now.load(); });
    }
    void TearDown() override {
        platform::SetWaitClock(previousClock);
        FaultDialogsTest::TearDown();
    }
    // The next pass: the wait clock jumps by the poll period; returns once the pass's read was made.
    void NextPass(int reads) {
        now += CPlcErrorDlg::kPollWaits * CPlcErrorDlg::kPollWaitMs;
        ASSERT_TRUE(QTest::qWaitFor([&] { return Reads(149) >= reads; }));
    }
    std::atomic<qint64> now{1000};
    platform::WaitClock previousClock;
};

TEST_F(FaultPollTest, PassesMergeResetAndClearView) {
    Link().SetCurrentFaults({Dated(1, 0), Dated(2, 0)});
    CPlcErrorDlg dialog(frame);
    dialog.OnInitDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Rows().size() == 2; }));
    EXPECT_EQ(Codes(dialog), (QStringList{u"1:1"_qs, u"2:2"_qs}));

    Link().SetCurrentFaults({Dated(2, 0), Dated(257, 0)});
    NextPass(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Codes(dialog) == QStringList{u"1:2"_qs, u"2:257"_qs}; }));

    // A failed pass reports once and keeps the table.
    const int reports = ReportCount();
    Link().faultResults[149] = 3;
    NextPass(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReportCount() == reports + 1; }));
    EXPECT_EQ(LastReportRecord().strCode, CErrorCenter::GetCommMsg(3));
    EXPECT_EQ(Codes(dialog), (QStringList{u"1:2"_qs, u"2:257"_qs}));
    Link().faultResults.clear();

    // Clear view empties the grid and the details; the next pass fills it again.
    Control<CVSFlexGrid>(&dialog, CFaultDlgBase::IDC_GRID)->SetRow(1);
    dialog.RefreshDetails();
    QTest::mouseClick(Control<QPushButton>(&dialog, CPlcErrorDlg::IDC_CLEAR_VIEW), Qt::LeftButton);
    EXPECT_TRUE(dialog.Rows().isEmpty());
    EXPECT_TRUE(Control<QPlainTextEdit>(&dialog, CFaultDlgBase::IDC_DETAILS)->toPlainText().isEmpty());
    NextPass(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Rows().size() == 2; }));

    // A failed reset reports with its key; a reset that works clears the view and the faults.
    Link().result = 2;
    QTest::mouseClick(Control<QPushButton>(&dialog, CPlcErrorDlg::IDC_RESET), Qt::LeftButton);
    EXPECT_EQ(dialog.Rows().size(), 2);
    EXPECT_EQ(LastReportRecord().strCode, CErrorCenter::GetCommMsg(2));
    Link().result = 1;
    QTest::mouseClick(Control<QPushButton>(&dialog, CPlcErrorDlg::IDC_RESET), Qt::LeftButton);
    EXPECT_TRUE(dialog.Rows().isEmpty());
    NextPass(5);
    QTest::qWait(20);
    EXPECT_TRUE(dialog.Rows().isEmpty());

    // OK stops the worker before the dialog closes: no read follows.
    QTest::mouseClick(Control<QPushButton>(&dialog, CPlcErrorDlg::IDOK), Qt::LeftButton);
    const int reads = Reads(149);
    now += 60000;
    QTest::qWait(20);
    EXPECT_EQ(Reads(149), reads);
}

// While the history opened from the current faults is open, no current-fault read is sent; the history
// reads 150, Clear sends 151 and reads again, now empty.
TEST_F(FaultPollTest, HistoryPausesThePollAndClears) {
    Link().SetCurrentFaults({Dated(1, 0)});
    Link().faultHistory = {Running(6501, 100), Dated(258, 3)};
    CPlcErrorDlg dialog(frame);
    dialog.OnInitDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Reads(149) == 1; }));
    AnswerNextModal([&](QWidget* window) {
        auto* history = qobject_cast<CPlcErrorHistoryDlg*>(window);
        ASSERT_NE(history, nullptr);
        EXPECT_EQ(Codes(*history), (QStringList{u"1:6501"_qs, u"2:258"_qs}));
        now += 3 * CPlcErrorDlg::kPollWaits * CPlcErrorDlg::kPollWaitMs;
        QTest::qWait(50);
        EXPECT_EQ(Reads(149), 1);
        QTest::mouseClick(Control<QPushButton>(history, CPlcErrorHistoryDlg::IDC_CLEAR_HISTORY),
                          Qt::LeftButton);
        EXPECT_EQ(Reads(151), 1);
        EXPECT_EQ(Reads(150), 2);
        EXPECT_TRUE(history->Rows().isEmpty());
        QTest::mouseClick(Control<QPushButton>(history, CPlcErrorHistoryDlg::IDOK), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(&dialog, CPlcErrorDlg::IDC_HISTORY), Qt::LeftButton);
    now += CPlcErrorDlg::kPollWaits * CPlcErrorDlg::kPollWaitMs;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Reads(149) == 2; }));
    dialog.OnCancel();
}

TEST_F(FaultDialogsTest, HistoryFailuresAreReported) {
    Link().faultResults[150] = 3;
    CPlcErrorHistoryDlg history(frame);
    history.OnInitDialog();
    EXPECT_TRUE(history.Rows().isEmpty());
    EXPECT_EQ(LastReportRecord().strCode, CErrorCenter::GetCommMsg(3));
    Link().faultResults = {{151, 4}};
    Link().faultHistory = {Dated(1, 0)};
    history.ReadHistory();
    ASSERT_EQ(history.Rows().size(), 1);
    QTest::mouseClick(Control<QPushButton>(&history, CPlcErrorHistoryDlg::IDC_CLEAR_HISTORY), Qt::LeftButton);
    EXPECT_EQ(history.Rows().size(), 1);
    EXPECT_EQ(LastReportRecord().strCode, CErrorCenter::GetCommMsg(4));
}

using FaultStepTest = DocFrameworkTest;

// A row whose auxiliary text names a step opens the unit that holds the step, at the step's line.
TEST_F(FaultStepTest, StepFaultOpensItsUnitAtTheStep) {
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Fill"_qs);
    WriteSteps(sub, {0, 60, 120});
    Link().faultHistory = {Dated(258, 5), Dated(6501, 120)};
    CPlcErrorHistoryDlg history(nullptr);
    history.OnInitDialog();
    ASSERT_EQ(history.Rows().value(1).value(FAULT_AUX), u"Step:120"_qs);
    history.GotoStepOfRow(1); // "Value:5" names no step
    EXPECT_EQ(GetDocManager().GetActiveDocument(), nullptr);
    history.GotoStepOfRow(2);
    auto* doc = qobject_cast<CMDIDocBase*>(GetDocManager().GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetFileId(), int(sub));
    EXPECT_EQ(static_cast<StandInView*>(doc->FindEditView())->position, (QList<int>{2, 0, -1, -1}));
}

} // namespace
