/*
 * Edits a PDO's transmission type, inhibit time and event timer, working on copies that the caller
 * reads back through the getters. The type is one number, which the dialog splits into four radio
 * kinds plus a SYNC count and joins again on saving. OnInitDialog and ChooseKind first set the
 * fields by kind and then let ApplyFlags switch off whatever may not be written. DoDataExchange
 * stores the results only when every field is accepted.
 */
#include "ladrion/canopen/canopenpdodlg.h"

#include "ladrion/canopen/canopentext.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The order matters: these values index m_radios, which the constructor fills in the same order,
// and the kFixed table in DoDataExchange.
enum Kind { KindAcyclic, KindCyclic, KindManufacturer, KindProfile, KindNone = -1 };

// Splits the type number into a kind: 0 is acyclic, 1 to 240 cyclic with the number as SYNC count,
// 254 and 255 stand alone. Anything else, such as 245, has no kind and leaves the radios unchosen.
int KindOf(int transType) {
    if (transType == 0)
        return KindAcyclic;
    if (transType >= 1 && transType <= 240)
        return KindCyclic;
    if (transType == 254)
        return KindManufacturer;
    if (transType == 255)
        return KindProfile;
    return KindNone;
}

} // namespace

CCanOpenPDODlg::CCanOpenPDODlg(int transType, quint16 inhibitTime, quint16 eventTimer, int flags,
                               QWidget* parent)
    : CScrollDialog(IDD, parent), m_nTransType(transType), m_wInhibit(inhibitTime), m_wEvent(eventTimer),
      m_nFlags(flags) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* group = new QGroupBox(CanText("3978037"), client);
    auto* kinds = new QGridLayout(group);
    int row = 0;
    for (const auto& [id, key] :
         {std::pair{int(IDC_ACYCLIC), "3978030"}, std::pair{int(IDC_CYCLIC), "3978031"},
          std::pair{int(IDC_MANUFACTURER), "3978032"}, std::pair{int(IDC_PROFILE), "3978033"}}) {
        auto* radio = WithControlId(new QRadioButton(CanText(key), group), id);
        kinds->addWidget(radio, row++, 0, 1, 4);
        // The list size before appending is this button's kind, 0 for the first and 3 for the
        // last.
        const int kind = int(m_radios.size());
        m_radios << radio;
        connect(radio, &QRadioButton::clicked, this, [this, kind] { ChooseKind(kind); });
        if (id == IDC_CYCLIC) {
            kinds->addWidget(CanLabel(group, IDC_SYNC_LABEL, "3978034"), row, 0);
            AddEditWithSpin(kinds, row++, 1, IDC_SYNC_COUNT, IDC_SYNC_SPIN, 3, 1, 240);
        }
    }
    layout->addWidget(group);
    auto* times = new QGridLayout;
    times->addWidget(CanLabel(client, 0, "3978035"), 0, 0);
    AddEditWithSpin(times, 0, 1, IDC_INHIBIT, IDC_INHIBIT_SPIN, 5, 0, 65535);
    times->addWidget(CanLabel(client, 0, "3978036"), 1, 0);
    AddEditWithSpin(times, 1, 1, IDC_EVENT, IDC_EVENT_SPIN, 5, 0, 65535);
    layout->addLayout(times);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint());
}

QLineEdit* CCanOpenPDODlg::Edit(int id) const {
    return qobject_cast<QLineEdit*>(GetDlgItem(id));
}

void CCanOpenPDODlg::EnableSyncCount(bool on) {
    for (int id : {IDC_SYNC_COUNT, IDC_SYNC_SPIN, IDC_SYNC_LABEL})
        GetDlgItem(id)->setEnabled(on);
}

void CCanOpenPDODlg::EnableEventTimer(bool on) {
    for (int id : {IDC_EVENT, IDC_EVENT_SPIN})
        GetDlgItem(id)->setEnabled(on);
}

