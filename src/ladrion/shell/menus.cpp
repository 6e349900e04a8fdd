#include "ladrion/shell/menus.h"

#include "baslet/core/csvdatamanager.h"

#include <QMenu>

namespace {

// Longest language key a menu text is read as.
constexpr int kMaxMenuText = 1024;

std::map<int, std::vector<MenuItem>>& MenuTable() {
    static std::map<int, std::vector<MenuItem>> table;
    return table;
}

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

} // namespace

const ContextMenuName kEditorContextMenus[11] = {
    {"LD Menu", 209},          {"LD Debug Menu", 224},    {"Table Edit Menu", 190}, {"DB Menu", 263},
    {"IL Menu", 264},          {"IL Debug Menu", 305},    {"SFC Menu", 206},        {"SFC Debug Menu", 271},
    {"Cross Table Menu", 394}, {"Module List Menu", 458}, {"MDI Config Menu", 412},
};

void SetMenuItems(int resource, std::vector<MenuItem> items) {
    MenuTable()[resource] = std::move(items);
}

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
        const QString key = action->text().left(kMaxMenuText);
        if (key.isEmpty())
            continue;
        const QString text = g_language.GetString(key);
        if (!text.isEmpty())
            action->setText(text);
    }
}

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
