/*
 * Runs the module and transfer commands for both the main menus and the project tree, keeping the
 * tree, the module list and the open table view in step. Tree items carry a number: the root has
 * 0, a module has kModuleData plus its slot, and commands find their module again through that
 * slot. The table view instead holds a pointer into the module list, so code that grows, shrinks
 * or replaces the list must close the view or point it anew. Changes end by marking the project
 * modified.
 */
#include "tools/portsmith/slotcommands.h"

#include "tools/portsmith/core/portsmithtransfer.h"
#include "tools/portsmith/modulepropertydlg.h"
#include "tools/portsmith/portsmithbaseview.h"
#include "tools/portsmith/portsmithhost.h"
#include "tools/portsmith/portsmithview.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/texthelpers.h"
#include "platform/messagebox.h"
#include "platform/widgets/waitcursor.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>

#include <span>

namespace portsmith {

namespace {

// These two are positions in the image list given to SetImages in the constructor, so the order
// there must match.
constexpr int kRootImage = 0;
constexpr int kModuleImage = 1;

// The place in the project's list of the module the table view shows, or -1.
qsizetype ShownIndex(CPortsmithView* view, const CPortsmithProjectData& project) {
    if (!view->TableView())
        return -1;
    // Compares addresses, not slots. The index found stays meaningful when the list's storage
    // moves, which the pointer does not.
    for (qsizetype i = 0; i < project.m_arrModules.size(); ++i)
        if (&project.m_arrModules[i] == view->TableView()->m_pModule)
            return i;
    return -1;
}

} // namespace

CSlotCommands::CSlotCommands(CViewTree* tree, IPortsmithHost* host)
    : QObject(tree), m_pTree(tree), m_pHost(host),
      m_strLabel(g_StrTrimBracket(g_language.GetString(QStringLiteral("211415")))) {
    const QStyle* style = m_pTree->style();
    m_pTree->SetImages({style->standardIcon(QStyle::SP_DirIcon), style->standardIcon(QStyle::SP_FileIcon)});
    connect(m_pTree, &CViewTree::itemOpened, this, [this] { OnOpenModule(); });
    // Only a CSlotTree asks back for context menus; with another kind of tree, opening items still
    // works.
    if (auto* slotTree = qobject_cast<CSlotTree*>(tree))
        slotTree->m_pCommands = this;
}

QString CSlotCommands::ModuleText(int slot) const {
    return QStringLiteral("%1 - %2").arg(m_strLabel).arg(slot);
}

QTreeWidgetItem* CSlotCommands::Root() const {
    return m_pTree->topLevelItemCount() ? m_pTree->topLevelItem(0) : nullptr;
}

void CSlotCommands::RebuildTree() {
    m_pTree->clear();
    CPortsmithProjectData* project = m_pHost->Project();
    if (!project)
        return;
    QTreeWidgetItem* root =
        m_pTree->InsertItem(nullptr, QFileInfo(project->m_strPath).completeBaseName(), kRootImage, 0);
    for (const CPortsmithModuleData& module : project->m_arrModules)
        m_pTree->InsertItem(root, ModuleText(module.m_nSlot), kModuleImage,
                            quint32(kModuleData + module.m_nSlot));
    root->setExpanded(true);
}

void CSlotCommands::OnAddModule() {
    CPortsmithProjectData* project = m_pHost->Project();
    if (!project)
        return;
    // The limit of 16 equals the number of slots, 0 to 15, so below it a free slot remains as long
    // as the modules' slots are distinct and in range.
    if (project->m_arrModules.size() >= kMaxModules) {
        platform::MessageBoxByKey(QStringLiteral("210858"), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // Passing the root item is what makes EditModule add a module instead of changing one.
    EditModule(Root());
}

// Serves two cases by the item's number: a module item has its slot changed, while the root gets a
// new module as its child. Cancelling leaves everything as it was.
void CSlotCommands::EditModule(QTreeWidgetItem* item) {
    CPortsmithProjectData* project = m_pHost->Project();
    if (!project || !item)
        return;
    const int data = int(CViewTree::ItemData(item));
    // The low 16 bits are taken as the slot, which relies on kModuleData having none of those bits
    // set.
    CPortsmithModuleData* module = data >= kModuleData ? project->FindModule(data & 0xFFFF) : nullptr;
    // A module item whose slot is no longer in the project is ignored, not treated as a request to
    // add.
    if (data >= kModuleData && !module)
        return;
    QList<int> free;
    // A module's own slot stays on offer. With modules in 0, 1 and 3, editing 1 offers 1, 2 and 4
    // to 15; adding offers 2 and 4 to 15 and preselects 2.
    for (int slot = 0; slot <= kMaxSlot; ++slot)
        if (!project->FindModule(slot) || (module && module->m_nSlot == slot))
            free.append(slot);
    if (free.isEmpty())
        return;
    CModulePropertyDlg dialog(free, module ? module->m_nSlot : free.front(), m_pTree);
    if (dialog.DoModal() != CScrollDialog::IDOK)
        return;
    if (module) {
        // Confirming the same slot is no change, so the project is not marked modified.
        if (dialog.m_nSlot == module->m_nSlot)
            return;
        // The module is changed in place, so it keeps its position in the list and an open table
        // view's pointer stays valid. The tree item must take the new number as well, or later
        // commands would look for the old slot.
        module->m_nSlot = dialog.m_nSlot;
        m_pTree->SetItem(item, ModuleText(dialog.m_nSlot), kModuleImage,
                         quint32(kModuleData + dialog.m_nSlot), false);
    } else {
        CPortsmithModuleData added;
        added.m_nSlot = dialog.m_nSlot;
        // Growing the list may move the modules: the table view follows its own.
        const qsizetype shown = ShownIndex(m_pHost->MainView(), *project);
        // New modules go to the end of the list whatever their slot, and the tree shows them in
        // the same order.
        project->m_arrModules.append(added);
        if (shown >= 0)
            m_pHost->MainView()->TableView()->m_pModule = &project->m_arrModules[shown];
        QTreeWidgetItem* child = m_pTree->InsertItem(item, ModuleText(added.m_nSlot), kModuleImage,
                                                     quint32(kModuleData + added.m_nSlot));
        item->setExpanded(true);
        m_pTree->SelectItem(child);
    }
    m_pHost->SetModified();
}

void CSlotCommands::OnClearModules() {
    CPortsmithProjectData* project = m_pHost->Project();
    if (!project)
        return;
    if (platform::MessageBoxByKey(QStringLiteral("210925"),
                                  platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
        return;
    // The view goes before the list is cleared, since it points into it. Its check is skipped
    // because the table is being discarded anyway.
    m_pHost->MainView()->CloseTableView(false);
    project->m_arrModules.clear();
    m_pHost->SetModified();
    RebuildTree();
}

int CSlotCommands::SelectedSlot() const {
    const QTreeWidgetItem* item = m_pTree->currentItem();
    // No selection, no project and the root all end up as -1, so callers that get a slot of 0 or
    // more can use the project without testing it.
    const int data = item && m_pHost->Project() ? int(CViewTree::ItemData(item)) : 0;
    return data >= kModuleData ? data & 0xFFFF : -1;
}

void CSlotCommands::OnOpenModule() {
    const int slot = SelectedSlot();
    if (slot < 0)
        return;
    if (CPortsmithModuleData* module = m_pHost->Project()->FindModule(slot))
        m_pHost->MainView()->ShowModule(module->m_nSlot, module);
}

// Removes the selected module and keeps another module's open table attached to the right entry.
// Both positions must be taken before the removal, while the addresses still match the list.
void CSlotCommands::OnDeleteModule() {
    const int slot = SelectedSlot();
    if (slot < 0)
        return;
    CPortsmithProjectData* project = m_pHost->Project();
    CPortsmithView* view = m_pHost->MainView();
    // The removed module's own table closes without its check, so invalid entries cannot block the
    // deletion.
    if (view->TableView() && view->TableView()->m_pModule == project->FindModule(slot))
        view->CloseTableView(false);
    const qsizetype shown = ShownIndex(view, *project);
    const CPortsmithModuleData* removed = project->FindModule(slot);
    // The pointer's distance from the start of the list is the module's index.
    const qsizetype at = removed ? removed - project->m_arrModules.constData() : -1;
    if (project->RemoveModule(slot)) {
        if (shown > at) // the modules behind the removed one moved up by one
            view->TableView()->m_pModule = &project->m_arrModules[shown - 1];
        // Deleting the item also takes it out of the tree; it is still the one SelectedSlot read
        // the slot from.
        delete m_pTree->currentItem();
        m_pHost->SetModified();
    }
}

// Saves, identifies the controller, asks the user and only then sends. Each step that fails or is
// declined ends the command before anything is sent.
void CSlotCommands::OnDownload() {
    CPortsmithProjectData* project = m_pHost->Project();
    if (!project)
        return;
    const CWaitCursor wait;
    if (!m_pHost->SaveProject())
        return;
    // Before anything is written to a controller, the user sees which one answers; Trellink would take the
    // first attached one when the chosen device is missing.
    tagControllerIdentity identity;
    if (!IdentifyController(m_pHost->Link().nUsbDevice, identity)) {
        platform::MessageBoxByKey(QStringLiteral("210599"), platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // The two messages take different arguments: the second starts with the number of the first
    // attached device, ahead of model and name.
    const int answer = identity.bConfiguredDevice
                           ? platform::MessageBoxByKey(QStringLiteral("3995000"),
                                                       platform::MB_YESNO | platform::MB_ICONQUESTION,
                                                       identity.nModel, identity.strName)
                           : platform::MessageBoxByKey(
                                 QStringLiteral("3995001"), platform::MB_YESNO | platform::MB_ICONQUESTION,
                                 int(identity.nFirstDevice), identity.nModel, identity.strName);
    if (answer != platform::IDYES)
        return;
    // A result of 0, when the transit file could not be written, shows the same error as a failed
    // transfer.
    const bool done = DownloadProject(*project, m_pTree) == COMM_RESULT_DONE;
    platform::MessageBoxByKey(done ? QStringLiteral("210813") : QStringLiteral("210599"),
                              platform::MB_OK |
                                  (done ? platform::MB_ICONINFORMATION : platform::MB_ICONERROR));
}

void CSlotCommands::OnUpload() {
    CPortsmithProjectData* project = m_pHost->Project();
    if (!project)
        return;
    // The received file goes into a project of its own: a failed or damaged upload leaves the open one whole.
    CPortsmithProjectData received;
    if (!UploadProject(project->m_strPath, m_pTree, received)) {
        platform::MessageBoxByKey(QStringLiteral("210600"), platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // The table view points into the list about to be replaced, so it must close first; its check
    // is skipped since its module is dropped.
    m_pHost->MainView()->CloseTableView(false);
    // Only the modules are taken over; the open project keeps its path. Nothing is written to disk
    // here, hence the modified mark that follows.
    project->m_arrModules = received.m_arrModules;
    m_pHost->SetModified();
    RebuildTree();
    platform::MessageBoxByKey(QStringLiteral("210811"), platform::MB_OK | platform::MB_ICONINFORMATION);
}

// The shared entry for menu and tree commands; false tells the caller that the id is not one of
// these.
bool CSlotCommands::OnCommand(int id) {
    switch (id) {
    case ID_ADD_MODULE:
        OnAddModule();
        return true;
    case ID_CLEAR_MODULES:
        OnClearModules();
        return true;
    case ID_DOWNLOAD:
        OnDownload();
        return true;
    case ID_UPLOAD:
        OnUpload();
        return true;
    case ID_EDIT_MODULE:
        // Acts on the tree's current item, so with the root selected this would add a module.
        EditModule(m_pTree->currentItem());
        return true;
    case ID_OPEN_MODULE:
        OnOpenModule();
        return true;
    case ID_DELETE_MODULE:
        OnDeleteModule();
        return true;
    default:
        return false;
    }
}

QMenu* CSlotCommands::CreateMenu(QTreeWidgetItem* item) {
    // The item's number alone picks the menu: below kModuleData the project commands, otherwise
    // those for one module.
    const bool root = int(CViewTree::ItemData(item)) < kModuleData;
    using Item = std::pair<int, const char*>;
    static const Item kRoot[] = {{ID_ADD_MODULE, "211416"},
                                 {ID_CLEAR_MODULES, "211417"},
                                 {ID_DOWNLOAD, "3995002"},
                                 {ID_UPLOAD, "3995003"}};
    static const Item kModule[] = {
        {ID_OPEN_MODULE, "200174"}, {ID_EDIT_MODULE, "211424"}, {ID_DELETE_MODULE, "211425"}};
    auto* menu = new QMenu(m_pTree);
    menu->setObjectName(QString::number(root ? 316 : 317));
    for (const auto& [id, key] : root ? std::span<const Item>(kRoot) : std::span<const Item>(kModule)) {
        QAction* action = menu->addAction(QString::fromLatin1(key));
        action->setObjectName(QString::number(id));
        // The handler keeps its own copy of the id, because it runs long after the loop variable
        // is gone.
        connect(action, &QAction::triggered, this, [this, id = id] { OnCommand(id); });
    }
    return menu;
}

QMenu* CSlotTree::CreateContextMenu(QTreeWidgetItem* item) {
    // There is no menu until a CSlotCommands has attached itself to the tree.
    return m_pCommands ? m_pCommands->CreateMenu(item) : nullptr;
}

} // namespace portsmith
