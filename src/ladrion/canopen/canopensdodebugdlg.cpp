/*
 * Runs the SDO and diagnosis tool: a one-second timer reads a list of watched registers, and each
 * answer updates the dialog. Node, index and subindex form a chain in which each choice reloads
 * what depends on it, ending in the data type and the button states. A request is written to
 * registers, then m_pending switches the watch list from diagnosis to the request's status until
 * an answer or a timeout ends it. While a request is pending, the diagnosis fields stand still. A
 * communication error stops the monitoring.
 */
#include "ladrion/canopen/canopensdodebugdlg.h"

#include "ladrion/canopen/canopendiag.h"
#include "ladrion/canopen/canopenonlinewidgets.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"
#include "platform/wait.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QPushButton* Button(QWidget* parent, int id, const char* key) {
    return WithControlId(new QPushButton(CanText(key), parent), id);
}

QComboBox* Combo(QWidget* parent, int id) {
    auto* combo = WithControlId(new QComboBox(parent), id);
    combo->setMinimumWidth(90);
    return combo;
}

} // namespace

CCanopenSdoDebugDlg::CCanopenSdoDebugDlg(QWidget* parent) : CCanopenOnlineDlg(IDD, parent) {

    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* top = new QHBoxLayout;
    m_pNode = Combo(client, IDC_NODE);
    m_pStart = Button(client, IDC_START, "754");
    m_pStop = WithControlId(new CCanStopButton(CanText("755"), client), IDC_STOP);
    top->addWidget(CanLabel(client, 2388, "3976002"));
    top->addWidget(m_pNode);
    top->addWidget(m_pStart);
    top->addWidget(m_pStop);
    top->addStretch();
    layout->addLayout(top);

    auto* diagnosis = WithControlId(new QGroupBox(CanText("759"), client), 2158);
    auto* diagnosisLayout = new QGridLayout(diagnosis);
    m_pState = MakeCanReadOnlyEdit(diagnosis, IDC_STATE);
    m_pStep = MakeCanReadOnlyEdit(diagnosis, IDC_STEP);
    m_pDiagnosis = MakeCanReadOnlyEdit(diagnosis, IDC_DIAGNOSIS);
    diagnosisLayout->addWidget(CanLabel(diagnosis, 2389, "756"), 0, 0);
    diagnosisLayout->addWidget(m_pState, 0, 1);
    diagnosisLayout->addWidget(CanLabel(diagnosis, 2390, "757"), 0, 2);
    diagnosisLayout->addWidget(m_pStep, 0, 3);
    diagnosisLayout->addWidget(CanLabel(diagnosis, 2391, "758"), 1, 0);
    diagnosisLayout->addWidget(m_pDiagnosis, 1, 1, 1, 3);
    diagnosisLayout->addWidget(CanLabel(diagnosis, 2392, "748"), 2, 0, 1, 4);
    m_pEmergencies = MakeCanReportList(
        diagnosis, IDC_EMCY, {CanText("210980"), CanText("210981"), CanText("210982"), CanText("210983")});
    m_pEmergencies->setMinimumSize(560, 120);
    diagnosisLayout->addWidget(m_pEmergencies, 3, 0, 1, 4);
    layout->addWidget(diagnosis);

    auto* nmt = WithControlId(new QGroupBox(CanText("760"), client), 2159);
    auto* nmtLayout = new QHBoxLayout(nmt);
    const std::pair<int, const char*> nmtButtons[] = {{IDC_NMT_START, "762"},
                                                      {IDC_NMT_STOP, "763"},
                                                      {IDC_NMT_PREOP, "210986"},
                                                      {IDC_NMT_RESET, "764"},
                                                      {IDC_NMT_RESET_COMM, "765"}};
    // Codes are handed out by counting up from kNmtStart, so the order of nmtButtons must match
    // the order of the NMT codes. Inserting a button in the middle shifts the codes of those after
    // it.
    int code = kNmtStart;
    for (const auto& [id, key] : nmtButtons) {
        QPushButton* button = Button(nmt, id, key);
        nmtLayout->addWidget(button);
        m_nmtButtons.append(button);
        // The code is captured by value, so each button keeps its own number although the variable
        // goes on counting.
        connect(button, &QPushButton::clicked, this, [this, code] { SendNmtCommand(code); });
        ++code;
    }
    layout->addWidget(nmt);

    auto* sdo = WithControlId(new QGroupBox(CanText("761"), client), 2160);
    auto* sdoLayout = new QGridLayout(sdo);
    m_pIndex = Combo(sdo, IDC_INDEX);
    m_pSub = Combo(sdo, IDC_SUB);
    m_pType = MakeCanReadOnlyEdit(sdo, IDC_TYPE);
    m_pValue = WithControlId(new QLineEdit(sdo), IDC_VALUE);
    m_pFormat = Combo(sdo, IDC_FORMAT);
    m_pRead = Button(sdo, IDC_READ, "768");
    m_pWrite = Button(sdo, IDC_WRITE, "769");
    QPushButton* clear = Button(sdo, IDC_CLEAR, "770");
    sdoLayout->addWidget(CanLabel(sdo, 2393, "766"), 0, 0);
    sdoLayout->addWidget(m_pIndex, 0, 1);
    sdoLayout->addWidget(CanLabel(sdo, 2394, "767"), 0, 2);
    sdoLayout->addWidget(m_pSub, 0, 3);
    sdoLayout->addWidget(CanLabel(sdo, 2395, "379"), 0, 4);
    sdoLayout->addWidget(m_pType, 0, 5);
    sdoLayout->addWidget(CanLabel(sdo, 2396, "45"), 1, 0);
    sdoLayout->addWidget(m_pValue, 1, 1, 1, 3);
    sdoLayout->addWidget(m_pFormat, 1, 4, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pRead);
    buttons->addWidget(m_pWrite);
    buttons->addWidget(clear);
    buttons->addStretch();
    sdoLayout->addLayout(buttons, 2, 0, 1, 6);
    sdoLayout->addWidget(CanLabel(sdo, 2397, "771"), 3, 0, 1, 6);
    m_pResults = WithControlId(new QListWidget(sdo), IDC_RESULTS);
    m_pResults->setMinimumHeight(110);
    sdoLayout->addWidget(m_pResults, 4, 0, 1, 6);
    layout->addWidget(sdo);
    client->resize(client->sizeHint());

    // The shares add up to the full width: 9 + 5 + 7 + 9 = 30.
    KeepColumnShares(m_pEmergencies, {9.0 / 30, 5.0 / 30, 7.0 / 30, 9.0 / 30});
    connect(m_pStart, &QPushButton::clicked, this, &CCanopenSdoDebugDlg::StartMonitor);
    connect(m_pStop, &QPushButton::clicked, this, &CCanopenSdoDebugDlg::StopMonitor);
    connect(m_pRead, &QPushButton::clicked, this, &CCanopenSdoDebugDlg::ReadSdo);
    connect(m_pWrite, &QPushButton::clicked, this, &CCanopenSdoDebugDlg::WriteSdo);
    connect(clear, &QPushButton::clicked, m_pResults, &QListWidget::clear);
    // Everything shown belongs to the previous node, so it is cleared before the new node's
    // objects are loaded. The watch list itself follows at the next timer tick, when SetWatchMode
    // sees the other node.
    connect(m_pNode, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (text == m_strNode)
            return;
        m_strNode = text;
        m_pState->setText(u"--"_qs);
        m_pStep->clear();
        m_pDiagnosis->clear();
        m_pEmergencies->clear();
        LoadNodeObjects();
    });
    connect(m_pIndex, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (text != m_strIndex) {
            m_strIndex = text;
            LoadSubIndices();
        }
    });
    connect(m_pSub, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (text != m_strSub) {
            m_strSub = text;
            ShowDataType();
        }
    });
    // An index below 0 comes from an emptied combo box and is ignored.
    connect(m_pFormat, &QComboBox::currentIndexChanged, this, [this](int format) {
        if (format == m_nFormat || format < 0)
            return;
        // Set before the conversion, because Decimal() has to answer for the new format, into
        // which the typed text is converted.
        m_nFormat = format;
        m_pValue->setText(ConvertSdoValue(m_pValue->text(), Decimal(), m_nTypeCode));
    });
}

