/*
 * Lets the user build the EtherCAT slave list from a library of XML device descriptions. The
 * catalogue tree groups the devices of the library files by vendor, and the slave tree mirrors the
 * settings passed in, which are edited directly. Rows carry positions into m_catalogue or
 * arrSlaves, so a tree must be refilled whenever its list changes order or length. Menu commands
 * pass through IsCommandEnabled and OnCommand and act on the current row. Open slave windows are
 * identified by kSlaveDocument plus the slave's position, which is why moving and deleting also
 * tell the main frame.
 */
#include "ladrion/ethercat/ethercatadddevdlg.h"

#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/shell/controls/treectrlex.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/texthelpers.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/fieldbus/slavedescription.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSaveFile>

using treeid::IMG_RACK;
using treeid::IMG_RACK_OFF;

namespace {

constexpr int kCatalogueMenu = 485;
constexpr int kMasterMenu = 484;
constexpr int kSlaveMenu = 487;

// Gives 0 for a top-level row and also for null, so a caller that means the root has to test for
// null as well.
int Depth(const QTreeWidgetItem* item) {
    int depth = 0;
    for (; item && item->parent(); item = item->parent())
        ++depth;
    return depth;
}

// Copies the file into the library under its bare name: written beside the target first and renamed over
// it, so that a failing copy leaves the library's file as it was. The system's error text when it fails.
QString CopyIntoLibrary(const QString& source, const QString& target) {
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return input.errorString();
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return output.errorString();
    while (!input.atEnd()) {
        const QByteArray block = input.read(1 << 16);
        // An empty block alone is no failure; it counts as one when the file also reports an
        // error.
        if (block.isEmpty() && input.error() != QFileDevice::NoError)
            return input.errorString();
        // Returning before commit() makes QSaveFile drop its temporary file, so a short write does
        // not touch the target.
        if (output.write(block) != block.size())
            return output.errorString();
    }
    if (!output.commit())
        return output.errorString();
    return {};
}

} // namespace

// Creates and connects the controls without texts; OnInitDialog adds those and fills both trees.
CEthercatAddDevDlg::CEthercatAddDevDlg(tagEtherCATSetting& setting, QWidget* parent)
    : CScrollDialog(IDD, parent), m_setting(setting) {
    auto* grid = new QGridLayout(GetClient());
    auto* catalogueCaption = WithControlId(new QLabel(GetClient()), IDC_CATALOGUE_CAPTION);
    auto* slavesCaption = WithControlId(new QLabel(GetClient()), IDC_SLAVES_CAPTION);
    m_pCatalogue = WithControlId(new CTreeCtrlEx(GetClient()), IDC_CATALOGUE);
    m_pSlaves = WithControlId(new CTreeCtrlEx(GetClient()), IDC_SLAVES);
    m_pImport = WithControlId(new QPushButton(GetClient()), IDC_IMPORT);
    auto* close = WithControlId(new QPushButton(GetClient()), IDOK);
    for (CTreeCtrlEx* tree : {m_pCatalogue, m_pSlaves}) {
        tree->setHeaderHidden(true);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    grid->addWidget(catalogueCaption, 0, 0);
    grid->addWidget(slavesCaption, 0, 1);
    grid->addWidget(m_pCatalogue, 1, 0);
    grid->addWidget(m_pSlaves, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pImport);
    buttons->addStretch();
    buttons->addWidget(close);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setRowStretch(1, 1);
    GetClient()->resize(DialogUnitRect({0, 0, 400, 260}).size());

    // Mouse events of an item view arrive at its viewport, not at the tree widget, so the filter
    // has to sit there.
    m_pCatalogue->viewport()->installEventFilter(this);
    connect(m_pCatalogue, &QWidget::customContextMenuRequested, this, &CEthercatAddDevDlg::OnCatalogueMenu);
    connect(m_pSlaves, &QWidget::customContextMenuRequested, this, &CEthercatAddDevDlg::OnSlaveMenu);
    connect(m_pImport, &QPushButton::clicked, this, [this] { ImportEsiFile(); });
    connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
}

bool CEthercatAddDevDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pCatalogue->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (QTreeWidgetItem* item = m_pCatalogue->itemAt(mouse->position().toPoint())) {
            m_pCatalogue->setCurrentItem(item);
            // A double-click on the root or a vendor gets here too and is turned away by
            // IsDeviceSelected.
            AddCatalogDevice();
        }
    }
    // The event is passed on even after a device was added, so the filter does not swallow the
    // double-click itself.
    return CScrollDialog::eventFilter(watched, event);
}

