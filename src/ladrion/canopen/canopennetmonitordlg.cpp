/*
 * Polls the controller for CANopen diagnostic values through a watch list and shows them in three
 * groups. StartMonitor sends the watch list, asks for the first values and starts the timer. Each
 * OnTimer asks again, and the answers come back through OnCommResult to ShowMonitorValues. A
 * failed write or read, or an answer without a bus load, ends in StopMonitor and a message.
 * m_bMonitoring gates this cycle, and m_nodeIds fixes both the registers asked for and the rows of
 * the state list.
 */
#include "ladrion/canopen/canopennetmonitordlg.h"

#include "ladrion/canopen/canopenonlinewidgets.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"
#include "platform/wait.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

CCanopenNetMonitorDlg::CCanopenNetMonitorDlg(QWidget* parent) : CCanopenOnlineDlg(IDD, parent) {

    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);

    auto* states = WithControlId(new QGroupBox(CanText("747"), client), IDC_STATES_GROUP);
    auto* statesLayout = new QGridLayout(states);
    m_pLoad = WithControlId(new CCanColourStatic(states), IDC_LOAD);
    m_pSyncLoad = WithControlId(new CCanColourStatic(states), IDC_SYNC_LOAD);
    for (CCanColourStatic* band : {m_pLoad, m_pSyncLoad}) {
        band->setMinimumWidth(90);
        band->setFrameShape(QFrame::Panel);
        band->setAlignment(Qt::AlignCenter);
    }
    statesLayout->addWidget(CanLabel(states, IDC_LOAD_LABEL, "750"), 0, 0);
    statesLayout->addWidget(m_pLoad, 0, 1);
    statesLayout->addWidget(CanLabel(states, IDC_SYNC_LABEL, "751"), 1, 0);
    statesLayout->addWidget(m_pSyncLoad, 1, 1);
    m_pStart = WithControlId(new QPushButton(CanText("754"), states), IDC_START);
    m_pStop = WithControlId(new CCanStopButton(CanText("755"), states), IDC_STOP);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pStart);
    buttons->addWidget(m_pStop);
    // Spans both load rows in the third column, so the buttons stand beside the two bands; the
    // state list below takes all three columns.
    statesLayout->addLayout(buttons, 0, 2, 2, 1);
    m_pStates = MakeCanReportList(states, IDC_STATES, {CanText("210557"), CanText("210703")});
    m_pStates->setMinimumHeight(150);
    statesLayout->addWidget(m_pStates, 2, 0, 1, 3);
    layout->addWidget(states);

    auto* emergencies = WithControlId(new QGroupBox(CanText("748"), client), IDC_EMCY_GROUP);
    auto* emergencyLayout = new QVBoxLayout(emergencies);
    m_pEmergencies = MakeCanReportList(
        emergencies, IDC_EMCY,
        {CanText("210980"), CanText("210557"), CanText("210981"), CanText("210982"), CanText("210983")});
    m_pEmergencies->setMinimumSize(600, 170);
    emergencyLayout->addWidget(m_pEmergencies);
    layout->addWidget(emergencies);

    auto* error = WithControlId(new QGroupBox(CanText("749"), client), IDC_ERROR_GROUP);
    auto* errorLayout = new QHBoxLayout(error);
    m_pFailNode = MakeCanReadOnlyEdit(error, IDC_FAIL_NODE);
    m_pFailStep = MakeCanReadOnlyEdit(error, IDC_FAIL_STEP);
    m_pFailCode = MakeCanReadOnlyEdit(error, IDC_FAIL_CODE);
    errorLayout->addWidget(CanLabel(error, IDC_NODE_LABEL, "3976000"));
    errorLayout->addWidget(m_pFailNode);
    errorLayout->addWidget(CanLabel(error, IDC_STEP_LABEL, "752"));
    errorLayout->addWidget(m_pFailStep);
    errorLayout->addWidget(CanLabel(error, IDC_CODE_LABEL, "753"));
    errorLayout->addWidget(m_pFailCode);
    layout->addWidget(error);
    client->resize(client->sizeHint());

    KeepColumnShares(m_pStates, {1.0 / 6, 1.0 / 2});
    // The five shares add up to 7 + 3 + 5 + 7 + 8 = 30 thirtieths, the whole width.
    KeepColumnShares(m_pEmergencies, {7.0 / 30, 3.0 / 30, 5.0 / 30, 7.0 / 30, 8.0 / 30});
    connect(m_pStart, &QPushButton::clicked, this, &CCanopenNetMonitorDlg::StartMonitor);
    connect(m_pStop, &QPushButton::clicked, this, &CCanopenNetMonitorDlg::StopMonitor);
}

bool CCanopenNetMonitorDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(CanText("210958"));
    m_pStart->show();
    m_pStop->hide();
    // The network is evaluated only here, so SetNetwork has to come before the dialog runs.
    // Without a network the node list stays empty and the synchronous load shows "--".
    if (m_pNetwork) {
        m_syncLoad = CalcSyncPdoLoad(*m_pNetwork);
        m_nodeIds = MonitorNodeIds(*m_pNetwork);
    }
    FillNodeList();
    ShowTexts();
    return true;
}

