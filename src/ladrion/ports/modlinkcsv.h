#pragma once
// A link table's grid as a CSV file: the title row, then one row of nine cells per grid row. Kind and
// function travel as the language's texts; the title of the slave address column tells the radix.

#include "ladrion/ports/modlinktable.h"

#include <QString>

#include <optional>
#include <vector>

namespace modlink {

struct CsvTable {
    // From the title row when it has more than five cells: decimal unless its sixth cell holds "H" after
    // its first character.
    std::optional<bool> decimal;
    std::vector<RowTexts> rows; // the rows after the title
};

// False when the file cannot be read or holds no row.
bool ReadCsv(const QString& path, CsvTable& table);
// rows[0] is the title row. utf8: UTF-8 behind its mark, else the legacy code page.
bool WriteCsv(const QString& path, const std::vector<RowTexts>& rows, bool utf8);

} // namespace modlink
