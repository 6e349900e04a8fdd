#pragma once
// The CANopen network of the CAN port as one document: a working copy of the system block's network (the
// newer record as it stands, or the older CAN port record with its module converted), edited by the panes
// and sheets in place and written back on save after a check that no two PDOs share a D register.

#include "ladrion/shell/mdidocbase.h"

#include "baslet/fieldbus/canopendata.h"

#include <QString>

// What the document asks of its network drawing; the drawing's view implements it.
class CCanopenNetworkView {
public:
    virtual ~CCanopenNetworkView() = default;
    // Node numbers: 0 none, 1 the master, n >= 2 the slave at position n - 2.
    virtual void SetSelectedNode(int node, bool bringIntoView) = 0;
    virtual void SetCopiedNode(int node) = 0;
    virtual void OpenSelectedNodeProperties() = 0;
};

class CCanopenDoc : public CMDIDocBase {
    Q_OBJECT
public:
    CanopenData& GetCanopenData() { return m_data; }
    const CanopenData& GetCanopenData() const { return m_data; }
    CCanopenNetworkView* GetNetworkView() const;

    // Loads the working copy from the system block; false without one. A repaired device file link leaves
    // the document modified.
    bool OnNewDocument() override;
    // Master node id, baud index, heartbeat time and SYNC period to (store) or from the system block; the
    // node id only travels to it.
    void ExchangeMasterSettings(bool store);
    void EditSelectedNode();
    void SelectNode(int node);

    // Adds a slave for a file of the device library.
    void AddSlave(const QString& edsFile);
    // Adds a copy of the slave with a free node id, its own COB-IDs and, with automatic registers, its
    // own D registers.
    void PasteSlave(int node);
    void DeleteSlave(int node);
    // Asks before the slave goes with its mapping and start-up settings (nothing undoes it): true for Yes.
    bool AskDeleteSlave(int node) const;

    bool RelinkEdsFiles(bool updateViews);
    // True when the slave's device file is in the library; otherwise says which device is missing.
    bool CheckSlaveEdsFile(int node);

    // Writes the working copy back; refused when two PDOs share a D register.
    bool DoFileSave() override;
    // The save question names the network by its title: it has no entry of its own in the project.
    QString GetDocName() const override { return GetDisplayName(); }

private:
    // The ending of every change of the network.
    void NetworkChanged();
    bool AtDeviceLimit() const;
    // The first register two PDOs (or a PDO and the node monitor) share, with the PDO's slave and index.
    bool FindRepeatedRegister(quint8& nodeId, quint16& pdoIndex, quint16& reg) const;

    CanopenData m_data;
};

// The document factory of the network's template.
void RegisterCanopenDocument();
