/*
 * Adds up what the chosen extension modules draw from the 5 V and 24 V rails and shows whether the
 * main module can carry it. The constructor builds the controls without texts; OnInitDialog then
 * opens the reader on the power table, fills captions and grid and selects the first series.
 * Picking a series reloads both module lists and empties the rows. An edit in the grid reaches
 * OnCellChanged through the model's dataChanged signal, which looks the module up, fills its row
 * and ends in Totals. The grid's texts are the only store of the chosen modules, and m_bUpdates
 * mutes the handler during bulk clearing.
 */
#include "tools/ferrow/ferrowdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/languagetext.h"
#include "baslet/widgets/dialogfont.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <iterator>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void InitTableResource() {
    Q_INIT_RESOURCE(ferrow);
}

namespace ferrow {

namespace {

constexpr int kPowerSeriesIndex = 4; // the table's fifth series is the power module's
constexpr int kPictureSize = 13;
// The supply column is as wide as its longer choice.
constexpr int kColWidths[] = {800, 1600, 800, 800, 1500, 1800};
// Modules that always take their 24 V from another supply outside the power-module series.
constexpr QStringView kOwnSupplyModules[] = {u"PX-4AD",  u"PX-4DA",   u"PX-4PT",  u"PX-4TC",
                                             u"PX-4PT2", u"PX-8AD-I", u"PX-8AD-V"};

// One source shared by all dialogs, built on first use, so it can be set before any dialog exists.
CFerrowDlg::TableSource& Source() {
    static CFerrowDlg::TableSource source;
    return source;
}

// The shown form of a name: the language table's text for it, or the name itself.
QString Shown(const QString& name) {
    return g_language.GetString(name, 1);
}

// The object name is the control's id as decimal text; the caption list in OnInitDialog uses the
// same ids.
QLabel* Label(const char* id, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(id));
    return label;
}

} // namespace

// Affects only dialogs initialised afterwards, since OnInitDialog calls the source once and keeps
// the bytes.
void CFerrowDlg::SetTableSource(TableSource source) {
    Source() = std::move(source);
}

