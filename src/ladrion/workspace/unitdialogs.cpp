/*
 * Holds the naming rules that unit dialogs share and the handlers that open those dialogs for the
 * frame. A name first gets its prefix from WithUnitPrefix, then passes CheckUnitName, whose key
 * ShowNameRefusal can display. The new-unit and properties handlers take their input from the
 * results map of the arguments and write the answers back into it only when the dialog is
 * accepted, so a cancel leaves the map as it was.
 */
#include "ladrion/workspace/unitdialogs.h"

#include "ladrion/workspace/editordlg.h"
#include "ladrion/workspace/exportprgdlg.h"
#include "ladrion/workspace/filepropdlg.h"
#include "ladrion/workspace/importprgdlg.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/texthelpers.h"
#include "platform/messagebox.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>

namespace unitdlg {

QString Text(const char* key) {
    // The leading "::" picks the global function; without it this one would call itself without
    // end.
    return ::Text(key);
}

// Relies on MakeOkCancelRow placing OK at index 1 and Cancel at index 2 of the row, as the casts
// are unchecked. The parent must already have a layout to take the row.
void AddOkCancel(QDialog* dialog, QWidget* parent, QPushButton** ok) {
    QHBoxLayout* row = MakeOkCancelRow(dialog, parent);
    auto* okButton = static_cast<QPushButton*>(row->itemAt(1)->widget());
    okButton->setText(Text("62"));
    static_cast<QPushButton*>(row->itemAt(2)->widget())->setText(Text("63"));
    parent->layout()->addItem(row);
    if (ok)
        *ok = okButton;
}

QString CheckUnitName(const QString& name, std::uint32_t category, bool folder) {
    if (name.size() > kMaxNameLength)
        return u"211114"_qs;
    // The prefix test works on an upper-case copy, so "fb_Pump" is refused for a subroutine just
    // as "FB_Pump" is. A name of 32 characters passes the length test, one of 33 does not.
    const QString upper = name.toUpper();
    const bool function = category == FILE_CATEGORY_FB || category == FILE_CATEGORY_FC;
    const bool prefixed = upper.startsWith(u"FB_"_qs) || upper.startsWith(u"FC_"_qs);
    if ((!folder && !function && prefixed) ||
        (!folder && category == FILE_CATEGORY_SUB && FindVariable(name, false, QString())) ||
        !g_fIsValidSBRName(name))
        return u"210441"_qs;
    return {};
}

bool IsUnitNameTaken(const QString& name, std::uint32_t exceptId) {
    const QList<tagFileProp>* files = theApp.GetProjectFiles();
    if (!files)
        return false;
    return std::any_of(files->begin(), files->end(), [&](const tagFileProp& entry) {
        // Removed entries and files that are not program units do not block a name.
        return entry.dwCategory != FILE_CATEGORY_NO_POU && entry.dwFileId != exceptId && !entry.bRemoved &&
               entry.strName.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// For a function block both "fb_Pump" and "Pump" become "FB_Pump". The prefix can add three
// characters, so the length has to be checked on the result.
QString WithUnitPrefix(const QString& name, std::uint32_t category) {
    if (category != FILE_CATEGORY_FB && category != FILE_CATEGORY_FC)
        return name;
    const QString prefix = category == FILE_CATEGORY_FB ? u"FB_"_qs : u"FC_"_qs;
    if (name.left(3).toUpper() == prefix)
        return prefix + name.mid(3);
    return prefix + name;
}

void ShowNameRefusal(const QString& key) {
    // Only this text takes the limit as an argument.
    if (key == u"211114")
        platform::MessageBoxByKey(key, platform::MB_OK | platform::MB_ICONWARNING, kMaxNameLength);
    else
        platform::MessageBoxByKey(key, platform::MB_OK | platform::MB_ICONWARNING);
}

} // namespace unitdlg

namespace {

int OpenNewUnitDialog(DialogArgs& args) {
    CEditorDlg dialog(args.mode, args.parent);
    // Only a folder starts with a name given by the caller.
    if (args.mode == CEditorDlg::KIND_FOLDER)
        dialog.SetName(args.results.value(u"name"_qs).toString());
    if (dialog.exec() != QDialog::Accepted)
        return platform::IDCANCEL;
    args.results[u"name"_qs] = dialog.GetName();
    args.results[u"type"_qs] = dialog.GetFileType();
    return platform::IDOK;
}

// The entry is a temporary one filled from the map, so the project's own record does not change
// here. A missing number becomes -1 and a missing "editable" means true.
int OpenUnitProperties(DialogArgs& args) {
    tagFileProp entry;
    const QVariantMap& in = args.results;
    entry.dwFileId = in.value(u"fileId"_qs).toUInt();
    entry.dwCategory = in.value(u"category"_qs).toUInt();
    entry.strName = in.value(u"name"_qs).toString();
    entry.strAuthor = in.value(u"author"_qs).toString();
    entry.strDescription = in.value(u"description"_qs).toString();
    entry.nNumber = in.value(u"number"_qs, -1).toInt();
    CFilePropDlg dialog(entry, in.value(u"editable"_qs, true).toBool(), args.parent);
    if (dialog.exec() != QDialog::Accepted)
        return platform::IDCANCEL;
    args.results[u"name"_qs] = dialog.GetName();
    args.results[u"author"_qs] = dialog.GetAuthor();
    args.results[u"description"_qs] = dialog.GetDescription();
    args.results[u"number"_qs] = dialog.GetNumber();
    return platform::IDOK;
}

} // namespace

void RegisterUnitDialogs() {
    RegisterDialog(dialogkey::kNewUnit, OpenNewUnitDialog);
    RegisterDialog(dialogkey::kUnitProperties, OpenUnitProperties);
    // The import and export dialogs hand nothing back, so their handlers answer IDOK however the
    // dialog was closed.
    RegisterDialog(dialogkey::kImportPrograms, [](DialogArgs& args) {
        CImportPrgDlg dialog(args.mode, args.parent);
        dialog.exec();
        return platform::IDOK;
    });
    RegisterDialog(dialogkey::kExportPrograms, [](DialogArgs& args) {
        CExportPrgdlg dialog(args.mode, args.parent);
        dialog.exec();
        return platform::IDOK;
    });
}
