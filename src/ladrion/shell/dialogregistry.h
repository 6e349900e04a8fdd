#pragma once
// The dialogs of other subsystems that the frame's commands open, by the dialog's class name. Each subsystem
// registers its opener when it starts, tests register recorders; a command whose dialog nobody registered
// offers no menu item and opens nothing.

#include "baslet/fieldbus/edslibrary.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class CCamSetting;
class CSoftAddrMap;
class QWidget;

namespace dialogkey {
inline const QString kOptions = QStringLiteral("COptionDlg");
inline const QString kImportPrograms = QStringLiteral("CImportPrgDlg");
inline const QString kExportPrograms = QStringLiteral("CExportPrgdlg");
inline const QString kEtherCATAddDevices = QStringLiteral("CEthercatAddDevDlg");
// The bus scans of the module list and of the EtherCAT network.
inline const QString kScanExtension = QStringLiteral("CScanExtensionDlg");
inline const QString kEtherCATScan = QStringLiteral("CEthercatScanDlg");
inline const QString kUnitProperties = QStringLiteral("CFilePropDlg");
// Names a new unit (mode: its program kind) or folder (mode 3): "name" in (a folder's proposal) and out,
// "type" out (the file type of a unit).
inline const QString kNewUnit = QStringLiteral("CEditorDlg");
inline const QString kProtectUnit = QStringLiteral("CCryptDlg");
inline const QString kProjectPassword = QStringLiteral("CProjCryptDlg");
// Reads the data registers into the project's data block; results "dataBlockChanged" and "dataBlockFileId".
// Input: "monitoring".
inline const QString kReadDataRegisters = QStringLiteral("CReadDataRegDlg");
// The set-element dialog; mode 4 lists the forced elements. Modes 1 force, 2 write and 3 release the
// candidate elements of DialogArgs::elements.
inline const QString kDebug = QStringLiteral("CDebugDlg");
// The modeless set-element dialog of the main frame: DialogArgs::elements with "selected" (the index of
// the preselected candidate).
inline const QString kSetElement = QStringLiteral("CDebugNewDlg");
// The number to dial: "number" in and, after OK, out.
inline const QString kDial = QStringLiteral("CDialDlg");
// The GPRS data terminal configuration.
inline const QString kGprsConfig = QStringLiteral("CGPConfig");
// Find in programs; "findText" in: a text that presets the dialog's.
inline const QString kFindInPrograms = QStringLiteral("CFindInProgDlg");
// The ST editor's font, colours and bold flags; after OK the application's style table holds the choice.
inline const QString kEditorSettings = QStringLiteral("CEditorSettingDlg");
// A name prompt (mode 1): "text" out after OK.
inline const QString kPlcName = QStringLiteral("CPlcNameDlg");
// The controller search: results "linkIp", "localIp", "extraSeconds" in, "address" out after OK.
inline const QString kEthernetSearch = QStringLiteral("CEthernetSearchDlg");
// The cam table editor; DialogArgs::cam is the table it shows (the ladder's: read-only).
inline const QString kCamElectronic = QStringLiteral("CCamElectronicDlg");
// The cam instruction dialogs of the ST editor, modeless.
inline const QString kCamFlyCut = QStringLiteral("CCamInsFlyCutDlg");
inline const QString kCamChasingCut = QStringLiteral("CCamInsChasingCutDlg");
// The parameters of a controller port's free-port or Modbus protocol: record a tagSerialPortSetting, mode the
// port number 0 to 3. OK writes the block.
inline const QString kFreePort = QStringLiteral("CFreePortDlg");
inline const QString kModbusPort = QStringLiteral("CModbusDlg");
// The PC-to-controller link: record a CLinkSettings whose own-protocol record and link kind the dialog edits;
// after OK both hold a link the controller answered over.
inline const QString kCommSettings = QStringLiteral("CCommSettingDlg");
} // namespace dialogkey

struct DialogArgs {
    QWidget* parent = nullptr;
    int mode = 0;
    // What the dialog tells its caller after OK (the options dialog: "languageChanged" and the
    // "AddLdWidth" it read when it opened, "oldAddLdWidth").
    QVariantMap results;
    // Candidate elements keyed "0", "1", ... in operand order; the caller keeps them.
    const CSoftAddrMap* elements = nullptr;
    // The cam table a cam dialog shows.
    const CCamSetting* cam = nullptr;
    // The record a dialog opened by class name edits (a module, a port block); its kind is the key's.
    void* record = nullptr;
    // The EDS library a CANopen module sheet offers; the caller keeps it.
    CEdsLibrary* edsLibrary = nullptr;
    // Where a module dialog's automatic assignment starts while the module has no register of its own.
    QString startRegister = {};
};

// Runs the dialog modally and answers platform::IDOK or platform::IDCANCEL.
using DialogOpener = std::function<int(DialogArgs& args)>;
// Registers the opener under the key (an empty one removes it); the previous one.
DialogOpener RegisterDialog(const QString& key, DialogOpener opener);
bool HasDialog(const QString& key);
// The keys registered, in name order.
QStringList RegisteredDialogs();
// platform::IDCANCEL when nobody registered the key.
int OpenRegisteredDialog(const QString& key, DialogArgs& args);
