/*
 * Shows and edits which objects the PDOs of a module's slaves carry. Choices run in a chain: the
 * slave grid sets m_pSlave and m_pEds, the type box sets m_bReceive, and these fill the object
 * tree and the PDO grid, whose row decides what the entry grid shows. Edits go straight into the
 * slave's record in the sheet's module. A change of the mapping is then reported through
 * MappingChanged, a change of a PDO's parameters through UpdateParamFlags.
 */
#include "ladrion/canopen/canopenmappingpage.h"

#include "ladrion/canopen/canopenmodule.h"
#include "ladrion/canopen/canopenpdodlg.h"
#include "ladrion/canopen/canopensheetdlg.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/shell/controls/treectrlex.h"

#include "baslet/fieldbus/canopeneds.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/formatter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>

using namespace canopenmodule;

namespace {

// The row counts include the heading row. In the slave grid the row number is the node id.
constexpr int kSlaveRows = kMaxSlaves + 1;
// Four PDOs per direction, the same limit that PdoOfRow applies.
constexpr int kPdoRows = 5;
constexpr int kEntryRows = 33;
// A classic CAN frame carries 8 data bytes.
constexpr int kMaxPdoBits = 64;

QString ParameterName(CEdsCfgData& eds, const QString& group) {
    QString name;
    EdsText(eds, group, u"ParameterName"_qs, name);
    return name;
}

// The low byte of a mapping entry is its length in bits: 0x60400010 ends in 0x10, so 16. Other
// lengths than 8, 16 and 32 count as 0 in the sum.
int EntryBits(quint32 entry) {
    const int bits = int(entry & 0xFF);
    return bits == 8 || bits == 16 || bits == 32 ? bits : 0;
}

} // namespace

CCanOpenMappingPage::CCanOpenMappingPage(CCanOpenSheetDlg& sheet)
    : CPropertyPage(CanText("3978002")), m_sheet(sheet) {
    setObjectName(QString::number(IDD));
}

void CCanOpenMappingPage::OnInitDialog() {
    auto* layout = new QGridLayout(this);
    m_pSlaveGrid = WithControlId(new CVSFlexGrid(this), IDC_SLAVE_GRID);
    m_pSlaveGrid->SetSelectionMode(CVSFlexGrid::SelectionByRow);
    m_pSlaveGrid->setMinimumWidth(220);
    layout->addWidget(m_pSlaveGrid, 0, 0, 3, 1);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(CanLabel(this, 0, "3978012"));
    m_pType = WithControlId(new QComboBox(this), IDC_TYPE);
    m_pType->addItems({CanText("210762"), CanText("210763")});
    typeRow->addWidget(m_pType, 1);
    layout->addLayout(typeRow, 0, 1);
    m_pPdoGrid = WithControlId(new CVSFlexGrid(this), IDC_PDO_GRID);
    m_pPdoGrid->SetSelectionMode(CVSFlexGrid::SelectionByRow);
    m_pPdoGrid->setMinimumSize(460, 150);
    layout->addWidget(m_pPdoGrid, 1, 1);
    m_pEntryGrid = WithControlId(new CVSFlexGrid(this), IDC_ENTRY_GRID);
    m_pEntryGrid->SetSelectionMode(CVSFlexGrid::SelectionByRow);
    m_pEntryGrid->setMinimumHeight(220);
    layout->addWidget(m_pEntryGrid, 2, 1);
    m_pTree = WithControlId(new CTreeCtrlEx(this), IDC_OBJECT_TREE);
    m_pTree->setHeaderHidden(true);
    m_pTree->setMinimumWidth(240);
    layout->addWidget(CanLabel(this, 0, "3978013"), 0, 2);
    layout->addWidget(m_pTree, 1, 2, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const auto& [id, key] :
         {std::pair{int(IDC_DELETE), "3978008"}, std::pair{int(IDC_DEFAULT), "3978014"}}) {
        auto* button = WithControlId(new QPushButton(CanText(key), this), id);
        // Keeps Enter from pressing one of these buttons and changing the mapping.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                id == IDC_DELETE ? &CCanOpenMappingPage::DeleteEntry : &CCanOpenMappingPage::RestoreDefault);
    }
    layout->addLayout(buttons, 3, 1);
    layout->setColumnStretch(1, 1);

    SetUpModuleGrid(m_pSlaveGrid, "210764", {400, 8000}, kSlaveRows);
    SetUpModuleGrid(m_pPdoGrid, "210765", {300, 900, 600, 800, 800, 800, 800}, kPdoRows);
    SetUpModuleGrid(m_pEntryGrid, "210766", {300, 2000, 800, 300}, kEntryRows);
    m_pType->setCurrentIndex(0);
    m_bReceive = false;

    // Connected after the grids and the type box have their first contents, so setting them up
    // starts no handler.
    connect(m_pSlaveGrid, &CVSFlexGrid::Click, this, &CCanOpenMappingPage::SelectSlave);
    connect(m_pType, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_bReceive = index == 1;
        // FillObjectTree uses m_pEds without a test, so the fill waits for a slave with its EDS.
        if (HasSlaveAndEds()) {
            FillObjectTree();
            FillPdoGrid();
        }
    });
    connect(m_pPdoGrid, &CVSFlexGrid::Click, this, [this] { FillEntryGrid(); });
    connect(m_pPdoGrid, &CVSFlexGrid::DblClick, this, [this] { EditPdo(m_pPdoGrid->MouseRow()); });
    connect(m_pTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { MapObject(item); });
}

