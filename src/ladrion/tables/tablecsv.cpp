#include "ladrion/tables/tablecsv.h"

#include "baslet/widgets/filedialogs.h"
#include "platform/messagebox.h"

namespace {
enum : int { FILTER_UTF8 = 2 };
}

bool ChooseCsvExportPath(QWidget* owner, const QString& defaultName, QString& path, bool& utf8) {
    const int filter =
        g_ExportFile(owner, path, platform::LookupText(u"210170"_qs), defaultName, u"csv"_qs,
                     {{u"CSV_ANSI(*.csv)"_qs, u"*.csv"_qs}, {u"CSV_UTF-8(*.csv)"_qs, u"*.csv"_qs}});
    utf8 = filter == FILTER_UTF8;
    return filter != 0;
}

bool SaveCsvAndReport(const QList<tagCsvData>& rows, const QString& path, bool utf8) {
    const bool saved = CCsvDataManager::SaveData(rows, path, utf8 ? 0 : 1, 1) != 0;
    platform::MessageBoxByKey(saved ? u"210916"_qs : u"211023"_qs,
                              platform::MB_OK |
                                  (saved ? platform::MB_ICONINFORMATION : platform::MB_ICONERROR));
    return saved;
}
