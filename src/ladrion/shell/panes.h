#pragma once
// The main frame's docking panes are filled by the subsystems that own their content: each registers a
// factory for its pane id before the frame is created. The output pane answers the frame through
// IOutputWindow.

#include <QString>

#include <functional>

class CMainFrame;
class CMonitElemBuffer;
class QObject;
class QWidget;

// The content of a pane; the frame gives it to the pane, which owns it.
using PaneFactory = std::function<QWidget*(CMainFrame* frame)>;
// Registers (or, with an empty factory, removes) the factory of a pane id.
void RegisterPane(int paneId, PaneFactory factory);
// The registered content, or null when nothing is registered.
QWidget* CreatePaneContent(int paneId, CMainFrame* frame);

// What the frame asks of the output pane.
class IOutputWindow {
public:
    virtual ~IOutputWindow() = default;
    // The object the message store tells of its changes.
    virtual QObject* MessageWindow() = 0;
    virtual void SetActiveTab(int tab) = 0;
    virtual void ShowFastMonitor() = 0;
    // Saves the fast-monitor table and hides its tab.
    virtual void HideFastMonitor() = 0;
    virtual bool HasFastMonitor() const = 0;
    virtual bool CollectFastMonitorElems(CMonitElemBuffer* buffer) = 0;
    virtual bool UpdateFastMonitorValues(CMonitElemBuffer* buffer) = 0;
    virtual void AddToFastMonitor(const QString& name, int dataType) = 0;
    // Set while a notified message is being shown; the frame clears it when it closes.
    virtual bool IsBusy() const = 0;
    virtual void ClearBusy() = 0;
};

// What the frame asks of the instruction palette pane.
class IPaletteWindow {
public:
    virtual ~IPaletteWindow() = default;
    // Rebuilds the palette for the kind: 0 none, 1 ladder, 2 IL, 3 SFC, 4 module list, 5 ST.
    virtual void SetPaletteKind(int kind) = 0;
    virtual int GetPaletteKind() const = 0;
    // Deletes every item; the kind becomes 0.
    virtual void ClearTree() = 0;
};
