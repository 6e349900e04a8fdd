/*
 * Fills the menu table with the frame's menus, each a tree of MenuItem values stored under a
 * number from framemenu. Small helpers build the entries, separators and submenus, and further
 * helpers produce the lists that are computed or used in several menus. RegisterFrameMenus
 * assembles the trees, hands each to SetMenuItems and ends with RegisterRowEditMenu, which can
 * also be called alone. The table has to be filled before the menu bar is built from it. Entries
 * carry only a text and a command number; nothing here carries out a command.
 */
#include "ladrion/shell/framemenus.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/toolbars.h"

namespace {

// The fields are the text, the command, the separator flag and the child entries. The text is
// normally a key into the language texts, such as "200011", and not the words the user reads.
MenuItem Item(const char* key, int command) {
    return {QString::fromLatin1(key), command, false, {}};
}
// A separator has neither text nor command; the flag alone marks it, so code walking a menu must
// test the flag before it uses the command 0.
MenuItem Separator() {
    return {{}, 0, true, {}};
}
// A submenu also has command 0 but keeps the separator flag false; its child entries tell it
// apart. The list is taken by value and moved in, so a caller can give up a list it has built, as
// RegisterFrameMenus does with the file entries.
MenuItem Popup(const char* key, std::vector<MenuItem> items) {
    return {QString::fromLatin1(key), 0, false, std::move(items)};
}

// The list is read from MainToolBars at each call, so a bar added there appears both in the main
// menu's submenu and in kToolBarList. The command is the bar's id, which doubles as the command
// that shows or hides it.
std::vector<MenuItem> ToolBarItems() {
    std::vector<MenuItem> items;
    for (const ToolBarSpec& bar : MainToolBars())
        items.push_back(Item(bar.titleKey, bar.barId));
    return items;
}

// Text and command are paired by position alone: the first level gets 32874, the second 32875, and
// the seventh 32880 (kZoomLast). Reordering kZoomLevels therefore changes what each command stands
// for, and more than seven levels would run into kUpload. The text is finished here, "50%" for a
// level of 50, because the last percent sign has no digit after it and arg leaves it alone.
std::vector<MenuItem> ZoomItems() {
    std::vector<MenuItem> items;
    int command = frameid::kZoomFirst;
    for (const int level : CZoomComboButton::kZoomLevels)
        items.push_back({QStringLiteral("%1%").arg(level), command++, false, {}});
    return items;
}

// The recent projects' entries: their texts and visibility come from the recent-file list.
std::vector<MenuItem> RecentFileItems() {
    std::vector<MenuItem> items;
    // The upper bound is included, which makes 16 entries, 57616 to 57631. Each starts with no
    // text but already has its command, so that its place in the menu is fixed before any project
    // is known.
    for (int command = frameid::kRecentFileFirst; command <= frameid::kRecentFileLast; ++command)
        items.push_back({QString(), command, false, {}});
    return items;
}

// Each call returns a new list, so the two tab menus can append their own entries without changing
// what the main menu shows.
std::vector<MenuItem> TabGroupItems() {
    return {Item("200212", frameid::kNewHorizontalGroup), Item("200213", frameid::kNewVerticalGroup),
            Item("200226", frameid::kMoveToNextGroup), Item("200227", frameid::kMoveToPreviousGroup)};
}

} // namespace

