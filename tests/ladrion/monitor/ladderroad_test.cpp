// The monitoring road a person takes in the ladder against the controller simulator: a rung drawn,
// compiled and downloaded, monitoring started, a seeded register seen in its box, a contact forced
// through the set-element dialog until the running program switches its coil, then released.
#include "idefixture.h"
#include "ladderdriver.h"
#include "reportstore.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/ladder/lddoc.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/monitor/debugdlg.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "trellink/commtypes.h"
#include "trellink/communicater.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The framed protocol's force requests (a list, or one element).
constexpr int kForceList = 121;
constexpr int kForceOne = 125;

// Holds the link, document and view setup for a single long test. The helpers read the ladder
// through the view pointer, so the test has to fill it before it calls Find.
class LadderMonitorRoadTest : public IdeFixture {
protected:
    // The fatal assertion ends SetUp when the IDE does not start; the test body is then skipped,
    // while TearDown still runs. The registrations must precede the first project the test opens.
    void SetUp() override {
        IdeFixture::SetUp();
        UseRealLink();
        ASSERT_TRUE(StartIde());
        RegisterLadderDocTemplate();
        RegisterDocTemplates();
        RegisterDebugDialog();
    }
    void TearDown() override {
        GetDocManager().CloseAllDocuments();
        // Objects handed to deleteLater wait for an event loop that the test does not return to.
        // Sending the deferred deletes here destroys the closed documents' windows before the port
        // and the base fixture go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CCommunicater::ClosePort();
        IdeFixture::TearDown();
    }

    // Compares the whole instruction text exactly and returns the first match in element order, or
    // null. Two equal instructions would therefore hide the later one.
    CLDElementPtr Find(const QString& text) const {
        for (const CLDElementPtr& elem : view->GetLDDoc()->GetLDData()->GetElems())
            if (elem->GetWholeInstruction() == text)
                return elem;
        return nullptr;
    }
    // The value the element's first operand shows, with its force state.
    static QString Shown(const CLDElementPtr& elem, int operand = 0) {
        const auto& records = elem->GetAddrList().GetAddrList();
        // An element without monitoring records gives an empty text instead of an out-of-range
        // read, so the polling waits can call this before the first values arrive.
        if (std::size_t(operand) >= records.size())
            return {};
        const tagSoftAddr& record = *records[std::size_t(operand)];
        return record.m_strValue + (record.m_nForceState == FORCE_FORCED ? u" forced"_qs : QString());
    }

    CLDView* view = nullptr;
};

