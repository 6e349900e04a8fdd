/*
 * Runs the open chooser, loads the chosen CSV file into the caller's rows and reports a failed or
 * too short read; the rows are cleared only after a file was chosen.
 */
#include "ladrion/tables/csvimport.h"

#include "baslet/widgets/filedialogs.h"
#include "platform/messagebox.h"

bool ImportCsvRows(QWidget* owner, const QString& initialName, QList<tagCsvData>& rows, int minRows) {
    QString path;
    if (!g_ImportFile(owner, path, initialName, QStringLiteral("csv"),
                      {{QStringLiteral("*.csv"), QStringLiteral("*.csv")}}))
        return false;
    rows.clear();
    if (!CCsvDataManager::LoadData(rows, path) || rows.size() < minRows) {
        platform::MessageBoxByKey(QStringLiteral("211024"), platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    return true;
}
