#include "ladrion/shell/hmiexport.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/elements/customvardata.h"
#include "baslet/widgets/filedialogs.h"
#include "platform/messagebox.h"

#include <QDateTime>

namespace {

// HMI tools read rows 1 and 5 as they stand: they are file content, not texts of the user interface.
const QString kHmiTitle = QStringLiteral("#变量导出文件");
const QStringList kHmiColumns = {QStringLiteral("名称"), QStringLiteral("数据类型"),
                                 QStringLiteral("长度(BYTE)"), QStringLiteral("地址"),
                                 QStringLiteral("读写属性")};
enum : int { FILTER_ANSI = 1, FILTER_UTF8 = 2 };

} // namespace

void ExportVarsForHMI(const CCustomVarData& set, const QString& setName, bool markedOnly) {
    QString path;
    const int filter =
        g_ExportFile(theApp.GetMainFrame(), path, platform::LookupText(QStringLiteral("210170")),
                     QStringLiteral("HMI.csv"), QStringLiteral("csv"),
                     {{QStringLiteral("CSV_ANSI(*.csv)"), QStringLiteral("*.csv")},
                      {QStringLiteral("CSV_UTF-8(*.csv)"), QStringLiteral("*.csv")}});
    if (filter == 0)
        return;
    QList<tagCsvData> rows;
    rows.append({{kHmiTitle}});
    rows.append({{QDateTime::currentDateTime().toString(QStringLiteral("#yyyy-MM-dd HH:mm:ss"))}});
    rows.append({{QStringLiteral("#Ladrion ") + theApp.GetProjectFileName() + u'-' + setName}});
    rows.append(tagCsvData{});
    rows.append({kHmiColumns});
    for (int i = 0; i < set.GetCount(); ++i) {
        const CVarItem& var = *set.GetAt(i);
        if (markedOnly && !var.m_bAttribute)
            continue;
        QList<QStringList> varRows;
        var.ExportHmi(varRows, QString());
        for (const QStringList& row : varRows)
            rows.append({row});
    }
    const int ansi = filter == FILTER_UTF8 ? 0 : 1;
    const bool saved = CCsvDataManager::SaveData(rows, path, ansi, 1) != 0;
    platform::MessageBoxByKey(saved ? QStringLiteral("210916") : QStringLiteral("211023"),
                              platform::MB_OK |
                                  (saved ? platform::MB_ICONINFORMATION : platform::MB_ICONERROR));
}
