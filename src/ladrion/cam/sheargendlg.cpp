/*
 * Builds the frame common to the shear dialogs and moves values between its fields and plain
 * numbers. The constructor creates and connects the controls without texts; a derived class adds
 * its own fields to the axes grid, and OnInitDialog then labels the shared controls and has the
 * values loaded. Controls are looked up again by numeric id, so the id given at creation is the
 * link between building, labelling and reading. The preview table is filled by the derived class
 * and used here for drawing and for the hover text.
 */
#include "ladrion/cam/sheargendlg.h"

#include "ladrion/cam/camejectordlg.h"
#include "ladrion/cam/digitedit.h"
#include "ladrion/cam/sheardiagramdlg.h"

#include "baslet/core/texthelpers.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/formatter.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr int kGroupOrders = 2158;
constexpr int kGroupPreview = 2161;
constexpr int kModeLabel = 2388;
constexpr int kLengthLabels[4] = {2389, 2390, 2391, 2392};
constexpr int kCountLabels[4] = {2393, 2394, 2395, 2396};

} // namespace

CShearGenDlg::CShearGenDlg(int templateId, CCamSetting* cam, int kind, QWidget* parent)
    : CScrollDialog(templateId, parent), m_pCam(cam), m_nKind(kind) {
    m_bResizable = true;
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* kinds = new QHBoxLayout;
    auto* kindGroup = new QButtonGroup(this);
    // The three ids are consecutive, so id minus the first is the kind (0 to 2). The radio of the
    // dialog's own kind is checked and the other two are disabled, which makes the row a display
    // rather than a choice.
    for (int id : {IDC_SHEAR_KIND_TABLE, IDC_SHEAR_KIND_FLY, IDC_SHEAR_KIND_CHASE}) {
        auto* radio = WithControlId(new QRadioButton(client), id);
        kindGroup->addButton(radio);
        radio->setEnabled(id - IDC_SHEAR_KIND_TABLE == kind);
        radio->setChecked(id - IDC_SHEAR_KIND_TABLE == kind);
        kinds->addWidget(radio);
    }
    kinds->addStretch();
    layout->addLayout(kinds);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    QGroupBox* orders = AddGroup(kGroupOrders);
    auto* orderGrid = new QGridLayout(orders);
    orderGrid->addWidget(WithControlId(new QLabel(orders), kModeLabel), 0, 0);
    m_pOrderMode = WithControlId(new QComboBox(orders), IDC_SHEAR_ORDER_MODE);
    orderGrid->addWidget(m_pOrderMode, 0, 1, 1, 3);
    for (int k = 0; k < 4; ++k) {
        auto* length = WithControlId(new CDigitEdit(orders), kShearLengthIds[k]);
        length->decimals = 2;
        auto* count = WithControlId(new QLineEdit(orders), kShearCountIds[k]);
        length->setMinimumWidth(90);
        count->setMinimumWidth(70);
        // Limits typing to ten digits, not to the range of 32 bits; Count deals with what does not
        // fit.
        count->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,10}"_qs), count));
        orderGrid->addWidget(WithControlId(new QLabel(orders), kLengthLabels[k]), k + 1, 0);
        orderGrid->addWidget(length, k + 1, 1);
        orderGrid->addWidget(WithControlId(new QLabel(orders), kCountLabels[k]), k + 1, 2);
        orderGrid->addWidget(count, k + 1, 3);
        // Qt emits textEdited for typing but not for setText, so filling the fields from Load
        // leaves the flag alone. With textChanged, every opening would count as an edit.
        connect(length, &QLineEdit::textEdited, this, [this] { m_bModified = true; });
        connect(count, &QLineEdit::textEdited, this, [this] { m_bModified = true; });
    }
    // For the same reason activated is used: setCurrentIndex does not emit it.
    connect(m_pOrderMode, &QComboBox::activated, this, [this] { m_bModified = true; });
    left->addWidget(orders);
    // Stays empty here. It has to be inside the client's layouts before fields are added, because
    // AddReal and AddCount ask the grid for its parent widget.
    m_pAxes = new QGridLayout;
    left->addLayout(m_pAxes);
    auto* tools = new QHBoxLayout;
    auto* pushRods = WithControlId(new QPushButton(client), IDC_SHEAR_PUSHRODS);
    auto* picture = WithControlId(new QPushButton(client), IDC_SHEAR_PICTURE);
    picture->setFlat(true);
    tools->addWidget(pushRods);
    tools->addWidget(picture);
    tools->addStretch();
    left->addLayout(tools);
    left->addStretch();
    body->addLayout(left);

    QGroupBox* preview = AddGroup(kGroupPreview);
    auto* previewLayout = new QVBoxLayout(preview);
    auto* radios = new QHBoxLayout;
    // The button ids are the order indexes 0 to 3, which PreviewOrder gets back from checkedId.
    m_pOrders = new QButtonGroup(this);
    for (int k = 0; k < 4; ++k) {
        auto* radio = WithControlId(new QRadioButton(preview), kShearOrderIds[k]);
        m_pOrders->addButton(radio, k);
        radios->addWidget(radio);
    }
    m_pOrders->button(0)->setChecked(true);
    auto* previewButton = WithControlId(new QPushButton(preview), IDC_SHEAR_PREVIEW);
    radios->addStretch();
    radios->addWidget(previewButton);
    previewLayout->addLayout(radios);
    m_pChart = WithControlId(new CCamChartArea(preview), IDC_SHEAR_FRAME);
    m_pChart->setMinimumSize(560, 420);
    previewLayout->addWidget(m_pChart, 1);
    // The stretch gives extra width to the preview, while the fields on the left keep theirs.
    body->addWidget(preview, 1);
    layout->addLayout(body, 1);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(1080, 600);

    // OnPreview and ShowDemo are pure virtual in this class; calling them from lambdas delays the
    // call until a click, when the derived object is complete.
    connect(previewButton, &QPushButton::clicked, this, [this] { OnPreview(); });
    connect(pushRods, &QPushButton::clicked, this, [this] { OpenPushRods(); });
    connect(picture, &QPushButton::clicked, this, [this] { ShowDemo(); });
    connect(m_pChart, &CCamChartArea::NeedsDrawing, this, &CShearGenDlg::DrawChart);
    connect(m_pChart, &CCamChartArea::MouseEvent, this, &CShearGenDlg::OnChartMouse);
}

