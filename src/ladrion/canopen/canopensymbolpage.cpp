/*
 * Lists the objects mapped into the slaves' PDOs, one grid row per entry, and writes register
 * changes back into the module. Fill builds the grid and, in step with it, m_rows, which leads
 * from a row back to the PDO entry it shows. A typed register and a reset both change the module
 * first, then let the sheet assign registers, and call Fill last so that grid and pointers match
 * the result. The global variables are generated from the grid's texts, not from the module, so
 * they show what the last Fill put there.
 */
#include "ladrion/canopen/canopensymbolpage.h"

#include "ladrion/canopen/canopenmodule.h"
#include "ladrion/canopen/canopensheetdlg.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cwchar>

using namespace canopenmodule;

namespace {

// "D" or "d" followed by digits, "+" and "-" only, read as a decimal number cut to 16 bits.
std::optional<quint16> ParseRegister(const QString& text) {
    // The first character must be the letter; "D120" gives 120. Signs pass the filter, but wcstol
    // stops at one that follows digits, so "D12+3" gives 12.
    if (text.isEmpty() || (text[0] != u'D' && text[0] != u'd'))
        return std::nullopt;
    const QString rest = text.mid(1);
    for (QChar c : rest)
        if (!c.isDigit() && c != u'+' && c != u'-')
            return std::nullopt;
    const std::wstring digits = rest.toStdWString();
    return quint16(std::wcstol(digits.c_str(), nullptr, 10));
}

// The size counts bytes: 2 gives "16 " with a trailing blank, which also ends up in the generated
// comments. A size other than 1, 2 or 4 leaves the cell blank.
QString BitsText(quint8 size) {
    return size == 1 || size == 2 || size == 4 ? QString::number(size * 8) + u' ' : QString();
}

} // namespace

CCanOpenSymbolPage::CCanOpenSymbolPage(CCanOpenSheetDlg& sheet)
    : CPropertyPage(CanText("3978003")), m_sheet(sheet) {
    setObjectName(QString::number(IDD));
}

void CCanOpenSymbolPage::OnInitDialog() {
    auto* layout = new QGridLayout(this);
    m_pGrid = WithControlId(new CVSFlexGrid(this), IDC_GRID);
    m_pGrid->setMinimumSize(640, 360);
    layout->addWidget(m_pGrid, 0, 0, 1, 6);
    layout->addWidget(CanLabel(this, 0, "3978015"), 1, 0);
    m_pTxStart = MakeDigitsEdit(this, IDC_TX_START);
    layout->addWidget(m_pTxStart, 1, 1);
    layout->addWidget(CanLabel(this, 0, "3978016"), 1, 2);
    m_pRxStart = MakeDigitsEdit(this, IDC_RX_START);
    layout->addWidget(m_pRxStart, 1, 3);
    auto* reset = WithControlId(new QPushButton(CanText("3978017"), this), IDC_RESET);
    auto* generate = WithControlId(new QPushButton(CanText("3978018"), this), IDC_GEN_GLOBAL);
    for (QPushButton* button : {reset, generate})
        button->setAutoDefault(false);
    layout->addWidget(reset, 1, 4);
    layout->addWidget(generate, 1, 5);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);

    connect(reset, &QPushButton::clicked, this, &CCanOpenSymbolPage::ResetRegisters);
    connect(generate, &QPushButton::clicked, this, &CCanOpenSymbolPage::GenerateGlobalVariables);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, [this] {
        const int row = m_pGrid->MouseRow();
        const int col = m_pGrid->MouseCol();
        if (row < 1 || row >= m_pGrid->Rows())
            return;
        // The old text has to be taken before the editor opens, because StoreTypedRegister puts it
        // back when the new one is refused.
        m_strEditText = m_pGrid->TextMatrix(row, col);
        if (col == ColRegister) {
            m_pGrid->Select(row, col);
            m_pGrid->EditCell();
        }
    });
    // The page fills the grid anew after a store: only once the editor has closed.
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, [this](int row, int col) {
        // The row is captured by value, and this as the timer's context drops the call if the page
        // is destroyed first.
        if (col == ColRegister)
            QTimer::singleShot(0, this, [this, row] { StoreTypedRegister(row); });
    });
}

// Filling at each showing picks up mapping or register changes made while the page was hidden. The
// grid does not exist before OnInitDialog.
void CCanOpenSymbolPage::showEvent(QShowEvent* event) {
    CPropertyPage::showEvent(event);
    if (m_pGrid)
        Fill();
}

bool CCanOpenSymbolPage::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    dx.Number(m_pTxStart, m_wTxStart).Number(m_pRxStart, m_wRxStart);
    return dx.Ok();
}

