#pragma once
// The dialogs the project tree opens for its nodes belong to the subsystems that edit those settings:
// each registers its opener here by node kind, tests register recorders. Without an opener a request
// shows nothing and answers Cancel. The system block, cam setting and motion master sheets open through
// the application's sheet seam instead.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

struct tagSysBlockInfo;

enum class TreeDialog {
    CamEditor,      // index: the cam
    PortSetting,    // index: the port 0 to 3; settings
    CanopenSetting, // record: CanopenData (CAN support 2) or tagCanopenSetting; answers the chosen mode
    EthernetPort,   // settings
    ModbusLink,     // record: a copy of the port's CModLinkArray; title
    ModbusTcp,      // settings
    InitialValues,  // record: the system variable (CVarItem), modeless
    ElemMemory,     // path
    StructEditor,   // record: the structure (CVarItem); online; answers the edited copy in result
    EtherCATModule, // index: the module class; record: tagEtherCATModule
    RunGuide,       // name: the wizard
    RunPosGuide,    // name, path, fileId: the positioning subroutine
};

struct TreeDialogRequest {
    TreeDialogRequest() = default;
    explicit TreeDialogRequest(TreeDialog what) : kind(what) {}

    TreeDialog kind = TreeDialog::CamEditor;
    int index = 0;
    QString name;
    QString path;
    QString title;
    std::uint32_t fileId = 0;
    bool online = false;
    tagSysBlockInfo* settings = nullptr;
    void* record = nullptr;
    // What the dialog hands back: the chosen CAN mode; an edited structure the caller takes over.
    int mode = -1;
    void* result = nullptr;
};

// Shows the dialog and answers platform::IDOK or platform::IDCANCEL (a wizard: IDOK when it succeeded).
using TreeDialogOpener = std::function<int(TreeDialogRequest& request)>;
// Installs the opener of a kind (an empty one removes it); the previous one.
TreeDialogOpener RegisterTreeDialog(TreeDialog kind, TreeDialogOpener opener);
int OpenTreeDialog(TreeDialogRequest& request);

// The names of the instruction wizards found in the folder, in the order found.
using GuideLister = std::function<QStringList(const QString& configFolder)>;
GuideLister SetGuideLister(GuideLister lister);
QStringList ListGuides(const QString& configFolder);

// The CANopen network child stands below the CAN node: the record of the model's CAN support is in
// master mode and its network configured. The Modbus TCP child stands below Ethernet while a connection
// is in use.
bool IsCanopenNetworkOn(const tagSysBlockInfo& info, int canSupport);
// The configured flag of the network in the record of the model's CAN support.
void SetCanopenConfigured(tagSysBlockInfo& info, int canSupport, bool configured);
int CanopenMode(const tagSysBlockInfo& info, int canSupport);
bool IsModbusTcpOn(const tagSysBlockInfo& info);

struct tagEtherCATSlave;

// An open EtherCAT slave document: the tree edits its copy of the slave while it is open.
class ISlaveDocument {
public:
    virtual ~ISlaveDocument() = default;
    virtual tagEtherCATSlave* GetSlave() = 0;
    // The copy changed: the document marks itself modified and refreshes its title and panes.
    virtual void OnSlaveChanged() = 0;
};

// An open axis or axis-group document: structural changes of the motion records reach it.
class IMotionDocument {
public:
    virtual ~IMotionDocument() = default;
    // Stores what its panes hold into the records before axes or slaves move or go.
    virtual void StorePanes() = 0;
    // Reads the axis list again (axes came or went).
    virtual void RefreshAxes() = 0;
};