bool CEthercatAddDevDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("933"));
    auto* catalogueCaption = qobject_cast<QLabel*>(GetDlgItem(IDC_CATALOGUE_CAPTION));
    auto* slavesCaption = qobject_cast<QLabel*>(GetDlgItem(IDC_SLAVES_CAPTION));
    catalogueCaption->setText(Text("934"));
    slavesCaption->setText(Text("935"));
    m_pImport->setText(g_StrTrimBracket(Text("200221")));
    qobject_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("174"));
    LoadCatalog();
    m_pSlaves->SetImageList(LoadNodeImages());
    FillSlaveTree();
    return true;
}

// List and tree are emptied together, because the device rows store positions in m_catalogue. Any
// change to the library files calls for this method again.
void CEthercatAddDevDlg::LoadCatalog() {
    m_catalogue.clear();
    m_pCatalogue->clear();
    QTreeWidgetItem* root = m_pCatalogue->InsertItemRef(Text("3982002"), -1, nullptr, nullptr).Item();
    CTreeCtrlEx::SetItemData(root, 0);
    // Filled while out of the tree: an item in the tree tells the view of every insert and change, which
    // costs more than reading the files.
    m_pCatalogue->takeTopLevelItem(0);
    const quint32 ownVendor = OwnVendorId();
    const QDir library(CTamberlinApp::GetPublicPath());
    // The suffix is checked here rather than by a name filter, which matches a pattern against every name;
    // a file that cannot be read is left out by its reader.
    const QFileInfoList files = library.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        // The comparison ignores case, so "A.XML" is taken as well.
        if (!file.fileName().endsWith(u".xml", Qt::CaseInsensitive))
            continue;
        QList<tagEtherCATSlaveInfo> devices;
        if (ReadEsiDevices(file.absoluteFilePath(), devices) != 1 || devices.isEmpty())
            continue;
        // The whole file is filed under the vendor of its first device. Files with the same vendor
        // id share one vendor row.
        const tagEtherCATSlaveInfo& first = devices.front();
        QTreeWidgetItem* vendor = nullptr;
        for (int i = 0; i < root->childCount() && !vendor; ++i) {
            // Row data is a signed number, so it is cast back before comparing; otherwise ids from
            // 0x80000000 up would be stored as negative values.
            if (quint32(CTreeCtrlEx::GetItemData(root->child(i))) == first.dwVendorId)
                vendor = root->child(i);
        }
        if (!vendor) {
            // A vendor without a name is shown by its id, padded to eight hex digits: 2 reads
            // 0x00000002.
            const QString name = first.strName.isEmpty()
                                     ? u"0x%1"_qs.arg(first.dwVendorId, 8, 16, QChar(u'0'))
                                     : first.strName;
            // Other vendors go after the last one so far, in the order of the sorted file names;
            // the own vendor is inserted without a predecessor.
            QTreeWidgetItem* after = root->childCount() > 0 ? root->child(root->childCount() - 1) : nullptr;
            vendor =
                m_pCatalogue->InsertItemRef(name, -1, root, first.dwVendorId == ownVendor ? nullptr : after)
                    .Item();
            CTreeCtrlEx::SetItemData(vendor, qint32(first.dwVendorId));
        }
        for (tagEtherCATSlaveInfo& device : devices) {
            // The file name is kept with the device because DeleteEsiFile finds the file to remove
            // by it.
            device.strText4 = file.fileName();
            QTreeWidgetItem* item =
                CTreeCursor(vendor, m_pCatalogue).AddTail(device.strText2, -1, true).Item();
            // The size before the append is the position the device is about to get. The move
            // comes last because it may leave the device's strings empty.
            CTreeCtrlEx::SetItemData(item, qint32(m_catalogue.size()));
            m_catalogue.append(std::move(device));
        }
    }
    // takeTopLevelItem handed the root over without deleting it; this gives it back to the tree.
    // Expanding follows, since it works on items that are in a tree.
    m_pCatalogue->addTopLevelItem(root);
    root->setExpanded(true);
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setExpanded(true);
}

