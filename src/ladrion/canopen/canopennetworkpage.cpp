/*
 * Edits the slave list of a CANopen module from a library of EDS files. The tree shows the
 * library, with the file name as root item and the product as its child; AddSlave turns a product
 * into a slave, and the node grid shows each slave in the row equal to its node id. Slaves live in
 * the sheet's module and EDS data in the sheet's library, so most actions change them directly and
 * then refill the grid and call SlavesChanged. Only the sync period and the error-control texts
 * are carried back to the module in OnOK.
 */
#include "ladrion/canopen/canopennetworkpage.h"

#include "ladrion/canopen/canbaudrates.h"
#include "ladrion/canopen/canopenguardingdlg.h"
#include "ladrion/canopen/canopenmodule.h"
#include "ladrion/canopen/canopensheetdlg.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/shell/controls/treectrlex.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/filehelpers.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/exceptions.h"
#include "platform/formatter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Row 0 is the header, so the row number can serve as the node id, from 1 up to kMaxSlaves.
constexpr int kNodeRows = canopenmodule::kMaxSlaves + 1;
// Used by AddSlave to work out how far to scroll to a new slave.
constexpr int kVisibleNodeRows = 15;

// An unreadable file and an empty one both give an empty array; ImportEds treats either as a
// failed import.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file read into a new library entry; null when it does not read.
std::unique_ptr<CEdsCfgData> ReadEds(const QString& path) {
    auto eds = std::make_unique<CEdsCfgData>();
    try {
        eds->LoadCfgData(path);
    } catch (const CException&) {
        return nullptr;
    }
    return eds;
}

} // namespace

// OnOK compares the grid text with these strings to get the mode back, so the three texts must
// stay distinct. Any other mode gives an empty text, which OnOK skips.
QString CCanOpenNetworkPage::ErrorControlText(int mode) {
    switch (mode) {
    case 0:
        return u"NONE"_qs;
    case 1:
        return u"HEARTBEAT"_qs;
    case 2:
        return u"GUARDTIME"_qs;
    default:
        return {};
    }
}

// The page keeps a reference to the sheet, so the sheet must outlive it.
CCanOpenNetworkPage::CCanOpenNetworkPage(CCanOpenSheetDlg& sheet)
    : CPropertyPage(CanText("3978001")), m_sheet(sheet) {
    setObjectName(QString::number(IDD));
}

