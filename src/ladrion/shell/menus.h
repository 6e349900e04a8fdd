#pragma once
// Menus are data: a table maps each menu resource id to its items, whose texts are language keys. Menus
// made from it are translated before they are shown; the context-menu manager keeps named, translated
// copies for the editors.

#include <QMenu>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

struct MenuItem {
    QString text; // a language key, or the text itself
    int command = 0;
    bool separator = false;
    std::vector<MenuItem> popup; // non-empty: a sub-menu
};

// An item running a command under a language key, and a separator.
inline MenuItem MenuCommand(const char* key, int command) {
    return {QString::fromLatin1(key), command, false, {}};
}
inline MenuItem MenuSeparator() {
    return {{}, 0, true, {}};
}

// Sets the items of a menu resource (the subsystem that owns the menu does it at start).
void SetMenuItems(int resource, std::vector<MenuItem> items);
// A new menu of the resource's items, untranslated; the command id is each action's data.
std::unique_ptr<QMenu> LoadMenu(int resource);
bool HasMenuItems(int resource);
// A document kind's menu bar: the base's items, each popup of the kind's resource appended (after a
// separator) to the base popup of the same text, a popup the base lacks put before the base's last two
// (the window and help menus). A resource without items gives the base alone.
std::unique_ptr<QMenu> LoadDocumentMenu(int baseResource, int documentResource);

// Replaces every item's text of the menu and its sub-menus (depth first) by its language text; an item
// whose text has no language text, or an empty one, keeps its text. Keys are read up to 1024 characters.
void TranslateMenu(QMenu* menu);
// The menu's first sub-menu, translated; null when it has none.
QMenu* GetTemplatePopupMenu(QMenu* menu);

// How a context menu is shown (QMenu::exec unless a test installs another); answers the chosen item, or
// null. Returns the shower it replaces.
using ContextMenuShower = std::function<QAction*(QMenu& menu, const QPoint& position, QWidget* owner)>;
ContextMenuShower SetContextMenuShower(ContextMenuShower shower);

// Who answers a context menu's commands. Unset members leave it to the command route: the active view,
// its document and frame, the main frame, the application (a view's own commands, such as adding its
// elements to a monitor table, reach it with the view's data there).
struct ContextMenuCommands {
    std::function<bool(int command)> isEnabled;
    std::function<void(int command)> run;
};
// Every context menu goes through here: each item that carries a command is enabled by its rule (a
// sub-menu keeps the state its caller gave it), the menu is shown for the owner at the position, and the
// chosen command runs. Returns the chosen command, 0 when nothing was chosen.
int TrackContextMenu(QMenu& menu, const QPoint& position, QWidget* owner,
                     const ContextMenuCommands& commands = {});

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
// The popup of the editor context menu registered under the resource, translated; null when none is.
QMenu* GetEditorContextMenu(int resource);
