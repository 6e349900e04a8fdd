/*
 * Runs two module dialogs that work on values of their own and write to the caller's module only
 * after an accepted OK. The RS-485 dialog edits a full copy of the module; the protocol dialogs it
 * opens write straight into blocks of that copy, so its Cancel drops their changes too. The
 * Profibus dialog holds just two numbers and checks the buffer start against the register range it
 * read on opening.
 */
#include "ladrion/sysblock/commmoduledlgs.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// Without a module the dialog edits a default-constructed copy that OnOK stores nowhere, so the
// other methods can use m_copy with no null test.
CComm485Dlg::CComm485Dlg(CCommSerial* module, QWidget* parent)
    : CScrollDialog(IDD, parent), m_pModule(module), m_copy(module ? *module : CCommSerial()) {
    QWidget* client = GetClient();
    auto* box = new QGroupBox(client);
    auto* grid = new QGridLayout(box);
    // The position in this table is both the value stored in nMode and the index in m_radios, so
    // reordering the entries would change the meaning of stored modules.
    const std::pair<int, const char*> radios[] = {
        {IDC_NONE, "3970005"}, {IDC_FREEPORT, "3970006"}, {IDC_MODBUS, "3970007"}};
    for (int i = 0; i < 3; ++i) {
        auto* radio = WithControlId(new QRadioButton(SysText(radios[i].second), box), radios[i].first);
        grid->addWidget(radio, i, 0);
        m_radios << radio;
    }
    m_pFreePort = WithControlId(new QPushButton(SysText("3970008"), box), IDC_FREEPORT_SETTING);
    m_pModbus = WithControlId(new QPushButton(SysText("3970009"), box), IDC_MODBUS_SETTING);
    grid->addWidget(m_pFreePort, 1, 1);
    grid->addWidget(m_pModbus, 2, 1);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(box);
    layout->addStretch();
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint().expandedTo(QSize(360, 180)));

    // clicked is not emitted by setChecked, so OnInitDialog has to call EnableButtons itself for
    // the stored protocol.
    connect(m_radios[0], &QRadioButton::clicked, this, [this] { EnableButtons(0); });
    connect(m_radios[1], &QRadioButton::clicked, this, [this] { EnableButtons(1); });
    connect(m_radios[2], &QRadioButton::clicked, this, [this] { EnableButtons(2); });
    connect(m_pFreePort, &QPushButton::clicked, this,
            [this] { OpenBlock(dialogkey::kFreePort, m_copy.freePort); });
    connect(m_pModbus, &QPushButton::clicked, this, [this] { OpenBlock(dialogkey::kModbus, m_copy.modbus); });
}

bool CComm485Dlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(SysText("3970010"));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(SysText("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(SysText("63"));
    const int protocol = m_copy.nMode;
    // A stored mode of 2 is kept, while 7 becomes -1. Unless the user then picks a protocol, OnOK
    // leaves the 7 in place.
    m_nProtocol = protocol >= 0 && protocol <= 2 ? protocol : -1;
    DoDataExchange(false);
    // A protocol this dialog does not know leaves the buttons as the template has them.
    if (m_nProtocol >= 0)
        EnableButtons(m_nProtocol);
    return true;
}

bool CComm485Dlg::DoDataExchange(bool saveAndValidate) {
    return CDataExchange(saveAndValidate).Radio(m_radios, m_nProtocol).Ok();
}

// Protocol 0 turns both buttons off. A block whose button is off stays in m_copy and is still
// stored on OK.
void CComm485Dlg::EnableButtons(int protocol) {
    m_pFreePort->setEnabled(protocol == 1);
    m_pModbus->setEnabled(protocol == 2);
}

// The block must belong to m_copy: the protocol dialog gets its address, and changes made directly
// in the module's own block would survive a Cancel here.
void CComm485Dlg::OpenBlock(const QString& key, tagSerialPortSetting& block) {
    // The protocol dialog writes the block on its own OK; its answer does not matter here.
    DialogArgs args;
    args.mode = kPort;
    args.record = &block;
    OpenRegisteredDialog(key, args);
}

void CComm485Dlg::OnOK() {
    if (!DoDataExchange(true))
        return;
    if (m_nProtocol >= 0)
        m_copy.nMode = m_nProtocol;
    // The whole record is assigned at once, so the mode and both port blocks reach the module
    // together.
    if (m_pModule)
        *m_pModule = m_copy;
    CScrollDialog::OnOK();
}

// The module is read in OnInitDialog and written in OnOK through this pointer, so it must outlive
// the dialog; null is allowed.
CProfiBusComm::CProfiBusComm(CCommProfibus* module, QWidget* parent)
    : CScrollDialog(IDD, parent), m_pModule(module) {
    QWidget* client = GetClient();
    auto* grid = new QGridLayout;
    const auto digits = [client](int id) {
        auto* edit = WithControlId(new QLineEdit(client), id);
        // The validator bars signs and letters but accepts an empty field and any number of
        // digits, so limits are left to DoDataExchange and OnOK.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_qs), edit));
        return edit;
    };
    grid->addWidget(WithControlId(new QLabel(client), IDC_ID_LABEL), 0, 0);
    m_pId = digits(IDC_ID);
    grid->addWidget(m_pId, 0, 1);
    grid->addWidget(WithControlId(new QLabel(client), IDC_START_LABEL), 1, 0);
    m_pStart = digits(IDC_START);
    grid->addWidget(m_pStart, 1, 1);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint().expandedTo(QSize(320, 130)));
}

bool CProfiBusComm::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    if (m_pModule) {
        m_nId = m_pModule->wId;
        m_nStart = m_pModule->wBFMElem;
    }
    const CDataManageCenter* hub = theApp.GetDataCenter();
    if (IHardwareDobrin* hardware = hub ? hub->GetHardwareDobrin() : nullptr) {
        int base = 10;
        hardware->GetSoftElementRange(u"D"_qs, 10, m_nFirst, m_nLast, base);
        m_bHasRange = true;
        setWindowTitle(SysText("430"));
        static_cast<QLabel*>(GetDlgItem(IDC_ID_LABEL))->setText(SysText("431"));
        static_cast<QLabel*>(GetDlgItem(IDC_START_LABEL))->setText(SysText("432"));
        static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(SysText("62"));
        static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(SysText("63"));
    }
    DoDataExchange(false);
    return true;
}

// The start gets no bounds here because its limits depend on the model; OnOK tests them after the
// exchange.
bool CProfiBusComm::DoDataExchange(bool saveAndValidate) {
    return CDataExchange(saveAndValidate).Number(m_pId, m_nId, 0, 3).Number(m_pStart, m_nStart).Ok();
}

void CProfiBusComm::OnOK() {
    if (!DoDataExchange(true))
        return;
    // The buffer must lie inside the model's D registers (a start too large for the record neither fits).
    const qint64 highest = qMin<qint64>(qint64(m_nLast) - (kBufferWords - 1), 0xFFFF);
    // With m_nLast at 7999 the highest start is 7999 - 74 = 7925, as the buffer then fills 7925 to
    // 7999. The cap of 0xFFFF keeps the start within the 16 bits of wBFMElem.
    if (m_bHasRange && (m_nStart < m_nFirst || m_nStart > highest)) {
        RefuseField(m_pStart, QString(), "210689", m_nFirst, m_nLast - (kBufferWords - 1), int(kBufferWords));
        return;
    }
    if (m_pModule) {
        m_pModule->wId = quint16(m_nId);
        m_pModule->wBFMElem = quint16(m_nStart);
    }
    CScrollDialog::OnOK();
}
