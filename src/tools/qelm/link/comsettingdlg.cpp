/*
 * Edits one set of serial link parameters and tries them on the real line before OK can close the
 * dialog. OnInitDialog and ShowSettings carry m_settings into the lists, and ReadBack carries the
 * selections back, by list index or item data. OK and Test both go through ProbeDialogSettings,
 * which hands the settings to the shared Modbus master and asks one station for an answer; only
 * Test goes on to Search. The probes change the master's own port settings, so whoever opened the
 * dialog must set the final ones afterwards, even after Cancel.
 */
#include "tools/qelm/link/comsettingdlg.h"

#include "tools/qelm/core/communicater.h"
#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/link/linkwait.h"
#include "tools/qelm/link/mainstatus.h"
#include "tools/qelm/qelmapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/texthelpers.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/serial/systemserialdevices.h"
#include "baslet/widgets/serialportmapdlg.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"
#include "platform/serialpath.h"
#include "platform/widgets/waitcursor.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qelm {

namespace {

void Box(const char* key) {
    platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OK | platform::MB_ICONINFORMATION);
}

// Indexed by the stop-bit code 0 to 2, which is also the index in the stop-bit list, so the order
// must not change.
const char* const kStopNames[] = {"1", "1.5", "2"};

} // namespace

CComSettingDlg::CComSettingDlg(QWidget* parent, std::function<QStringList()> devices)
    : CScrollDialog(IDD, parent), m_devices(devices ? std::move(devices) : SystemSerialDevices) {
    m_nFontInc = 1;
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* grid = new QGridLayout;
    const struct {
        int label;
        int list;
        // Address of the member, so that one loop can create each box and store it where the other
        // methods find it.
        QComboBox** combo;
    } rows[] = {
        {2388, IDC_PORT, &m_pPort},         {2389, IDC_BAUD, &m_pBaud},
        {2390, IDC_PARITY, &m_pParity},     {2391, IDC_STOPBITS, &m_pStopBits},
        {2392, IDC_DATABITS, &m_pDataBits}, {2393, IDC_TIMEOUT, &m_pTimeout},
    };
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(WithControlId(new QLabel(client), r.label), row, 0);
        *r.combo = WithControlId(new QComboBox(client), r.list);
        grid->addWidget(*r.combo, row++, 1);
    }
    auto* map = WithControlId(new QPushButton(client), IDC_MAP);
    // Qt makes push buttons in a QDialog auto-default, which lets Enter press them; switched off
    // here and for the test button.
    map->setAutoDefault(false);
    connect(map, &QPushButton::clicked, this, &CComSettingDlg::OnMap);
    grid->addWidget(map, 0, 2);
    layout->addLayout(grid);
    auto* test = WithControlId(new QPushButton(client), IDC_TEST);
    test->setAutoDefault(false);
    connect(test, &QPushButton::clicked, this, &CComSettingDlg::OnTest);
    auto* buttons = MakeOkCancelRow(this, client);
    buttons->insertWidget(0, test);
    layout->addLayout(buttons);
    // The stop-bit and time-out lists come filled with the form.
    for (const char* name : kStopNames)
        m_pStopBits->addItem(QString::fromLatin1(name));
    // Twelve entries: the index 0 to 11 is itself the reply time-out choice, and ShowSettings
    // clamps to the same range.
    m_pTimeout->addItems({u"250ms"_qs, u"500ms"_qs, u"1s"_qs, u"2s"_qs, u"3s"_qs, u"4s"_qs, u"5s"_qs,
                          u"6s"_qs, u"7s"_qs, u"8s"_qs, u"9s"_qs, u"10s"_qs});
    client->resize(client->sizeHint().expandedTo(QSize(300, 0)));
}

int CComSettingDlg::ProbeStation() {
    const CQelmApp* app = CQelmApp::Instance();
    const qelm::CQelmProjectData* project = app ? app->GetProject() : nullptr;
    if (!project || project->m_arrModules.isEmpty())
        return 1;
    const int station = project->m_arrModules.first().m_nStation;
    // Only an address a single module can have is asked: a first module with station 0 or 248
    // gives 1.
    return station >= 1 && station <= 247 ? station : 1;
}

