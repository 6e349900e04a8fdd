/*
 * Turns controller fault records into rows of display texts, with names and prefixes from the
 * configuration tables. The code text is the key throughout: MergeFaultRows matches rows by it and
 * FaultDetails looks up by it. FaultStep reads back the auxiliary text that FaultRow composed.
 */
#include "ladrion/maintenance/faultrows.h"

#include "ladrion/shell/configtables.h"

namespace {

struct tagFaultTexts {
    QString strPrefix;
    QString strName;
    QString strDetails;
};

tagFaultTexts Lookup(const QString& codeText) {
    QString code = codeText;
    tagFaultTexts texts;
    TheConfigTables().GetFaultCodeInfo(code, texts.strPrefix, texts.strName, texts.strDetails);
    return texts;
}

void Renumber(QList<QStringList>& rows) {
    for (int i = 0; i < rows.size(); ++i)
        rows[i][FAULT_NUMBER] = QString::number(i + 1);
}

} // namespace

QStringList FaultRow(const tagErrorInfo& record) {
    const QString code = QString::number(record.wCode);
    const tagFaultTexts texts = Lookup(code);
    // A record with dwElapsed set carries a duration, shown without a date, such as 01:05:09;
    // otherwise the full date and time appear.
    const QString time =
        record.dwElapsed ? QString::asprintf("%02d:%02d:%02d", record.wHour, record.wMinute, record.wSecond)
                         : QString::asprintf("%d-%02d-%02d %02d:%02d:%02d", record.wYear, record.wMonth,
                                             record.wDay, record.wHour, record.wMinute, record.wSecond);
    // All bits set reads as -1 and means no auxiliary number. Otherwise a prefix "Step:" with 120
    // gives "Step:120".
    const qint32 aux = qint32(record.dwValue);
    return {QString(),     time,
            code,          aux == -1 ? QString() : texts.strPrefix + QString::number(aux),
            texts.strName, TheConfigTables().GetFaultTypeName(record.wCode)};
}

QList<QStringList> FaultRows(const QVector<tagErrorInfo>& records) {
    QList<QStringList> rows;
    for (const tagErrorInfo& record : records) {
        if (record.wCode != 0)
            rows.append(FaultRow(record));
    }
    Renumber(rows);
    return rows;
}

QList<QStringList> MergeFaultRows(const QList<QStringList>& rows, const QVector<tagErrorInfo>& records) {
    QList<QStringList> merged = rows;
    QList<bool> present(merged.size(), false);
    for (const tagErrorInfo& record : records) {
        if (record.wCode == 0)
            continue;
        const QStringList row = FaultRow(record);
        int at = 0;
        // One row per code: shown codes 5 and 7 with records 7 and 9 end as 7 and 9, and a code
        // repeated in the records keeps its last one.
        while (at < merged.size() && merged[at][FAULT_CODE] != row[FAULT_CODE])
            ++at;
        if (at == merged.size()) {
            merged.append(row);
            present.append(true);
        } else {
            merged[at] = row;
            present[at] = true;
        }
    }
    // Runs backwards so that a removal does not shift the rows still to be checked against their
    // flags.
    for (int i = int(merged.size()) - 1; i >= 0; --i) {
        if (!present[i])
            merged.removeAt(i);
    }
    Renumber(merged);
    return merged;
}

QString FaultDetails(const QString& codeText) {
    QString details = Lookup(codeText).strDetails;
    // Turns a backslash followed by n, as written in the table, into a real line break first, so
    // the next step gives it a CR too.
    details.replace(u"\\n"_qs, u"\n"_qs);
    details.replace(u"\n"_qs, u"\r\n"_qs);
    return details;
}

int FaultStep(const QString& auxText) {
    static const QString kStep = QStringLiteral("Step:");
    if (!auxText.startsWith(kStep))
        return 0;
    bool ok = false;
    const int step = auxText.mid(kStep.size()).toInt(&ok);
    return ok && step > 0 ? step : 0;
}