TEST_F(LadderMonitorRoadTest, SeeLiveValuesForceAContactReleaseAndWriteIt) {
    CMainFrame* frame = theApp.GetMainFrame();
    frame->show();
    frame->resize(1280, 800);
    ASSERT_TRUE(OpenNewProject(u"Watch"_qs, u"MR620"_qs, 0));
    view = qobject_cast<CLDView*>(GetDocManager().GetActiveFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->setFocus();

    // The status bar tells the cursor's line and column, 1 and 1 on the first cell.
    view->SetFocusCell(tagCoordinate(0, 0), true);
    // The pane is looked up by its indicator id, so reordering the indicators does not break the
    // check. Pane numbers run one ahead of the array: index 2 is read from pane 3.
    const auto position = std::find(CMainStatusBar::kIndicators.begin(), CMainStatusBar::kIndicators.end(),
                                    int(CLDView::ID_INDICATOR_POSITION));
    ASSERT_NE(position, CMainStatusBar::kIndicators.end());
    EXPECT_EQ(frame->GetStatusBar()->GetPaneText(int(position - CMainStatusBar::kIndicators.begin()) + 1),
              platform::FormatText(g_language.GetString(u"222"_qs, 1), 1, 1));

    // LD M0 / OUT Y0, and an always-true LDI M1 driving MOV D0 D1 on the next row.
    ClickLadderCell(view, 1, 0);
    PlaceByWizard(view, Qt::Key_1, u"M"_qs, u"0"_qs);
    QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
    PlaceByWizard(view, Qt::Key_7, u"Y"_qs, u"0"_qs);
    ClickLadderCell(view, 3, 0);
    PlaceByWizard(view, Qt::Key_2, u"M"_qs, u"1"_qs);
    // The answer is armed before the dialog opens, because a modal dialog keeps control until it
    // is closed. The same order holds for each dialog below.
    AnswerNextModal(
        [](QWidget* dialog) { QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton); });
    ASSERT_TRUE(view->OpenInstructionDialog(0, u"MOV D0 D1"_qs));
    ASSERT_NE(Find(u"MOV D0 D1"_qs), nullptr);

    // Compiled and downloaded to the simulator, which then runs it.
    const QString transcript = Folder().SubFolder(u"logs"_qs) + u"/road.txt"_qs;
    // The mask clears bit 15 of the identifier and keeps the lower fifteen, so 0x8005 would be
    // passed as 5.
    const QString model = QString::number(theApp.GetDataCenter()->GetModuleIdentifier() & 0x7FFF);
    // Port 0 lets the system pick a free TCP port, so the actual number is asked for only once the
    // simulator is ready.
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--model"_qs, model, u"--transcript"_qs, transcript});
    ASSERT_TRUE(simulator.Ready());
    ConnectToSimulator(frame, simulator.Port());
    ASSERT_TRUE(DownloadAndRun(frame, Dialogs())) << Dialogs().Keys().join(u' ').toStdString();

    // The test seeds D0 through the communication library, as another program would.
    CSoftAddrMap seed;
    auto* d0 = new tagSoftAddr(u"D0"_qs, 0, QString(), ZQM_DATA_INT, 0);
    d0->m_strValue = u"1234"_qs;
    seed.SetAt(d0->GetKey(), d0);
    ASSERT_EQ(CCommunicater::WriteElemValue(&seed, nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);

    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    ASSERT_TRUE(frame->IsMonitoring());
    // The view is fetched again after the command, and the elements below are looked up through
    // it, so they come from the view that is active during monitoring.
    view = qobject_cast<CLDView*>(GetDocManager().GetActiveFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    const CLDElementPtr move = Find(u"MOV D0 D1"_qs);
    ASSERT_NE(move, nullptr);
    // Only D0 was seeded, so 1234 in D1, the second operand, shows that the downloaded program
    // executes the MOV and that monitoring reads the result back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(move, 1) == u"1234"; }, 10000))
        << "D1 shows " << Shown(move, 1).toStdString() << " of " << move->GetAddrList().GetCount()
        << " records, visible " << view->GetVisibleRect().width() << "x" << view->GetVisibleRect().height();
    EXPECT_EQ(Shown(move, 0), u"1234"_qs);
    const CLDElementPtr contact = Find(u"LD M0"_qs);
    const CLDElementPtr coil = Find(u"OUT Y0"_qs);
    ASSERT_TRUE(contact && coil);
    // Nothing has set M0 yet, so the contact is open and the coil off. This is the baseline for
    // the change that forcing must cause.
    EXPECT_EQ(Shown(coil), u"OFF"_qs);

    // Force M0 ON through the dialog at the contact.
    ClickLadderCell(view, contact->m_nRow, contact->m_nCol);
    // A fatal assertion inside the lambda leaves only the lambda. The flag carries the outcome
    // out, and it stays false if no dialog appears or it opens in another mode.
    bool dialogSeen = false;
    AnswerNextModal([&dialogSeen](QWidget* widget) {
        auto* dialog = qobject_cast<CDebugDlg*>(widget);
        ASSERT_NE(dialog, nullptr);
        dialogSeen = dialog->GetMode() == CDebugDlg::ModeForce;
        CVSFlexGrid* grid = dialog->GetGrid();
        // Two rows leave one for the element, row 1, with its name in column 1 and the new value
        // in column 3.
        ASSERT_EQ(grid->Rows(), 2);
        EXPECT_EQ(grid->TextMatrix(1, 1), u"M0"_qs);
        grid->SetTextMatrix(1, 3, u"ON"_qs);
        QTest::mouseClick(static_cast<QPushButton*>(dialog->GetDlgItem(CScrollDialog::IDOK)), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(CLDView::ID_FORCE));
    EXPECT_TRUE(dialogSeen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetForceTable().GetForcedBitCount() == 1; }, 10000));
    QString value;
    EXPECT_EQ(frame->GetForceTable().GetForcedResult(u"M0"_qs, ZQM_DATA_BOOL, value), FORCE_FORCED);
    // The contact must read "ON forced" but the coil plain "ON": Y0 was switched by the running
    // rung, not forced itself.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Shown(contact) == u"ON forced" && Shown(coil) == u"ON"; }, 10000))
        << Shown(contact).toStdString() << " / " << Shown(coil).toStdString();
    // scripts/screenshot asks for a picture of the monitored rung with M0 forced.
    if (const QString picture = qEnvironmentVariable("LADRION_LADDER_MONITOR_PICTURE"); !picture.isEmpty()) {
        // Pending paint events are handled first so that the picture shows the current values.
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->grab().save(picture));
    }
    bool forceSent = false;
    // One request from the PC with either command is enough; this checks the traffic itself, apart
    // from what the IDE displays.
    for (const TranscriptLine& line : ReadTranscript(transcript))
        forceSent = forceSent || (line.fromPc && (line.command == kForceList || line.command == kForceOne));
    EXPECT_TRUE(forceSent);

    // Released.
    EXPECT_TRUE(FindCommand(CLDView::ID_UNFORCE)->isEnabled());
    AnswerNextModal([](QWidget* dialog) {
        QTest::mouseClick(Control<QPushButton>(dialog, CScrollDialog::IDOK), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(CLDView::ID_UNFORCE));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetForceTable().GetForcedBitCount() == 0; }, 10000));
    // No rung writes M0, so releasing it removes the force mark and leaves the last value
    // standing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(contact) == u"ON"; }, 10000))
        << "released, it keeps its value";
    EXPECT_FALSE(FindCommand(CLDView::ID_UNFORCE)->isEnabled());

    // Written OFF (the dialog proposes the other value), the program takes Y0 off again.
    AnswerNextModal([](QWidget* dialog) {
        // M0 is ON at this point, so the proposed value is OFF and the dialog can be confirmed
        // without typing.
        EXPECT_EQ(qobject_cast<CDebugDlg*>(dialog)->GetGrid()->TextMatrix(1, 3), u"OFF"_qs);
        QTest::mouseClick(Control<QPushButton>(dialog, CScrollDialog::IDOK), Qt::LeftButton);
    });
    ASSERT_TRUE(TriggerCommand(CLDView::ID_WRITE));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(contact) == u"OFF" && Shown(coil) == u"OFF"; }, 10000))
        << Shown(coil).toStdString();

    // The command that started monitoring also ends it. The contact found earlier is still held,
    // so its record list can be checked afterwards.
    ASSERT_TRUE(TriggerCommand(frameid::kMonitor));
    EXPECT_EQ(contact->GetAddrList().GetCount(), 0) << "ending monitoring drops the records";
}

} // namespace
