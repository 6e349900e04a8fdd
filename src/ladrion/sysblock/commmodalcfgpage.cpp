/*
 * Keeps a grid of communication modules in step with a map of module copies. OnInitDialog clones
 * the section's modules into m_rows, keyed by grid row; a change of text in the kind column then
 * replaces or removes the row's copy through OnKindChanged. The module dialogs edit these copies
 * directly. OnOK checks them against each other and rebuilds the section, which is untouched until
 * then.
 */
#include "ladrion/sysblock/commmodalcfgpage.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/comm485dlg.h"
#include "ladrion/sysblock/pagecontrols.h"
#include "ladrion/sysblock/profibuscomm.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/commcanopen.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kKindTwips = 2000;

// A new module starts with the defaults of its class; an unknown kind gives null.
std::unique_ptr<CCommModalBase> NewModule(int kind) {
    switch (kind) {
    case COMM_MODAL_PROFIBUS:
        return std::make_unique<CCommProfibus>();
    case COMM_MODAL_SERIAL:
        return std::make_unique<CCommSerial>();
    case COMM_MODAL_CANOPEN:
        return std::make_unique<CCommCanOpen>();
    default:
        return nullptr;
    }
}

} // namespace

// Both references are kept, so the hub and the section must outlive the page.
CCommModalCfgPage::CCommModalCfgPage(const CDataManageCenter& hub, CCommModals& section)
    : CPropertyPage(SysText("3970003")), m_hub(hub), m_section(section) {}

CCommModalCfgPage::~CCommModalCfgPage() = default;

QString CCommModalCfgPage::KindName(int kind) const {
    return kind >= COMM_MODAL_PROFIBUS && kind <= COMM_MODAL_CANOPEN ? m_kinds[kind - 1] : QString();
}

// Uses find, because operator[] would insert an empty entry for a free row and falsify the
// m_rows.size() test in OnOK.
CCommModalBase* CCommModalCfgPage::GetRowModule(int row) const {
    const auto found = m_rows.find(row);
    return found != m_rows.end() ? found->second.get() : nullptr;
}

void CCommModalCfgPage::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    m_pGrid = WithControlId(new CVSFlexGrid(this), IDC_GRID);
    layout->addWidget(m_pGrid, 1);
    auto* note = WithControlId(new QLabel(SysText("3970004"), this), IDC_NOTE);
    note->setWordWrap(true);
    layout->addWidget(note);

    m_kinds[0] = SysText("210680");
    m_kinds[1] = SysText("210681");
    m_kinds[2] = SysText("210682");
    // Keys start at 1 because grid row 0 is the header. A fifth module gets key 5, for which the
    // grid has no row.
    int key = 1;
    for (const auto& module : m_section.Modules())
        m_rows[key++] = module->Clone();

    m_pGrid->SetRows(1);
    m_pGrid->SetColumnHeaders(SysText("210679"));
    m_pGrid->SetCols(2);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(0);
    m_pGrid->SetColWidth(ColKind, kKindTwips);
    m_pGrid->SetRows(kRows + 1);
    m_pGrid->SetEditable(CVSFlexGrid::EditKbdMouse);
    // The list offers the CANopen module where the model takes one; the other kinds are typed.
    m_pGrid->SetColComboList(ColKind, m_hub.IsSupportCanOpenModal() ? u"|"_qs + KindName(COMM_MODAL_CANOPEN)
                                                                    : QString());

    // Writes the text into the cell while it is still being edited, so OnKindChanged reacts at
    // once and not only when the editor closes.
    connect(m_pGrid, &CVSFlexGrid::ChangeEdit, this, [this] {
        if (m_pGrid->IsEditing() && m_pGrid->Row() >= 1)
            m_pGrid->SetTextMatrix(m_pGrid->Row(), m_pGrid->Col(), m_pGrid->EditText());
    });
    // Only a change of a single kind cell counts. SetRowSetting writes to the other column, so its
    // own changes do not lead back here.
    connect(m_pGrid->GetModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                if (topLeft == bottomRight && topLeft.column() == ColKind &&
                    (roles.isEmpty() || roles.contains(Qt::DisplayRole)))
                    OnKindChanged(topLeft.row());
            });
    // Clearing the cell is enough: the empty text reaches OnKindChanged, which drops the module.
    // Setting key to 0 marks the key press as used up.
    connect(m_pGrid, &CVSFlexGrid::KeyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete && m_pGrid->Col() == ColKind && m_pGrid->Row() >= 1) {
            m_pGrid->SetTextMatrix(m_pGrid->Row(), ColKind, QString());
            key = 0;
        }
    });
    connect(m_pGrid, &CVSFlexGrid::BeforeEdit, this, [this](int, int col, bool& cancel) {
        // The settings column opens the module's dialog; its text is no input.
        if (col == ColSetting || m_bSkipEdit)
            cancel = true;
        m_bSkipEdit = false;
    });
    connect(m_pGrid, &CVSFlexGrid::CellButtonClick, this, [this](int row, int) { OpenModule(row); });
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, [this] {
        const int row = m_pGrid->Row();
        if (row < 1 || !GetRowModule(row))
            return;
        m_bSkipEdit = true;
        // The flag normally ends with the next BeforeEdit; should none come, the timer clears it
        // so that a later edit is not cancelled.
        QTimer::singleShot(0, this, [this] { m_bSkipEdit = false; });
        OpenModule(row);
    });
    connect(m_pGrid, &CVSFlexGrid::EnterCell, this, [this] { SetRowSetting(m_pGrid->Row(), true); });
    ShowModules();
}