// Reloads both start registers from the module too, so numbers typed there but not yet stored are
// replaced. The direction is the outer loop, which puts the transmit rows of all slaves before the
// first receive row.
void CCanOpenSymbolPage::Fill() {
    SetUpModuleGrid(m_pGrid, "210769", {400, 900, 2000, 2000, 900, 900}, 1);
    CCommCanOpen& module = m_sheet.GetModule();
    m_wTxStart = module.wTxStartD;
    m_wRxStart = module.wRxStartD;
    UpdateData(false);
    m_rows.clear();
    for (bool receive : {false, true}) {
        const QString direction = CanText(receive ? "210763" : "210762");
        for (const auto& slave : module.lstSlaves) {
            // A slave without EDS data gets no rows, since product and object names come from
            // there.
            CEdsCfgData* eds = m_sheet.FindSlaveEds(*slave);
            if (!eds)
                continue;
            const QString product = EdsProductName(*eds);
            const SlavePdos side = PdosOf(*slave, receive);
            // The counts are capped before they index the arrays: at most four PDOs per direction
            // and kMaxEntries objects in each.
            for (int k = 0; k < std::min<int>(side.inUse, 4); ++k) {
                tagPdoParam_Cfg& pdo = side.pdos[size_t(k)];
                for (int j = 0; j < std::min<int>(pdo.byEntryCount, kMaxEntries); ++j) {
                    const quint32 entry = pdo.adwEntry[size_t(j)];
                    QString name;
                    EdsText(*eds, EdsMappedGroup(entry), u"ParameterName"_qs, name);
                    const quint16 reg = pdo.awElem[size_t(j)];
                    // The row count before the insertion is the index of the new last row; with
                    // only the heading present the first entry lands in row 1.
                    const int row = m_pGrid->Rows();
                    m_pGrid->InsertRow(row);
                    const QString texts[] = {QString::number(slave->byNodeId),
                                             direction,
                                             product,
                                             name,
                                             BitsText(pdo.abySize[size_t(j)]),
                                             reg == kNoRegister ? QString() : u"D"_qs + QString::number(reg)};
                    for (int col = 0; col < 6; ++col)
                        m_pGrid->SetTextMatrix(row, col, texts[col]);
                    // Pushed once per inserted row, so grid row r belongs to m_rows[r - 1].
                    // StoreTypedRegister later writes through this pointer, so it must not be used
                    // once the slave's PDOs have been moved or removed; the next Fill replaces it.
                    m_rows.push_back({&pdo, j});
                }
            }
        }
    }
}

// Runs from the timer, after the edit has closed, so the row is checked against the present
// m_rows.
void CCanOpenSymbolPage::StoreTypedRegister(int row) {
    if (row < 1 || row > int(m_rows.size()))
        return;
    const QString typed = m_pGrid->TextMatrix(row, ColRegister);
    const std::optional<quint16> number = ParseRegister(typed);
    CDataManageCenter* hub = theApp.GetDataCenter();
    IHardwareDobrin* hardware = hub ? hub->GetHardwareDobrin() : nullptr;
    // The text must parse, and the hardware must accept the number when a hardware object is
    // there; without one, parsing is the only test.
    if (!number || (hardware && !hardware->CheckSpecRegister(u"D"_qs, *number))) {
        platform::MessageBoxByKey(u"210291"_qs, platform::MB_OK, typed);
        m_pGrid->SetTextMatrix(row, ColRegister, m_strEditText);
        return;
    }
    // This reference points into m_rows, which Fill clears, so the register is stored before the
    // refill.
    const RowEntry& entry = m_rows[size_t(row - 1)];
    entry.pdo->awElem[size_t(entry.position)] = *number;
    m_sheet.AssignEntryRegisters(true);
    Fill();
}

void CCanOpenSymbolPage::ResetRegisters() {
    // The fields are read only after the user has agreed. Cancelling or a failed exchange returns
    // before the module is touched.
    if (platform::MessageBoxByKey(u"210774"_qs, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) !=
            platform::IDOK ||
        !UpdateData(true))
        return;
    CCommCanOpen& module = m_sheet.GetModule();
    // The start registers must reach the module before Fill, which would otherwise load the old
    // ones back into the fields.
    module.wTxStartD = m_wTxStart;
    module.wRxStartD = m_wRxStart;
    m_sheet.AssignEntryRegisters(false);
    Fill();
}

// Writes each grid row into the global variable table, matched by register address. A known
// address only gets a new comment; otherwise a new item without a name is inserted.
void CCanOpenSymbolPage::GenerateGlobalVariables() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    CGVTList* table = hub ? hub->GetGVTList() : nullptr;
    if (!table)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int position = 0;
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        const QString address = m_pGrid->TextMatrix(row, ColRegister).toUpper();
        QStringList parts;
        // The comment joins the columns from node to bits with underscores and leaves out the
        // register: node 3 with product "Drive", object "Speed" and 16 bits ends in
        // "_Drive_Speed_16 ".
        for (int col = ColNode; col <= ColBits; ++col)
            parts << m_pGrid->TextMatrix(row, col);
        auto item = std::make_unique<CGVTItem>(QString(), address, parts.join(u'_'));
        CGVTItem* existing = nullptr;
        // An empty address is never searched for. Items inserted by earlier rows are searched too,
        // so a second row with the same register replaces the comment of the first.
        for (int i = 0; !address.isEmpty() && i < table->GetSize() && !existing; ++i)
            if (table->GetAt(i)->GetAddress() == address)
                existing = table->GetAt(i);
        if (existing)
            existing->SetComment(item->GetComment());
        else
            table->InsertAt(position++, std::move(item));
    }
    // Restored before the message opens, so the wait cursor does not stay over the box.
    QApplication::restoreOverrideCursor();
    platform::MessageBoxByKey(u"210771"_qs, platform::MB_OK);
    table->CheckAddressUnique();
    hub->SaveGVTTable(theApp.GetFilePathByType(FILE_TYPE_GVT));
}

// Entries count from 1 and row 0 is the heading, so the entry number is the row number. Numbers
// outside the grid are ignored.
void CCanOpenSymbolPage::SelectEntryRow(int entry) {
    if (m_pGrid && entry >= 1 && entry < m_pGrid->Rows())
        m_pGrid->Select(entry, 0);
}
