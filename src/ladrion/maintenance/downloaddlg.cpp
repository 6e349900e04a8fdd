/*
 * Collects what to send to the controller and with which options, and leaves the answer in the
 * members. OnInitDialog looks for the compiled files in the Release folder and derives the
 * defaults and the enabled boxes from them and from the stored settings. The click handlers copy
 * the controls into the members, adjust what depends on them and decide whether Download is
 * enabled. OnDownload then runs the checks, builds the element memory request, stores the options
 * and asks for the password. Members and controls are two copies of one state, so a handler that
 * changes members must save the controls first and load them again afterwards.
 */
#include "ladrion/maintenance/downloaddlg.h"

#include "ladrion/maintenance/elemareas.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/modelrecords.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemmemorydata.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fallback goes in first, so it is what comes back when GetData leaves the variable alone.
int IntSetting(const char* key, int fallback) {
    int value = fallback;
    CResourceCenter::GetData(QString::fromLatin1(key), value);
    return value;
}

void StoreSetting(const char* key, int value) {
    CResourceCenter::m_pSimpleDatas->SetValue(QString::fromLatin1(key), value);
}

} // namespace

// Builds the controls and connects them; their texts and states follow in OnInitDialog. The
// controls must exist before the connects below, which fetch them by id.
CDownLoadDlg::CDownLoadDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    const auto named = [](QWidget* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    const auto check = [&](QWidget* parentWidget, int id) {
        return static_cast<QCheckBox*>(named(new QCheckBox(parentWidget), id));
    };

    // Two columns put the application and global variables in the first row, the system block and
    // data block in the second.
    QGroupBox* parts = elemareas::AddPartsGroup(
        client, IDC_PARTS_GROUP, {IDC_APPLICATION, IDC_GLOBAL_VARS, IDC_SYSTEM_BLOCK, IDC_DATA_BLOCK}, 2);

    auto* options = static_cast<QGroupBox*>(named(new QGroupBox(client), IDC_OPTIONS_GROUP));
    auto* optionsLayout = new QVBoxLayout(options);
    for (const int id : {IDC_FORBID_UPLOAD, IDC_UPDATE_TIME, IDC_CLEAR_AFTER})
        optionsLayout->addWidget(check(options, id));

    auto* memory = static_cast<QGroupBox*>(named(new QGroupBox(client), IDC_ELEM_GROUP));
    auto* memoryLayout = new QGridLayout(memory);
    memoryLayout->addWidget(check(memory, IDC_ELEM_MEMORY), 0, 0, 1, 2);
    memoryLayout->addWidget(named(new QComboBox(memory), IDC_ELEM_TABLE), 0, 2, 1, 3);
    // The four area rows take grid rows 1 to 4, so the retentive variables box goes to row 5.
    // Another area row would have to move it.
    elemareas::AddRows(memoryLayout, memory, 1);
    memoryLayout->addWidget(check(memory, IDC_HOLD_VARS), 5, 0, 1, 5);

    auto* download = static_cast<QPushButton*>(named(new QPushButton(client), IDC_DOWNLOAD));
    download->setDefault(true);
    // Stays off until UpdateDownloadButton has seen the defaults.
    download->setEnabled(false);
    auto* close = static_cast<QPushButton*>(named(new QPushButton(client), IDCANCEL));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(download);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(client);
    layout->addWidget(parts);
    layout->addWidget(options);
    layout->addWidget(memory);
    layout->addLayout(buttons);
    // The width is at least 380, the height follows from the contents.
    client->resize(client->sizeHint().expandedTo(QSize(380, 0)));

    connect(download, &QPushButton::clicked, this, &CDownLoadDlg::OnDownload);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Qt emits clicked for the user's action but not for setChecked, so loading the boxes from the
    // members does not run the handlers again.
    connect(static_cast<QCheckBox*>(GetDlgItem(IDC_APPLICATION)), &QCheckBox::clicked, this,
            &CDownLoadDlg::OnApplicationClicked);
    // These boxes have nothing depending on them except the Download button, so they share one
    // handler. The int casts give the braced list a single element type, which the loop needs.
    for (const int id :
         {int(IDC_SYSTEM_BLOCK), int(IDC_DATA_BLOCK), kAreaBox[0], kAreaBox[1], kAreaBox[2], kAreaBox[3]})
        connect(static_cast<QCheckBox*>(GetDlgItem(id)), &QCheckBox::clicked, this,
                &CDownLoadDlg::OnPartClicked);
    connect(static_cast<QCheckBox*>(GetDlgItem(IDC_ELEM_MEMORY)), &QCheckBox::clicked, this,
            &CDownLoadDlg::OnElemMemoryClicked);
    connect(static_cast<QComboBox*>(GetDlgItem(IDC_ELEM_TABLE)), &QComboBox::currentIndexChanged, this,
            &CDownLoadDlg::OnElemTableChanged);
}

