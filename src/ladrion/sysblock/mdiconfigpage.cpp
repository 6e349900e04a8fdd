/*
 * Edits the inverter table in a grid and turns its texts into the section's list of stations and
 * model codes per port. FillRows loads the list and derives the maker from the models, and the
 * maker in turn decides which models the model column offers. Row changes from the menu and the
 * Down key go through OnCommand. On OK, RowTexts hands the cell texts to BuildMDIConfig, which
 * either replaces the list or returns the first error found, and the page then shows that error
 * and stays open.
 */
#include "ladrion/sysblock/mdiconfigpage.h"

#include "ladrion/shell/framemenus.h"
#include "ladrion/shell/menus.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <cmath>

namespace {

struct ModelEntry {
    const char* name;
    quint16 code;
};
// Both lookups scan this table, so names and codes must each stay unique; 0 must stay unused
// because it stands for an unknown model.
constexpr ModelEntry kModels[] = {{"VA1000", 1}, {"VA2000", 2}, {"VS", 3},      {"VB100", 17}, {"VB190", 18},
                                  {"VG300", 19}, {"VB180", 20}, {"VF100A", 21}, {"VP200", 32}};
constexpr int kColumnTwips = 1500;

const QString kCom1 = QStringLiteral("COM1");
const QString kPortList = QStringLiteral("COM1|COM2");

MDIRowError Refuse(int row, int col, const char* key, std::vector<int> numbers) {
    return MDIRowError{row, col, key, std::move(numbers)};
}

} // namespace

quint16 MDIModelCode(const QString& model) {
    for (const ModelEntry& entry : kModels)
        if (model == QLatin1String(entry.name))
            return entry.code;
    return 0;
}

QString MDIModelName(quint16 code) {
    for (const ModelEntry& entry : kModels)
        if (code == entry.code)
            return QString::fromLatin1(entry.name);
    return {};
}

// The position in this list is the maker index, so the order must match the entries added to the
// maker combo box.
const QStringList& MDIMakerModels() {
    static const QStringList lists{u"VB100|VB180|VB190|VG300|VF100A|VP200"_qs, u"VA1000|VA2000|VS"_qs};
    return lists;
}

int MDIMakerOf(const QString& model) {
    // The list is split before the search so that whole names are compared, not parts of them.
    for (int maker = 0; maker < MDIMakerModels().size(); ++maker)
        if (!model.isEmpty() && MDIMakerModels()[maker].split(u'|').contains(model))
            return maker;
    return -1;
}

// Cell checks come first, row by row, then repeated stations, then the limit per port. The
// caller's list is touched only after all of them pass.
std::optional<MDIRowError> BuildMDIConfig(const std::vector<MDIRowText>& rows, int maker,
                                          CMDIConfigList& list) {
    const QStringList makerModels =
        maker >= 0 && maker < MDIMakerModels().size() ? MDIMakerModels()[maker].split(u'|') : QStringList();
    std::vector<QString> stations(rows.size());
    std::vector<int> numbers(rows.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const MDIRowText& text = rows[i];
        const int row = int(i) + 1;
        stations[i] = text.station.trimmed();
        // A wholly blank row is skipped, and its empty station text marks it as unused for the
        // later loops.
        if (stations[i].isEmpty() && text.model.isEmpty() && text.port.isEmpty())
            continue;
        if (stations[i].isEmpty())
            return Refuse(row, 0, "210685", {row});
        double value = 0;
        // Fractions are cut before the range check, so 247.9 is accepted as 247 while 0.5 becomes
        // 0 and is refused.
        if (!IsNumberString(stations[i], value) || std::trunc(value) < 1 || std::trunc(value) > 247)
            return Refuse(row, 0, "210687", {row, 1, 247});
        numbers[i] = int(std::trunc(value));
        if (text.model.isEmpty())
            return Refuse(row, 1, "210686", {row});
        // The model cell may still hold a name from a previously chosen maker, so it is checked
        // again here. Without a chosen maker this check is skipped.
        if (maker >= 0 && !makerModels.contains(text.model))
            return Refuse(row, 1, "210801", {row});
        if (text.port.isEmpty())
            return Refuse(row, 2, "210695", {row});
    }
    // A station may appear on both ports. Equal trimmed station texts on the same port are
    // refused, pointing at the later row and naming both.
    for (size_t a = 0; a < rows.size(); ++a)
        for (size_t b = a + 1; b < rows.size(); ++b)
            if (!stations[a].isEmpty() && stations[a] == stations[b] && rows[a].port == rows[b].port)
                return Refuse(int(b) + 1, 0, "210696", {int(a) + 1, int(b) + 1});

    // A separate list gathers the entries, so a refusal below leaves the caller's list intact.
    CMDIConfigList built;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!stations[i].isEmpty())
            built.AddItem(rows[i].port == kCom1 ? 1 : 2, quint16(numbers[i]), MDIModelCode(rows[i].model));
    // This error concerns no single row, so row 0 and column -1 keep OnOK from selecting a cell.
    if (built.byCom1Count > CMDIConfigPage::kMaxPerPort || built.byCom2Count > CMDIConfigPage::kMaxPerPort)
        return Refuse(0, -1, "210353", {CMDIConfigPage::kMaxPerPort});
    list.ReleaseAll();
    // The entries are copied by position: the first byCom1Count belong to COM1 and the rest to
    // COM2, the same rule FillRows uses.
    for (size_t i = 0; i < built.Items().size(); ++i)
        list.AddItem(i < built.byCom1Count ? 1 : 2, built.Items()[i]->wStation, built.Items()[i]->wType);
    return std::nullopt;
}