// Registers the resource itself because, being static, it can be called before any dialog was
// built. A resource that does not open gives an empty array, which OnInitDialog treats as no
// table.
QByteArray CFerrowDlg::ResourceTable() {
    InitTableResource();
    QFile file(u":/AMP_DEFINE"_qs);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CFerrowDlg::CFerrowDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    InitTableResource();
    m_within = QPixmap(u":/ferrow/bitmap132.png"_qs);
    m_over = QPixmap(u":/ferrow/bitmap133.png"_qs);
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);

    auto* top = new QHBoxLayout;
    top->addWidget(Label("1012", client));
    m_pSeries = new QComboBox(client);
    m_pSeries->setObjectName(QString::number(IDC_SERIES));
    top->addWidget(m_pSeries, 1);
    top->addWidget(Label("1016", client));
    m_pMain = new QComboBox(client);
    m_pMain->setObjectName(QString::number(IDC_MAIN));
    top->addWidget(m_pMain, 2);
    layout->addLayout(top);

    auto* extend = new QGroupBox(client);
    extend->setObjectName(QString::number(IDC_EXTEND_GROUP));
    auto* extendLayout = new QVBoxLayout(extend);
    m_pGrid = new CVSFlexGrid(extend);
    m_pGrid->setObjectName(QString::number(IDC_GRID));
    extendLayout->addWidget(m_pGrid);
    layout->addWidget(extend, 1);

    auto* result = new QGroupBox(client);
    result->setObjectName(QString::number(IDC_RESULT_GROUP));
    auto* resultLayout = new QGridLayout(result);
    // The pictures start hidden, since there is no verdict until Totals has run with a main module
    // chosen.
    auto picture = [result](int id) {
        auto* label = new QLabel(result);
        label->setObjectName(QString::number(id));
        label->setFixedSize(kPictureSize, kPictureSize);
        label->hide();
        return label;
    };
    auto* rail5 = new QLabel(u"5V/GND"_qs, result);
    auto* rail24 = new QLabel(u"24V/GND"_qs, result);
    m_pPicture5V = picture(IDC_PIC_5V);
    m_pPicture24V = picture(IDC_PIC_24V);
    m_pPicturePower = picture(IDC_PIC_POWER);
    m_pRemain = Label("1014", result);
    resultLayout->addWidget(rail5, 0, 0);
    resultLayout->addWidget(m_pPicture5V, 0, 1);
    resultLayout->addWidget(rail24, 0, 2);
    resultLayout->addWidget(m_pPicture24V, 0, 3);
    resultLayout->addWidget(Label("1019", result), 0, 4);
    resultLayout->addWidget(m_pPicturePower, 0, 5);
    resultLayout->addWidget(Label("1013", result), 1, 0, 1, 4);
    resultLayout->addWidget(m_pRemain, 1, 4, 1, 2);
    resultLayout->setColumnStretch(6, 1);
    layout->addWidget(result);

    auto* bottom = new QHBoxLayout;
    QLabel* notes = Label("1020", client);
    notes->setWordWrap(true);
    bottom->addWidget(notes, 1);
    auto* close = new QPushButton(client);
    close->setObjectName(QString::number(IDCANCEL));
    connect(close, &QPushButton::clicked, this, &CFerrowDlg::OnCancel);
    bottom->addWidget(close, 0, Qt::AlignBottom);
    layout->addLayout(bottom);

    connect(m_pSeries, &QComboBox::currentIndexChanged, this, &CFerrowDlg::OnSeriesChange);
    connect(m_pMain, &QComboBox::currentIndexChanged, this, &CFerrowDlg::Totals);
    // Only the module and the supply can be edited; the other columns hold slot numbers or results
    // of the table lookup.
    connect(m_pGrid, &CVSFlexGrid::BeforeEdit, this,
            [](int, int col, bool& cancel) { cancel = col != COL_MODULE && col != COL_SUPPLY; });
    // Emptying the module cell is enough: the change runs OnCellChanged, which clears the rest of
    // the row and recomputes the totals.
    connect(m_pGrid, &CVSFlexGrid::KeyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete && m_pGrid->Col() == COL_MODULE)
            m_pGrid->SetTextMatrix(m_pGrid->Row(), COL_MODULE, {});
    });
    // A pick from a drop-down list takes effect without leaving the cell.
    connect(m_pGrid, &CVSFlexGrid::ChangeEdit, this,
            [this] { m_pGrid->SetTextMatrix(m_pGrid->Row(), m_pGrid->Col(), m_pGrid->EditText()); });
    // The list belongs to the whole column but depends on the series, so it is set again each time
    // a supply cell is entered. The power-module series offers only the other supply.
    connect(m_pGrid, &CVSFlexGrid::EnterCell, this, [this] {
        if (m_pGrid->Col() == COL_SUPPLY && m_pGrid->Row() >= 1)
            m_pGrid->SetColComboList(COL_SUPPLY, IsPowerSeries() ? m_strOtherSupply : m_strSupplyList);
    });
    // Reports every changed cell, including those written by this class; OnCellChanged sorts out
    // which of them matter.
    connect(m_pGrid->GetModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    for (int col = topLeft.column(); col <= bottomRight.column(); ++col)
                        OnCellChanged(row, col);
            });
}

// The reader is given back through Release, not deleted. m_table is destroyed after this body, so
// its bytes outlast the reader.
CFerrowDlg::~CFerrowDlg() {
    if (m_pReader != nullptr)
        m_pReader->Release();
}

