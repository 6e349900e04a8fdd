/*
 * Turns protection of a unit file on or off and keeps the editor and the cross-reference table in
 * step with the file. Both directions save the open editor, rewrite the file, mark the rows and
 * close the editor, in that order, and return at the first step that fails. Unprotecting first has
 * to match the password against the file. The remaining functions serve the password edits of the
 * dialogs: moving texts, testing a new password and showing a refusal.
 */
#include "ladrion/maintenance/unitprotection.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/crypter.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/sharedtypes.h"
#include "baslet/elements/crossrefdata.h"

#include "platform/messagebox.h"

#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>

namespace {

// The cross-reference rows of the unit's file name follow its protection.
void MarkCrossReferences(const QString& path, bool crypted) {
    // Without a data center or a table there is nothing to mark, and the protection itself still
    // counts as done.
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (CCrossRefData* table = hub ? hub->GetCrossRefData() : nullptr)
        table->CryptChange(QFileInfo(path).fileName(), crypted);
}

void CloseEditor(int fileId) {
    if (CMainFrame* frame = theApp.GetMainFrame(); frame && fileId != 0)
        frame->CloseFileWindow(fileId);
}

} // namespace

// An empty password passes, since all_of is true for an empty range; AcceptNewPassword therefore
// tests for emptiness separately.
bool IsPrintablePassword(const QString& password) {
    return std::all_of(password.begin(), password.end(), [](QChar c) { return c >= u' ' && c <= u'~'; });
}

void ExchangePasswords(QWidget* dialog, int passwordId, int confirmId, QString& password, QString& confirm,
                       bool save) {
    // The edits are found by object name, which must be the control id in decimal. Both have to
    // exist below dialog, as their pointers are used directly.
    auto* passwordEdit = dialog->findChild<QLineEdit*>(QString::number(passwordId));
    auto* confirmEdit = dialog->findChild<QLineEdit*>(QString::number(confirmId));
    if (save) {
        password = passwordEdit->text();
        confirm = confirmEdit->text();
    } else {
        passwordEdit->setText(password);
        confirmEdit->setText(confirm);
    }
}

void RefusePassword(QWidget* dialog, const char* key, int focusId) {
    platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OK | platform::MB_ICONWARNING);
    if (auto* edit = dialog->findChild<QLineEdit*>(QString::number(focusId))) {
        edit->setFocus();
        edit->selectAll();
    }
}

bool AcceptNewPassword(QWidget* dialog, const QString& password, const QString& confirm, int passwordId,
                       int confirmId) {
    // The first broken rule decides the message. For the password "abc", an empty confirmation
    // gives "210417" and "abd" gives "210418"; neither is reached while the password itself is
    // unacceptable.
    const char* refusal = password.isEmpty()               ? "210416"
                          : !IsPrintablePassword(password) ? "210678"
                          : confirm.isEmpty()              ? "210417"
                          : confirm != password            ? "210418"
                                                           : nullptr;
    // A fault in the password puts the focus on its own edit, while a missing or different
    // confirmation puts it on the confirmation.
    if (refusal)
        RefusePassword(dialog, refusal,
                       password.isEmpty() || !IsPrintablePassword(password) ? passwordId : confirmId);
    return refusal == nullptr;
}

// Saving comes first so that the protected file includes the editor's changes. The rows and the
// editor are touched only after the rewrite succeeded, so a failure leaves both as they were.
UnitProtectResult ProtectUnitFile(const QString& path, int fileId, const CProtection& protection) {
    CMainFrame* frame = theApp.GetMainFrame();
    if (frame && fileId != 0 && !frame->SaveFileIfOpen(fileId))
        return UnitProtectResult::SaveFailed;
    if (!CCrypter::EncryptFileW(path, protection, ZQM::kDocHeaderLength, ZQM::kDocCryptFlagPos))
        return UnitProtectResult::RewriteFailed;
    MarkCrossReferences(path, true);
    CloseEditor(fileId);
    return UnitProtectResult::Done;
}

UnitProtectResult UnprotectUnitFile(const QString& path, int fileId, CPasswordCheck& check) {
    bool matched = false;
    // A false return means the file could not be read and ends the attempt, whereas a match of 0
    // only moves on to the other stored form. WrongPassword is reported once both forms have been
    // tried.
    for (int form : {0, 1}) {
        int match = 0;
        if (!CCrypter::VerifyPSW(path, check, ZQM::kDocHeaderLength, match, form))
            return UnitProtectResult::Unreadable;
        if (match) {
            matched = true;
            break;
        }
    }
    if (!matched)
        return UnitProtectResult::WrongPassword;
    // The open editor is saved even when unchanged, so that the plain file holds what it shows; an editor
    // that cannot be saved keeps the unit as it is rather than lose its changes when it closes.
    CMainFrame* frame = theApp.GetMainFrame();
    // document is null when there is no frame, no project entry or no open editor, and the save is
    // then skipped. As this follows the password check, a wrong password causes no write to the
    // file.
    if (CMDIDocBase* document = frame && fileId != 0 ? frame->FindFileDocument(fileId) : nullptr;
        document && !document->OnSaveDocument(document->GetPathName()))
        return UnitProtectResult::SaveFailed;
    if (!CCrypter::DecryptFileW(path, check, ZQM::kDocHeaderLength, ZQM::kDocCryptFlagPos))
        return UnitProtectResult::RewriteFailed;
    MarkCrossReferences(path, false);
    CloseEditor(fileId);
    return UnitProtectResult::Done;
}