CMDIConfigPage::CMDIConfigPage(const CDataManageCenter&, CMDIConfigList& section)
    : CPropertyPage(SysText("445")), m_section(section) {}

void CMDIConfigPage::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(WithControlId(new QLabel(SysText("446"), this), IDC_LABEL));
    m_pMaker = WithControlId(new QComboBox(this), IDC_MAKER);
    m_pMaker->addItems({SysText("3970011"), SysText("3970012")});
    m_pMaker->setCurrentIndex(-1);
    m_pMaker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    top->addWidget(m_pMaker);
    top->addStretch();
    layout->addLayout(top);
    m_pGrid = WithControlId(new CVSFlexGrid(this), IDC_GRID);
    layout->addWidget(m_pGrid, 1);

    m_pGrid->SetRows(1);
    m_pGrid->SetColumnHeaders(SysText("210684"));
    m_pGrid->SetCols(3);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(0);
    m_pGrid->SetColWidth(ColStation, kColumnTwips);
    m_pGrid->SetColWidth(ColModel, kColumnTwips);
    m_pGrid->SetColComboList(ColPort, kPortList);
    m_pGrid->SetEditable(CVSFlexGrid::EditKbdMouse);
    m_pGrid->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(m_pMaker, &QComboBox::currentIndexChanged, this, &CMDIConfigPage::OnMakerChanged);
    // Delete empties the selected cells but keeps their rows, and never reaches into the header.
    // Down on the last row appends a new one and restores the column.
    connect(m_pGrid, &CVSFlexGrid::KeyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete) {
            const int top = qMax(1, qMin(m_pGrid->Row(), m_pGrid->RowSel()));
            const int bottom = qMax(m_pGrid->Row(), m_pGrid->RowSel());
            const int left = qMin(m_pGrid->Col(), m_pGrid->ColSel());
            const int right = qMax(m_pGrid->Col(), m_pGrid->ColSel());
            for (int row = top; row <= bottom; ++row)
                for (int col = qMax(0, left); col <= right; ++col)
                    m_pGrid->SetTextMatrix(row, col, QString());
            key = 0;
        } else if (key == Qt::Key_Down && m_pGrid->Row() == m_pGrid->Rows() - 1) {
            const int col = m_pGrid->Col();
            OnCommand(ID_ROW_APPEND);
            m_pGrid->SetCol(col);
        }
    });
    connect(m_pGrid, &CVSFlexGrid::MouseDown, this, [this](int button, int, int, int) {
        const int row = m_pGrid->MouseRow();
        const int col = m_pGrid->MouseCol();
        if (!(button & 2) || row < 1 || col < 0)
            return;
        // A press outside the selection moves it to the cell under the mouse, so that the menu
        // commands act there; a press inside keeps a selection of several rows.
        const bool inside = row >= qMin(m_pGrid->Row(), m_pGrid->RowSel()) &&
                            row <= qMax(m_pGrid->Row(), m_pGrid->RowSel()) &&
                            col >= qMin(m_pGrid->Col(), m_pGrid->ColSel()) &&
                            col <= qMax(m_pGrid->Col(), m_pGrid->ColSel());
        if (!inside) {
            m_pGrid->Select(row, col);
            m_pGrid->ShowCell(row, col);
        }
    });
    connect(m_pGrid, &QWidget::customContextMenuRequested, this, &CMDIConfigPage::ShowContextMenu);
    FillRows();
}