void CCanOpenMappingPage::showEvent(QShowEvent* event) {
    CPropertyPage::showEvent(event);
    // Before OnInitDialog has run there is no grid to fill.
    if (m_pSlaveGrid)
        FillSlaveGrid();
}

void CCanOpenMappingPage::FillSlaveGrid() {
    // The other pages may have removed the slave or its file since.
    m_pSlave = nullptr;
    m_pEds = nullptr;
    SetUpModuleGrid(m_pSlaveGrid, "210764", {400, 8000}, kSlaveRows);
    for (int node = 1; node < kSlaveRows; ++node)
        m_pSlaveGrid->SetTextMatrix(node, 0, QString::number(node));
    for (const auto& slave : m_sheet.GetModule().lstSlaves) {
        CEdsCfgData* eds = m_sheet.FindSlaveEds(*slave);
        if (!eds)
            return;
        // Placed by node id, not by list position: with slaves 1 and 5, rows 2 to 4 keep their
        // number and an empty name.
        m_pSlaveGrid->SetTextMatrix(slave->byNodeId, 0, QString::number(slave->byNodeId));
        m_pSlaveGrid->SetTextMatrix(slave->byNodeId, 1, EdsProductName(*eds));
    }
    // m_pSlave is still null, so the type box's handler skips its fill and SelectSlave below does
    // it once.
    m_pType->setCurrentIndex(1);
    m_bReceive = true;
    m_pSlaveGrid->Select(1, 0);
    SelectSlave();
}

void CCanOpenMappingPage::ClearSlaveView() {
    m_pTree->clear();
    SetUpModuleGrid(m_pPdoGrid, "210765", {300, 900, 600, 800, 800, 800, 800}, kPdoRows);
    SetUpModuleGrid(m_pEntryGrid, "210766", {300, 2000, 800, 300}, kEntryRows);
}

void CCanOpenMappingPage::SelectSlave() {
    // A row without a slave empties the other controls, so they don't go on showing the slave
    // selected before.
    const int row = m_pSlaveGrid->Row();
    tagSLAVEINFO* slave = row >= 1 && row < kSlaveRows ? FindSlave(m_sheet.GetModule(), row) : nullptr;
    m_pSlave = slave;
    m_pEds = slave ? m_sheet.FindSlaveEds(*slave) : nullptr;
    if (!slave) {
        ClearSlaveView();
    } else if (m_pEds) {
        FillObjectTree();
        FillPdoGrid();
    }
}

void CCanOpenMappingPage::FillObjectTree() {
    m_pTree->setUpdatesEnabled(false);
    m_pTree->clear();
    // A receive PDO writes into the device and needs an object with w in its access type, such as
    // rw or wo; a transmit PDO reads from it and needs r, such as ro.
    const QString access = m_bReceive ? u"w"_qs : u"r"_qs;
    for (const QString& group : m_pEds->GetGroupNames()) {
        QString mapping;
        QString type;
        if (!EdsText(*m_pEds, group, u"PDOMapping"_qs, mapping) ||
            !EdsText(*m_pEds, group, u"AccessType"_qs, type) || mapping != u"1" ||
            !type.toLower().contains(access))
            continue;
        // Section names are an index such as 6040, or an index with a sub-index such as 6041sub1:
        // the first four characters are the index, and those from position 7 on the sub-index.
        const QString index = group.left(4);
        const auto found = m_pTree->findItems(index, Qt::MatchExactly);
        // Sub-indexes share one root. It is made here when a sub-index is mappable but its
        // object's own section did not pass the test.
        QTreeWidgetItem* root = found.isEmpty() ? new QTreeWidgetItem(m_pTree, {index}) : found.first();
        // The sub-index is padded to two characters so that the text sort puts 2 before 10.
        // MapObject reads it back from this text, up to the first dash, so the two formats must
        // change together.
        if (group.size() >= 8)
            new QTreeWidgetItem(
                root, {group.mid(7).rightJustified(2, u' ') + u'-' + ParameterName(*m_pEds, group)});
    }
    m_pTree->sortItems(0, Qt::AscendingOrder);
    m_pTree->setUpdatesEnabled(true);
}