bool CCanopenSdoDebugDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(CanText("210957"));
    {
        // Without the blocker, filling the list would fire the format handler and run a conversion
        // on the value field.
        const QSignalBlocker block(m_pFormat);
        m_pFormat->clear();
        m_pFormat->addItems({CanText("210515"), CanText("210514")});
        m_pFormat->setCurrentIndex(0);
        m_nFormat = 0;
    }
    m_pStart->show();
    m_pStop->hide();
    EnableNmtButtons(false);
    m_pRead->setEnabled(false);
    m_pWrite->setEnabled(false);
    m_pState->setText(u"--"_qs);
    {
        // Blocked so that adding the first node does not load its objects; they are loaded once
        // below, after m_strNode is set.
        const QSignalBlocker block(m_pNode);
        m_pNode->clear();
        if (m_pNetwork)
            for (const tagCanSlave& slave : m_pNetwork->lstSlaves)
                m_pNode->addItem(QString::number(slave.byNodeId));
    }
    // A network without slaves leaves nothing to monitor, so the start button stays off.
    m_pStart->setEnabled(m_pNode->count() > 0);
    if (m_pNode->count() > 0) {
        m_pNode->setCurrentIndex(0);
        m_strNode = m_pNode->currentText();
        LoadNodeObjects();
    }
    return true;
}

