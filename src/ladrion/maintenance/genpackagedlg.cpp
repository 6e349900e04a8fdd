/*
 * Lets the user choose the export options and turns the ticked boxes into a bit mask. The check
 * boxes and the int members hold the same choices, and DoDataExchange copies them in either
 * direction, so each handler has to pick the direction that does not overwrite newer values.
 * OnInitDialog combines the member defaults, what the controller supports and the stored mask;
 * OnOK builds the new mask and stores it.
 */
#include "ladrion/maintenance/genpackagedlg.h"

#include "ladrion/maintenance/elemareas.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/cmfpackage.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/core/texthelpers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// OnInitDialog reads under this key and OnOK writes under it, so a changed spelling would lose the
// choices already stored.
const QString kFlagSetting = QStringLiteral("GenPackgeFlag");

// Each box with its bit of the mask.
struct MaskBox {
    int id;
    std::uint32_t bit;
};
// Used both to restore and to build the mask. IDC_FORBID_UPLOAD has no entry, so that box never
// affects m_nGenPackgeFlag.
constexpr MaskBox kMaskBoxes[] = {
    {CGenPackgeDlg::IDC_APPLICATION, cmf::FLAG_PROGRAM},
    {CGenPackgeDlg::IDC_GLOBAL_VARS, cmf::FLAG_GLOBAL_VARS},
    {CGenPackgeDlg::IDC_SYSTEM_BLOCK, cmf::FLAG_SYSTEM_BLOCK},
    {CGenPackgeDlg::IDC_DATA_BLOCK, cmf::FLAG_DATA_BLOCK},
    {CGenPackgeDlg::IDC_UPDATE_TIME, cmf::FLAG_SET_CLOCK},
    {CGenPackgeDlg::IDC_CLEAR_AFTER, cmf::FLAG_CLEAR_AFTER},
};

} // namespace

CGenPackgeDlg::CGenPackgeDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    // The object name is the id in decimal, such as "1938"; the same ids are passed to GetDlgItem
    // below.
    const auto check = [](QWidget* owner, int id) {
        auto* box = new QCheckBox(owner);
        box->setObjectName(QString::number(id));
        return box;
    };
    QGroupBox* parts = elemareas::AddPartsGroup(
        client, IDC_PARTS_GROUP, {IDC_APPLICATION, IDC_GLOBAL_VARS, IDC_SYSTEM_BLOCK, IDC_DATA_BLOCK}, 2);
    auto* options = new QGroupBox(client);
    options->setObjectName(QString::number(IDC_OPTIONS_GROUP));
    auto* optionsLayout = new QVBoxLayout(options);
    for (const int id : {IDC_FORBID_UPLOAD, IDC_UPDATE_TIME, IDC_CLEAR_AFTER})
        optionsLayout->addWidget(check(options, id));

    auto* generate = new QPushButton(client);
    generate->setObjectName(QString::number(IDOK));
    generate->setDefault(true);
    auto* cancel = new QPushButton(client);
    cancel->setObjectName(QString::number(IDCANCEL));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(generate);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(parts);
    layout->addWidget(options);
    layout->addLayout(buttons);
    // The texts before the size: the client takes what its controls need with them.
    const QString title = g_StrTrimBracket(Text("200102"));
    setWindowTitle(title);
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(title);
    const std::pair<int, const char*> texts[] = {{IDC_PARTS_GROUP, "593"},      {IDC_APPLICATION, "415"},
                                                 {IDC_GLOBAL_VARS, "210053"},   {IDC_SYSTEM_BLOCK, "210050"},
                                                 {IDC_DATA_BLOCK, "210055"},    {IDC_OPTIONS_GROUP, "594"},
                                                 {IDC_FORBID_UPLOAD, "210654"}, {IDC_UPDATE_TIME, "479"},
                                                 {IDC_CLEAR_AFTER, "595"},      {IDCANCEL, "63"}};
    // The table mixes groups and buttons, which take their text through different setters, hence
    // the casts.
    for (const auto& [id, key] : texts) {
        QWidget* control = GetDlgItem(id);
        if (auto* group = qobject_cast<QGroupBox*>(control))
            group->setTitle(Text(key));
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(Text(key));
    }
    client->resize(client->sizeHint().expandedTo(QSize(340, 0)));

    connect(generate, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // The clicked signal comes from the user and not from setChecked, so the exchanges in the
    // handlers do not call them again.
    connect(static_cast<QCheckBox*>(GetDlgItem(IDC_APPLICATION)), &QCheckBox::clicked, this,
            &CGenPackgeDlg::OnPkgApplicationClicked);
    for (const int id : {IDC_SYSTEM_BLOCK, IDC_DATA_BLOCK})
        connect(static_cast<QCheckBox*>(GetDlgItem(id)), &QCheckBox::clicked, this,
                &CGenPackgeDlg::UpdatePkgOkButton);
}

