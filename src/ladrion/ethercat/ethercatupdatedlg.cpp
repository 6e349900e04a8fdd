/*
 * Asks with two check boxes what a take-over should keep and remembers the answers for the next
 * time. The constructor builds the controls without texts, OnInitDialog labels them and loads the
 * stored choices, and OnOK stores the choices before the base class handles OK. The caller reads
 * the answers through KeepAxes and KeepSlaves, which look at the boxes themselves, so the dialog
 * object must still exist then.
 */
#include "ladrion/ethercat/ethercatupdatedlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/core/simpledatas.h"
#include "baslet/core/texthelpers.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/dialogfont.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kHoldAxis = QStringLiteral("ScanHoldAxis");
// The stored name, as the settings of earlier versions spell it.
const QString kHoldSlave = QStringLiteral("ScanHoldSalve");

// A key that cannot be read counts as off, and so does a stored 0; any other number counts as on.
bool Setting(const QString& key) {
    int value = 0;
    return CResourceCenter::GetData(key, value) && value != 0;
}

} // namespace

CEtherCATUpdateDlg::CEtherCATUpdateDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    auto* column = new QVBoxLayout(GetClient());
    m_pKeepAxes = WithControlId(new QCheckBox(GetClient()), IDC_KEEP_AXES);
    m_pKeepSlaves = WithControlId(new QCheckBox(GetClient()), IDC_KEEP_SLAVES);
    column->addWidget(m_pKeepAxes);
    column->addWidget(m_pKeepSlaves);
    auto* buttons = new QHBoxLayout;
    auto* ok = WithControlId(new QPushButton(GetClient()), IDOK);
    auto* cancel = WithControlId(new QPushButton(GetClient()), IDCANCEL);
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    GetClient()->resize(DialogUnitRect({0, 0, 180, 64}).size());
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CEtherCATUpdateDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    // A title bar has no mnemonics, so an ampersand left in the text would be shown as a
    // character.
    setWindowTitle(g_StrTrimBracket(Text("71")).remove(u'&'));
    m_pKeepAxes->setText(Text("1059"));
    m_pKeepSlaves->setText(Text("1060"));
    qobject_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    m_pKeepAxes->setChecked(Setting(kHoldAxis));
    m_pKeepSlaves->setChecked(Setting(kHoldSlave));
    return true;
}

void CEtherCATUpdateDlg::OnOK() {
    // Leaving by Cancel does not pass here, so changed ticks are then forgotten.
    CResourceCenter::m_pSimpleDatas->SetValue(kHoldAxis, KeepAxes() ? 1 : 0);
    CResourceCenter::m_pSimpleDatas->SetValue(kHoldSlave, KeepSlaves() ? 1 : 0);
    CScrollDialog::OnOK();
}

bool CEtherCATUpdateDlg::KeepAxes() const {
    return m_pKeepAxes->isChecked();
}

bool CEtherCATUpdateDlg::KeepSlaves() const {
    return m_pKeepSlaves->isChecked();
}
