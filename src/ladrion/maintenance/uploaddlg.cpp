/*
 * Lets the user choose what to upload: the application, the system block, the data block and
 * ranges of element memory with the hold variables. The check boxes and the members mirror each
 * other through DoDataExchange, and every click reads them back and decides again whether the
 * upload button is enabled. On upload the ranges are checked, m_ElemMemoryFlag is built and the
 * upload password is asked for. The dialog starts no transfer itself; it closes with the choice
 * left in its members.
 */
#include "ladrion/maintenance/uploaddlg.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/languagetext.h"
#include "platform/formatter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CUpLoadDlg::CUpLoadDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    const auto named = [](QWidget* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    const auto check = [&](QWidget* parentWidget, int id) {
        return static_cast<QCheckBox*>(named(new QCheckBox(parentWidget), id));
    };

    QGroupBox* parts = elemareas::AddPartsGroup(client, IDC_PARTS_GROUP,
                                                {IDC_APPLICATION, IDC_SYSTEM_BLOCK, IDC_DATA_BLOCK}, 1);

    auto* memory = static_cast<QGroupBox*>(named(new QGroupBox(client), IDC_ELEM_GROUP));
    auto* memoryLayout = new QGridLayout(memory);
    memoryLayout->addWidget(check(memory, IDC_ELEM_MEMORY), 0, 0, 1, 5);
    // The four area rows start at grid row 1, which places them in rows 1 to 4, between the
    // element memory box and the hold variables in row 5.
    elemareas::AddRows(memoryLayout, memory, 1);
    memoryLayout->addWidget(check(memory, IDC_HOLD_VARS), 5, 0, 1, 5);

    auto* upload = static_cast<QPushButton*>(named(new QPushButton(client), IDC_UPLOAD));
    upload->setDefault(true);
    // Stays disabled until UpdateUploadButton has seen the initial ticks in OnInitDialog.
    upload->setEnabled(false);
    auto* close = static_cast<QPushButton*>(named(new QPushButton(client), IDCANCEL));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(upload);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(client);
    layout->addWidget(parts);
    layout->addWidget(memory);
    layout->addLayout(buttons);
    client->resize(client->sizeHint().expandedTo(QSize(340, 0)));

    connect(upload, &QPushButton::clicked, this, &CUpLoadDlg::OnUpload);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    // The int casts give the braced list a single element type, because enumerators and the ints
    // of kAreaBox could not be deduced together.
    for (const int id :
         {int(IDC_APPLICATION), int(IDC_SYSTEM_BLOCK), int(IDC_DATA_BLOCK), elemareas::kAreaBox[0],
          elemareas::kAreaBox[1], elemareas::kAreaBox[2], elemareas::kAreaBox[3], int(IDC_HOLD_VARS)})
        connect(static_cast<QCheckBox*>(GetDlgItem(id)), &QCheckBox::clicked, this,
                &CUpLoadDlg::OnPartClicked);
    // This box has its own handler because it also switches the rows below it. The clicked signal
    // fires for user clicks but not for setChecked, so writing the members back to the boxes does
    // not call the handlers again.
    connect(static_cast<QCheckBox*>(GetDlgItem(IDC_ELEM_MEMORY)), &QCheckBox::clicked, this,
            &CUpLoadDlg::OnElemMemoryClicked);
}

// True only for a TCP link whose target is the simulator's address. A dwLocalIP of 0 stands for
// the loopback address. Otherwise its bytes are taken from the highest down, so 0x01020304 becomes
// 1, 2, 3, 4, and MakeNetOrderIPv4 brings them into the order of dwIPAddr for the comparison.
bool CUpLoadDlg::LeadsToSimulator(const CLinkSettings& link) {
    if (link.linkInterface != INTERFACE_TCP)
        return false;
    const std::uint32_t simulator = link.serial.dwLocalIP;
    if (simulator == 0)
        return link.serial.dwIPAddr == MakeNetOrderIPv4(127, 0, 0, 1);
    return link.serial.dwIPAddr == MakeNetOrderIPv4(std::uint8_t(simulator >> 24),
                                                    std::uint8_t(simulator >> 16),
                                                    std::uint8_t(simulator >> 8), std::uint8_t(simulator));
}

