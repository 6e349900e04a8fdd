/*
 * Edits the switching points of outputs along a master axis as grid rows, in an Output variant
 * with a chart and an Older one without. OnInitDialog sets units, limits and modes and then calls
 * FillGrid, which copies the setting's points into m_points and builds element rows, each followed
 * by its point rows. From then on the edit, click and chart handlers have to change grid and
 * m_points together, because points are found by counting rows. SyncUpdate renumbers the D
 * registers when points come or go. OnOK rebuilds the setting from the grid texts; until then the
 * setting stays as it was.
 */
#include "ladrion/cam/camejectordlg.h"

#include "ladrion/cam/campictures.h"
#include "ladrion/shell/shellconstants.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// OnClick adds nothing once the grid holds more rows than this.
constexpr int kMaxGridRows = 32767;

// The position in the list is the type code kept in P[0]: the code below counts on Y at position 1
// and on M at position 0.
const QStringList& Kinds() {
    static const QStringList kinds = shell::kCamOutputElemKinds.toString().split(u'|');
    return kinds;
}

// The position is the action code, whose bits the chart shows as ON (1) and OFF (2). The cells
// hold the words, which are turned back into codes by position.
const QStringList& Actions() {
    static const QStringList actions = shell::kCamOutputActions.toString().split(u'|');
    return actions;
}

// Y addresses are octal as text and plain numbers in P[1]: 8 is shown as 10. AddressOf undoes this
// and gives 0 for text it cannot read.
QString AddressText(int type, int addr) {
    return QString::number(addr, type == 1 ? 8 : 10);
}

int AddressOf(int type, const QString& text) {
    return text.trimmed().toInt(nullptr, type == 1 ? 8 : 10);
}

// The digits an address starts with, read in decimal (the older table reads an M address so).
int LeadingNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && trimmed.at(digits).isDigit())
        ++digits;
    return trimmed.left(digits).toInt();
}

