#pragma once
// The IDE's one top-level window: documents open as tabs of an MDI area. The frame owns the editors'
// drawing pool, the force table, the monitor buffer and the PC-to-controller link settings, and holds the
// state the rest of the IDE reads (operation state, monitoring, online edit, needs recompile).

#include "ladrion/shell/idesettings.h"

#include "baslet/core/gdiitems.h"
#include "baslet/elements/forcetable.h"

#include <QMainWindow>

#include <memory>

class CMonitElemBuffer;
class QMdiArea;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Builds the window's content: splash, settings and their application, the saved layout. False when a
    // part cannot be created.
    bool Create();

    // The caption: the product name, and " - [<project file>]" while a project is open.
    static QString FrameTitle(const QString& projectPath);
    void UpdateFrameTitle(const QString& projectPath = {});

    QMdiArea* GetMdiArea() const { return m_pMdiArea; }

    // Operation state (0 idle; 1 to 10 a long operation runs).
    int GetOperation() const { return m_nOperation; }
    void SetOperation(int operation) { m_nOperation = operation; }
    bool IsBusy() const { return m_nOperation != 0; }
    bool IsMonitoring() const { return m_bMonitoring != 0; }
    void SetMonitoring(int monitoring) { m_bMonitoring = monitoring; }
    int IsOnlineEdit() const { return m_bOnlineEdit; }
    void SetOnlineEdit(int onlineEdit) { m_bOnlineEdit = onlineEdit; }
    // Online edit, or monitoring, or (when asked) busy: structural edits are refused then.
    bool IsOnline(bool withBusy) const { return m_bOnlineEdit || m_bMonitoring || (withBusy && IsBusy()); }
    bool IsWatchListChanged() const { return m_bWatchListChanged != 0; }
    void SetWatchListChanged(int changed) { m_bWatchListChanged = changed; }
    bool IsPollingPaused() const { return m_bPollingPaused != 0; }
    void PausePolling(int paused) { m_bPollingPaused = paused; }
    bool IsOverwriteMode() const { return m_bOverwriteMode != 0; }
    void ToggleOverwriteMode() { m_bOverwriteMode = m_bOverwriteMode ? 0 : 1; }
    // The project must be compiled again: set by every change of the project, cleared by a project compile.
    void SetNeedsRecompile(int needs = 1) { m_nNeedsRecompile = needs; }
    int NeedsRecompile() const;

    CGDIItems& GetGDIItems() { return m_gdiItems; }
    CForceTable& GetForceTable() { return m_forceTable; }
    CMonitElemBuffer* GetMonitorBuffer() const { return m_pMonitorBuffer.get(); }
    const CLinkSettings& GetLinkSettings() const { return m_link; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void LoadWorkspaceState();
    void SaveWorkspaceState() const;

    QMdiArea* m_pMdiArea = nullptr;
    CForceTable m_forceTable;
    CGDIItems m_gdiItems;
    CLinkSettings m_link;
    std::unique_ptr<CMonitElemBuffer> m_pMonitorBuffer;
    int m_nOperation = 0;
    int m_bWatchListChanged = 0;
    int m_bOverwriteMode = 1;
    int m_bMonitoring = 0;
    int m_bOnlineEdit = 0;
    int m_bPollingPaused = 0;
    int m_nNeedsRecompile = 0;
};
