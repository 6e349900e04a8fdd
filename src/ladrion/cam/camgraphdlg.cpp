// The table side of the cam graph dialog: construction, the grid and its editing rules, the lengths and OK.
// Segments and charts are in camgraphchart.cpp, the chart mouse in camgraphmouse.cpp, the text file and the
// push-rod table in camgraphfile.cpp.
#include "ladrion/cam/camgraphdlg.h"

#include "ladrion/cam/camcommon.h"
#include "ladrion/cam/camcsv.h"
#include "ladrion/cam/campictures.h"
#include "ladrion/cam/stgrid.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/texthelpers.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace {

// The C library's reading: the longest number at the start, 0 when there is none.
double Number(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::strtod(bytes.constData(), nullptr);
}

// Reading stops at the first non-digit, so "12.9" gives 12. OnValidateEdit uses this to compare
// pulse masters as integers, without going through a double.
qlonglong Whole(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::strtoll(bytes.constData(), nullptr, 10);
}

// Two decimals in either unit. The cell keeps only this text, so a slope of 1/3 becomes 0.33 for
// everything that reads the cell later.
QString Speed(double value) {
    return QString::asprintf("%.2f", value);
}

} // namespace

// Creates and wires the controls only; texts, grid columns and values are set in OnInitDialog. The
// dialog holds the cam by reference, so the record has to outlive it.
CCamGraphDlg::CCamGraphDlg(CCamSetting5& cam, QWidget* parent) : CScrollDialog(IDD, parent), m_cam(cam) {
    m_bResizable = true;
    QWidget* client = GetClient();
    auto* layout = new QHBoxLayout(client);
    auto* left = new QVBoxLayout;
    auto* kinds = new QHBoxLayout;
    // Radio buttons with the same parent exclude each other. The group keeps the three kinds apart
    // from the two unit buttons, which are also children of the client; without it, checking a
    // unit would clear the kind.
    auto* kindGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        // Counts on the three kind ids being consecutive: 1680, 1681, 1682.
        m_pKinds[i] = WithControlId(new QRadioButton(client), IDC_KIND_TABLE + i);
        kinds->addWidget(m_pKinds[i]);
        kindGroup->addButton(m_pKinds[i]);
    }
    kinds->addStretch();
    left->addLayout(kinds);
    auto* unit = new QHBoxLayout;
    m_pUnitLabel = WithControlId(new QLabel(client), IDC_UNIT_LABEL);
    m_pPulses = WithControlId(new QRadioButton(client), IDC_PULSES);
    m_pMillimetres = WithControlId(new QRadioButton(client), IDC_MILLIMETRES);
    unit->addWidget(m_pUnitLabel);
    unit->addWidget(m_pPulses);
    unit->addWidget(m_pMillimetres);
    unit->addStretch();
    left->addLayout(unit);
    auto* values = new QGridLayout;
    values->addWidget(WithControlId(new QLabel(client), IDC_MASTER_LABEL), 0, 0);
    m_pMasterLength = WithControlId(new QLineEdit(client), IDC_MASTER_LENGTH);
    values->addWidget(m_pMasterLength, 0, 1);
    m_pMasterHint = WithControlId(new QLabel(client), IDC_MASTER_HINT);
    values->addWidget(m_pMasterHint, 0, 2);
    values->addWidget(WithControlId(new QLabel(client), IDC_SLAVE_LABEL), 1, 0);
    m_pSlaveLower = WithControlId(new QLineEdit(client), IDC_SLAVE_LOWER);
    m_pSlaveUpper = WithControlId(new QLineEdit(client), IDC_SLAVE_UPPER);
    values->addWidget(m_pSlaveLower, 1, 1);
    values->addWidget(m_pSlaveUpper, 1, 2);
    m_pSlaveHint = WithControlId(new QLabel(client), IDC_SLAVE_HINT);
    values->addWidget(m_pSlaveHint, 2, 1, 1, 2);
    left->addLayout(values);
    m_pGrid = WithControlId(new CVSFlexGrid(client), IDC_GRID);
    m_pGrid->setMinimumWidth(420);
    left->addWidget(m_pGrid, 1);
    auto* buttons = new QHBoxLayout;
    for (const auto& [id, key] : {std::pair{int(IDC_EXPORT), "200151"}, std::pair{int(IDC_IMPORT), "200150"},
                                  std::pair{int(IDC_PUSH_RODS), "640"}}) {
        auto* button = WithControlId(new QPushButton(CamText(key), client), id);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    left->addLayout(buttons);
    left->addLayout(MakeOkCancelRow(this, client));
    layout->addLayout(left, 0);
    auto* charts = new QVBoxLayout;
    for (int c = 0; c < 3; ++c) {
        // Same scheme as the kinds: 1691 to 1693 must stay in the order position, speed,
        // acceleration, because the accessors pick the charts by index.
        m_charts[c] = WithControlId(new CSTGrid(client), IDC_POSITION_CHART + c);
        m_charts[c]->setMinimumSize(560, 190);
        charts->addWidget(m_charts[c], 1);
    }
    // The stretch of 1 here against 0 for the left side gives extra width to the charts.
    layout->addLayout(charts, 1);
    client->resize(1100, 660);

    connect(static_cast<QPushButton*>(GetDlgItem(IDC_EXPORT)), &QPushButton::clicked, this,
            [this] { ExportFile(); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_IMPORT)), &QPushButton::clicked, this,
            [this] { ImportFile(); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_PUSH_RODS)), &QPushButton::clicked, this,
            [this] { OnPushRods(); });
    // editingFinished comes on Enter and also on loss of focus, so a commit can run twice for one
    // entry. The commit methods return early when the text is the one already accepted.
    connect(m_pMasterLength, &QLineEdit::editingFinished, this, [this] { CommitMasterLength(); });
    connect(m_pSlaveLower, &QLineEdit::editingFinished, this, [this] { CommitSlave(false); });
    connect(m_pSlaveUpper, &QLineEdit::editingFinished, this, [this] { CommitSlave(true); });
    for (QLineEdit* edit : {m_pMasterLength, m_pSlaveLower, m_pSlaveUpper})
        edit->installEventFilter(this);
    // The first two handlers answer through their cancel reference; the third brings the
    // neighbouring rows and the segments up to date.
    connect(m_pGrid, &CVSFlexGrid::BeforeEdit, this, &CCamGraphDlg::OnBeforeEdit);
    connect(m_pGrid, &CVSFlexGrid::ValidateEdit, this, &CCamGraphDlg::OnValidateEdit);
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CCamGraphDlg::OnAfterEdit);
    connect(m_pGrid, &CVSFlexGrid::Click, this, &CCamGraphDlg::OnGridClick);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, &CCamGraphDlg::OnGridDblClick);
    // With this policy Qt emits customContextMenuRequested instead of calling the chart's own
    // context menu handler. Only the position chart has the menu.
    m_charts[0]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_charts[0], &QWidget::customContextMenuRequested, this, &CCamGraphDlg::OnContextMenu);
}