// Gives 0 when the list is empty, which ShowDiagnosis takes as no node.
int CCanopenSdoDebugDlg::SelectedNode() const {
    return m_pNode->currentText().toInt();
}

bool CCanopenSdoDebugDlg::Decimal() const {
    // Entry 1 of the format list is the decimal one.
    return m_nFormat == 1;
}

void CCanopenSdoDebugDlg::LoadNodeObjects() {
    // Starts from an empty profile, so a slave without an EDS file, or a node that is not found,
    // shows no objects instead of those of the node before.
    m_eds = CEdsProfile();
    if (m_pNetwork)
        for (const tagCanSlave& slave : m_pNetwork->lstSlaves)
            if (slave.byNodeId == SelectedNode() && !slave.strEdsFile.isEmpty()) {
                m_eds = CEdsProfile(EsiLibraryFile(theApp.GetPublicPath(), slave.strEdsFile));
                break;
            }
    {
        // Clearing and refilling would otherwise run the index and subindex handlers against
        // half-loaded lists. The remembered texts are reset too, since the new node may offer the
        // same index with another type.
        const QSignalBlocker blockIndex(m_pIndex);
        const QSignalBlocker blockSub(m_pSub);
        m_pIndex->clear();
        m_pSub->clear();
        m_strIndex.clear();
        m_strSub.clear();
        m_pType->clear();
        m_nTypeCode = 0;
        m_pIndex->addItems(EdsObjectIndices(m_eds));
    }
    if (m_pIndex->count() > 0) {
        m_pIndex->setCurrentIndex(0);
        m_strIndex = m_pIndex->currentText();
        LoadSubIndices();
    }
    // Needed when the object list is empty: LoadSubIndices is then skipped and nothing else would
    // switch the read and write buttons off.
    UpdateSdoButtons();
}

void CCanopenSdoDebugDlg::LoadSubIndices() {
    {
        const QSignalBlocker block(m_pSub);
        m_pSub->clear();
        m_pSub->addItems(EdsSubIndices(m_eds, m_strIndex));
        // An index without subindices leaves no selection and an empty m_strSub.
        m_pSub->setCurrentIndex(m_pSub->count() ? 0 : -1);
        m_strSub = m_pSub->currentText();
    }
    ShowDataType();
}

void CCanopenSdoDebugDlg::ShowDataType() {
    m_nTypeCode = EdsObjectType(m_eds, m_strIndex, m_strSub);
    m_pType->setText(SdoTypeName(m_nTypeCode));
    UpdateSdoButtons();
}

// Bit 1 of the access value allows reading and bit 2 writing, so 3 enables both buttons and 1 only
// Read. Neither is enabled unless monitoring runs, whatever the object allows.
void CCanopenSdoDebugDlg::UpdateSdoButtons() {
    const int access = m_strIndex.isEmpty() ? 0 : EdsObjectAccess(m_eds, m_strIndex, m_strSub);
    m_pRead->setEnabled(m_bMonitoring && (access & 1));
    m_pWrite->setEnabled(m_bMonitoring && (access & 2));
}