bool CCanOpenPDODlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(CanText("3978029"));
    SetOkCancelTexts(this);
    const int kind = KindOf(m_nTransType);
    for (QAbstractButton* radio : m_radios)
        radio->setChecked(false);
    if (kind != KindNone)
        m_radios[kind]->setChecked(true);
    // For a cyclic type the number is the count itself: type 10 shows 10.
    Edit(IDC_SYNC_COUNT)->setText(QString::number(m_nTransType));
    EnableSyncCount(kind == KindCyclic);
    // The SYNC-driven kinds take no event timer, so a stored value is dropped here and shows as 0.
    if (kind == KindCyclic || kind == KindAcyclic)
        m_wEvent = 0;
    Edit(IDC_INHIBIT)->setText(QString::number(m_wInhibit));
    Edit(IDC_EVENT)->setText(QString::number(m_wEvent));
    if (kind != KindNone)
        EnableEventTimer(kind == KindManufacturer || kind == KindProfile);
    ApplyFlags();
    // For these kinds the field held the type number, such as 254, which is no SYNC count. It
    // becomes 1, the lowest count allowed, and this has to come after ApplyFlags, which may have
    // written 0.
    if (kind == KindAcyclic || kind == KindManufacturer || kind == KindProfile)
        Edit(IDC_SYNC_COUNT)->setText(u"1"_qs);
    return true;
}

// Only ever disables, never enables. It therefore has to run after the code that enables controls
// by kind, or a click on a radio could open a field that may not be written.
void CCanOpenPDODlg::ApplyFlags() {
    if (!(m_nFlags & FlagTransType)) {
        Edit(IDC_SYNC_COUNT)->setText(u"0"_qs);
        for (QAbstractButton* radio : m_radios)
            radio->setEnabled(false);
    }
    if (!(m_nFlags & FlagInhibit)) {
        Edit(IDC_INHIBIT)->setText(u"0"_qs);
        for (int id : {IDC_INHIBIT, IDC_INHIBIT_SPIN})
            GetDlgItem(id)->setEnabled(false);
    }
    if (!(m_nFlags & FlagEvent)) {
        Edit(IDC_EVENT)->setText(u"0"_qs);
        EnableEventTimer(false);
    }
}

void CCanOpenPDODlg::ChooseKind(int kind) {
    switch (kind) {
    case KindAcyclic:
    case KindCyclic:
        EnableSyncCount(kind == KindCyclic);
        if (kind == KindAcyclic)
            Edit(IDC_SYNC_COUNT)->setText(u"1"_qs);
        m_wEvent = 0;
        Edit(IDC_EVENT)->setText(u"0"_qs);
        EnableEventTimer(false);
        break;
    // The manufacturer and profile kinds are the ones that use the event timer; the count goes
    // back to 1, ready for a later switch to cyclic.
    default:
        EnableSyncCount(false);
        Edit(IDC_SYNC_COUNT)->setText(u"1"_qs);
        EnableEventTimer(true);
        break;
    }
    ApplyFlags();
}

bool CCanOpenPDODlg::DoDataExchange(bool saveAndValidate) {
    if (!saveAndValidate)
        return true; // the controls are loaded by OnInitDialog
    int kind = KindNone;
    CDataExchange dx(true);
    dx.Radio(m_radios, kind);
    // Without a writable transmission type the stored one stays, whatever the disabled controls show.
    int transType = m_nTransType;
    if (m_nFlags & FlagTransType) {
        // Indexed by kind. The -1 in the cyclic place is never read, because the branch below
        // takes the count instead.
        static constexpr int kFixed[] = {0, -1, 254, 255};
        // With no radio chosen the count field also supplies the type, as for the cyclic kind.
        if (kind == KindCyclic || kind == KindNone) {
            quint16 count = 1;
            dx.Number(Edit(IDC_SYNC_COUNT), count, quint16(1), quint16(240));
            transType = count;
        } else {
            transType = kFixed[kind];
        }
    }
    quint16 inhibit = 0;
    quint16 event = 0;
    dx.Number(Edit(IDC_INHIBIT), inhibit).Number(Edit(IDC_EVENT), event);
    if (!dx.Ok())
        return false;
    // Reached only when every field was accepted, so a refused entry leaves the type and both
    // times as they were before the exchange.
    m_nTransType = transType;
    m_wInhibit = inhibit;
    m_wEvent = event;
    return true;
}
