/*
 * Keeps the project tree in step with the open project and runs the commands on its items. Each
 * item carries a number that encodes its level and its station or group number, and the commands
 * find their data from that number on each call instead of storing pointers. Commands that add,
 * remove or replace modules close or rebind the shown group view around the change, because that
 * view points into the same list. Transfers collect Modbus requests, run them in a progress dialog
 * and then reload the shown view.
 */
#include "tools/qelm/qelmtree.h"

#include "tools/qelm/core/commodbus.h"
#include "tools/qelm/core/communicater.h"
#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/link/comprogressdlg.h"
#include "tools/qelm/mainframe.h"
#include "tools/qelm/modulepropertydlg.h"
#include "tools/qelm/qelmapp.h"
#include "tools/qelm/qelmview.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>

#include <optional>

namespace qelm {

namespace {

constexpr int kReadFunction = 3;
constexpr int kWriteFunction = 6;

QAction* AddItem(QMenu* menu, int id, const char* key, std::function<void()> handler, bool enabled = true) {
    QAction* action = menu->addAction(QString::fromLatin1(key));
    action->setObjectName(QString::number(id));
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, menu, std::move(handler));
    return action;
}

// Runs the requests in the progress dialog: true when every request was executed.
bool RunTransfer(const std::shared_ptr<qelm::CComModbusData>& requests, bool write, QWidget* owner) {
    CComProgressDlg dialog(requests, write, owner);
    return dialog.DoModal() == CScrollDialog::IDOK;
}

} // namespace

CQelmTree::CQelmTree(CQelmApp& app, QWidget* parent) : CViewTree(parent), m_app(app) {
    SetImages({QIcon(u":/qelm/tree/project.png"_qs), QIcon(u":/qelm/tree/module.png"_qs),
               QIcon(u":/qelm/tree/group.png"_qs), QIcon(u":/qelm/tree/trajectory.png"_qs)});
    connect(this, &CViewTree::itemOpened, this, [this](QTreeWidgetItem* item) {
        if (ItemData(item) >= kGroupItem)
            OnOpenGroup();
    });
}

void CQelmTree::RebuildTree() {
    clear();
    const qelm::CQelmProjectData* project = m_app.GetProject();
    if (project == nullptr)
        return;
    // The root shows the file name without its folder and last suffix, so "press.v2.dat" reads
    // "press.v2". Its number 0 is what the context menu recognises it by.
    QTreeWidgetItem* root =
        InsertItem(nullptr, QFileInfo(project->m_strPath).completeBaseName(), IMG_PROJECT, 0);
    for (const qelm::CQelmModuleData& module : project->m_arrModules)
        FillModuleItem(module, InsertItem(root, QString(), IMG_MODULE, 0));
    root->setExpanded(true);
}

// Serves both a new item and the refresh of an existing one: text, number and children are set
// anew from the module. Station 5 gives 0x10005 and its group 3 gives 0x20003, so a group item
// alone doesn't tell its station and its parent has to be asked.
void CQelmTree::FillModuleItem(const qelm::CQelmModuleData& module, QTreeWidgetItem* item) {
    // A module's name is the language key of its definition (a literal name in older projects).
    SetItem(item, u"%1 - %2"_qs.arg(module.m_nStation).arg(g_language.GetString(module.m_strName, 1)),
            IMG_MODULE, kModuleItem + quint32(module.m_nStation), true);
    // takeChildren only detaches the old items, so they are deleted here; without this step a
    // refresh would list the groups twice.
    qDeleteAll(item->takeChildren());
    for (const qelm::CFunGroup& group : module.m_arrGroups) {
        // A hidden group (negative kind) has no item but stays in the module.
        if (group.m_nKind < 0)
            continue;
        InsertItem(item, g_language.GetString(group.m_strName, 1),
                   group.m_nKind == 3 ? IMG_TRAJECTORY : IMG_GROUP, kGroupItem + quint32(group.m_nNumber));
    }
    item->setExpanded(true);
}

QTreeWidgetItem* CQelmTree::AddModuleItem(const qelm::CQelmModuleData& module, bool select) {
    QTreeWidgetItem* root = topLevelItem(0);
    if (root == nullptr)
        return nullptr;
    QTreeWidgetItem* item = InsertItem(root, QString(), IMG_MODULE, 0);
    FillModuleItem(module, item);
    root->setExpanded(true);
    if (select)
        SelectItem(item);
    return item;
}

QTreeWidgetItem* CQelmTree::ModuleItem(int station) const {
    QTreeWidgetItem* root = topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (ItemData(root->child(i)) == kModuleItem + quint32(station))
            return root->child(i);
    }
    return nullptr;
}

