// The table side of the cam table editor: records, grid, point operations, lengths, unit, files, OK and
// Cancel. The chart is drawn in camelectronicchart.cpp and handled with the mouse in
// camelectronicmouse.cpp.
#include "ladrion/cam/camelectronicdlg.h"

#include "ladrion/cam/camcsv.h"
#include "ladrion/cam/camejectordlg.h"
#include "ladrion/cam/campictures.h"
#include "ladrion/shell/csvexport.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/csvimport.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/numberhelpers.h"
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
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace {

// Bit of the record's byValue that holds the unit: set for millimetres, clear for pulses.
constexpr quint8 kMillimetreBit = 0x08;
// Shown as the shape of the first row: a shape describes the segment that ends at its point, and
// none ends at the first.
const QString kNoShape = QStringLiteral("NA");
// The grid's names when the language table gives fewer than two.
const QStringList kDefaultShapeNames{u"Line"_qs, u"Curve5"_qs, u"Curve3"_qs};

QString Fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

// Text that is no number counts as 0, so callers that must tell the two apart use IsNumber.
double NumberOf(const QString& text) {
    return text.trimmed().toDouble();
}

bool IsNumber(const QString& text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

// These shapes can end at a speed other than zero, so a following line may pass its speed back to
// them.
bool IsPolynomial(quint8 shape) {
    return shape >= 1 && shape <= 5;
}

// These shapes end at standstill: SetPointSpeed turns whatever speed is given for them into 0.
bool IsRestToRest(quint8 shape) {
    return shape >= 6 && shape <= 11;
}

// May be null; the callers test it before asking about the cam model.
CDataManageCenter* Hub() {
    return theApp.GetDataCenter();
}

} // namespace

// Builds the controls and connects them; texts and values come in OnInitDialog. Either record may
// be null, and EditedGeneral decides which one is edited. The records are used through the
// pointers, so they must outlive the dialog.
CCamElectronicDlg::CCamElectronicDlg(CCamSetting* cam, CCamSetting5* cam5, QWidget* parent)
    : CScrollDialog(IDD, parent), m_pCam(cam), m_pCam5(cam5) {
    m_bResizable = true;
    QWidget* client = GetClient();
    auto* layout = new QHBoxLayout(client);
    m_pLeft = new QWidget(client);
    auto* left = new QVBoxLayout(m_pLeft);
    left->setContentsMargins(0, 0, 0, 0);
    auto* kinds = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_pKinds[i] = WithControlId(new QRadioButton(m_pLeft), IDC_KIND_TABLE + i);
        kinds->addWidget(m_pKinds[i]);
    }
    kinds->addStretch();
    left->addLayout(kinds);
    // Radio buttons with one parent exclude each other by default. The kinds and the units share
    // m_pLeft, so each set gets its own group; otherwise choosing a unit would clear the kind.
    auto* kindGroup = new QButtonGroup(this);
    for (QRadioButton* kind : m_pKinds)
        kindGroup->addButton(kind);
    auto* unit = new QHBoxLayout;
    m_pUnitLabel = WithControlId(new QLabel(m_pLeft), IDC_UNIT_LABEL);
    m_pPulses = WithControlId(new QRadioButton(m_pLeft), IDC_PULSES);
    m_pMillimetres = WithControlId(new QRadioButton(m_pLeft), IDC_MILLIMETRES);
    unit->addWidget(m_pUnitLabel);
    unit->addWidget(m_pPulses);
    unit->addWidget(m_pMillimetres);
    unit->addStretch();
    left->addLayout(unit);
    auto* unitGroup = new QButtonGroup(this);
    unitGroup->addButton(m_pPulses);
    unitGroup->addButton(m_pMillimetres);
    auto* values = new QGridLayout;
    m_pMasterLabel = WithControlId(new QLabel(m_pLeft), IDC_MASTER_LABEL);
    m_pMasterLength = WithControlId(new QLineEdit(m_pLeft), IDC_MASTER_LENGTH);
    m_pSlaveLabel = WithControlId(new QLabel(m_pLeft), IDC_SLAVE_LABEL);
    m_pSlaveLow = WithControlId(new QLineEdit(m_pLeft), IDC_SLAVE_LOW);
    m_pSlaveHigh = WithControlId(new QLineEdit(m_pLeft), IDC_SLAVE_HIGH);
    values->addWidget(m_pMasterLabel, 0, 0, 1, 2);
    values->addWidget(m_pMasterLength, 1, 0);
    values->addWidget(m_pSlaveLabel, 2, 0, 1, 2);
    values->addWidget(m_pSlaveLow, 3, 0);
    values->addWidget(m_pSlaveHigh, 3, 1);
    left->addLayout(values);
    m_pGrid = WithControlId(new CVSFlexGrid(m_pLeft), IDC_GRID);
    left->addWidget(m_pGrid, 1);
    auto* buttons = new QHBoxLayout;
    m_pPushRods = WithControlId(new QPushButton(m_pLeft), IDC_PUSH_RODS);
    m_pImport = WithControlId(new QPushButton(m_pLeft), IDC_IMPORT);
    m_pExport = WithControlId(new QPushButton(m_pLeft), IDC_EXPORT);
    buttons->addWidget(m_pPushRods);
    buttons->addWidget(m_pImport);
    buttons->addWidget(m_pExport);
    left->addLayout(buttons);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    m_pOk = WithControlId(new QPushButton(m_pLeft), IDOK);
    m_pCancel = WithControlId(new QPushButton(m_pLeft), IDCANCEL);
    okRow->addWidget(m_pOk);
    okRow->addWidget(m_pCancel);
    left->addLayout(okRow);
    layout->addWidget(m_pLeft, 0);
    m_pSide = WithControlId(new QPushButton(u"<"_qs, client), IDC_SIDE);
    m_pSide->setFixedWidth(22);
    layout->addWidget(m_pSide, 0, Qt::AlignVCenter);
    m_pChart = WithControlId(new CCamChartArea(client), IDC_CHART);
    m_pChart->setMinimumSize(560, 480);
    layout->addWidget(m_pChart, 1);
    // Push buttons in a Qt dialog are auto-default and would react to Enter, which here only
    // commits a value field.
    for (QPushButton* button : {m_pPushRods, m_pImport, m_pExport, m_pSide, m_pOk, m_pCancel})
        button->setAutoDefault(false);
    for (QLineEdit* edit : {m_pMasterLength, m_pSlaveLow, m_pSlaveHigh})
        edit->installEventFilter(this);
    client->resize(1120, 640);

    connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_pPushRods, &QPushButton::clicked, this, [this] { OnPushRods(); });
    connect(m_pImport, &QPushButton::clicked, this, [this] { ImportCsv(); });
    connect(m_pExport, &QPushButton::clicked, this, [this] { ExportCsv(); });
    connect(m_pSide, &QPushButton::clicked, this, [this] { OnSidePanel(); });
    // clicked comes only from the person, not from setChecked, so LoadTable, ImportCsv and OnUnit
    // can set the buttons without running OnUnit again.
    connect(m_pPulses, &QRadioButton::clicked, this, [this] { OnUnit(0); });
    connect(m_pMillimetres, &QRadioButton::clicked, this, [this] { OnUnit(1); });
    // editingFinished comes on Enter as well as on loss of focus, so one entry can be committed
    // twice. The commit methods return at once when the text equals the committed one.
    connect(m_pMasterLength, &QLineEdit::editingFinished, this, [this] { CommitMasterLength(); });
    connect(m_pSlaveLow, &QLineEdit::editingFinished, this, [this] { CommitSlave(false); });
    connect(m_pSlaveHigh, &QLineEdit::editingFinished, this, [this] { CommitSlave(true); });
    connect(m_pGrid, &CVSFlexGrid::BeforeEdit, this, &CCamElectronicDlg::OnBeforeEdit);
    connect(m_pGrid, &CVSFlexGrid::ValidateEdit, this, &CCamElectronicDlg::OnValidateEdit);
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CCamElectronicDlg::OnAfterEdit);
    connect(m_pGrid, &CVSFlexGrid::Click, this, &CCamElectronicDlg::OnGridClick);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, &CCamElectronicDlg::OnGridDblClick);
    connect(m_pChart, &CCamChartArea::MouseEvent, this, &CCamElectronicDlg::OnChartMouse);
    connect(m_pChart, &CCamChartArea::Left, this, &CCamElectronicDlg::OnChartLeft);
    connect(m_pChart, &CCamChartArea::NeedsDrawing, this, &CCamElectronicDlg::DrawChart);
}

