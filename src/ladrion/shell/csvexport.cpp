/*
 * Asks for a file, writes the rows and reports the outcome; the chosen filter decides the code
 * page argument of SaveData.
 */
#include "ladrion/shell/csvexport.h"

#include "baslet/widgets/filedialogs.h"
#include "platform/messagebox.h"

namespace {

enum : int { FILTER_ANSI = 1, FILTER_UTF8 = 2 };

} // namespace

bool ExportCsvRows(QWidget* owner, const QString& initialName,
                   const std::function<QList<tagCsvData>()>& makeRows, const QString& doneKey) {
    QString path;
    const int filter = g_ExportFile(owner, path, platform::LookupText(QStringLiteral("210170")), initialName,
                                    QStringLiteral("csv"), CsvFileFilters());
    if (filter == 0)
        return false;
    // The rows are made only now, after the chooser was confirmed, so cancelling costs no work.
    const bool saved = CCsvDataManager::SaveData(makeRows(), path, filter == FILTER_UTF8 ? 0 : 1, 1) != 0;
    platform::MessageBoxByKey(saved ? doneKey : QStringLiteral("211023"),
                              platform::MB_OK |
                                  (saved ? platform::MB_ICONINFORMATION : platform::MB_ICONERROR));
    // True also after a failed save, which the message has already reported.
    return true;
}
