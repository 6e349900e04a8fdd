/*
 * Runs the firmware upgrade as one chain in OnUpgrade, where a step that fails returns and leaves
 * the later ones undone. The cheap checks come first: a chosen path, identity fields that are not
 * both empty, the typed code, the package file, then the upgrade password. After those the
 * controller is asked to stop, the header is offered, update mode is entered and a timer starts
 * the send. OnTransferDone closes the chain by polling ReadInfo until the controller answers.
 * ReadInfo also sets m_nPlcModel, which the package checks compare against, so it has to succeed
 * before an upgrade can be judged for the right model family.
 */
#include "ladrion/maintenance/firmwaredlg.h"

#include "ladrion/maintenance/firmwarepackage.h"
#include "ladrion/maintenance/setpassworddlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/configtables.h"
#include "ladrion/shell/controllercommands.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"
#include "platform/wait.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// AddPackageRows and SetPackageTexts both get this array, so the order path, code, typed, status
// has to suit both calls.
constexpr int kLabels[4] = {CFirmwareDlg::IDC_PATH_LABEL, CFirmwareDlg::IDC_CODE_LABEL,
                            CFirmwareDlg::IDC_TYPED_LABEL, CFirmwareDlg::IDC_STATUS_LABEL};
// With these values EnterUpdateMode pauses for at most 5000 + 2 * 2000 = 9000 ms, besides the time
// the commands themselves take.
constexpr int kUpdateModeTries = 3;
constexpr int kBeforeStopMs = 200;
constexpr int kBeforeUpdateModeMs = 5000;
constexpr int kBetweenTriesMs = 2000;
constexpr int kRereadPauseMs = 1000;
constexpr int kSendDelayMs = 30;

// The remote I/O couplers are named by a language key of their own.
struct CouplerName {
    std::uint16_t model;
    const char16_t* key;
};
// Several codes may share one key: 35 and 160 both show the text of MR-RTU-PN. The first match
// wins, so a model code should appear once.
constexpr CouplerName kCouplers[] = {
    {20, u"VR-RTU-ECT"}, {25, u"MR-RTU-ECT"}, {30, u"VR-RTU-PN"}, {35, u"MR-RTU-PN"},   {160, u"MR-RTU-PN"},
    {36, u"MR-RTU-DP"},  {37, u"Qelm"},       {38, u"MR-2WT"},    {163, u"MR-RTU-EIP"}, {164, u"MR-RTU-MTCP"},
};

// Looks in the coupler table first, then in the configuration tables, and falls back to a fixed
// text when the name found there is empty. The result is therefore display text and no proof that
// the model is known.
QString ModelText(const tagZQMInfo& info) {
    for (const CouplerName& coupler : kCouplers)
        if (coupler.model == info.wModel)
            return g_language.GetString(QString::fromUtf16(coupler.key), 1);
    const QString name = TheConfigTables().GetModelName(info.wModel, info.HasFlag(kZQMFlagPlainModelCode));
    return name.isEmpty() ? Text("210449") : name;
}

// The wait cursor while a routine runs.
struct WaitCursor {
    // The constructor pushes a cursor on Qt's override stack and the destructor pops it, so each
    // early return of a routine restores the cursor too.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would pop the stack a second time and could remove a cursor that another routine had
    // set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CFirmwareDlg::CFirmwareDlg(QWidget* parent) : CPackageTransferDlg(IDD, IDC_STATUS, parent) {
    QWidget* client = GetClient();
    // Creates a button under the given parent, gives it its control id and connects it to a member
    // of this dialog, so that each action needs one line below.
    const auto button = [this](QWidget* parentWidget, int id, void (CFirmwareDlg::*handler)()) {
        auto* pushButton = WithControlId(new QPushButton(parentWidget), id);
        connect(pushButton, &QPushButton::clicked, this, handler);
        return pushButton;
    };

    auto* info = WithControlId(new QGroupBox(client), IDC_INFO_GROUP);
    auto* infoGrid = new QGridLayout(info);
    const std::pair<int, int> rows[] = {{IDC_MODEL_LABEL, IDC_MODEL}, {IDC_VERSION_LABEL, IDC_VERSION}};
    int row = 0;
    for (const auto& [labelId, editId] : rows) {
        infoGrid->addWidget(WithControlId(new QLabel(info), labelId), row, 0);
        auto* edit = WithControlId(new QLineEdit(info), editId);
        // The edits are filled by ReadInfo alone; OnUpgrade takes their text as the sign that
        // information was read, so the user must not type into them.
        edit->setReadOnly(true);
        infoGrid->addWidget(edit, row++, 1);
    }
    // The actions beside the identity, one above the other, so that their texts keep their width.
    infoGrid->addWidget(button(info, IDC_READ_INFO, &CFirmwareDlg::OnReadInfo), 0, 2);
    infoGrid->addWidget(button(info, IDC_SET_PASSWORD, &CFirmwareDlg::OnSetUpgradePsw), 1, 2);
    infoGrid->addWidget(button(info, IDC_CLEAR_PASSWORD, &CFirmwareDlg::OnClearUpgradePsw), 2, 2);