CCamElectronicDlg::~CCamElectronicDlg() = default;

// Sets texts, columns, shape names and pictures first, since LoadTable fills the rows with them.
// The chart is drawn last, from the loaded points.
bool CCamElectronicDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(CamText("210836"));
    const char* kindKeys[] = {"200236", "200237", "200238"};
    for (int i = 0; i < 3; ++i) {
        m_pKinds[i]->setText(g_StrTrimBracket(CamText(kindKeys[i])));
        // Only the first kind can be seen and chosen; the other two buttons exist but stay hidden.
        m_pKinds[i]->setEnabled(i == 0);
        m_pKinds[i]->setVisible(i == 0);
    }
    m_pKinds[0]->setChecked(true);
    m_pUnitLabel->setText(CamText("632"));
    m_pPulses->setText(CamText("61138"));
    m_pMillimetres->setText(CamText("633"));
    m_pPushRods->setText(CamText("640"));
    m_pImport->setText(CamText("200150"));
    m_pExport->setText(CamText("200151"));
    m_pOk->setText(CamText("62"));
    m_pCancel->setText(CamText("63"));

    m_pGrid->SetColumnHeaders(CamText("210837"));
    m_pGrid->SetCols(COL_COUNT);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(0);
    m_pGrid->SetEditable(CVSFlexGrid::EditKbdMouse);
    // The shape column is wide enough for its longest name.
    const int widths[COL_COUNT] = {400, 1000, 1000, 750, 750, 1150, 450, 450};
    // The widths are summed in twips, the grid's unit, and turned into pixels once for the minimum
    // width.
    int total = 0;
    for (int c = 0; c < COL_COUNT; ++c) {
        m_pGrid->SetColWidth(c, widths[c]);
        total += widths[c];
    }
    // Every column in view, with room for the vertical scroll bar.
    m_pGrid->setMinimumWidth(m_pGrid->TwipsToPixels(total) + 2 * m_pGrid->frameWidth() +
                             m_pGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    // The names come as one text split at the bars. At least two are needed, because the older
    // models offer the first two and AddPointAt shows the second for a new point.
    m_shapeNames = CamText("210838").split(u'|');
    if (m_shapeNames.size() < 2)
        m_shapeNames = kDefaultShapeNames;
    // Without a newer cam model the list offers only the first two shapes. m_shapeNames stays
    // complete, so a stored point with another shape can still be named.
    const bool fullList = Hub() && Hub()->IsCamModelSupportNew() != 0;
    m_pGrid->SetColComboList(COL_SHAPE,
                             fullList ? m_shapeNames.join(u'|') : m_shapeNames.mid(0, 2).join(u'|'));
    m_insertPicture = CamInsertPicture();
    m_deletePicture = CamDeletePicture();

    LoadTable();
    const bool hideUnit = UnitControlsHidden();
    for (QWidget* control : {static_cast<QWidget*>(m_pUnitLabel), static_cast<QWidget*>(m_pPulses),
                             static_cast<QWidget*>(m_pMillimetres)})
        control->setVisible(!hideUnit);
    // A dialog that is not editable can still be looked through and exported. OnOK and ImportCsv
    // test the same flag, so nothing reaches the record even if they are called another way.
    if (!editable) {
        m_pPushRods->setEnabled(false);
        m_pImport->setEnabled(false);
        m_pOk->setEnabled(false);
    }
    // DrawChart is called directly and not through Changed, which would mark a table modified that
    // was only opened.
    DrawChart();
    return true;
}