tagPdoParam_Cfg* CCanOpenMappingPage::PdoOfRow(int row) const {
    if (!m_pSlave)
        return nullptr;
    const SlavePdos side = PdosOf(*m_pSlave, m_bReceive);
    // Row 1 is pdos[0]. The heading, a row past the device's PDO count and a row past 4 give null.
    // The pointer leads into the slave's own record, so writing through it is the edit.
    return row >= 1 && row <= std::min<int>(side.device, 4) ? &side.pdos[size_t(row - 1)] : nullptr;
}

void CCanOpenMappingPage::FillPdoGrid() {
    SetUpModuleGrid(m_pPdoGrid, "210765", {300, 900, 600, 800, 800, 800, 800}, kPdoRows);
    for (int row = 1; row < kPdoRows; ++row) {
        const tagPdoParam_Cfg* pdo = PdoOfRow(row);
        if (!pdo)
            break;
        // CANopen keeps the mapping of a PDO 0x200 above its communication parameters: 1400 goes
        // with 1600, 1800 with 1A00.
        const quint16 map = pdo->wCommIndex | kMapBit;
        m_pPdoGrid->SetTextMatrix(row, 1, ParameterName(*m_pEds, EdsObjectSection(map)));
        m_pPdoGrid->SetTextMatrix(row, 2, EdsObjectSection(map));
        m_pPdoGrid->SetTextMatrix(row, 3, platform::FormatText(u"%X"_qs, pdo->dwCobId));
        m_pPdoGrid->SetTextMatrix(row, 4, QString::number(pdo->byTransType));
        m_pPdoGrid->SetTextMatrix(row, 5, QString::number(pdo->wInhibit));
        m_pPdoGrid->SetTextMatrix(row, 6, QString::number(pdo->wEvent));
    }
    // The entry grid depends on the PDO row, so it is refilled whenever the PDO grid is.
    FillEntryGrid();
}

void CCanOpenMappingPage::FillEntryGrid() {
    SetUpModuleGrid(m_pEntryGrid, "210766", {300, 2000, 800, 300}, kEntryRows);
    // With no PDO row chosen the first one is taken, so the entries have a PDO to belong to.
    if (m_pPdoGrid->Row() < 1)
        m_pPdoGrid->Select(1, 0);
    const tagPdoParam_Cfg* pdo = PdoOfRow(m_pPdoGrid->Row());
    if (!pdo || !m_pEds)
        return;
    // The stored count is capped at kMaxEntries so that it can't lead past the entries. An entry
    // of 0x60410010 is object 6041, sub-index 0, 16 bits.
    for (int k = 1; k <= std::min<int>(pdo->byEntryCount, kMaxEntries); ++k) {
        const quint32 entry = pdo->adwEntry[size_t(k - 1)];
        const QString group = EdsMappedGroup(entry);
        m_pEntryGrid->SetTextMatrix(k, 1, ParameterName(*m_pEds, group));
        m_pEntryGrid->SetTextMatrix(k, 2, group);
        m_pEntryGrid->SetTextMatrix(k, 3, QString::number(entry & 0xFF));
    }
}

void CCanOpenMappingPage::MapObject(QTreeWidgetItem* item) {
    // An object with sub-indexes is just a heading in the tree; its children are what can be
    // mapped.
    if (!HasSlaveAndEds() || !item || item->childCount() > 0)
        return;
    QString group;
    QString indexText;
    QString subText = u"0"_qs;
    if (QTreeWidgetItem* parent = item->parent()) {
        indexText = parent->text(0);
        // Undoes the tree's text: " 1-" and a name under 6041 give sub-index 1 and the section
        // 6041sub1. An object without children is mapped as sub-index 0 under its own section.
        subText = item->text(0).section(u'-', 0, 0).trimmed();
        group = indexText + u"sub"_qs + subText;
    } else {
        indexText = group = item->text(0);
    }
    const quint32 index = indexText.toUInt(nullptr, 16);
    const quint32 sub = subText.toUInt(nullptr, 16);
    const int bits = EdsDataTypeBits(EdsNumber(*m_pEds, group, u"DataType"_qs));
    tagPdoParam_Cfg* pdo = PdoOfRow(m_pPdoGrid->Row());
    if (!pdo)
        return;
    int used = 0;
    // Adds up what the PDO already carries. With three 16-bit objects, 48 bits, another 16 just
    // fits at 64, while 32 would make 80 and is refused.
    for (int j = 0; j < std::min<int>(pdo->byEntryCount, kMaxEntries); ++j)
        used += EntryBits(pdo->adwEntry[size_t(j)]);
    if (pdo->byEntryCount >= kMaxEntries || used + bits > kMaxPdoBits) {
        platform::MessageBoxByKey(u"210767"_qs, platform::MB_OK);
        return;
    }
    const int row = pdo->byEntryCount + 1;
    m_pEntryGrid->SetTextMatrix(row, 1, ParameterName(*m_pEds, group));
    m_pEntryGrid->SetTextMatrix(row, 2, group);
    if (bits == 0)
        return;
    m_pEntryGrid->SetTextMatrix(row, 3, QString::number(bits));
    // Packs index, sub-index and length into one number: 6040, 0 and 16 bits become 0x60400010.
    // The test against kMaxEntries above keeps the new position within the entries.
    pdo->adwEntry[pdo->byEntryCount++] = (index << 16) | ((sub & 0xFF) << 8) | quint32(bits);
    m_sheet.MappingChanged(*m_pSlave, *m_pEds);
}