bool CFerrowDlg::OnInitDialog() {
    const QIcon icon(u":/ferrow/icon128.png"_qs);
    setWindowIcon(icon);
    m_table = Source() ? Source()() : ResourceTable();
    if (!m_table.isEmpty()) {
        // The table holds only 7-bit characters, so any code page reads it.
        m_pReader = IDobrinCreater().CreateFerrowDobrin(QString::fromLatin1(m_table));
    }
    // The dialog still opens without a reader, but its lists stay empty and no totals are
    // computed.
    if (m_pReader == nullptr)
        platform::MessageBoxByKey(u"211106"_qs, platform::MB_OK | platform::MB_ICONWARNING);

    setWindowTitle(Text("257"));
    const std::pair<const char*, const char*> texts[] = {{"1012", "258"}, {"1016", "259"}, {"1017", "260"},
                                                         {"1018", "261"}, {"1019", "262"}, {"1013", "263"},
                                                         {"1020", "264"}, {"2", "174"}};
    // The control's kind decides how its caption is set; an id without a control gives null in all
    // three casts and is passed over.
    for (const auto& [id, key] : texts) {
        QWidget* control = GetDlgItem(QString::fromLatin1(id).toInt());
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(Text(key));
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            group->setTitle(Text(key));
        else if (auto* button = qobject_cast<QPushButton*>(control))
            button->setText(Text(key));
    }
    m_pRemain->clear();
    // Must come before OnSeriesChange, which clears module rows that exist only once the grid has
    // its size.
    FillGrid();

    if (m_pReader != nullptr) {
        QStringList series;
        if (m_pReader->GetSeriesList(series)) {
            // A combo box selects its first entry by itself when it is filled, which would run
            // OnSeriesChange in the middle of the loop. The blocker holds that back, and the
            // explicit call below does the work once.
            const QSignalBlocker blocker(m_pSeries);
            for (const QString& name : series)
                m_pSeries->addItem(Shown(name));
            m_pSeries->setCurrentIndex(series.isEmpty() ? -1 : 0);
        }
        OnSeriesChange();
    }
    // The designed size, 364 by 333 dialog units.
    GetClient()->resize(DialogUnitRect(QRect(0, 0, 364, 333)).size());
    return CScrollDialog::OnInitDialog();
}

void CFerrowDlg::FillGrid() {
    // One text holds all headings, separated by bars; if it has fewer parts than there are
    // columns, the remaining headings are not written.
    const QStringList headings = Text("211107").split(u'|');
    m_pGrid->SetCols(COL_COUNT);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(0);
    // Row 0 is the heading, so 32 modules need 33 rows and the module rows run from 1 to 32.
    m_pGrid->SetRows(kModuleRows + 1);
    for (int col = 0; col < COL_COUNT && col < headings.size(); ++col)
        m_pGrid->SetTextMatrix(0, col, headings[col]);
    for (int col = 0; col < int(std::size(kColWidths)); ++col)
        m_pGrid->SetColWidth(col, kColWidths[col]);
    const QColor face = palette().color(QPalette::Button);
    for (int row = 1; row <= kModuleRows; ++row) {
        // Slots count from 0: row 1 shows 0 and row 32 shows 31.
        m_pGrid->SetTextMatrix(row, COL_SLOT, QString::number(row - 1));
        m_pGrid->SetCellBackColor(row, COL_SLOT, face);
    }
    m_pGrid->SetEditable(CVSFlexGrid::EditKbdMouse);
    // Ending and Totals compare the supply cells with these exact texts, so the cells must be
    // filled from these members and not from a text loaded elsewhere.
    m_strMainSupply = Shown(u"211110"_qs);
    m_strOtherSupply = Shown(u"211111"_qs);
    m_strSupplyList = m_strMainSupply + u'|' + m_strOtherSupply;
}

// Goes by position in the list, not by name, so a changed order of series in the table needs a
// matching kPowerSeriesIndex.
bool CFerrowDlg::IsPowerSeries() const {
    return m_pSeries->currentIndex() == kPowerSeriesIndex;
}

QString CFerrowDlg::SeriesName() const {
    return Shown(m_pSeries->currentText());
}