    auto* package = WithControlId(new QGroupBox(client), IDC_PACKAGE_GROUP);
    auto* packageGrid = new QGridLayout(package);
    // The returned value serves as the grid row of the Upgrade button, which keeps the button in
    // step with the rows added by the base class.
    const int next = AddPackageRows(packageGrid, package, 0, kLabels);
    packageGrid->addWidget(button(package, IDC_UPGRADE, &CFirmwareDlg::OnUpgrade), next, 2);

    auto* layout = new QVBoxLayout(client);
    layout->addWidget(info);
    layout->addWidget(package);
    client->resize(client->sizeHint().expandedTo(QSize(560, 0)));
}

bool CFirmwareDlg::OnInitDialog() {
    if (!CPackageTransferDlg::OnInitDialog())
        return false;
    setWindowTitle(Text("532"));
    static_cast<QGroupBox*>(GetDlgItem(IDC_INFO_GROUP))->setTitle(Text("480"));
    static_cast<QGroupBox*>(GetDlgItem(IDC_PACKAGE_GROUP))->setTitle(Text("533"));
    const std::pair<int, const char*> texts[] = {{IDC_SET_PASSWORD, "210626"},
                                                 {IDC_CLEAR_PASSWORD, "210821"},
                                                 {IDC_READ_INFO, "210525"},
                                                 {IDC_UPGRADE, "210820"}};
    for (const auto& [id, key] : texts)
        static_cast<QPushButton*>(GetDlgItem(id))->setText(Text(key));
    static_cast<QLabel*>(GetDlgItem(IDC_MODEL_LABEL))->setText(Text("534"));
    static_cast<QLabel*>(GetDlgItem(IDC_VERSION_LABEL))->setText(Text("535"));
    SetPackageTexts(kLabels);
    // The result is ignored on purpose of flow: the dialog opens even when the controller does not
    // answer, and the information can be read later with the button.
    ReadInfo(true);
    return true;
}

QList<int> CFirmwareDlg::TransferControls() const {
    return {IDC_UPGRADE};
}

// Asks the controller for its information and changes the fields only on success; after a failure
// the model and version of the last good read stay in place. With report false a failure is
// silent, which the polling in OnTransferDone relies on.
bool CFirmwareDlg::ReadInfo(bool report) {
    tagZQMInfo info;
    const int result = CommLink().GetZQMInfo(info);
    if (result != COMM_RESULT_DONE) {
        if (report)
            CMainFrame::ReportCommResult(result, u"210525"_qs);
        return false;
    }
    // The package header has one byte for the model, so only the low byte is kept: a code of 300
    // becomes 44.
    m_nPlcModel = std::uint8_t(info.wModel & 0xFF);
    static_cast<QLineEdit*>(GetDlgItem(IDC_MODEL))->setText(ModelText(info));
    // The version arrives in hundredths: 123 is shown as 1.23, and 200 as 2.00.
    static_cast<QLineEdit*>(GetDlgItem(IDC_VERSION))
        ->setText(QString::number(info.FirmwareVersion() / 100.0, 'f', 2));
    return true;
}

void CFirmwareDlg::OnReadInfo() {
    ReadInfo(true);
}

// The empty password, the one set here, then the one the user types.
bool CFirmwareDlg::CheckUpgradePassword() {
    int result = PasswordCheckResult(CommLink().CheckPassword(CMD_CHECK_PASSWORD4, {}));
    if (result == COMM_RESULT_DONE)
        return true;
    // Only a refused password leads on to the next candidate. Any other failure is reported and
    // ends the check, since another password would not help.
    if (result != COMM_RESULT_REFUSED_PASSWORD) {
        CMainFrame::ReportCommResult(result, u"210822"_qs);
        return false;
    }
    if (!m_strUpgradePsw.isEmpty()) {
        result = CommLink().CheckPassword(CMD_CHECK_PASSWORD4, m_strUpgradePsw);
        if (result == COMM_RESULT_DONE)
            return true;
        if (result != COMM_RESULT_REFUSED_PASSWORD)
            return false;
    }
    // The prompt also hands back its last result, which tells a cancelled prompt, left without a
    // message, from a failure that needs one.
    if (PromptPasswordUntilAccepted(u"210820"_qs, CMD_CHECK_PASSWORD4, result))
        return true;
    if (result != COMM_RESULT_CANCELLED)
        CMainFrame::ReportCommResult(result, u"210822"_qs);
    return false;
}