// Needs MainToolBars to be usable already, since the toolbar entries are copied into the table
// here and a bar added later would not appear in them.
void RegisterFrameMenus() {
    using namespace frameid;
    // Built apart from the other popups because the recent projects have to be added in a loop.
    // The closing separator sets them off from the print entries.
    std::vector<MenuItem> file = {Item("200011", kNewProject),
                                  Item("200012", kOpenProject),
                                  Item("200015", kCloseProject),
                                  Separator(),
                                  Item("200013", kSaveProject),
                                  Item("200014", kSaveProjectAs),
                                  Separator(),
                                  Item("200267", kCompareProject),
                                  Separator(),
                                  Item("200150", kImportPrograms),
                                  Item("200151", kExportPrograms),
                                  Item("211455", kEncryptUnits),
                                  Item("200131", kChangeModel),
                                  Separator(),
                                  Item("200021", kPrint),
                                  Item("200023", kPrintPreview),
                                  Separator()};
    // The entries are moved out of a temporary list that lives until the loop ends, and they must
    // be added before the separator and kExit to stand above them.
    for (MenuItem& recent : RecentFileItems())
        file.push_back(std::move(recent));
    file.push_back(Separator());
    file.push_back(Item("200028", kExit));
    // Each element of the outer list is one title of the menu bar, from left to right. Five
    // controller entries ("200093" to "200097") give their command as a bare number, because
    // frameid has no constant for them; a search for uses of those commands must look for the
    // number.
    SetMenuItems(
        framemenu::kMainMenu,
        {Popup("200001", std::move(file)),
         Popup("200002", {Item("200037", kUndo), Item("200038", kRedo), Separator(), Item("200039", kCut),
                          Item("200040", kCopy), Item("200041", kPaste), Item("200042", kDelete), Separator(),
                          Item("200043", kSelectAll), Separator(), Item("200045", kInsertRow),
                          Item("200046", kDeleteRows), Separator(), Item("200027", kFindInPrograms)}),
         Popup("200003", {Item("200034", kProjectTreePane), Item("200033", kPalettePane),
                          Item("200035", kOutputPane), Popup("200009", ToolBarItems()), Separator(),
                          Popup("200029", ZoomItems()), Item("200053", kOverwriteMode)}),
         Popup("200004", {Item("200079", kRun),
                          Item("200080", kStop),
                          Separator(),
                          Item("200322", kCompileUnit),
                          Item("200323", kCompileProject),
                          Separator(),
                          Item("200324", kDownload),
                          Item("200325", kVerify),
                          Item("200081", kUpload),
                          Item("200102", kExportPackage),
                          Item("200103", kPackageToPLC),
                          Separator(),
                          Item("200082", kMonitor),
                          Item("200083", kOnlineEdit),
                          Item("200084", kReadDataRegisters),
                          Item("200121", kDisconnect),
                          Item("3973100", kGprsConfig),
                          Separator(),
                          Item("3972005", kModemInit),
                          Item("3972006", kDial),
                          Item("3972007", kHangUp),
                          Separator(),
                          Item("200093", 32885),
                          Item("200094", 32886),
                          Item("200095", 32978),
                          Item("200096", 32887),
                          Item("200097", 33009),
                          Separator(),
                          Item("3962105", kControlCommand),
                          Item("3962106", kResetFaults),
                          Item("3962107", kForgetPasswords),
                          Separator(),
                          Item("200099", kControllerInfo),
                          Item("3964010", kInverterInfo),
                          Item("200100", kControllerClock),
                          Item("200098", kControllerName),
                          Item("3964011", kStorageCard),
                          Item("200106", kCurrentFaults),
                          Item("200107", kFaultHistory),
                          Separator(),
                          Item("200089", kDownloadPassword),
                          Item("200090", kUploadPassword),
                          Item("200091", kClockPassword),
                          Item("3965000", kCardProtection),
                          Item("3965001", kCardPassword),
                          Separator(),
                          Item("200122", kFirmwareUpdate),
                          Item("200123", kFpgaUpdate),
                          Separator(),
                          Item("200116", kSimulator)}),
         Popup("200006",
               {Item("200120", kLinkSettings), Separator(), Item("200113", kInstructionGuides), Separator(),
                Item("200114", kStepwatch), Item("200115", kPathscope), Item("211203", kQelm),
                Item("211413", kPortsmith), Item("200133", kFarwick), Item("200117", kFerrow), Separator(),
                Item("200129", kManualFolder), Separator(), Item("200130", kOptions)}),
         Popup("200007", {Item("200031", kCloseAllWindows), Item("200032", kCloseOtherWindows),
                          Item("200320", kSaveAllDocuments), Separator(), Popup("200321", TabGroupItems())}),
         Popup("200008", {Item("200128", kHelpContents), Separator(), Item("200005", kAbout)})});
    // This menu and the ones below hold a single top-level popup, with the real entries one level
    // down, so code that shows one has to descend into that popup first.
    SetMenuItems(framemenu::kToolBarList, {Popup("200009", ToolBarItems())});
    // The menu for a dropped tab adds a way to cancel; the tab's own menu below adds
    // kShowInFileManager instead. Neither addition belongs in TabGroupItems, which also feeds the
    // main menu.
    std::vector<MenuItem> dropped = TabGroupItems();
    dropped.push_back(Separator());
    dropped.push_back(Item("200228", kCancelTabMenu));
    SetMenuItems(framemenu::kTabDroppedMenu, {Popup("200321", std::move(dropped))});
    std::vector<MenuItem> tabMenu = TabGroupItems();
    tabMenu.push_back(Separator());
    tabMenu.push_back(Item("200225", kShowInFileManager));
    SetMenuItems(framemenu::kTabMenu, {Popup("200321", std::move(tabMenu))});
    // Its entries are fixed, so a page that calls it again hands over the same menu under the same
    // number.
    RegisterRowEditMenu();
}

// Takes nothing from the frame or the toolbars, which lets a page use it on its own.
void RegisterRowEditMenu() {
    using namespace framemenu;
    // Selecting all reuses the frame's command 57642, while the other four entries have row
    // commands of their own. A page showing this menu must therefore answer ids from both
    // namespaces.
    SetMenuItems(kRowEditMenu,
                 {Popup("MDI Config", {Item("200178", kRowFillDown), Item("200043", frameid::kSelectAll),
                                       Separator(), Item("200045", kRowInsert), Item("200046", kRowDelete),
                                       Item("200049", kRowAppend)})});
}
