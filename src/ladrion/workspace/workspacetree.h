#pragma once
// The project tree: the open project's units in their folders, its tables, the system block and its
// pages, the cams, the ports with their link tables, the motion axes, groups and EtherCAT slaves. Every
// item carries a 32-bit value whose meaning its parent or its category decides (see workspaceids.h).
// Built once per project (BuildTree), kept in step with the file table by RefreshProjectItems.
// Split by concern: categories (workspacetree.cpp), file items (workspacetreefiles.cpp), motion and cam
// nodes (workspacetreemotion.cpp), opening (treeopen.cpp), menus and command states (treemenus.cpp).

#include "ladrion/shell/controls/treectrlex.h"

#include <QColor>

#include <array>
#include <functional>
#include <map>
#include <memory>

class CDataManageCenter;
class CMainFrame;
class QMenu;
struct tagEtherCATSlave;
struct tagFileProp;
struct tagSysBlockInfo;

// The node pictures of the project trees, cut from the strip with magenta transparent.
QList<QIcon> LoadNodeImages();

class CWorkSpaceTreeCtrl : public CTreeCtrlEx {
    Q_OBJECT
public:
    // The fixed nodes, in the order they are built.
    enum Category {
        ROOT,
        VARIABLES,
        SYS_VARS,
        GLOBAL_VARS,
        STRUCTURES,
        FB_VARS,
        VAR_FILES,
        PROGRAMS,
        FB_ROOT,
        FC_ROOT,
        GLOBAL_VARS_PLAIN,
        LIBRARY,
        DATA_BLOCK,
        SYS_BLOCK,
        MODULE_LIST,
        CAMS,
        CROSS_REF,
        ELEM_USAGE,
        MONITOR,
        ELEM_MEMORY,
        TRACES,
        WIZARDS,
        HARDWARE,
        COM0,
        COM1,
        COM2,
        COM3,
        CAN,
        ETHERNET,
        MOTION,
        AXIS_GROUPS,
        ETHERCAT,
        COMMUNICATION,
        CATEGORY_COUNT
    };

    explicit CWorkSpaceTreeCtrl(CMainFrame* frame, QWidget* parent = nullptr);
    ~CWorkSpaceTreeCtrl() override;

    // The node of a category; null when this project has none.
    QTreeWidgetItem* GetCategoryItem(Category category) const { return m_categories[category]; }
    // The category the item is, or -1.
    int CategoryOf(const QTreeWidgetItem* item) const;

    // Building and keeping in step.
    void BuildTree();
    void RefreshProjectItems();
    void SyncFileItems();
    QTreeWidgetItem* FindFileItem(qint32 data) const;
    void InsertUnitItem(const tagFileProp& entry);
    void SyncTableItem(const tagFileProp& entry, QTreeWidgetItem* category, int image);
    void PruneFileItems(QTreeWidgetItem* container);
    void AddFolderItems(QTreeWidgetItem* item);
    void RebuildStructureItems();
    void RebuildCamItems();
    void RebuildAxisItems();
    void RebuildGroupItems();
    void RebuildSlaveItems(bool forgetCopy);
    // Switches the EtherCAT master on or off in the project; the node's box and image follow.
    void SetEtherCATEnabled(bool enable);
    void ShowEtherCATEnabled(bool enable);
    void RebuildModuleItems(QTreeWidgetItem* slaveItem, const tagEtherCATSlave& slave, bool expand,
                            int image);
    void RefreshSlaveItem(int slaveIndex);
    // Appends the item of a new axis (MOTION) or group (AXIS_GROUPS), sorted in, expanded and selected.
    void AddMotionItem(Category node, int id, const QString& name);
    // Moves a slave to another position; open slave documents and the axes follow (treemotion.cpp).
    void MoveSlaveTo(int from, int to);
    // The record of the cam at the index in the model's cam layout (the older fixed records or the
    // newer list); null when there is none.
    static class CCamSetting* CamRecord(int index);
    void SortFileItems();
    void SortFolder(QTreeWidgetItem* item, bool expand);
    static void DeleteChildItems(QTreeWidgetItem* item);
    static bool IsInSubtree(const QTreeWidgetItem* item, const QTreeWidgetItem* root);
    // Deletes every item and forgets the category nodes.
    void DeleteAllItems();

    // The next refresh brings the notes of the file id up to date (rebuild: delete and add again).
    void SetNoteTarget(qint32 fileId, bool rebuild) {
        m_nNoteTarget = fileId;
        m_bNoteRebuild = rebuild;
    }
    int GetCopiedSlave() const { return m_nCopiedSlave; }
    int GetCopiedAxis() const { return m_nCopiedAxis; }
    int GetCopiedGroup() const { return m_nCopiedGroup; }
    void SetCopied(int slave, int axis, int group) {
        m_nCopiedSlave = slave;
        m_nCopiedAxis = axis;
        m_nCopiedGroup = group;
    }

    // The text colour of an item: grey for disabled EtherCAT nodes and for bus axes on a disabled slave.
    QColor ItemTextColour(const QTreeWidgetItem* item) const;

    // Opening: the selected item (Open commands, double click, Enter).
    void OpenSelectedItem();
    void OpenItem(QTreeWidgetItem* item);
    // Empties the CANopen network of the model's CAN record, closes its document, selects the CAN node.
    void ClearCANopenNetwork();