// The listeners are members and die before the charts, which are child widgets deleted later by
// the QWidget destructor. Detaching them first leaves no chart with a pointer to a dead listener.
CCamGraphDlg::~CCamGraphDlg() {
    for (CSTGrid* chart : m_charts)
        chart->SetMouseListener(nullptr);
}

// The order matters: m_nUnit must be set before the first FormatValue, and m_shapes before
// FillTable turns shape numbers into text.
bool CCamGraphDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(CamText("210836"));
    const char* kindKeys[] = {"200236", "200237", "200238"};
    for (int i = 0; i < 3; ++i) {
        m_pKinds[i]->setText(g_StrTrimBracket(CamText(kindKeys[i])));
        // Only the first kind can be chosen; the other two are shown disabled.
        m_pKinds[i]->setEnabled(i == 0);
    }
    m_pKinds[0]->setChecked(true);
    m_pUnitLabel->setText(CamText("632"));
    m_pPulses->setText(CamText("61138"));
    m_pMillimetres->setText(CamText("633"));
    // The unit is told by the file alone: its row stays hidden.
    for (QWidget* control : {static_cast<QWidget*>(m_pUnitLabel), static_cast<QWidget*>(m_pPulses),
                             static_cast<QWidget*>(m_pMillimetres)})
        control->setVisible(false);
    static_cast<QLabel*>(GetDlgItem(IDC_MASTER_LABEL))->setText(CamText("636"));
    // Enter commits a length box rather than pressing OK.
    for (const auto& [id, key] : {std::pair{int(IDOK), "62"}, std::pair{int(IDCANCEL), "63"}}) {
        auto* button = static_cast<QPushButton*>(GetDlgItem(id));
        button->setText(CamText(key));
        button->setAutoDefault(false);
    }
    static_cast<QLabel*>(GetDlgItem(IDC_SLAVE_LABEL))->setText(CamText("639"));
    m_insertPicture = CamInsertPicture();
    m_deletePicture = CamDeletePicture();

    m_nUnit = 0;
    SetUnitTexts();
    // The kept strings start equal to the box texts, so the commit methods do nothing until the
    // user changes a box.
    m_strMasterLength = FormatValue(m_cam.general.dMasterLength);
    m_strSlaveLower = FormatValue(m_cam.general.dSlaveLower);
    m_strSlaveUpper = FormatValue(m_cam.general.dSlaveUpper);
    m_pMasterLength->setText(m_strMasterLength);
    m_pSlaveLower->setText(m_strSlaveLower);
    m_pSlaveUpper->setText(m_strSlaveUpper);

    m_pGrid->SetColumnHeaders(CamText("3987000"));
    m_pGrid->SetCols(COL_COUNT);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(1);
    m_pGrid->SetEditable(CVSFlexGrid::EditKbdMouse);
    const int widths[COL_EMPTY] = {400, 1000, 1000, 800, 900, 650};
    for (int c = 0; c < COL_DELETE; ++c)
        m_pGrid->SetColWidth(c, widths[c]);
    // The older models know the line and the quintic only.
    m_shapes = CamText("210838").split(u'|').mid(0, 2);
    // The position in this list is the shape number: IsLine tests for 0 and IsCurve for 1. The
    // fallback guarantees both entries when the text resource has fewer than two parts.
    if (m_shapes.size() < 2)
        m_shapes = QStringList{u"Line"_qs, u"Curve5"_qs};
    m_pGrid->SetColComboList(COL_SHAPE, m_shapes.join(u'|'));
    FillTable(m_cam.general.lines);

    SetupCharts();
    ApplySlaveRange();
    RebuildSegments();
    return true;
}