// Chooses the record that is loaded and written back. An older model with a cam count other than 4
// uses the second record if there is one; otherwise the first is preferred and the second is the
// fallback. With neither, the dialog's own m_noRecord stands in, so the result is never null.
// HasUnitBit and OnPushRods repeat this choice and must change with it.
tagCamGeneral* CCamElectronicDlg::EditedGeneral() const {
    CDataManageCenter* hub = Hub();
    const bool older = hub && hub->IsCamModelSupportNew() == 0 && hub->GetCamCout() != 4;
    if (older && m_pCam5)
        return &m_pCam5->general;
    if (m_pCam)
        return &m_pCam->general;
    if (m_pCam5)
        return &m_pCam5->general;
    return const_cast<tagCamGeneral*>(&m_noRecord);
}

// With a newer cam model the unit is fixed to millimetres, whatever the record's unit bit says.
bool CCamElectronicDlg::ForcedMillimetres() const {
    return Hub() && Hub()->IsCamModelSupportNew() != 0;
}

// True exactly when EditedGeneral picks m_pCam, the only one of the two records whose unit bit is
// read and written here. When it is false, LoadTable falls back to pulses and WriteBack stores no
// unit.
bool CCamElectronicDlg::HasUnitBit() const {
    CDataManageCenter* hub = Hub();
    if (!m_pCam)
        return false;
    return !hub || hub->IsCamModelSupportNew() != 0 || hub->GetCamCout() == 4 || !m_pCam5;
}

bool CCamElectronicDlg::UnitControlsHidden() const {
    CDataManageCenter* hub = Hub();
    return hub && hub->IsCamModelSupport() && hub->GetCamCout() == 8;
}

QString CCamElectronicDlg::FormatUnitValue(double value) const {
    return CamFormatUnitValue(value, m_nUnit == 1);
}

quint8 CCamElectronicDlg::ShapeCodeFromName(const QString& text) const {
    return CamShapeCodeFromName(text, m_shapeNames);
}

QString CCamElectronicDlg::ShapeNameFromCode(quint8 code) const {
    return CamShapeNameFromCode(code, m_shapeNames);
}

void CCamElectronicDlg::UpdateLabels() {
    QString master = CamText("636");
    QString slave = CamText("639");
    // The ranges are shown only where they apply; the newer models in millimetres get the plain
    // labels.
    if (!(m_nUnit == 1 && m_bUnlimitedMm)) {
        master += m_nUnit == 1 ? u" (0 -- 100000)"_qs : u" (0 -- 4294967295)"_qs;
        slave += m_nUnit == 1 ? u" (-100000 -- 100000)"_qs : u" (-2147483648 -- 2147483647)"_qs;
    }
    m_pMasterLabel->setText(master);
    m_pSlaveLabel->setText(slave);
}

// Fills the points, the grid and the value fields from the record without changing it. The unit
// must be settled first, because the number texts and labels depend on it.
void CCamElectronicDlg::LoadTable() {
    m_points.clear();
    const tagCamGeneral* general = EditedGeneral();
    m_bUnlimitedMm = ForcedMillimetres();
    if (m_bUnlimitedMm)
        m_nUnit = 1;
    else if (HasUnitBit())
        m_nUnit = (m_pCam->byValue & kMillimetreBit) ? 1 : 0;
    else
        m_nUnit = 0;
    m_dMasterLength = general->dMasterLength;
    m_dSlaveLow = general->dSlaveLower;
    m_dSlaveHigh = general->dSlaveUpper;
    // Pulses are cut toward zero for display, so 12.9 shows as 12 and -12.9 as -12. The points and
    // lengths in memory keep the stored value.
    auto loaded = [this](double value) {
        return m_nUnit == 1 ? Fixed(value, 2) : QString::number(qlonglong(std::trunc(value)));
    };
    m_strMasterLength = loaded(m_dMasterLength);
    m_strSlaveLow = loaded(m_dSlaveLow);
    m_strSlaveHigh = loaded(m_dSlaveHigh);
    UpdateLabels();
    // One row more than there are points, for the header. From here on point i stands in row i +
    // 1, and each insertion or deletion must change both sides.
    m_pGrid->SetRows(int(general->lines.size()) + 1);
    for (std::size_t i = 0; i < general->lines.size(); ++i) {
        m_points.push_back(general->lines[i]);
        const tagCamLine& point = general->lines[i];
        const int row = int(i) + 1;
        m_pGrid->SetTextMatrix(row, COL_MASTER, loaded(point.dMaster));
        m_pGrid->SetTextMatrix(row, COL_SLAVE, loaded(point.dSlave));
        FillRow(row, point);
    }
    SetRowPictures();
    RenumberRows();
    GreyCells();
    m_pPulses->setChecked(m_nUnit == 0);
    m_pMillimetres->setChecked(m_nUnit == 1);
    m_pPulses->setEnabled(!m_bUnlimitedMm);
    m_pMasterLength->setText(m_strMasterLength);
    m_pSlaveLow->setText(m_strSlaveLow);
    m_pSlaveHigh->setText(m_strSlaveHigh);
}

// Writes speed, ratio and shape only; the caller sets master and slave, whose format depends on
// the unit. The ratio has a meaning only for constant jerk, so other shapes show zero.
void CCamElectronicDlg::FillRow(int row, const tagCamLine& point) {
    m_pGrid->SetTextMatrix(row, COL_SPEED, Fixed(point.dSlope, 2));
    m_pGrid->SetTextMatrix(row, COL_RATIO,
                           point.byShape == CamShapeConstantJerk ? Fixed(point.dRatio, 3) : u"0.000"_qs);
    m_pGrid->SetTextMatrix(row, COL_SHAPE, row == 1 ? kNoShape : ShapeNameFromCode(point.byShape));
}

