/*
 * Edits the settings of a GPRS terminal and moves them between the controls, ".dat" files and the
 * terminal. DoDataExchange carries values between the controls and m_fields, while BuildGprsImage
 * and TakeGprsImage convert between m_fields and the byte image that files and transfers use.
 * Upload reads the image from the terminal and Download writes it there; both log in first and
 * then run m_transfer under a progress dialog. The transfer works on its own thread, so it is
 * joined before the link is used again and before the dialog closes.
 */
#include "ladrion/ports/gpconfigdlg.h"

#include "ladrion/ports/gpcommdlg.h"
#include "ladrion/ports/gprssettings.h"
#include "ladrion/ports/gprsterminal.h"
#include "ladrion/ports/keyfilteredits.h"
#include "ladrion/ports/portblock.h"
#include "ladrion/ports/processdlg.h"
#include "ladrion/ports/smsconfigdlg.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/xpgroupbox.h"

#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/dialogfont.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/ipaddressctrl.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kExtension = QStringLiteral("dat");
const FileFilterList kFilters = {{QStringLiteral("*.dat"), QStringLiteral("*.dat")}};

QString Text(const char* key) {
    return portblock::Text(key);
}

QLabel* Label(const char* key, QWidget* parent) {
    return new QLabel(Text(key), parent);
}

template <typename Edit = QLineEdit> Edit* NewEdit(int id, QWidget* parent) {
    return WithControlId(new Edit(parent), id);
}

QRadioButton* NewRadio(int id, const char* key, QWidget* parent) {
    return WithControlId(new QRadioButton(Text(key), parent), id);
}

// A button's place in the list is the value that the radio exchange stores, so the order of each
// array is part of the data: in m_centerType the IP button is 0 and the domain button is 1.
QList<QAbstractButton*> Buttons(const auto& radios) {
    return QList<QAbstractButton*>(radios.begin(), radios.end());
}

// A row of the grid: label, control and, where given, its unit.
void AddRow(QGridLayout* grid, const char* key, QWidget* control, const char* unit = nullptr) {
    // An empty QGridLayout already counts one row, so the first row added here is row 1. The
    // heartbeat group relies on that: its radio buttons sit in row 0 and the fields follow below
    // them.
    const int row = grid->rowCount();
    QWidget* parent = grid->parentWidget();
    grid->addWidget(Label(key, parent), row, 0);
    grid->addWidget(control, row, 1);
    if (unit)
        grid->addWidget(Label(unit, parent), row, 2);
}

// Returns the layout, not the box; callers get the box back through parentWidget(). Radio buttons
// with the same parent exclude one another, so each set of them needs a box of its own.
QGridLayout* NewGroup(const char* key, QWidget* parent, QGridLayout* outer, int row, int column) {
    auto* box = new QGroupBox(Text(key), parent);
    outer->addWidget(box, row, column);
    return new QGridLayout(box);
}

QComboBox* NewList(int id, QWidget* parent, const QStringList& items) {
    auto* list = WithControlId(new QComboBox(parent), id);
    list->addItems(items);
    return list;
}

} // namespace

