/*
 * Builds the link dialog's controls and gives derived dialogs helpers to fill, read and enable
 * them. One index runs through it all: 0 serial, 1 Ethernet, 2 USB, as set by the radio buttons'
 * order, returned by Radio, passed to OnLinkKindChange and expected by EnableForKind. Texts and
 * serial devices come from two function pointers given to the constructor. Clicks on the radio
 * buttons, Test and Search go to pure virtual methods, so a derived dialog decides what they do.
 */
#include "baslet/widgets/link/commsettingdlgbase.h"

#include "baslet/core/nethelpers.h"
#include "baslet/widgets/bitmapcombo.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/ipaddressctrl.h"
#include "baslet/widgets/serialportlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;
const char* const kBaudTexts[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
constexpr int kAdapterTextRole = Qt::UserRole + 1;

} // namespace

CCommSettingDlgBase::CCommSettingDlgBase(TextOf text, DeviceList devices, const QImage& portPicture,
                                         QWidget* parent)
    : CScrollDialog(IDD, parent), m_text(text), m_devices(devices) {
    m_portPicture.SetBitmap(portPicture);
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);

    auto* radios = new QHBoxLayout;
    // The array position is the link kind, so ids and texts must stay in the same order.
    const int radioIds[3] = {IDC_SERIAL, IDC_ETHERNET, IDC_USB};
    const QString radioTexts[3] = {text("587"), text("210875"), u"USB"_qs};
    for (int r = 0; r < 3; ++r) {
        m_radios[size_t(r)] = WithControlId(new QRadioButton(radioTexts[r], client), radioIds[r]);
        radios->addWidget(m_radios[size_t(r)]);
        // The virtual call happens at the click, when the derived dialog is complete. setChecked
        // does not emit clicked, so choosing a button in code does not reach OnLinkKindChange.
        connect(m_radios[size_t(r)], &QRadioButton::clicked, this, [this, r] { OnLinkKindChange(r); });
    }
    radios->addStretch(1);
    layout->addLayout(radios);

    auto* grid = new QGridLayout;
    int row = 0;
    // Puts the label in column 0 of the current row without advancing; the control added after it
    // moves on with row++. A label added after its control would land one row too low.
    const auto label = [&](int id, const char* key) {
        grid->addWidget(WithControlId(new QLabel(text(key), client), id), row, 0);
    };
    label(2388, "588");
    m_pPorts = WithControlId(new CBitmapCombo(client), IDC_PORT);
    // Built again whenever it drops down, so that a port plugged in meanwhile shows.
    m_pPorts->SetBeforePopup([this] { FillPorts(); });
    grid->addWidget(m_pPorts, row++, 1);
    label(2389, "382");
    m_pBaud = WithControlId(new QComboBox(client), IDC_BAUD);
    for (const char* baud : kBaudTexts)
        m_pBaud->addItem(QString::fromLatin1(baud));
    m_pBaud->setEnabled(false);
    grid->addWidget(m_pBaud, row++, 1);
    m_pProgress = WithControlId(new QLabel(client), IDC_PROGRESS);
    m_pProgress->setWordWrap(true);
    grid->addWidget(m_pProgress, row++, 0, 1, 2);
    label(2390, "589");
    m_pUsb = WithControlId(new QComboBox(client), IDC_USB_LIST);
    grid->addWidget(m_pUsb, row++, 1);
    label(2391, "590");
    m_pAdapters = WithControlId(new QComboBox(client), IDC_ADAPTER);
    grid->addWidget(m_pAdapters, row++, 1);
    // Created as a child of the client but put in no layout; it stays hidden and disabled here.
    m_pService = WithControlId(new QComboBox(client), IDC_SERVICE);
    m_pService->hide();
    m_pService->setEnabled(false);
    label(2392, "556");
    m_pIp = new CIPAddressCtrl(IDC_IP, client);
    grid->addWidget(m_pIp, row++, 1);
    label(2393, "557");
    m_pTcpPort = WithControlId(new QLineEdit(client), IDC_TCP_PORT);
    grid->addWidget(m_pTcpPort, row++, 1);
    label(2394, "1163");
    m_pSide = WithControlId(new QComboBox(client), IDC_SIDE);
    grid->addWidget(m_pSide, row++, 1);
    m_pSearch = WithControlId(new QPushButton(text("565"), client), IDC_SEARCH);
    grid->addWidget(m_pSearch, row++, 1, Qt::AlignRight);
    layout->addLayout(grid);

    auto* latency = new QHBoxLayout;
    m_pHighLatency = WithControlId(new QCheckBox(text("591"), client), IDC_HIGH_LATENCY);
    m_pSeconds = WithControlId(new QLineEdit(client), IDC_SECONDS);
    m_pSeconds->setMaximumWidth(m_pSeconds->fontMetrics().horizontalAdvance(u"00000"_qs) + 12);
    latency->addWidget(m_pHighLatency);
    latency->addWidget(m_pSeconds);
    latency->addStretch(1);
    layout->addLayout(latency);

    QHBoxLayout* buttons = MakeOkCancelRow(this, client);
    // Replaces the button texts with those of this dialog's text source; the row has to exist
    // first, as the buttons are looked up by id.
    for (const auto& [id, key] : {std::pair{int(IDOK), "62"}, std::pair{int(IDCANCEL), "63"}})
        static_cast<QPushButton*>(GetDlgItem(id))->setText(text(key));
    m_pTest = WithControlId(new QPushButton(text("592"), client), IDC_TEST);
    buttons->insertWidget(0, m_pTest);
    layout->addLayout(buttons);

    connect(m_pTest, &QPushButton::clicked, this, [this] { OnTest(); });
    connect(m_pSearch, &QPushButton::clicked, this, [this] { OnSearch(); });
    // toggled comes only with a real change: setting the box to the state it already has leaves
    // the seconds field as it was.
    connect(m_pHighLatency, &QCheckBox::toggled, m_pSeconds, &QLineEdit::setEnabled);
    // Measured last, when all rows are in the layout; 380 is the least width.
    client->resize(client->sizeHint().expandedTo(QSize(380, 0)));
}