void CCanOpenNetworkPage::OnInitDialog() {
    auto* layout = new QGridLayout(this);
    m_pTree = WithControlId(new CTreeCtrlEx(this), IDC_EDS_TREE);
    m_pTree->setHeaderHidden(true);
    m_pTree->setMinimumWidth(220);
    layout->addWidget(m_pTree, 0, 0);

    auto* add = WithControlId(new QPushButton(u"==>"_qs, this), IDC_ADD);
    add->setAutoDefault(false);
    layout->addWidget(add, 0, 1, Qt::AlignVCenter);

    m_pNodeGrid = WithControlId(new CVSFlexGrid(this), IDC_NODE_GRID);
    m_pNodeGrid->SetSelectionMode(CVSFlexGrid::SelectionByRow);
    m_pNodeGrid->setMinimumSize(360, 300);
    layout->addWidget(m_pNodeGrid, 0, 2);

    auto* libraryButtons = new QHBoxLayout;
    auto* slaveButtons = new QHBoxLayout;
    // One table drives all five buttons: the first two go under the tree and act on the library,
    // the other three go under the node grid and act on the slaves.
    const struct {
        int id;
        const char* key;
        QHBoxLayout* row;
        std::function<void()> handler;
    } buttons[] = {{IDC_IMPORT, "3978004", libraryButtons, [this] { ImportEds(); }},
                   {IDC_DELETE_EDS, "3978005", libraryButtons, [this] { DeleteEds(); }},
                   {IDC_UP, "3978006", slaveButtons, [this] { MoveSlave(true); }},
                   {IDC_DOWN, "3978007", slaveButtons, [this] { MoveSlave(false); }},
                   {IDC_DELETE_SLAVE, "3978008", slaveButtons, [this] { DeleteSlave(); }}};
    for (const auto& entry : buttons) {
        auto* button = WithControlId(new QPushButton(CanText(entry.key), this), entry.id);
        // Push buttons in a dialog are auto-default in Qt, so without this the Enter key could
        // trigger one of them.
        button->setAutoDefault(false);
        entry.row->addWidget(button);
        connect(button, &QPushButton::clicked, this, entry.handler);
    }
    layout->addLayout(libraryButtons, 1, 0);
    layout->addLayout(slaveButtons, 1, 2);

    m_pInfoGrid = WithControlId(new CVSFlexGrid(this), IDC_INFO_GRID);
    m_pInfoGrid->setMinimumHeight(130);
    layout->addWidget(m_pInfoGrid, 2, 0, 1, 3);

    // The module's bus parameters stay as they are in this sheet: kept in hidden, disabled controls.
    m_pSyncCobId = WithControlId(new QLineEdit(this), IDC_SYNC_COBID);
    m_pSyncPeriod = WithControlId(new QLineEdit(this), IDC_SYNC_PERIOD);
    m_pBaud = WithControlId(new QComboBox(this), IDC_BAUD);
    QStringList rates = canbaud::ModuleRateNames();
    // The names are reversed to suit the mapping used below, where list position and nMasterParam1
    // add up to 8: value 8 is position 0, value 3 is position 5, value 0 is position 8.
    std::reverse(rates.begin(), rates.end());
    m_pBaud->addItems(rates);
    for (QWidget* hidden : std::initializer_list<QWidget*>{m_pSyncCobId, m_pSyncPeriod, m_pBaud}) {
        hidden->setEnabled(false);
        hidden->hide();
    }

    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { ShowEdsInfo(item); });
    // Only product items have a parent, so a double click on a file item adds nothing.
    connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->parent())
            AddSlave();
    });
    connect(add, &QPushButton::clicked, this, &CCanOpenNetworkPage::AddSlave);
    connect(m_pNodeGrid, &CVSFlexGrid::DblClick, this,
            [this] { EditErrorControl(m_pNodeGrid->MouseRow(), m_pNodeGrid->MouseCol()); });
    // Connected after addItems on purpose: filling an empty combo box selects position 0, and the
    // handler would then overwrite nMasterParam1 with 8 before its value is shown. A position of
    // -1, meaning no selection, leaves the module's value alone.
    connect(m_pBaud, &QComboBox::currentIndexChanged, this, [this](int position) {
        if (position >= 0)
            m_sheet.GetModule().nMasterParam1 = 8 - position;
    });

    FillEdsTree();
    SetUpModuleGrid(m_pInfoGrid, "3978000", {800, 5000}, 5);
    SetUpNodeGrid();
    CCommCanOpen& module = m_sheet.GetModule();
    for (const auto& slave : module.lstSlaves) {
        CEdsCfgData* eds = m_sheet.FindSlaveEds(*slave);
        if (!eds)
            break;
        RefreshSlavePdos(*slave, *eds);
    }
    FillNodeGrid();
    // Shown in hexadecimal; a value of 128 appears as 0x80. OnOK does not read this field back.
    m_pSyncCobId->setText(platform::FormatText(u"0x%X"_qs, module.wMasterParam3));
    // Has to be set before UpdateData(false) below, which copies the member into the edit field.
    m_wSyncPeriod = module.wMasterParam2;
    m_pBaud->setCurrentIndex(8 - module.nMasterParam1);
    UpdateData(false);
}

// Works in both directions: UpdateData(false) fills the field from m_wSyncPeriod, UpdateData(true)
// reads it back. The limits span the whole range of quint16, and a failed exchange makes OnOK
// return false before the module is touched.
bool CCanOpenNetworkPage::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    dx.Number(m_pSyncPeriod, m_wSyncPeriod, quint16(0), quint16(65535));
    return dx.Ok();
}

bool CCanOpenNetworkPage::OnOK() {
    if (!UpdateData(true))
        return false;
    CCommCanOpen& module = m_sheet.GetModule();
    module.wMasterParam2 = m_wSyncPeriod;
    for (const auto& slave : module.lstSlaves) {
        // The row is addressed by node id, which works because each slave is shown in the row of
        // its own id.
        const QString text = m_pNodeGrid->TextMatrix(slave->byNodeId, ColErrorControl);
        // Finds the mode whose text stands in the grid and replaces only the two low bits of
        // byGuardMode. With a value of 6 and the text HEARTBEAT, (6 & ~3) | 1 gives 5, so bit 2
        // survives. A row without text leaves the slave unchanged.
        for (int mode = 0; mode <= 2; ++mode)
            if (!text.isEmpty() && text == ErrorControlText(mode))
                slave->byGuardMode = quint8((slave->byGuardMode & ~3) | mode);
    }
    return true;
}