// The default password is used twice: for the fields, where it is a setting to be edited and sent,
// and as the login password that LogIn uses. The two may differ later, because OnComm replaces
// only the login password.
CGPConfig::CGPConfig(QWidget* parent)
    : CScrollDialog(IDD, parent), m_fields(GprsDefaultFields(GprsDefaultPassword())),
      m_strLoginPassword(GprsDefaultPassword()) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // All groups are built before the radio buttons are connected, since ApplyEnabling uses
    // controls from several groups and would otherwise meet null pointers.
    BuildModuleGroup(grid);
    BuildCenterGroup(grid);
    BuildApnGroup(grid);
    BuildLinkGroups(grid);
    BuildNumberGroups(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // One entry for each action button: its control id, its text key and the method it runs. A new
    // action needs only a new entry here, besides its method and id.
    const struct {
        int id;
        const char* key;
        void (CGPConfig::*action)();
    } actions[] = {
        {IDC_COMM, "3973044", &CGPConfig::OnComm},         {IDC_OPEN, "3973045", &CGPConfig::OnOpen},
        {IDC_SAVE, "3973046", &CGPConfig::OnSave},         {IDC_UPLOAD, "3973047", &CGPConfig::OnUpload},
        {IDC_DOWNLOAD, "3973048", &CGPConfig::OnDownload}, {IDC_SMS, "3973049", &CGPConfig::OnSms}};
    for (const auto& action : actions) {
        auto* button = WithControlId(new QPushButton(Text(action.key), client), action.id);
        connect(button, &QPushButton::clicked, this, action.action);
        buttons->addWidget(button);
    }
    // Closes as the window's close box and Esc do.
    auto* close = WithControlId(new QPushButton(Text("174"), client), IDCANCEL);
    // QDialog makes its push buttons auto-default, and such a button takes Enter as a click while
    // it has the focus. Switched off here, so that Enter goes on to keyPressEvent, which accepts
    // instead of rejecting.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addSpacing(12);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Only the sets that other controls depend on are connected; transport and antenna enable
    // nothing. One change is reported twice, by the button going off and by the one coming on,
    // which does no harm as ApplyEnabling reads the state afresh each time.
    for (QRadioButton* radio : {m_centerType[0], m_centerType[1], m_operator[0], m_operator[1], m_operator[2],
                                m_heartbeat[0], m_heartbeat[1]})
        connect(radio, &QRadioButton::toggled, this, [this] { ApplyEnabling(); });
    // Sized for the font the controls will have.
    CDialogFont().ApplyTo(client);
    client->resize(client->sizeHint());
}

// Defined here because the header only declares CGPComm and CProcessDlg, and unique_ptr needs the
// full types to delete them. Members go in reverse order, so m_transfer is destroyed before the
// progress dialog it posts to.
CGPConfig::~CGPConfig() = default;

void CGPConfig::BuildModuleGroup(QGridLayout* outer) {
    QWidget* client = GetClient();
    auto* box = new CXPGroupBox(client);
    box->SetText(Text("3973001"));
    outer->addWidget(box, 0, 0);
    auto* grid = new QGridLayout(box);
    m_pId = NewEdit<CIDEdit>(IDC_ID, box);
    AddRow(grid, "3973002", m_pId);
    m_pSim = NewEdit<CNumEdit>(IDC_SIM, box);
    AddRow(grid, "3973003", m_pSim);
    m_pPassword = NewEdit(IDC_PASSWORD, box);
    m_pPassword->setEchoMode(QLineEdit::Password);
    AddRow(grid, "3973004", m_pPassword);
    // The hardware and software versions are reported by the terminal, so they can be read but not
    // typed. They still take part in the exchange, which is how OnComm gets them shown.
    m_pHardware = NewEdit(IDC_HARDWARE, box);
    m_pHardware->setReadOnly(true);
    AddRow(grid, "3973005", m_pHardware);
    m_pSoftware = NewEdit(IDC_SOFTWARE, box);
    m_pSoftware->setReadOnly(true);
    AddRow(grid, "3973006", m_pSoftware);
    m_pConfigVersion = NewEdit(IDC_CONFIG_VERSION, box);
    AddRow(grid, "3973007", m_pConfigVersion);
}

void CGPConfig::BuildCenterGroup(QGridLayout* outer) {
    QWidget* client = GetClient();
    QGridLayout* grid = NewGroup("3973008", client, outer, 1, 0);
    QWidget* box = grid->parentWidget();
    m_centerType = {NewRadio(IDC_CENTER_IP, "3973009", box), NewRadio(IDC_CENTER_DOMAIN, "3973010", box)};
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_centerType[0]);
    radios->addWidget(m_centerType[1]);
    radios->addStretch(1);
    grid->addLayout(radios, 0, 0, 1, 4);
    // The address controls are created and stored in their members while this table is
    // initialised. The port edits are created in the loop and stored through the pointer to their
    // member, so neither may be used before the loop has ended.
    const struct {
        const char* key;
        QWidget* address;
        QLineEdit** port;
        int portId;
    } rows[] = {
        {"3973010", m_pDomain = NewEdit(IDC_DOMAIN, box), &m_pDomainPort, IDC_DOMAIN_PORT},
        {"3973009", m_pIp = new CIPAddressCtrl(IDC_IP, box), &m_pIpPort, IDC_IP_PORT},
        {"3973012", m_pBackupIp = new CIPAddressCtrl(IDC_BACKUP_IP, box), &m_pBackupPort, IDC_BACKUP_PORT}};
    for (const auto& row : rows) {
        const int at = grid->rowCount();
        grid->addWidget(Label(row.key, box), at, 0);
        grid->addWidget(row.address, at, 1);
        grid->addWidget(Label("3973011", box), at, 2);
        *row.port = NewEdit(row.portId, box);
        (*row.port)->setMaximumWidth((*row.port)->fontMetrics().horizontalAdvance(u"0000000"_qs) + 12);
        grid->addWidget(*row.port, at, 3);
    }
}