void CCanopenNetMonitorDlg::FillNodeList() {
    m_pStates->clear();
    // Row n belongs to m_nodeIds[n]. ShowMonitorValues writes the states by that index, so the
    // rows must keep this order.
    for (int id : m_nodeIds) {
        auto* item = new QTreeWidgetItem(m_pStates);
        item->setText(0, QString::number(id));
        item->setText(1, u"--"_qs);
    }
}

void CCanopenNetMonitorDlg::ShowTexts() {
    m_pLoad->setText(m_strLoad);
    m_pLoad->SetBandColour(m_loadColour);
    m_pSyncLoad->setText(m_syncLoad.text.isEmpty() ? u"--"_qs : m_syncLoad.text);
    m_pSyncLoad->SetBandColour(m_syncLoad.text.isEmpty() ? kIdleLoadColour : m_syncLoad.colour);
    m_pFailNode->setText(m_sdoError.node);
    m_pFailStep->setText(m_sdoError.step);
    m_pFailCode->setText(m_sdoError.code);
}

void CCanopenNetMonitorDlg::Report() {
    platform::MessageBoxByKey(u"210984"_qs, platform::MB_OK);
}

void CCanopenNetMonitorDlg::StartMonitor() {
    if (m_bMonitoring)
        return;
    if (!CanControllerReachable()) {
        Report();
        return;
    }
    // Set before anything is sent, because StopMonitor returns at once without it and a reported
    // failure could then not end the cycle.
    m_bMonitoring = true;
    m_pStart->hide();
    m_pStop->show();
    SendDiagWatchList(*m_pBuffer, MonitorRegisters(m_nodeIds), this);
    // The first read goes out at once instead of waiting for a timer tick; later ticks read
    // through the same buffer.
    CommLink().ReadWatchElemValue(m_pBuffer.get(), this);
    m_pTimer->start();
}

// A second call returns at once, so the button and the failure paths may all call this. Only the
// measured load goes back to "--"; states, emergencies and the SDO error keep their last values.
void CCanopenNetMonitorDlg::StopMonitor() {
    if (!m_bMonitoring)
        return;
    m_bMonitoring = false;
    m_strLoad = u"--"_qs;
    m_pTimer->stop();
    platform::WaitMs(100);
    m_loadColour = kIdleLoadColour;
    m_pStart->show();
    m_pStop->hide();
    ShowTexts();
}

void CCanopenNetMonitorDlg::OnTimer() {
    if (m_bMonitoring)
        CommLink().ReadWatchElemValue(m_pBuffer.get(), this);
}

// A successful write of the watch list needs no action, since StartMonitor has already asked for
// the values. On failure StopMonitor comes before Report, so the timer is stopped before the
// message appears.
void CCanopenNetMonitorDlg::OnCommResult(int result, int command) {
    if (command == kWatchWritten) {
        if (result != COMM_RESULT_DONE) {
            StopMonitor();
            Report();
        }
    } else if (command == kValuesRead) {
        if (result == COMM_RESULT_DONE) {
            CSoftAddrMap values;
            m_pBuffer->ReadMonitBuf(values);
            ShowMonitorValues(values);
        } else {
            StopMonitor();
            Report();
        }
    }
}

void CCanopenNetMonitorDlg::ShowMonitorValues(const CSoftAddrMap& map) {
    const MonitorValues values = DecodeMonitorValues(map, m_nodeIds);
    if (!values.hasLoad) {
        StopMonitor();
        Report();
        return;
    }
    // A load of 37 gives "37%": only %1 is a placeholder, the last percent sign is plain text.
    m_strLoad = u"%1%"_qs.arg(values.load);
    m_loadColour = BusLoadColour(values.load);
    // Successive reads can return the same emergency, so a row is added only when node or code
    // differs from the last one listed. Node 5 with one code read ten times makes one row; node 5,
    // then 6, then 5 again makes three. Stopping does not reset the two remembered fields, so a
    // restart does not list the same emergency again.
    if (const std::optional<CanEmergency>& emergency = values.emergency;
        emergency && (emergency->node != m_nLastEmcyNode || emergency->code != m_nLastEmcyCode)) {
        m_nLastEmcyNode = emergency->node;
        m_nLastEmcyCode = emergency->code;
        // Row 0 is the oldest entry. It goes before the new one is appended, so the list holds 8
        // rows at most.
        if (m_pEmergencies->topLevelItemCount() >= kMaxEmergencies)
            delete m_pEmergencies->takeTopLevelItem(0);
        auto* item = new QTreeWidgetItem(m_pEmergencies);
        item->setText(0, EmergencyTimeText());
        item->setText(1, QString::number(emergency->node));
        item->setText(2, emergency->codeText);
        item->setText(3, emergency->errorRegister);
        item->setText(4, emergency->manufacturer);
    }
    m_sdoError = values.sdoError;
    // A state without a value leaves the former text of its row in place.
    for (int row = 0; row < values.states.size() && row < m_pStates->topLevelItemCount(); ++row)
        if (values.states[row])
            m_pStates->topLevelItem(row)->setText(1, *values.states[row]);
    // Values can be shown while monitoring is off; the load then returns to its idle look, while
    // the other values stay.
    if (!m_bMonitoring) {
        m_strLoad = u"--"_qs;
        m_loadColour = kIdleLoadColour;
    }
    ShowTexts();
}