// Pulses are cut toward zero, not rounded: 12.9 gives "12" and -12.9 gives "-12". Since cells are
// read back from their text, this also sets the precision of later calculations.
QString CCamGraphDlg::FormatValue(double value) const {
    if (m_nUnit == 1)
        return QString::asprintf("%.2f", value);
    return QString::number(qlonglong(std::trunc(value)));
}

// The hints only display the ranges; the tests are made by CamMasterLengthInRange and
// CamSlaveInRange, so a changed limit has to be changed in both places.
void CCamGraphDlg::SetUnitTexts() {
    m_pPulses->setChecked(m_nUnit == 0);
    m_pMillimetres->setChecked(m_nUnit == 1);
    m_pMasterHint->setText(m_nUnit == 1 ? u"(0 -- 100000)"_qs : u"(0 -- 4294967295)"_qs);
    m_pSlaveHint->setText(m_nUnit == 1 ? u"(-100000 -- 100000)"_qs : u"(-2147483648 -- 2147483647)"_qs);
}

// Leaves out the header row. Points therefore sit in grid rows 1 to Rows(), and row 0 is never a
// point.
int CCamGraphDlg::Rows() const {
    return m_pGrid->Rows() - 1;
}

double CCamGraphDlg::Cell(int row, int col) const {
    return Number(m_pGrid->TextMatrix(row, col));
}

// An index outside the list takes the nearest shape: with two shapes, 7 becomes 1. The test for an
// empty list must come first, as std::clamp needs an upper bound not below the lower one.
QString CCamGraphDlg::ShapeText(int index) const {
    if (m_shapes.isEmpty())
        return {};
    return m_shapes.value(std::clamp(index, 0, int(m_shapes.size()) - 1));
}

