// The progress dialog over request lists that a module end on an openpty() pair executes.

#include "qelmviewfixture.h"

#include "tools/qelm/core/commodbus.h"
#include "tools/qelm/core/communicater.h"
#include "tools/qelm/link/comprogressdlg.h"

#include "platform/serialpath.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

using namespace qelm;

namespace {

// Each test hands a request list to the dialog, lets DoModal run it against the module end and
// then reads the dialog's result and the m_nResult of the requests. The lists are built from
// addresses inside m_module, so it is a member that lives until the test is over.
class ComProgressDlgTest : public QelmViewFixture {
protected:
    // Reads of n parameters of the first group of type 102 at station 1.
    std::shared_ptr<qelm::CComModbusData> Reads(int n) {
        auto list = std::make_shared<qelm::CComModbusData>();
        // n is not checked against m_arrParams, so a caller has to stay within the first group;
        // the tests here ask for at most 3.
        for (int i = 0; i < n; ++i)
            list->AddRequest(0, &m_module.m_arrGroups[0].m_arrParams[i], 1, 3, 1, 1);
        return list;
    }
    qelm::CQelmModuleData m_module = ShippedModule(102, 1);
};

TEST_F(ComProgressDlgTest, ShowsThePercentageAndClosesWithOkAtTheEnd) {
    RegisterImage registers;
    FakeModule module(kTestCom, [&](const QByteArray& r) { return registers.Answer(r); });
    ASSERT_TRUE(module.Ready());
    auto list = Reads(3);
    CComProgressDlg dlg(list, false);
    // The count is already 1 before DoModal: constructing the dialog takes the hold on the port.
    EXPECT_EQ(qelm::CCommunicater::Instance().OpenCount(), 1);
    QStringList shown;
    const auto* percent = dlg.findChild<QLabel*>(QString::number(CComProgressDlg::IDC_PERCENT));
    // The label is read at the moment the bar moves, so the expected list also requires that the
    // label is set before the bar.
    QObject::connect(dlg.findChild<QProgressBar*>(QString::number(CComProgressDlg::IDC_PROGRESS)),
                     &QProgressBar::valueChanged, [&] {
                         if (!percent->text().isEmpty())
                             shown.append(percent->text());
                     });
    EXPECT_EQ(dlg.DoModal(), CScrollDialog::IDOK);
    EXPECT_EQ(dlg.windowTitle(), u"Uploading"_qs);
    // Percentages are cut, not rounded: of three requests, two done give 200 / 3 = 66, not 67.
    EXPECT_EQ(shown, (QStringList{u"33%"_qs, u"66%"_qs, u"100%"_qs}));
    for (const auto& request : list->m_arrRequests)
        EXPECT_EQ(request->m_nResult, qelm::kComOk);
    // The port stays open between the requests while the dialog holds it.
    EXPECT_TRUE(qelm::CCommunicater::Instance().IsPortOpen());
}

TEST_F(ComProgressDlgTest, CancelLeavesTheRestUnsentAndStillClosesWithOk) {
    RegisterImage registers;
    // The cancel is answered while request number cancelAfter is on the line: the module holds its answer
    // until the dialog has taken the cancel, so no timing decides which request is in flight.
    std::atomic_int seen = 0;
    // No request has number -1, so the module answers without waiting until a pass of the loop
    // sets a number.
    std::atomic_int cancelAt = -1;
    std::shared_ptr<qelm::CComModbusData> list;
    CComProgressDlg* shownDlg = nullptr;
    FakeModule module(kTestCom, [&](const QByteArray& r) {
        // The comparison uses the count before the increment: with cancelAt 1 the second request
        // matches, which is index 1 of the list.
        if (seen++ == cancelAt) {
            // The handler waits for the dialog, so it cannot run on the dialog's thread; the
            // queued call brings reject() over to that thread.
            QMetaObject::invokeMethod(
                shownDlg, [&] { shownDlg->reject(); }, Qt::QueuedConnection);
            // The limit of 5 seconds keeps the handler from waiting for ever when m_bCancel is not
            // set.
            QDeadlineTimer deadline(5000);
            while (!list->m_bCancel && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return registers.Answer(r);
    });
    ASSERT_TRUE(module.Ready());
    for (const int cancelAfter : {1, 2}) {
        list = Reads(3);
        CComProgressDlg dlg(list, true);
        shownDlg = &dlg;
        seen = 0;
        // Set last, because from here on the handler may use list and shownDlg.
        cancelAt = cancelAfter;
        Dialogs().ExpectBox(platform::IDYES);
        // With cancelAfter 1, requests 0 and 1 end with 0 and request 2 with 9; with cancelAfter 2
        // all three end with 0.
        EXPECT_EQ(dlg.DoModal(), CScrollDialog::IDOK) << cancelAfter;
        EXPECT_EQ(dlg.windowTitle(), u"Downloading"_qs);
        // The request in flight when the cancel came still completes.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(list->m_arrRequests[std::size_t(i)]->m_nResult, i <= cancelAfter ? 0 : 9)
                << cancelAfter << " " << i;
        // Disarms the handler before dlg is destroyed, so shownDlg is not used after that.
        cancelAt = -1;
    }
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"211204"_qs, u"211204"_qs}));
}

TEST_F(ComProgressDlgTest, CancelOnTheLastRequestStillClosesWithOk) {
    RegisterImage registers;
    registers.delayMs = 300;
    FakeModule module(kTestCom, [&](const QByteArray& r) { return registers.Answer(r); });
    ASSERT_TRUE(module.Ready());
    auto list = Reads(1);
    CComProgressDlg dlg(list, false);
    // The cancel at 100 ms falls within the 300 ms delay of the only answer, so no request is left
    // to skip.
    QTimer::singleShot(100, &dlg, [&dlg] { dlg.reject(); });
    Dialogs().ExpectBox(platform::IDYES);
    EXPECT_EQ(dlg.DoModal(), CScrollDialog::IDOK);
    EXPECT_EQ(list->m_arrRequests[0]->m_nResult, qelm::kComOk);
}

TEST_F(ComProgressDlgTest, AnEmptyReadClosesAtOnceWithoutAPercentage) {
    RegisterImage registers;
    FakeModule module(kTestCom, [&](const QByteArray& r) { return registers.Answer(r); });
    ASSERT_TRUE(module.Ready());
    CComProgressDlg dlg(std::make_shared<qelm::CComModbusData>(), false);
    EXPECT_EQ(dlg.DoModal(), CScrollDialog::IDOK);
    // With nothing to count the label stays at 0% and does not jump to 100%.
    EXPECT_EQ(dlg.findChild<QLabel*>(QString::number(CComProgressDlg::IDC_PERCENT))->text(), u"0%"_qs);
    EXPECT_EQ(module.Requests(), 0);
}

TEST_F(ComProgressDlgTest, APortThatCannotOpenSaysSoAndCancels) {
    platform::SetSerialDevicePath(kTestCom, TempPath(u"no-such-device"_qs));
    CComProgressDlg dlg(Reads(2), false);
    Dialogs().ExpectBox(platform::IDOK);
    // A cancel by the user ends with IDOK in the tests above, so IDCANCEL tells the caller that
    // the transfer did not start.
    EXPECT_EQ(dlg.DoModal(), CScrollDialog::IDCANCEL);
    EXPECT_TRUE(dlg.m_bStartFailed);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210339"_qs});
}

} // namespace