int CCommSettingDlgBase::Radio() const {
    for (int r = 0; r < 3; ++r)
        if (m_radios[size_t(r)]->isChecked())
            return r;
    // With no button checked the kind counts as serial.
    return 0;
}

void CCommSettingDlgBase::FillPorts() {
    // Read before the refill. The port is found again by its text, since its row can shift when
    // another port comes or goes; if it is gone, the selection the refill left stands.
    const QString current = m_pPorts->currentText();
    FillSerialPortList(*m_pPorts, &m_portPicture, m_devices());
    if (const int index = m_pPorts->findText(current); index >= 0)
        m_pPorts->setCurrentIndex(index);
}

void CCommSettingDlgBase::FillAdapters(std::uint32_t localIp) {
    QList<tagNetCard> cards;
    g_GetNetCardInfo(cards, 1);
    m_pAdapters->clear();
    for (const tagNetCard& card : cards) {
        // A card with address 0 shows a text of its own, so the system's name is kept under a
        // second role for AdapterText.
        m_pAdapters->addItem(card.dwIP == 0 ? m_text("1071") : card.strText, card.dwIP);
        m_pAdapters->setItemData(m_pAdapters->count() - 1, card.strText, kAdapterTextRole);
    }
    // The loopback address is looked up as 0, the data of a card without an address. An address no
    // card has falls back to the first row; an empty list keeps no selection.
    const int index = m_pAdapters->findData(localIp == kLoopback ? 0 : localIp);
    m_pAdapters->setCurrentIndex(index >= 0 ? index : 0);
}

std::uint32_t CCommSettingDlgBase::AdapterAddress() const {
    // With nothing selected the data is invalid and this gives 0, the same value as a card with
    // address 0.
    return m_pAdapters->currentData().toUInt();
}

QString CCommSettingDlgBase::AdapterText() const {
    return m_pAdapters->currentData(kAdapterTextRole).toString();
}

void CCommSettingDlgBase::SelectBaud(int baudRate) {
    // The first text that starts with the rate's digits wins: 19200 passes over the first four
    // rows and selects row 4. A rate that matches no text leaves the selection unchanged.
    const QString prefix = QString::number(baudRate);
    for (int i = 0; i < m_pBaud->count(); ++i) {
        if (m_pBaud->itemText(i).startsWith(prefix)) {
            m_pBaud->setCurrentIndex(i);
            return;
        }
    }
}

void CCommSettingDlgBase::EnableForKind(int radio) {
    // Each group is switched on or off in every call, so nothing remains enabled from the kind
    // chosen before.
    m_pPorts->setEnabled(radio == 0);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_pIp, m_pTcpPort, m_pSide, m_pSearch, m_pAdapters})
        control->setEnabled(radio == 1);
    m_pUsb->setEnabled(radio == 2);
    // The baud rate and the service stay disabled for all three kinds.
    m_pBaud->setEnabled(false);
    m_pService->setEnabled(false);
}

void CCommSettingDlgBase::SetProgress(const QString& text) {
    m_pProgress->setText(text);
    // Paints at once instead of waiting for the event loop, so the text appears even while the
    // caller goes on working.
    m_pProgress->repaint();
}
