#pragma once
// The document of an SFC program unit: the chart, its undo history, the ladder windows of its elements'
// inner ladders, the monitor feed of its visible steps, find and replace in element texts, and the palette.
// The chart view decides what an edit is; the document carries it out inside the chart's 100 columns and
// 700 rows.

#include "ladrion/editors/sfcblockwindows.h"
#include "ladrion/editors/sfcpalette.h"
#include "ladrion/ladder/lddoc.h"
#include "ladrion/shell/mdidocbase.h"

#include "baslet/ladder/coordinate.h"
#include "baslet/sfc/sfcelembase.h"
#include "platform/widgets/undostack.h"

#include <QString>

#include <memory>

class CKeySet;
class CMonitElemBuffer;
class CSFCData;
class CSFCElemList;
class CSFCElemMap;
class CSoftAddrMap;
class ISFCDocView;
class QMdiSubWindow;

class CSFCDoc : public CMDIDocBase, public ILDDocOwner {
    Q_OBJECT
public:
    // The chart's text limit of an element's address or name.
    static constexpr int kMaxElemText = 64;

    CSFCDoc();
    ~CSFCDoc() override;
    CSFCDoc(const CSFCDoc&) = delete;
    CSFCDoc& operator=(const CSFCDoc&) = delete;

    // The cell size and drawing pool every SFC element draws with; the cell height from
    // "nElemCommentLine" (50 with element comment lines, else 25).
    static void InitElementDrawing();
    static void ApplyCellHeight();

    // Document.
    void Serialize(CArchive& ar) override;
    // Never while the unit is locked; else the history is off its saved point, a block's ladder changed,
    // or the flag is set.
    bool IsModified() const override;
    void SetModifiedFlag(bool modified = true) override;
    // A file stored in the other display form is converted at once (and so is modified).
    bool OnOpenDocument(const QString& path) override;
    bool OnSaveDocument(const QString& path) override;
    // The element ladder windows close with the chart.
    void OnCloseDocument() override;
    // The title with its modified mark, and every view but the local-variable pane updated.
    void RefreshViews();
    // The file again after a compile; the old chart stays when it cannot be read. The history stays.
    bool ReloadFromFile();
    // A called unit was renamed in the inner ladders; the chart is saved to path when it had no edits
    // of its own, else it stays modified with its history. True when a call changed.
    bool UpdateCallName(const QString& oldName, const QString& newName, const QString& path);
    bool UpdateCallName(const QString& oldName, const QString& newName) override;

    // Operations the main frame, the palette and the project tree call.
    CLVTList* GetLVTList() override;
    bool RedrawViews() override;
    bool CollectMonitorElems(CMonitElemBuffer* buffer) override;
    bool UpdateMonitorValues(CMonitElemBuffer* buffer) override;
    void MarkAllChanged(bool rebuild = true) override;
    // 1 shows symbols, 0 addresses; nothing while the unit is locked.
    void SetAddressingWay(int way) override;
    void SetZoom(int percent) override;
    bool SetMonitorMode(int mode) override;
    void DropInstruction(const QString& entry, int x, int y) override;
    void InsertInstruction(const QString& entry) override;
    bool CanDropInstruction(const QString& entry, int x, int y) override;
    void PrintPreview() override;
    void Print() override;
    bool IsCrypted() const override;
    void ApplyProtection(const CProtection& protection) override;
    void RebuildView() override;

    // Model.
    CSFCData* GetSFCData() const { return m_pSFCData.get(); }
    CSFCElemMap* GetSFCMap() const;
    long GetLastRow() const;
    long GetLastCol() const;
    CSFCElemPtr GetLeftElem(const CSFCElemPtr& elem) const;
    CSFCElemPtr GetUpElem(const CSFCElemPtr& elem) const;
    CSFCElemPtr GetDownElem(const CSFCElemPtr& elem) const;
    ISFCDocView* GetSFCView() const;
    const CSFCElemMap* GetVisibleElements() const;
    static bool IsInsideChart(const tagCoordinate& at);