bool CComSettingDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_StrTrimBracket(Text("3993500")));
    const struct {
        int id;
        const char* key;
    } captions[] = {{2388, "588"}, {2389, "382"},     {2390, "383"},        {2391, "385"}, {2392, "384"},
                    {2393, "389"}, {IDC_TEST, "592"}, {IDC_MAP, "3997015"}, {1, "62"},     {2, "63"}};
    // Labels and buttons share one table and the cast tells them apart; qobject_cast of a null
    // control gives null, so such an id is passed over.
    for (const auto& c : captions) {
        QWidget* control = GetDlgItem(c.id);
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(Text(c.key));
        else if (auto* button = qobject_cast<QPushButton*>(control))
            button->setText(Text(c.key));
    }
    FillPorts(m_settings.nPort);
    m_pBaud->clear();
    // The rate goes along as item data, so that ShowSettings and ReadBack work with the number and
    // not with its text.
    for (const int rate : kBaudRates)
        m_pBaud->addItem(QString::number(rate), rate);
    m_pParity->clear();
    m_pParity->addItems({Text("393"), Text("394"), Text("395")});
    m_pDataBits->clear();
    m_pDataBits->addItems({u"7"_qs, u"8"_qs});
    // The user can't change the data bits, but ShowSettings still sets them and ReadBack still
    // reads them, so a 7 or 8 passes through the dialog unchanged.
    m_pDataBits->setEnabled(false);
    // Last, because an entry can only be chosen in a list that is already filled.
    ShowSettings();
    return true;
}

// A number that is not among the ports leaves the first one chosen. With no port at all the list
// stays empty, which ReadBack then refuses.
void CComSettingDlg::FillPorts(int number) {
    m_pPort->clear();
    int chosen = 0;
    for (const platform::SerialPortEntry& entry : platform::ListSerialPorts(m_devices())) {
        // The count before addItem is the index the new entry is about to get.
        if (entry.number == number)
            chosen = m_pPort->count();
        m_pPort->addItem(u"COM%1 (%2)"_qs.arg(entry.number).arg(entry.path), entry.number);
        m_pPort->setItemData(m_pPort->count() - 1, entry.path, Qt::ToolTipRole);
    }
    if (m_pPort->count() > 0)
        m_pPort->setCurrentIndex(chosen);
}

void CComSettingDlg::OnMap() {
    CSerialPortMapDlg dialog(m_pPort->currentIndex() >= 0 ? m_pPort->currentData().toInt() : 0, this);
    if (dialog.DoModal() == IDOK)
        FillPorts(dialog.MappedPort());
}

// Values outside the lists fall back to an entry that exists: a rate of 14400 is not found, gives
// -1 and shows 2400.
void CComSettingDlg::ShowSettings() {
    const int baud = m_pBaud->findData(m_settings.nBaudRate);
    m_pBaud->setCurrentIndex(baud < 0 ? 0 : baud);
    m_pParity->setCurrentIndex(std::clamp(m_settings.nParity, 0, 2));
    m_pStopBits->setCurrentIndex(std::clamp(m_settings.StopBitCode(), 0, 2));
    // Index 0 stands for 7 bits and 1 for 8: 8 gives 1, while 9 gives 2 and is clamped to 1.
    m_pDataBits->setCurrentIndex(std::clamp(m_settings.nDataBits - 7, 0, 1));
    m_pTimeout->setCurrentIndex(std::clamp(m_settings.ReplyTimeoutChoice(), 0, 11));
}

// The port is checked before anything is stored, so a refusal leaves m_settings as it was.
bool CComSettingDlg::ReadBack() {
    if (m_pPort->currentText().isEmpty()) {
        Box("211205");
        return false;
    }
    m_settings.nPort = m_pPort->currentData().toInt();
    m_settings.nBaudRate = m_pBaud->currentData().toInt();
    m_settings.nParity = m_pParity->currentIndex();
    m_settings.SetStopBitCode(m_pStopBits->currentIndex());
    m_settings.SetReplyTimeoutChoice(m_pTimeout->currentIndex());
    m_settings.nDataBits = m_pDataBits->currentIndex() + 7;
    return true;
}