// Accepts any finite number, 12.7 included; callers that need a whole one truncate value
// themselves.
bool IsWhole(const QString& text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

CCamEjectorDlg::CCamEjectorDlg(tagMandrillSetting& setting, int unitCode, const QString& masterLengthText,
                               QWidget* parent)
    : CCamEjectorDlg(Variant::Output, setting, unitCode, masterLengthText, parent) {}

// Only creates, places and connects the controls; texts, limits and rows follow in OnInitDialog.
CCamEjectorDlg::CCamEjectorDlg(Variant variant, tagMandrillSetting& setting, int unitCode,
                               const QString& masterLengthText, QWidget* parent)
    : CScrollDialog(variant == Variant::Older ? kOlderTemplate : int(IDD), parent), m_setting(setting),
      m_nUnitCode(unitCode), m_strMasterLength(masterLengthText), m_variant(variant) {
    m_bResizable = true;
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    m_pPulses = WithControlId(new QRadioButton(client), IDC_PULSES);
    m_pMillimetres = WithControlId(new QRadioButton(client), IDC_MILLIMETRES);
    m_pShear = WithControlId(new QRadioButton(client), IDC_SHEAR);
    m_pMasterLength = WithControlId(new QLineEdit(client), IDC_MASTER_LENGTH);
    m_pMasterLength->setReadOnly(true);
    m_pSlave = WithControlId(new QComboBox(client), IDC_SLAVE);
    m_pSync = WithControlId(new QCheckBox(client), IDC_SYNC);
    m_pElemKind = WithControlId(new QComboBox(client), IDC_ELEM_KIND);
    m_pStart = WithControlId(new QLineEdit(client), IDC_START);
    m_pEnd = WithControlId(new QLineEdit(client), IDC_END);
    // Not typed in: SyncUpdate computes the end from the start and the number of points.
    m_pEnd->setReadOnly(true);
    for (QWidget* field : {static_cast<QWidget*>(m_pMasterLength), static_cast<QWidget*>(m_pStart),
                           static_cast<QWidget*>(m_pEnd)})
        field->setMaximumWidth(140);
    m_pSlave->setMinimumWidth(110);
    if (variant == Variant::Older) {
        LayOutOlderForm(client);
        layout->addWidget(m_pForm);
    } else {
        auto* form = new QGridLayout;
        form->addWidget(WithControlId(new QLabel(client), IDC_UNIT_LABEL), 0, 0);
        auto* units = new QHBoxLayout;
        units->addWidget(m_pPulses);
        units->addWidget(m_pMillimetres);
        units->addWidget(m_pShear);
        units->addStretch();
        form->addLayout(units, 0, 1, 1, 3);
        form->addWidget(WithControlId(new QLabel(client), IDC_LENGTH_LABEL), 1, 0);
        form->addWidget(m_pMasterLength, 1, 1);
        form->addWidget(WithControlId(new QLabel(client), IDC_SLAVE_LABEL), 1, 2);
        form->addWidget(m_pSlave, 1, 3);
        form->addWidget(m_pSync, 2, 0, 1, 2);
        form->addWidget(WithControlId(new QLabel(client), IDC_START_LABEL), 3, 0);
        auto* block = new QHBoxLayout;
        block->addWidget(m_pElemKind);
        block->addWidget(m_pStart);
        block->addWidget(WithControlId(new QLabel(u"--"_qs, client), IDC_DASH));
        block->addWidget(m_pEnd);
        form->addLayout(block, 3, 1, 1, 3);
        form->setColumnStretch(4, 1);
        layout->addLayout(form);
    }
    auto* body = new QHBoxLayout;
    m_pGrid = WithControlId(new CVSFlexGrid(client), IDC_GRID);
    m_pGrid->setMinimumWidth(420);
    body->addWidget(m_pGrid, variant == Variant::Older ? 1 : 0);
    // Only this variant has a chart and a scroll bar, so code that serves both tests m_pChart or
    // m_pScroll first.
    if (variant == Variant::Output) {
        m_pChart = WithControlId(new CCamChartArea(client), IDC_CHART);
        m_pChart->setMinimumSize(520, 380);
        body->addWidget(m_pChart, 1);
        m_pScroll = WithControlId(new QScrollBar(Qt::Vertical, client), IDC_SCROLL);
        body->addWidget(m_pScroll);
    }
    layout->addLayout(body, 1);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(variant == Variant::Older ? 560 : 1040, 560);

    // clicked, unlike toggled, fires for the user only, so the setChecked calls in SyncUpdate do
    // not bring it back here.
    connect(m_pSync, &QCheckBox::clicked, this, [this] { SyncUpdate(true); });
    connect(m_pStart, &QLineEdit::editingFinished, this, [this] { OnStartLostFocus(); });
    // activated likewise ignores setCurrentIndex, so filling the list in OnInitDialog does not
    // count as an edit.
    connect(m_pSlave, &QComboBox::activated, this, [this] { m_bModified = true; });
    connect(m_pGrid, &CVSFlexGrid::BeforeEdit, this, &CCamEjectorDlg::OnBeforeEdit);
    connect(m_pGrid, &CVSFlexGrid::ValidateEdit, this, &CCamEjectorDlg::OnValidateEdit);
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CCamEjectorDlg::OnAfterEdit);
    connect(m_pGrid, &CVSFlexGrid::Click, this, &CCamEjectorDlg::OnClick);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, &CCamEjectorDlg::OnDblClick);
    if (!m_pChart)
        return;
    connect(m_pChart, &CCamChartArea::MouseEvent, this, &CCamEjectorDlg::OnChartMouse);
    connect(m_pChart, &CCamChartArea::NeedsDrawing, this, &CCamEjectorDlg::DrawChart);
    connect(m_pChart, &CCamChartArea::Wheel, this, [this](int steps) {
        // setValue works on a disabled bar as well, and its range of 0 to 5 would let the wheel
        // scroll a list that already fits.
        if (m_pScroll->isEnabled())
            m_pScroll->setValue(m_pScroll->value() + steps);
    });
    connect(m_pScroll, &QScrollBar::valueChanged, this, [this](int value) {
        // The range ends at the element count less one, so maximum less 5 is where the last six
        // elements begin: 7 - 5 = 2 for eight elements.
        const int first = std::clamp(value, 0, std::max(0, m_pScroll->maximum() - 5));
        if (first != m_nFirstVisible) {
            m_nFirstVisible = first;
            DrawChart();
        }
    });
}

// The older table's template places its controls at fixed points; with eight cams the rows of the unit and
// the slave output are left out and what lies below moves up.
void CCamEjectorDlg::LayOutOlderForm(QWidget* client) {
    // The form has no layout and so no size of its own to report, which is why it needs the
    // minimums: its lowest row ends at 150 + 24 = 174, within the 184.
    m_pForm = new QWidget(client);
    m_pForm->setMinimumHeight(184);
    m_pForm->setMinimumWidth(520);
    auto place = [this](QWidget* control, int x, int y, int width) {
        // Some controls were created as children of client; the coordinates count from the form
        // only after this.
        control->setParent(m_pForm);
        control->setGeometry(x, y, width, 24);
    };
    place(WithControlId(new QLabel(m_pForm), IDC_UNIT_LABEL), 8, 8, 90);
    place(m_pPulses, 100, 8, 100);
    place(m_pMillimetres, 204, 8, 100);
    place(m_pShear, 308, 8, 100);
    place(WithControlId(new QLabel(m_pForm), IDC_UNIT_NOTE), 100, 36, 320);
    place(WithControlId(new QLabel(m_pForm), IDC_LENGTH_LABEL), 8, 74, 140);
    place(m_pMasterLength, 150, 74, 120);
    place(WithControlId(new QLabel(m_pForm), IDC_SLAVE_LABEL), 8, 110, 140);
    place(m_pSlave, 150, 110, 120);
    place(m_pSync, 8, 150, 200);
    place(m_pElemKind, 212, 150, 60);
    place(m_pStart, 276, 150, 80);
    place(WithControlId(new QLabel(u"--"_qs, m_pForm), IDC_DASH), 360, 150, 20);
    place(m_pEnd, 384, 150, 80);
}

