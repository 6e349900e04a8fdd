/*
 * Builds the menu entries for the text editors and the data-block editor and hands them to
 * SetMenuItems under the ids from the header. Small helpers return fresh vectors of items, and the
 * two register functions join these with separators and editor-specific commands. Since the
 * helpers are shared, a change in one of them shows up in several menus at once.
 */
#include "ladrion/editors/textmenus.h"

#include "ladrion/editors/ilview.h"
#include "ladrion/shell/menus.h"

namespace {

// The editors' commands of other subsystems: instruction dialogs, the function-block instance, the
// set-element dialog, the ST layout and the ST editor's settings.
constexpr int kInstructionDialog = 33198;
constexpr int kFbInstance = 33224;
constexpr int kSetElement = 33149;
constexpr int kFormatText = 33199;
constexpr int kEditorSettings = 33226;

// A leaf entry: the separator flag is off and the child list is empty, so the command number alone
// gives it its effect.
MenuItem Command(const char* key, int command) {
    return {QString::fromLatin1(key), command, false, {}};
}
MenuItem Separator() {
    return {{}, 0, true, {}};
}

// Used as a nested popup in both menu bars and inline in EditingItems, so an item added here
// appears in each of those places.
std::vector<MenuItem> BookmarkItems() {
    return {Command("200804", CZQMTextView::ID_BOOKMARK_TOGGLE),
            Command("200805", CZQMTextView::ID_BOOKMARK_NEXT),
            Command("200806", CZQMTextView::ID_BOOKMARK_PREVIOUS),
            Command("200807", CZQMTextView::ID_BOOKMARK_CLEAR)};
}

std::vector<MenuItem> SearchItems() {
    return {Command("200801", CZQMTextView::ID_EDIT_FIND), Command("200802", CZQMTextView::ID_EDIT_REPLACE),
            Command("200803", CZQMTextView::ID_EDIT_GOTO)};
}

// Undo to select all, find to go to, the bookmarks and the typing mode.
std::vector<MenuItem> EditingItems() {
    // The block ends in a separator because the search items follow directly.
    std::vector<MenuItem> items = {Command("200037", CZQMTextView::ID_EDIT_UNDO),
                                   Command("200038", CZQMTextView::ID_EDIT_REDO),
                                   Separator(),
                                   Command("200039", CZQMTextView::ID_EDIT_CUT),
                                   Command("200040", CZQMTextView::ID_EDIT_COPY),
                                   Command("200041", CZQMTextView::ID_EDIT_PASTE),
                                   Command("200042", CZQMTextView::ID_EDIT_CLEAR),
                                   Command("200043", CZQMTextView::ID_EDIT_SELECT_ALL),
                                   Separator()};
    // The loop keeps the returned temporary vector alive until it ends, so its items can be moved
    // out instead of copied.
    for (MenuItem& item : SearchItems())
        items.push_back(std::move(item));
    items.push_back(Separator());
    for (MenuItem& item : BookmarkItems())
        items.push_back(std::move(item));
    items.push_back(Command("200053", CZQMTextView::ID_OVERWRITE));
    return items;
}

} // namespace

void RegisterTextEditorMenus() {
    // The menu bar: the frame's menus with these items added to the popups of the same key.
    std::vector<MenuItem> edit = SearchItems();
    edit.push_back(Separator());
    // The popup itself has command 0; the commands sit on its children.
    edit.push_back({u"200204"_qs, 0, false, BookmarkItems()});
    edit.push_back(Separator());
    edit.push_back(Command("200808", CILView::ID_COMMENT));
    edit.push_back(Command("200809", CILView::ID_UNCOMMENT));
    SetMenuItems(
        kTextEditorMenu,
        {{u"200002"_qs, 0, false, std::move(edit)},
         {u"200003"_qs,
          0,
          false,
          {Command("200810", CZQMTextView::ID_LINE_NUMBERS), Command("200811", CILView::ID_TO_SYMBOLS),
           Command("200812", CILView::ID_TO_ADDRESSES), Command("541", kEditorSettings)}}});

    std::vector<MenuItem> editing = {Command("200174", kInstructionDialog), Command("200176", kFbInstance),
                                     Separator()};
    for (MenuItem& item : EditingItems())
        editing.push_back(std::move(item));
    // EditingItems ends with the overwrite command and no separator, so the group that follows
    // needs its own.
    editing.push_back(Separator());
    editing.push_back(Command("200808", CILView::ID_COMMENT));
    editing.push_back(Command("200809", CILView::ID_UNCOMMENT));
    editing.push_back(Command("200813", kFormatText));
    SetMenuItems(kTextContextMenu, {{u"IL"_qs, 0, false, std::move(editing)}});

    // Written out by hand because monitoring takes only a subset: undo, cut, paste, replace and
    // the toggling and clearing of bookmarks are left out. Items added to the shared helpers do
    // not appear here and have to be entered separately.
    SetMenuItems(
        kTextDebugContextMenu,
        {{u"IL Debug"_qs,
          0,
          false,
          {Command("200174", kInstructionDialog), Command("200176", kFbInstance),
           Command("200182", kSetElement), Separator(), Command("200040", CZQMTextView::ID_EDIT_COPY),
           Command("200043", CZQMTextView::ID_EDIT_SELECT_ALL), Separator(),
           Command("200801", CZQMTextView::ID_EDIT_FIND), Command("200803", CZQMTextView::ID_EDIT_GOTO),
           Separator(), Command("200805", CZQMTextView::ID_BOOKMARK_NEXT),
           Command("200806", CZQMTextView::ID_BOOKMARK_PREVIOUS),
           Command("200053", CZQMTextView::ID_OVERWRITE)}}});
}

void RegisterDBEditorMenus() {
    std::vector<MenuItem> edit = SearchItems();
    edit.push_back(Separator());
    edit.push_back({u"200204"_qs, 0, false, BookmarkItems()});
    SetMenuItems(kDBEditorMenu, {{u"200002"_qs, 0, false, std::move(edit)}});

    // The context menu is exactly the shared editing block, so changes to EditingItems reach the
    // data-block editor as well as the text editors.
    SetMenuItems(kDBContextMenu, {{u"DB"_qs, 0, false, EditingItems()}});
}
