#pragma once
// Protecting and unprotecting one program unit of the open project: its file rewritten, its
// cross-reference rows marked and its editor closed. The unit password dialog and the batch encryption
// run the same steps.

#include <QString>

class CPasswordCheck;
class CProtection;
class QWidget;

// Passwords that protect units or the project: printable ASCII (blank to "~"), at most this many.
inline constexpr int kProtectPasswordMaxLength = 16;
bool IsPrintablePassword(const QString& password);

// The protection dialogs' password and confirmation edits: their texts into the strings (save) or back.
void ExchangePasswords(QWidget* dialog, int passwordId, int confirmId, QString& password, QString& confirm,
                       bool save);
// A refused password: the message of the key, then the focus on the edit with its text selected.
void RefusePassword(QWidget* dialog, const char* key, int focusId);
// The rules of a new protection password: not empty, printable, confirmed; false once a refusal was shown.
bool AcceptNewPassword(QWidget* dialog, const QString& password, const QString& confirm, int passwordId,
                       int confirmId);

enum class UnitProtectResult {
    Done,
    SaveFailed,    // the unit's open editor could not be saved
    RewriteFailed, // the file could not be rewritten
    Unreadable,    // the file could not be read (unprotect)
    WrongPassword, // the password matches neither stored form (unprotect)
};

// Protects the unit file at path (fileId 0: no project entry, so no editor to save or close).
UnitProtectResult ProtectUnitFile(const QString& path, int fileId, const CProtection& protection);
// Unprotects the unit file at path once the password matches it; its open editor is saved first.
UnitProtectResult UnprotectUnitFile(const QString& path, int fileId, CPasswordCheck& check);
