#pragma once
// The tree of the instruction palette: the model's instructions for the ladder, IL and ST editors (with
// the public library's function blocks), the SFC elements and the extension modules. An entry goes into
// the active editor by double click, Enter or by dragging it there; typing in the pane's filter box lists
// the matching entries at the root.

#include "ladrion/shell/controls/treectrlex.h"

#include <QPoint>
#include <QPointer>

class CMainFrame;
class QLabel;

class CInstructionTreeCtrl : public CTreeCtrlEx {
    Q_OBJECT
public:
    // Palette kinds.
    enum { KIND_NONE = 0, KIND_LD = 1, KIND_IL = 2, KIND_SFC = 3, KIND_MODULES = 4, KIND_ST = 5 };
    // Library commands of the context menu (resource 485).
    enum { ID_IMPORT_LIBRARY = 33173, ID_DELETE_LIBRARY = 32923, IDR_LIBRARY_MENU = 485 };

    CInstructionTreeCtrl(CMainFrame* frame, QWidget* parent = nullptr);
    ~CInstructionTreeCtrl() override;

    // Deletes every item and builds the palette of the kind; the filter (upper case) applies to the
    // ladder, IL and ST palettes.
    void Build(int kind, const QString& filter);
    bool IsFiltered() const { return m_bFiltered; }
    QTreeWidgetItem* GetLibraryGroup() const { return m_pLibraryGroup; }

    // An item that inserts: one below a group, or any item of a filtered list.
    bool IsEntry(const QTreeWidgetItem* item) const;
    // The text the editors receive: the shown text up to " (", "CALL " before an "FB_" name.
    static QString InsertText(const QTreeWidgetItem* item);
    // Hands the entry to the active document as a double click does; false for an item that is not one.
    bool InsertItem(QTreeWidgetItem* item);

    // The library commands: the chosen .EXP file joins the public folder, the selected library unit's
    // file leaves it. Both refresh the library group.
    void ImportLibrary();
    void DeleteLibraryEntry();
    bool CanDeleteLibraryEntry() const;
    // The library units imported again, the group rebuilt without a filter and selected.
    void RefreshLibrary();

    // Puts the library menu into the menu table (once, at start).
    static void RegisterMenus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void AddInstructionGroups(int kind, const QString& filter);
    void AddSfcGroups();
    void AddModuleGroups();
    void AddLibraryEntries(const QString& filter);
    void AddLibraryItems(QTreeWidgetItem* parent, const QString& filter);
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, int image);
    void LoadImages(int kind);
    void ShowHelp();
    void BeginDrag(QTreeWidgetItem* item, const QPoint& screenPoint);
    void MoveDrag(const QPoint& screenPoint);
    void EndDrag(const QPoint& screenPoint);

    CMainFrame* m_pFrame;
    QTreeWidgetItem* m_pLibraryGroup = nullptr;
    QList<QTreeWidgetItem*> m_pendingRoots;
    int m_nLibraryImage = 1;
    bool m_bFiltered = false;
    // Dragging: the item, the picture that follows the mouse, where the button went down.
    QTreeWidgetItem* m_pDragItem = nullptr;
    QPointer<QLabel> m_pDragImage;
    QPoint m_pressPoint;
    QTreeWidgetItem* m_pPressItem = nullptr;
};