void CShearGenDlg::FitClient() {
    QWidget* client = GetClient();
    // Never squeezed below what the fields need: the dialog scrolls instead.
    client->layout()->setSizeConstraint(QLayout::SetMinimumSize);
    // The hint covers the widgets present at the time of the call, so fields added later would not
    // be counted. A hint of 1200 by 560 gives 1200 by 600.
    client->resize(client->layout()->sizeHint().expandedTo(QSize(1080, 600)));
}

// The group becomes a child of the client but is not placed; the caller puts it into a layout.
QGroupBox* CShearGenDlg::AddGroup(int id) {
    return WithControlId(new QGroupBox(GetClient()), id);
}

// Needs a grid that already belongs to a widget's layout. The field goes in column 1 beside its
// label, and edits set the modified flag.
CDigitEdit* CShearGenDlg::AddReal(QGridLayout* grid, int row, int labelId, int id) {
    QWidget* parent = grid->parentWidget();
    auto* edit = WithControlId(new CDigitEdit(parent), id);
    edit->decimals = 2;
    edit->setMinimumWidth(90);
    grid->addWidget(WithControlId(new QLabel(parent), labelId), row, 0);
    grid->addWidget(edit, row, 1);
    connect(edit, &QLineEdit::textEdited, this, [this] { m_bModified = true; });
    return edit;
}

QLineEdit* CShearGenDlg::AddCount(QGridLayout* grid, int row, int labelId, int id) {
    QWidget* parent = grid->parentWidget();
    auto* edit = WithControlId(new QLineEdit(parent), id);
    edit->setMinimumWidth(90);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,10}"_qs), edit));
    grid->addWidget(WithControlId(new QLabel(parent), labelId), row, 0);
    grid->addWidget(edit, row, 1);
    connect(edit, &QLineEdit::textEdited, this, [this] { m_bModified = true; });
    return edit;
}

// Drops the pointer to the new field, which is reached later through its id.
void CShearGenDlg::AddField(QGridLayout* grid, int row, int labelId, int id, bool real) {
    if (real)
        AddReal(grid, row, labelId, id);
    else
        AddCount(grid, row, labelId, id);
}

// Label, button and group box each set their text through a different call, so the type is tried
// in turn. An id that matches none of them is ignored.
void CShearGenDlg::SetLabel(int id, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(id)))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(GetDlgItem(id)))
        group->setTitle(text);
}

// An id without a line edit gives an empty text, which Real and Count turn into 0.
QString CShearGenDlg::Text(int id) const {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
    return edit ? edit->text() : QString();
}

void CShearGenDlg::SetText(int id, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
        edit->setText(text);
}

double CShearGenDlg::Real(int id) const {
    // Text that is no number reads as 0.
    return Text(id).trimmed().toDouble();
}

// Empty text and values above 4294967295 both give 0, since toUInt returns 0 on failure.
quint32 CShearGenDlg::Count(int id) const {
    return Text(id).trimmed().toUInt();
}

// Rounds to the two decimals the real fields are set up for: 12.346 is shown as 12.35, and that is
// what Real reads back.
void CShearGenDlg::SetReal(int id, double value) {
    SetText(id, QString::number(value, 'f', 2));
}