// Rebuilds the tree from the settings, with the position in both the label and the row data.
// Clearing drops the selection, so callers that want to keep a row selected call SelectSlave
// afterwards.
void CEthercatAddDevDlg::FillSlaveTree() {
    m_pSlaves->clear();
    QTreeWidgetItem* root =
        m_pSlaves
            ->InsertItemRef(Text("3982003"), m_setting.byEnable ? IMG_RACK : IMG_RACK_OFF, nullptr, nullptr)
            .Item();
    CTreeCtrlEx::SetItemData(root, 0);
    for (int i = 0; i < m_setting.arrSlaves.size(); ++i) {
        const tagEtherCATSlave& slave = m_setting.arrSlaves[i];
        QTreeWidgetItem* item = CTreeCursor(root, m_pSlaves)
                                    .AddTail(u"%1 - %2"_qs.arg(i).arg(slave.DeviceName()),
                                             slave.nPresent ? IMG_RACK : IMG_RACK_OFF, true)
                                    .Item();
        CTreeCtrlEx::SetItemData(item, i);
    }
    root->setExpanded(true);
}

// Without a data centre the limit is the one for a motion support value of 0.
int CEthercatAddDevDlg::SlaveLimit() const {
    CDataManageCenter* hub = theApp.GetDataCenter();
    return EtherCATSlaveLimit(hub ? hub->IsMotionSupport() : 0);
}

bool CEthercatAddDevDlg::IsDeviceSelected() const {
    // The root has depth 0, a vendor 1 and a device 2. With no current row the depth is 0, so the
    // answer is false.
    return Depth(m_pCatalogue->currentItem()) == 2;
}

// Returns -1 with no selection, on the root row, and for a row whose stored position is outside
// the list.
int CEthercatAddDevDlg::SelectedSlave() const {
    QTreeWidgetItem* item = m_pSlaves->currentItem();
    if (Depth(item) != 1)
        return -1;
    const int position = CTreeCtrlEx::GetItemData(item);
    return position >= 0 && position < m_setting.arrSlaves.size() ? position : -1;
}

void CEthercatAddDevDlg::SelectSlave(int position) {
    QTreeWidgetItem* root = m_pSlaves->topLevelItem(0);
    if (root && position >= 0 && position < root->childCount())
        m_pSlaves->setCurrentItem(root->child(position));
}

// Adds the device selected in the catalogue at the end of the slave list. The limit and the
// description file are checked first, so a failure leaves the settings unchanged.
void CEthercatAddDevDlg::AddCatalogDevice() {
    if (!IsDeviceSelected())
        return;
    const int position = CTreeCtrlEx::GetItemData(m_pCatalogue->currentItem());
    if (position < 0 || position >= m_catalogue.size())
        return;
    if (m_setting.arrSlaves.size() >= SlaveLimit()) {
        platform::MessageBoxByKey(u"210858"_qs, platform::MB_OK);
        return;
    }
    tagEtherCATSlave slave;
    // Fills just the description part of the slave from the catalogue; ReadSlaveFromEsi then works
    // from that part and the library folder.
    static_cast<tagEtherCATSlaveInfo&>(slave) = m_catalogue[position];
    const QString library = CTamberlinApp::GetPublicPath();
    if (ReadSlaveFromEsi(slave, library) != 1) {
        platform::MessageBoxByKey(u"210913"_qs, platform::MB_OK);
        return;
    }
    m_setting.arrSlaves.append(slave);
    const int index = int(m_setting.arrSlaves.size()) - 1;
    // The axes are created after the append and on the list's own element, because a change to the
    // local copy would no longer reach the settings.
    CreateSlaveAxes(m_setting.arrSlaves[index], m_setting, index, library);
    FillSlaveTree();
    NotifyConfigChanged();
}

