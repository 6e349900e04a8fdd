// Stepwatch as a person uses it against the simulator on loopback TCP running a program that counts in D0
// and switches M0: channels added in the table, the link set, a sampling run with an element write, the
// stop, the close, and the next start showing the run again from Sequence.data.
#include "stepwatchfixture.h"

#include "modaldriver.h"

#include "tools/common/commsettingdlg.h"
#include "tools/stepwatch/stepwatchapp.h"

#include "baslet/widgets/ipaddressctrl.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace stepwatch;
using namespace tools;

namespace {

using StepwatchRoadTest = StepwatchFixture;

TEST_F(StepwatchRoadTest, APersonSamplesTwoChannelsWritesAnElementAndFindsTheRunAgain) {
    ASSERT_NO_FATAL_FAILURE(StartSimulatorWithProgram());
    std::vector<size_t> counts;
    AnswerNextModal([&](QWidget* main) {
        auto* dialog = static_cast<CStepwatchDlg*>(main);
        // Two channels from the add picture; the second renamed M0.
        ClickCell(main, 0, CStepwatchDlg::COL_SHOWN);
        ClickCell(main, 0, CStepwatchDlg::COL_SHOWN);
        TypeName(main, 2, u"m0"_qs);
        ASSERT_EQ(dialog->Channels().size(), 2);
        EXPECT_EQ(Table(main)->TextMatrix(2, CStepwatchDlg::COL_TYPE), u"BOOL"_qs);

        AnswerNextModal([&](QWidget* link) {
            QTest::mouseClick(Control<QRadioButton>(link, CCommSettingDlg::IDC_ETHERNET), Qt::LeftButton);
            Control<CIPAddressCtrl>(link, CCommSettingDlg::IDC_IP)->SetAddress(0x7F000001);
            auto* port = Control<QLineEdit>(link, CCommSettingDlg::IDC_TCP_PORT);
            port->selectAll();
            QTest::keyClicks(port, QString::number(m_sim->Port()));
            QTest::mouseClick(Control<QPushButton>(link, CScrollDialog::IDOK), Qt::LeftButton);
        });
        Dialogs().ExpectBox(platform::IDOK); // the link answers
        Command(main, CStepwatchDlg::ID_LINK);

        Command(main, CStepwatchDlg::ID_START);
        ASSERT_TRUE(dialog->IsSampling());
        ASSERT_TRUE(WaitForPoints(dialog, 0, 5));
        // A value written while sampling goes out at the worker's next cycle.
        WriteThroughPanel(main, u"D10"_qs, u"7"_qs);
        // Long enough for M0 to change twice.
        ASSERT_TRUE(WaitForPoints(dialog, 0, 140));
        EXPECT_GT(dialog->Serie(0)->GetYPointValue(dialog->Serie(0)->GetPointsCount() - 1), 100);
        double minimum = 0, maximum = 0;
        ASSERT_TRUE(dialog->Serie(1)->GetYMinMax(minimum, maximum));
        EXPECT_EQ(std::pair(minimum, maximum), std::pair(0.0, 1.0));
        Command(main, CStepwatchDlg::ID_FIT);
        SavePicture(main);
        Command(main, CStepwatchDlg::ID_STOP);
        EXPECT_FALSE(dialog->IsSampling());
        for (int k = 0; k < 2; ++k)
            counts.push_back(dialog->Serie(k)->GetPointsCount());
        main->close();
    });
    {
        CStepwatchApp app;
        app.RunPasses(u"1033\n"_qs);
    }
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210806"_qs});
    EXPECT_EQ(ReadElement(u"D10"_qs), u"7"_qs);
    ASSERT_TRUE(QFile::exists(CStepwatchDlg::StatePath()));

    // The next start finds both channels and their points, and the link.
    CCommunicater::SetInterface(INTERFACE_COM);
    QStringList names;
    std::vector<size_t> again;
    EnumInterfaceType linkAgain = INTERFACE_COM;
    AnswerNextModal([&](QWidget* main) {
        auto* dialog = static_cast<CStepwatchDlg*>(main);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->Channels().isEmpty(); }, 5000));
        for (const tagOscilloElem& channel : dialog->Channels())
            names << channel.strName;
        for (int k = 0; k < 2; ++k)
            again.push_back(dialog->Serie(k)->GetPointsCount());
        linkAgain = CCommunicater::GetInterface();
        main->close();
    });
    {
        CStepwatchApp app;
        app.RunPasses(u"1033\n"_qs);
    }
    EXPECT_EQ(names, (QStringList{u"D0"_qs, u"M0"_qs}));
    EXPECT_EQ(again, counts);
    EXPECT_EQ(linkAgain, INTERFACE_TCP); // the link of the last run is the library's again
}

} // namespace