// The root text must be the library key, because ShowEdsInfo, AddSlave and DeleteEds look the
// entry up by it. An EDS without a product name gets no child item and so offers nothing to add as
// a slave.
QTreeWidgetItem* CCanOpenNetworkPage::AddEdsItem(const QString& name, CEdsCfgData& eds) {
    auto* root = new QTreeWidgetItem(m_pTree, {name});
    const QString product = EdsProductName(eds);
    if (!product.isEmpty())
        new QTreeWidgetItem(root, {product});
    root->setExpanded(true);
    return root;
}

void CCanOpenNetworkPage::FillEdsTree() {
    m_pTree->clear();
    for (const auto& [name, eds] : m_sheet.GetLibrary())
        AddEdsItem(name, *eds);
}

void CCanOpenNetworkPage::ShowEdsInfo(QTreeWidgetItem* item) {
    // Set up anew before the checks, so that choosing a file item or nothing does not leave the
    // former product's details standing.
    SetUpModuleGrid(m_pInfoGrid, "3978000", {800, 5000}, 5);
    if (!item || !item->parent())
        return;
    const auto found = m_sheet.GetLibrary().find(item->parent()->text(0));
    if (found == m_sheet.GetLibrary().end())
        return;
    CEdsCfgData& eds = *found->second;
    const struct {
        const char* label;
        const char* group;
        const char* key;
    } rows[] = {{"210758", "DeviceInfo", "VendorName"},
                {"210759", "FileInfo", "Description"},
                {"210768", "FileInfo", "ModifiedBy"},
                {"210760", "FileInfo", "ModificationDate"}};
    int row = 1;
    for (const auto& entry : rows) {
        QString value;
        if (EdsText(eds, QString::fromLatin1(entry.group), QString::fromLatin1(entry.key), value)) {
            m_pInfoGrid->SetTextMatrix(row, 0, CanText(entry.label));
            m_pInfoGrid->SetTextMatrix(row, 1, value);
        }
        // Counted even when the EDS lacks the entry, so each fact keeps its own row. The four
        // facts use rows 1 to 4, which with the header make the 5 rows asked for above.
        ++row;
    }
}

void CCanOpenNetworkPage::SetUpNodeGrid() {
    SetUpModuleGrid(m_pNodeGrid, "210757", {400, 1000, 1000}, kNodeRows);
    for (int node = 1; node < kNodeRows; ++node)
        m_pNodeGrid->SetTextMatrix(node, ColNode, QString::number(node));
}

void CCanOpenNetworkPage::FillNodeRow(const tagSLAVEINFO& slave, CEdsCfgData& eds) {
    m_pNodeGrid->SetTextMatrix(slave.byNodeId, ColProduct, EdsProductName(eds));
    m_pNodeGrid->SetTextMatrix(slave.byNodeId, ColErrorControl, ErrorControlText(slave.GuardMode()));
}

void CCanOpenNetworkPage::FillNodeGrid() {
    SetUpNodeGrid();
    for (const auto& slave : m_sheet.GetModule().lstSlaves) {
        CEdsCfgData* eds = m_sheet.FindSlaveEds(*slave);
        if (!eds)
            break;
        FillNodeRow(*slave, *eds);
    }
}

// Returns 0 for the header or a row out of range. No slave row has that number, so callers take it
// as no selection.
int CCanOpenNetworkPage::SelectedNode() const {
    const int row = m_pNodeGrid->Row();
    return row >= 1 && row < kNodeRows ? row : 0;
}

void CCanOpenNetworkPage::ShowSlavesChanged(int topRow, int selectRow) {
    m_sheet.SlavesChanged();
    // Sets up the whole grid again, which is why the scroll position and the selection are applied
    // only afterwards.
    FillNodeGrid();
    m_pNodeGrid->SetTopRow(topRow);
    m_pNodeGrid->Select(selectRow, ColNode);
}

