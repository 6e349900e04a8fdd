/*
 * Builds a submenu of the project's monitor tables and later turns the chosen command back into
 * the table that receives an element. Both halves share one static array of file ids, which each
 * new menu clears and refills, so a command has its meaning only from the menu built last. An open
 * table gets the element through its document; a closed one is loaded, extended and saved.
 */
#include "ladrion/shell/monitortables.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/elements/elemmonarray.h"
#include "baslet/elements/elemmondata.h"
#include "platform/messagebox.h"

#include <QFileInfo>
#include <QMenu>

#include <array>

namespace {

std::array<std::uint32_t, kMonitorTableSlots>& CommandTable() {
    static std::array<std::uint32_t, kMonitorTableSlots> fileIds{};
    return fileIds;
}

} // namespace

std::unique_ptr<QMenu> BuildMonitorTableMenu(QWidget* parent) {
    auto menu = std::make_unique<QMenu>(parent);
    CommandTable().fill(0);
    int slot = 0;
    for (const tagFileProp& entry : ProjectEntries()) {
        if (entry.dwType != FILE_TYPE_MONITOR)
            continue;
        if (slot == kMonitorTableSlots)
            break;
        // The third table gets slot 2 and command 33076; AddElemsToMonitorTable subtracts 33074 to
        // find the slot again.
        CommandTable()[std::size_t(slot)] = entry.dwFileId;
        menu->addAction(entry.strName)->setData(kFirstMonitorTableCommand + slot);
        ++slot;
    }
    return menu;
}

void ShowContextMenu(int menuId, const QPoint& position, QWidget* owner, bool allowMonitorTables) {
    QMenu* popup = GetEditorContextMenu(menuId);
    if (!popup)
        return;
    std::unique_ptr<QMenu> tables = BuildMonitorTableMenu();
    tables->setTitle(platform::LookupText(QStringLiteral("221")));
    // addMenu does not take ownership: the submenu dies with this function, so tracking must be
    // over before it returns.
    QAction* item = popup->addMenu(tables.get());
    item->setEnabled(allowMonitorTables);
    TrackContextMenu(*popup, position, owner);
    popup->removeAction(item);
}

void AddElemsToMonitorTable(int command, const QString& element, int dataType) {
    if (command == kFastMonitorCommand) {
        if (CMainFrame* frame = theApp.GetMainFrame())
            frame->AddToFastMonitor(element, dataType);
        return;
    }
    const int slot = command - kFirstMonitorTableCommand;
    // A file id of 0 marks a slot the last menu did not fill, and such a command does nothing.
    if (slot < 0 || slot >= kMonitorTableSlots || !CommandTable()[std::size_t(slot)])
        return;
    const std::uint32_t fileId = CommandTable()[std::size_t(slot)];
    QString path;
    if (!theApp.GetFileDataPathById(fileId, path))
        return;
    if (CMDIDocBase* doc = FindOpenDocument(fileId)) {
        doc->AddMonitorElement(element, dataType);
        return;
    }
    CElemMonData table;
    // Writing a table that did not read would replace the stored rows by the new element alone.
    if (QFileInfo::exists(path) && !table.OpenFile(path)) {
        platform::MessageBoxByKey(QStringLiteral("219001"), platform::MB_OK | platform::MB_ICONERROR,
                                  QFileInfo(path).fileName());
        return;
    }
    table.GetElemMonArray()->AddElem(element, dataType);
    table.SaveFile(path);
}
