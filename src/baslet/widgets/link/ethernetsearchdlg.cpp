/*
 * Finds controllers on the network and lists them as numbered rows, either by sending one datagram
 * and collecting the answers or by probing a range address by address. OnSearch fixes the mode and
 * range on the dialog's thread, locks the mode buttons and starts SearchThreadProc, which runs the
 * matching scan and then queues OnSearchFinished to unlock them. The worker reads m_nMode, m_range
 * and m_link, so they are to be left alone while it runs. OnOK, OnCancel and the destructor wait
 * on the thread first.
 */
#include "baslet/widgets/link/ethernetsearchdlg.h"
#include "baslet/core/languagetext.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/ipaddressctrl.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"
#include "platform/network/timeoutsocket.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Limits each wait for a datagram, so that the collecting loop can regain control and look at the
// stop flag and the elapsed time.
constexpr int kReceiveTimeoutMs = 1000;
constexpr int kDatagramSize = 2048;

struct ProbeDestination {
    QString host = QStringLiteral("255.255.255.255");
    quint16 port = kNameProbePort;
};

ProbeDestination& DefaultProbe() {
    static ProbeDestination destination;
    return destination;
}

// Two upper-case hex digits for each byte: a byte of 10 becomes 0A, so the text is always 17
// characters long.
QString MacText(const std::array<std::uint8_t, 6>& mac) {
    return QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

} // namespace

// Only builds and wires the controls; texts, range fields and the checked mode wait for
// OnInitDialog. The probe destination is copied here, so a later SetDefaultProbe leaves this
// dialog alone.
CEthernetSearchDlg::CEthernetSearchDlg(std::uint32_t linkIp, std::uint32_t localIp, QWidget* parent)
    : CScrollDialog(IDD, parent), m_strProbeHost(DefaultProbe().host), m_nProbePort(DefaultProbe().port),
      m_dwLinkIp(linkIp), m_dwLocalIp(localIp) {
    QWidget* client = GetClient();
    const auto named = [](QWidget* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    auto* frame = new QGroupBox(client);
    auto* grid = new QGridLayout(frame);
    auto* broadcast = static_cast<QRadioButton*>(named(new QRadioButton(frame), IDC_BROADCAST));
    auto* range = static_cast<QRadioButton*>(named(new QRadioButton(frame), IDC_RANGE));
    grid->addWidget(broadcast, 0, 0, 1, 2);
    grid->addWidget(range, 0, 2, 1, 2);
    grid->addWidget(named(new QLabel(frame), IDC_START_LABEL), 1, 0);
    grid->addWidget(new CIPAddressCtrl(IDC_START, frame), 1, 1);
    grid->addWidget(named(new QLabel(frame), IDC_END_LABEL), 1, 2);
    grid->addWidget(new CIPAddressCtrl(IDC_END, frame), 1, 3);
    auto* progress = static_cast<QProgressBar*>(named(new QProgressBar(frame), IDC_PROGRESS));
    grid->addWidget(progress, 2, 0, 1, 2);
    auto* search = static_cast<QPushButton*>(named(new QPushButton(frame), IDC_SEARCH));
    auto* stop = static_cast<QPushButton*>(named(new QPushButton(frame), IDC_STOP));
    grid->addWidget(search, 2, 2);
    grid->addWidget(stop, 2, 3);

    auto* results = static_cast<QGroupBox*>(named(new QGroupBox(client), IDC_RESULT_GROUP));
    m_pList = static_cast<QTreeWidget*>(named(new QTreeWidget(results), IDC_LIST));
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setColumnCount(5);
    // Mouse presses in an item view arrive at its viewport, not at the tree widget itself, so the
    // filter has to sit there.
    m_pList->viewport()->installEventFilter(this);
    (new QVBoxLayout(results))->addWidget(m_pList);

    auto* ok = static_cast<QPushButton*>(named(new QPushButton(client), IDOK));
    ok->setDefault(true);
    auto* close = static_cast<QPushButton*>(named(new QPushButton(client), IDCANCEL));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    // Any station can answer the probe with any name: the list is no proof of who is behind an address.
    m_pNote = new QLabel(client);
    m_pNote->setWordWrap(true);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(frame);
    layout->addWidget(results, 1);
    layout->addWidget(m_pNote);
    layout->addLayout(buttons);
    SetInitSize(640, 560);

    connect(broadcast, &QRadioButton::toggled, this, &CEthernetSearchDlg::OnModeChanged);
    connect(range, &QRadioButton::toggled, this, &CEthernetSearchDlg::OnModeChanged);
    connect(search, &QPushButton::clicked, this, &CEthernetSearchDlg::OnSearch);
    connect(stop, &QPushButton::clicked, this, &CEthernetSearchDlg::OnStopSearch);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CEthernetSearchDlg::SetDefaultProbe(const QString& host, quint16 port) {
    DefaultProbe() = host.isEmpty() ? ProbeDestination() : ProbeDestination{host, port};
}

// The worker holds a bare pointer to the dialog, so it is waited for before any member goes.
CEthernetSearchDlg::~CEthernetSearchDlg() {
    m_thread.Wait();
}

bool CEthernetSearchDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("560"));
    const std::pair<int, const char*> texts[] = {{IDC_BROADCAST, "561"}, {IDC_RANGE, "562"},
                                                 {IDC_SEARCH, "565"},    {IDC_STOP, "63"},
                                                 {IDOK, "62"},           {IDCANCEL, "174"}};
    for (const auto& [id, key] : texts)
        static_cast<QAbstractButton*>(GetDlgItem(id))->setText(Text(key));
    static_cast<QLabel*>(GetDlgItem(IDC_START_LABEL))->setText(Text("563"));
    static_cast<QLabel*>(GetDlgItem(IDC_END_LABEL))->setText(Text("564"));
    static_cast<QGroupBox*>(GetDlgItem(IDC_RESULT_GROUP))->setTitle(Text("566"));
    m_pNote->setText(Text("3989000"));
    auto* progress = static_cast<QProgressBar*>(GetDlgItem(IDC_PROGRESS));
    progress->setRange(0, 100);
    progress->setValue(0);
    // Seeds the range with every value of the link's last octet: 0xC0A80125 gives 0xC0A80100 to
    // 0xC0A801FF.
    static_cast<CIPAddressCtrl*>(GetDlgItem(IDC_START))->SetAddress(m_dwLinkIp & 0xFFFFFF00u);
    static_cast<CIPAddressCtrl*>(GetDlgItem(IDC_END))->SetAddress(m_dwLinkIp | 0xFFu);
    m_pList->setHeaderLabels({QString(), u"IP"_qs, u"PLC"_qs, Text("210936"), Text("211086")});
    // The viewport may still be narrow here, so at least 560 is shared out. The fractions add up
    // to 57/60: at 600 the columns get 40, 140, 60, 160 and 170, leaving 30 free.
    const int width = qMax(m_pList->viewport()->width(), 560);
    const int widths[] = {width * 2 / 30, width * 7 / 30, width * 3 / 30, width * 8 / 30, width * 17 / 60};
    for (int column = 0; column < 5; ++column)
        m_pList->setColumnWidth(column, widths[column]);
    static_cast<QRadioButton*>(GetDlgItem(m_nMode == MODE_RANGE ? IDC_RANGE : IDC_BROADCAST))
        ->setChecked(true);
    // Called directly as well, since toggled is not emitted when the button was already checked
    // and the address fields must still match the mode.
    OnModeChanged();
    return true;
}

