/*
 * Builds the rows of a variable list for HMI tools and leaves the choice and writing of the file
 * to ExportCsvRows. Five header rows come first, then the rows that each chosen variable supplies
 * about itself.
 */
#include "ladrion/shell/hmiexport.h"

#include "ladrion/shell/csvexport.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/elements/customvardata.h"

#include <QDateTime>

namespace {

// HMI tools read rows 1 and 5 as they stand: they are file content, not texts of the user interface.
const QString kHmiTitle = QStringLiteral("#变量导出文件");
const QStringList kHmiColumns = {QStringLiteral("名称"), QStringLiteral("数据类型"),
                                 QStringLiteral("长度(BYTE)"), QStringLiteral("地址"),
                                 QStringLiteral("读写属性")};

} // namespace

void ExportVarsForHMI(const CCustomVarData& set, const QString& setName, bool markedOnly) {
    // The lambda refers to the parameters and does not copy them, so it has to be called before
    // this function returns.
    ExportCsvRows(theApp.GetMainFrame(), QStringLiteral("HMI.csv"), [&] {
        QList<tagCsvData> rows;
        rows.append({{kHmiTitle}});
        rows.append({{QDateTime::currentDateTime().toString(QStringLiteral("#yyyy-MM-dd HH:mm:ss"))}});
        rows.append({{QStringLiteral("#Ladrion ") + theApp.GetProjectFileName() + u'-' + setName}});
        // The empty fourth row keeps the column names in row 5.
        rows.append(tagCsvData{});
        rows.append({kHmiColumns});
        for (int i = 0; i < set.GetCount(); ++i) {
            const CVarItem& var = *set.GetAt(i);
            if (markedOnly && !var.m_bAttribute)
                continue;
            QList<QStringList> varRows;
            // A variable adds as many rows as it puts into the list, so the row count need not
            // match the variable count.
            var.ExportHmi(varRows, QString());
            for (const QStringList& row : varRows)
                rows.append({row});
        }
        return rows;
    });
}