void CCanopenSdoDebugDlg::EnableNmtButtons(bool on) {
    for (QPushButton* button : m_nmtButtons)
        button->setEnabled(on);
}

void CCanopenSdoDebugDlg::StartMonitor() {
    if (m_bMonitoring)
        return;
    if (!CanControllerReachable()) {
        platform::MessageBoxByKey(u"210984"_qs, platform::MB_OK);
        return;
    }
    // Set before UpdateSdoButtons, which enables nothing while this flag is off.
    m_bMonitoring = true;
    m_pending = Pending::None;
    m_pStart->hide();
    m_pStop->show();
    // NMT commands stay disabled if the master is configured to refuse access while running; SDO
    // reading and writing do not depend on that setting.
    EnableNmtButtons(!(m_pNetwork && m_pNetwork->master.bNoAccessWhileRunning));
    UpdateSdoButtons();
    SetWatchMode(0);
    // The first read is asked for at once, so the display need not wait a second for the first
    // tick.
    CommLink().ReadWatchElemValue(m_pBuffer.get(), this);
    m_pTimer->start();
}

void CCanopenSdoDebugDlg::StopMonitor() {
    if (!m_bMonitoring)
        return;
    // Cleared first, so a tick or a second call that arrives during the steps below returns at
    // once. A request still waiting for its answer is dropped without a result line.
    m_bMonitoring = false;
    m_pending = Pending::None;
    m_pTimer->stop();
    platform::WaitMs(100);
    m_pStart->show();
    m_pStop->hide();
    EnableNmtButtons(false);
    m_pRead->setEnabled(false);
    m_pWrite->setEnabled(false);
}

// Picks the watch list by what is pending and asks for its values; the answer comes later through
// OnCommResult. Once ShowStatus has ended a request, this is what brings the diagnosis list back.
void CCanopenSdoDebugDlg::OnTimer() {
    if (!m_bMonitoring)
        return;
    SetWatchMode(m_pending == Pending::Read ? 1 : m_pending == Pending::Write ? 2 : 0);
    CommLink().ReadWatchElemValue(m_pBuffer.get(), this);
}

void CCanopenSdoDebugDlg::SetWatchMode(int mode) {
    const int node = SelectedNode();
    // The list is sent only when it changes. In diagnosis mode that includes the node: going from
    // node 5 to 6 in mode 0 passes both tests and sends a new list, while staying on 5 returns
    // here.
    if (mode == m_nWatchMode) {
        if (mode != 0 || node == m_nWatchNode)
            return;
    }
    // The emergency history belongs to one node and is dropped with it. Returning to mode 0 after
    // an SDO request on the same node keeps the history.
    if (mode == 0 && node != m_nWatchNode) {
        m_nWatchNode = node;
        m_nLastEmcyCode = 0;
        m_pEmergencies->clear();
    }
    m_nWatchMode = mode;
    SendDiagWatchList(*m_pBuffer, SdoWatchRegisters(mode, node), this);
}

void CCanopenSdoDebugDlg::OnCommResult(int result, int command) {
    if (command != kWatchWritten && command != kValuesRead)
        return;
    // Any failure of the watch write or the read ends monitoring, so a lost connection gives one
    // line instead of one every second.
    if (result != COMM_RESULT_DONE) {
        StopMonitor();
        AddResultLine(CanText("210984"));
        return;
    }
    // A successful kWatchWritten needs no action, since the values arrive with the read that
    // follows.
    if (command == kValuesRead) {
        CSoftAddrMap values;
        m_pBuffer->ReadMonitBuf(values);
        ShowSdoValues(values);
    }
}

void CCanopenSdoDebugDlg::ShowSdoValues(const CSoftAddrMap& values) {
    // The pending request decides how an answer is read, matching the choice of list in OnTimer.
    if (m_pending == Pending::None)
        ShowDiagnosis(values);
    else
        ShowStatus(values);
}

