#pragma once
// The IDE's one top-level window: menu bar, seven toolbars, status bar, the palette, project tree and
// output panes, and the documents as tabs in one or more tab groups. The frame owns the editors' drawing
// pool, the force table, the monitor buffer and the PC-to-controller link settings, holds the state the
// rest of the IDE reads (operation state, monitoring, online edit, needs recompile) and routes commands.
// Split by concern: creation (mainframe.cpp), commands (mainframecommands.cpp), messages
// (mainframemessages.cpp) and services to other parts (mainframeservices.cpp).

#include "ladrion/shell/findsheet.h"
#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/operationstate.h"

#include "baslet/core/gdiitems.h"
#include "baslet/elements/forcetable.h"
#include "platform/widgets/cmdtarget.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class CMDIDocBase;
class CMainStatusBar;
class CMonitElemBuffer;
class CSoftAddrMap;
struct tagCommunicateResult;
class CMyToolBar;
class CTabGroups;
class CZoomComboButton;
class IOutputWindow;
class IPaletteWindow;
class QAction;
class QDockWidget;
class QIODevice;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;

// A document with a distributed-clock pane (the EtherCAT documents), which it builds from the motion master.
class IDcPaneDocument {
public:
    virtual ~IDcPaneDocument() = default;
    virtual void RefreshDcPane() = 0;
};

// A document whose editor draws with the styles of the style table (the ST editor).
class IStyledTextDocument {
public:
    virtual ~IStyledTextDocument() = default;
    virtual void ApplyEditorSettings() = 0;
};

