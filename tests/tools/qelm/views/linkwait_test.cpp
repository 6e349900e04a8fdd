// The master's waits on the user-interface thread: windows keep getting their events, but input waits
// until the transfer is over.

#include "qelmviewfixture.h"

#include "tools/qelm/core/communicater.h"
#include "tools/qelm/link/linkwait.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace qelm;

namespace {

using LinkWaitTest = QelmViewFixture;

TEST_F(LinkWaitTest, AClickDuringAWaitedTransferArrivesAfterIt) {
    RegisterImage registers;
    registers.delayMs = 200; // within the shortest reply time-out
    FakeModule module(kTestCom, [&](const QByteArray& r) { return registers.Answer(r); });
    ASSERT_TRUE(module.Ready());
    QPushButton button(u"Read"_qs);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    bool timerRan = false;
    QTimer::singleShot(50, &button, [&] {
        timerRan = true;
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&button, Qt::Key_Escape);
    });
    EXPECT_EQ(qelm::CCommunicater::Instance().TestStation(1), qelm::kComOk);
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(qelm::CInputGate::EscapePressed());
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

} // namespace