void CCanopenSdoDebugDlg::ShowDiagnosis(const CSoftAddrMap& values) {
    const int node = SelectedNode();
    if (node <= 0)
        return;
    // Each node has its own state register: node 5 is read from D7805.
    const std::optional<QString> state = DiagValue(values, u"D%1"_qs.arg(7800 + node));
    // If the register is not among the values, the display stays as it was. A register that is
    // present but blank counts as a failed connection and stops monitoring below.
    if (!state)
        return;
    if (state->trimmed().isEmpty()) {
        StopMonitor();
        AddResultLine(CanText("210984"));
        return;
    }
    m_pState->setText(NmtStateText(*state));
    // A state of 255 marks the node as offline, which makes the NMT and SDO commands refuse until
    // a later diagnosis shows another state.
    m_bOffline = DiagNumber(*state) == 255;
    m_pStep->clear();
    // SD366 is one register for the whole network, so its step is shown only while SD365 holds the
    // selected node's number.
    if (DiagNumber(DiagValue(values, u"SD365"_qs).value_or(QString())) == node)
        m_pStep->setText(DiagValue(values, u"SD366"_qs).value_or(QString()));
    m_pDiagnosis->clear();
    const std::optional<CanEmergency> emergency = ReadEmergency(values);
    if (!emergency || emergency->node != node)
        return;
    m_pDiagnosis->setText(CanText("210981") + u": "_qs + emergency->codeText);
    // The same emergency comes back with every read, so only a change of code adds a row. Codes A,
    // A, B, A over four reads give three rows.
    if (emergency->code == m_nLastEmcyCode)
        return;
    m_nLastEmcyCode = emergency->code;
    // At the limit the oldest row goes first. takeTopLevelItem hands the item over to the caller,
    // so it has to be deleted here.
    if (m_pEmergencies->topLevelItemCount() >= kMaxEmergencies)
        delete m_pEmergencies->takeTopLevelItem(0);
    auto* item = new QTreeWidgetItem(m_pEmergencies);
    item->setText(0, EmergencyTimeText());
    item->setText(1, emergency->codeText);
    item->setText(2, emergency->errorRegister);
    item->setText(3, emergency->manufacturer);
}

void CCanopenSdoDebugDlg::ShowStatus(const CSoftAddrMap& values) {
    const int timeout = m_pNetwork ? m_pNetwork->master.wSdoTimeout : 0;
    // The SDO timeout gets one timer period on top, because answers are only seen once per tick.
    // With a timeout of 500 a request counts as late after more than 1500 ms, and with no network
    // after more than 1000.
    const bool late = platform::WaitClockNow() - m_requestTime > timeout + kTimerMs;
    const SdoStatus status = DecodeSdoStatus(values, late);
    // Not answered yet: m_pending stays set and the next tick looks again.
    if (!status.answered)
        return;
    const bool read = m_pending == Pending::Read;
    const char* key = read ? (status.ok ? "210554" : "210556") : (status.ok ? "210555" : "210553");
    // The result line gives the size in bits, so a two-byte type shows 16.
    const int bits = SdoTypeBytes(m_nTypeCode) * 8;
    QString line = CanText(key) + u": "_qs + CanText("3976004") + u' ' + m_pNode->currentText() + u", "_qs +
                   CanText("3976005") + u" 0x"_qs + m_pIndex->currentText() + u", "_qs + CanText("3976006") +
                   u" 0x"_qs + m_pSub->currentText().rightJustified(2, u'0') + u", "_qs + CanText("210937") +
                   u' ' + QString::number(bits);
    if (status.ok) {
        line += u", "_qs + CanText("210942") + u": 0x"_qs + status.value + u'.';
        // The result line always shows the value as received, in hexadecimal, while the edit field
        // follows the chosen format. A failed read clears the field so that no old value looks
        // like the answer.
        if (read)
            m_pValue->setText(FormatSdoValue(status.value, Decimal(), m_nTypeCode));
    } else {
        line += u", "_qs + CanText("210981") + u": 0x"_qs + status.value + u'.';
        if (read)
            m_pValue->clear();
    }
    AddResultLine(line);
    // Frees the tool for the next request; until now ReadSdo and WriteSdo ignored clicks.
    m_pending = Pending::None;
}

