// Feeds arbitrary bytes as a CSV file to the communication table import. It imports at most the editor's 62
// entries, each carrying the byte length its function and count give, or leaves the table as it was.

#include "fuzzinput.h"

#include "tools/portsmith/core/comtablecells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QList<tagCsvData> rows;
    CCsvDataManager::LoadData(rows, fuzz::AsFile(fuzz::ToByteArray(data, size), QStringLiteral("input.csv")));
    const QList<portsmith::CComTable> before(1);
    QList<portsmith::CComTable> table = before;
    const portsmith::CsvResult result = portsmith::CsvToTable(rows, table);
    if (result != portsmith::CsvResult::Imported) {
        if (table != before)
            __builtin_trap();
        return 0;
    }
    if (table.isEmpty() || table.size() > portsmith::kMaxEntries)
        __builtin_trap();
    for (portsmith::CComTable entry : table) {
        const std::uint16_t stored = entry.m_wByteLength;
        entry.UpdateByteLength();
        if (entry.m_wByteLength != stored)
            __builtin_trap();
    }
    return 0;
}