// Climbs from a group item to its module item and takes the station from the low 16 bits: 0x10005
// gives 5. The root's 0 fails the range check and yields null. The pointer leads into the
// project's list, so it must be fetched again after the list changes.
qelm::CQelmModuleData* CQelmTree::SelectedModule() const {
    qelm::CQelmProjectData* project = m_app.GetProject();
    QTreeWidgetItem* item = currentItem();
    if (project == nullptr || item == nullptr)
        return nullptr;
    if (ItemData(item) >= kGroupItem)
        item = item->parent();
    const quint32 data = ItemData(item);
    if (data < kModuleItem || data >= kGroupItem)
        return nullptr;
    return project->FindModule(int(data & 0xFFFF));
}

// The number ranges choose the menu: 0 the root, below kGroupItem a module, the rest a group. The
// module and group handlers work on the tree's current item, not on the item passed in.
QMenu* CQelmTree::CreateContextMenu(QTreeWidgetItem* item) {
    const quint32 data = ItemData(item);
    const qelm::CQelmProjectData* project = m_app.GetProject();
    const bool modules = project && !project->m_arrModules.isEmpty();
    auto* menu = new QMenu(this);
    if (data == 0) {
        AddItem(menu, CMainFrame::ID_ADD_MODULE, "200172", [this] { OnAddModule(); });
        AddItem(
            menu, CMainFrame::ID_DELETE_ALL, "200180", [this] { OnDeleteAll(); }, modules);
        AddItem(
            menu, CMainFrame::ID_WRITE_ALL, "200181", [this] { OnTransferAll(true); }, modules);
        AddItem(
            menu, CMainFrame::ID_READ_ALL, "200244", [this] { OnTransferAll(false); }, modules);
    } else if (data < kGroupItem) {
        AddItem(menu, ID_MODULE_PROPERTIES, "200259", [this] { OnModuleProperties(); });
        AddItem(menu, ID_DELETE_MODULE, "200260", [this] { OnDeleteModule(); });
        AddItem(menu, ID_DEFAULTS, "200261", [this] { OnDefaults(); });
        menu->addSeparator();
        AddItem(menu, ID_WRITE_MODULE, "200085", [this] { OnTransferModule(true); });
        AddItem(menu, ID_READ_MODULE, "200084", [this] { OnTransferModule(false); });
    } else {
        AddItem(menu, ID_OPEN_GROUP, "200174", [this] { OnOpenGroup(); });
    }
    return menu;
}

