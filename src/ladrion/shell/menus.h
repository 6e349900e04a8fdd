#pragma once
// Menus are data: a table maps each menu resource id to its items, whose texts are language keys. Menus
// made from it are translated before they are shown; the context-menu manager keeps named, translated
// copies for the editors.

#include <QMenu>
#include <QString>

#include <map>
#include <memory>
#include <vector>

struct MenuItem {
    QString text; // a language key, or the text itself
    int command = 0;
    bool separator = false;
    std::vector<MenuItem> popup; // non-empty: a sub-menu
};

// Sets the items of a menu resource (the subsystem that owns the menu does it at start).
void SetMenuItems(int resource, std::vector<MenuItem> items);
// A new menu of the resource's items, untranslated; the command id is each action's data.
std::unique_ptr<QMenu> LoadMenu(int resource);

// Replaces every item's text of the menu and its sub-menus (depth first) by its language text; an item
// whose text has no language text, or an empty one, keeps its text. Keys are read up to 1024 characters.
void TranslateMenu(QMenu* menu);
// The menu's first sub-menu, translated; null when it has none.
QMenu* GetTemplatePopupMenu(QMenu* menu);

// The editors' context menus by name.
class CContextMenuManager {
public:
    // Registers a translated copy of the resource's menu under the name (a second one replaces it).
    void AddMenu(const QString& name, int resource);
    // The registered menu, or null.
    QMenu* GetMenuByName(const QString& name) const;
    int GetResource(const QString& name) const;
    // Drops every menu (before the application's widgets end).
    void Clear() { m_menus.clear(); }

private:
    struct Entry {
        int resource = 0;
        std::unique_ptr<QMenu> menu;
    };
    std::map<QString, Entry> m_menus;
};
CContextMenuManager& GetContextMenuManager();

// The editors' context menus, registered at start before the workspace state is restored.
struct ContextMenuName {
    const char* name;
    int resource;
};
extern const ContextMenuName kEditorContextMenus[11];
void RegisterEditorContextMenus();
