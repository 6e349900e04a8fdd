/*
 * Edits a trigger: whether it is on, its channel, its condition and its value. The members are
 * loaded into the controls at the start and read back through DoDataExchange, with channel and
 * condition held as list indexes. The enable box decides whether the other three controls can be
 * used.
 */
#include "tools/qelm/trajectory/osctriggerdlg.h"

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

namespace qelm {

// m_nCondition is an index into this list, so reordering the entries changes the meaning of stored
// conditions: 0 is "＞", 4 is "≤".
const QStringList& COscTriggerDlg::Conditions() {
    static const QStringList conditions = {u"＞"_qs, u"＝"_qs, u"＜"_qs, u"≥"_qs, u"≤"_qs};
    return conditions;
}

COscTriggerDlg::COscTriggerDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    m_nFontInc = 1;
    QWidget* client = GetClient();
    auto* enable = WithControlId(new QCheckBox(client), IDC_ENABLE);
    QGridLayout* grid =
        MakeLabelledRows(client, {{IDC_CHANNEL_LABEL, WithControlId(new QComboBox(client), IDC_CHANNEL)},
                                  {IDC_CONDITION_LABEL, WithControlId(new QComboBox(client), IDC_CONDITION)},
                                  {IDC_VALUE_LABEL, WithControlId(new QLineEdit(client), IDC_VALUE)}});
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(enable);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint().expandedTo(QSize(365, 230)));
    // Uses clicked, which setChecked does not emit. With toggled, loading the members would call
    // OnEnable midway and overwrite channel, condition and value from controls not yet set.
    connect(enable, &QCheckBox::clicked, this, [this] { OnEnable(); });
}

bool COscTriggerDlg::OnInitDialog() {
    m_bResizable = true;
    setWindowTitle(Text("1012"));
    static_cast<QCheckBox*>(GetDlgItem(IDC_ENABLE))->setText(Text("1013"));
    static_cast<QLabel*>(GetDlgItem(IDC_CHANNEL_LABEL))->setText(Text("1014"));
    static_cast<QLabel*>(GetDlgItem(IDC_CONDITION_LABEL))->setText(Text("1015"));
    static_cast<QLabel*>(GetDlgItem(IDC_VALUE_LABEL))->setText(Text("1016"));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    // Both lists must be filled before the members are loaded, since an index can only be selected
    // once its item exists.
    auto* conditions = static_cast<QComboBox*>(GetDlgItem(IDC_CONDITION));
    conditions->clear();
    conditions->addItems(Conditions());
    auto* channels = static_cast<QComboBox*>(GetDlgItem(IDC_CHANNEL));
    channels->clear();
    channels->addItems(m_arrChannels);
    // Into the controls, and back: what the controls cannot show is what OK hands back.
    if (!CScrollDialog::OnInitDialog())
        return false;
    UpdateData(true);
    EnableControls();
    return true;
}

bool COscTriggerDlg::DoDataExchange(bool saveAndValidate) {
    auto* enable = static_cast<QCheckBox*>(GetDlgItem(IDC_ENABLE));
    auto* channel = static_cast<QComboBox*>(GetDlgItem(IDC_CHANNEL));
    auto* condition = static_cast<QComboBox*>(GetDlgItem(IDC_CONDITION));
    auto* value = static_cast<QLineEdit*>(GetDlgItem(IDC_VALUE));
    if (saveAndValidate) {
        m_bEnable = enable->isChecked() ? 1 : 0;
        m_nChannel = channel->currentIndex();
        m_nCondition = condition->currentIndex();
        m_strValue = value->text();
    } else {
        enable->setChecked(m_bEnable != 0);
        // An index past the end selects nothing: with two channels, 5 becomes -1, and reading back
        // then stores -1 in the member.
        channel->setCurrentIndex(m_nChannel < channel->count() ? m_nChannel : -1);
        condition->setCurrentIndex(m_nCondition < condition->count() ? m_nCondition : -1);
        value->setText(m_strValue);
    }
    return true;
}

// Reads the controls first because EnableControls goes by m_bEnable, not by the check box. The
// other members are updated along with it.
void COscTriggerDlg::OnEnable() {
    UpdateData(true);
    EnableControls();
}

// Disabled controls keep their contents, so switching the trigger off does not lose its settings.
void COscTriggerDlg::EnableControls() {
    for (int id : {int(IDC_CHANNEL), int(IDC_CONDITION), int(IDC_VALUE)})
        GetDlgItem(id)->setEnabled(m_bEnable != 0);
}

} // namespace qelm