void CQelmTree::OnAddModule() {
    qelm::CQelmProjectData* project = m_app.GetProject();
    if (project == nullptr)
        return;
    if (project->m_arrModules.size() >= kMaxModules) {
        platform::MessageBoxByKey(u"210858"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    EditModule(nullptr);
}

void CQelmTree::OnModuleProperties() {
    if (qelm::CQelmModuleData* module = SelectedModule())
        EditModule(module);
}

// Three outcomes: null adds a new module, the same type with another station only renumbers the
// existing one, and another type replaces it with a freshly loaded definition, which drops its
// values. The same type and station ends without marking the project modified.
void CQelmTree::EditModule(qelm::CQelmModuleData* module) {
    CModulePropertyDlg dialog(window());
    if (module) {
        dialog.m_nType = module->m_nTypeId;
        dialog.m_nStation = module->m_nStation;
    }
    if (dialog.DoModal() != CScrollDialog::IDOK || dialog.m_strPath.isEmpty())
        return;
    CQelmView* view = m_app.GetMainView();
    // Loads into a separate module, so a definition that can't be read leaves the project as it
    // was. Called only when a definition is needed, not for a change of station.
    const auto loaded = [&]() -> std::optional<qelm::CQelmModuleData> {
        qelm::CQelmModuleData fresh;
        fresh.m_nTypeId = dialog.m_nType;
        fresh.m_nStation = dialog.m_nStation;
        fresh.m_strName = dialog.m_strName;
        if (!fresh.LoadDefinition(dialog.m_strPath)) {
            platform::MessageBoxByKey(u"210394"_qs, platform::MB_OK | platform::MB_ICONWARNING);
            return std::nullopt;
        }
        return fresh;
    };
    qelm::CQelmProjectData* project = m_app.GetProject();
    if (module == nullptr) {
        std::optional<qelm::CQelmModuleData> fresh = loaded();
        if (!fresh)
            return;
        // The list may move its modules: the group view follows its own.
        const int shown = view ? view->GetShownStation() : -1;
        project->AddModule(int(project->m_arrModules.size()), *fresh);
        if (view)
            view->RebindGroupView(shown);
        AddModuleItem(project->m_arrModules.back(), true);
        m_app.SetModified();
        return;
    }
    // Looked up before the station changes: the item still carries the old number, and a search by
    // the new station would miss it.
    QTreeWidgetItem* item = ModuleItem(module->m_nStation);
    if (dialog.m_nType == module->m_nTypeId) {
        if (dialog.m_nStation == module->m_nStation)
            return;
        // Only the station: every value stays.
        module->m_nStation = dialog.m_nStation;
    } else {
        std::optional<qelm::CQelmModuleData> fresh = loaded();
        if (!fresh)
            return;
        // The shown view points to a group inside this module, and the assignment below replaces
        // the groups, so the view has to go first.
        m_app.CloseGroupView(module->m_nStation);
        *module = std::move(*fresh);
    }
    if (item)
        FillModuleItem(*module, item);
    m_app.SetModified();
}

void CQelmTree::OnDeleteModule() {
    qelm::CQelmModuleData* module = SelectedModule();
    if (module == nullptr)
        return;
    // Copied first, since deleting the item can move the selection and RemoveModule takes the
    // module itself away.
    const int station = module->m_nStation;
    m_app.CloseGroupView(station);
    CQelmView* view = m_app.GetMainView();
    // Read after the close: -1 if the deleted module was on show, else the station of another
    // module, whose view is told once the removal has shifted the list.
    const int shown = view ? view->GetShownStation() : -1;
    delete ModuleItem(station);
    m_app.GetProject()->RemoveModule(station);
    if (view)
        view->RebindGroupView(shown);
    m_app.SetModified();
}

void CQelmTree::OnDeleteAll() {
    qelm::CQelmProjectData* project = m_app.GetProject();
    if (project == nullptr || project->m_arrModules.isEmpty())
        return;
    if (platform::MessageBoxByKey(u"210925"_qs, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) !=
        platform::IDOK)
        return;
    // The view is closed before the list is cleared, or it would be left pointing at destroyed
    // modules.
    m_app.CloseGroupView(-1);
    project->m_arrModules.clear();
    m_app.SetModified();
    RebuildTree();
}

void CQelmTree::OnDefaults() {
    qelm::CQelmModuleData* module = SelectedModule();
    if (module == nullptr)
        return;
    for (qelm::CFunGroup& group : module->m_arrGroups)
        group.ResetToDefaults();
    m_app.SyncGroupView(module->m_nStation, false);
    m_app.SetModified();
}

void CQelmTree::OnTransferModule(bool write) {
    qelm::CQelmModuleData* module = SelectedModule();
    if (module == nullptr)
        return;
    const int station = module->m_nStation;
    // A nonzero probe result ends the command here with the link message, before any request is
    // built.
    if (m_app.ReportLinkResult(qelm::CCommunicater::Instance().TestStation(station)) != 0)
        return;
    auto requests = std::make_shared<qelm::CComModbusData>();
    requests->AddModuleRequests(*module, write ? kWriteFunction : kReadFunction);
    if (!RunTransfer(requests, write, window()))
        return;
    m_app.SyncGroupView(station, false);
    // Only a read changes the project's values; a write sends them and leaves the project as it
    // is.
    if (!write)
        m_app.SetModified();
}

void CQelmTree::OnTransferAll(bool write) {
    qelm::CQelmProjectData* project = m_app.GetProject();
    if (project == nullptr || project->m_arrModules.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto requests = std::make_shared<qelm::CComModbusData>();
    // All modules go into one list and so through one progress dialog. Unlike the single transfer,
    // no station is probed here beforehand.
    for (qelm::CQelmModuleData& module : project->m_arrModules)
        requests->AddModuleRequests(module, write ? kWriteFunction : kReadFunction);
    QApplication::restoreOverrideCursor();
    if (!RunTransfer(requests, write, window()))
        return;
    m_app.SyncGroupView(-1, false);
    if (!write)
        m_app.SetModified();
}

void CQelmTree::OnOpenGroup() {
    QTreeWidgetItem* item = currentItem();
    qelm::CQelmModuleData* module = SelectedModule();
    CQelmView* view = m_app.GetMainView();
    if (item == nullptr || module == nullptr || view == nullptr || ItemData(item) < kGroupItem)
        return;
    // The group number is what is left after kGroupItem: 0x20003 opens group 3 of the parent
    // item's module.
    view->ShowGroup(module, int(ItemData(item) - kGroupItem));
}

} // namespace qelm