bool CGenPackgeDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    // The box keeps the tick from its member's default of 1, but the user cannot change it.
    GetDlgItem(IDC_FORBID_UPLOAD)->setEnabled(false);
    const CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub->IsSupportInitHold()) {
        // The member is cleared before the exchange below, which then shows the box unticked as
        // well as disabled.
        m_bPkgClearAfterDown = 0;
        GetDlgItem(IDC_CLEAR_AFTER)->setEnabled(false);
    }
    if (hub->GetSupportFun() & 2) { // the controller has no clock
        m_bPkgUpdatePlcTime = 0;
        GetDlgItem(IDC_UPDATE_TIME)->setEnabled(false);
    }
    // Starting with all bits set means that no box is unticked unless a stored value clears its
    // bit.
    unsigned long stored = ~0UL;
    CResourceCenter::GetData(kFlagSetting, stored);
    DoDataExchange(false);
    // Stored bits can only remove ticks. A mask saved for a controller with a clock therefore
    // cannot tick the clock box again for one without.
    for (const MaskBox& box : kMaskBoxes)
        if (!(stored & box.bit))
            static_cast<QCheckBox*>(GetDlgItem(box.id))->setChecked(false);
    // Reads the boxes back, so that the members agree with the ticks just removed.
    DoDataExchange(true);
    return true;
}

bool CGenPackgeDlg::DoDataExchange(bool saveAndValidate) {
    const std::pair<int, int*> boxes[] = {
        {IDC_APPLICATION, &m_bPkgApplication},    {IDC_GLOBAL_VARS, &m_bPkgGlobalVar},
        {IDC_SYSTEM_BLOCK, &m_bPkgSysBlock},      {IDC_DATA_BLOCK, &m_bPkgUserData},
        {IDC_FORBID_UPLOAD, &m_bPkgForbidUpload}, {IDC_UPDATE_TIME, &m_bPkgUpdatePlcTime},
        {IDC_CLEAR_AFTER, &m_bPkgClearAfterDown}};
    for (const auto& [id, value] : boxes) {
        auto* box = static_cast<QCheckBox*>(GetDlgItem(id));
        if (saveAndValidate)
            *value = box->isChecked() ? 1 : 0;
        else
            box->setChecked(*value != 0);
    }
    return true;
}

// Needs the application, the system block or the data block. Global variables do not count on
// their own, nor do the options.
void CGenPackgeDlg::UpdatePkgOkButton() {
    DoDataExchange(true);
    GetDlgItem(IDOK)->setEnabled(m_bPkgApplication || m_bPkgSysBlock || m_bPkgUserData);
}

// The first call must come first: it reads the clicked state into m_bPkgApplication, which is then
// copied to the global variables, and the last exchange shows the result. Unticking the
// application gives 0 for both and disables the second box; ticking it again also ticks the global
// variables, whatever they were before.
void CGenPackgeDlg::OnPkgApplicationClicked() {
    UpdatePkgOkButton();
    m_bPkgGlobalVar = m_bPkgApplication;
    GetDlgItem(IDC_GLOBAL_VARS)->setEnabled(m_bPkgApplication != 0);
    DoDataExchange(false);
}

void CGenPackgeDlg::OnOK() {
    DoDataExchange(true);
    // The mask is rebuilt from zero, so bits of an earlier choice do not linger. A disabled box
    // counts by its tick like any other.
    m_nGenPackgeFlag = 0;
    for (const MaskBox& box : kMaskBoxes)
        if (static_cast<QCheckBox*>(GetDlgItem(box.id))->isChecked())
            m_nGenPackgeFlag |= box.bit;
    // The cast matches the unsigned long that OnInitDialog reads. Only OK stores the mask; the
    // cancel button leaves the old one.
    CResourceCenter::m_pSimpleDatas->SetValue(kFlagSetting, static_cast<unsigned long>(m_nGenPackgeFlag));
    CScrollDialog::OnOK();
}