bool CUpLoadDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("210325"));
    elemareas::SetControlTexts(*this, {{IDC_PARTS_GROUP, "414"},
                                       {IDC_APPLICATION, "415"},
                                       {IDC_SYSTEM_BLOCK, "210050"},
                                       {IDC_DATA_BLOCK, "210055"},
                                       {IDC_ELEM_GROUP, "416"},
                                       {IDC_ELEM_MEMORY, "211026"},
                                       {IDC_HOLD_VARS, "1154"},
                                       {IDC_UPLOAD, "210325"},
                                       {IDCANCEL, "174"}});
    m_bApplication = m_bSysBlock = m_bUserData = 1;
    m_bElemMemory = m_bSupportElemMemory ? 1 : 0;
    GetDlgItem(IDC_ELEM_MEMORY)->setEnabled(m_bSupportElemMemory != 0);
    // The last indexes must be known before InitRows, and later EnableRows and CheckRows, work
    // with them.
    m_nAreaLast = elemareas::AreaLasts(m_nElemMemoryType);
    elemareas::InitRows(*this, m_nAreaLast, m_nFirst, m_nLast);
    GetDlgItem(IDC_HOLD_VARS)->setVisible(m_bSupportVar != 0);
    // For a simulator link element memory merely starts unticked; the box stays enabled when the
    // controller supports it, so the user can still choose it.
    if (CMainFrame* frame = theApp.GetMainFrame(); frame && LeadsToSimulator(frame->GetLinkSettings()))
        m_bElemMemory = 0;
    // Has to come before the exchange, because it changes m_bHoldVar, and the exchange then shows
    // the final values.
    EnableElemAreas(m_bElemMemory != 0);
    DoDataExchange(false);
    UpdateUploadButton();
    return true;
}

bool CUpLoadDlg::DoDataExchange(bool saveAndValidate) {
    elemareas::ExchangeCheck(*this, IDC_APPLICATION, saveAndValidate, m_bApplication);
    elemareas::ExchangeCheck(*this, IDC_SYSTEM_BLOCK, saveAndValidate, m_bSysBlock);
    elemareas::ExchangeCheck(*this, IDC_DATA_BLOCK, saveAndValidate, m_bUserData);
    elemareas::ExchangeCheck(*this, IDC_ELEM_MEMORY, saveAndValidate, m_bElemMemory);
    elemareas::ExchangeCheck(*this, IDC_HOLD_VARS, saveAndValidate, m_bHoldVar);
    elemareas::ExchangeRows(*this, saveAndValidate, m_bElemArea, m_nFirst, m_nLast);
    return true;
}

// Ticked element memory counts only together with an area or the hold variables. With all three
// parts off and no area chosen, the button is disabled even though the memory box is ticked.
void CUpLoadDlg::UpdateUploadButton() {
    const bool area = elemareas::AnyChosen(m_bElemArea) || m_bHoldVar;
    GetDlgItem(IDC_UPLOAD)
        ->setEnabled(m_bApplication || m_bSysBlock || m_bUserData || (m_bElemMemory && area));
}

// Switching on also ticks the hold variables where they are supported, and switching off clears
// them, so an earlier choice is not kept. The hold box itself is not ticked here; the caller must
// follow with DoDataExchange(false).
void CUpLoadDlg::EnableElemAreas(bool on) {
    elemareas::EnableRows(*this, m_nAreaLast, m_bElemArea, on);
    m_bHoldVar = on && m_bSupportVar ? 1 : 0;
    GetDlgItem(IDC_HOLD_VARS)->setEnabled(m_bHoldVar != 0);
}

void CUpLoadDlg::OnPartClicked() {
    DoDataExchange(true);
    UpdateUploadButton();
}

void CUpLoadDlg::OnElemMemoryClicked() {
    // The clicks are read first so that the rows follow the new state, and the changed members are
    // then written back. Without the first exchange the old value of m_bElemMemory would be used.
    DoDataExchange(true);
    EnableElemAreas(m_bElemMemory != 0);
    DoDataExchange(false);
    UpdateUploadButton();
}

void CUpLoadDlg::BuildElemMemoryFlag() {
    // Cleared on each attempt, so ranges from an earlier try that ended at the password do not
    // survive once element memory is unticked.
    m_ElemMemoryFlag = {};
    if (!m_bElemMemory || !(elemareas::AnyChosen(m_bElemArea) || m_bHoldVar))
        return;
    m_ElemMemoryFlag.strFilePath = theApp.GetDataCenter()->GetProjectPath() + u"/Temp/PLCELEM.elem"_qs;
    for (size_t i = 0; i < 4; ++i)
        m_ElemMemoryFlag.areaSizes[i] = m_nAreaLast[i] + 1;
    elemareas::FillRanges(m_ElemMemoryFlag, m_bElemArea, m_nFirst, m_nLast, m_nAreaLast);
    if (m_bHoldVar)
        m_ElemMemoryFlag.nVarWords = elemareas::HoldVarWords();
}

void CUpLoadDlg::OnUpload() {
    DoDataExchange(true);
    // The rows are checked only when element memory is to be uploaded, so a bad range in an unused
    // row does not block the other parts.
    if (m_bElemMemory && !elemareas::CheckRows(*this, m_nAreaLast, m_bElemArea))
        return;
    BuildElemMemoryFlag();
    // The base OnOK runs only once the password is accepted; otherwise the dialog stays open with
    // the choices intact.
    if (theApp.GetMainFrame()->CheckUploadPassword())
        CScrollDialog::OnOK();
}
