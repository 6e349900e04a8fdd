#pragma once
// What the controller information dialog shows, built from the information record without widgets: the
// model lookup, the property groups of a controller or a remote I/O coupler, and the module rows (extension
// modules by bit fields or by code, communication modules, coupler slots).

#include "ladrion/shell/controls/propertygrid.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/modelrecords.h"
#include "trellink/commtypes.h"

#include <QList>
#include <QStringList>

class IHardwareDobrin;
class ISpecModalDobrin;

// The supported model of a controller code: the registration with bit 15 first unless plainOnly, then the
// plain code; null when none.
const tagZqmLib* FindInfoModel(const QList<tagZqmLib>& models, quint16 code, bool plainOnly);

// What the model description tells, for one dialog: the display text, the capability words and the
// hardware interface (null for a model not installed) with its library path.
struct tagInfoModel {
    QString strDisplay;
    QString strLibPath;
    tagModCharacter character;
    IHardwareDobrin* pHardware = nullptr;
};

// A module row: six texts; list column c shows text kModuleColumnText[c] (texts 2 and 3 are crossed).
inline constexpr int kModuleColumnText[6] = {0, 1, 3, 2, 4, 5};
QStringList ExtensionWordRow(quint16 word, IHardwareDobrin* hardware);
QStringList ModuleCodeRow(quint16 code, ISpecModalDobrin* specModal);
// place: the word's position among the four, shown in the first column of a 0xFFFF word.
QStringList CommWordRow(quint16 word, int place, IHardwareDobrin* hardware);

// Empty for an index outside the table of the CAN family (canOnMain 2: the second table).
QString CanBaudText(int index, int canOnMain);
// The fault text of fault 1 or fault 2 (second).
QString InfoFaultText(quint16 code, bool second);

// Model codes of the remote I/O couplers: the key of their model name and the base of their slot ids
// (0: no slot rows).
struct tagCouplerModel {
    quint16 wModel;
    const char* nameKey;
    quint32 dwSlotBase;
};
const tagCouplerModel* FindCouplerModel(quint16 model);

tagPropGroup CouplerGroup(const tagZQMInfo& info);
// The rows of the non-empty slots, the names from the slot table's rows (id, name, two counts).
QList<QStringList> CouplerSlotRows(const tagZQMInfo& info, const QList<tagCsvData>& slotTable);

QList<tagPropGroup> ControllerGroups(const tagZQMInfo& info, const tagInfoModel& model);
// Extension module rows (ModListSupport 1 or 2), then communication module rows.
QList<QStringList> ControllerModuleRows(const tagZQMInfo& info, const tagInfoModel& model);