void CEthernetSearchDlg::OnModeChanged() {
    m_nMode = static_cast<QRadioButton*>(GetDlgItem(IDC_RANGE))->isChecked() ? MODE_RANGE : MODE_BROADCAST;
    for (const int id : {IDC_START, IDC_END})
        GetDlgItem(id)->setEnabled(m_nMode == MODE_RANGE);
}

void CEthernetSearchDlg::OnSearch() {
    m_thread.Wait(); // a previous worker first
    OnModeChanged();
    if (m_nMode == MODE_RANGE) {
        std::uint32_t start = 0, end = 0;
        static_cast<CIPAddressCtrl*>(GetDlgItem(IDC_START))->GetAddress(start);
        static_cast<CIPAddressCtrl*>(GetDlgItem(IDC_END))->GetAddress(end);
        // The range is checked before anything is cleared, so a rejected one leaves the earlier
        // results and the buttons as they were.
        if (!g_SearchRange(start, end, m_range)) {
            platform::ShowMessageBox(platform::FormatText(Text("3964003"), int(kRangeScanLimit)),
                                     platform::MB_OK | platform::MB_ICONWARNING);
            return;
        }
    }
    static_cast<QProgressBar*>(GetDlgItem(IDC_PROGRESS))->setValue(0);
    m_pList->clear();
    m_strResult.clear();
    // OnSearchFinished enables these again. Until then the button cannot start a second search,
    // and the mode the worker reads stays put.
    for (const int id : {IDC_SEARCH, IDC_BROADCAST, IDC_RANGE})
        GetDlgItem(id)->setEnabled(false);
    // Without a worker nothing would queue the finish, so the controls are unlocked here.
    if (!m_thread.Start(&CEthernetSearchDlg::SearchThreadProc, this))
        OnSearchFinished();
}

void CEthernetSearchDlg::OnStopSearch() {
    m_thread.Wait();
}

void CEthernetSearchDlg::SearchThreadProc(platform::tagThreadParam& param) {
    auto* dialog = static_cast<CEthernetSearchDlg*>(param.pData);
    if (dialog->m_nMode == MODE_RANGE)
        dialog->SearchRange(param);
    else
        dialog->SearchBroadcast(param);
    // Closed on the worker before the finish is queued, so the Search button is not enabled again
    // while the link is still open. This runs after a broadcast search too.
    if (dialog->m_link.close)
        dialog->m_link.close();
    // Posted after the last row and progress step, so those are applied before the buttons are
    // enabled. With the dialog as context, Qt drops the call if the dialog is gone by then.
    QMetaObject::invokeMethod(
        dialog, [dialog] { dialog->OnSearchFinished(); }, Qt::QueuedConnection);
}

