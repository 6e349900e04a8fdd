/*
 * Shows the EDS library as a tree of root, vendor groups and devices, and acts on the device
 * selected there. Each device item stores a position in m_files, which Refresh fills together with
 * the tree; double-click and delete go from the item through that position to the file name.
 * Import and DeleteSelected change the folder first, then rebuild the tree and finally let the
 * document relink its slaves, so that both work from the changed library.
 */
#include "ladrion/canopen/canopendeviceview.h"

#include "ladrion/canopen/canopenpictures.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/canopen/edsfolder.h"
#include "ladrion/shell/controls/treectrlex.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/filehelpers.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/widgets/mdichildframe.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// A setting that exists but is empty counts as missing and yields the fallback.
QString Setting(const QString& key, const QString& fallback) {
    QString value;
    return CResourceCenter::GetData(key, value) && !value.isEmpty() ? value : fallback;
}

int DevicePicture(const QString& bmpType) {
    if (bmpType == u"AC")
        return 1;
    if (bmpType == u"SD")
        return 2;
    return 3;
}

// Right clicks select the item under the mouse before the menu shows.
class DeviceTree : public CTreeCtrlEx {
public:
    using CTreeCtrlEx::CTreeCtrlEx;
    std::function<void(const QPoint&)> onRightClick;
    std::function<void(QTreeWidgetItem*)> onDoubleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            // The press is not passed to the base class; the callback does the selecting and opens
            // the menu.
            if (onRightClick)
                onRightClick(event->position().toPoint());
            return;
        }
        CTreeCtrlEx::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        CTreeCtrlEx::mouseDoubleClickEvent(event);
        // The item is looked up under the mouse, so a double-click on empty space adds nothing.
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint()); item && onDoubleClick) {
            setCurrentItem(item);
            onDoubleClick(item);
        }
    }
    // The menu is already opened by the mouse press. Accepting the event here keeps it from
    // travelling on to a parent widget.
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }
};

} // namespace