// The ending picks the table entry for the way the module is fed: the same module has one entry
// under its name with "_M" and another with "_E".
QString CFerrowDlg::Ending(int row) const {
    const QString supply = m_pGrid->TextMatrix(row, COL_SUPPLY);
    return supply.isEmpty() || supply == m_strMainSupply ? u"_M"_qs : u"_E"_qs;
}

void CFerrowDlg::HidePictures() {
    for (QLabel* picture : {m_pPicture5V, m_pPicture24V, m_pPicturePower})
        picture->hide();
}

void CFerrowDlg::ShowPicture(QLabel* picture, bool over) {
    picture->setPixmap(over ? m_over : m_within);
    // Keeps the verdict readable as a property, without comparing pixmaps.
    picture->setProperty("overBudget", over);
    picture->show();
}

void CFerrowDlg::OnSeriesChange() {
    const QString series = SeriesName();
    // Choosing the same series again keeps the rows already entered.
    if (series == m_strSeries)
        return;
    m_strSeries = series;
    {
        // Blocked so that dropping the old main module does not start Totals while the rows still
        // belong to the previous series.
        const QSignalBlocker blocker(m_pMain);
        m_pMain->setCurrentIndex(-1);
    }
    // Without this pause each cleared cell would run its own lookup and Totals on a half-emptied
    // grid.
    m_bUpdates = false;
    m_pGrid->SetTextRange(1, COL_MODULE, kModuleRows, COL_SUPPLY, [](int, int) { return QString(); });
    m_bUpdates = true;
    HidePictures();
    if (m_pSeries->currentIndex() < 0 || m_pReader == nullptr)
        return;
    QStringList modules;
    if (m_pReader->GetMainModuleList(series, modules)) {
        const QSignalBlocker blocker(m_pMain);
        m_pMain->clear();
        for (const QString& name : modules)
            m_pMain->addItem(Shown(name));
        // Filling the list selected its first entry; this takes it back, so the user has to choose
        // the main module before totals appear.
        m_pMain->setCurrentIndex(-1);
    }
    QStringList extend;
    if (m_pReader->GetExtendModuleList(series, extend)) {
        for (QString& name : extend)
            name = Shown(name);
        m_pGrid->SetColComboList(COL_MODULE, extend.join(u'|'));
    }
}

// Runs again for the cells it writes itself. Writes to the 5 V, 24 V and state columns stop at the
// first test, and a write to the supply takes the else branch, which writes only the 24 V column,
// so the nesting ends there.
void CFerrowDlg::OnCellChanged(int row, int col) {
    if ((col != COL_MODULE && col != COL_SUPPLY) || row == 0 || !m_bUpdates)
        return;
    QString ending = Ending(row);
    int a = 0, b = 0, c = 0, unused = 0;
    if (col == COL_MODULE) {
        QString supply = m_strMainSupply;
        // In the power-module series a row starts with the other supply, the only one its list
        // offers.
        if (IsPowerSeries()) {
            ending = u"_E"_qs;
            supply = m_strOtherSupply;
        }
        const QString module = m_pGrid->TextMatrix(row, COL_MODULE);
        if (module.isEmpty()) {
            m_pGrid->SetTextRange(row, COL_5V, row, COL_SUPPLY, [](int, int) { return QString(); });
        } else {
            const QString name = Shown(module);
            // Outside the power-module series, PX-4AD for example is looked up as PX-4AD_E and its
            // row is set to the other supply; a module not listed starts on the main supply.
            if (!IsPowerSeries() && std::find(std::begin(kOwnSupplyModules), std::end(kOwnSupplyModules),
                                              name) != std::end(kOwnSupplyModules)) {
                ending = u"_E"_qs;
                supply = m_strOtherSupply;
            }
            if (m_pReader != nullptr &&
                m_pReader->GetAmpValue(0, SeriesName(), name + ending, a, b, c, unused)) {
                m_pGrid->SetTextMatrix(row, COL_5V, QString::number(a));
                // Has to precede the supply below, whose own change replaces this figure with the
                // one that fits the supply.
                m_pGrid->SetTextMatrix(row, COL_24V, QString::number(b));
                // Writing the supply updates the 24 V column for it at once.
                m_pGrid->SetTextMatrix(row, COL_SUPPLY, supply);
                // A negative 5 V figure marks a module that supplies current instead of drawing
                // it; Totals uses the same sign.
                m_pGrid->SetTextMatrix(row, COL_STATE,
                                       g_language.GetString(a < 0 ? u"211108"_qs : u"211109"_qs, 1));
            }
        }
    } else {
        const QString module = m_pGrid->TextMatrix(row, COL_MODULE);
        if (!module.isEmpty() && m_pReader != nullptr &&
            m_pReader->GetAmpValue(0, SeriesName(), Shown(module) + ending, a, b, c, unused)) {
            // The lookup gives two 24 V figures: b counts when the main module feeds the row, c
            // when another supply does.
            const bool main = m_pGrid->TextMatrix(row, COL_SUPPLY) == m_strMainSupply;
            m_pGrid->SetTextMatrix(row, COL_24V, QString::number(main ? b : c));
        }
    }
    Totals();
}

