/*
 * Edits the error control values of one module slave. The constructor copies them into members and
 * builds the controls, OnInitDialog enables the supported modes, and a click on a mode passes the
 * fields through DoDataExchange before EnableByMode switches the groups. The slave is written in
 * OnOK alone, after the fields pass; the mode itself is not stored there, so the caller reads it
 * from GetMode.
 */
#include "ladrion/canopen/canopenguardingdlg.h"

#include "ladrion/canopen/canopentext.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/sysblock/commcanopen.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Both groups hold the labels along with the fields, so a whole line greys together. The two
// consumer fields are in neither group and stay enabled in each mode.
constexpr int kProducerControls[] = {1452, 1457, CCanOpenGuardingDlg::IDC_PRODUCER,
                                     CCanOpenGuardingDlg::IDC_PRODUCER_SPIN};
constexpr int kGuardingControls[] = {1455,
                                     1258,
                                     1456,
                                     CCanOpenGuardingDlg::IDC_GUARD_TIME,
                                     CCanOpenGuardingDlg::IDC_GUARD_SPIN,
                                     CCanOpenGuardingDlg::IDC_LIFE_FACTOR,
                                     CCanOpenGuardingDlg::IDC_LIFE_SPIN};

} // namespace

// The slave is held by reference and must outlive the dialog. Byte fields are widened to 16 bits
// here and narrowed again in OnOK.
CCanOpenGuardingDlg::CCanOpenGuardingDlg(int support, tagSLAVEINFO& slave, QWidget* parent)
    : CScrollDialog(IDD, parent), m_slave(slave), m_nSupport(support), m_nMode(slave.GuardMode()),
      m_wProducer(slave.wHeartbeatTime), m_wGuard(slave.wGuardTime), m_wLife(slave.byLifeFactor),
      m_wConsumerNode(slave.byConsumerOn), m_wConsumerTime(slave.wConsumerTime) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* radios = new QHBoxLayout;
    // The order of this list is the mode number, 0 to 2, as m_radios is exchanged by position.
    for (const auto& [id, key] :
         {std::pair{int(IDC_NONE), "3978020"}, std::pair{int(IDC_HEARTBEAT), "3978021"},
          std::pair{int(IDC_GUARDING), "3978022"}}) {
        auto* radio = WithControlId(new QRadioButton(CanText(key), client), id);
        radios->addWidget(radio);
        m_radios << radio;
        // clicked comes from the user and not from setChecked, so the exchange can set the radios
        // without starting this again.
        connect(radio, &QRadioButton::clicked, this, [this] {
            // Takes over what was typed first, because EnableByMode rewrites two of the fields
            // from the members.
            UpdateData(true);
            EnableByMode();
        });
    }
    layout->addLayout(radios);
    auto* grid = new QGridLayout;
    grid->addWidget(CanLabel(client, 1452, "3978023"), 0, 0);
    AddEditWithSpin(grid, 0, 1, IDC_PRODUCER, IDC_PRODUCER_SPIN, 5, 100, 65534);
    grid->addWidget(CanLabel(client, 1457, "3978024"), 0, 3);
    grid->addWidget(CanLabel(client, 0, "3978027"), 1, 0);
    grid->addWidget(MakeDigitsEdit(client, IDC_CONSUMER_NODE), 1, 1);
    grid->addWidget(CanLabel(client, 0, "3978028"), 2, 0);
    grid->addWidget(MakeDigitsEdit(client, IDC_CONSUMER_TIME), 2, 1);
    grid->addWidget(CanLabel(client, 1455, "3978025"), 3, 0);
    AddEditWithSpin(grid, 3, 1, IDC_GUARD_TIME, IDC_GUARD_SPIN, 5, 100, 65534);
    grid->addWidget(CanLabel(client, 1258, "3978024"), 3, 3);
    grid->addWidget(CanLabel(client, 1456, "3978026"), 4, 0);
    AddEditWithSpin(grid, 4, 1, IDC_LIFE_FACTOR, IDC_LIFE_SPIN, 3, 0, 254);
    layout->addLayout(grid);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint());
}

bool CCanOpenGuardingDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(CanText("3978019"));
    SetOkCancelTexts(this);
    m_radios[0]->setEnabled(true);
    // A support value of 2 offers none and node guarding; 3 offers the three modes.
    m_radios[1]->setEnabled(m_nSupport & 1);
    m_radios[2]->setEnabled(m_nSupport & 2);
    EnableByMode();
    return true;
}

QLineEdit* CCanOpenGuardingDlg::Edit(int id) const {
    return qobject_cast<QLineEdit*>(GetDlgItem(id));
}

bool CCanOpenGuardingDlg::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    // The upper limits of 255 and 254 let OnOK narrow the consumer node and life factor to a byte
    // without loss.
    dx.Radio(m_radios, m_nMode)
        .Number(Edit(IDC_PRODUCER), m_wProducer, quint16(100), quint16(65534))
        .Number(Edit(IDC_CONSUMER_NODE), m_wConsumerNode, quint16(0), quint16(255))
        .Number(Edit(IDC_CONSUMER_TIME), m_wConsumerTime)
        .Number(Edit(IDC_GUARD_TIME), m_wGuard, quint16(100), quint16(65534))
        .Number(Edit(IDC_LIFE_FACTOR), m_wLife, quint16(0), quint16(254));
    return dx.Ok();
}

void CCanOpenGuardingDlg::EnableByMode() {
    for (int id : kProducerControls)
        GetDlgItem(id)->setEnabled(m_nMode == 1);
    for (int id : kGuardingControls)
        GetDlgItem(id)->setEnabled(m_nMode == 2);
    // Shows the values held in the members, whatever text stood in the two fields.
    Edit(IDC_PRODUCER)->setText(QString::number(m_wProducer));
    Edit(IDC_GUARD_TIME)->setText(QString::number(m_wGuard));
}

void CCanOpenGuardingDlg::OnOK() {
    if (!UpdateData(true))
        return;
    // The five values are stored whatever the mode, so those of a mode not chosen are kept too.
    m_slave.wHeartbeatTime = m_wProducer;
    m_slave.byConsumerOn = quint8(m_wConsumerNode);
    m_slave.wConsumerTime = m_wConsumerTime;
    m_slave.wGuardTime = m_wGuard;
    m_slave.byLifeFactor = quint8(m_wLife);
    done(IDOK);
}
