#pragma once
// Export of a variable set as the CSV file HMI panel tools import.

class CCustomVarData;
class QString;

// Asks for the file (legacy code page or UTF-8 by the chosen filter) and writes the header rows and
// every variable, or only those marked for export; "210916" or "211023" tells how it went.
void ExportVarsForHMI(const CCustomVarData& set, const QString& setName, bool markedOnly);
