#pragma once
// The output pane: compile, general, conversion and find messages of the message store on four tabs, and
// while the controller is monitored a fifth tab with the fast-monitor table. The store tells the pane of
// every added message and cleared page (WM_ERROR_CENTER).

#include "ladrion/shell/panes.h"

#include <QRecursiveMutex>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class CMainFrame;
class COutputList;
class QTabWidget;
struct tagErrorMessage;

// The element table of the fast-monitor tab (built by the monitoring subsystem).
class IFastMonitorView {
public:
    virtual ~IFastMonitorView() = default;
    virtual QWidget* Widget() = 0;
    // Reads or writes the table's file; false when that fails.
    virtual bool Open(const QString& path) = 0;
    virtual bool Save(const QString& path) = 0;
    virtual void SetMonitorMode(bool monitor) = 0;
    virtual void Refresh() = 0;
    virtual void CloseFindElemDlg() = 0;
    virtual bool CollectMonitorElems(CMonitElemBuffer* buffer) = 0;
    virtual bool UpdateMonitorValues(CMonitElemBuffer* buffer) = 0;
    virtual void AddElement(const QString& name, int dataType) = 0;
};

class COutputBar : public QWidget, public IOutputWindow {
    Q_OBJECT
public:
    enum Tab { TAB_COMPILE = 0, TAB_GENERAL = 1, TAB_CONVERT = 2, TAB_FIND = 3, TAB_FAST_MONITOR = 4 };

    explicit COutputBar(CMainFrame* frame, QWidget* parent = nullptr);
    ~COutputBar() override;

    void SetMainFrame(CMainFrame* frame);
    QTabWidget* GetTabs() const { return m_pTabs; }
    // The list of a message page 1 to 4; null for another page.
    COutputList* GetList(int page) const;
    // Empties the page's list and the page in the store.
    void ClearPage(int page);
    void HidePane();
    // Gives the focus back to the active document after a jump to a message's source.
    void FocusActiveChild();

    // IOutputWindow
    QObject* MessageWindow() override { return this; }
    void SetActiveTab(int tab) override;
    void ShowFastMonitor() override;
    void HideFastMonitor() override;
    bool HasFastMonitor() const override;
    bool CollectFastMonitorElems(CMonitElemBuffer* buffer) override;
    bool UpdateFastMonitorValues(CMonitElemBuffer* buffer) override;
    void AddToFastMonitor(const QString& name, int dataType) override;
    bool IsBusy() const override { return m_bBusy; }
    void ClearBusy() override { m_bBusy = false; }

    // Creates or shows again the fast-monitor tab and loads the table's file.
    void CreateFastMonitor();
    IFastMonitorView* GetFastMonitor() const { return m_pFastMonitor.get(); }
    // How the fast-monitor table is made (the monitoring subsystem installs it).
    using FastMonitorFactory = std::function<std::unique_ptr<IFastMonitorView>()>;
    static FastMonitorFactory SetFastMonitorFactory(FastMonitorFactory factory);
    // How long the table's lock is waited for; -1 for ever.
    void SetLockWait(int milliseconds) { m_nLockWait = milliseconds; }
    QRecursiveMutex& GetMonitorLock() { return m_mutex; }

protected:
    bool event(QEvent* event) override;

private:
    void OnStoreNotice(int operate, const tagErrorMessage* record);
    // The table's file: DATA/FastMonitor.MON in the project folder; empty without a project.
    static QString FastMonitorPath();

    CMainFrame* m_pFrame = nullptr;
    QTabWidget* m_pTabs = nullptr;
    std::array<COutputList*, 4> m_lists{};
    std::unique_ptr<IFastMonitorView> m_pFastMonitor;
    QRecursiveMutex m_mutex;
    int m_nLockWait = -1;
    bool m_bBusy = false;
};