// Needs a product item as the current item and room in the module; otherwise nothing happens. The
// library entry is found through the parent item's text.
void CCanOpenNetworkPage::AddSlave() {
    QTreeWidgetItem* item = m_pTree->currentItem();
    CCommCanOpen& module = m_sheet.GetModule();
    if (!item || !item->parent() || int(module.lstSlaves.size()) >= canopenmodule::kMaxSlaves)
        return;
    const auto found = m_sheet.GetLibrary().find(item->parent()->text(0));
    if (found == m_sheet.GetLibrary().end())
        return;
    CEdsCfgData& eds = *found->second;
    // The module takes ownership of the new slave; the returned pointer is used from here on, and
    // null means that it was not inserted.
    tagSLAVEINFO* slave = InsertSlave(module, std::make_unique<tagSLAVEINFO>());
    if (!slave)
        return;
    InitSlaveFromEds(*slave, eds, [](const QString& group, quint8 length) {
        platform::ShowMessageBox(platform::FormatText(u"%s%s%x"_qs, group, CanText("210761"), length));
    });
    FillNodeGrid();
    m_sheet.SlavesChanged();
    UpdateParamFlags(*slave, eds);
    const int node = slave->byNodeId;
    const int top = m_pNodeGrid->TopRow();
    // Scrolls only as far as needed. With top row 1, node 16 leaves the grid where it is, while
    // node 20 makes row 5 the top row. A node above the top row becomes the top row itself.
    if (node > top + kVisibleNodeRows)
        m_pNodeGrid->SetTopRow(node - kVisibleNodeRows);
    else if (node < top)
        m_pNodeGrid->SetTopRow(node);
    // A grid shorter than its design shows fewer rows: the new row comes into view all the same.
    m_pNodeGrid->ShowCell(node, ColNode);
}

void CCanOpenNetworkPage::DeleteSlave() {
    const int node = SelectedNode();
    if (!node)
        return;
    const int top = m_pNodeGrid->TopRow();
    auto& slaves = m_sheet.GetModule().lstSlaves;
    // Follows the node id of the slave before the deleted one in the list, so that its row can be
    // selected next. With slaves 2, 5 and 9, deleting 5 selects row 2, and deleting 2 selects row
    // 1. If the chosen row holds no slave, nothing is erased and row 9 is selected.
    int before = 1;
    for (auto it = slaves.begin(); it != slaves.end(); ++it) {
        if ((*it)->byNodeId == node) {
            // The iterator is no longer valid after this, so the loop has to end here.
            slaves.erase(it);
            break;
        }
        before = (*it)->byNodeId;
    }
    ShowSlavesChanged(top, before);
}

void CCanOpenNetworkPage::MoveSlave(bool up) {
    const int node = SelectedNode();
    if (!node)
        return;
    const int top = m_pNodeGrid->TopRow();
    CCommCanOpen& module = m_sheet.GetModule();
    tagSLAVEINFO* slave = FindSlave(module, node);
    // Stays empty when the row holds no slave or no free id exists in that direction. Nothing is
    // renumbered then, and row 1 is selected.
    const auto free = slave ? FreeNodeIdBeside(module, node, up) : std::nullopt;
    if (free)
        RenumberSlave(module, *slave, *free);
    ShowSlavesChanged(top, free.value_or(1));
}

void CCanOpenNetworkPage::EditErrorControl(int row, int col) {
    // A double click in the error-control column passes for any node row; in other columns the row
    // must show a product. FindSlave then still rejects rows without a slave.
    if (row < 1 || row >= kNodeRows ||
        (col != ColErrorControl && m_pNodeGrid->TextMatrix(row, ColProduct).isEmpty()))
        return;
    tagSLAVEINFO* slave = FindSlave(m_sheet.GetModule(), row);
    CEdsCfgData* eds = slave ? m_sheet.FindSlaveEds(*slave) : nullptr;
    if (!eds)
        return;
    QString value;
    // Only the presence of the two default values counts, not their content. Object 1017 sets bit
    // 0 for heartbeat and 100C sets bit 1 for guarding, so an EDS with both gives 3 and one with
    // only 1017 gives 1.
    const int support = (EdsText(*eds, u"1017"_qs, u"DefaultValue"_qs, value) ? 1 : 0) |
                        (EdsText(*eds, u"100C"_qs, u"DefaultValue"_qs, value) ? 2 : 0);
    CCanOpenGuardingDlg dialog(support, *slave, this);
    if (dialog.DoModal() != CCanOpenGuardingDlg::IDOK)
        return;
    // The mode is written only after OK, again keeping the upper six bits.
    slave->byGuardMode = quint8((slave->byGuardMode & ~3) | dialog.GetMode());
    m_pNodeGrid->SetTextMatrix(row, ColErrorControl, ErrorControlText(dialog.GetMode()));
    NumberHeartbeatSlaves(m_sheet.GetModule());
}