    // Edits, each one undo step.
    // Runs the command through the history; the views follow when it succeeds.
    bool ExecuteCommand(std::unique_ptr<UNDO::Command> command);
    bool DeleteElements(CSFCElemList& elems);
    // The listed elements over what their cells hold, as one step; elements outside the chart are
    // dropped from the list. The number of elements replaced.
    int InsertElements(CSFCElemList& elems);
    bool ModifyElement(const CSFCElemPtr& oldElem, const CSFCElemPtr& newElem);
    // An empty row at row; refused below the last occupied row and while the last row of the chart is
    // occupied ("210359").
    bool InsertRow(int row);
    // Refused below the last occupied row. The views are not refreshed: the view deletes a range row by
    // row and refreshes once.
    bool DeleteRow(int row);
    bool Undo();
    bool Redo();
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    UNDO::CommandStack& GetHistory() { return m_history; }

    // Find and replace in the element texts; hits in key order (row by row).
    // The keys of every element but lines whose text holds the find text; their number.
    int FindAll(const QString& text, CKeySet& keys, bool matchCase, bool wholeWord) const;
    // The number of hits; with at least one, outKey is the next hit from currentKey.
    int FindNext(uint32_t& outKey, uint32_t currentKey, const QString& text, bool matchCase, bool wholeWord,
                 bool searchDown, bool includeCurrent) const;
    // Replaces in the element under the key as one undo step; false when the text is refused (shown).
    bool ReplaceAt(uint32_t key, const QString& findText, const QString& replaceText, bool matchCase,
                   bool wholeWord);

    // Steps: S0 to S19 initial steps, from S20 normal steps; not yet in the chart.
    CSFCElemPtr CreateStepElement(const QString& text, const QString& comment, const tagCoordinate& at) const;
    // The text in the display form of "bShowSymbol"; true when it changed.
    static bool NormalizeSoftAddr(QString& text);

    // Monitoring.
    // The key of a step in the monitor maps: its data type (BOOL) and its address.
    static QString MakeWatchKey(CSFCElemBase& step);
    bool IsWatchListPending() const { return m_bWatchListPending; }

    // The palette entry's position (its element kind); -1 when it is not an SFC entry.
    int GetPaletteElemIndex(const QString& entry);

    // Ladder windows of the elements' inner ladders (sfcblockwindows.cpp).
    // The ladder window of the element, opened or activated; null for an element without an inner ladder
    // or when no ladder document could be made.
    QMdiSubWindow* OpenLADBlock(const CSFCElemPtr& elem);
    QMdiSubWindow* OpenLADBlockAt(uint32_t key);
    QMdiSubWindow* FindLADBlockWindow(const CSFCElemPtr& elem);
    QMdiSubWindow* ActivateLADBlockWindow(const CSFCElemPtr& elem);
    void RegisterLADBlockWindow(const CSFCElemPtr& elem, CLDDoc* ladder);
    bool CloseLADBlockWindow(const CSFCElemPtr& elem);
    void CloseLADBlockWindowsOf(const CSFCElemList& elems);
    void CloseLADBlockWindows();
    // Back from a block window to its element's cell; nothing for a window that is no block of this chart.
    void ShowElement(QWidget* blockFrame) override;
    void OnLadderClosed(CLDDoc* ladder) override;
    void MarkOpenBlocksChanged();
    bool IsAnyLADBlockModified() const;
    void ResetLADBlocksModified();
    // After a reload: every open window bound to the element now under its key; a window whose cell holds
    // no ladder any more closes.
    void ReattachLADBlocks();
    // Elements moved by a row command: the windows follow their elements.
    void RekeyLADBlockWindows();
    static QString GetLADBlockTitle(const CSFCElemBase& elem);
    // 1 step action, 0 LAD block, 2 transition condition, 3 anything else.
    static int GetLadderOwnershipMode(const CSFCElemBase& elem);

private:
    void AddStepToWatchMap(CSFCElemBase& step, CSoftAddrMap& map) const;
    // The modified state a rename may write to disk without asking.
    bool HasOwnEdits() const;
    void SetSavedPoint();

    CSFCBlockWindows m_blocks;
    UNDO::CommandStack m_history;
    CSFCPaletteMap m_palette;
    std::unique_ptr<CSFCData> m_pSFCData;
    bool m_bWatchListPending = false;
    bool m_bClosing = false; // the document is going: closing blocks change nothing
};

// The class name the chart view registers (platform/widgets/view.h).
inline constexpr const char* kSFCViewClass = "CSFCView";

// Registers the SFC document under the SFC units' template.
void RegisterSFCEditor();