void CGPConfig::BuildApnGroup(QGridLayout* outer) {
    QGridLayout* grid = NewGroup("3973016", GetClient(), outer, 0, 1);
    QWidget* box = grid->parentWidget();
    // The order gives the value of nOperator, and ApplyEnabling looks up the last button with
    // GPRS_OPERATOR_OTHER, so the two must stay in step.
    m_operator = {NewRadio(IDC_MOBILE, "3973013", box), NewRadio(IDC_UNICOM, "3973014", box),
                  NewRadio(IDC_OTHER, "3973015", box)};
    // The two fixed access point names are for display only: no member points to them and
    // DoDataExchange leaves them out. What travels for them is the operator's number.
    auto* mobile = NewEdit(IDC_APN_MOBILE, box);
    mobile->setText(u"cmnet"_qs);
    mobile->setReadOnly(true);
    auto* unicom = NewEdit(IDC_APN_UNICOM, box);
    unicom->setText(u"uninet"_qs);
    unicom->setReadOnly(true);
    m_pCustomApn = NewEdit(IDC_APN_CUSTOM, box);
    QLineEdit* const apns[] = {mobile, unicom, m_pCustomApn};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(m_operator[size_t(i)], i, 0);
        grid->addWidget(apns[i], i, 1);
    }
}

void CGPConfig::BuildLinkGroups(QGridLayout* outer) {
    QWidget* client = GetClient();
    QGridLayout* link = NewGroup("3973017", client, outer, 1, 1);
    QWidget* box = link->parentWidget();
    m_pIdle = NewEdit<CNumEdit>(IDC_IDLE, box);
    AddRow(link, "3973018", m_pIdle, "3973050");
    m_pReconnect = NewEdit<CNumEdit>(IDC_RECONNECT, box);
    AddRow(link, "3973019", m_pReconnect, "3973050");
    m_transport = {NewRadio(IDC_TCP, "3973021", box), NewRadio(IDC_UDP, "3973022", box)};
    const int row = link->rowCount();
    link->addWidget(m_transport[0], row, 0);
    link->addWidget(m_transport[1], row, 1);
    m_pSignal = NewEdit<CNumEdit>(IDC_SIGNAL, box);
    AddRow(link, "3973023", m_pSignal, "3973052");

    QGridLayout* heartbeat = NewGroup("3973024", client, outer, 2, 1);
    box = heartbeat->parentWidget();
    m_heartbeat = {NewRadio(IDC_HEARTBEAT_STOP, "3973025", box),
                   NewRadio(IDC_HEARTBEAT_SEND, "3973026", box)};
    heartbeat->addWidget(m_heartbeat[0], 0, 0);
    heartbeat->addWidget(m_heartbeat[1], 0, 1);
    m_pHeartbeatText = NewEdit(IDC_HEARTBEAT_TEXT, box);
    AddRow(heartbeat, "3973027", m_pHeartbeatText);
    m_pHeartbeatPeriod = NewEdit<CNumEdit>(IDC_HEARTBEAT_PERIOD, box);
    AddRow(heartbeat, "3973028", m_pHeartbeatPeriod, "3973050");

    // The terminal checks its antenna by itself: the group stays hidden, its value travels unchanged.
    QGridLayout* antenna = NewGroup("3973029", client, outer, 3, 1);
    box = antenna->parentWidget();
    box->setObjectName(QString::number(IDC_ANTENNA_GROUP));
    m_antenna = {NewRadio(IDC_ANTENNA_OFF, "3973030", box), NewRadio(IDC_ANTENNA_ON, "3973031", box)};
    antenna->addWidget(m_antenna[0], 0, 0);
    antenna->addWidget(m_antenna[1], 0, 1);
    box->hide();
}

