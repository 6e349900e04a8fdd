/*
 * Lets the user set the trigger through public members that the caller fills beforehand and reads
 * afterwards. OnInitDialog fills the lists and texts, DoDataExchange copies between members and
 * controls in either direction, and OnEnable greys out the inputs while the trigger is off.
 * Channel and comparison are kept as list positions, so the order of the entries is part of their
 * meaning.
 */
#include "tools/stepwatch/triggersettingdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stepwatch {

CTriggerSettingDlg::CTriggerSettingDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    m_bScroll = false;
    QWidget* client = GetClient();
    m_pEnable = WithControlId(new QCheckBox(client), IDC_ENABLE);
    m_pChannel = WithControlId(new QComboBox(client), IDC_CHANNEL);
    m_pCondition = WithControlId(new QComboBox(client), IDC_CONDITION);
    m_pValue = WithControlId(new QLineEdit(client), IDC_VALUE);
    auto* grid = new QGridLayout;
    grid->addWidget(m_pEnable, 0, 0, 1, 2);
    int row = 1;
    // The row number advances with the second widget, so each label shares a row with its control.
    for (const auto& [labelId, control] :
         std::initializer_list<std::pair<int, QWidget*>>{{IDC_CHANNEL_LABEL, m_pChannel},
                                                         {IDC_CONDITION_LABEL, m_pCondition},
                                                         {IDC_VALUE_LABEL, m_pValue}}) {
        grid->addWidget(WithControlId(new QLabel(client), labelId), row, 0);
        grid->addWidget(control, row++, 1);
    }
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(QSize(280, 170));
    // The clicked signal comes from the user and not from setChecked. With toggled, loading the
    // check box would run OnEnable midway and overwrite the channel, condition and value not yet
    // loaded.
    connect(m_pEnable, &QCheckBox::clicked, this, &CTriggerSettingDlg::OnEnable);
}

bool CTriggerSettingDlg::OnInitDialog() {
    // The lists are filled before the base class runs, since a combo box can select only entries
    // it already has. The condition is stored by position: 0 is greater, 1 equal, 2 less, 3 at
    // least, 4 at most.
    m_pCondition->clear();
    for (const char16_t* condition : {u"＞", u"＝", u"＜", u"≥", u"≤"})
        m_pCondition->addItem(QString::fromUtf16(condition));
    m_pChannel->clear();
    m_pChannel->addItems(m_channelNames);
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("1012"));
    m_pEnable->setText(Text("1013"));
    for (const auto& [id, key] : std::initializer_list<std::pair<int, const char*>>{
             {IDC_CHANNEL_LABEL, "1014"}, {IDC_CONDITION_LABEL, "1015"}, {IDC_VALUE_LABEL, "1016"}})
        qobject_cast<QLabel*>(GetDlgItem(id))->setText(Text(key));
    qobject_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    // Loading the check box emits no click, so the inputs are brought in line with it here.
    OnEnable();
    return true;
}

bool CTriggerSettingDlg::DoDataExchange(bool saveAndValidate) {
    if (!saveAndValidate) {
        m_pEnable->setChecked(m_bEnable);
        m_pChannel->setCurrentIndex(m_nChannel);
        m_pCondition->setCurrentIndex(m_nCondition);
        m_pValue->setText(m_strValue);
        return true;
    }
    m_bEnable = m_pEnable->isChecked();
    // A combo box without a selection reports -1, which becomes 0. With an empty channel list the
    // result is therefore still 0.
    m_nChannel = std::max(0, m_pChannel->currentIndex());
    m_nCondition = std::max(0, m_pCondition->currentIndex());
    m_strValue = m_pValue->text();
    return true;
}

// Reads all controls into the members, not just the check box, so the members follow a click
// before OK is pressed.
void CTriggerSettingDlg::OnEnable() {
    DoDataExchange(true);
    for (QWidget* control : std::initializer_list<QWidget*>{m_pChannel, m_pCondition, m_pValue})
        control->setEnabled(m_bEnable);
}

} // namespace stepwatch