// Walks the rows from top to bottom and keeps running sums for the current stretch of modules,
// which begins at the main module or at the last supplying module. Row order therefore matters: a
// module is charged to the nearest supply above it.
void CFerrowDlg::Totals() {
    if (m_pReader == nullptr || m_pSeries->currentIndex() < 0 || m_pMain->currentIndex() < 0)
        return;
    const QString series = SeriesName();
    int c5 = 0, c24 = 0, c3 = 0, power = 0;
    if (!m_pReader->GetAmpValue(1, series, Shown(m_pMain->currentText()), c5, c24, c3, power)) {
        // Without the main module's capacities there is no verdict to show.
        HidePictures();
        m_pRemain->clear();
        return;
    }
    int s5 = 0, s24 = 0, sp = 0;
    bool over5 = false, over24 = false, overPower = false;
    for (int row = 1; row <= kModuleRows; ++row) {
        const QString module = m_pGrid->TextMatrix(row, COL_MODULE);
        if (module.isEmpty())
            continue;
        int a = 0, b = 0, c = 0, unused = 0;
        // A module the table does not know for this series and supply adds nothing to the sums.
        if (!m_pReader->GetAmpValue(0, series, Shown(module) + Ending(row), a, b, c, unused))
            continue;
        if (a < 0) {
            // A supplying module: the rails behind it are its own, without a power limit.
            c5 = std::abs(a);
            c24 = std::abs(b);
            power = 0;
            // Only the sums restart. The three over flags stay set, so with a capacity of 300 and
            // two modules drawing 200 each, the 5 V overload above this row (400 > 300) is still
            // shown at the end.
            s5 = s24 = sp = 0;
            continue;
        }
        // In the power-module series the rows count on the 5 V rail only, so their power is just 5
        // * a.
        if (IsPowerSeries())
            b = c = 0;
        s5 += a;
        const int current = m_pGrid->TextMatrix(row, COL_SUPPLY) == m_strMainSupply ? b : c;
        s24 += current;
        // Power is volts times current on both rails: a row with a 24 V current of 50 and a 5 V
        // current of 100 adds 24 * 50 + 5 * 100 = 1700.
        sp += 24 * current + 5 * a;
        // A capacity of 0 means no limit on that rail. Using exactly the full capacity is still
        // within it.
        over5 = over5 || (c5 != 0 && s5 > c5);
        over24 = over24 || (c24 != 0 && s24 > c24);
        overPower = overPower || (power != 0 && sp > power);
    }
    // The power left over, expressed as a current at 24 V: with a limit of 7200 and 1700 used,
    // 5500 / 24 shows 229, the fraction being dropped.
    m_pRemain->setText(QString::number((power - sp) / 24));
    ShowPicture(m_pPicture5V, over5);
    ShowPicture(m_pPicture24V, over24);
    ShowPicture(m_pPicturePower, overPower);
}

} // namespace ferrow