// A socket failure ends the search without a message, as no controller answering does.
void CEthernetSearchDlg::SearchBroadcast(platform::tagThreadParam& param) {
    CTimeOutSocket socket;
    if (!socket.Create(0, m_dwLocalIp ? g_IpToString(m_dwLocalIp) : QString()))
        return;
    socket.SetTimeout(kReceiveTimeoutMs);
    const QByteArray probe = g_NameProbeDatagram();
    if (socket.SendTo(probe.constData(), probe.size(), m_strProbeHost, m_nProbePort) != probe.size()) {
        socket.Close();
        return;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    g_CollectSearchReplies(
        [&socket](QByteArray& datagram, QString& sender) {
            datagram.resize(kDatagramSize);
            quint16 port = 0;
            const qint64 got = socket.ReceiveFrom(datagram.data(), datagram.size(), sender, port);
            if (got <= 0)
                return false;
            datagram.truncate(got);
            // An IPv4 sender reported in its IPv6-mapped form is rewritten as plain dotted IPv4.
            const QHostAddress address(sender);
            sender = QHostAddress(address.toIPv4Address()).toString();
            return true;
        },
        [this](const tagSearchReply& reply) {
            // The reply is captured by value, because the collector's reference need not outlive
            // this call.
            QMetaObject::invokeMethod(
                this, [this, reply] { AddRow(reply.strSender, reply.name); }, Qt::QueuedConnection);
        },
        [&param] { return param.nStop != 0; }, [&elapsed] { return elapsed.elapsed(); });
    socket.Close();
}

void CEthernetSearchDlg::SearchRange(platform::tagThreadParam& param) {
    const tagSearchRange range = m_range;
    tagSerialInfo link;
    link.nTcpPort = kRangeScanPort;
    link.dwLocalIP = m_dwLocalIp;
    link.SetExtraReplySeconds(m_nExtraSeconds);
    // The 64-bit counter lets the loop end when last is 0xFFFFFFFF, where a 32-bit one would wrap
    // to 0 and go on.
    for (std::uint64_t address = range.first; address <= range.last && !param.nStop; ++address) {
        const auto ip = std::uint32_t(address);
        // Octets are passed highest first: 0xC0A80105 goes in as 192, 168, 1 and 5.
        link.dwIPAddr = MakeNetOrderIPv4(std::uint8_t(ip >> 24), std::uint8_t(ip >> 16),
                                         std::uint8_t(ip >> 8), std::uint8_t(ip));
        // Without a probe function the scan still walks the range and moves the bar, but lists
        // nothing. The name is read only after this address answered; without readName the row
        // shows a default-constructed name.
        if (m_link.probe && m_link.probe(link)) {
            const tagPlcName name = m_link.readName ? m_link.readName() : tagPlcName();
            const QString text = g_IpToString(ip);
            QMetaObject::invokeMethod(
                this, [this, text, name] { AddRow(text, name); }, Qt::QueuedConnection);
        }
        const int progress = range.Progress(address);
        QMetaObject::invokeMethod(
            this,
            [this, progress] { static_cast<QProgressBar*>(GetDlgItem(IDC_PROGRESS))->setValue(progress); },
            Qt::QueuedConnection);
        // Keeps the worker from queuing more than about a thousand progress calls a second to the
        // dialog.
        QThread::msleep(1);
    }
}

// The count is taken before the item joins the list, so the first row is numbered 1. The address
// must stay in column 1, since eventFilter reads the result from there.
void CEthernetSearchDlg::AddRow(const QString& address, const tagPlcName& name) {
    new QTreeWidgetItem(m_pList, {QString::number(m_pList->topLevelItemCount() + 1), address,
                                  m_fModelName ? m_fModelName(name.wModel) : QString(), name.strName,
                                  MacText(name.mac)});
}

void CEthernetSearchDlg::OnSearchFinished() {
    for (const int id : {IDC_SEARCH, IDC_BROADCAST, IDC_RANGE})
        GetDlgItem(id)->setEnabled(true);
}

bool CEthernetSearchDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pList->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (QTreeWidgetItem* item = m_pList->itemAt(at)) {
            m_strResult = item->text(1);
        } else {
            m_pList->clearSelection();
            m_pList->setCurrentItem(nullptr);
            m_strResult.clear();
            // Swallowed, so that the tree does not handle the press on empty space after the
            // selection and result were cleared.
            return true;
        }
    }
    return CScrollDialog::eventFilter(watched, event);
}

// Closes only when Wait answers true, as the worker may otherwise still use the dialog.
void CEthernetSearchDlg::OnOK() {
    if (m_thread.Wait())
        CScrollDialog::OnOK();
}

void CEthernetSearchDlg::OnCancel() {
    if (m_thread.Wait())
        CScrollDialog::OnCancel();
}