class CMainFrame : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Builds the window's content in its order: menu bar, toolbars, status bar, panes, settings, the saved
    // layout. False when a part cannot be created.
    bool Create();

    // The caption: the product name, and " - [<project file>]" while a project is open.
    static QString FrameTitle(const QString& projectPath);
    void UpdateFrameTitle(const QString& projectPath = {});

    // The tab group of the active document (documents open there).
    QMdiArea* GetMdiArea() const;
    CTabGroups* GetTabGroups() const { return m_pTabGroups; }
    CMainStatusBar* GetStatusBar() const { return m_pStatusBar; }
    CZoomComboButton* GetZoomBox() const { return m_pZoomBox; }
    CMyToolBar* GetToolBar(int index) const { return m_toolBars[size_t(index)]; }
    QDockWidget* GetPane(int paneId) const;
    // On a first start (no stored layout) a side pane widens once, when its content first comes, so that
    // the content shows whole (up to a third of the window); a stored layout is the person's own.
    void FitPaneToContent(int paneId);
    IOutputWindow* GetOutputWindow() const { return m_pOutputWindow; }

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
    // Flips overwrite mode and shows it in the status bar (with repaint, the ladder views repaint).
    void ToggleOverwriteMode(bool repaint = false);
    // The project must be compiled again: set by every change of the project, cleared by a project compile.
    void SetNeedsRecompile(int needs = 1) { m_nNeedsRecompile = needs; }
    // The flag; else online edit; else whether a source is newer than its compiled copy.
    int NeedsRecompile() const;

    CGDIItems& GetGDIItems() { return m_gdiItems; }
    CForceTable& GetForceTable() { return m_forceTable; }
    CMonitElemBuffer* GetMonitorBuffer() const { return m_pMonitorBuffer.get(); }
    // The link the commands use: the simulator's while its session link is in use.
    const CLinkSettings& GetLinkSettings() const { return m_link; }
    // The person's link as stored: apart from the session link of the simulator.
    const CLinkSettings& GetStoredLinkSettings() const { return m_storedLink ? *m_storedLink : m_link; }
    bool IsSessionLink() const { return m_storedLink.has_value(); }

    // Commands: the routed action of a command id (its object name), with the frame's picture and key.
    QAction* CommandAction(int command);
    // Runs a command as a menu item or a button would; false when it is disabled or nobody handles it.
    bool RunCommand(int command);
    // Brings every command's enabled and checked state up to date.
    void UpdateCommandStates();
    // Re-creates the menu bar from the menu table (after the language changed): the frame's menus with
    // what the active document's template adds to them.
    void RebuildMenuBar();
    // Shows the menu bar of the active document's kind (its template's resource); the frame's own menus
    // without a document.
    void UpdateMenuBarForDocument();
    int GetMenuBarResource() const { return m_nMenuResource; }
    QMenu* GetMenu(int index) const;

    // Panes.
    void ShowOutputBar(bool show);
    // The project tree brings the unit's notes up to date (rebuild: anew) and selects it.
    void SelectTreeItem(int fileId, bool rebuild);
    void ShowInstructionBar(bool show);
    void AddToFastMonitor(const QString& name, int dataType);

    // The instruction palette (mainframepalette.cpp). Switches the palette to the active document's kind
    // (ladder 1, IL 2, SFC 3, module list 4, ST 5, other 0) when forced or when the kind changed; a change
    // to the module list also shows the pane.
    void UpdateInstructionBar(bool force);
    IPaletteWindow* GetPaletteWindow() const { return m_pPaletteWindow; }
    // What the palette hands the active document: the insert text and a screen point.
    bool CanDropPaletteInstruction(const QString& text, const QPoint& screenPoint);
    void DropPaletteInstruction(const QString& text, const QPoint& screenPoint);
    void InsertPaletteInstruction(const QString& text);
    // Gives the focus to the active child window; false when there is none.
    bool FocusActiveChild();

    // Zoom of the ladder and chart editors: stores the percent and shows it in the zoom box.
    void ApplyZoom(int percent);
    // Symbols or addresses in the editors: negates the setting.
    void ToggleShowSymbol();
    // Every open document is told of a zoom or symbol change; the document layer installs the teller.
    enum class DocumentSetting { Zoom, Symbol };
    using DocumentSettingSink = std::function<void(DocumentSetting setting, int value)>;
    void SetDocumentSettingSink(DocumentSettingSink sink) { m_documentSettingSink = std::move(sink); }

    // The active child's document kind (9 without one).
    int GetActiveDocumentKind() const;
    using ActiveKindQuery = std::function<int()>;
    void SetActiveKindQuery(ActiveKindQuery query) { m_activeKindQuery = std::move(query); }

    // Reports a communication result with the language key of the operation's name in the output pane;
    // arguments (element lists) follow the result's text.
    static void ReportCommResult(int result, const QString& nameKey, const QStringList& arguments = {});

    // Compile and convert under the operation state (operationstate.cpp).
    void CompileProject(int onlineCompile);
    void CompileActivePOU();
    // Asks, saves the project and recompiles it when it changed, so that every variable has its address;
    // the variable views follow.
    void RecomputeVarAddresses();
    // Converts the active unit: 0 to IL, 1 to LD, 2 to SFC.
    void ConvertProgram(int type);
    void OnCompileDone(quintptr wParam, qintptr lParam);
    // The compile's end to the program views: the active one after a unit, every open one after the
    // project, and the margin message to the active ladder view after the project.
    void ForwardCompileDone(quintptr wParam, qintptr lParam);
    void OnConvertDone(quintptr wParam);
    bool IsActiveUnitMainProgram() const;
    int IsConverting() const { return m_bConverting; }
    OnlineHooks& GetOnlineHooks() { return m_onlineHooks; }

    // Controller commands and the services of the online road (controllercommands.cpp).
    void OnRunPLC();
    void OnStopPLC();
    // The confirmed destructive commands (32885, 32886, 32978, 32887, 33009).
    void OnConfirmedCommand(int command);
    // The plain controller commands (32888, 33071, 33116): one single command each, 32888 after a question.
    void OnControlCommand(int command);
    // Forgets the remembered controller passwords after a question.
    void OnForgetPasswords();
    // Whether the controller answers now: its run state can be read.
    bool IsPLCConnected();
    bool AskStopPLC(bool ask);
    // Reads the controller's information and finds its model among the installed ones.
    bool IdentifyPLCModel(tagZQMInfo& info);
    // The extension bus scan: saves an open module list, reads the controller's modules and opens the
    // scan dialog (which has an open rack reload after OK).
    void ScanExtensionModules();
    // The controller's EtherCAT bus: the scan dialog, modal and without a parent, for a controller that
    // serves variables by name.
    void ScanEtherCAT();
    static bool CheckModelMatch(const QString& plcModel, const QString& projectModel, quint32 plcId,
                                quint32 projectId);
    bool CheckDownloadPassword();
    bool CheckUploadPassword();
    bool PromptDownloadPassword();
    bool PromptControllerPassword();
    // Empties the project's Temp folder (and UpLoad), making it when missing.
    bool ClearTransferFolders(bool withUpload);

    // Download, verify and the controller clock (downloadcontrol.cpp).
    void OnDownload();
    void DownloadToPLC();
    void OnVerifyProgram();
    bool VerifyProgram();
    // Writes time (null: the PC's local time) into the controller clock.
    bool SetPLCClock(const tagZQMTime* time, bool checkSupport);
    bool CheckControllerPassword();
    // Before a download over Ethernet: 1 when another device answers at the project's controller address,
    // or two devices share it; connectedIp is the address the connected controller reports.
    int CheckPLCAddress(const QString& connectedIp);

    // Controller clock and name, information, inverter information, storage card, faults and the controller
    // search (maintenancecommands.cpp).
    void OnControllerClock();
    void OnControllerName();
    void OnPLCInfo();
    void OnInverterInfo();
    void OnStorageCard();
    void OnCurrentFaults();
    void OnFaultHistory();
    void OnCommSettings();
    void CheckLinkedModel();
    void OnEncryptUnits();
    // Controller and storage-card passwords, firmware and FPGA image (maintenancecommands.cpp).
    void OnSetPassword(int kind);
    void OnCardPassword(int mode);
    void OnFirmwareUpdate();
    void OnFpgaUpdate();

    // The compiled-program package file (cmfpackage.cpp).
    void OnExportPackage();
    // After the export's compile: the package file is chosen and written.
    void WriteExportFile();
    // The package chooser; open: an existing file. True with the path.
    bool ChooseCmfFile(bool open, QString& path);
    bool WriteCmfPart(const QString& source, QIODevice& package, int part);
    // Asks for a package, checks it against the controller's model and unpacks it into folder/Release.
    bool ReadCmfFile(quint32 controllerModel, const QString& folder, int& needsSolidify, quint32& flags);
    void OnPackageToPLC();

    // Monitoring (monitorcycle.cpp): the 150 ms poll of the watch list, its values handed to the front
    // document of every tab group, the fast-monitor table and the status bar, and the 1 s run state read.
    void ToggleMonitor();
    // Model check, program check (a difference is only shown) and the controller's forced elements.
    void BeginMonitoring();
    void StartMonitor();
    void StopMonitor();
    // Refills the monitor buffer from the front documents, the fast-monitor table and the status
    // registers; a busy buffer keeps the old list.
    void BuildWatchList();
    void AddStatusRegisters();
    void PollWatchValues();
    // 1226: result (1 done) and command (72 watch list written, 73 values read).
    void OnCommandDone(quintptr result, qintptr command);
    void DistributeMonitorValues();
    void ShowStatusRegisters();
    void ShowRunState(bool running);
    void ResetStatusPanes();
    // Every pane empty: no project, no controller state and no caret to tell of.
    void ClearStatusPanes();
    void CheckPLCState();
    // 1228: 1 running, 0 stopped, other values a failed read.
    void OnRunStateResult(qintptr state);
    void SetMonitorModeAll(int on);
    bool IsStateTimerRunning() const { return m_bStateTimer != 0; }

    // Online edit, forced elements and closing while online (onlineedit.cpp).
    void OnOnlineEditCommand();
    void ToggleOnlineEdit(bool on);
    void SetOnlineEditModeAll();
    void OnReadDataRegisters();
    // 1227: the refused elements (may be null) and the command's result record; the caller keeps both.
    void OnForceResult(const CSoftAddrMap* refused, const tagCommunicateResult& record);
    // Hands a write (CMD_WRITE_ELEMS), force (CMD_FORCE_LIST) or release (CMD_UNFORCE_LIST) request and the
    // elements left out of it to the link, with the main frame as the receiver of the result; both maps are
    // the link's from the call on. False, the result reported, when the link did not queue the request.
    static bool SendElementList(int command, CSoftAddrMap* values, CSoftAddrMap* leftOut = nullptr);
    // The elements' addresses (octal X and Y when asked) or, with "bShowSymbol", their global symbols,
    // joined by ",".
    static QString FormatElementList(const CSoftAddrMap& map, bool octal);
    void AddForcedElements(const CSoftAddrMap& map);
    void RemoveForcedElements(const CSoftAddrMap& map);
    void ShowForcedListDialog();
    void ShowSetValueDialog() { ShowForcedListDialog(); }
    // Releases every element of the force table in the controller; false when nothing is forced.
    bool UnforceAll();
    // The close request: false keeps the window.
    bool OnClose();

    // The modem on the serial link and the GPRS terminal (modemcommands.cpp).
    void OnModemInit();
    void OnDial();
    // Dials the stored number again (the progress dialog's redial).
    void OnDialOK();
    void OnHangUp();
    void OnCloseLink();
    void OnGPRSConfig();
    // Shows the dial progress over the disabled main window, or hides it and enables the window.
    void ShowDialProgress(bool show);
    // 1231: the operation (133 dial, 134 hang-up) and its result (0 done).
    void OnModemState(quintptr operation, qintptr result);
    void OnModemTimer();
    class CDialProcessDlg* GetDialProcessDlg() const {
        return m_pDialProcessDlg;
    }
    bool IsModemTimerRunning() const;

    // Upload into a project (uploadcontrol.cpp).
    void OnUpload();
    void RestoreProjectFromUpload();

    // The controller simulator (simulatorlink.cpp).
    void OnStartSimulator();
    class CSimulatorLink& GetSimulatorLink();
    // The running simulator of another model ends; false when the person keeps it.
    bool EndOtherModelsSimulator(class CSimulatorLink& simulator);

    // Messages the frame handles (also reached through posted messages).
    // The find and replace request: handed to the active view when the sheet exists; 1, else 0.
    int OnFindReplace(quintptr wParam, qintptr lParam);
    void OnCommNotice(quintptr wParam);
    // The program lost (false) or got the activation.
    void OnActivateApp(bool active);
    // The USB device poll: a controller that left while the link is USB closes the port.
    void OnUsbPoll();
    void OnUsbRemoved();

    // The find and replace sheet of the editors (installed by the subsystem that builds it); null: none.
    void SetFindReplaceDlg(QWidget* sheet) {
        m_pFindReplaceDlg = sheet;
        m_bFindSheetPlaced = false;
    }
    QWidget* GetFindReplaceDlg() const { return m_pFindReplaceDlg; }
    // Adapts the sheet to the active child: closed when the child has no document; otherwise told whether
    // it may replace (the document is not locked for editing) and its target kind (1 for the program
    // editors and the trace, 0 for the tables).
    void UpdateFindReplaceTarget();
    // The status prompt of a command: the first part of its prompt text in the language table. Child
    // frames ask here, so that the prompts come from one place.
    static QString GetMessageString(int commandId);

    // Documents (mainframedocs.cpp). The child frames of every tab group, group by group in the
    // splitter's order, tab by tab.
    QList<class CMDIChildFrame*> GetMDIChildFrames() const;
    // Closes the documents of every child frame (but the active one when asked), each after its save
    // question; documents that live inside another one go first. Always true.
    bool CloseDocumentWindows(bool exceptActive);
    // Saves every modified document; false at the first that cannot be saved.
    bool AllDocumentsSaved();
    // Ends an edit in progress in the active view, so that a command that follows sees its data.
    void CommitActiveEdit();
    // Every open document with a distributed-clock pane re-initialises it (the motion master changed).
    void RefreshAllDcPanes();

    // Services by project file id. The first child frame whose document has the id, or null.
    class CChildFrame* FindFileFrame(int fileId) const;
    class CMDIDocBase* FindFileDocument(int fileId) const;
    class CLVTList* FindFileLVTList(int fileId) const;
    // Saves the file's document when it is modified; true when no window shows the file.
    bool SaveFileIfOpen(int fileId);
    // The file's document takes its title from its entry, its path from the given one (when not empty)
    // and rebuilds its caption.
    void SetFileTitle(int fileId, const QString& path);
    // Closes the file's window without a save question.
    void CloseFileWindow(int fileId);
    // After an entry moved from position "from" to "to" of an ordered group of ids, the open documents
    // follow: from becomes to, the ids between shift by one towards from.
    void RenumberFileIds(int from, int to);
    // The data paths of the open program units (IL, LD, SFC, ST), the active one first; only it with
    // activeOnly.
    QStringList CollectOpenProgramNames(bool activeOnly) const;
    // Every open ladder document marks all its elements changed.
    void MarkAllChangedInLD(bool rebuild);
    // Every open ladder and chart lays itself out again for the element comment lines now set.
    void UpdateLadderCommentLines();
    // After the project moved: every document outside the project's folder takes its entry's path again.
    void RepathDocuments();
    // Every open ST editor applies the editor settings of the style table again.
    void ApplyEditorSettings();
    // Which documents close before the others (the document layer installs it).
    using CloseFirstQuery = std::function<bool(class CDocument* document)>;
    void SetCloseFirstQuery(CloseFirstQuery query) { m_closeFirstQuery = std::move(query); }
    // Shows the find and replace sheet over the active view, at its stored place the first time, on the
    // page, with the text to find when one is given.
    void ShowFindReplace(int page, const QString& text);
    static void TellFindSheetTarget(IFindReplaceSheet& sheet, const CMDIDocBase* document, int kind);
    // An active child shows a variable table or a unit that is not protected.
    bool IsActiveFileUnlocked() const;
    // The window commands that run dialogs (mainframedialogs.cpp). Options: the dialog, then the restart
    // question after a change of language, the ladder grid after a change of cell width.
    void OnOptions();
    // Changes the project's controller model through the project dialog; false when nothing changed.
    bool ChangeHardware();
    // Save the project, then the import or export dialog (mode 0 all units; the project tree passes
    // 1 programs, 2 function blocks, 3 functions, 4 library). False when saving failed or it was cancelled.
    bool ImportPrograms(int mode);
    bool ExportPrograms(int mode);

    // Starts a tool program of the Tools menu; replaceable for tests, which also give
    // the folder the tools are looked for in (empty: the program's folder).
    using ToolStarter = std::function<void(const QString& path, const QStringList& arguments)>;
    static ToolStarter SetToolStarter(ToolStarter starter, const QString& folder = {});
    // Opens a folder in the desktop's file manager: false when none could be started; replaceable for tests.
    using FolderOpener = std::function<bool(const QString& folder)>;
    static FolderOpener SetFolderOpener(FolderOpener opener);
    // Command 33119: saves the project, refuses elements an N:N master in mode 16 reserves, then calls
    // the entry of the library libYarrow.so in the program's folder.
    void RunOutsideInstruction();

    // Opens the file manager with the file selected; replaceable for tests.
    using FileManagerOpener = std::function<void(const QString& path)>;
    static FileManagerOpener SetFileManagerOpener(FileManagerOpener opener);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Creation steps.
    bool CreateMenuBar();
    bool CreateToolBars();
    bool CreateStatusBarPanes();
    bool CreatePanes();
    void DockBars();
    void LoadWorkspaceState();
    void SaveWorkspaceState() const;

    // Commands (mainframecommands.cpp).
    void RegisterCommands();
    void RegisterOnlineCommands();
    void RegisterDocumentCommands();
    void RegisterDialogCommands();
    void RegisterToolCommands();
    bool RunProgramsDialog(const QString& key, int mode);
    void AddCommand(int id, std::function<void()> run, std::function<bool()> enabled = {},
                    std::function<bool()> checked = {}, std::function<bool()> visible = {});
    void BindMenu(QMenu* menu);
    void ShowTabMenu(const QPoint& globalPos, bool dropped);
    void ShowInFileManager();
    void TogglePane(int paneId);
    void ToggleToolBar(int barId);
    void NotifyDocuments(DocumentSetting setting, int value);
    void ShowOverwriteState();

    CTabGroups* m_pTabGroups = nullptr;
    CMainStatusBar* m_pStatusBar = nullptr;
    std::array<CMyToolBar*, 7> m_toolBars{};
    CZoomComboButton* m_pZoomBox = nullptr;
    std::map<int, QDockWidget*> m_panes;
    bool m_bFirstLayout = false;
    std::set<int> m_fittedPanes;
    IOutputWindow* m_pOutputWindow = nullptr;
    IPaletteWindow* m_pPaletteWindow = nullptr;
    std::unique_ptr<QMenu> m_pMainMenu; // the menu bar's popups
    int m_nMenuResource = 0;            // whose menu bar shows: the frame's or a template's resource
    QTimer* m_pUpdateTimer = nullptr;
    QTimer* m_pUsbTimer = nullptr;
    int m_nUsbCount = -1;
    QWidget* m_pFindReplaceDlg = nullptr;
    bool m_bFindSheetPlaced = false;
    ActiveKindQuery m_activeKindQuery;
    DocumentSettingSink m_documentSettingSink;
    CloseFirstQuery m_closeFirstQuery;

    CForceTable m_forceTable;
    CGDIItems m_gdiItems;
    CLinkSettings m_link;
    // While PLC > Simulator's session link is in use: the person's link, which the session never changes.
    std::optional<CLinkSettings> m_storedLink;
    std::unique_ptr<CMonitElemBuffer> m_pMonitorBuffer;
    int m_nOperation = 0;
    int m_bWatchListChanged = 0;
    int m_bOverwriteMode = 1;
    int m_bMonitoring = 0;
    int m_bOnlineEdit = 0;
    int m_bPollingPaused = 0;
    int m_nNeedsRecompile = 0;
    int m_nConvertedFileId = 0;
    int m_bConverting = 0;
    std::unique_ptr<class CSimulatorLink> m_pSimulatorLink;
    OnlineHooks m_onlineHooks;

    // Monitoring and online edit.
    void CreateMonitorTimers();
    void StopStateTimer();
    QTimer* m_pPollTimer = nullptr;  // timer 1
    QTimer* m_pStateTimer = nullptr; // timer 3
    int m_bStateTimer = 0;
    int m_bUserCodeUploaded = 0;
    // The modem.
    void CreateModemParts();
    void ShowModemLink(bool standing);
    void StartDial(const QString& number);
    class CDialProcessDlg* m_pDialProcessDlg = nullptr;
    QTimer* m_pModemTimer = nullptr; // timer 4
    quint32 m_nExportFlags = 0;      // the package export's choice, from its dialog to the written file
};

// The main frame's polling paused for the length of a scope and resumed on every way out of it, for the
// tables that talk to the controller themselves.
class ScopedPollingPause {
public:
    ScopedPollingPause();
    ~ScopedPollingPause();
    ScopedPollingPause(const ScopedPollingPause&) = delete;
    ScopedPollingPause& operator=(const ScopedPollingPause&) = delete;
};