void CGPConfig::BuildNumberGroups(QGridLayout* outer) {
    QWidget* client = GetClient();
    QGridLayout* numbers = NewGroup("3973032", client, outer, 0, 2);
    QWidget* box = numbers->parentWidget();
    const char* const keys[kGprsCenterNumbers] = {"3973057", "3973058", "3973059", "3973060", "3973061"};
    for (int n = 0; n < kGprsCenterNumbers; ++n) {
        // The control ids run on from IDC_CENTER_NUMBER, from 1497 for the first number to 1501
        // for the fifth, so those ids must stay free for them.
        m_centerNumbers[size_t(n)] = NewEdit<CCenterNumEdit>(IDC_CENTER_NUMBER + n, box);
        AddRow(numbers, keys[n], m_centerNumbers[size_t(n)]);
    }

    QGridLayout* upgrade = NewGroup("3973033", client, outer, 1, 2);
    box = upgrade->parentWidget();
    // The fields hold the index in the list and not the number shown: 9600 is 0, 115200 is 4, and
    // 8 data bits is 3. Inserting or reordering entries would change the meaning of images already
    // saved.
    m_pBaud = NewList(IDC_BAUD, box, {u"9600"_qs, u"19200"_qs, u"38400"_qs, u"57600"_qs, u"115200"_qs});
    AddRow(upgrade, "3973034", m_pBaud);
    m_pDataBits = NewList(IDC_DATA_BITS, box, {u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs});
    AddRow(upgrade, "3973035", m_pDataBits);
    m_pParity = NewList(IDC_PARITY, box, {Text("3973038"), Text("3973039"), Text("3973040")});
    AddRow(upgrade, "3973036", m_pParity);
    m_pStopBits = NewList(IDC_STOP_BITS, box, {u"1"_qs, u"2"_qs});
    AddRow(upgrade, "3973037", m_pStopBits);
    m_pUpgradeExit = NewEdit(IDC_UPGRADE_EXIT, box);
    AddRow(upgrade, "3973041", m_pUpgradeExit, "3973051");
    auto* hint = new QLabel(Text("3973042") + Text("3973043"), box);
    hint->setWordWrap(true);
    // Spans the three columns that AddRow uses for label, control and unit.
    upgrade->addWidget(hint, upgrade->rowCount(), 0, 1, 3);
}

bool CGPConfig::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("3973000"));
    // Both addresses start blank, whatever the default fields hold, until ShowFields puts in those
    // of a file or a terminal.
    m_pIp->ClearAddress();
    m_pBackupIp->ClearAddress();
    ApplyEnabling();
    return true;
}

// Moves the values from the controls to m_fields when save is true, and the other way when it is
// false. The limits given here are those of the input: a signal floor of 9 or an upgrade exit of
// 31 minutes is out of range. A false result makes the callers that save stop before they touch a
// file or the link.
bool CGPConfig::DoDataExchange(bool save) {
    CDataExchange dx(save);
    tagGprsFields& f = m_fields;
    dx.SingleByteText(m_pId, f.strId, kGprsIdLength)
        .SingleByteText(m_pSim, f.strSim, kGprsSimLength)
        .SingleByteText(m_pPassword, f.strPassword, kGprsPasswordLength)
        .Number(m_pHardware, f.nHardwareVersion)
        .Number(m_pSoftware, f.nSoftwareVersion)
        .Number(m_pConfigVersion, f.nConfigVersion)
        .Radio(Buttons(m_centerType), f.nCenterType)
        .SingleByteText(m_pDomain, f.strDomain, kGprsDomainLength)
        .Number(m_pDomainPort, f.nDomainPort, 1, 65535)
        .Number(m_pIpPort, f.nCenterPort, 1, 65535)
        .Number(m_pBackupPort, f.nBackupPort, 1, 65535)
        .Radio(Buttons(m_operator), f.nOperator)
        .SingleByteText(m_pCustomApn, f.strCustomApn, kGprsCustomApnLength)
        .Number(m_pIdle, f.nIdleSeconds, 60, 65535)
        .Number(m_pReconnect, f.nReconnectSeconds, 5, 65535)
        .Radio(Buttons(m_transport), f.nTransport)
        .Number(m_pSignal, f.nSignalFloor, 10, 50)
        .Radio(Buttons(m_heartbeat), f.nHeartbeat)
        .SingleByteText(m_pHeartbeatText, f.strHeartbeat, kGprsHeartbeatLength)
        .Number(m_pHeartbeatPeriod, f.nHeartbeatSeconds, 5, 65535)
        .Radio(Buttons(m_antenna), f.nAntenna);
    for (int n = 0; n < kGprsCenterNumbers; ++n)
        dx.SingleByteText(m_centerNumbers[size_t(n)], f.centerNumbers[size_t(n)], kGprsCenterNumberLength);
    dx.ComboIndex(m_pBaud, f.nBaud)
        .ComboIndex(m_pDataBits, f.nDataBits)
        .ComboIndex(m_pParity, f.nParity)
        .ComboIndex(m_pStopBits, f.nStopBits)
        .Number(m_pUpgradeExit, f.nUpgradeExitMinutes, 5, 30);
    if (!dx.Ok())
        return false;
    // The address controls are not part of the chain above and are exchanged by hand. They come
    // last, so that on saving they are read only when all the other fields have passed.
    if (save) {
        m_pIp->GetAddress(f.dwCenterIp);
        m_pBackupIp->GetAddress(f.dwBackupIp);
    } else {
        m_pIp->SetAddress(f.dwCenterIp);
        m_pBackupIp->SetAddress(f.dwBackupIp);
    }
    return true;
}

