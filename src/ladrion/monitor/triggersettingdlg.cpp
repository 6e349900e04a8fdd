/*
 * Builds the trigger controls in code and moves their values to and from the dialog's public
 * members. The caller fills those members and the channel names first; initialisation fills both
 * lists and the captions, then greys the controls to match the enable box. A save checks the value
 * and the stop time before it writes any member, so a refused save leaves the earlier settings
 * whole.
 */
#include "ladrion/monitor/triggersettingdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

CTriggerSettingDlg::CTriggerSettingDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    m_pEnable = WithControlId(new QCheckBox(client), IDC_ENABLE);
    m_pChannel = WithControlId(new QComboBox(client), IDC_CHANNEL);
    m_pCondition = WithControlId(new QComboBox(client), IDC_CONDITION);
    m_pValue = WithControlId(new QLineEdit(client), IDC_VALUE);
    m_pStopAfter = WithControlId(new QCheckBox(client), IDC_STOP_AFTER);
    m_pStopTime = WithControlId(new QLineEdit(client), IDC_STOP_TIME);
    // The field takes whole numbers only; OK refuses one left empty or out of range.
    m_pStopTime->setValidator(new QIntValidator(0, 2000000, m_pStopTime));
    auto* grid = new QGridLayout;
    grid->addWidget(m_pEnable, 0, 0, 1, 2);
    int row = 1;
    // The row number moves on only after the control is placed, so each label and its field share
    // one row, starting at row 1 under the enable box.
    for (const auto& [labelId, control] :
         std::initializer_list<std::pair<int, QWidget*>>{{IDC_CHANNEL_LABEL, m_pChannel},
                                                         {IDC_CONDITION_LABEL, m_pCondition},
                                                         {IDC_VALUE_LABEL, m_pValue}}) {
        grid->addWidget(WithControlId(new QLabel(client), labelId), row, 0);
        grid->addWidget(control, row++, 1);
    }
    grid->addWidget(m_pStopAfter, row++, 0, 1, 2);
    grid->addWidget(WithControlId(new QLabel(client), IDC_STOP_TIME_LABEL), row, 0);
    grid->addWidget(m_pStopTime, row, 1);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(QSize(280, 220));
    // Qt emits clicked for a user's click but not for setChecked, so loading the members does not
    // run this handler and OnInitDialog has to call it itself.
    connect(m_pEnable, &QCheckBox::clicked, this, [this] { OnEnableTrigger(); });
}

bool CTriggerSettingDlg::OnInitDialog() {
    // Both lists are cleared first, so that initialising twice does not double the entries. The
    // order of the signs matters: m_nCondition stores the position, so 0 is > and 3 is ≥.
    m_pCondition->clear();
    // Signs every common font has (the full-width forms show as empty boxes without a CJK font).
    for (const char16_t* condition : {u">", u"=", u"<", u"≥", u"≤"})
        m_pCondition->addItem(QString::fromUtf16(condition));
    m_pChannel->clear();
    m_pChannel->addItems(m_channelNames);
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("1012"));
    m_pEnable->setText(Text("1013"));
    m_pStopAfter->setText(Text("1161"));
    for (const auto& [id, key] :
         std::initializer_list<std::pair<int, const char*>>{{IDC_CHANNEL_LABEL, "1014"},
                                                            {IDC_CONDITION_LABEL, "1015"},
                                                            {IDC_VALUE_LABEL, "1016"},
                                                            {IDC_STOP_TIME_LABEL, "1162"}})
        qobject_cast<QLabel*>(GetDlgItem(id))->setText(Text(key));
    qobject_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    OnEnableTrigger();
    return true;
}

bool CTriggerSettingDlg::DoDataExchange(bool saveAndValidate) {
    if (!saveAndValidate) {
        m_pEnable->setChecked(m_bEnable);
        // An index can only select an entry already in the list, so the lists must be filled
        // before this branch runs.
        m_pChannel->setCurrentIndex(m_nChannel);
        m_pCondition->setCurrentIndex(m_nCondition);
        m_pValue->setText(m_strValue);
        m_pStopAfter->setChecked(m_bStopAfter);
        m_pStopTime->setText(QString::number(m_nStopTime));
        return true;
    }
    // A refused field keeps the dialog open with the field selected and says why.
    const auto refuse = [](QLineEdit* field, const QString& key) {
        platform::MessageBoxByKey(key, platform::MB_OK | platform::MB_ICONWARNING);
        field->setFocus();
        field->selectAll();
        return false;
    };
    bool ok = false;
    const double value = m_pValue->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return refuse(m_pValue, u"3962400"_qs);
    const int stopTime = m_pStopTime->text().trimmed().toInt(&ok);
    // Parsing alone is not enough: 2000001 is a valid int, but the validator's upper limit of
    // 2000000 makes the field unacceptable.
    if (!ok || !m_pStopTime->hasAcceptableInput())
        return refuse(m_pStopTime, u"3962401"_qs);
    m_bEnable = m_pEnable->isChecked();
    // A list without a selection reports -1, which is stored as 0, the first entry.
    m_nChannel = std::max(0, m_pChannel->currentIndex());
    m_nCondition = std::max(0, m_pCondition->currentIndex());
    // The text is kept as typed; the parsed number serves only for the check.
    m_strValue = m_pValue->text();
    m_bStopAfter = m_pStopAfter->isChecked();
    m_nStopTime = stopTime;
    return true;
}

// Greys everything but the enable box itself. Greyed fields keep their contents, and
// DoDataExchange still reads and checks them.
void CTriggerSettingDlg::OnEnableTrigger() {
    const bool on = m_pEnable->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_pChannel, m_pCondition, m_pValue, m_pStopAfter, m_pStopTime})
        control->setEnabled(on);
}