// The new password is remembered only when the dialog ends with OK, so a cancelled change leaves
// the earlier one for CheckUpgradePassword to try.
void CFirmwareDlg::OnSetUpgradePsw() {
    CSetPassWordDlg change(CSetPassWordDlg::KIND_UPGRADE);
    if (change.DoModal() == IDOK)
        m_strUpgradePsw = change.m_strNewPsw;
}

void CFirmwareDlg::OnClearUpgradePsw() {
    if (CheckUpgradePassword())
        CMainFrame::ReportCommResult(CommLink().SingleCommand(CMD_CLEAR_PASSWORD4), u"210821"_qs);
}

// Sends the download command without data until it is accepted, closing the port before the first
// try and after each failed one. There is no pause after the last try, so the failure is reported
// at once.
bool CFirmwareDlg::EnterUpdateMode() {
    SetStatus("210903");
    CommLink().CloseCPPSerialPort();
    platform::WaitMs(kBeforeUpdateModeMs);
    int result = COMM_RESULT_FAILED;
    for (int attempt = 1; attempt <= kUpdateModeTries; ++attempt) {
        result = CommLink().SingleCommand(CMD_DOWNLOAD_FIRMWARE);
        if (result == COMM_RESULT_DONE)
            return true;
        CommLink().CloseCPPSerialPort();
        if (attempt < kUpdateModeTries)
            platform::WaitMs(kBetweenTriesMs);
    }
    CMainFrame::ReportCommResult(result, u"210820"_qs);
    SetStatus("210599");
    return false;
}

void CFirmwareDlg::OnUpgrade() {
    if (IsTransferring())
        return;
    // Covers the checks, the waits and the switch to update mode; it ends when this method
    // returns, before the timer starts the send.
    const WaitCursor cursor;
    SetProgress(0);
    if (Path().isEmpty()) {
        platform::MessageBoxByKey(u"210824"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // One filled field is enough to go on; only when both are empty has no usable information been
    // read.
    if (static_cast<QLineEdit*>(GetDlgItem(IDC_MODEL))->text().isEmpty() &&
        static_cast<QLineEdit*>(GetDlgItem(IDC_VERSION))->text().isEmpty()) {
        platform::MessageBoxByKey(u"210823"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    if (!CodeMatches())
        return;
    // The installation may accept packages of any type; it is a file of the program, never a user setting.
    const std::uint8_t type = theApp.GetConfigTable().GetString(u"AllFIRMWARE"_qs) == u"1"
                                  ? firmwarepackage::kAny
                                  : firmwarepackage::kFirmware;
    // The file is checked before the password, so a wrong package costs the user no password
    // prompt. SendPackageHeader reads and checks the file again later.
    if (!CheckPackageFile(type, m_nPlcModel, Path()) || !CheckUpgradePassword())
        return;
    platform::WaitMs(kBeforeStopMs);
    if (!theApp.GetMainFrame()->AskStopPLC(true))
        return;
    if (!SendPackageHeader(type, m_nPlcModel, CMD_CHECK_FIRMWARE_HEADER, Path()) || !EnterUpdateMode())
        return;
    SetStatus("210808");
    // The transfer is begun before control returns to the event loop, as the send itself only
    // starts 30 ms later.
    BeginTransfer();
    CommLink().CloseCPPSerialPort();
    // The dialog is the timer's context object, so the call is dropped if the dialog is destroyed
    // before the timer fires.
    QTimer::singleShot(kSendDelayMs, this, [this] { SendPackage(CMD_DOWNLOAD_FIRMWARE); });
}

void CFirmwareDlg::OnTransferDone(int result) {
    CommLink().CloseCPPSerialPort();
    if (result != COMM_RESULT_DONE) {
        SetStatus("210599");
        EndTransfer();
        platform::MessageBoxByKey(u"210599"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // The controller restarts with its new firmware: its information answers again when it is back.
    bool back = false;
    // Each round waits first and then reads, so up to ten rounds add about 10 s of pauses; the
    // loop ends at the first answer.
    for (int attempt = 0; attempt < kInfoRereads && !back; ++attempt) {
        platform::WaitMs(kRereadPauseMs);
        CommLink().CloseCPPSerialPort();
        back = ReadInfo(false);
    }
    // The status tells of the transfer, which succeeded either way. Only the message box depends
    // on whether the controller answered again.
    SetStatus("210813");
    EndTransfer();
    platform::MessageBoxByKey(back ? u"210813"_qs : u"85"_qs,
                              platform::MB_OK |
                                  (back ? platform::MB_ICONINFORMATION : platform::MB_ICONWARNING));
}