// A point is inserted before its row, so the first row has no insert picture. The first and last
// points must stay, so only rows between them can be deleted. The last row changes with each
// insertion or deletion, which is why this runs after both.
void CCamElectronicDlg::SetRowPictures() {
    const int last = m_pGrid->Rows() - 1;
    for (int row = 1; row <= last; ++row) {
        m_pGrid->SetCellPicture(row, COL_INSERT, row >= 2 ? m_insertPicture : QPixmap());
        m_pGrid->SetCellPicture(row, COL_DELETE, row >= 2 && row < last ? m_deletePicture : QPixmap());
        m_pGrid->SetCellPictureAlignment(row, COL_INSERT, Qt::AlignCenter);
        m_pGrid->SetCellPictureAlignment(row, COL_DELETE, Qt::AlignCenter);
    }
}

void CCamElectronicDlg::RenumberRows() {
    for (int row = 1; row < m_pGrid->Rows(); ++row)
        m_pGrid->SetTextMatrix(row, COL_NO, QString::number(row));
}

void CCamElectronicDlg::GreyCells() {
    const int last = m_pGrid->Rows() - 1;
    if (last < 1)
        return;
    // All colours are reset first, since a row that was last before an insertion would otherwise
    // keep its grey master cell.
    m_pGrid->SetRangeForeColor(1, COL_NO, last, COL_DELETE, QColor());
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    for (int col : {COL_MASTER, COL_SLAVE, COL_RATIO})
        m_pGrid->SetCellForeColor(1, col, grey);
    // The last master position follows the master length field and is not edited in the grid.
    m_pGrid->SetCellForeColor(last, COL_MASTER, grey);
}

void CCamElectronicDlg::ShowSpeed(int i) {
    m_pGrid->SetTextMatrix(i + 1, COL_SPEED, Fixed(m_points[size_t(i)].dSlope, 2));
}

void CCamElectronicDlg::ShowPosition(int i) {
    m_pGrid->SetTextMatrix(i + 1, COL_MASTER, FormatUnitValue(m_points[size_t(i)].dMaster));
    m_pGrid->SetTextMatrix(i + 1, COL_SLAVE, FormatUnitValue(m_points[size_t(i)].dSlave));
}

// A line's speed is its slope: from (0, 0) to (100, 50) it is 0.5. An index out of range or a
// point of another shape is ignored, so callers may pass the next index without testing it.
void CCamElectronicDlg::ApplyLineSpeed(int k) {
    if (k < 1 || k >= int(m_points.size()) || m_points[size_t(k)].byShape != CamShapeLine)
        return;
    tagCamLine& point = m_points[size_t(k)];
    tagCamLine& previous = m_points[size_t(k) - 1];
    // Two points at the same master position have no slope; the old speed stays and the division
    // by zero is avoided.
    const double span = point.dMaster - previous.dMaster;
    if (span == 0)
        return;
    point.dSlope = (point.dSlave - previous.dSlave) / span;
    ShowSpeed(k);
    // The line's speed is passed back to the first point or to a curve that ends where the line
    // starts, so that the speed does not jump there. A preceding line keeps its own slope.
    if (k - 1 == 0 || IsPolynomial(previous.byShape)) {
        previous.dSlope = point.dSlope;
        ShowSpeed(k - 1);
    }
}

// Common end of each edit: redraws the chart, which also samples the table again, and sets the
// flag that OnCancel reads.
void CCamElectronicDlg::Changed() {
    DrawChart();
    m_bModified = true;
}

// Segment i runs from point i - 1 to point i, so index 0 has no segment and throws like an index
// past the end.
CamEvalPoint CCamElectronicDlg::EvaluateSegment(int i, double x) const {
    if (i < 1 || i >= int(m_points.size()))
        throw std::invalid_argument("cam segment index out of range");
    return CamEvaluate(m_points[size_t(i) - 1], m_points[size_t(i)], x);
}

// Moves a point other than the first. The cells show the formatted values while the point keeps
// the exact ones.
void CCamElectronicDlg::SetPointPosition(int i, double master, double slave) {
    if (i < 1 || i >= int(m_points.size()))
        return;
    m_pGrid->SetTextMatrix(i + 1, COL_MASTER, FormatUnitValue(master));
    m_pGrid->SetTextMatrix(i + 1, COL_SLAVE, FormatUnitValue(slave));
    m_points[size_t(i)].dMaster = master;
    m_points[size_t(i)].dSlave = slave;
    // Moving a point tilts the segment before it and the one after it, so both are worked out
    // again if they are lines.
    ApplyLineSpeed(i);
    if (i + 1 < int(m_points.size()))
        ApplyLineSpeed(i + 1);
    Changed();
}

// Sets a speed and moves slave positions where a line is involved, because a line's speed and its
// end points cannot be chosen apart. Only one point moves: the line's own end, the curve's end
// before a line, or the second point when the first one is edited.
void CCamElectronicDlg::SetPointSpeed(int i, double speed) {
    const int n = int(m_points.size());
    if (i < 0 || i >= n)
        return;
    tagCamLine& point = m_points[size_t(i)];
    if (IsRestToRest(point.byShape))
        speed = 0;
    point.dSlope = speed;
    ShowSpeed(i);
    if (i >= 1 && point.byShape == CamShapeLine) {
        tagCamLine& previous = m_points[size_t(i) - 1];
        // The start of the line stays and its end moves: from (0, 0) to master 100, speed 0.5 puts
        // the slave at 50.
        point.dSlave = previous.dSlave + speed * (point.dMaster - previous.dMaster);
        m_pGrid->SetTextMatrix(i + 1, COL_SLAVE, FormatUnitValue(point.dSlave));
        if (i - 1 == 0 || IsPolynomial(previous.byShape)) {
            previous.dSlope = speed;
            ShowSpeed(i - 1);
        }
        // The moved point also starts the next segment, so a line there gets a new slope.
        ApplyLineSpeed(i + 1);
    } else if (i >= 1 && i + 1 < n && IsPolynomial(point.byShape) &&
               m_points[size_t(i) + 1].byShape == CamShapeLine) {
        tagCamLine& next = m_points[size_t(i) + 1];
        // A curve leading into a line takes the speed the line must have. The line's far end stays
        // and the shared point moves: with that end at (200, 80) and this point at master 100,
        // speed 0.5 puts the slave at 80 - 0.5 * 100 = 30.
        point.dSlave = next.dSlave - speed * (next.dMaster - point.dMaster);
        m_pGrid->SetTextMatrix(i + 1, COL_SLAVE, FormatUnitValue(point.dSlave));
        next.dSlope = speed;
        ShowSpeed(i + 1);
    } else if (i == 0 && n > 1 && m_points[1].byShape == CamShapeLine) {
        // The first point stays where it is, so the second moves to give the first line the speed,
        // and a line after it is then worked out again.
        tagCamLine& second = m_points[1];
        second.dSlope = speed;
        second.dSlave = point.dSlave + speed * (second.dMaster - point.dMaster);
        ShowSpeed(1);
        m_pGrid->SetTextMatrix(2, COL_SLAVE, FormatUnitValue(second.dSlave));
        ApplyLineSpeed(2);
    }
    Changed();
}

