/*
 * Lets the user pick a USB controller and an extra reply time, and tries the link with them. The
 * constructor builds the controls, and OnInitDialog fills the device list and selects the values
 * of m_serialInfo. The Test button and OK share TestLink, which copies the selection into
 * m_serialInfo, opens the port, asks for the controller's state and closes the port again. OK
 * accepts the dialog only after a working test.
 */
#include "tools/portsmith/comsettingdlg.h"

#include "tools/common/frame/dialogparts.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/texthelpers.h"
#include "platform/messagebox.h"
#include "platform/wait.h"
#include "trellink/communicater.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace portsmith {

namespace {

constexpr int kMaxExtraSeconds = 10;

} // namespace

CComSettingDlg::CComSettingDlg(const tagSerialInfo& link, QWidget* parent)
    : CScrollDialog(IDD, parent), m_serialInfo(link) {
    m_bScroll = false;
    m_nFontInc = 1;
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(12, 12, 12, 12);
    auto* grid = new QGridLayout;
    m_pDevice = new QComboBox(client);
    m_pDevice->setObjectName(QString::number(IDC_DEVICE));
    m_pTime = new QComboBox(client);
    m_pTime->setObjectName(QString::number(IDC_TIME));
    // The item index equals the seconds, which OnInitDialog and TestLink rely on when they set and
    // read it.
    for (int seconds = 0; seconds <= kMaxExtraSeconds; ++seconds)
        m_pTime->addItem(QStringLiteral("%1s").arg(seconds));
    grid->addWidget(dialogparts::AddControl<QLabel>(client, IDC_DEVICE_LABEL), 0, 0);
    grid->addWidget(m_pDevice, 0, 1);
    grid->addWidget(dialogparts::AddControl<QLabel>(client, IDC_TIME_LABEL), 1, 0);
    grid->addWidget(m_pTime, 1, 1);
    layout->addLayout(grid);
    auto* test = dialogparts::AddControl<QPushButton>(client, IDC_TEST);
    test->setAutoDefault(false);
    connect(test, &QPushButton::clicked, this, [this] {
        switch (TestLink()) {
        case LinkWorks:
            platform::MessageBoxByKey(QStringLiteral("210833"),
                                      platform::MB_OK | platform::MB_ICONINFORMATION);
            break;
        case LinkFails:
            platform::MessageBoxByKey(QStringLiteral("210834"), platform::MB_OK | platform::MB_ICONWARNING);
            break;
        case NoDevice:
            break;
        }
    });
    layout->addWidget(dialogparts::AddButtons(this, test));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setAutoDefault(false);
}

bool CComSettingDlg::OnInitDialog() {
    setWindowTitle(g_StrTrimBracket(g_language.GetString(QStringLiteral("3993002"))));
    dialogparts::SetTexts(this, {{IDC_DEVICE_LABEL, "589"}, {IDC_TIME_LABEL, "591"}, {IDC_TEST, "592"}});
    m_pDevice->clear();
    QList<unsigned> devices;
    CCommunicater::GetUSBCount(&devices);
    for (qsizetype i = 0; i < devices.size(); ++i)
        m_pDevice->addItem(QStringLiteral("USB%1").arg(i), devices[i]);
    const int match = m_pDevice->findData(unsigned(m_serialInfo.nUsbDevice));
    // A stored device that is not attached gives match -1 and the first one is chosen; an empty
    // list leaves nothing selected, which TestLink reports as NoDevice.
    m_pDevice->setCurrentIndex(match >= 0 ? match : (devices.isEmpty() ? -1 : 0));
    m_pTime->setCurrentIndex(std::clamp(m_serialInfo.nExtraReplySeconds, 0, kMaxExtraSeconds));
    return CScrollDialog::OnInitDialog();
}

CComSettingDlg::TestResult CComSettingDlg::TestLink() {
    if (m_pDevice->currentText().isEmpty()) {
        platform::MessageBoxByKey(QStringLiteral("210060"), platform::MB_OK | platform::MB_ICONWARNING);
        return NoDevice;
    }
    m_serialInfo.nUsbDevice = int(m_pDevice->currentData().toUInt());
    m_serialInfo.nExtraReplySeconds = m_pTime->currentIndex();
    // Closes a port that may still be open, so that the open below uses the new selection, and
    // waits 100 ms between the two.
    CCommunicater::CloseCPPSerialPort();
    platform::WaitMs(100);
    if (!CCommunicater::OpenCPPSerialPort(&m_serialInfo))
        return LinkFails;
    // The state's value is not used; a completed request is enough to show that the controller
    // answers.
    int state = 0;
    const int answered = CCommunicater::GetZQMState(&state, nullptr, EXECUTE_SYNC, LEVEL_URGENT);
    CCommunicater::CloseCPPSerialPort();
    return answered == COMM_RESULT_DONE ? LinkWorks : LinkFails;
}

// A failed test keeps the dialog open, but m_serialInfo already holds the tried selection by then.
void CComSettingDlg::OnOK() {
    switch (TestLink()) {
    case LinkWorks:
        CScrollDialog::OnOK();
        break;
    case LinkFails:
        platform::MessageBoxByKey(QStringLiteral("210817"), platform::MB_OK | platform::MB_ICONWARNING);
        break;
    // TestLink has already shown its message for this case.
    case NoDevice:
        break;
    }
}

void CComSettingDlg::keyPressEvent(QKeyEvent* event) {
    // Swallows Escape, which a Qt dialog would otherwise treat as reject.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    CScrollDialog::keyPressEvent(event);
}

} // namespace portsmith
