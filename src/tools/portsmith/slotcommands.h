#pragma once
// The project tree of Portsmith: the project and one item per module slot, and its commands: add, renumber,
// open and delete modules, remove them all, download and upload the project.

#include "tools/common/frame/viewtree.h"
#include "tools/portsmith/projectcommands.h"

#include <QObject>
#include <QString>

class QMenu;

namespace portsmith {

class IPortsmithHost;

class CSlotCommands : public QObject, public ProjectCommands {
    Q_OBJECT
public:
    // Commands of the root's (316) and a module item's (317) context menus.
    static constexpr int ID_EDIT_MODULE = 32780;
    static constexpr int ID_OPEN_MODULE = 32781;
    static constexpr int ID_DELETE_MODULE = 32782;
    static constexpr int kModuleData = 0x10000;

    CSlotCommands(CViewTree* tree, IPortsmithHost* host);

    void RebuildTree();
    void OnAddModule();
    // The module of the item, or a new one for the root.
    void EditModule(QTreeWidgetItem* item);
    void OnClearModules();
    void OnOpenModule();
    void OnDeleteModule();
    void OnDownload();
    void OnUpload();
    // Runs a command by its id; false for one the tree does not handle.
    bool OnCommand(int id);
    // The menu of the item (texts are language keys): 316 for the root, 317 for a module.
    QMenu* CreateMenu(QTreeWidgetItem* item);

    QString ModuleText(int slot) const;

private:
    QTreeWidgetItem* Root() const;
    // The slot of the selected module item, or -1.
    int SelectedSlot() const;

    CViewTree* m_pTree;
    IPortsmithHost* m_pHost;
    QString m_strLabel;
};

// The tree of the project pane with the slot commands' menus.
class CSlotTree : public CViewTree {
    Q_OBJECT
public:
    using CViewTree::CViewTree;
    CSlotCommands* m_pCommands = nullptr;

protected:
    QMenu* CreateContextMenu(QTreeWidgetItem* item) override;
};

} // namespace portsmith
