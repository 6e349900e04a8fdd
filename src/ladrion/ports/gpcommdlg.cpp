/*
 * Asks for a serial port and the terminal's password, then logs in and reads the terminal's
 * details before it closes. OnInitDialog fills the port list and selects the remembered port; OnOK
 * checks the entries, stores them and runs two exchanges, each through a tunnel of its own. The
 * chosen port is only stored and not handed to the tunnel. After IDOK the caller fetches the
 * details and the password through the getters.
 */
#include "ladrion/ports/gpcommdlg.h"

#include "ladrion/ports/gprssettings.h"
#include "ladrion/ports/gprstransfer.h"
#include "ladrion/ports/portblock.h"

#include "baslet/widgets/bitmapcombo.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/serial/systemserialdevices.h"
#include "platform/messagebox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Kept inside a function so that it exists at the first call, whatever the order in which statics
// are set up. It starts empty, which makes OnInitDialog list the system's devices.
CGPComm::PortLister& Lister() {
    static CGPComm::PortLister lister;
    return lister;
}

} // namespace

// Hands back the lister it replaces, so that a caller can restore it later; an empty one brings
// back the system's list.
CGPComm::PortLister CGPComm::SetPortLister(PortLister lister) {
    return std::exchange(Lister(), std::move(lister));
}

CGPComm::CGPComm(QWidget* parent) : CScrollDialog(IDD, parent) {
    m_portPicture.SetBitmap(QImage(u":/shell/bitmaps/356.xpm"_qs));
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* grid = new QGridLayout;
    grid->addWidget(WithControlId(new QLabel(portblock::Text("3973071"), client), 1514), 0, 0);
    m_pPorts = WithControlId(new CBitmapCombo(client), IDC_PORT);
    grid->addWidget(m_pPorts, 0, 1);
    grid->addWidget(WithControlId(new QLabel(portblock::Text("3973072"), client), 1515), 1, 0);
    m_pPassword = WithControlId(new QLineEdit(client), IDC_PASSWORD);
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setMaxLength(kGprsPasswordLength);
    grid->addWidget(m_pPassword, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    auto* hint = WithControlId(new QLabel(portblock::Text("3973073"), client), IDC_HINT);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    // What the port is for: the login itself goes through the controller on the current link.
    auto* route = WithControlId(new QLabel(portblock::Text("3997511"), client), IDC_ROUTE);
    route->setWordWrap(true);
    layout->addWidget(route);
    layout->addLayout(portblock::MakeButtonRow(this, client));
    client->resize(client->sizeHint().expandedTo(QSize(300, 0)));
}

bool CGPComm::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(portblock::Text("3973070"));
    m_pPorts->clear();
    const QStringList ports = Lister() ? Lister()() : SystemSerialDevices();
    for (const QString& port : ports)
        m_pPorts->AddItem(&m_portPicture, port);
    if (m_pPorts->count() > 0) {
        if (m_strPortName.isEmpty())
            m_strPortName = RememberedGprsPort();
        // The first port is the fallback. The remembered name takes its place only if the list
        // still holds exactly that name.
        m_pPorts->setCurrentIndex(0);
        if (const int remembered = m_pPorts->findText(m_strPortName, Qt::MatchExactly); remembered >= 0)
            m_pPorts->setCurrentIndex(remembered);
    }
    m_pPassword->setText(GprsDefaultPassword());
    return true;
}

void CGPComm::OnOK() {
    // An empty list has no current index, so OK is refused when the PC has no port.
    if (m_pPorts->currentIndex() < 0) {
        platform::MessageBoxByKey(u"210340"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    QString password;
    CDataExchange dx(true);
    if (!dx.SingleByteText(m_pPassword, password, kGprsPasswordLength).Ok())
        return;
    if (password.size() != kGprsPasswordLength) {
        platform::MessageBoxByKey(u"210374"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        CDataExchange::FocusAndSelect(m_pPassword);
        return;
    }
    const QString port = m_pPorts->currentText();
    // Stored before the login, so the choice of port is kept even when the terminal does not
    // answer.
    RememberGprsPort(port);
    m_strPortName = port;
    m_strPassword = password;
    if (GprsLogin(*MakeGprsTunnel(), password) != GPRS_REPLIED) {
        platform::MessageBoxByKey(u"210863"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    tagGprsTerminalInfo info;
    if (GprsReadTerminalInfo(*MakeGprsTunnel(), info) != GPRS_REPLIED) {
        platform::MessageBoxByKey(u"210864"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // Taken over only once both exchanges were answered; after a failure GetInfo still gives the
    // earlier result.
    m_info = info;
    platform::MessageBoxByKey(u"3997512"_qs, platform::MB_OK | platform::MB_ICONINFORMATION, info.strId,
                              info.nHardwareVersion, info.nSoftwareVersion);
    done(IDOK);
}