    // Menus and commands (treemenus.cpp). The translated context menu of the item, its actions named by
    // command id and enabled by the rules; null for an item without a menu or without an open project.
    std::unique_ptr<QMenu> CreateContextMenu(QTreeWidgetItem* item);
    bool IsCommandEnabled(int command) const;
    bool IsCommandChecked(int command) const;
    // Runs a tree command; false while it is disabled or nobody handles it.
    bool RunCommand(int command);
    // Handlers of the tree's commands that live elsewhere (adding, deleting, renaming, properties).
    using CommandHandler = std::function<void(CWorkSpaceTreeCtrl* tree)>;
    // Returns the handler it replaces.
    static CommandHandler SetCommandHandler(int command, CommandHandler handler);
    // Handles command while the selected item is of category, leaving the other items to the handler
    // before; once per command and category however often it is called.
    static void SetCategoryHandler(int command, int category, CommandHandler handler);
    bool IsCommandHandled(int command) const;

    // Renaming in place (treerename.cpp): StartRename opens the label editor on the item, which shows
    // RenameEditText; the text typed reaches EndRename after the editor closed with Return.
    void StartRename(QTreeWidgetItem* item);
    QString RenameEditText(const QTreeWidgetItem* item) const;
    void EndRename(QTreeWidgetItem* item, const QString& typed);
    static int LabelEditLimit();
    // Stores a unit or table entry whose name changed: its data file moves to the new name's path, the
    // project file is saved and open windows follow. False, with nothing changed, when the file cannot
    // move or the project file cannot be saved (the reason was shown).
    bool CommitEntryRename(const tagFileProp& old, tagFileProp& entry);

    // Drag and drop (treedragdrop.cpp): units and folders move between folders of their root; a unit
    // dropped on an editor becomes a call there (globalPos is where it was dropped).
    bool CanDragItem(const QTreeWidgetItem* item) const;
    bool CanDropOn(const QTreeWidgetItem* dragged, const QTreeWidgetItem* target,
                   const QPoint& globalPos) const;
    bool DropOn(QTreeWidgetItem* dragged, QTreeWidgetItem* target, const QPoint& globalPos);

    CMainFrame* GetMainFrame() const { return m_pFrame; }
    // The selection and the two states the rules read.
    QTreeWidgetItem* Selection() const { return currentItem(); }
    bool IsOnline() const;
    bool IsEditLocked() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QTreeWidgetItem* AddCategory(Category category, QTreeWidgetItem* parent, const QString& label, int image,
                                 bool keepCheck = false, qint32 data = -1);
    void BuildVariables(CDataManageCenter* hub);
    void BuildSystemBlock(CDataManageCenter* hub);
    void BuildHardware(CDataManageCenter* hub, tagSysBlockInfo* info);
    QTreeWidgetItem* AddFixedChild(QTreeWidgetItem* parent, const QString& label, int image);
    // The parent item of a unit's entry; null when it has none.
    QTreeWidgetItem* UnitParent(const tagFileProp& entry) const;
    void AddNoteItems(QTreeWidgetItem* item, const tagFileProp& entry);
    void SyncUnitItem(QTreeWidgetItem* item, const tagFileProp& entry);
    QTreeWidgetItem* FindFileItemUnder(QTreeWidgetItem* parent, qint32 data, bool deep) const;
    // The project's entry of the id (from the refresh's index while one runs); null when none.
    const tagFileProp* EntryOf(qint32 fileId) const;
    // The file items and entries by id, made once per refresh with one walk in FindFileItem's order so
    // that a refresh stays linear; it lives only while the refresh runs, so nothing can go stale.
    struct RefreshIndex;
    void IndexItem(QTreeWidgetItem* item);
    void BuildIndex(RefreshIndex& index);
    void SortChildren(QTreeWidgetItem* item,
                      const std::function<bool(QTreeWidgetItem*, QTreeWidgetItem*)>& less);
    void SortAlphabetically(QTreeWidgetItem* item);
    void OnItemChanged(QTreeWidgetItem* item);
    // Opening rules for the pieces that need more than one call (treeopen.cpp).
    void OpenFileItem(QTreeWidgetItem* item, qint32 fileId);
    void OpenModuleItem(QTreeWidgetItem* item);
    void OpenStructureItem(QTreeWidgetItem* item);
    void OpenWizardItem(QTreeWidgetItem* item);
    void OpenHardwareItem(QTreeWidgetItem* item);
    void OpenLinkTableItem(QTreeWidgetItem* item, int port);
    bool IsPortItem(const QTreeWidgetItem* item) const;
    // Axes, structures, variable files and cams: the editor shows the label after its first "_".
    bool HasNamePrefix(const QTreeWidgetItem* item) const;
    void RestartRename(QTreeWidgetItem* item);
    // An axis or cam renamed to label; name is what its record takes (workspacetreemotion.cpp).
    void RenameMotionItem(QTreeWidgetItem* item, const QString& label, const QString& name);

    CMainFrame* m_pFrame;
    std::array<QTreeWidgetItem*, CATEGORY_COUNT> m_categories{};
    int m_nCopiedSlave = -1;
    int m_nCopiedAxis = -1;
    int m_nCopiedGroup = -1;
    qint32 m_nNoteTarget = -1;
    bool m_bNoteRebuild = false;
    bool m_bPropagatingCheck = false;
    RefreshIndex* m_pIndex = nullptr;
    QTreeWidgetItem* m_pRenameItem = nullptr;
    QString m_strLabelBefore;
    QTreeWidgetItem* m_pDragItem = nullptr;
};