// Sets the members first and loads them into the controls near the end, so a default set after
// that exchange would not show. The support flags must already be set, as they decide several of
// the defaults.
bool CDownLoadDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("210323"));
    elemareas::SetControlTexts(*this, {{IDC_PARTS_GROUP, "593"},
                                       {IDC_APPLICATION, "415"},
                                       {IDC_GLOBAL_VARS, "210053"},
                                       {IDC_SYSTEM_BLOCK, "210050"},
                                       {IDC_DATA_BLOCK, "210055"},
                                       {IDC_OPTIONS_GROUP, "594"},
                                       {IDC_FORBID_UPLOAD, "210654"},
                                       {IDC_UPDATE_TIME, "479"},
                                       {IDC_CLEAR_AFTER, "595"},
                                       {IDC_ELEM_GROUP, "416"},
                                       {IDC_ELEM_MEMORY, "211026"},
                                       {IDC_HOLD_VARS, "1155"},
                                       {IDC_DOWNLOAD, "210323"},
                                       {IDCANCEL, "174"}});

    m_bUpdatePlcTime = IntSetting("UpdatePlcTime", 0);
    CDataManageCenter* hub = theApp.GetDataCenter();
    const QString release = hub->GetProjectPath() + u"/Release/"_qs;
    const auto exists = [&](const char* name) {
        return QFileInfo::exists(release + QString::fromLatin1(name));
    };
    m_bHasGvtFile = exists("PLCAPP.GVT");
    m_bHasVarFile = exists("PLCAPP.VAR");
    const CCustomVarData* compiledVars = hub->GetVarCompileData();
    // For a controller without variable support, a variable file counts as absent when the project
    // has no compiled variables. Otherwise OnDownload would refuse the application because of a
    // file with nothing in it.
    if (!m_bSupportVar && (!compiledVars || compiledVars->GetCount() == 0))
        m_bHasVarFile = 0;
    // The application needs both files; with just one of them its box is disabled and the member
    // keeps its initial 0. Global variables go with the application and also need their own file.
    if (exists("PLCAPP.UCD") && exists("PLCAPP.POU")) {
        m_bApplication = 1;
        m_bGlobalVar = m_bHasGvtFile;
        GetDlgItem(IDC_GLOBAL_VARS)->setEnabled(m_bHasGvtFile);
    } else {
        GetDlgItem(IDC_APPLICATION)->setEnabled(false);
        GetDlgItem(IDC_GLOBAL_VARS)->setEnabled(false);
    }
    // The data block and the system block are ticked from the start whenever their file exists.
    m_bUserData = exists("PLCAPP.DB");
    GetDlgItem(IDC_DATA_BLOCK)->setEnabled(m_bUserData);
    m_bSysBlock = exists("PLCAPP.SSC");
    GetDlgItem(IDC_SYSTEM_BLOCK)->setEnabled(m_bSysBlock);

    m_bForbidUpload = IntSetting("UploadOption", 0);
    GetDlgItem(IDC_FORBID_UPLOAD)->setEnabled(hub->IsUploadForbidSup() != 0);
    m_bClearAfterDown = IntSetting("ClearAfterDown", 0);
    GetDlgItem(IDC_CLEAR_AFTER)->setVisible(hub->IsSupportInitHold() != 0);

    auto* tables = static_cast<QComboBox*>(GetDlgItem(IDC_ELEM_TABLE));
    // Without a project file list the combo stays empty and element memory is disabled below.
    // Tables whose file is gone are left out.
    if (const QList<tagFileProp>* files = theApp.GetProjectFiles()) {
        for (const tagFileProp& file : *files) {
            if (file.dwType == FILE_TYPE_ELEM_MEMORY && QFileInfo::exists(file.strPath)) {
                // The first item added moves the combo's index from -1 to 0, which would call
                // OnElemTableChanged while the list is still being filled.
                const QSignalBlocker quiet(tables);
                tables->addItem(file.strName);
            }
            if (file.dwType == FILE_TYPE_ST)
                m_bHasSTUnit = 1;
        }
    }
    if (tables->count() > 0 && m_bSupportElemMemory) {
        tables->setCurrentIndex(0);
        // Called directly because the index is already 0 by now, so setCurrentIndex emits no
        // signal. Element memory is still unticked, so this just records whether the table holds
        // variables.
        OnElemTableChanged();
    } else {
        GetDlgItem(IDC_ELEM_MEMORY)->setEnabled(false);
        tables->setEnabled(false);
    }

    // Must come before InitRows and EnableElemAreas, which both read the last addresses to tell
    // present areas from absent ones.
    m_nAreaLast = elemareas::AreaLasts(hub->GetElemMemoryType());
    elemareas::InitRows(*this, m_nAreaLast, m_nFirst, m_nLast);
    GetDlgItem(IDC_HOLD_VARS)->setVisible(m_bSupportVar != 0);
    // Element memory starts unticked, so its rows start disabled. This changes members, so it has
    // to run before the load on the next line.
    EnableElemAreas(false);
    DoDataExchange(false);
    UpdateDownloadButton();
    return true;
}