// Takes out the selected entry and closes the gap. With four entries and row 2 chosen, the third
// and fourth move to places 2 and 3, the fourth place is set to 0 and the count becomes 3.
void CCanOpenMappingPage::DeleteEntry() {
    tagPdoParam_Cfg* pdo = PdoOfRow(m_pPdoGrid->Row());
    const int k = m_pEntryGrid->Row();
    if (!HasSlaveAndEds() || !pdo || k < 1 || k > std::min<int>(pdo->byEntryCount, kMaxEntries))
        return;
    // The registers belong to the positions: only the objects move down.
    std::copy(pdo->adwEntry.begin() + k, pdo->adwEntry.begin() + pdo->byEntryCount,
              pdo->adwEntry.begin() + k - 1);
    pdo->adwEntry[size_t(--pdo->byEntryCount)] = 0;
    m_sheet.MappingChanged(*m_pSlave, *m_pEds);
    FillEntryGrid();
}

void CCanOpenMappingPage::RestoreDefault() {
    tagPdoParam_Cfg* pdo = PdoOfRow(m_pPdoGrid->Row());
    if (!HasSlaveAndEds() || !pdo)
        return;
    // Replaces this PDO's entries with those of the device's EDS; the other PDOs are not passed
    // in. The sheet is told before the grid is filled again.
    LoadDefaultMapping(*m_pEds, *pdo, {});
    m_sheet.MappingChanged(*m_pSlave, *m_pEds);
    FillEntryGrid();
}

// Decides which parameters the PDO dialog lets the user change. The transmission type, sub-index
// 2, must be writable in the EDS. Receive PDOs lie below 0x1800 and get inhibit and event time
// without a look at the EDS; a transmit PDO needs sub-index 3 for the one and 5 for the other. So
// 1800 with sub-indexes 2 (rw) and 3 offers type and inhibit time.
int CCanOpenMappingPage::PdoEditFlags(CEdsCfgData& eds, quint16 commIndex) {
    int flags = 0;
    QString access;
    if (EdsText(eds, EdsSubSection(commIndex, 2), u"AccessType"_qs, access) &&
        access.contains(u'w', Qt::CaseInsensitive))
        flags |= CCanOpenPDODlg::FlagTransType;
    if (commIndex < 0x1800)
        return flags | CCanOpenPDODlg::FlagInhibit | CCanOpenPDODlg::FlagEvent;
    if (EdsHasGroup(eds, EdsSubSection(commIndex, 3)))
        flags |= CCanOpenPDODlg::FlagInhibit;
    if (EdsHasGroup(eds, EdsSubSection(commIndex, 5)))
        flags |= CCanOpenPDODlg::FlagEvent;
    return flags;
}

void CCanOpenMappingPage::EditPdo(int row) {
    // A double click on the heading or an empty row finds no PDO and opens nothing.
    tagPdoParam_Cfg* pdo = PdoOfRow(row);
    if (!HasSlaveAndEds() || !pdo)
        return;
    CCanOpenPDODlg dialog(pdo->byTransType, pdo->wInhibit, pdo->wEvent,
                          PdoEditFlags(*m_pEds, pdo->wCommIndex), this);
    if (dialog.DoModal() != CCanOpenPDODlg::IDOK)
        return;
    // Grid and record are both set here, as the PDO grid is not refilled after this edit.
    m_pPdoGrid->SetTextMatrix(row, 4, QString::number(dialog.GetTransType()));
    m_pPdoGrid->SetTextMatrix(row, 5, QString::number(dialog.GetInhibitTime()));
    m_pPdoGrid->SetTextMatrix(row, 6, QString::number(dialog.GetEventTimer()));
    pdo->byTransType = quint8(dialog.GetTransType());
    pdo->wInhibit = dialog.GetInhibitTime();
    pdo->wEvent = dialog.GetEventTimer();
    // The mapped objects are unchanged, so the parameter flags are updated and MappingChanged is
    // not called.
    UpdateParamFlags(*m_pSlave, *m_pEds);
}
