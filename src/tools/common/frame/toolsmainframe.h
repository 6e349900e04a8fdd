#pragma once
// The main window of the project tools: the menu bar built from language keys, the main toolbar with text
// labels, a one-pane status bar, the project pane on the left; the commands the tools share (project file
// commands, recent files, looks, options, about, exit) and the title "<tool> - [<path>]". A tool adds its
// own commands and menus and decides their states.

#include <QKeySequence>
#include <QMainWindow>

#include <functional>
#include <map>
#include <vector>

class CFileView;
class CMyMenuBar;
class CMyToolBar;
class CToolsApp;
class CViewTree;
class QMenu;

class CToolsMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Command ids the tools share.
    static constexpr int ID_NEW = 32771;
    static constexpr int ID_OPEN = 32772;
    static constexpr int ID_CLOSE = 32773;
    static constexpr int ID_SAVE = 32774;
    static constexpr int ID_SAVE_AS = 32775;
    static constexpr int ID_CLOSE_VIEW = 32783;
    static constexpr int ID_OPTIONS = 32799;
    static constexpr int ID_ABOUT = 57664;
    static constexpr int ID_EXIT = 57665;
    static constexpr int kMainToolBar = 128;

    // The tree is the tool's; the pane takes it. paneWidth: the pane's first width.
    CToolsMainFrame(CToolsApp& app, CViewTree* tree, int paneWidth, QWidget* parent = nullptr);
    ~CToolsMainFrame() override;

    // The command's action (its object name is the id), or null.
    QAction* Command(int id) const;
    CMyMenuBar* GetMenuBar() const { return m_pMenuBar; }
    CMyToolBar* GetToolBar() const { return m_pToolBar; }
    CFileView* GetFileView() const { return m_pFileView; }
    CViewTree* GetTree() const;
    CToolsApp& App() const { return m_app; }

    // "<tool>", with " - [<path>]" while a project is open.
    void UpdateFrameTitle();
    // Enables and checks the commands; runs on a short timer too, as an idle update would.
    virtual void UpdateCommandStates();
    // After a project was opened, created, moved or closed.
    virtual void ProjectChanged() {}
    // The look of the command (205-219): applied, kept in "ApplicationLook", checked in the menu.
    void SetVisualStyle(int command);
    int GetVisualStyle() const { return m_nLook; }
    // Widens the project pane (up to half the window) until its widest item shows whole; never narrows it,
    // so a pane the person widened stays. Runs whenever the tree's items change.
    void FitPaneToTree();

protected:
    // A command with its menu key and the handler; the key is translated when the bar is finished.
    QAction* AddCommand(QMenu* menu, int id, const char* key, std::function<void()> handler,
                        const QKeySequence& shortcut = {});
    QMenu* AddMenu(const char* key);
    // The tool's file menu: new, open, save, save as, close, the recent files and exit.
    QMenu* AddFileMenu();
    // The view menu: the toolbar list, the look list and, when given, the close-view command.
    QMenu* AddViewMenu(const char* key, std::function<void()> closeView);
    // The toolbar's buttons by command (0 a separator), then the menus translated.
    void FinishBars(const std::vector<int>& toolBarButtons);
    // The tool's answer to a close: the project closed (or not).
    void closeEvent(QCloseEvent* event) override;

private:
    void FillRecentFiles();
    // With two panes the next and the previous one are the same.
    void FocusNextPane();

    CToolsApp& m_app;
    CMyMenuBar* m_pMenuBar;
    CMyToolBar* m_pToolBar;
    CFileView* m_pFileView;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentAnchor = nullptr; // the exit item; the recent files go before it
    std::vector<QAction*> m_recentActions;
    std::map<int, QAction*> m_commands;
    int m_nLook;
};