// Copies in one direction or the other and refuses nothing: the result is true even for a bad
// address, which OnDownload finds later through CheckRows.
bool CDownLoadDlg::DoDataExchange(bool saveAndValidate) {
    elemareas::ExchangeCheck(*this, IDC_APPLICATION, saveAndValidate, m_bApplication);
    elemareas::ExchangeCheck(*this, IDC_GLOBAL_VARS, saveAndValidate, m_bGlobalVar);
    elemareas::ExchangeCheck(*this, IDC_SYSTEM_BLOCK, saveAndValidate, m_bSysBlock);
    elemareas::ExchangeCheck(*this, IDC_DATA_BLOCK, saveAndValidate, m_bUserData);
    elemareas::ExchangeCheck(*this, IDC_FORBID_UPLOAD, saveAndValidate, m_bForbidUpload);
    elemareas::ExchangeCheck(*this, IDC_UPDATE_TIME, saveAndValidate, m_bUpdatePlcTime);
    elemareas::ExchangeCheck(*this, IDC_CLEAR_AFTER, saveAndValidate, m_bClearAfterDown);
    elemareas::ExchangeCheck(*this, IDC_ELEM_MEMORY, saveAndValidate, m_bElemMemory);
    elemareas::ExchangeCheck(*this, IDC_HOLD_VARS, saveAndValidate, m_bHoldVar);
    elemareas::ExchangeRows(*this, saveAndValidate, m_bElemArea, m_nFirst, m_nLast);
    return true;
}

// Reads the members, not the boxes, so the controls must have been saved before. Element memory
// counts only with something chosen in it: with m_bElemMemory 1, no area and m_bHoldVar 0, it does
// not enable the button. Global variables are not asked about, since they are sent along with the
// application.
void CDownLoadDlg::UpdateDownloadButton() {
    const bool area = elemareas::AnyChosen(m_bElemArea) || m_bHoldVar;
    GetDlgItem(IDC_DOWNLOAD)
        ->setEnabled(m_bApplication || m_bSysBlock || m_bUserData || (m_bElemMemory && area));
}

// Sets the choices in the members but not the ticks on screen, so the callers load the controls
// afterwards. Switching on ticks the present areas again, whatever was picked before.
void CDownLoadDlg::EnableElemAreas(bool on) {
    elemareas::EnableRows(*this, m_nAreaLast, m_bElemArea, on);
    // Retentive variables are chosen by default, but only if the controller supports both
    // variables and holding them and the selected table contains some.
    m_bHoldVar = on && m_bSupportVar && m_bElemFileHasVar && m_bSupportHoldVar ? 1 : 0;
    GetDlgItem(IDC_HOLD_VARS)->setEnabled(m_bHoldVar != 0);
}

// The global variables box follows the application box: ticking the application ticks it too if
// the file exists, unticking clears and disables it. The button can be updated before that, as it
// does not depend on the global variables.
void CDownLoadDlg::OnApplicationClicked() {
    DoDataExchange(true);
    UpdateDownloadButton();
    auto* globals = static_cast<QCheckBox*>(GetDlgItem(IDC_GLOBAL_VARS));
    const bool on = m_bApplication && m_bHasGvtFile;
    globals->setEnabled(on);
    globals->setChecked(on);
    m_bGlobalVar = on ? 1 : 0;
}

void CDownLoadDlg::OnPartClicked() {
    DoDataExchange(true);
    UpdateDownloadButton();
}