CCamEjectorDlg::~CCamEjectorDlg() = default;

// The flags, limits and pictures have to be in place before FillGrid: AddPointRow picks its
// columns by m_bNewer and m_bEightCams, SyncUpdate checks against the D range and the chart
// divides by m_dMasterLength.
bool CCamEjectorDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(CamText(m_variant == Variant::Older ? "3987006" : "631"));
    static_cast<QLabel*>(GetDlgItem(IDC_UNIT_LABEL))->setText(CamText("632"));
    m_pPulses->setText(CamText("61138"));
    m_pMillimetres->setText(CamText("633"));
    m_pShear->setText(CamText("634"));
    static_cast<QLabel*>(GetDlgItem(IDC_SLAVE_LABEL))->setText(CamText("635"));
    static_cast<QLabel*>(GetDlgItem(IDC_LENGTH_LABEL))->setText(CamText("636"));
    // The older table's template has no label before the register block.
    if (auto* start = qobject_cast<QLabel*>(GetDlgItem(IDC_START_LABEL)))
        start->setText(CamText("637"));
    m_pSync->setText(CamText("638"));
    // Enter finishes the start address rather than closing the table.
    for (const auto& [id, key] : {std::pair{int(IDOK), "62"}, std::pair{int(IDCANCEL), "63"}}) {
        auto* button = static_cast<QPushButton*>(GetDlgItem(id));
        button->setText(CamText(key));
        button->setDefault(false);
        button->setAutoDefault(false);
    }
    if (m_pScroll) {
        m_pScroll->setRange(0, 5);
        m_pScroll->setPageStep(6);
        m_pScroll->setValue(0);
        m_pScroll->setEnabled(false);
    }
    m_addPicture = CamInsertPicture();
    m_delPicture = CamDeletePicture();

    CDataManageCenter* hub = theApp.GetDataCenter();
    const bool older = m_variant == Variant::Older;
    m_bNewer = !older && hub && hub->IsCamModelSupportNew() != 0;
    const int cams = hub ? hub->GetCamCout() : 4;
    // Any count but four makes P[3] of a point a second action instead of the slave output.
    m_bEightCams = older && cams != 4;
    // Without a data centre the application is asked for the hardware; if there is none, the
    // limits keep the values they had.
    IHardwareDobrin* hardware = hub ? hub->GetHardwareDobrin() : theApp.GetHardwareDobrin();
    if (hardware) {
        int base = 10;
        hardware->GetSoftElementRange(u"D"_qs, 10, m_nDFirst, m_nDLast, base);
        hardware->GetSoftElementRange(u"M"_qs, 10, m_nMFirst, m_nMLast, base);
        hardware->GetSoftElementRange(u"Y"_qs, 8, m_nYFirst, m_nYLast, base);
    }
    m_pMasterLength->setText(m_strMasterLength);
    m_dMasterLength = m_strMasterLength.trimmed().toDouble();

    if (m_bNewer) {
        for (int axis = 0; axis < 64; ++axis)
            m_pSlave->addItem(QStringLiteral("Axis_%1").arg(axis));
        // w[0] is the axis number; anything above 63 selects the last entry.
        m_pSlave->setCurrentIndex(std::min<int>(m_setting.w[0], 63));
        m_pSync->setEnabled(false);
    } else {
        for (const char* output : {"Y0", "Y2", "Y4", "Y6"})
            m_pSlave->addItem(QString::fromLatin1(output));
        const bool fromPoints = !m_setting.points.empty() && !m_bEightCams;
        // The points store the output as twice its list position, so P[3] = 4 selects position 2,
        // Y4. OnOK writes the same value to all of them, so the first is enough. With eight cams
        // P[3] is an action and the choice starts at Y0.
        m_pSlave->setCurrentIndex(fromPoints ? std::min(m_setting.points.front().P[3] / 2, 3) : 0);
    }
    if (older) {
        static_cast<QLabel*>(GetDlgItem(IDC_UNIT_NOTE))->setText(CamText("3987005"));
        if (cams == 8) {
            for (int id : {int(IDC_UNIT_LABEL), int(IDC_PULSES), int(IDC_MILLIMETRES), int(IDC_SHEAR),
                           int(IDC_UNIT_NOTE), int(IDC_SLAVE_LABEL), int(IDC_SLAVE)})
                GetDlgItem(id)->setVisible(false);
            // The length row moves from 74 to 8 and the sync row from 150 to 40, which closes the
            // gap left by the hidden rows.
            for (int id : {int(IDC_LENGTH_LABEL), int(IDC_MASTER_LENGTH)})
                GetDlgItem(id)->move(GetDlgItem(id)->pos() - QPoint(0, 66));
            for (int id : {int(IDC_SYNC), int(IDC_ELEM_KIND), int(IDC_START), int(IDC_DASH), int(IDC_END)})
                GetDlgItem(id)->move(GetDlgItem(id)->pos() - QPoint(0, 110));
            m_pForm->setMinimumHeight(m_pForm->minimumHeight() - 110);
        }
    }
    // Only the button of the given unit can be used, since positions are not converted here. Any
    // code but 0 and 1 checks the third button.
    m_pPulses->setEnabled(m_nUnitCode == 0);
    m_pMillimetres->setEnabled(m_nUnitCode == 1);
    m_pShear->setEnabled(m_nUnitCode == 2);
    (m_nUnitCode == 0 ? m_pPulses : m_nUnitCode == 1 ? m_pMillimetres : m_pShear)->setChecked(true);
    m_pElemKind->addItem(u"D"_qs);
    const bool synced = m_setting.w[1] != 0;
    m_pSync->setChecked(synced);
    // w[2] is the first D register and is read only when the flag in w[1] is set.
    m_nStart = synced ? m_setting.w[2] : 0;
    m_pStart->setText(QString::number(m_nStart));
    // Provisional: SyncUpdate, reached through FillGrid, puts in the real end when the table is
    // synced.
    m_pEnd->setText(QString::number(m_nStart));
    m_pElemKind->setEnabled(synced);
    m_pStart->setEnabled(synced);
    m_pEnd->setEnabled(synced);

    // The number of widths is also the number of columns fitted at the end, so it has to match the
    // headings chosen in the same branch.
    std::vector<int> widths;
    if (m_bNewer) {
        m_pGrid->SetColumnHeaders(CamText("3996701"));
        widths = {500, 500, 600, 1000, 1000, 0, 850, 600};
        m_pGrid->SetColHidden(COL_ELEM, true);
        m_pGrid->SetColComboList(COL_NACTION, shell::kCamOutputActions.toString());
    } else if (m_bEightCams) {
        m_pGrid->SetColumnHeaders(CamText("3996702"));
        widths = {500, 500, 600, 700, 700, 800, 820, 820};
        m_pGrid->SetColComboList(COL_NACTION, shell::kCamOutputActions.toString());
    } else {
        m_pGrid->SetColumnHeaders(CamText("3996700"));
        widths = {500, 500, 600, 1000, 1000, older ? 1100 : 850};
        if (!older)
            widths.push_back(600);
    }
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(0);
    m_pGrid->SetEditable(CVSFlexGrid::EditKbdMouse);
    m_pGrid->SetColComboList(COL_TYPE, shell::kCamOutputElemKinds.toString());
    m_pGrid->SetColComboList(COL_ACTION, shell::kCamOutputActions.toString());
    FillGrid();
    // Each heading and cell whole, measured once the grid holds its heading row and rows.
    for (std::size_t c = 0; c < widths.size(); ++c)
        m_pGrid->FitColWidth(int(c), widths[c]);
    return true;
}

