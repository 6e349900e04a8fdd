// The ladder's menus: the additions of the menu bar while a ladder is active (130), the context menu of an
// edited ladder (209) and that of a monitored one (224).
#include "ladrion/ladder/ldview.h"

#include "ladrion/shell/menus.h"

namespace {

using V = CLDView;

// Builds a plain command entry: the third field stays false because it marks a separator, and the
// empty last field means it has no children. The key is widened as Latin-1, so it must not hold
// characters beyond that set.
MenuItem Item(const char* key, int command) {
    return {QString::fromLatin1(key), command, false, {}};
}

// The true flag alone makes this a dividing line; key, command 0 and children stay empty. Submenu
// heads below also carry command 0, so the command number cannot tell the two apart.
MenuItem Separator() {
    return {{}, 0, true, {}};
}

// The placing commands in the order of the ladder's tool bar.
std::vector<MenuItem> InstructionItems() {
    // Used by the menu bar only. The context menu spells out its own shorter selection, so an
    // entry added, removed or given another key here has to be changed there separately.
    return {Item("200064", V::ID_LD),
            Item("200065", V::ID_LDI),
            Item("200066", V::ID_LDP),
            Item("200067", V::ID_LDF),
            Item("200068", V::ID_STL),
            Item("200069", V::ID_COMPARE_INS),
            Item("200070", V::ID_OUT),
            Item("200071", V::ID_INSTRUCTION),
            Item("200072", V::ID_CALL),
            Separator(),
            Item("200073", V::ID_HLINE),
            Item("200074", V::ID_VLINE),
            Item("200075", V::ID_INV),
            Item("200076", V::ID_DEL_VLINE),
            Item("200077", V::ID_EU),
            Item("200078", V::ID_ED),
            Separator(),
            Item("200051", V::ID_BLOCK_COMMENT),
            Item("200044", V::ID_TOGGLE),
            Item("200061", V::ID_ALIGN_OUTPUTS)};
}

// The six entries that the menu bar and the monitored ladder's context menu share. Each call
// returns a fresh vector, so a caller can append its own entries without changing the other menu.
// The last two use bare command numbers, so a search for ID_ constants does not find them.
std::vector<MenuItem> MonitorItems() {
    return {Item("200184", V::ID_FORCE),       Item("200183", V::ID_WRITE), Item("200110", V::ID_UNFORCE),
            Item("200182", V::ID_SET_ELEMENT), Item("200111", 32897),       Item("200112", 32898)};
}

} // namespace

// Hands over four submenus in one call; each head has command 0 and keeps its commands in its
// child list.
void RegisterLadderMenuBar() {
    std::vector<MenuItem> monitor = MonitorItems();
    // Added here and not in MonitorItems(), because the debug menu places the same command itself,
    // further down; in the shared list it would show up there twice.
    monitor.push_back(Item("200185", V::ID_FAST_MONITOR));
    // The monitor list is moved into the last submenu, so anything to be appended to it must be
    // pushed before this call.
    SetMenuItems(V::IDR_LD_MENU,
                 {{QStringLiteral("200002"),
                   0,
                   false,
                   {Item("200047", V::ID_INSERT_CELL), Item("200048", V::ID_DELETE_CELLS), Separator(),
                    Item("200050", V::ID_EDIT_COMMENT), Item("211412", V::ID_COPY_OPERAND)}},
                  {QStringLiteral("200003"),
                   0,
                   false,
                   {Item("200062", V::ID_TO_SYMBOLS), Item("200063", V::ID_TO_ADDRESSES),
                    Item("200056", V::ID_COMMENT_LINES_TOGGLE), Separator(), Item("1068", V::ID_FOLD_ALL),
                    Item("1069", V::ID_UNFOLD_ALL), Item("200189", V::ID_SWITCH_COMMENT)}},
                  {QStringLiteral("LD"), 0, false, InstructionItems()},
                  {QStringLiteral("200004"), 0, false, std::move(monitor)}});
}

// A single "LD" head wraps the whole list, so the commands sit one level below the registered
// entry, as in the debug menu.
void RegisterLadderContextMenu() {
    SetMenuItems(V::IDR_LD_CONTEXT_MENU, {{QStringLiteral("LD"),
                                           0,
                                           false,
                                           {Item("200064", V::ID_LD),
                                            Item("200065", V::ID_LDI),
                                            Item("200066", V::ID_LDP),
                                            Item("200067", V::ID_LDF),
                                            Item("200070", V::ID_OUT),
                                            Item("200072", V::ID_CALL),
                                            Separator(),
                                            Item("200050", V::ID_EDIT_COMMENT),
                                            Separator(),
                                            Item("200073", V::ID_HLINE),
                                            Item("200074", V::ID_VLINE),
                                            Separator(),
                                            Item("200039", V::ID_EDIT_CUT),
                                            Item("200040", V::ID_EDIT_COPY),
                                            Item("200041", V::ID_EDIT_PASTE),
                                            Item("200042", V::ID_EDIT_CLEAR),
                                            Separator(),
                                            Item("200045", V::ID_INSERT_ROWS),
                                            Item("200046", V::ID_DELETE_ROWS),
                                            Separator(),
                                            Item("200043", V::ID_EDIT_SELECT_ALL),
                                            Separator(),
                                            Item("200174", V::ID_OPEN_TARGET),
                                            Item("200175", V::ID_UPDATE_PARAMS),
                                            Item("200176", V::ID_OPEN_FB_INSTANCE),
                                            Item("200189", V::ID_SWITCH_COMMENT),
                                            Item("200177", V::ID_ASSIGN_VARIABLES),
                                            Separator(),
                                            Item("200052", V::ID_BACK_TO_CHART)}}});
}

// Extends the six shared entries with eight more, two of them separators, giving fourteen. Of the
// clipboard commands only copy is offered here, while the editing menu also has cut, paste and
// clear.
void RegisterLadderDebugMenu() {
    std::vector<MenuItem> items = MonitorItems();
    // Elements of a braced list are const, so the loop takes each one by value; that copy can then
    // be moved into the vector. List order is menu order.
    for (MenuItem item :
         {Separator(), Item("200174", V::ID_OPEN_TARGET), Item("200176", V::ID_OPEN_FB_INSTANCE),
          Item("200189", V::ID_SWITCH_COMMENT), Item("200185", V::ID_FAST_MONITOR), Separator(),
          Item("200040", V::ID_EDIT_COPY), Item("200043", V::ID_EDIT_SELECT_ALL)})
        items.push_back(std::move(item));
    // Moving the items out must stay the last use of the vector.
    SetMenuItems(V::IDR_LD_DEBUG_MENU, {{QStringLiteral("LD Debug"), 0, false, std::move(items)}});
}