// Called with true for a row without module, as EnterCell may do, it still clears the text, since
// GetRowModule has the last word.
void CCommModalCfgPage::SetRowSetting(int row, bool hasModule) {
    if (row < 1 || row > kRows)
        return;
    if (hasModule && GetRowModule(row))
        m_pGrid->SetTextMatrix(row, ColSetting, SysText("210639"));
    else if (!GetRowModule(row))
        m_pGrid->SetTextMatrix(row, ColSetting, QString());
    // The grid shows the button in its current cell: it follows the row the person is in.
    const int current = m_pGrid->Row();
    m_pGrid->SetColComboList(ColSetting,
                             current >= 1 && GetRowModule(current) ? CVSFlexGrid::EllipsisList() : QString());
    m_pGrid->viewport()->update();
}

// m_bFilled is false during the loop because each SetTextMatrix reports a data change.
// OnKindChanged would otherwise replace the configured copies with default ones and alter m_rows
// while it is being walked.
void CCommModalCfgPage::ShowModules() {
    m_bFilled = false;
    for (const auto& [row, module] : m_rows) {
        if (row < 1 || row > kRows || module->wKind < COMM_MODAL_PROFIBUS ||
            module->wKind > COMM_MODAL_CANOPEN)
            continue;
        m_pGrid->SetTextMatrix(row, ColKind, KindName(module->wKind));
        SetRowSetting(row, true);
    }
    m_bFilled = true;
}

void CCommModalCfgPage::OnKindChanged(int row) {
    if (!m_bFilled || row < 1 || row > kRows)
        return;
    // The old copy goes first, whatever the new text is. A text that matches no kind name exactly
    // leaves the row free, and entering the same kind again starts from default settings.
    m_rows.erase(row);
    const QString text = m_pGrid->TextMatrix(row, ColKind);
    for (int kind = COMM_MODAL_PROFIBUS; kind <= COMM_MODAL_CANOPEN; ++kind) {
        if (!text.isEmpty() && text == KindName(kind)) {
            m_rows[row] = NewModule(kind);
            break;
        }
    }
    SetRowSetting(row, GetRowModule(row) != nullptr);
}

// The casts rely on wKind matching the module's actual class. Changes confirmed in a dialog go
// into the row's copy and reach the section only through OnOK.
void CCommModalCfgPage::OpenModule(int row) {
    CCommModalBase* module = row >= 1 && row <= kRows ? GetRowModule(row) : nullptr;
    if (!module)
        return;
    switch (module->wKind) {
    case COMM_MODAL_PROFIBUS: {
        CProfiBusComm dialog(static_cast<CCommProfibus*>(module));
        dialog.DoModal();
        break;
    }
    case COMM_MODAL_SERIAL: {
        CComm485Dlg dialog(static_cast<CCommSerial*>(module));
        dialog.DoModal();
        break;
    }
    case COMM_MODAL_CANOPEN: {
        LoadEdsLibrary(m_edsLibrary, CTamberlinApp::GetPublicPath());
        DialogArgs args;
        args.record = static_cast<CCommCanOpen*>(module);
        args.edsLibrary = &m_edsLibrary;
        args.mode = 0;
        OpenRegisteredDialog(kCanOpenSheetDialog, args);
        break;
    }
    default:
        break;
    }
}

// Returning false reports a refused combination; both checks come before the first change to the
// section.
bool CCommModalCfgPage::OnOK() {
    UpdateData(true);
    for (int row = 1; row <= kRows; ++row) {
        const CCommModalBase* module = GetRowModule(row);
        // A serial module must be the only one: with another module in row 3 the map holds two
        // entries and the page refuses. The size also counts copies past the fourth.
        if (module && module->wKind == COMM_MODAL_SERIAL && m_rows.size() > 1) {
            platform::MessageBoxByKey(u"210694"_qs, platform::MB_OK);
            return false;
        }
    }
    // Compares each pair once, with b always the lower row in the grid. Two modules clash when
    // both kind and wId agree; the later one is selected and the message names both rows.
    for (int a = 1; a <= kRows; ++a) {
        const CCommModalBase* first = GetRowModule(a);
        for (int b = a + 1; first && b <= kRows; ++b) {
            const CCommModalBase* second = GetRowModule(b);
            if (second && second->wKind == first->wKind && second->wId == first->wId) {
                m_pGrid->setFocus();
                m_pGrid->Select(b, ColSetting);
                platform::MessageBoxByKey(u"210690"_qs, platform::MB_OK, b, a);
                return false;
            }
        }
    }
    // Modules past the fourth are not shown; they stay as the section had them.
    std::vector<std::unique_ptr<CCommModalBase>> kept;
    // Index 4 is the fifth module. The clones have to be made before ClearAll empties the section
    // they come from.
    for (size_t i = kRows; i < m_section.Modules().size(); ++i)
        kept.push_back(m_section.Modules()[i]->Clone());
    m_section.ClearAll();
    // Free rows are skipped, so modules in rows 1 and 3 become the first and second of the
    // section. Adding clones leaves the page's own copies in place.
    for (int row = 1; row <= kRows; ++row)
        if (const CCommModalBase* module = GetRowModule(row))
            m_section.Add(module->Clone());
    for (auto& module : kept)
        m_section.Add(std::move(module));
    return true;
}