// 12.9 becomes 12 in pulses and 12.90 in the other units. OnOK reads positions back from this
// text, so further digits are lost there.
QString CCamEjectorDlg::FormatPosition(double value) const {
    if (m_nUnitCode != 0)
        return QString::number(value, 'f', 2);
    return QString::number(qlonglong(std::trunc(value)));
}

// The bottom row holds only the add picture and is neither element nor point; loops over the rows
// stop before it.
int CCamEjectorDlg::LastRow() const {
    return m_pGrid->Rows() - 1;
}

// The type cell alone tells the two kinds of row apart, so it must be filled in element rows and
// stay empty in point rows.
bool CCamEjectorDlg::IsElementRow(int row) const {
    return row >= 1 && row < LastRow() && !m_pGrid->TextMatrix(row, COL_TYPE).isEmpty();
}

// Counts the point rows above row. With an element in row 1, points in 2 and 3, an element in 4
// and a point in 5, row 5 gives 2. Row 4 gives 2 as well, the index of its first point, which
// deleting an element relies on.
int CCamEjectorDlg::PointIndexOfRow(int row) const {
    int index = 0;
    for (int r = 1; r < row; ++r)
        if (!IsElementRow(r))
            ++index;
    return index;
}

// The inverse of PointIndexOfRow: in the same layout index 2 is row 5. seen advances on point rows
// only, because the test before it skips element rows. Gives -1 when there is no such point, so
// callers test the row before using it.
int CCamEjectorDlg::RowOfPoint(int index) const {
    int seen = 0;
    for (int r = 1; r < LastRow(); ++r)
        if (!IsElementRow(r) && seen++ == index)
            return r;
    return -1;
}

// Walks upwards and gives 0 when no element row lies at or above row.
int CCamEjectorDlg::ElementRowOf(int row) const {
    while (row >= 1 && !IsElementRow(row))
        --row;
    return row;
}

