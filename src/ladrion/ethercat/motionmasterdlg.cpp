/*
 * Edits the motion master's settings through working copies, so that Cancel leaves the record as
 * it was. The constructor builds the controls without captions; OnInitDialog adds the texts,
 * copies the record into members and hides or disables what the model does not support.
 * DoDataExchange moves values between members and controls and checks the input, and OnOK writes
 * the record only after that has succeeded. Cycle, options and checks are matched by position, so
 * their arrays must keep the same order.
 */
#include "ladrion/ethercat/motionmasterdlg.h"

#include "ladrion/shell/sheetseam.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/languagetext.h"
#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The options' bits, in the order of their checks.
constexpr std::array<quint8, 3> kOptionBits{1, 2, 4};

} // namespace

CMotionMasterDlg::CMotionMasterDlg(tagEtherCATSetting& setting, QWidget* parent)
    : CScrollDialog(IDD, parent), m_setting(setting) {
    QWidget* client = GetClient();
    auto* grid = new QGridLayout;
    const auto label = [&](int id, int row) {
        grid->addWidget(WithControlId(new QLabel(client), id), row, 0);
    };
    const auto unit = [&](int id, const QString& text, int row) {
        grid->addWidget(WithControlId(new QLabel(text, client), id), row, 2);
    };
    label(IDC_NAME_LABEL, 0);
    grid->addWidget(m_pName = WithControlId(new QLineEdit(client), IDC_NAME), 0, 1);
    label(IDC_MODEL_LABEL, 1);
    grid->addWidget(m_pModel = WithControlId(new QLineEdit(client), IDC_MODEL), 1, 1);
    m_pModel->setReadOnly(true);
    label(IDC_ENABLE_LABEL, 2);
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_pDisabled = WithControlId(new QRadioButton(client), IDC_DISABLED));
    radios->addWidget(m_pEnabled = WithControlId(new QRadioButton(client), IDC_ENABLED));
    radios->addStretch();
    grid->addLayout(radios, 2, 1);
    label(IDC_CYCLE_LABEL, 3);
    grid->addWidget(m_pCycle = WithControlId(new QComboBox(client), IDC_CYCLE), 3, 1);
    // The entries follow kCycles, so a combo index is also an index into that array.
    for (const quint32 cycle : kCycles)
        m_pCycle->addItem(QString::number(cycle));
    unit(IDC_CYCLE_UNIT, u"us"_qs, 3);
    label(IDC_SYNC_LABEL, 4);
    grid->addWidget(m_pSync = WithControlId(new QLineEdit(client), IDC_SYNC), 4, 1);
    unit(IDC_SYNC_UNIT, u"%"_qs, 4);
    label(IDC_SLAVES_LABEL, 5);
    grid->addWidget(m_pSlaves = WithControlId(new QLineEdit(client), IDC_SLAVES), 5, 1);
    m_pSlaves->setReadOnly(true);
    // The order matters: the first two checks have members of their own, and check i + 2 belongs
    // to option i and its bit in kOptionBits.
    const std::array<int, 5> checkIds{IDC_LRW, IDC_MISMATCH, IDC_INDIVIDUAL, IDC_KEEP_LINK, IDC_RESTART};
    for (size_t i = 0; i < checkIds.size(); ++i) {
        m_checks[i] = WithControlId(new QCheckBox(client), checkIds[i]);
        grid->addWidget(m_checks[i], int(6 + i), 0, 1, 3);
    }
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(DialogUnitRect({0, 0, 230, 210}).size());
}