// Either the domain with its port is open for input or both IP addresses with theirs, never all at
// once. It only reads radio buttons and sets the enabling, so it can be called at any time after
// the groups are built.
void CGPConfig::ApplyEnabling() {
    const bool domain = m_centerType[1]->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(m_pDomain), static_cast<QWidget*>(m_pDomainPort)})
        control->setEnabled(domain);
    for (QWidget* control : {static_cast<QWidget*>(m_pIp), static_cast<QWidget*>(m_pIpPort),
                             static_cast<QWidget*>(m_pBackupIp), static_cast<QWidget*>(m_pBackupPort)})
        control->setEnabled(!domain);
    m_pCustomApn->setEnabled(m_operator[GPRS_OPERATOR_OTHER]->isChecked());
    const bool sending = m_heartbeat[1]->isChecked();
    m_pHeartbeatText->setEnabled(sending);
    m_pHeartbeatPeriod->setEnabled(sending);
}

// To be called whenever code has changed m_fields. The enabling is set explicitly, because a radio
// button that keeps its state sends no toggled signal.
void CGPConfig::ShowFields() {
    DoDataExchange(false);
    ApplyEnabling();
}

void CGPConfig::keyPressEvent(QKeyEvent* event) {
    // Enter checks the fields and closes, though the dialog has no OK button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        accept();
        return;
    }
    CScrollDialog::keyPressEvent(event);
}

// Cancel comes before Join, because Join alone would hold the window until the whole transfer had
// run.
void CGPConfig::done(int result) {
    // Nothing may still write into this dialog's buffers once it has closed.
    m_transfer.Cancel();
    m_transfer.Join();
    CScrollDialog::done(result);
}

void CGPConfig::OnComm() {
    // What was typed is taken into m_fields first, as ShowFields at the end rewrites every control
    // from there and would otherwise undo it.
    if (!UpdateData(true))
        return;
    // Created once and kept, so that the port name it remembers lasts as long as this dialog.
    if (!m_pComm)
        m_pComm = std::make_unique<CGPComm>(this);
    m_transfer.Join(); // the link is the transfer's until it has ended
    if (m_pComm->DoModal() != IDOK)
        return;
    const tagGprsTerminalInfo& info = m_pComm->GetInfo();
    // The terminal's own versions and ID replace those in the fields, including an ID typed by
    // hand.
    m_fields.nHardwareVersion = info.nHardwareVersion;
    m_fields.nSoftwareVersion = info.nSoftwareVersion;
    m_fields.strId = info.strId;
    m_strLoginPassword = m_pComm->GetPassword();
    ShowFields();
}

void CGPConfig::OnOpen() {
    QString path;
    if (!g_ImportFile(this, path, {}, kExtension, kFilters))
        return;
    // Read into a local image first, so that a file that cannot be opened leaves m_image, the
    // fields and the controls as they were.
    GprsImage image{};
    if (!OpenGprsFile(path, image)) {
        platform::MessageBoxByKey(u"3973054"_qs, platform::MB_OK | platform::MB_ICONWARNING, path);
        return;
    }
    m_image = image;
    TakeGprsImage(m_image, m_fields);
    ShowFields();
}