void CMDIConfigPage::FillRows() {
    const auto& items = m_section.Items();
    // An empty section still gets five blank rows below the header to type into.
    m_pGrid->SetRows(items.empty() ? 6 : int(items.size()) + 1);
    int maker = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const int row = int(i) + 1;
        const QString model = MDIModelName(items[i]->wType);
        m_pGrid->SetTextMatrix(row, ColStation, QString::number(items[i]->wStation));
        m_pGrid->SetTextMatrix(row, ColModel, model);
        m_pGrid->SetTextMatrix(row, ColPort, i < m_section.byCom1Count ? kCom1 : u"COM2"_qs);
        // The first entry whose model belongs to a maker decides; unknown codes have an empty name
        // and are passed over.
        if (maker < 0)
            maker = MDIMakerOf(model);
    }
    m_pMaker->setCurrentIndex(maker);
    // Called directly because the combo box emits no signal when its index stays the same, as with
    // -1 for an empty section.
    OnMakerChanged(maker);
}

// Only the choices offered change; models already in the cells stay and are checked on OK.
void CMDIConfigPage::OnMakerChanged(int maker) {
    m_pGrid->SetColComboList(ColModel, maker >= 0 && maker < MDIMakerModels().size() ? MDIMakerModels()[maker]
                                                                                     : QString());
}

bool CMDIConfigPage::RoomForRow() const {
    // The header counts as a row, so 61 rows hold 60 inverters, which is 30 for each of the two
    // ports.
    if (m_pGrid->Rows() <= kMaxRows - 1)
        return true;
    platform::MessageBoxByKey(u"210688"_qs, platform::MB_OK);
    return false;
}

void CMDIConfigPage::OnCommand(int command) {
    switch (command) {
    case ID_ROW_APPEND:
        if (RoomForRow())
            m_pGrid->InsertRow(m_pGrid->Rows());
        break;
    case ID_ROW_INSERT:
        // With rows 2 to 4 selected the new row goes in at index 4; the lower bound of 1 protects
        // the header.
        if (RoomForRow())
            m_pGrid->InsertRow(qMax(1, qMax(m_pGrid->Row(), m_pGrid->RowSel())));
        break;
    case ID_ROW_DELETE: {
        const int top = qMax(1, qMin(m_pGrid->Row(), m_pGrid->RowSel()));
        const int bottom = qMax(m_pGrid->Row(), m_pGrid->RowSel());
        // Removing from the bottom up keeps the indexes of the remaining rows valid.
        for (int row = bottom; row >= top; --row)
            m_pGrid->RemoveRow(row);
        break;
    }
    default:
        break;
    }
}

QMenu* CMDIConfigPage::BuildContextMenu() {
    if (!HasMenuItems(framemenu::kRowEditMenu))
        RegisterRowEditMenu();
    // The page owns the loaded menu, so a popup obtained from an earlier call must not be used
    // after the next one.
    m_pMenu = LoadMenu(framemenu::kRowEditMenu);
    return GetTemplatePopupMenu(m_pMenu.get());
}

void CMDIConfigPage::ShowContextMenu(const QPoint& position) {
    QMenu* popup = BuildContextMenu();
    if (!popup)
        return;
    ContextMenuCommands commands;
    commands.isEnabled = [](int command) {
        return command == ID_ROW_INSERT || command == ID_ROW_DELETE || command == ID_ROW_APPEND;
    };
    commands.run = [this](int command) { OnCommand(command); };
    TrackContextMenu(*popup, m_pGrid->viewport()->mapToGlobal(position), this, commands);
}

std::vector<MDIRowText> CMDIConfigPage::RowTexts() const {
    std::vector<MDIRowText> rows;
    // Blank rows are kept, because BuildMDIConfig derives the grid row from the position in this
    // list.
    for (int row = 1; row < m_pGrid->Rows(); ++row)
        rows.push_back({m_pGrid->TextMatrix(row, ColStation), m_pGrid->TextMatrix(row, ColModel),
                        m_pGrid->TextMatrix(row, ColPort)});
    return rows;
}

bool CMDIConfigPage::OnOK() {
    UpdateData(true);
    const std::optional<MDIRowError> error = BuildMDIConfig(RowTexts(), m_pMaker->currentIndex(), m_section);
    if (!error)
        return true;
    // The offending cell is selected before the message appears, so the user sees it while
    // reading.
    if (error->row >= 1 && error->col >= 0) {
        m_pGrid->setFocus();
        m_pGrid->Select(error->row, error->col);
        m_pGrid->ShowCell(error->row, error->col);
    }
    const QString key = QString::fromLatin1(error->key);
    const std::vector<int>& n = error->numbers;
    // The count of numbers decides how many arguments the message receives.
    switch (n.size()) {
    case 1:
        platform::MessageBoxByKey(key, platform::MB_OK, n[0]);
        break;
    case 2:
        platform::MessageBoxByKey(key, platform::MB_OK, n[0], n[1]);
        break;
    case 3:
        platform::MessageBoxByKey(key, platform::MB_OK, n[0], n[1], n[2]);
        break;
    default:
        platform::MessageBoxByKey(key, platform::MB_OK);
        break;
    }
    return false;
}