// Writes the registers one by one in the given order and waits for each. It stops at the first
// failure, and registers written before that keep their new values.
bool CCanopenSdoDebugDlg::WriteRegisters(const RegisterWrites& writes) {
    for (const auto& [name, value] : writes) {
        CSoftAddrMap map;
        auto* entry = new tagSoftAddr(name, 0, QString(), ZQM_DATA_INT, 0);
        entry->m_strValue = value;
        map.AddElem(entry->GetKey(), entry);
        map.OctToDec();
        if (CommLink().WriteElemValueWait(map) != COMM_RESULT_DONE)
            return false;
        // The timeout in ShowStatus counts from the moment SD361 has been written, so time spent
        // on the registers before it does not shorten the wait.
        if (name == u"SD361")
            m_requestTime = platform::WaitClockNow();
    }
    return true;
}

void CCanopenSdoDebugDlg::SendNmtCommand(int code) {
    if (m_bOffline) {
        platform::MessageBoxByKey(u"210987"_qs, platform::MB_OK);
        return;
    }
    // The success line says only that the registers were written; whether the slave changed its
    // state shows up in a later diagnosis.
    AddResultLine(CanText(WriteRegisters(NmtRequest(SelectedNode(), code)) ? "3976001" : "210989"));
}

void CCanopenSdoDebugDlg::ReadSdo() {
    // One request at a time, because both kinds share m_pending and the request time.
    if (m_pending != Pending::None)
        return;
    if (m_bOffline) {
        platform::MessageBoxByKey(u"210987"_qs, platform::MB_OK);
        return;
    }
    if (!(EdsObjectAccess(m_eds, m_strIndex, m_strSub) & 1)) {
        platform::MessageBoxByKey(u"210990"_qs, platform::MB_OK);
        return;
    }
    if (!IsSdoType(m_nTypeCode)) {
        platform::MessageBoxByKey(u"210991"_qs, platform::MB_OK);
        return;
    }
    if (!WriteRegisters(SdoReadRequest(SelectedNode(), m_strIndex, m_strSub, m_nTypeCode))) {
        AddResultLine(CanText("210556"));
        return;
    }
    // Set only after all registers were written, so a failed request leaves the tool in diagnosis
    // mode. The status list is sent right away instead of at the next tick.
    m_pending = Pending::Read;
    SetWatchMode(1);
}

void CCanopenSdoDebugDlg::WriteSdo() {
    if (m_pending != Pending::None)
        return;
    if (m_bOffline) {
        platform::MessageBoxByKey(u"210987"_qs, platform::MB_OK);
        return;
    }
    // An empty field gets the focus without a message, and nothing is sent.
    if (m_pValue->text().trimmed().isEmpty()) {
        m_pValue->setFocus();
        return;
    }
    if (!(EdsObjectAccess(m_eds, m_strIndex, m_strSub) & 2)) {
        platform::MessageBoxByKey(u"210992"_qs, platform::MB_OK);
        return;
    }
    const QString section = EdsObjectSection(m_eds, m_strIndex, m_strSub);
    // The type is taken from the EDS section again rather than from m_nTypeCode, together with the
    // limits used below.
    const int code = int(m_eds.Number(section, u"DataType"_qs));
    if (!IsSdoType(code)) {
        platform::MessageBoxByKey(u"210991"_qs, platform::MB_OK);
        return;
    }
    const SdoValueCheck check =
        CheckSdoValue(m_pValue->text(), Decimal(), code, m_eds.Text(section, u"LowLimit"_qs),
                      m_eds.Text(section, u"HighLimit"_qs));
    // Refuses the value and names the lowest and highest one allowed, before any register is
    // touched.
    if (!check.inRange) {
        RefuseCanField(m_pValue, "210552", check.lowest, check.highest);
        return;
    }
    // What is sent is the value the check returned, not the text as typed.
    if (!WriteRegisters(SdoWriteRequest(SelectedNode(), m_strIndex, m_strSub, code, check.value))) {
        AddResultLine(CanText("210553"));
        return;
    }
    m_pending = Pending::Write;
    SetWatchMode(2);
}

void CCanopenSdoDebugDlg::AddResultLine(const QString& text) {
    m_pResults->addItem(text);
    m_pResults->scrollToBottom();
    // Selects the newest line, whose row is the count minus one.
    m_pResults->setCurrentRow(m_pResults->count() - 1);
}