// The size of the list means "not found". For such a text neither IsLine nor IsCurve holds, and
// OnValidateEdit refuses it.
int CCamGraphDlg::ShapeIndex(const QString& text) const {
    for (int i = 0; i < m_shapes.size(); ++i)
        if (m_shapes[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return int(m_shapes.size());
}

int CCamGraphDlg::ShapeOf(int row) const {
    return ShapeIndex(m_pGrid->TextMatrix(row, COL_SHAPE));
}

// Slave change per master unit from the point above to this one: from (100, 50) to (300, 150) it
// is 0.5. Needs row 2 or later, since row 1 would be measured against the header. Equal masters
// give 0 instead of a division by zero.
double CCamGraphDlg::Slope(int row) const {
    const double run = Cell(row, COL_MASTER) - Cell(row - 1, COL_MASTER);
    return run != 0 ? (Cell(row, COL_SLAVE) - Cell(row - 1, COL_SLAVE)) / run : 0;
}

void CCamGraphDlg::WriteSpeed(int row, double speed) {
    m_pGrid->SetTextMatrix(row, COL_SPEED, Speed(speed));
}

void CCamGraphDlg::FillTable(const std::vector<tagCamLine>& lines) {
    m_pGrid->SetRows(int(lines.size()) + 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = int(i) + 1;
        m_pGrid->SetTextMatrix(row, COL_MASTER, FormatValue(lines[i].dMaster));
        m_pGrid->SetTextMatrix(row, COL_SLAVE, FormatValue(lines[i].dSlave));
        WriteSpeed(row, lines[i].dSlope);
        m_pGrid->SetTextMatrix(row, COL_SHAPE, ShapeText(lines[i].byShape));
    }
    // Icons and grey cells depend on which row is last, so this comes after the rows are set.
    DecorateRows();
}

// Grey marks the cells OnBeforeEdit refuses, so the two must change together. With four points,
// rows 2 to 4 get the insert icon and rows 2 and 3 the delete icon.
void CCamGraphDlg::DecorateRows() {
    const int n = Rows();
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    const QColor text = QApplication::palette().color(QPalette::Active, QPalette::Text);
    for (int row = 1; row <= n; ++row) {
        m_pGrid->SetTextMatrix(row, COL_NO, QString::number(row));
        // The empty pixmap also clears an icon left from when the row had another place in the
        // table.
        m_pGrid->SetCellPicture(row, COL_INSERT, row >= 2 ? m_insertPicture : QPixmap());
        m_pGrid->SetCellPicture(row, COL_DELETE, row >= 2 && row < n ? m_deletePicture : QPixmap());
        m_pGrid->SetCellPictureAlignment(row, COL_INSERT, Qt::AlignCenter);
        m_pGrid->SetCellPictureAlignment(row, COL_DELETE, Qt::AlignCenter);
        m_pGrid->SetCellForeColor(row, COL_MASTER, row == 1 || row == n ? grey : text);
        m_pGrid->SetCellForeColor(row, COL_SLAVE, row == 1 ? grey : text);
    }
}

// The first point keeps its master and slave, and the last master follows the master length
// through CommitMasterLength. The speed and shape of these rows stay editable.
void CCamGraphDlg::OnBeforeEdit(int row, int col, bool& cancel) {
    const int n = Rows();
    if (row < 1 || row > n || col < COL_MASTER || col > COL_SHAPE)
        cancel = true;
    else if (row == 1 && (col == COL_MASTER || col == COL_SLAVE))
        cancel = true;
    else if (row == n && col == COL_MASTER)
        cancel = true;
}

void CCamGraphDlg::OnGridDblClick() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    if (row >= 1 && col >= COL_MASTER && col <= COL_SPEED)
        m_pGrid->EditCell();
}

void CCamGraphDlg::OnValidateEdit(int row, int col, bool& cancel) {
    const QString text = m_pGrid->EditText();
    if (col == COL_SHAPE) {
        if (ShapeIndex(text) >= m_shapes.size()) {
            platform::MessageBoxByKey(u"3987002"_qs, platform::MB_OK | platform::MB_ICONWARNING, text);
            cancel = true;
        }
        return;
    }
    // Slave and speed texts pass unchecked. Only an inner row's master is compared, so a row above
    // and a row below exist.
    if (col != COL_MASTER || row <= 1 || row >= Rows())
        return;
    const QString above = m_pGrid->TextMatrix(row - 1, COL_MASTER);
    const QString below = m_pGrid->TextMatrix(row + 1, COL_MASTER);
    // Strictly between the neighbours, which keeps the masters ascending. Pulses are compared as
    // whole numbers because FormatValue will cut them: between 100 and 102, "100.5" counts as 100
    // and is refused.
    const bool between = m_nUnit == 0 ? Whole(above) < Whole(text) && Whole(text) < Whole(below)
                                      : Number(above) < Number(text) && Number(text) < Number(below);
    if (!between) {
        CamWarn("210845");
        cancel = true;
    }
}

void CCamGraphDlg::OnAfterEdit(int row, int col) {
    AfterEditRules(row, col);
}

bool CCamGraphDlg::LineSlopeBack(int row) {
    if (row <= 1 || !IsLine(row))
        return false;
    WriteSpeed(row, Slope(row));
    return MeetCurveBefore(row);
}

// Copies the text rather than a number, so both cells show the same speed. Needs row 2 or later.
bool CCamGraphDlg::MeetCurveBefore(int row) {
    if (!IsCurve(row - 1))
        return false;
    m_pGrid->SetTextMatrix(row - 1, COL_SPEED, m_pGrid->TextMatrix(row, COL_SPEED));
    return true;
}

// Brings the neighbours into line with an edited cell. A line's speed is its slope, so moving a
// point can change the speed in its own row and in the next; a curve's speed is the user's to
// enter.
void CCamGraphDlg::AfterEditRules(int row, int col) {
    const int n = Rows();
    if (row < 1 || row > n)
        return;
    // The rows whose cells change besides the edited one.
    bool before = false;
    bool after = false;
    if (col == COL_MASTER || col == COL_SLAVE) {
        // Rewrites the typed text in the unit's format before any slope is computed from it.
        m_pGrid->SetTextMatrix(row, col, FormatValue(Cell(row, col)));
        before = LineSlopeBack(row);
        // The next line starts at this point. With points (0, 0), (100, 50), (200, 150) joined by
        // lines, changing the 50 to 80 gives speeds 0.80 and 0.70.
        if (row < n && IsLine(row + 1)) {
            WriteSpeed(row + 1, Slope(row + 1));
            after = true;
            // The curve this may change is the edited row itself, which is derived below anyway,
            // so the result is not needed.
            MeetCurveBefore(row + 1);
        }
    } else if (col == COL_SPEED) {
        WriteSpeed(row, Cell(row, COL_SPEED));
        if (row > 1 && IsLine(row)) {
            // A speed typed for a line moves its end point: from (100, 50) to master 300 at 0.5,
            // the slave becomes 50 + 200 * 0.5 = 150.
            const double slave = Cell(row - 1, COL_SLAVE) +
                                 (Cell(row, COL_MASTER) - Cell(row - 1, COL_MASTER)) * Cell(row, COL_SPEED);
            m_pGrid->SetTextMatrix(row, COL_SLAVE, FormatValue(slave));
            before = MeetCurveBefore(row);
        }
        if (row < n && IsLine(row + 1)) {
            WriteSpeed(row + 1, Slope(row + 1));
            after = true;
        }
    } else if (col == COL_SHAPE) {
        // A row turned into a line gets its slope as speed; one turned into a curve keeps the
        // speed it had.
        before = LineSlopeBack(row);
    } else {
        return;
    }
    // Unchanged neighbours are passed as the row itself, so DeriveRows may get duplicates such as
    // {5, 5, 5}.
    DeriveRows({before ? row - 1 : row, row, after ? row + 1 : row});
}

bool CCamGraphDlg::eventFilter(QObject* watched, QEvent* event) {
    // Enter in a length box commits it instead of pressing OK.
    const QObject* const fields[3] = {m_pMasterLength, m_pSlaveLower, m_pSlaveUpper};
    // The callback gets the position in the fields array, so that order must hold: 0 is the master
    // length, 1 the lower and 2 the upper slave limit.
    if (CamCommitOnEnter(watched, event, fields, [this](int field) {
            if (field == 0)
                CommitMasterLength();
            else
                CommitSlave(field == 2);
        }))
        return true;
    return CScrollDialog::eventFilter(watched, event);
}

// False means the entry was refused and the last accepted text is back in the box; OnOK then stays
// open.
bool CCamGraphDlg::CommitMasterLength() {
    const QString text = m_pMasterLength->text();
    if (text == m_strMasterLength)
        return true;
    // The text is restored before the warning: the message box takes the focus, which can fire
    // editingFinished again, and that call then finds the accepted text and returns.
    auto refuse = [this](const char* key) {
        m_pMasterLength->setText(m_strMasterLength);
        if (key)
            CamWarn(key);
        return false;
    };
    const double length = Number(text);
    if (!CamMasterLengthInRange(length, m_nUnit == 1, false))
        return refuse("210839");
    const int n = Rows();
    // The last row is left out because it may move to the new length. With masters 0, 100, 200,
    // 360, a length of 150 is refused because of the 200, while 300 only asks whether to pull the
    // 360 back.
    for (int row = 1; row < n; ++row)
        if (Cell(row, COL_MASTER) > length)
            return refuse("210841");
    // Answering no restores the old length without a further warning, hence the null key.
    if (n >= 1 && Cell(n, COL_MASTER) > length &&
        platform::MessageBoxByKey(u"210842"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES)
        return refuse(nullptr);
    m_strMasterLength = text;
    SetMasterAxes(length);
    // A single row is the first point as well, whose master stays fixed.
    if (n >= 2) {
        m_pGrid->SetTextMatrix(n, COL_MASTER, FormatValue(length));
        LineSlopeBack(n);
        // Row n - 1 is included whether or not its speed changed, so LineSlopeBack's result is not
        // needed.
        DeriveRows({n - 1, n});
    }
    return true;
}

bool CCamGraphDlg::CommitSlave(bool upper) {
    QLineEdit* edit = upper ? m_pSlaveUpper : m_pSlaveLower;
    QString& kept = upper ? m_strSlaveUpper : m_strSlaveLower;
    const QString text = edit->text();
    if (text == kept)
        return true;
    const double value = Number(text);
    if (!CamSlaveInRange(value, m_nUnit == 1, false)) {
        edit->setText(kept);
        CamWarn("210840");
        return false;
    }
    // The new value is paired with the other limit's accepted text, not with what its box may hold
    // uncommitted.
    const double lower = upper ? Number(m_strSlaveLower) : value;
    const double higher = upper ? value : Number(m_strSlaveUpper);
    // Equal limits are refused too. Written as a negation, the test also fails for NaN, which
    // strtod can return.
    if (!(higher > lower)) {
        edit->setText(kept);
        CamWarn("210843");
        return false;
    }
    // kept refers to the member for the chosen limit, so this updates the accepted text that
    // ApplySlaveRange and later commits can rely on.
    kept = text;
    ApplySlaveRange();
    return true;
}

// n points are joined by n - 1 segments, so five rows need four. At least two rows also means
// m_segments is not empty, which OnOK needs before calling front().
bool CCamGraphDlg::PointsOk() const {
    return Rows() >= 2 && m_segments.size() + 1 == std::size_t(Rows());
}

void CCamGraphDlg::OnOK() {
    // Closes an open cell editor first, so that its entry is dealt with before the segments are
    // read.
    if (m_pGrid->IsEditing())
        m_pGrid->FinishEditing();
    // The boxes may still hold uncommitted text. The first refusal ends the chain and leaves the
    // dialog open.
    if (!CommitMasterLength() || !CommitSlave(false) || !CommitSlave(true))
        return;
    if (!PointsOk()) {
        CamWarn("3987003");
        return;
    }
    std::vector<tagCamLine> lines;
    // The points are taken from the segments, not from the cells. The first point has no segment
    // leading to it, so it comes from the first segment's start and gets shape 0.
    const STLineParam& first = m_segments.front();
    lines.push_back(tagCamLine{first.startMaster, first.startSlave, first.startSpeed, 0, 0});
    // Each segment adds its end point along with its own shape, so two segments give three points.
    // The clamp keeps a large shape number from wrapping in the byte: 300 becomes 255, not 44.
    for (const STLineParam& segment : m_segments)
        lines.push_back(tagCamLine{segment.endMaster, segment.endSlave, segment.endSpeed, 0,
                                   quint8(std::clamp(segment.shape, 0, 255))});
    // Writing starts only after the last check, so a refused OK leaves the record as it was.
    m_cam.general.lines = std::move(lines);
    m_cam.general.dMasterLength = Number(m_pMasterLength->text());
    m_cam.general.dSlaveLower = Number(m_pSlaveLower->text());
    m_cam.general.dSlaveUpper = Number(m_pSlaveUpper->text());
    theApp.SetProjectModified();
    done(IDOK);
}
