/*
 * Writes and reads single records of comma-separated text. The writer appends to a growing string,
 * and the reader takes one record per call from a position that the caller keeps between calls.
 * Quoted fields may hold commas and doubled quotes in both directions.
 */
#include "tools/qelm/core/csvline.h"

namespace qelm {

void AppendCsvLine(QString& text, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += u',';
        const QString& field = fields[i];
        if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n')) {
            QString quoted = field;
            quoted.replace(u"\""_qs, u"\"\""_qs);
            text += u'"' + quoted + u'"';
        } else {
            text += field;
        }
    }
    text += u'\n';
}

void ReadCsvRecord(qsizetype& position, QStringList& fields, QString& source) {
    fields.clear();
    QString field;
    bool quoted = false;
    // Set by a quote inside a quoted field, whose meaning depends on the next character: another
    // quote makes one literal quote, anything else ends the quoting. So "a""b" reads as a"b.
    bool pendingQuote = false;
    while (position < source.size()) {
        const QChar c = source[position];
        if (c == u'"' && quoted) {
            if (pendingQuote)
                field += u'"';
            pendingQuote = !pendingQuote;
            ++position;
            continue;
        }
        if (c == u'"') {
            quoted = true;
            ++position;
            continue;
        }
        if (pendingQuote)
            quoted = false;
        pendingQuote = false;
        if (quoted) {
            field += c;
            ++position;
            continue;
        }
        if (c == u',') {
            fields.append(field);
            field.clear();
            ++position;
        } else if (c == u'\r') {
            // The character after the carriage return is skipped with it; position may then lie
            // past the end, which the loop test allows for.
            position += 2;
            if (!fields.isEmpty() || !field.isEmpty()) {
                fields.append(field);
                return;
            }
        } else {
            field += c;
            ++position;
        }
    }
    // A last record without a line end is returned together with the emptied source, so the caller
    // has to look at fields too.
    if (!fields.isEmpty() || !field.isEmpty())
        fields.append(field);
    source.clear();
}

} // namespace qelm