bool CMotionMasterDlg::OnInitDialog() {
    setWindowTitle(Text("210950"));
    const struct {
        int id;
        const char* key;
    } captions[] = {{IDC_NAME_LABEL, "401"},   {IDC_MODEL_LABEL, "534"},
                    {IDC_ENABLE_LABEL, "573"}, {IDC_DISABLED, "577"},
                    {IDC_ENABLED, "578"},      {IDC_CYCLE_LABEL, "574"},
                    {IDC_SYNC_LABEL, "575"},   {IDC_SLAVES_LABEL, "576"},
                    {IDC_LRW, "579"},          {IDC_MISMATCH, "580"},
                    {IDC_INDIVIDUAL, "581"},   {IDC_KEEP_LINK, "582"},
                    {IDC_RESTART, "583"},      {IDOK, "62"},
                    {IDCANCEL, "63"}};
    // Radios, checks and push buttons all take their text as QAbstractButton. A null control fails
    // both casts and is passed over.
    for (const auto& caption : captions) {
        QWidget* control = GetDlgItem(caption.id);
        if (auto* text = qobject_cast<QLabel*>(control))
            text->setText(Text(caption.key));
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(Text(caption.key));
    }
    CDataManageCenter* hub = theApp.GetDataCenter();
    m_pName->setEnabled(false);
    m_strName = m_setting.strName;
    // Without a data center the model name stays empty and the motion support counts as 0, which
    // disables the first option below.
    m_strModel = hub ? hub->strModelName : QString();
    m_bLrw = m_setting.byUseLrw;
    m_bMismatch = m_setting.byAllowMismatch;
    m_nEnable = m_setting.byEnable ? 1 : 0;
    for (size_t i = 0; i < kOptionBits.size(); ++i)
        m_options[i] = (m_setting.byOptions & kOptionBits[i]) ? 1 : 0;
    const quint16 motion = hub ? hub->IsMotionSupport() : 0;
    if (hub && hub->IsSupportOnline() == 0) {
        // Hidden options keep their stored bits and go back with OK. The first option in the
        // branch below is cleared as well as disabled, so OK stores it as off.
        for (size_t i = 2; i < m_checks.size(); ++i)
            m_checks[i]->setVisible(false);
    } else if (!(motion & 2)) {
        m_options[0] = 0;
        m_checks[2]->setEnabled(false);
    }
    // A stored cycle that is not among the entries leaves index 0, so the dialog shows 125 and OK
    // writes 125.
    m_nCycle = 0;
    for (size_t i = 0; i < kCycles.size(); ++i)
        if (kCycles[i] == m_setting.dwCycle)
            m_nCycle = int(i);
    m_nSyncOffset = m_setting.wSyncOffset;
    m_nSlaveCount = quint32(m_setting.arrSlaves.size());
    if (motion == 4) {
        // Pulse and encoder axes only: no bus to name, count or tune.
        for (const int id : {int(IDC_NAME_LABEL), int(IDC_NAME), int(IDC_SLAVES_LABEL), int(IDC_SLAVES)})
            GetDlgItem(id)->setVisible(false);
        for (QCheckBox* check : m_checks)
            check->setVisible(false);
        m_pDisabled->setEnabled(false);
        m_pEnabled->setEnabled(false);
        m_pSync->setEnabled(false);
    }
    // The base class is called last, once the working copies and the state of the controls are
    // settled.
    return CScrollDialog::OnInitDialog();
}

bool CMotionMasterDlg::DoDataExchange(bool save) {
    CDataExchange dx(save);
    // The name is shown only: it is never written back, so a stored name of any length must not stop OK.
    if (!save) {
        m_pName->setText(m_strName);
        m_pModel->setText(m_strModel);
        m_pSlaves->setText(QString::number(m_nSlaveCount));
    }
    // The position in the radio list is the value: 0 for disabled, 1 for enabled.
    dx.Radio({m_pDisabled, m_pEnabled}, m_nEnable)
        .ComboIndex(m_pCycle, m_nCycle)
        .Number(m_pSync, m_nSyncOffset);
    dx.Check(m_checks[0], m_bLrw).Check(m_checks[1], m_bMismatch);
    for (size_t i = 0; i < m_options.size(); ++i)
        dx.Check(m_checks[i + 2], m_options[i]);
    if (!dx.Ok())
        return false;
    // The offset is held in 32 bits so that a number too large for the record can still be
    // recognised here; cast to 16 bits unchecked, 70000 would be stored as 4464.
    if (save && (m_nSyncOffset < 0 || m_nSyncOffset > 65535)) {
        platform::MessageBoxByKey(u"210365"_qs, platform::MB_OK | platform::MB_ICONWARNING, 0, 65535);
        CDataExchange::FocusAndSelect(m_pSync);
        return false;
    }
    return true;
}

void CMotionMasterDlg::OnOK() {
    // A failed exchange returns before the first write, so the dialog stays open and the record is
    // untouched.
    if (!UpdateData(true))
        return;
    m_setting.byUseLrw = quint8(m_bLrw ? 1 : 0);
    m_setting.byAllowMismatch = quint8(m_bMismatch ? 1 : 0);
    m_setting.byEnable = quint8(m_nEnable == 1 ? 1 : 0);
    // The byte is built from zero, so it holds the three options' bits and nothing else: the first
    // and third checked give 1 | 4 = 5.
    quint8 options = 0;
    for (size_t i = 0; i < kOptionBits.size(); ++i)
        if (m_options[i])
            options |= kOptionBits[i];
    m_setting.byOptions = options;
    // An empty selection (-1) must not index the array, so it falls back to the first cycle.
    m_setting.dwCycle = kCycles[size_t(m_nCycle >= 0 && m_nCycle < int(kCycles.size()) ? m_nCycle : 0)];
    m_setting.wSyncOffset = quint16(m_nSyncOffset);
    theApp.SetProjectModified();
    done(IDOK);
}