// The shape belongs to the segment that ends at the point, so the first point is refused.
void CCamElectronicDlg::SetPointShape(int i, quint8 code) {
    const int n = int(m_points.size());
    if (i < 1 || i >= n)
        return;
    tagCamLine& point = m_points[size_t(i)];
    point.byShape = code;
    m_pGrid->SetTextMatrix(i + 1, COL_SHAPE, ShapeNameFromCode(code));
    if (code != CamShapeLine) {
        // A speed or ratio left from the former shape would not fit the new one, so both start
        // from zero.
        point.dSlope = 0;
        point.dRatio = 0;
        // A curve that runs into a line ends at that line's speed instead of standing still there.
        if (IsPolynomial(code) && i + 1 < n && m_points[size_t(i) + 1].byShape == CamShapeLine)
            point.dSlope = m_points[size_t(i) + 1].dSlope;
        ShowSpeed(i);
        m_pGrid->SetTextMatrix(i + 1, COL_RATIO, u"0.000"_qs);
    } else {
        ApplyLineSpeed(i);
    }
    Changed();
}

bool CCamElectronicDlg::RowMasterText(int row, double& value) const {
    return IsNumber(m_pGrid->TextMatrix(row, COL_MASTER), value);
}

// Splits the segment ending at this row at its middle. The values come from the grid texts and are
// formatted again, so the new point holds just what its cells show.
void CCamElectronicDlg::InsertPointBefore(int row) {
    if (row < 2 || row >= m_pGrid->Rows() || int(m_points.size()) >= kCamMaxPoints)
        return;
    const double master = (NumberOf(m_pGrid->TextMatrix(row - 1, COL_MASTER)) +
                           NumberOf(m_pGrid->TextMatrix(row, COL_MASTER))) /
                          2;
    const double slave =
        (NumberOf(m_pGrid->TextMatrix(row - 1, COL_SLAVE)) + NumberOf(m_pGrid->TextMatrix(row, COL_SLAVE))) /
        2;
    const QString masterText = FormatUnitValue(master);
    const QString slaveText = FormatUnitValue(slave);
    // The middle can fall on a neighbour once it is formatted. Between 10 and 11 pulses it is
    // 10.5, and a whole number leaves no place between them, so the insertion is refused before
    // anything changes.
    if (masterText == m_pGrid->TextMatrix(row - 1, COL_MASTER) ||
        masterText == m_pGrid->TextMatrix(row, COL_MASTER)) {
        CamWarn("210845");
        return;
    }
    tagCamLine point;
    point.dMaster = NumberOf(masterText);
    point.dSlave = NumberOf(slaveText);
    // The new point takes the shape of the row it is put before, so both halves of the split
    // segment have the same shape.
    const QString shapeText = m_pGrid->TextMatrix(row, COL_SHAPE);
    point.byShape = ShapeCodeFromName(shapeText);
    point.dSlope = point.byShape == CamShapeLine ? NumberOf(m_pGrid->TextMatrix(row, COL_SPEED)) : 0;
    // Index row - 1 is the point shown in this row. Inserting there and at the same grid row keeps
    // the two in step.
    m_points.insert(m_points.begin() + (row - 1), point);
    m_pGrid->InsertRow(row);
    m_pGrid->SetTextMatrix(row, COL_MASTER, masterText);
    m_pGrid->SetTextMatrix(row, COL_SLAVE, slaveText);
    m_pGrid->SetTextMatrix(row, COL_SPEED, Fixed(point.dSlope, 2));
    m_pGrid->SetTextMatrix(row, COL_RATIO, u"0.000"_qs);
    m_pGrid->SetTextMatrix(row, COL_SHAPE, shapeText);
    SetRowPictures();
    RenumberRows();
    GreyCells();
    // Index row - 1 is now the new point and index row the one that followed it, so both halves
    // are worked out if they are lines.
    ApplyLineSpeed(row - 1);
    ApplyLineSpeed(row);
    Changed();
}

