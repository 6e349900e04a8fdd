/*
 * Menu descriptions live in one table, and QMenu objects are built from it on demand. Items pass
 * from SetMenuItems through LoadMenu or LoadDocumentMenu, which copy texts and command ids into
 * actions, and TranslateMenu then replaces the texts. The context-menu manager holds translated
 * menus by name, from which GetEditorContextMenu hands out the first sub-menu, and
 * TrackContextMenu sets the item states, shows the menu and runs the choice. A registered menu is
 * a snapshot: items set after RegisterEditorContextMenus do not reach it.
 */
#include "ladrion/shell/menus.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/widgets/commandmanager.h"

#include <QMenu>

#include <algorithm>

namespace {

// Longest language key a menu text is read as.
constexpr int kMaxMenuText = 1024;

std::map<int, std::vector<MenuItem>>& MenuTable() {
    static std::map<int, std::vector<MenuItem>> table;
    return table;
}

// Recurses through sub-menus. The separator flag is tested first and wins over a popup; an item
// whose popup list is empty becomes a plain command, so an empty sub-menu cannot be described.
void AddItems(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu->addSeparator();
        } else if (!item.popup.empty()) {
            AddItems(menu->addMenu(item.text), item.popup);
        } else {
            menu->addAction(item.text)->setData(item.command);
        }
    }
}

ContextMenuShower& Shower() {
    static ContextMenuShower shower;
    return shower;
}

// A sub-menu its caller disabled takes its items with it.
void EnableItems(QMenu& menu, const std::function<bool(int)>& isEnabled) {
    // A disabled sub-menu hands down a rule that answers false, which reaches every deeper level.
    // Separators and items with command 0 keep their state.
    for (QAction* item : menu.actions()) {
        if (item->menu())
            EnableItems(
                *item->menu(), item->isEnabled() ? isEnabled : [](int) { return false; });
        else if (const int command = item->data().toInt(); command != 0)
            item->setEnabled(isEnabled(command));
    }
}

// Sets visibility both ways, so a reused menu gets back items hidden last time. A sub-menu's own
// entry is not touched, even when all its items are hidden.
void ShowItems(QMenu& menu, CCommandManager& route) {
    for (QAction* item : menu.actions()) {
        if (item->menu())
            ShowItems(*item->menu(), route);
        else if (const int command = item->data().toInt(); command != 0)
            item->setVisible(route.QueryCommand(command).IsVisible());
    }
}

} // namespace

const ContextMenuName kEditorContextMenus[11] = {
    {"LD Menu", 209},          {"LD Debug Menu", 224},    {"Table Edit Menu", 190}, {"DB Menu", 263},
    {"IL Menu", 264},          {"IL Debug Menu", 305},    {"SFC Menu", 206},        {"SFC Debug Menu", 271},
    {"Cross Table Menu", 394}, {"Module List Menu", 458}, {"MDI Config Menu", 412},
};

void SetMenuItems(int resource, std::vector<MenuItem> items) {
    MenuTable()[resource] = std::move(items);
}

bool HasMenuItems(int resource) {
    return MenuTable().contains(resource);
}

std::unique_ptr<QMenu> LoadDocumentMenu(int baseResource, int documentResource) {
    const auto base = MenuTable().find(baseResource);
    const auto document = MenuTable().find(documentResource);
    // Merging a resource with itself would double every popup, so equal ids take the plain path,
    // as does a missing resource.
    if (base == MenuTable().end() || document == MenuTable().end() || baseResource == documentResource)
        return LoadMenu(baseResource);
    // Works on a copy, so the table's base menu stays as it was for the next document kind.
    std::vector<MenuItem> items = base->second;
    // With five base items, new popups go in at index 3; with a single one the tail is 1 and they
    // go in at index 0. Several new popups keep their order, each landing after the one before.
    const std::ptrdiff_t tail = std::min<std::ptrdiff_t>(2, std::ssize(items));
    for (const MenuItem& popup : document->second) {
        // Compares untranslated keys, so the merge has to happen before TranslateMenu.
        const auto same = std::find_if(items.begin(), items.end(), [&popup](const MenuItem& item) {
            return !item.popup.empty() && item.text == popup.text;
        });
        if (same == items.end()) {
            items.insert(items.end() - tail, popup);
            continue;
        }
        same->popup.push_back(MenuItem{{}, 0, true, {}});
        same->popup.insert(same->popup.end(), popup.popup.begin(), popup.popup.end());
    }
    auto menu = std::make_unique<QMenu>();
    AddItems(menu.get(), items);
    return menu;
}