// Regroups the rows on each call, so it reflects the grid as it stands. points holds indices into
// m_points in row order; they match PointIndexOfRow as long as an element row comes before the
// first point row.
std::vector<CCamEjectorDlg::Element> CCamEjectorDlg::Elements() const {
    std::vector<Element> elements;
    int index = 0;
    for (int r = 1; r < LastRow(); ++r) {
        if (IsElementRow(r)) {
            const int type = m_pGrid->TextMatrix(r, COL_TYPE) == u"Y"_qs ? 1 : 0;
            elements.push_back({type, AddressOf(type, m_pGrid->TextMatrix(r, COL_ADDR)), {}});
        } else if (!elements.empty()) {
            elements.back().points.push_back(index++);
        }
    }
    return elements;
}

void CCamEjectorDlg::SetRowPictures(int row) {
    for (int col : {COL_ADD, COL_DEL})
        m_pGrid->SetCellPictureAlignment(row, col, Qt::AlignCenter);
}

// Changes the grid only. The callers add the point rows and keep m_points in step.
void CCamEjectorDlg::AddElementRow(int row, int type, int addr) {
    m_pGrid->InsertRow(row);
    m_pGrid->SetCellPicture(row, COL_ADD, m_addPicture);
    m_pGrid->SetCellPicture(row, COL_DEL, m_delPicture);
    m_pGrid->SetTextMatrix(row, COL_TYPE, Kinds().value(type == 1 ? 1 : 0));
    m_pGrid->SetCellAlignment(row, COL_TYPE, Qt::AlignCenter);
    m_pGrid->SetTextMatrix(row, COL_ADDR, AddressText(type, addr));
    SetRowPictures(row);
}

void CCamEjectorDlg::AddPointRow(int row, const tagMandrill& point) {
    m_pGrid->InsertRow(row);
    m_pGrid->SetCellPicture(row, COL_DEL, m_delPicture);
    m_pGrid->SetTextMatrix(row, COL_POS, FormatPosition(point.dPosition));
    m_pGrid->SetCellForeColor(row, COL_ELEM, QColor(192, 192, 192));
    m_pGrid->SetTextMatrix(row, COL_ACTION, Actions().value(point.P[2] & 3));
    // The second action lies in P[4] for the newer tables and in P[3] for eight cams; the mask
    // limits the list position to 0 to 3.
    if (m_bNewer || m_bEightCams)
        m_pGrid->SetTextMatrix(row, COL_NACTION, Actions().value(point.P[m_bNewer ? 4 : 3] & 3));
    SetRowPictures(row);
}

void CCamEjectorDlg::AddLastRow() {
    const int row = m_pGrid->Rows();
    m_pGrid->InsertRow(row);
    m_pGrid->SetCellPicture(row, COL_ADD, m_addPicture);
    SetRowPictures(row);
}

void CCamEjectorDlg::FillGrid() {
    m_pGrid->SetRows(1);
    m_points.clear();
    for (std::size_t i = 0; i < m_setting.points.size(); ++i) {
        const tagMandrill& point = m_setting.points[i];
        m_points.push_back(point);
        // An element row starts wherever type or address differs from the point before. M5, M5, M7
        // gives two elements, but M5, M7, M5 gives three, since only neighbours are compared.
        if (i == 0 || point.P[0] != m_setting.points[i - 1].P[0] ||
            point.P[1] != m_setting.points[i - 1].P[1])
            AddElementRow(m_pGrid->Rows(), point.P[0] == 1 ? 1 : 0, point.P[1]);
        AddPointRow(m_pGrid->Rows(), point);
    }
    // Must come before SyncUpdate and DrawChart: both leave out the bottom row and would miss the
    // last point without it.
    AddLastRow();
    SyncUpdate(false);
    DrawChart();
}

// Tries the M range upwards: with M0, M1 and M3 in use and a range starting at 0 the result is 2.
// It is also 0 when no address is free.
int CCamEjectorDlg::FirstFreeM() const {
    std::vector<int> used;
    if (m_variant == Variant::Older) {
        // Every address cell blocks its digits, whatever the row's type.
        for (int r = 1; r < LastRow(); ++r)
            if (IsElementRow(r) && !m_pGrid->TextMatrix(r, COL_ADDR).trimmed().isEmpty())
                used.push_back(m_pGrid->TextMatrix(r, COL_ADDR).trimmed().toInt());
    } else {
        for (const Element& element : Elements())
            if (element.type == 0)
                used.push_back(element.addr);
    }
    for (int addr = m_nMFirst; addr <= m_nMLast; ++addr)
        if (std::find(used.begin(), used.end(), addr) == used.end())
            return addr;
    return 0;
}

