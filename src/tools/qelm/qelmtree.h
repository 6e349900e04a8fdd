#pragma once
// The module tool's project tree: the project, its modules by station and each module's groups; where
// modules are added, edited, deleted, reset, read and written, and where a group opens in the main view.

#include "tools/common/frame/viewtree.h"

namespace qelm {

class CQelmModuleData;
class CQelmApp;

class CQelmTree : public CViewTree {
    Q_OBJECT
public:
    enum : int {
        IMG_PROJECT = 0,
        IMG_MODULE = 1,
        IMG_GROUP = 2,
        IMG_TRAJECTORY = 3,
    };
    // Item data: 0 the root, module items kModuleItem + station, group items kGroupItem + group number.
    static constexpr quint32 kModuleItem = 0x10000;
    static constexpr quint32 kGroupItem = 0x20000;
    enum : int {
        ID_MODULE_PROPERTIES = 32780,
        ID_OPEN_GROUP = 32781,
        ID_DELETE_MODULE = 32782,
        ID_WRITE_MODULE = 32793,
        ID_READ_MODULE = 32794,
        ID_DEFAULTS = 32795,
    };
    static constexpr int kMaxModules = 247;

    explicit CQelmTree(CQelmApp& app, QWidget* parent = nullptr);

    // All items anew from the open project (none without one).
    void RebuildTree();
    void FillModuleItem(const qelm::CQelmModuleData& module, QTreeWidgetItem* item);
    QTreeWidgetItem* AddModuleItem(const qelm::CQelmModuleData& module, bool select);
    QTreeWidgetItem* ModuleItem(int station) const;

    // The commands, on the selected item.
    void OnAddModule();
    void OnModuleProperties();
    void OnDeleteModule();
    void OnDeleteAll();
    void OnDefaults();
    void OnTransferModule(bool write);
    void OnTransferAll(bool write);
    void OnOpenGroup();

protected:
    QMenu* CreateContextMenu(QTreeWidgetItem* item) override;

private:
    // The module of the selected module item, or of the selected group's module.
    qelm::CQelmModuleData* SelectedModule() const;
    // Adds (module null) or edits a module through the module dialog.
    void EditModule(qelm::CQelmModuleData* module);

    CQelmApp& m_app;
};

} // namespace qelm