// Nothing is written to the library until the file has been read as a device description, its
// target name has been accepted and the user has agreed to replace a file of that name.
void CEthercatAddDevDlg::ImportEsiFile() {
    const std::optional<QString> chosen = platform::PromptOpenFile({}, {}, u"XML Files(*.xml)"_qs);
    if (!chosen || chosen->isEmpty())
        return;
    QList<tagEtherCATSlaveInfo> devices;
    // Three outcomes are told apart: below 0 the reader could not be created, 0 or an empty list
    // means no usable devices, and anything else goes on.
    const int listed = ReadEsiDevices(*chosen, devices);
    if (listed < 0) {
        platform::ShowMessageBox(u"Create IEthercatDobrin error"_qs, platform::MB_OK);
        return;
    }
    if (listed == 0 || devices.isEmpty()) {
        platform::MessageBoxByKey(u"210384"_qs, platform::MB_OK);
        return;
    }
    const QString library = CTamberlinApp::GetPublicPath();
    if (!QDir().mkpath(library)) {
        platform::MessageBoxByKey(u"210775"_qs, platform::MB_OK);
        return;
    }
    const QString name = QFileInfo(*chosen).fileName();
    // An empty path means the name cannot be used in the library; DeleteEsiFile treats it the same
    // way.
    const QString target = EsiLibraryFile(library, name);
    if (target.isEmpty()) {
        platform::MessageBoxByKey(u"3982000"_qs, platform::MB_OK, name, Text("3982004"));
        return;
    }
    if (QFileInfo::exists(target) &&
        platform::MessageBoxByKey(u"210170"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES)
        return;
    const QString failure = CopyIntoLibrary(*chosen, target);
    if (!failure.isEmpty()) {
        platform::MessageBoxByKey(u"3982000"_qs, platform::MB_OK, name, failure);
        return;
    }
    // The motion sheets' descriptions by vendor are read again from the changed library.
    theApp.ResetEsiHolders();
    LoadCatalog();
}

// Removes the whole file behind the selected device, so the other devices described in it leave
// the catalogue too. The slave list is not touched.
void CEthercatAddDevDlg::DeleteEsiFile() {
    if (!IsDeviceSelected())
        return;
    const int position = CTreeCtrlEx::GetItemData(m_pCatalogue->currentItem());
    if (position < 0 || position >= m_catalogue.size() ||
        platform::MessageBoxByKey(u"210173"_qs, platform::MB_OKCANCEL) != platform::IDOK)
        return;
    const QString name = m_catalogue[position].strText4;
    const QString path = EsiLibraryFile(CTamberlinApp::GetPublicPath(), name);
    QFile file(path);
    // The empty path is tested first, so no removal is tried without a target, and the message
    // then carries text 3982004 instead of a system error.
    if (path.isEmpty() || !file.remove()) {
        platform::MessageBoxByKey(u"3982001"_qs, platform::MB_OK, name,
                                  path.isEmpty() ? Text("3982004") : file.errorString());
        return;
    }
    theApp.ResetEsiHolders();
    LoadCatalog();
}

void CEthercatAddDevDlg::MoveSlave(int to) {
    int from = SelectedSlave();
    // Covers the ends of the list and a missing selection, so the callers may pass a target of -1
    // or one past the last slave.
    if (from < 0 || to < 0 || to >= m_setting.arrSlaves.size() || !m_setting.MoveSlave(from, to))
        return;
    FillSlaveTree();
    NotifyConfigChanged();
    if (CMainFrame* frame = theApp.GetMainFrame())
        frame->RenumberFileIds(int(treeid::kSlaveDocument) + from, int(treeid::kSlaveDocument) + to);
    // The refill has dropped the selection; choosing the moved slave again lets the user move it
    // several steps in a row.
    SelectSlave(to);
    // The copy source is a position, and after a reorder it could name a different slave.
    m_nCopySource = -1;
}

void CEthercatAddDevDlg::MoveSlaveUp() {
    // On the first slave this asks for -1, and with no selection for -2; MoveSlave ignores both.
    MoveSlave(SelectedSlave() - 1);
}

void CEthercatAddDevDlg::MoveSlaveDown() {
    const int position = SelectedSlave();
    if (position >= 0)
        MoveSlave(position + 1);
}

void CEthercatAddDevDlg::DeleteSlave() {
    const int position = SelectedSlave();
    if (position < 0 || platform::MessageBoxByKey(u"210173"_qs, platform::MB_OKCANCEL) != platform::IDOK)
        return;
    // The window is closed while the slave it shows still exists in the settings.
    if (CMainFrame* frame = theApp.GetMainFrame()) {
        const int id = int(treeid::kSlaveDocument) + position;
        frame->CloseFileWindow(id);
        // The list still contains the slave here, so its size is the old one. Deleting position 1
        // of 5 passes kSlaveDocument + 1 and kSlaveDocument + 6, the latter beyond the last
        // slave's kSlaveDocument + 4. The call must therefore stay ahead of RemoveSlaves.
        frame->RenumberFileIds(id, id + int(m_setting.arrSlaves.size()));
    }
    m_setting.RemoveSlaves({position});
    m_nCopySource = -1;
    FillSlaveTree();
    NotifyConfigChanged();
}

void CEthercatAddDevDlg::DeleteAllSlaves() {
    // The question comes before the test for an empty list, so it appears even when there is
    // nothing to delete.
    if (platform::MessageBoxByKey(u"210925"_qs, platform::MB_OKCANCEL) != platform::IDOK ||
        m_setting.arrSlaves.isEmpty())
        return;
    QList<int> all;
    for (int i = 0; i < m_setting.arrSlaves.size(); ++i) {
        if (CMainFrame* frame = theApp.GetMainFrame())
            frame->CloseFileWindow(int(treeid::kSlaveDocument) + i);
        all << i;
    }
    // All positions go in one call, so none of them has to be adjusted for slaves removed before
    // it.
    m_setting.RemoveSlaves(all);
    FillSlaveTree();
    NotifyConfigChanged();
    m_nCopySource = -1;
}

// Remembers the position, not the data: a paste takes the slave as it is at that moment, including
// changes made after the copy.
void CEthercatAddDevDlg::CopySlave() {
    const int position = SelectedSlave();
    if (position >= 0)
        m_nCopySource = position;
}

// The copy goes to the end of the list, not next to the selected row. Existing positions do not
// shift, so the copy source stays valid and can be pasted again.
void CEthercatAddDevDlg::PasteSlave() {
    if (m_nCopySource < 0 || m_nCopySource >= m_setting.arrSlaves.size())
        return;
    if (m_setting.arrSlaves.size() >= SlaveLimit()) {
        platform::MessageBoxByKey(u"210858"_qs, platform::MB_OK);
        return;
    }
    // The explicit temporary is a separate copy made before the list grows, so the append does not
    // read from an element that is being relocated.
    m_setting.arrSlaves.append(tagEtherCATSlave(m_setting.arrSlaves[m_nCopySource]));
    const int index = int(m_setting.arrSlaves.size()) - 1;
    CreateSlaveAxes(m_setting.arrSlaves[index], m_setting, index, CTamberlinApp::GetPublicPath());
    FillSlaveTree();
    NotifyConfigChanged();
    SelectSlave(index);
}

// On the root row this switches the whole master, on a slave row that slave. An unchanged value
// returns early, so the project is not marked as modified for nothing.
void CEthercatAddDevDlg::SetEnable(int enable) {
    QTreeWidgetItem* item = m_pSlaves->currentItem();
    // Needed before the depth test, because Depth gives 0 for null and a missing selection would
    // pass for the root.
    if (!item)
        return;
    if (Depth(item) == 0) {
        if (m_setting.byEnable == quint8(enable))
            return;
        m_setting.byEnable = quint8(enable);
        FillSlaveTree();
    } else {
        const int position = SelectedSlave();
        if (position < 0 || m_setting.arrSlaves[position].nPresent == enable)
            return;
        m_setting.arrSlaves[position].nPresent = enable;
        // Swapping the icon is enough for a slave and keeps the row selected, while the root case
        // above refills the tree.
        m_pSlaves->SetItemImage(item, enable ? IMG_RACK : IMG_RACK_OFF);
    }
    theApp.SetProjectModified();
    RebuildWorkspaceTree();
}

void CEthercatAddDevDlg::NotifyConfigChanged() {
    NotifySlaveListChanged();
}

bool CEthercatAddDevDlg::IsCommandEnabled(int command) const {
    const int position = SelectedSlave();
    // The null test keeps an empty selection from counting as the root.
    const bool onRoot = Depth(m_pSlaves->currentItem()) == 0 && m_pSlaves->currentItem();
    switch (command) {
    case ID_IMPORT_ESI:
        return true;
    case ID_DELETE_ESI:
        return IsDeviceSelected();
    case ID_DELETE_ALL:
        return onRoot;
    case ID_ENABLE:
    case ID_DISABLE:
        return onRoot || position >= 0;
    case ID_MOVE_UP:
        return position > 0;
    case ID_MOVE_DOWN:
        // The last slave cannot move down: with 3 slaves, position 2 gives 3 < 3, which is false.
        return position >= 0 && position + 1 < m_setting.arrSlaves.size();
    case ID_COPY:
    case ID_DELETE:
        return position >= 0;
    case ID_PASTE:
        // A selected slave is required here although PasteSlave itself ignores the selection and
        // appends.
        return position >= 0 && m_nCopySource >= 0 && m_nCopySource < m_setting.arrSlaves.size();
    default:
        return false;
    }
}

// Unknown commands are ignored. Methods that need a selected slave or device check it again
// themselves, so they do nothing if called without one.
void CEthercatAddDevDlg::OnCommand(int command) {
    switch (command) {
    case ID_IMPORT_ESI:
        ImportEsiFile();
        break;
    case ID_DELETE_ESI:
        DeleteEsiFile();
        break;
    case ID_MOVE_UP:
        MoveSlaveUp();
        break;
    case ID_MOVE_DOWN:
        MoveSlaveDown();
        break;
    case ID_COPY:
        CopySlave();
        break;
    case ID_PASTE:
        PasteSlave();
        break;
    case ID_DELETE:
        DeleteSlave();
        break;
    case ID_DELETE_ALL:
        DeleteAllSlaves();
        break;
    case ID_ENABLE:
        SetEnable(1);
        break;
    case ID_DISABLE:
        SetEnable(0);
        break;
    default:
        break;
    }
}

namespace {
void ShowMenu(int resource, const QPoint& position, CEthercatAddDevDlg* dialog) {
    std::unique_ptr<QMenu> menu = LoadMenu(resource);
    // The popup belongs to the loaded menu, so the unique_ptr must outlive its use. A missing menu
    // or popup simply shows nothing.
    QMenu* popup = menu ? GetTemplatePopupMenu(menu.get()) : nullptr;
    if (!popup)
        return;
    TrackContextMenu(*popup, position, dialog,
                     {[dialog](int command) { return dialog->IsCommandEnabled(command); },
                      [dialog](int command) { dialog->OnCommand(command); }});
}
} // namespace

void CEthercatAddDevDlg::OnCatalogueMenu(const QPoint& position) {
    QTreeWidgetItem* item = m_pCatalogue->itemAt(position);
    if (!item)
        return;
    // The row under the pointer becomes current first, because both the enabled states and the
    // commands go by the current row.
    m_pCatalogue->setCurrentItem(item);
    // The position of the signal is relative to the viewport in a scrolling view, so the viewport
    // and not the tree converts it.
    ShowMenu(kCatalogueMenu, m_pCatalogue->viewport()->mapToGlobal(position), this);
}

void CEthercatAddDevDlg::OnSlaveMenu(const QPoint& position) {
    QTreeWidgetItem* item = m_pSlaves->itemAt(position);
    if (!item)
        return;
    m_pSlaves->setCurrentItem(item);
    // The root stands for the master and gets its own menu; the remaining rows are slaves.
    ShowMenu(Depth(item) == 0 ? kMasterMenu : kSlaveMenu, m_pSlaves->viewport()->mapToGlobal(position), this);
}

// Has to run before the catalogue menu or the dialog key is used, as it supplies the menu's two
// commands and the function that opens the dialog.
void RegisterEthercatAddDevDlg() {
    SetMenuItems(kCatalogueMenu, {{QString::number(kCatalogueMenu),
                                   0,
                                   false,
                                   {MenuCommand("200221", CEthercatAddDevDlg::ID_IMPORT_ESI),
                                    MenuCommand("200042", CEthercatAddDevDlg::ID_DELETE_ESI)}}});
    RegisterDialog(dialogkey::kEtherCATAddDevices, [](DialogArgs& args) {
        CDataManageCenter* hub = theApp.GetDataCenter();
        tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
        // Without system block data there are no settings to edit, so the dialog is not opened and
        // the caller gets IDCANCEL.
        if (!info)
            return int(platform::IDCANCEL);
        CEthercatAddDevDlg dialog(info->EtherCATSetting, nullptr);
        Q_UNUSED(args);
        // The result is dropped and IDOK returned, because the edits are already in the settings
        // however the dialog was closed.
        dialog.DoModal();
        return int(platform::IDOK);
    });
}