// The order matters. Saving first keeps the addresses the user typed, EnableElemAreas then changes
// the choices, loading shows them, and the button is judged last on the final members.
void CDownLoadDlg::OnElemMemoryClicked() {
    DoDataExchange(true);
    EnableElemAreas(m_bElemMemory != 0);
    DoDataExchange(false);
    UpdateDownloadButton();
}

// Returns the path of the first element memory file with that name, or an empty string if there is
// no match or no file list.
QString CDownLoadDlg::ElemTablePath(const QString& name) const {
    if (const QList<tagFileProp>* files = theApp.GetProjectFiles())
        for (const tagFileProp& file : *files)
            if (file.dwType == FILE_TYPE_ELEM_MEMORY && file.strName == name)
                return file.strPath;
    return {};
}

// Finds out whether the selected table contains variables. Without support for variables and for
// holding them the answer is not needed, and the flag keeps its initial 0.
void CDownLoadDlg::OnElemTableChanged() {
    if (!m_bSupportVar || !m_bSupportHoldVar)
        return;
    m_bElemFileHasVar = 0;
    const QString path = ElemTablePath(static_cast<QComboBox*>(GetDlgItem(IDC_ELEM_TABLE))->currentText());
    CElemMemoryData table;
    // The flag was cleared above, so a table that is missing, does not open or has no variables
    // counts as having none.
    if (!path.isEmpty() && table.OpenElemMemory(path) && table.GetVarSize() > 0)
        m_bElemFileHasVar = 1;
    // While element memory is unticked the flag is enough: EnableElemAreas reads it when the box
    // gets ticked.
    if (m_bElemMemory) {
        m_bHoldVar = m_bElemFileHasVar;
        GetDlgItem(IDC_HOLD_VARS)->setEnabled(m_bHoldVar != 0);
        DoDataExchange(false);
    }
}

// Starts from an empty request, so a choice left from an earlier attempt cannot remain. If nothing
// is chosen it stays empty, and the empty path tells the opener so.
void CDownLoadDlg::BuildElemMemoryFlag() {
    m_ElemMemoryFlag = {};
    if (!m_bElemMemory || !(elemareas::AnyChosen(m_bElemArea) || m_bHoldVar))
        return;
    m_ElemMemoryFlag.strFilePath =
        ElemTablePath(static_cast<QComboBox*>(GetDlgItem(IDC_ELEM_TABLE))->currentText());
    // The ranges are put in order and limited here, so the members may still hold a first address
    // above the last.
    elemareas::FillRanges(m_ElemMemoryFlag, m_bElemArea, m_nFirst, m_nLast, m_nAreaLast);
    if (m_bHoldVar)
        m_ElemMemoryFlag.nVarWords = elemareas::HoldVarWords();
}

namespace {

// The older CANopen form with both of its head flags set needs a controller that takes CANopen.
bool NeedsCanopen() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    const tagSysBlockInfo* info = hub->GetSysBlockInfoPtr();
    if (!hub->IsCanOnMain() || !info)
        return false;
    const CCommCanOpen& module = info->CanopenSetting.module;
    return module.bHasSdo != 0 && module.byMasterFlag != 0;
}

} // namespace

// Each failed check returns with the dialog still open and before anything is stored. The address
// check comes first and applies only when element memory is ticked, since its edits are disabled
// otherwise.
void CDownLoadDlg::OnDownload() {
    DoDataExchange(true);
    if (m_bElemMemory && !elemareas::CheckRows(*this, m_nAreaLast, m_bElemArea))
        return;
    if (!m_bSupportCanopen && NeedsCanopen()) {
        platform::MessageBoxByKey(u"211054"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // m_bHasVarFile was already cleared in OnInitDialog for a project without compiled variables,
    // so this stops only projects that really have some.
    if (m_bApplication && m_bHasVarFile && !m_bSupportVar) {
        platform::MessageBoxByKey(u"211049"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    if (m_bApplication && m_bHasSTUnit && !m_bSupportST) {
        platform::MessageBoxByKey(u"211092"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    BuildElemMemoryFlag();
    // Stored before the password is asked for, so the options are remembered even when the
    // password is refused.
    StoreSetting("UploadOption", m_bForbidUpload);
    StoreSetting("ClearAfterDown", m_bClearAfterDown);
    StoreSetting("UpdatePlcTime", m_bUpdatePlcTime);
    if (theApp.GetMainFrame()->CheckDownloadPassword())
        CScrollDialog::OnOK();
}