int CComSettingDlg::ProbeDialogSettings() {
    if (!ReadBack())
        return -1;
    // Made after ReadBack, so that its message box appears with the normal cursor; it lasts until
    // the probe has returned.
    const CWaitCursor cursor;
    qelm::CCommunicater& master = qelm::CCommunicater::Instance();
    master.SetPortSettings(&m_settings);
    return master.TestStation(ProbeStation());
}

// Closes only when the station answered. After any other result the dialog stays open, so that the
// settings can be changed and tried again.
void CComSettingDlg::OnOK() {
    const int result = ProbeDialogSettings();
    if (result < 0)
        return;
    if (result != 0) {
        CQelmApp::Instance()->ReportLinkResult(result);
        return;
    }
    Box("210332");
    CScrollDialog::OnOK();
}

void CComSettingDlg::OnTest() {
    const int result = ProbeDialogSettings();
    if (result < 0)
        return;
    // With the port closed no other rate or parity could bring an answer, so this is reported and
    // not searched.
    if (result == qelm::kComPortClosed) {
        CQelmApp::Instance()->ReportLinkResult(result);
        return;
    }
    if (result == 0) {
        Box("210833");
        return;
    }
    Search();
}

void CComSettingDlg::Search() {
    // Decides the closing box: null after Escape shows none, "210834" stands while nothing has
    // answered, "210833" replaces it on success.
    const char* message = nullptr;
    {
        const CWaitCursor cursor;
        // Input is held back for the whole search; Escape, pressed at any time, ends it between two tries.
        qelm::CInputGate gate;
        message = "210834";
        qelm::CCommunicater& master = qelm::CCommunicater::Instance();
        const int station = ProbeStation();
        // A copy, so m_settings changes only on success; port, data bits and reply time-out stay
        // those just read back.
        tagSerialInfo trial = m_settings;
        for (int index = 0; index < 7 * 3 * 3; ++index) {
            // Lets waiting key events reach the gate's filter, without which Escape would not be
            // noted here.
            QCoreApplication::processEvents();
            if (qelm::CInputGate::EscapePressed()) {
                message = nullptr;
                break;
            }
            // The index counts through stop bits fastest, then parity, then rate. Index 32 gives
            // 32 / 9 = 3 (19200), 32 / 3 % 3 = 1 for parity and 32 % 3 = 2, shown as "2" stop
            // bits.
            const int rate = kBaudRates[index / 9];
            const int parity = index / 3 % 3;
            const int stop = index % 3;
            qelm::ShowMainStatus(platform::FormatText(
                Text("3997007"), u"COM%1,%2,"_qs.arg(trial.nPort).arg(rate) + m_pParity->itemText(parity) +
                                     u",8,"_qs + QString::fromLatin1(kStopNames[stop])));
            trial.nBaudRate = rate;
            trial.nParity = parity;
            trial.SetStopBitCode(stop);
            master.SetPortSettings(&trial);
            if (master.TestStation(station) == 0) {
                // The match is only shown in the lists; the dialog stays open, and OK probes it
                // once more.
                m_settings = trial;
                ShowSettings();
                message = "210833";
                break;
            }
        }
        // The search is over, found or not: the status bar no longer says it is testing.
        qelm::ShowMainStatus({});
    }
    // After the gate, so that the box can be answered.
    if (message)
        Box(message);
}

void CComSettingDlg::keyPressEvent(QKeyEvent* event) {
    // Escape ends a search, never the dialog.
    if (event->key() == Qt::Key_Escape) {
        // The gate delivers the Escape that stopped a search once the search is over; passed on,
        // it could cancel the dialog, as QDialog does by default.
        event->accept();
        return;
    }
    CScrollDialog::keyPressEvent(event);
}

} // namespace qelm
