// The controller search against simulators on their own loopback addresses: the broadcast probe reaches
// every simulator bound to the test's port, the range scan connects to each address of the range, and the
// opener selects TCP around the dialog. No datagram leaves the loopback interface.

#include "idefixture.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/ethernetsearchdlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/widgets/ipaddressctrl.h"
#include "platform/wait.h"
#include "trellink/communicater.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUdpSocket>

#include <atomic>
#include <memory>

namespace {

constexpr quint32 kBlock = 0x7F004900; // 127.0.73.0: this test's addresses

quint16 FreeUdpPort() {
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    return socket.localPort();
}

class EthernetSearchTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
    }
    void TearDown() override {
        platform::SetWaitClock(previousClock);
        CCommunicater::ClosePort();
        IdeFixture::TearDown();
    }
    // A simulator at 127.0.73.<last> named name; with udpPort it answers the broadcast there.
    std::unique_ptr<SimulatorProcess> Simulator(int last, const QString& name, int tcpPort,
                                                quint16 udpPort = 0) {
        const QString state = u"name = %1\nname-model = 5\nname-mac = 02:00:00:00:00:%2\n"_qs.arg(name).arg(
            last, 2, 16, QChar(u'0'));
        auto simulator = StartSimulatorWithState(g_IpToString(kBlock + quint32(last)), tcpPort,
                                                 dir.filePath(u"state%1.txt"_qs.arg(last)), state, udpPort);
        EXPECT_TRUE(simulator->Ready());
        return simulator;
    }
    // Each read of the wait clock moves it on: a receive time-out passes in a few checks.
    void FastClock() {
        previousClock = platform::SetWaitClock([this] { return now += 100; });
    }
    static QStringList Rows(QWidget* dialog) {
        QStringList rows;
        auto* list = Control<QTreeWidget>(dialog, CEthernetSearchDlg::IDC_LIST);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            rows << QStringList{item->text(0), item->text(1), item->text(3), item->text(4)}.join(u' ');
        }
        return rows;
    }
    // A click on the radio's label, as a person makes it.
    static void ChooseRange(QWidget* dialog) {
        auto* range = Control<QRadioButton>(dialog, CEthernetSearchDlg::IDC_RANGE);
        QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(8, range->height() / 2));
    }
    static bool Idle(QWidget* dialog) {
        return Control<QPushButton>(dialog, CEthernetSearchDlg::IDC_SEARCH)->isEnabled();
    }

    QTemporaryDir dir;
    std::atomic<qint64> now{0};
    platform::WaitClock previousClock;
};

