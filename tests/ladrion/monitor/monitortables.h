#pragma once
// Helpers of the monitor tests: candidate elements as the editors hand them over, cells typed as a person
// types them, and a new monitor table of the open project.

#include <QString>

class CElemMonDoc;
class CSoftAddrMap;
class CVSFlexGrid;
struct tagSoftAddr;

// A candidate under the next operand key ("0", "1", ...).
tagSoftAddr& AddCandidate(CSoftAddrMap& map, const QString& name, int type, const QString& value = {});
// Types into a cell through its in-place editor.
void TypeIntoCell(CVSFlexGrid& grid, int row, int col, const QString& text);
// A new monitor table of the open project, opened in its view; null when that failed.
CElemMonDoc* OpenNewMonitorTable();
