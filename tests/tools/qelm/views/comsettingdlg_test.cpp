// The link settings dialog against a module end on an openpty() pair that answers only at one baud rate and
// stop-bit setting. A pty keeps no parity, so the search's parity is not observed here.

#include "qelmviewfixture.h"

#include "modaldriver.h"

#include "tools/qelm/core/communicater.h"
#include "tools/qelm/link/comsettingdlg.h"

#include "platform/serialpath.h"

#include <QComboBox>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <atomic>

using namespace qelm;

namespace {

class ComSettingDlgTest : public QelmViewFixture {
protected:
    // The dialog shown on the given settings, listing the ports mapped by the test.
    std::unique_ptr<CComSettingDlg> Open(int baud = 9600) {
        auto dlg = std::make_unique<CComSettingDlg>(nullptr, [] { return QStringList(); });
        dlg->m_settings.nPort = kTestCom;
        dlg->m_settings.nBaudRate = baud;
        dlg->m_settings.SetReplyTimeoutChoice(0);
        dlg->show();
        return dlg;
    }
    static QString Shown(const CComSettingDlg& dlg, int id) {
        return Control<QComboBox>(const_cast<CComSettingDlg*>(&dlg), id)->currentText();
    }
};

TEST_F(ComSettingDlgTest, WithoutAPortOkAndTestSay211205AndTheDialogStays) {
    CComSettingDlg dlg(nullptr, [] { return QStringList(); });
    dlg.show();
    EXPECT_EQ(Control<QComboBox>(&dlg, CComSettingDlg::IDC_PORT)->count(), 0);
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    Press(&dlg, 1);
    Press(&dlg, CComSettingDlg::IDC_TEST);
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"211205"_qs, u"211205"_qs}));
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(ComSettingDlgTest, ShowsTheSettingsWithA2400BaudForARateOutsideTheTable) {
    FakeModule module(kTestCom, [](const QByteArray&) { return FakeModule::Reply(); });
    auto dlg = Open(1234);
    EXPECT_EQ(dlg->windowTitle(), u"Link settings"_qs);
    EXPECT_EQ(Shown(*dlg, CComSettingDlg::IDC_PORT), u"COM7 (%1)"_qs.arg(platform::SerialDevicePath(7)));
    EXPECT_EQ(Shown(*dlg, CComSettingDlg::IDC_BAUD), u"2400"_qs);
    EXPECT_EQ(Shown(*dlg, CComSettingDlg::IDC_DATABITS), u"8"_qs);
    EXPECT_FALSE(Control<QComboBox>(dlg.get(), CComSettingDlg::IDC_DATABITS)->isEnabled());
    EXPECT_EQ(Shown(*dlg, CComSettingDlg::IDC_TIMEOUT), u"250ms"_qs);
    EXPECT_EQ(Control<QComboBox>(dlg.get(), CComSettingDlg::IDC_TIMEOUT)->count(), 12);
    // Escape belongs to the search: it never closes the dialog.
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(ComSettingDlgTest, OkClosesOnlyAfterAProbeOfTheModuleAnswered) {
    std::atomic_bool answering = false;
    RegisterImage registers;
    FakeModule module(kTestCom, [&](const QByteArray& request) {
        return answering ? registers.Answer(request) : FakeModule::Reply();
    });
    ASSERT_TRUE(module.Ready());
    auto dlg = Open(19200);
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    Press(dlg.get(), 1);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"211201"_qs});
    EXPECT_TRUE(dlg->isVisible());
    answering = true;
    Press(dlg.get(), 1);
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"211201"_qs, u"210332"_qs}));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), CScrollDialog::IDOK);
    EXPECT_EQ(dlg->m_settings.nPort, kTestCom);
    EXPECT_EQ(dlg->m_settings.nBaudRate, 19200);
    // The probe asks station 1, not the broadcast station.
    EXPECT_EQ(std::uint8_t(module.LastRequest()[0]), 1);
}

TEST_F(ComSettingDlgTest, SearchStopsAtTheFirstRowTheModuleAnswers) {
    FakeModule* self = nullptr;
    RegisterImage registers;
    FakeModule module(kTestCom, [&](const QByteArray& request) {
        const termios line = self->LineSettings();
        return cfgetospeed(&line) == B38400 && (line.c_cflag & CSTOPB) ? registers.Answer(request)
                                                                       : FakeModule::Reply();
    });
    self = &module;
    ASSERT_TRUE(module.Ready());
    QMainWindow frame;
    QStringList status;
    QObject::connect(frame.statusBar(), &QStatusBar::messageChanged,
                     [&status](const QString& text) { status.append(text); });
    frame.show();
    auto dlg = Open(9600);
    Dialogs().ExpectBox(platform::IDOK);
    Press(dlg.get(), CComSettingDlg::IDC_TEST);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210833"_qs});
    // 2400 baud, none, one stop bit first; termios has no 1.5 stop bits, so the first row with two stop
    // bits at 38400 is the one of 1.5.
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.first(), u"Testing: COM7,2400,None,8,1"_qs);
    ASSERT_EQ(status.size(), 4 * 9 + 2 + 1);
    EXPECT_EQ(status[status.size() - 2], u"Testing: COM7,38400,None,8,1.5"_qs);
    EXPECT_EQ(status.last(), QString()); // the test has ended
    EXPECT_EQ(module.Requests(), 1 + 4 * 9 + 2);
    EXPECT_EQ(dlg->m_settings.nBaudRate, 38400);
    EXPECT_EQ(dlg->m_settings.nParity, 0);
    EXPECT_EQ(dlg->m_settings.StopBitCode(), 1);
    EXPECT_EQ(Shown(*dlg, CComSettingDlg::IDC_BAUD), u"38400"_qs);
    EXPECT_EQ(Shown(*dlg, CComSettingDlg::IDC_STOPBITS), u"1.5"_qs);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(ComSettingDlgTest, SearchWithoutAnswerSays210834) {
    // The module goes away at the first probe: every try of the search finds the port gone.
    FakeModule module(kTestCom, [](const QByteArray&) { return FakeModule::Reply({}, 0, true); });
    ASSERT_TRUE(module.Ready());
    auto dlg = Open();
    Dialogs().ExpectBox(platform::IDOK);
    Press(dlg.get(), CComSettingDlg::IDC_TEST);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210834"_qs});
}

TEST_F(ComSettingDlgTest, EscapeEndsTheSearchWithoutAMessage) {
    FakeModule module(kTestCom, [](const QByteArray&) { return FakeModule::Reply(); });
    ASSERT_TRUE(module.Ready());
    auto dlg = Open();
    QTimer::singleShot(700, dlg.get(), [&dlg] { QTest::keyClick(dlg.get(), Qt::Key_Escape); });
    Press(dlg.get(), CComSettingDlg::IDC_TEST);
    EXPECT_TRUE(Dialogs().Keys().isEmpty());
    EXPECT_LT(module.Requests(), 10);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg->isVisible());
}

} // namespace
