#pragma once
// Helpers of the monitor tests: candidate elements as the editors hand them over and a new monitor table of
// the open project.

#include <QString>

class CElemMonDoc;
class CSoftAddrMap;
struct tagSoftAddr;

// A candidate under the next operand key ("0", "1", ...).
tagSoftAddr& AddCandidate(CSoftAddrMap& map, const QString& name, int type, const QString& value = {});
// A new monitor table of the open project, opened in its view; null when that failed.
CElemMonDoc* OpenNewMonitorTable();