// Gives each point kRegistersPerPoint D registers from m_nStart on. If the block runs past
// m_nDLast, the user may let it move down; declining, or too little room, switches the sync off.
// The register cells are then renumbered, or emptied without sync. user is false while the table
// is being filled, so that opening it does not count as an edit.
void CCamEjectorDlg::SyncUpdate(bool user) {
    const int n = int(m_points.size());
    bool synced = m_pSync->isChecked();
    bool refused = false;
    // The last register needed is m_nStart + kRegistersPerPoint * n - 1; without points none is
    // needed.
    if (synced && n > 0 && m_nDLast < m_nStart + kRegistersPerPoint * n - 1) {
        if (platform::MessageBoxByKey(u"210279"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
            platform::IDYES) {
            // The block moves down only as far as the first D register.
            const int start = m_nDLast - kRegistersPerPoint * n + 1;
            if (start >= m_nDFirst) {
                m_nStart = start;
                m_pStart->setText(QString::number(m_nStart));
            } else {
                CamWarn("210277");
                synced = false;
            }
        } else {
            synced = false;
            refused = true;
        }
        m_pSync->setChecked(synced);
    }
    m_pElemKind->setEnabled(synced);
    m_pStart->setEnabled(synced);
    m_pEnd->setEnabled(synced);
    int number = m_nStart;
    for (int r = 1; r < LastRow(); ++r) {
        if (IsElementRow(r))
            continue;
        m_pGrid->SetTextMatrix(r, COL_ELEM, synced ? QString::number(number) : QString());
        number += kRegistersPerPoint;
    }
    // After the loop number is one block past the last point, so the end is found by going one
    // block back and 5 up. Without points it equals the start.
    if (synced)
        m_pEnd->setText(QString::number(n > 0 ? number - kRegistersPerPoint + 5 : m_nStart));
    // Answering No to the question only takes the tick back, so it does not mark the table as
    // edited.
    if (user && !refused)
        m_bModified = true;
}

void CCamEjectorDlg::OnStartLostFocus() {
    const int old = m_nStart;
    bool ok = false;
    const int start = m_pStart->text().trimmed().toInt(&ok);
    const int n = int(m_points.size());
    // The whole block has to fit, not just its first register; without points only the start is
    // tested. On refusal the old start goes back into the field, so that field and m_nStart agree.
    if (!ok || start < m_nDFirst || start > m_nDLast ||
        (n > 0 && start + kRegistersPerPoint * n - 1 > m_nDLast)) {
        m_nStart = old;
        m_pStart->setText(QString::number(old));
        CamWarn("210277");
        return;
    }
    m_nStart = start;
    SyncUpdate(true);
}

void CCamEjectorDlg::OnBeforeEdit(int row, int col, bool& cancel) {
    // The heading, the add row, the register numbers and the picture columns are not typed into.
    if (row < 1 || row >= LastRow() || col == COL_ELEM || col == COL_ADD || col == COL_DEL) {
        cancel = true;
        return;
    }
    const bool element = IsElementRow(row);
    // An element row takes only type and address, a point row only position and actions.
    if (element && (col == COL_POS || col == COL_ACTION || col == COL_NACTION))
        cancel = true;
    if (!element && (col == COL_TYPE || col == COL_ADDR))
        cancel = true;
}

void CCamEjectorDlg::OnDblClick() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    if (row >= 1 && row < LastRow() && col >= COL_TYPE && col != COL_ELEM)
        m_pGrid->EditCell();
}