// Adds a point where the mouse is. The pixel offset is scaled by the plot size: 100 pixels from
// the left edge of a plot 400 wide, with a master length of 1000, give master 250.
void CCamElectronicDlg::AddPointAt() {
    if (int(m_points.size()) >= kCamMaxPoints || m_chart.Width() <= 0 || m_chart.Height() <= 0)
        return;
    const double master = (m_mouse.x() - m_chart.Left()) * m_dMasterLength / m_chart.Width();
    const double slave = (m_chart.Zero(0) - m_mouse.y()) * (m_dSlaveHigh - m_dSlaveLow) / m_chart.Height();
    int at = -1;
    // Finds the first point to the right of the mouse. The search starts at 1, so a hit always has
    // a point before it.
    for (int k = 1; k < int(m_points.size()); ++k)
        if (m_points[size_t(k)].dMaster > master) {
            at = k;
            break;
        }
    // Places beyond the last point or closer than 0.01 to a neighbour are ignored without a
    // message, which keeps the master positions rising.
    if (at < 0 || master - m_points[size_t(at) - 1].dMaster < 0.01 ||
        m_points[size_t(at)].dMaster - master < 0.01)
        return;
    tagCamLine point;
    point.dMaster = master;
    point.dSlave = slave;
    point.byShape = CamShapeQuintic;
    m_points.insert(m_points.begin() + at, point);
    const int row = at + 1;
    m_pGrid->InsertRow(row);
    m_pGrid->SetTextMatrix(row, COL_SPEED, u"0.00"_qs);
    m_pGrid->SetTextMatrix(row, COL_RATIO, u"0.000"_qs);
    m_pGrid->SetTextMatrix(row, COL_SHAPE, m_shapeNames.value(1));
    SetRowPictures();
    RenumberRows();
    GreyCells();
    // The row must exist by now: this call fills its master and slave cells, works out a line that
    // follows and redraws the chart.
    SetPointPosition(at, master, slave);
}

// Removes a point between the two ends; the first and last rows are refused.
void CCamElectronicDlg::DeletePoint(int row) {
    const int last = m_pGrid->Rows() - 1;
    if (row < 2 || row >= last)
        return;
    m_points.erase(m_points.begin() + (row - 1));
    m_pGrid->RemoveRow(row);
    // After the removal this index is the point that followed the deleted one. If it ends a line,
    // that line now starts at an earlier point and has a new slope.
    ApplyLineSpeed(row - 1);
    SetRowPictures();
    RenumberRows();
    GreyCells();
    Changed();
}

void CCamElectronicDlg::OnBeforeEdit(int row, int col, bool& cancel) {
    const int last = m_pGrid->Rows() - 1;
    if (row < 1 || col == COL_NO || col == COL_INSERT || col == COL_DELETE) {
        cancel = true;
        return;
    }
    // The first point allows only its speed to be edited, and the last one everything but its
    // master position.
    if ((row == 1 && col != COL_SPEED) || (row == last && col == COL_MASTER))
        cancel = true;
    else if (col == COL_RATIO && m_points[size_t(row) - 1].byShape != CamShapeConstantJerk)
        cancel = true;
}

void CCamElectronicDlg::OnGridDblClick() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    if (row < 1)
        return;
    if ((col >= COL_MASTER && col <= COL_SPEED) || col == COL_SHAPE ||
        (col == COL_RATIO && m_points[size_t(row) - 1].byShape == CamShapeConstantJerk))
        m_pGrid->EditCell();
}

// Checks the typed text before the grid takes it. A refused text leaves the editor open so that it
// can be corrected.
void CCamElectronicDlg::OnValidateEdit(int row, int col, bool& cancel) {
    const QString text = m_pGrid->EditText();
    double value = 0;
    if (col >= COL_MASTER && col <= COL_RATIO && !IsNumber(text, value)) {
        CamWarn("3985000");
        cancel = true;
        m_pGrid->KeepEditorOpen();
        return;
    }
    if (col != COL_MASTER || row < 2 || row >= m_pGrid->Rows() - 1)
        return;
    double above = NumberOf(m_pGrid->TextMatrix(row - 1, COL_MASTER));
    double below = NumberOf(m_pGrid->TextMatrix(row + 1, COL_MASTER));
    // Pulses are compared as whole numbers: 10.9 after a neighbour at 10 counts as 10 and is
    // refused.
    if (m_nUnit == 0) {
        value = std::trunc(value);
        above = std::trunc(above);
        below = std::trunc(below);
    }
    // Master positions must rise strictly. Equal neighbours would leave a segment without length.
    if (!(value > above && value < below)) {
        CamWarn("210845");
        cancel = true;
        m_pGrid->KeepEditorOpen();
    }
}

// Brings an accepted cell into the points through the same setters the other edits use, so
// dependent speeds and positions follow.
void CCamElectronicDlg::OnAfterEdit(int row, int col) {
    const int i = row - 1;
    if (i < 0 || i >= int(m_points.size()))
        return;
    switch (col) {
    case COL_MASTER:
    case COL_SLAVE:
        SetPointPosition(i, NumberOf(m_pGrid->TextMatrix(row, COL_MASTER)),
                         NumberOf(m_pGrid->TextMatrix(row, COL_SLAVE)));
        break;
    case COL_SPEED:
        SetPointSpeed(i, NumberOf(m_pGrid->TextMatrix(row, COL_SPEED)));
        break;
    case COL_RATIO: {
        double ratio = NumberOf(m_pGrid->TextMatrix(row, COL_RATIO));
        // Keeps the ratio from 0 to 0.999: 1.2 becomes 0.999 and -0.5 becomes 0. The cell is
        // written again to show the limited value.
        ratio = ratio > 0.999 ? 0.999 : ratio <= 0 ? 0 : ratio;
        m_pGrid->SetTextMatrix(row, COL_RATIO, Fixed(ratio, 3));
        m_points[size_t(i)].dRatio = ratio;
        Changed();
        break;
    }
    case COL_SHAPE:
        SetPointShape(i, ShapeCodeFromName(m_pGrid->TextMatrix(row, COL_SHAPE)));
        break;
    default:
        break;
    }
}

void CCamElectronicDlg::OnGridClick() {
    const int row = m_pGrid->MouseRow();
    const int col = m_pGrid->MouseCol();
    if (row < 2)
        return;
    if (col == COL_INSERT)
        InsertPointBefore(row);
    else if (col == COL_DELETE && row < m_pGrid->Rows() - 1)
        DeletePoint(row);
}

