/*
 * Runs the file chooser and then the reading or writing of CSV rows, and reports the outcome in
 * message boxes. Export tells of success and failure, while import speaks up only on failure;
 * cancelling either chooser is silent.
 */
#include "ladrion/tables/tablecsv.h"

#include "baslet/widgets/filedialogs.h"
#include "platform/messagebox.h"

namespace {

// Filters count from 1 in the order of the chooser's list, since 0 means cancelled; reordering
// that list requires changing this value.
enum : int { FILTER_UTF8 = 2 };

const QString kCsvExt = QStringLiteral("csv");

} // namespace

bool ExportTableCsv(QWidget* owner, const QString& initialName, const QList<tagCsvData>& rows) {
    QString path;
    const int filter =
        g_ExportFile(owner, path, platform::LookupText(u"210170"_qs), initialName, kCsvExt,
                     {{u"CSV_ANSI(*.csv)"_qs, u"*.csv"_qs}, {u"CSV_UTF-8(*.csv)"_qs, u"*.csv"_qs}});
    if (filter == 0)
        return false;
    // A character the legacy code page cannot hold fails the export rather than turning into "?".
    const bool saved = CCsvDataManager::SaveData(rows, path, filter == FILTER_UTF8 ? 0 : 1, 1) != 0;
    platform::MessageBoxByKey(saved ? u"210916"_qs : u"211023"_qs,
                              platform::MB_OK |
                                  (saved ? platform::MB_ICONINFORMATION : platform::MB_ICONERROR));
    return saved;
}

bool ImportTableCsv(QWidget* owner, const QString& initialName, QList<tagCsvData>& rows) {
    QString path;
    if (!g_ImportFile(owner, path, initialName, kCsvExt, {{u"*.csv"_qs, u"*.csv"_qs}}))
        return false;
    // The caller's rows survive a cancelled chooser, but not a file that fails to read.
    rows.clear();
    if (!CCsvDataManager::LoadData(rows, path)) {
        platform::MessageBoxByKey(u"211024"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    return true;
}
