/*
 * Turns a link table's cell texts into CSV rows and back, taking the radix from the title row and
 * guarding comments that a spreadsheet would evaluate.
 */
#include "ladrion/ports/modlinkcsv.h"

#include "baslet/core/csvdatamanager.h"

namespace modlink {

namespace {

// A spreadsheet takes a cell starting like a formula for one: such a comment is written behind an
// apostrophe, which reading takes off again.
bool LooksLikeFormula(const QString& text) {
    // The apostrophe is in the set so that a comment's own one survives: 'a is written as ''a and
    // read back as 'a.
    return !text.isEmpty() && QStringView(u"=+-@'").contains(text.front());
}

} // namespace

bool ReadCsv(const QString& path, CsvTable& table) {
    QList<tagCsvData> rows;
    if (!CCsvDataManager::LoadData(rows, path))
        return false;
    table = CsvTable();
    const QStringList& title = rows.front().arrData;
    if (title.size() > 5)
        table.decimal = title[5].indexOf(u'H', 1) < 0;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        RowTexts texts;
        const QStringList& cells = rows[r].arrData;
        // A short row leaves its remaining cells empty, and cells past the ninth are dropped.
        for (int col = 0; col < kColumns && col < cells.size(); ++col)
            texts[size_t(col)] = cells[col];
        if (texts[ColComment].startsWith(u'\''))
            texts[ColComment].remove(0, 1);
        table.rows.push_back(texts);
    }
    return true;
}

bool WriteCsv(const QString& path, const std::vector<RowTexts>& rows, bool utf8) {
    QList<tagCsvData> out;
    for (size_t r = 0; r < rows.size(); ++r) {
        tagCsvData row;
        for (const QString& cell : rows[r])
            row.arrData << cell;
        // Row 0 is the title, which stays as it is.
        if (r > 0 && LooksLikeFormula(row.arrData[ColComment]))
            row.arrData[ColComment].prepend(u'\'');
        out << row;
    }
    return CCsvDataManager::SaveData(out, path, utf8 ? 0 : 1) != 0;
}

} // namespace modlink