void CGPConfig::OnSave() {
    if (!UpdateData(true))
        return;
    // The exchange accepts a shorter password, but an image needs one of full length. The dialog
    // shows no message here and only moves the focus to the field.
    if (m_fields.strPassword.size() != kGprsPasswordLength) {
        CDataExchange::FocusAndSelect(m_pPassword);
        return;
    }
    QString path;
    if (g_ExportFile(this, path, Text("210756"), {}, kExtension, kFilters) == 0)
        return;
    BuildGprsImage(m_fields, m_image);
    if (!SaveGprsFile(path, m_image))
        platform::MessageBoxByKey(u"3973055"_qs, platform::MB_OK | platform::MB_ICONWARNING, path);
}

// The order matters: once the old transfer has been joined it can post nothing more, and only then
// are its leftover progress messages removed. Left in the queue, they would reach the progress
// dialog during the next run.
bool CGPConfig::LogIn() {
    m_transfer.Join();
    if (m_pProcess)
        QCoreApplication::removePostedEvents(m_pProcess.get(), platform::CPostedMessage::EventType());
    if (GprsLogin(*MakeGprsTunnel(), m_strLoginPassword) == GPRS_REPLIED)
        return true;
    platform::MessageBoxByKey(u"210868"_qs, platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

// Blocks in DoModal until the progress dialog closes, while the blocks travel on the transfer's
// thread. When the run was cancelled, the result is false at once and Join is not called, so the
// thread may still be finishing when this returns. Callers must therefore go through LogIn first,
// which joins it.
bool CGPConfig::Transfer(GprsDirection direction) {
    if (!m_pProcess)
        m_pProcess = std::make_unique<CProcessDlg>(this);
    CProcessDlg* progress = m_pProcess.get();
    progress->Prepare(int(direction), [this] { m_transfer.Cancel(); });
    // The callback posts a message instead of calling the dialog, as widgets may be used only from
    // the GUI thread. The plain pointer stays valid because m_pProcess keeps the dialog until
    // after m_transfer is gone.
    m_transfer.Start(direction, MakeGprsTunnel(), m_image, [progress](int position, int rangeMax) {
        platform::PostMessage(progress, WM_GPRS_PROGRESS, quintptr(qintptr(position)), rangeMax);
    });
    progress->DoModal();
    // A failed run closes as cancelled; a cancelled one ends at its next check, joined before the next use.
    return !progress->IsCancelled() && m_transfer.Join();
}

// Reads the configuration from the terminal into the dialog. The login is tried only if the fields
// pass. A failed or cancelled run returns before TakeGprsImage, so the fields and the controls
// keep their values.
void CGPConfig::OnUpload() {
    if (!UpdateData(true) || !LogIn())
        return;
    m_image.fill(0);
    if (!Transfer(GprsDirection::Upload))
        return;
    m_image = m_transfer.Image();
    TakeGprsImage(m_image, m_fields);
    ShowFields();
}

// Sends the configuration to the terminal. ID, SIM number and password must have exactly their
// full length, and all three are checked before the login, so that a wrong entry never reaches the
// link. The result of the transfer is not needed, as the fields already hold what was sent.
void CGPConfig::OnDownload() {
    if (!UpdateData(true))
        return;
    if (m_fields.strId.size() != kGprsIdLength) {
        platform::MessageBoxByKey(u"210866"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        CDataExchange::FocusAndSelect(m_pId);
        return;
    }
    if (m_fields.strSim.size() != kGprsSimLength) {
        platform::MessageBoxByKey(u"210867"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        CDataExchange::FocusAndSelect(m_pSim);
        return;
    }
    if (m_fields.strPassword.size() != kGprsPasswordLength) {
        CDataExchange::FocusAndSelect(m_pPassword);
        return;
    }
    if (!LogIn())
        return;
    BuildGprsImage(m_fields, m_image);
    Transfer(GprsDirection::Download);
}

// Works on the SMS part of m_fields without an exchange, so whatever has been typed in this dialog
// stays in its controls, checked or not.
void CGPConfig::OnSms() {
    CSMSConfig dialog(m_fields.sms, this);
    dialog.DoModal();
}

// Every opening builds a new dialog, so it starts again from the default fields and the default
// login password; only files and the terminal itself keep a configuration.
void RegisterGprsConfigDialog() {
    RegisterDialog(dialogkey::kGprsConfig, [](DialogArgs& args) {
        CGPConfig dialog(args.parent);
        return dialog.DoModal();
    });
}
