/*
 * Asks for a path, moves CSV rows to or from it, and reports failure in a message box; a
 * successful export is confirmed too. A cancelled dialog returns false without a message.
 */
#include "ladrion/tables/csvexchange.h"

#include "baslet/widgets/filedialogs.h"
#include "platform/messagebox.h"

namespace {

// The numbers follow the order of the filter list in ExportCsvRows, counted from 1; 0 means no
// choice was made. Both filters share *.csv, so only this number tells the encodings apart.
enum : int { FILTER_ANSI = 1, FILTER_UTF8 = 2 };

const QString kCsvExt = QStringLiteral("csv");

} // namespace

bool ExportCsvRows(QWidget* owner, const QString& initialName, const QList<tagCsvData>& rows) {
    QString path;
    const int filter =
        g_ExportFile(owner, path, platform::LookupText(QStringLiteral("210170")), initialName, kCsvExt,
                     {{QStringLiteral("CSV_ANSI(*.csv)"), QStringLiteral("*.csv")},
                      {QStringLiteral("CSV_UTF-8(*.csv)"), QStringLiteral("*.csv")}});
    if (filter == 0)
        return false;
    // A character the legacy code page cannot hold fails the export rather than turning into "?".
    const bool saved = CCsvDataManager::SaveData(rows, path, filter == FILTER_UTF8 ? 0 : 1, 1) != 0;
    platform::MessageBoxByKey(saved ? QStringLiteral("210916") : QStringLiteral("211023"),
                              platform::MB_OK |
                                  (saved ? platform::MB_ICONINFORMATION : platform::MB_ICONERROR));
    return saved;
}

bool ImportCsvRows(QWidget* owner, const QString& initialName, QList<tagCsvData>& rows, int minRows) {
    QString path;
    if (!g_ImportFile(owner, path, initialName, kCsvExt,
                      {{QStringLiteral("*.csv"), QStringLiteral("*.csv")}}))
        return false;
    // Cleared only after the dialog, so cancelling leaves the caller's rows alone, and old rows
    // cannot count towards minRows.
    rows.clear();
    if (!CCsvDataManager::LoadData(rows, path) || rows.size() < minRows) {
        platform::MessageBoxByKey(QStringLiteral("211024"), platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    return true;
}