void CCanOpenNetworkPage::ImportEds() {
    QString chosen;
    if (!g_ImportFile(this, chosen, {}, u"EDS"_qs, {{u"Electronic Data Sheet (*.eds)"_qs, u"*.eds"_qs}}))
        return;
    const QString folder = theApp.GetPublicPath();
    const QString name = QFileInfo(chosen).fileName();
    const QString target = EsiLibraryFile(folder, name);
    // Copying a file onto itself is refused. The comparison ignores case, so paths that differ
    // only in case count as the same file.
    if (target.isEmpty() || QFileInfo(chosen).absoluteFilePath().compare(QFileInfo(target).absoluteFilePath(),
                                                                         Qt::CaseInsensitive) == 0) {
        platform::MessageBoxByKey(u"210775"_qs, platform::MB_OK);
        return;
    }
    // The old file stays until the new one is complete: the copy goes over it by rename, and only a
    // copy that reads back as the chosen file changes the library.
    const QByteArray bytes = FileBytes(chosen);
    QDir().mkpath(folder);
    g_CmdCopy(chosen, target);
    if (bytes.isEmpty() || FileBytes(target) != bytes) {
        platform::MessageBoxByKey(u"210775"_qs, platform::MB_OK);
        return;
    }
    CEdsLibrary& library = m_sheet.GetLibrary();
    // Parsed into a separate entry first, so a file that does not load leaves the existing library
    // entry as it is.
    std::unique_ptr<CEdsCfgData> eds = ReadEds(target);
    if (!eds) {
        platform::MessageBoxByKey(u"210775"_qs, platform::MB_OK);
        return;
    }
    auto found = library.find(name);
    if (found != library.end()) {
        // A known name is reloaded into its existing object, so pointers to it stay valid and the
        // tree gets no second item.
        found->second->LoadCfgData(target);
        return;
    }
    CEdsCfgData& added = *library.emplace(name, std::move(eds)).first->second;
    AddEdsItem(name, added);
}

// Works on file items only, the ones without a parent, and asks first. Slaves based on the file
// are removed with it.
void CCanOpenNetworkPage::DeleteEds() {
    QTreeWidgetItem* item = m_pTree->currentItem();
    if (!item || item->parent() ||
        platform::MessageBoxByKey(u"210870"_qs, platform::MB_YESNO) != platform::IDYES)
        return;
    // Copied out now, because the library, the path and the tree item are all dealt with below and
    // the item itself is deleted last.
    const QString name = item->text(0);
    const QString path = QDir(theApp.GetPublicPath()).filePath(name);
    auto& slaves = m_sheet.GetModule().lstSlaves;
    // Runs before the library entry is erased, since each slave is matched through the file path
    // of its EDS data. erase returns the next element, so the iterator is advanced only when the
    // slave stays.
    for (auto it = slaves.begin(); it != slaves.end();) {
        const CEdsCfgData* eds = m_sheet.FindSlaveEds(**it);
        if (eds && QFileInfo(eds->GetFilePath())
                           .absoluteFilePath()
                           .compare(QFileInfo(path).absoluteFilePath(), Qt::CaseInsensitive) == 0) {
            it = slaves.erase(it);
            theApp.SetProjectModified();
        } else {
            ++it;
        }
    }
    m_sheet.SlavesChanged();
    m_sheet.GetLibrary().erase(name);
    FillNodeGrid();
    g_fSafeDelFile(path);
    // Deleting the item also takes it out of the tree. The current item may change through this
    // and call ShowEdsInfo, which by then finds the library already updated.
    delete item;
}