// An unknown resource gives an empty menu, not null.
std::unique_ptr<QMenu> LoadMenu(int resource) {
    auto menu = std::make_unique<QMenu>();
    const auto found = MenuTable().find(resource);
    if (found != MenuTable().end())
        AddItems(menu.get(), found->second);
    return menu;
}

void TranslateMenu(QMenu* menu) {
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        if (action->menu())
            TranslateMenu(action->menu());
        if (action->isSeparator())
            continue;
        // A longer text is looked up by its first 1024 characters but stays whole when nothing is
        // found.
        const QString key = action->text().left(kMaxMenuText);
        if (key.isEmpty())
            continue;
        const QString text = g_language.GetString(key);
        if (!text.isEmpty())
            action->setText(text);
    }
}

// The outer menu is only a holder and keeps ownership of the sub-menu returned.
QMenu* GetTemplatePopupMenu(QMenu* menu) {
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            TranslateMenu(action->menu());
            return action->menu();
        }
    }
    return nullptr;
}

void CContextMenuManager::AddMenu(const QString& name, int resource) {
    std::unique_ptr<QMenu> menu = LoadMenu(resource);
    TranslateMenu(menu.get());
    // Replacing an entry destroys the earlier menu, so pointers obtained from it must not be kept.
    m_menus[name] = Entry{resource, std::move(menu)};
}

QMenu* CContextMenuManager::GetMenuByName(const QString& name) const {
    const auto found = m_menus.find(name);
    return found != m_menus.end() ? found->second.menu.get() : nullptr;
}

int CContextMenuManager::GetResource(const QString& name) const {
    const auto found = m_menus.find(name);
    return found != m_menus.end() ? found->second.resource : 0;
}

CContextMenuManager& GetContextMenuManager() {
    static CContextMenuManager manager;
    return manager;
}

void RegisterEditorContextMenus() {
    for (const ContextMenuName& entry : kEditorContextMenus)
        GetContextMenuManager().AddMenu(QString::fromLatin1(entry.name), entry.resource);
}

// Resource 209, for instance, leads to "LD Menu" and its first sub-menu. A name not yet registered
// also ends in null.
QMenu* GetEditorContextMenu(int resource) {
    for (const ContextMenuName& registered : kEditorContextMenus) {
        if (registered.resource == resource)
            return GetTemplatePopupMenu(
                GetContextMenuManager().GetMenuByName(QString::fromLatin1(registered.name)));
    }
    return nullptr;
}

ContextMenuShower SetContextMenuShower(ContextMenuShower shower) {
    return std::exchange(Shower(), std::move(shower));
}

int TrackContextMenu(QMenu& menu, const QPoint& position, QWidget* owner,
                     const ContextMenuCommands& commands) {
    CCommandManager& route = GetCommandManager();
    // The route also hides what its rules hide (a command whose dialog nobody registered).
    if (!commands.isEnabled)
        ShowItems(menu, route);
    EnableItems(
        menu, commands.isEnabled ? commands.isEnabled
                                 : [&route](int command) { return route.QueryCommand(command).IsEnabled(); });
    QAction* chosen = Shower() ? Shower()(menu, position, owner) : menu.exec(position);
    // An installed shower may answer a disabled item; that counts as no choice.
    const int command = chosen && chosen->isEnabled() ? chosen->data().toInt() : 0;
    if (command == 0)
        return 0;
    if (commands.run)
        commands.run(command);
    else
        route.Execute(command);
    return command;
}