// A text not in the list gives the list's length, which OnValidateEdit tests for. Case is ignored,
// so y finds Y.
int CCamEjectorDlg::ListPosition(const QStringList& list, const QString& text) {
    for (int i = 0; i < list.size(); ++i)
        if (list[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return int(list.size());
}

// Checks the typed text before it is accepted. Type and address are tested together, since
// changing one can make the other invalid: address 18 may suit M, but 8 is no octal digit, so
// switching that row to Y is refused. The older variant has its own rules for both and does not
// look for duplicates; positions take the common path at the end in either variant.
void CCamEjectorDlg::OnValidateEdit(int row, int col, bool& cancel) {
    const QString text = m_pGrid->EditText();
    if (m_variant == Variant::Older) {
        // A type or action that is not in its list would store the list's length.
        const QStringList& list = col == COL_TYPE ? Kinds() : Actions();
        if ((col == COL_TYPE || col == COL_ACTION || col == COL_NACTION) &&
            ListPosition(list, text) >= list.size()) {
            platform::MessageBoxByKey(u"3987002"_qs, platform::MB_OK | platform::MB_ICONWARNING, text);
            cancel = true;
            return;
        }
        if (col == COL_TYPE || col == COL_ADDR) {
            const QString type = col == COL_TYPE ? text : m_pGrid->TextMatrix(row, COL_TYPE);
            const QString addr = (col == COL_ADDR ? text : m_pGrid->TextMatrix(row, COL_ADDR)).trimmed();
            if (type.compare(u"Y"_qs, Qt::CaseInsensitive) == 0) {
                for (QChar c : addr)
                    if (c < u'0' || c > u'7') {
                        CamWarn("210253");
                        cancel = true;
                        return;
                    }
                const int value = addr.toInt();
                // An empty address passes the digit loop and would read as 0, so it is refused
                // here.
                if (addr.isEmpty() || value < m_nYFirst || value > m_nYLast) {
                    CamWarn("210277");
                    cancel = true;
                }
                return;
            }
            // An M address is its leading digits read in decimal.
            const int value = LeadingNumber(addr);
            if (addr.isEmpty() || !addr.at(0).isDigit() || value < m_nMFirst || value > m_nMLast) {
                CamWarn("210277");
                cancel = true;
            }
            return;
        }
    }
    if (col == COL_TYPE || col == COL_ADDR) {
        const QString type = col == COL_TYPE ? text : m_pGrid->TextMatrix(row, COL_TYPE);
        const QString addrText = col == COL_ADDR ? text : m_pGrid->TextMatrix(row, COL_ADDR);
        double value = 0;
        if (!IsWhole(addrText, value)) {
            CamWarn("3985000");
            cancel = true;
            return;
        }
        // Addresses are compared as text below, so the typed one is first brought to its plain
        // form: 07 becomes 7.
        const QString addr = QString::number(qlonglong(std::trunc(value)));
        if (type == u"Y"_qs) {
            for (QChar c : addr)
                if (c < u'0' || c > u'7') {
                    CamWarn("210253");
                    cancel = true;
                    return;
                }
            if (value < m_nYFirst || value > m_nYLast) {
                CamWarn("210277");
                cancel = true;
                return;
            }
        } else if (value < m_nMFirst || value > m_nMLast) {
            CamWarn("210277");
            cancel = true;
            return;
        }
        // An output may head only one element. The edited row is left out, as it may already hold
        // this very address.
        for (int r = 1; r < LastRow(); ++r)
            if (r != row && IsElementRow(r) && m_pGrid->TextMatrix(r, COL_TYPE) == type &&
                m_pGrid->TextMatrix(r, COL_ADDR) == addr) {
                CamWarn("210923");
                cancel = true;
                return;
            }
    } else if (col == COL_POS) {
        double value = 0;
        if (!IsWhole(text, value)) {
            CamWarn("3985000");
            cancel = true;
            return;
        }
        // The cell is truncated afterwards as well, so the limit applies to the truncated value:
        // with a length of 360 pulses, 360.9 passes and is stored as 360.
        if (m_nUnitCode == 0)
            value = std::trunc(value);
        if (value < 0 || value > m_dMasterLength) {
            CamWarn("210839");
            cancel = true;
        }
    }
}

// Runs after an edit: brings the cell into its standard form and carries the value over to
// m_points, so that the chart drawn by Changed shows it.
void CCamEjectorDlg::OnAfterEdit(int row, int col) {
    if (col == COL_TYPE || col == COL_ADDR) {
        const QString typed = m_pGrid->TextMatrix(row, COL_ADDR);
        m_pGrid->SetTextMatrix(row, COL_ADDR,
                               m_variant == Variant::Older ? QString::number(LeadingNumber(typed))
                                                           : g_fFormatFloat(typed, 0));
        const int type = m_pGrid->TextMatrix(row, COL_TYPE) == u"Y"_qs ? 1 : 0;
        const int addr = AddressOf(type, m_pGrid->TextMatrix(row, COL_ADDR));
        // Type and address are typed once in the element row but stored in each point, so the
        // points down to the next element all get them.
        for (int r = row + 1; r < LastRow() && !IsElementRow(r); ++r) {
            tagMandrill& point = m_points[size_t(PointIndexOfRow(r))];
            point.P[0] = quint16(type);
            point.P[1] = quint16(addr);
        }
    } else if (col == COL_POS) {
        const int index = PointIndexOfRow(row);
        const QString text = FormatPosition(m_pGrid->TextMatrix(row, COL_POS).trimmed().toDouble());
        m_pGrid->SetTextMatrix(row, COL_POS, text);
        m_points[size_t(index)].dPosition = text.toDouble();
    } else if (col == COL_ACTION || col == COL_NACTION) {
        // A text that is not in the list gives -1, which becomes action 0.
        const int code = std::max<int>(0, Actions().indexOf(m_pGrid->TextMatrix(row, col)));
        m_points[size_t(PointIndexOfRow(row))].P[col == COL_ACTION ? 2 : m_bNewer ? 4 : 3] = quint16(code);
    } else {
        return;
    }
    Changed();
}

void CCamEjectorDlg::OnClick() {
    const int row = m_pGrid->MouseRow();
    const int col = m_pGrid->MouseCol();
    if (row < 1 || row > LastRow())
        return;
    if (col == COL_DEL && row < LastRow()) {
        // For an element row this is the index of its first point, so the range erased is its own
        // points: with the element in row 4 and points in 5 and 6, end is 7 and two points go.
        const int index = PointIndexOfRow(row);
        if (IsElementRow(row)) {
            int end = row + 1;
            while (end < LastRow() && !IsElementRow(end))
                ++end;
            m_points.erase(m_points.begin() + index, m_points.begin() + index + (end - row - 1));
            // From the bottom up, so that the numbers of the rows still to be removed stay valid.
            for (int r = end - 1; r >= row; --r)
                m_pGrid->RemoveRow(r);
        } else {
            const int element = ElementRowOf(row);
            // The older table keeps an element row without points until OK drops it.
            const bool only = m_variant == Variant::Output && row == element + 1 &&
                              (row + 1 >= LastRow() || IsElementRow(row + 1));
            m_points.erase(m_points.begin() + index);
            // The point row goes first; the element row lies above it, so its number still holds
            // for the removal that may follow.
            m_pGrid->RemoveRow(row);
            if (only)
                m_pGrid->RemoveRow(element);
        }
    } else if (col == COL_ADD && (row == LastRow() || IsElementRow(row))) {
        if (m_pGrid->Rows() > kMaxGridRows)
            return;
        const int n = int(m_points.size());
        // The new point would start at m_nStart + kRegistersPerPoint * n and reach 5 further.
        // Testing before anything is inserted leaves nothing to undo.
        if (m_pSync->isChecked() && m_nDLast < m_nStart + kRegistersPerPoint * n + 5) {
            CamWarn("210277");
            return;
        }
        tagMandrill point;
        if (row == LastRow()) {
            const int addr = FirstFreeM();
            point.P[1] = quint16(addr);
            // Inserting at the add row pushes that row down, so the new element and its point end
            // up just above it. The point is then last in the grid and is appended to m_points to
            // match.
            AddElementRow(row, 0, addr);
            AddPointRow(row + 1, point);
            m_points.push_back(point);
        } else {
            // end becomes the first row past the element's points, so the new point goes behind
            // them.
            int end = row + 1;
            while (end < LastRow() && !IsElementRow(end))
                ++end;
            const int last = PointIndexOfRow(end - 1);
            point.P[0] = m_points[size_t(last)].P[0];
            point.P[1] = m_points[size_t(last)].P[1];
            AddPointRow(end, point);
            m_points.insert(m_points.begin() + last + 1, point);
        }
    } else {
        return;
    }
    // A point added or removed shifts the registers of those after it, so the numbering is renewed
    // after each such click.
    SyncUpdate(true);
    m_bModified = true;
    DrawChart();
}

// Serves edits that keep the number of points, so the register numbers stay as they are and
// SyncUpdate is not called.
void CCamEjectorDlg::Changed() {
    DrawChart();
    m_bModified = true;
}

void CCamEjectorDlg::OnOK() {
    // Text in an open cell editor has to reach its cell first, since the loop below reads the
    // cells.
    if (m_pGrid->IsEditing())
        m_pGrid->FinishEditing();
    const bool older = m_variant == Variant::Older;
    const int slave = std::max(0, m_pSlave->currentIndex());
    // In the older variant w[0] is left as it was.
    if (!older)
        m_setting.w[0] = quint16(slave);
    m_setting.w[1] = m_pSync->isChecked() ? 1 : 0;
    m_setting.w[2] = quint16(m_nStart);
    m_setting.points.clear();
    int type = 0;
    int addr = 0;
    // An element row only sets type and addr for the point rows after it, so an element without
    // points leaves no trace in the setting. The points are stored in row order and are not sorted
    // by position.
    for (int r = 1; r < LastRow(); ++r) {
        if (IsElementRow(r)) {
            type = older ? ListPosition(Kinds(), m_pGrid->TextMatrix(r, COL_TYPE))
                         : std::max<int>(0, Kinds().indexOf(m_pGrid->TextMatrix(r, COL_TYPE)));
            addr = AddressOf(type, m_pGrid->TextMatrix(r, COL_ADDR));
            continue;
        }
        tagMandrill point;
        point.dPosition = m_pGrid->TextMatrix(r, COL_POS).trimmed().toDouble();
        point.P[0] = quint16(type);
        point.P[1] = quint16(addr);
        if (older) {
            point.P[2] = quint16(ListPosition(Actions(), m_pGrid->TextMatrix(r, COL_ACTION)));
            // With four cams this is twice the list position, the number in the output's name:
            // position 2 is Y4 and is stored as 4. OnInitDialog halves it again.
            point.P[3] = quint16(m_bEightCams ? ListPosition(Actions(), m_pGrid->TextMatrix(r, COL_NACTION))
                                              : 2 * slave);
        } else {
            // Unlike in the older branch, a text outside the list is stored as 0 rather than as
            // the list's length.
            point.P[2] = quint16(std::max<int>(0, Actions().indexOf(m_pGrid->TextMatrix(r, COL_ACTION))));
            if (m_bNewer)
                point.P[4] =
                    quint16(std::max<int>(0, Actions().indexOf(m_pGrid->TextMatrix(r, COL_NACTION))));
            else
                point.P[3] = quint16(2 * slave);
        }
        m_setting.points.push_back(point);
    }
    // Set on every OK, whether or not anything was edited.
    theApp.SetProjectModified();
    done(IDOK);
}

void CCamEjectorDlg::OnCancel() {
    // Only the Output variant asks about unsaved edits; the older one closes at once. A Yes goes
    // through OnOK, which closes the dialog itself as CamCancel requires.
    CamCancel(*this, m_variant == Variant::Output && m_bModified, [this] { OnOK(); });
}
