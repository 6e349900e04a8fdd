#pragma once
// The left pane of the CANopen window: the two online tools (only where the master offers them), the
// master and its slaves. A click selects the node in the network drawing, a double click opens its sheet
// or the tool, Delete removes a slave.

#include "ladrion/canopen/canopendoc.h"

#include "platform/widgets/view.h"

#include <functional>

class CTreeCtrlEx;
class QTreeWidgetItem;

// The online tools the pane opens, each modal on the network.
enum class CanopenTool { SdoTool = -1, NetworkMonitor = 0 };
using CanopenToolOpener = std::function<void(CanopenTool tool, CanopenData& network, QWidget* parent)>;
// Replaces how the tools are opened (empty: the dialogs themselves, with the frame's polling paused);
// returns the opener it replaces.
CanopenToolOpener SetCanopenToolOpener(CanopenToolOpener opener);

class CCanopenNodeView : public CView {
    Q_OBJECT
public:
    enum : int { IDD_FORM = 548, IDC_NODE_TREE = 1807 };
    // Item data: the tools, the master, then a slave's node number (list position + 2).
    enum : int { kSdoToolData = -1, kMonitorData = 0, kMasterData = 1, kFirstSlaveData = 2 };

    CCanopenNodeView();

    CCanopenDoc* GetDocument() const;
    CTreeCtrlEx* GetTree() const { return m_pTree; }

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, qint64 hint, QObject* hintObject) override;
    void Rebuild();

    void OnItemClicked(QTreeWidgetItem* item);
    void OnItemDoubleClicked(QTreeWidgetItem* item);
    void DeleteSelected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CTreeCtrlEx* m_pTree;
};

void RegisterCanopenNodeView();