// Takes over a typed length if it is in range and lies beyond the last point but one. A refused
// text is replaced by the committed one before the warning, so a further commit finds nothing
// changed.
void CCamElectronicDlg::CommitMasterLength() {
    const QString text = m_pMasterLength->text();
    if (text == m_strMasterLength)
        return;
    double value = 0;
    const bool mm = m_nUnit == 1;
    if (!IsNumber(text, value) || !CamMasterLengthInRange(value, mm, m_bUnlimitedMm)) {
        m_pMasterLength->setText(m_strMasterLength);
        CamWarn("210839");
        return;
    }
    const int n = int(m_points.size());
    // With points at 0, 300 and 1000 a length of 300 is refused and 301 is taken; otherwise the
    // last point would no longer lie behind its predecessor.
    if (n >= 2 && !(value > m_points[size_t(n) - 2].dMaster)) {
        m_pMasterLength->setText(m_strMasterLength);
        CamWarn("210841");
        return;
    }
    m_strMasterLength = FormatUnitValue(value);
    m_pMasterLength->setText(m_strMasterLength);
    m_dMasterLength = NumberOf(m_strMasterLength);
    // The table ends at the master length, so the last point moves with it and a line leading
    // there gets a new slope.
    if (n >= 1) {
        m_points[size_t(n) - 1].dMaster = value;
        m_pGrid->SetTextMatrix(n, COL_MASTER, m_strMasterLength);
        ApplyLineSpeed(n - 1);
        ShowSpeed(n - 1);
    }
    Changed();
}

// Commits one bound of the slave range, chosen by the flag, in the same way as the master length.
// The points are not moved or checked against the new bound.
void CCamElectronicDlg::CommitSlave(bool high) {
    QLineEdit* edit = high ? m_pSlaveHigh : m_pSlaveLow;
    QString& committed = high ? m_strSlaveHigh : m_strSlaveLow;
    const QString text = edit->text();
    if (text == committed)
        return;
    double value = 0;
    if (!IsNumber(text, value) || !CamSlaveInRange(value, m_nUnit == 1, m_bUnlimitedMm)) {
        edit->setText(committed);
        CamWarn("210840");
        return;
    }
    // The bounds must stay apart: with the lower one at 0, an upper one of 0 is refused.
    if (high ? !(value > m_dSlaveLow) : !(value < m_dSlaveHigh)) {
        edit->setText(committed);
        CamWarn("210843");
        return;
    }
    committed = FormatUnitValue(value);
    edit->setText(committed);
    (high ? m_dSlaveHigh : m_dSlaveLow) = NumberOf(committed);
    Changed();
}

// Changes the unit without scaling any value: 100 pulses become 100.00 millimetres. Only the texts
// are formatted again; the points and the lengths in memory keep their numbers.
void CCamElectronicDlg::OnUnit(int unit) {
    if (unit == m_nUnit)
        return;
    // Pulses allow far larger numbers than millimetres do, so the three values are tested before
    // anything changes. They are tested without decimals, which is why 100001 is the first upper
    // value refused.
    if (unit == 1 && !m_bUnlimitedMm) {
        const double master = NumberOf(g_fFormatFloat(m_strMasterLength, 0));
        const double high = NumberOf(g_fFormatFloat(m_strSlaveHigh, 0));
        const double low = NumberOf(g_fFormatFloat(m_strSlaveLow, 0));
        QLineEdit* failing = nullptr;
        const char* key = nullptr;
        if (!(master < 100001)) {
            failing = m_pMasterLength;
            key = "210839";
        } else if (!(high < 100001)) {
            failing = m_pSlaveHigh;
            key = "210840";
        } else if (!(low >= -100000)) {
            failing = m_pSlaveLow;
            key = "210840";
        }
        if (failing) {
            CamWarn(key);
            // The click has already checked the millimetre button, so the old choice is put back
            // by hand.
            m_pPulses->setChecked(true);
            failing->setFocus();
            return;
        }
    }
    m_nUnit = unit;
    const int decimals = unit == 1 ? 2 : 0;
    for (QString* text : {&m_strMasterLength, &m_strSlaveLow, &m_strSlaveHigh})
        *text = g_fFormatFloat(*text, decimals);
    m_pMasterLength->setText(m_strMasterLength);
    m_pSlaveLow->setText(m_strSlaveLow);
    m_pSlaveHigh->setText(m_strSlaveHigh);
    for (int row = 1; row < m_pGrid->Rows(); ++row)
        for (int col : {COL_MASTER, COL_SLAVE})
            m_pGrid->SetTextMatrix(row, col, g_fFormatFloat(m_pGrid->TextMatrix(row, col), decimals));
    m_pPulses->setChecked(unit == 0);
    m_pMillimetres->setChecked(unit == 1);
    UpdateLabels();
    Changed();
}

// Opens the push-rod table on the record that EditedGeneral would choose. It works on the record's
// own rods and not on a copy held here, so its OK takes effect even if this dialog is cancelled
// later.
void CCamElectronicDlg::OnPushRods() {
    CDataManageCenter* hub = Hub();
    tagMandrillSetting* rods = nullptr;
    const bool newerOrFour = !hub || hub->IsCamModelSupportNew() != 0 || hub->GetCamCout() == 4;
    if (m_pCam && (newerOrFour || !m_pCam5))
        rods = &m_pCam->mandrill;
    else if (m_pCam5)
        rods = &m_pCam5->mandrill;
    if (!rods)
        return;
    CCamEjectorDlg dialog(*rods, m_nUnit == 1 ? 1 : 0, m_pMasterLength->text(), this);
    dialog.DoModal();
}

void CCamElectronicDlg::OnSidePanel() {
    m_bSideHidden = !m_bSideHidden;
    m_pLeft->setVisible(!m_bSideHidden);
    if (!m_bSideHidden)
        for (QWidget* control : {static_cast<QWidget*>(m_pUnitLabel), static_cast<QWidget*>(m_pPulses),
                                 static_cast<QWidget*>(m_pMillimetres)})
            control->setVisible(!UnitControlsHidden());
    m_pSide->setText(m_bSideHidden ? u">"_qs : u"<"_qs);
}