TEST_F(EthernetSearchTest, BroadcastListsEveryAnswerInOrder) {
    const quint16 port = FreeUdpPort();
    std::vector<std::unique_ptr<SimulatorProcess>> simulators;
    for (int last = 1; last <= 3; ++last)
        simulators.push_back(Simulator(last, u"PLC-%1"_qs.arg(last), 0, port));
    FastClock();
    CEthernetSearchDlg dialog(kBlock + 1, 0, theApp.GetMainFrame());
    dialog.m_strProbeHost = u"127.255.255.255"_qs;
    dialog.m_nProbePort = port;
    dialog.OnInitDialog();
    dialog.show();
    QTest::mouseClick(Control<QPushButton>(&dialog, CEthernetSearchDlg::IDC_SEARCH), Qt::LeftButton);
    EXPECT_FALSE(Control<QRadioButton>(&dialog, CEthernetSearchDlg::IDC_RANGE)->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(&dialog); }, 20000));
    QStringList rows = Rows(&dialog);
    ASSERT_EQ(rows.size(), 3);
    rows.sort();
    for (int i = 0; i < 3; ++i) {
        const QStringList fields = rows[i].split(u' ');
        EXPECT_EQ(fields[1], g_IpToString(kBlock + quint32(fields[2].mid(4).toInt())))
            << rows[i].toStdString();
        EXPECT_EQ(fields[3], u"02:00:00:00:00:0%1"_qs.arg(fields[2].mid(4))) << rows[i].toStdString();
    }
    QStringList numbers;
    for (const QString& row : Rows(&dialog))
        numbers << row.section(u' ', 0, 0);
    EXPECT_EQ(numbers, (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
}

// The range scan: simulators on .5 and .9 of 1 to 20 are listed; typed in reverse the same range is scanned
// and the fields keep what was typed; one address reaches 100; a range too long is refused.
TEST_F(EthernetSearchTest, RangeScanFindsTheSimulatorsOfTheRange) {
    UseRealLink();
    const auto five = Simulator(5, u"FIVE"_qs, kRangeScanPort);
    const auto nine = Simulator(9, u"NINE"_qs, kRangeScanPort);
    CommLink().SetInterface(INTERFACE_TCP); // as the opener does
    CEthernetSearchDlg dialog(kBlock + 1, 0, theApp.GetMainFrame());
    UseIdeLink(dialog);
    dialog.OnInitDialog();
    dialog.show();
    ChooseRange(&dialog);
    auto* start = Control<CIPAddressCtrl>(&dialog, CEthernetSearchDlg::IDC_START);
    auto* end = Control<CIPAddressCtrl>(&dialog, CEthernetSearchDlg::IDC_END);
    ASSERT_TRUE(start->isEnabled());
    std::uint32_t seeded = 0;
    end->GetAddress(seeded);
    EXPECT_EQ(seeded, kBlock + 255);
    start->SetAddress(kBlock + 20);
    end->SetAddress(kBlock + 1);
    QTest::mouseClick(Control<QPushButton>(&dialog, CEthernetSearchDlg::IDC_SEARCH), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(&dialog); }, 60000));
    EXPECT_EQ(Rows(&dialog), (QStringList{u"1 127.0.73.5 FIVE 02:00:00:00:00:05"_qs,
                                          u"2 127.0.73.9 NINE 02:00:00:00:00:09"_qs}));
    EXPECT_EQ(Control<QProgressBar>(&dialog, CEthernetSearchDlg::IDC_PROGRESS)->value(), 100);
    SaveWindowPicture("LADRION_SEARCH_PICTURE", &dialog);
    std::uint32_t typed = 0;
    start->GetAddress(typed);
    EXPECT_EQ(typed, kBlock + 20);

    start->SetAddress(kBlock + 9);
    end->SetAddress(kBlock + 9);
    QTest::mouseClick(Control<QPushButton>(&dialog, CEthernetSearchDlg::IDC_SEARCH), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(&dialog); }, 30000));
    EXPECT_EQ(Rows(&dialog).size(), 1);
    EXPECT_EQ(Control<QProgressBar>(&dialog, CEthernetSearchDlg::IDC_PROGRESS)->value(), 100);

    // A click on a row gives its address; a click below the rows empties the result.
    auto* list = Control<QTreeWidget>(&dialog, CEthernetSearchDlg::IDC_LIST);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    EXPECT_EQ(dialog.m_strResult, u"127.0.73.9"_qs);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 5));
    EXPECT_TRUE(dialog.m_strResult.isEmpty());

    start->SetAddress(kBlock);
    end->SetAddress(kBlock + 1024);
    Dialogs().ExpectBox(platform::IDOK);
    QTest::mouseClick(Control<QPushButton>(&dialog, CEthernetSearchDlg::IDC_SEARCH), Qt::LeftButton);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"1024"_qs));
    EXPECT_EQ(Rows(&dialog).size(), 1); // nothing scanned
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// OK during a scan stops it at once and closes the dialog; the opener selected TCP around it and hands
// back the clicked address only.
TEST_F(EthernetSearchTest, OpenerSelectsTcpAndOkStopsTheScan) {
    RegisterEthernetSearchDialog();
    Link().linkInterface = INTERFACE_COM;
    Link().stateResult = 3; // nothing answers: the scan walks the range
    DialogArgs args;
    args.results = {{u"linkIp"_qs, kBlock + 1}, {u"localIp"_qs, 0u}, {u"extraSeconds"_qs, 0}};
    AnswerNextModal([&](QWidget* window) {
        EXPECT_EQ(Link().linkInterface, INTERFACE_TCP);
        ChooseRange(window);
        QTest::mouseClick(Control<QPushButton>(window, CEthernetSearchDlg::IDC_SEARCH), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Link().Calls().count(u"GetZQMState"_qs) >= 3; }));
        QTest::mouseClick(Control<QPushButton>(window, CEthernetSearchDlg::IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(OpenRegisteredDialog(dialogkey::kEthernetSearch, args), platform::IDOK);
    EXPECT_EQ(Link().linkInterface, INTERFACE_COM);
    EXPECT_FALSE(args.results.contains(u"address"_qs));
    const QStringList calls = Link().Calls();
    EXPECT_EQ(calls.back(), u"SetInterface"_qs);
    EXPECT_EQ(calls[calls.size() - 2], u"CloseCPPSerialPort"_qs);
    EXPECT_LT(calls.count(u"GetZQMState"_qs), 255);
    RegisterDialog(dialogkey::kEthernetSearch, {});
}

} // namespace