void CShearGenDlg::SetCount(int id, quint32 value) {
    SetText(id, QString::number(value));
}

void CShearGenDlg::ReadOrders(int& mode, std::array<double, 4>& lengths,
                              std::array<quint32, 4>& counts) const {
    // A combo box without a selection reports -1, which is read as mode 0.
    mode = std::max(0, m_pOrderMode->currentIndex());
    for (std::size_t k = 0; k < 4; ++k) {
        lengths[k] = Real(kShearLengthIds[k]);
        counts[k] = Count(kShearCountIds[k]);
    }
}

void CShearGenDlg::WriteOrders(int mode, const std::array<double, 4>& lengths,
                               const std::array<quint32, 4>& counts) {
    // A mode past the end of the list shows the first entry. The list must therefore be filled
    // before this runs, or a valid mode would be lost.
    m_pOrderMode->setCurrentIndex(mode < m_pOrderMode->count() ? mode : 0);
    for (std::size_t k = 0; k < 4; ++k) {
        SetReal(kShearLengthIds[k], lengths[k]);
        SetCount(kShearCountIds[k], counts[k]);
    }
}

// Relies on the constructor having given the preview group a vertical layout.
QVBoxLayout* CShearGenDlg::PreviewLayout() const {
    return qobject_cast<QVBoxLayout*>(GetDlgItem(kGroupPreview)->layout());
}

// checkedId is -1 when no radio is checked; the result then falls back to the first order, so it
// can index the order arrays.
int CShearGenDlg::PreviewOrder() const {
    return std::max(0, m_pOrders->checkedId());
}

// The message comes first and the focus move after it, which leaves the cursor in the field to
// correct. An id without a control moves nothing.
void CShearGenDlg::Refuse(const ShearRefusal& refusal) {
    ShowRefusal(refusal);
    if (QWidget* field = GetDlgItem(refusal.focus))
        field->setFocus();
}

bool CShearGenDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    const char* kindKeys[3] = {"200236", "200237", "200238"};
    for (int k = 0; k < 3; ++k)
        SetLabel(IDC_SHEAR_KIND_TABLE + k, g_StrTrimBracket(CamText(kindKeys[k])));
    // The kind indexes the key array directly, so it must be 0 to 2.
    setWindowTitle(g_StrTrimBracket(CamText(kindKeys[m_nKind])));
    SetLabel(kGroupOrders, "704");
    SetLabel(kGroupPreview, "694");
    SetLabel(IDC_SHEAR_PREVIEW, "694");
    SetLabel(kModeLabel, "707");
    for (int k = 0; k < 4; ++k) {
        // Orders count from 0 in the code and from 1 on screen.
        SetLabel(kLengthLabels[k], platform::FormatText(CamText("708"), k + 1));
        SetLabel(kCountLabels[k], platform::FormatText(CamText("709"), k + 1));
        SetLabel(kShearOrderIds[k], CamText("720") + QString::number(k + 1));
    }
    SetLabel(IDC_SHEAR_PUSHRODS, "640");
    SetLabel(IDOK, "62");
    SetLabel(IDCANCEL, "63");
    GetDlgItem(IDC_SHEAR_PICTURE)->setToolTip(CamText(m_nKind == 1 ? "509" : "510"));
    auto* picture = static_cast<QPushButton*>(GetDlgItem(IDC_SHEAR_PICTURE));
    // Kind 1 takes the flying shear's picture and tooltip, any other kind the chasing shear's.
    picture->setIcon(ShearPicture(m_nKind == 1 ? 480 : 479));
    // Close to the picture's proportions: 800 / 379 is 2.11 and 168 / 80 is 2.1.
    picture->setIconSize(QSize(168, 80));
    m_pOrderMode->clear();
    m_pOrderMode->addItems({CamText("721"), CamText("722")});
    // Texts and combo entries come before Load, because WriteOrders checks the mode against the
    // number of entries.
    SetTexts();
    Load();
    return true;
}

// OnOK is handed over as the action for keeping the edits, so they are stored the same way as by
// the OK button.
void CShearGenDlg::OnCancel() {
    CamCancel(*this, m_bModified, [this] { OnOK(); });
}

// Works on the cam's mandrill directly and leaves this dialog's modified flag as it is.
void CShearGenDlg::OpenPushRods() {
    CCamEjectorDlg rods(m_pCam->mandrill, 2, u"360"_qs, nullptr);
    rods.DoModal();
}

void CShearGenDlg::DrawChart() {
    ShearDrawChart(m_pChart, m_preview);
}

// m_strTip starts as a single space, which differs from the empty text, so the first result is not
// mistaken for an unchanged one.
void CShearGenDlg::OnChartMouse(QMouseEvent* event) {
    ShearHover(m_pChart, m_preview, event, m_strTip);
}