// Collects the texts as they stand in the fields and the grid, with the shape as its code. The
// ratio is not among them.
void CCamElectronicDlg::ExportCsv() {
    ExportCsvRows(
        this, u"CAM.csv"_qs,
        [this] {
            CamTableTexts table;
            table.millimetres = m_nUnit == 1;
            table.masterLength = m_pMasterLength->text();
            table.slaveLow = m_pSlaveLow->text();
            table.slaveHigh = m_pSlaveHigh->text();
            for (int row = 1; row < m_pGrid->Rows(); ++row)
                table.rows.push_back({m_pGrid->TextMatrix(row, COL_MASTER),
                                      m_pGrid->TextMatrix(row, COL_SLAVE),
                                      m_pGrid->TextMatrix(row, COL_SPEED),
                                      ShapeCodeFromName(m_pGrid->TextMatrix(row, COL_SHAPE))});
            return MakeCamCsvRows(table);
        },
        u"3996604"_qs);
}

void CCamElectronicDlg::ImportCsv() {
    if (!editable)
        return;
    QList<tagCsvData> rows;
    if (!ImportCsvRows(this, u"CAM.csv"_qs, rows, 6))
        return;
    // Read apart first: a file that is no cam table leaves the editor as it was.
    CamImportedTable table;
    // The fields and points below are replaced only after the whole file has been read.
    if (!ReadCamCsvRows(rows, m_shapeNames, m_bUnlimitedMm, table)) {
        CamWarn("211024");
        return;
    }
    // The unit comes from the file and is set directly, without OnUnit, because the texts already
    // belong to it.
    m_nUnit = table.texts.millimetres ? 1 : 0;
    m_strMasterLength = table.texts.masterLength;
    m_strSlaveLow = table.texts.slaveLow;
    m_strSlaveHigh = table.texts.slaveHigh;
    m_dMasterLength = NumberOf(m_strMasterLength);
    m_dSlaveLow = NumberOf(m_strSlaveLow);
    m_dSlaveHigh = NumberOf(m_strSlaveHigh);
    m_pMasterLength->setText(m_strMasterLength);
    m_pSlaveLow->setText(m_strSlaveLow);
    m_pSlaveHigh->setText(m_strSlaveHigh);
    m_pPulses->setChecked(m_nUnit == 0);
    m_pMillimetres->setChecked(m_nUnit == 1);
    UpdateLabels();
    // Grid and points are rebuilt together from the same rows, one row more than points for the
    // header. The ratio is not read, so its cell is set to zero.
    const int count = int(table.texts.rows.size());
    m_pGrid->SetRows(count + 1);
    m_points.clear();
    for (int k = 0; k < count; ++k) {
        const CamTableTexts::Row& source = table.texts.rows[size_t(k)];
        const int row = k + 1;
        m_pGrid->SetTextMatrix(row, COL_MASTER, source.master);
        m_pGrid->SetTextMatrix(row, COL_SLAVE, source.slave);
        m_pGrid->SetTextMatrix(row, COL_SPEED, source.speed);
        m_pGrid->SetTextMatrix(row, COL_RATIO, u"0.000"_qs);
        m_pGrid->SetTextMatrix(row, COL_SHAPE, k == 0 ? kNoShape : ShapeNameFromCode(source.shape));
        tagCamLine point;
        point.dMaster = NumberOf(source.master);
        point.dSlave = NumberOf(source.slave);
        point.dSlope = NumberOf(source.speed);
        point.byShape = ShapeCodeFromName(m_pGrid->TextMatrix(row, COL_SHAPE));
        m_points.push_back(point);
    }
    SetRowPictures();
    RenumberRows();
    GreyCells();
    // An import counts as an edit of the open table; the record changes only on OK.
    Changed();
    platform::MessageBoxByKey(u"3996605"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

// Replaces the record's points, unit and lengths. The lengths are read from the fields, so the
// commits in OnOK must come first.
void CCamElectronicDlg::WriteBack() {
    tagCamGeneral* general = EditedGeneral();
    general->lines = m_points;
    // No segment ends at the first point, so its shape is stored as 0 whatever the working copy
    // holds.
    if (!general->lines.empty())
        general->lines.front().byShape = 0;
    // Only the unit bit is changed; the other bits of byValue stay as they were.
    if (HasUnitBit()) {
        if (m_nUnit == 1)
            m_pCam->byValue |= kMillimetreBit;
        else
            m_pCam->byValue &= quint8(~kMillimetreBit);
    }
    general->dMasterLength = NumberOf(m_pMasterLength->text());
    general->dSlaveLower = NumberOf(m_pSlaveLow->text());
    general->dSlaveUpper = NumberOf(m_pSlaveHigh->text());
    theApp.SetProjectModified();
}

// Gathers what is still being typed, then writes the record and closes. A field refused by its
// commit has gone back to the last committed text, and that text is what gets written.
void CCamElectronicDlg::OnOK() {
    if (!editable)
        return;
    // The open cell is finished first, so that its value reaches the points before WriteBack
    // copies them.
    if (m_pGrid->IsEditing())
        m_pGrid->FinishEditing();
    CommitMasterLength();
    CommitSlave(false);
    CommitSlave(true);
    WriteBack();
    done(IDOK);
}

void CCamElectronicDlg::OnCancel() {
    // Passes on whether there are edits that could be kept, with OnOK as the way to keep them. A
    // dialog that is not editable has none.
    CamCancel(*this, m_bModified && editable, [this] { OnOK(); });
}

void CCamElectronicDlg::keyPressEvent(QKeyEvent* event) {
    // Enter never reaches a button: the three value fields commit with it, everything else ignores it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    CScrollDialog::keyPressEvent(event);
}

bool CCamElectronicDlg::eventFilter(QObject* watched, QEvent* event) {
    // The order counts: the index handed back selects the commit, 0 for the master length, 1 for
    // the lower and 2 for the upper slave bound.
    const QObject* const fields[3] = {m_pMasterLength, m_pSlaveLow, m_pSlaveHigh};
    if (CamCommitOnEnter(watched, event, fields, [this](int field) {
            if (field == 0)
                CommitMasterLength();
            else
                CommitSlave(field == 2);
        }))
        return true;
    return CScrollDialog::eventFilter(watched, event);
}