bool IsEdsMakerName(const QString& vendor) {
    // Either name must match as a whole, apart from case; a vendor text that merely contains it
    // does not count.
    for (const QString& name : {Setting(u"EdsMakerName"_qs, u"Orvanel"_qs),
                                Setting(u"EdsMakerFullName"_qs, u"Orvanel Automation"_qs)})
        if (vendor.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

CCanopenDeviceView::CCanopenDeviceView() : m_pTree(WithControlId(new DeviceTree, IDC_DEVICE_TREE)) {
    setObjectName(QString::number(IDD_FORM));
    FillPaneWithTree(this, m_pTree);
    // The casts hold because the constructor itself creates m_pTree as a DeviceTree.
    static_cast<DeviceTree*>(m_pTree)->onRightClick = [this](const QPoint& at) { OnRightClick(at); };
    static_cast<DeviceTree*>(m_pTree)->onDoubleClick = [this](QTreeWidgetItem* item) { OnDoubleClick(item); };
    OnCommand(ID_IMPORT_EDS, [this](int) { Import(); });
    // The second function keeps the delete command disabled while the selection is the root, a
    // vendor group or nothing.
    OnCommand(
        ID_DELETE_EDS, [this](int) { DeleteSelected(); },
        [this](CCmdUI& ui) { ui.Enable(!SelectedFile().isEmpty()); });
}

CCanopenDoc* CCanopenDeviceView::GetDocument() const {
    return qobject_cast<CCanopenDoc*>(CView::GetDocument());
}

void CCanopenDeviceView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (CMDIChildFrame* frame = GetParentFrame())
        frame->setWindowIcon(m_pTree->GetImageList().value(0));
    Refresh();
}

void CCanopenDeviceView::Refresh() {
    m_pTree->clear();
    // Two empty entries occupy positions 0 and 1, the data values of root and groups. The first
    // file thus lands at position 2, which is kFirstFile.
    m_files = {QString(), QString()};
    CTreeCursor root = m_pTree->InsertItemRef(CanText("210960"), 0, nullptr, nullptr);
    root.SetData(kRootData);
    const QString maker = QString::fromLatin1(kMakerGroup);
    for (const EdsFileEntry& file : ListEdsFolder(theApp.GetPublicPath())) {
        // Only the text before the first comma names the group, so "Name, Ltd" and "Name" share
        // one. The cut comes before the maker test, which compares whole names.
        QString vendor = file.vendorName.section(u',', 0, 0);
        if (IsEdsMakerName(vendor))
            vendor = maker;
        const int picture = DevicePicture(file.bmpType);
        m_files.append(file.fileName);
        QTreeWidgetItem* group = nullptr;
        // Groups are found by their text among the root's children; the search ends at the first
        // match, and a vendor without a group gets one below.
        for (int i = 0; i < root.Item()->childCount() && !group; ++i)
            if (root.Item()->child(i)->text(0) == vendor)
                group = root.Item()->child(i);
        if (!group) {
            CTreeCursor added = vendor == maker ? m_pTree->InsertItemRef(vendor, 0, root.Item(), nullptr)
                                                : root.AddTail(vendor, 0, true);
            added.SetData(kGroupData);
            group = added.Item();
        }
        CTreeCursor device = CTreeCursor(group, m_pTree).AddTail(file.productName, picture, true);
        // The name was appended just above, so the last position belongs to this device.
        device.SetData(qint32(m_files.size() - 1));
    }
    root.Item()->setExpanded(true);
    for (int i = 0; i < root.Item()->childCount(); ++i)
        root.Item()->child(i)->setExpanded(true);
}

QString CCanopenDeviceView::SelectedFile() const {
    const QTreeWidgetItem* item = m_pTree->currentItem();
    // No selection gives -1, and root and groups give 0 and 1. All of them lie below kFirstFile
    // and yield an empty name.
    const int n = item ? CTreeCtrlEx::GetItemData(item) : -1;
    return n >= kFirstFile && n < m_files.size() ? m_files[n] : QString();
}

void CCanopenDeviceView::OnDoubleClick(QTreeWidgetItem* item) {
    const int n = item ? CTreeCtrlEx::GetItemData(item) : -1;
    if (n >= kFirstFile && n < m_files.size())
        if (CCanopenDoc* document = GetDocument())
            document->AddSlave(m_files[n]);
}

void CCanopenDeviceView::OnRightClick(const QPoint& position) {
    QTreeWidgetItem* item = m_pTree->itemAt(position);
    if (!item)
        return;
    // The selection has to move before the menu opens, since DeleteSelected works on the current
    // item and not on the mouse position.
    m_pTree->setCurrentItem(item);
    std::unique_ptr<QMenu> menu = LoadMenu(IDR_LIBRARY_MENU);
    QMenu* popup = GetTemplatePopupMenu(menu.get());
    if (!popup)
        return;
    // Disabled items keep the normal text colour.
    popup->setStyleSheet(u"QMenu::item:disabled { color: palette(text); }"_qs);
    // Import is allowed on the root alone and the other commands on devices alone; a vendor group,
    // with data 1, allows neither.
    const int data = CTreeCtrlEx::GetItemData(item);
    TrackContextMenu(
        *popup, m_pTree->viewport()->mapToGlobal(position), this,
        {[data](int command) { return command == ID_IMPORT_EDS ? data == kRootData : data >= kFirstFile; },
         [this](int command) { RunCommand(command); }});
}

// Copies a chosen EDS file into the library and replaces an entry of the same name or the same
// device after one question. A file picked from its own place in the library is not copied onto
// itself.
void CCanopenDeviceView::Import() {
    QString chosen;
    if (!g_ImportFile(this, chosen, {}, u"eds"_qs, {{u"EDS Files(*.eds)"_qs, u"*.eds"_qs}}))
        return;
    const QString folder = theApp.GetPublicPath();
    // mkpath also creates missing parent folders; the message appears only when the folder neither
    // exists nor can be made.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        platform::MessageBoxByKey(u"210775"_qs, platform::MB_OK);
        return;
    }
    const QString name = QFileInfo(chosen).fileName();
    const QString target = EsiLibraryFile(folder, name);
    if (target.isEmpty())
        return;
    // Both this test and the search for the same device must run before the copy: afterwards the
    // target would exist and could itself be found as the match.
    const bool sameName = QFileInfo(target).isFile();
    const EdsIdentity identity = ReadEdsIdentity(chosen);
    QString found;
    for (const EdsFileEntry& file : ListEdsFolder(folder))
        if (file.identity == identity) {
            found = file.fileName;
            break;
        }
    if ((sameName || !found.isEmpty()) &&
        platform::MessageBoxByKey(u"210170"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES)
        return;
    // The library's other file of the same device goes only once the new one is in place and reads as
    // the chosen device: a failed copy loses nothing.
    if (QFileInfo(chosen).canonicalFilePath() != QFileInfo(target).canonicalFilePath())
        g_CmdCopy(chosen, target);
    // The name comparison protects the file just copied: with new.eds imported over a device held
    // in old.eds, old.eds goes, while a match under the same name was already overwritten.
    if (!found.isEmpty() && found != name && QFileInfo(target).isFile() &&
        ReadEdsIdentity(target) == identity)
        g_CmdDelete(EsiLibraryFile(folder, found));
    // Positions in m_files are stale once the folder has changed, so the list and the tree are
    // rebuilt together.
    Refresh();
    if (CCanopenDoc* document = GetDocument())
        document->RelinkEdsFiles(true);
}

void CCanopenDeviceView::DeleteSelected() {
    const QString file = SelectedFile();
    if (file.isEmpty() ||
        platform::MessageBoxByKey(u"210173"_qs, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) !=
            platform::IDOK)
        return;
    // An empty path deletes nothing, yet the tree and the links are still brought up to date
    // below.
    const QString path = EsiLibraryFile(theApp.GetPublicPath(), file);
    if (!path.isEmpty())
        g_CmdDelete(path);
    Refresh();
    if (CCanopenDoc* document = GetDocument())
        document->RelinkEdsFiles(true);
}
