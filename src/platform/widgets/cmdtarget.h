#pragma once
// Command handlers and update rules of one object of the command route (a view, a document, a child
// frame or the application). A target registers them by command id, usually in its constructor:
//
//   OnCommand(ID_EDIT_COPY, [this](int) { Copy(); }, [this](CCmdUI& ui) { ui.Enable(HasSelection()); });
//   OnCommandUpdate(ID_VIEW_GRID, [this](CCmdUI& ui) { ui.SetCheck(m_bGrid); }); // the rule alone
//   OnCommandRange(ID_ZOOM_FIRST, ID_ZOOM_LAST, [this](int id) { Zoom(id); });
//
// The command manager (commandmanager.h) walks the route and asks each target in turn.

#include <QString>

#include <functional>
#include <map>
#include <optional>

// What an update rule decides for one command: enabled, checked (0 no, 1 yes, 2 indeterminate) and,
// when set, a new text of its menu item.
class CCmdUI {
public:
    explicit CCmdUI(int id) : m_nID(id) {}

    int GetID() const { return m_nID; }
    void Enable(bool on = true) { m_bEnabled = on; }
    void SetCheck(int check = 1) { m_nCheck = check; }
    void SetText(const QString& text) { m_text = text; }
    // Hides the command's items (a list entry with nothing behind it, such as an unused recent file).
    void Show(bool on) { m_bVisible = on; }

    bool IsEnabled() const { return m_bEnabled; }
    // Unset while no rule asked for a check mark: the command's item is then not checkable.
    std::optional<int> GetCheck() const { return m_nCheck; }
    const std::optional<QString>& GetText() const { return m_text; }
    bool IsVisible() const { return m_bVisible; }

private:
    int m_nID;
    bool m_bEnabled = true;
    std::optional<int> m_nCheck;
    std::optional<QString> m_text;
    bool m_bVisible = true;
};

using CommandHandler = std::function<void(int id)>;
using UpdateRule = std::function<void(CCmdUI& ui)>;

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Registers the handler of id and, when given, its update rule; a second registration replaces both.
    void OnCommand(int id, CommandHandler handler, UpdateRule update = {});
    // An update rule without a handler here (the handler is further along the route, or the rule only
    // disables the command while this target is active).
    void OnCommandUpdate(int id, UpdateRule update);
    // One handler and rule for every id from first to last.
    void OnCommandRange(int first, int last, CommandHandler handler, UpdateRule update = {});

    // Runs this target's handler of id; false when it has none.
    virtual bool ExecuteCommand(int id);
    // Applies this target's update rule of id; false when it has none.
    virtual bool UpdateCommand(CCmdUI& ui) const;
    virtual bool HasHandler(int id) const;

private:
    struct Entry {
        CommandHandler handler;
        UpdateRule update;
    };
    struct Range {
        int last = 0;
        Entry entry;
    };
    const Entry* Find(int id) const;

    std::map<int, Entry> m_commands;
    std::map<int, Range> m_ranges; // by first id
};
