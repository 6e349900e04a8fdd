/*
 * Runs the operand dialogs of two cut instructions through one dialog class that is steered by a
 * CutInstruction description. The constructor creates the fields from the description, and
 * OnInitDialog fills them from the parsed line. Values then reads them back in field order for the
 * check, the preview table and the rewritten line. That order ties everything together: the
 * lambdas pick operands by index, and the token lists follow the same sequence. The registered
 * openers decide between a modal run on a line and a free calculator.
 */
#include "ladrion/cam/cutinstructiondlg.h"

#include "ladrion/shell/dialogregistry.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/texthelpers.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Position of the mode operand in the line; the value operands follow from token 3 on.
constexpr int kModeToken = 2;
constexpr int kModeCaption = 2388;
constexpr int kModeLabel = 1394;

const CutInstruction& RotaryCut() {
    static const CutInstruction kind{CCamInsFlyCutDlg::IDD,
                                     "200237",
                                     {u"695"_qs, u"696"_qs, u"697"_qs, u"698"_qs},
                                     {{IDC_ROTARY_KNIFE, 2389, 1267, "690", "500", 3, false},
                                      {IDC_ROTARY_SYNC, 2390, 1395, "691", "100", 4, false},
                                      {IDC_ROTARY_K, 2391, 1396, "692", "1", 5, false},
                                      {IDC_ROTARY_CUT, 2392, 1397, "693", "200", 6, false}},
                                     [](int mode, const std::vector<double>& v) {
                                         // The values arrive as knife, sync, K, cut, but the cut
                                         // length goes right behind the mode, so v[3] comes first.
                                         // Reordering the fields means changing these indexes in
                                         // both lambdas.
                                         return RotaryCutValidate({mode, v[3], v[0], v[1], v[2]});
                                     },
                                     [](int mode, const std::vector<double>& v, ShearTable& table) {
                                         return RotaryCutTable({mode, v[3], v[0], v[1], v[2]}, table);
                                     }};
    return kind;
}

// Maps the field order range, return, sync, K, cut onto the struct. The explicit int is needed
// because braces do not allow narrowing from double.
ChasingCutValues Chasing(int mode, const std::vector<double>& v) {
    return {mode, v[0], int(std::trunc(v[1])), v[2], v[3], v[4]};
}

const CutInstruction& ChasingCut() {
    static const CutInstruction kind{
        CCamInsChasingCutDlg::IDD,
        "200238",
        {u"702"_qs, u"703"_qs},
        {{IDC_CHASING_RANGE, 2389, 1267, "700", "200", 3, false},
         {IDC_CHASING_RETURN, 2390, 1398, "701", "100", 4, true},
         {IDC_CHASING_SYNC, 2391, 1395, "691", "100", 5, false},
         {IDC_CHASING_K, 2392, 1396, "692", "1", 6, false},
         {IDC_CHASING_CUT, 2393, 1397, "693", "400", 7, false}},
        [](int mode, const std::vector<double>& v) { return ChasingCutValidate(Chasing(mode, v)); },
        [](int mode, const std::vector<double>& v, ShearTable& table) {
            return ChasingCutTable(Chasing(mode, v), table);
        }};
    return kind;
}

// Token positions in field order. For the chasing cut this gives 3 to 7, or just 4 when only whole
// operands are asked for; the rotary cut has no whole operand.
QList<int> Tokens(const CutInstruction& kind, bool wholeOnly) {
    QList<int> tokens;
    for (const CutField& field : kind.fields)
        if (!wholeOnly || field.whole)
            tokens << field.token;
    return tokens;
}

// Binds a key to an opener. Dialog must take instruction, read-only flag and parent, as both
// subclasses do. Whether the caller put an "instruction" entry into the results decides between
// editing and calculator.
template <typename Dialog> void RegisterCutDialog(const QString& key) {
    RegisterDialog(key, [](DialogArgs& args) {
        const QString name = QStringLiteral("instruction");
        if (!args.results.contains(name)) {
            // The calculator: modeless and read-only; it frees itself when closed.
            auto* calculator = new Dialog(QString(), 1, nullptr);
            calculator->setAttribute(Qt::WA_DeleteOnClose);
            calculator->show();
            // There is no line to hand back, so the caller gets a cancel while the calculator
            // stays open.
            return platform::IDCANCEL;
        }
        Dialog dialog(args.results.value(name).toString(), args.mode, args.parent);
        if (dialog.DoModal() != CScrollDialog::IDOK)
            return platform::IDCANCEL;
        // The entry that brought the line in also takes the new one out; after a cancel it still
        // holds the old line.
        args.results[name] = dialog.BuildInstructionText();
        return platform::IDOK;
    });
}

} // namespace

// Creates the controls with their default values; captions and the operands of the line come
// later, in OnInitDialog. The control ids must be unique within a description, since the other
// methods find the fields through GetDlgItem.
CCutInstructionDlg::CCutInstructionDlg(const CutInstruction& kind, const QString& instruction, int readOnly,
                                       QWidget* parent)
    : CScrollDialog(kind.templateId, parent), m_kind(kind), m_strInstruction(instruction),
      m_nReadOnly(readOnly) {
    m_bResizable = true;
    m_preview.showDecimals = true;
    m_preview.masterAxis = true;
    m_preview.speedExtremeDecimals = 2;
    m_preview.speedReadoutDecimals = 2;
    QWidget* client = GetClient();
    auto* layout = new QHBoxLayout(client);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->addWidget(WithControlId(new QLabel(client), kModeCaption), 0, 0);
    m_pMode = WithControlId(new QComboBox(client), IDC_ROTARY_MODE);
    grid->addWidget(m_pMode, 0, 1);
    grid->addWidget(WithControlId(new QLabel(client), kModeLabel), 0, 2);
    int row = 1;
    for (const CutField& field : m_kind.fields) {
        grid->addWidget(WithControlId(new QLabel(client), field.caption), row, 0);
        auto* edit = WithControlId(new QLineEdit(client), field.id);
        edit->setText(QString::fromLatin1(field.defaultText));
        grid->addWidget(edit, row, 1);
        grid->addWidget(WithControlId(new QLabel(client), field.operandLabel), row, 2);
        ++row;
    }
    left->addLayout(grid);
    auto* preview = WithControlId(new QPushButton(client), IDC_ROTARY_PREVIEW);
    left->addWidget(preview);
    left->addStretch();
    left->addLayout(MakeOkCancelRow(this, client));
    layout->addLayout(left);
    m_pChart = WithControlId(new CCamChartArea(client), IDC_SHEAR_FRAME);
    m_pChart->setMinimumSize(560, 420);
    layout->addWidget(m_pChart, 1);
    client->resize(1000, 480);

    // A flat line to show until a table has been built. It stays visible when the values the
    // dialog opens with are refused.
    m_preview.table.masterLength = 1000;
    m_preview.table.slaveMin = -500;
    m_preview.table.slaveMax = 500;
    m_preview.table.points = {tagCamLine{0, 0, 0, 0, 1}, tagCamLine{1000, 0, 0, 0, 1}};

    connect(preview, &QPushButton::clicked, this, [this] { BuildPreviewTable(true); });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so filling
    // the dialog does not count as choosing. Picking the entry that is already selected does
    // count.
    connect(m_pMode, &QComboBox::activated, this, [this] { m_bModeChosen = true; });
    connect(m_pChart, &CCamChartArea::NeedsDrawing, this, &CCutInstructionDlg::DrawChart);
    connect(m_pChart, &CCamChartArea::MouseEvent, this, &CCutInstructionDlg::OnChartMouse);
}

// Fills captions, modes and operands, then tries a first preview. The modes must be in the combo
// box before the parsed index is selected.
bool CCutInstructionDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_StrTrimBracket(CamText(m_kind.titleKey)));
    static_cast<QLabel*>(GetDlgItem(kModeCaption))->setText(CamText("689"));
    for (const CutField& field : m_kind.fields)
        static_cast<QLabel*>(GetDlgItem(field.caption))->setText(CamText(field.key));
    static_cast<QPushButton*>(GetDlgItem(IDC_ROTARY_PREVIEW))->setText(CamText("694"));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(CamText("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(CamText("63"));
    for (const QString& key : m_kind.modeKeys)
        m_pMode->addItem(g_language.GetString(key, 1));
    // OK needs a line to rewrite, so it is disabled without one even when the dialog is not
    // read-only.
    GetDlgItem(IDOK)->setEnabled(m_nReadOnly != 1 && !m_strInstruction.isEmpty());

    const CutLineOperands parsed =
        ParseCutLine(m_strInstruction, kModeToken, Tokens(m_kind, false), int(m_kind.modeKeys.size()));
    // An index of -1 clears the selection. Anything lower leaves the combo box on its first entry,
    // which Qt selects when it is added.
    if (parsed.mode >= -1)
        m_pMode->setCurrentIndex(parsed.mode);
    // Kept for BuildInstructionText, which must know later that the line's own mode was not in the
    // list.
    m_bModeOutside = parsed.modeOutside;
    static_cast<QLabel*>(GetDlgItem(kModeLabel))->setText(parsed.labels[0]);
    for (std::size_t k = 0; k < m_kind.fields.size(); ++k) {
        const CutField& field = m_kind.fields[k];
        // An operand without text keeps the default set in the constructor.
        if (!parsed.texts[qsizetype(k)].isEmpty())
            static_cast<QLineEdit*>(GetDlgItem(field.id))->setText(parsed.texts[qsizetype(k)]);
        // Label 0 belongs to the mode, so the label of field k is at k + 1, while its text is at
        // k.
        static_cast<QLabel*>(GetDlgItem(field.operandLabel))->setText(parsed.labels[qsizetype(k) + 1]);
    }
    // Silent, so that opening the dialog on refused values brings up no message.
    BuildPreviewTable(false);
    return true;
}

// Gives -1 when nothing is selected; the chasing cut treats that like every mode other than 1.
int CCutInstructionDlg::Mode() const {
    return m_pMode->currentIndex();
}

std::vector<double> CCutInstructionDlg::Values() const {
    std::vector<double> values;
    for (const CutField& field : m_kind.fields) {
        const QString text = static_cast<QLineEdit*>(GetDlgItem(field.id))->text().trimmed();
        // Text that is no number reads as 0; an integer operand keeps the whole part.
        const double value = text.toDouble();
        values.push_back(field.whole ? std::trunc(value) : value);
    }
    return values;
}

// Checks the current fields before touching the preview, so a refusal leaves the old table and
// drawing in place. With messages set, the user is told and the focus goes to the field the
// refusal names.
bool CCutInstructionDlg::BuildPreviewTable(bool messages) {
    const std::vector<double> values = Values();
    if (const auto refusal = m_kind.validate(Mode(), values)) {
        if (messages) {
            ShowRefusal(*refusal);
            if (QWidget* field = GetDlgItem(refusal->focus))
                field->setFocus();
        }
        return false;
    }
    // The result can be ignored, as the same mode and values have just passed the check.
    m_kind.build(Mode(), values, m_preview.table);
    DrawChart();
    return true;
}

// Checks again because the fields may have changed since the last preview; refused values keep the
// dialog open.
void CCutInstructionDlg::OnOK() {
    if (!BuildPreviewTable(true))
        return;
    done(IDOK);
}

// Reads the live controls, so it can be called after DoModal has returned, as long as the dialog
// object exists.
QString CCutInstructionDlg::BuildInstructionText() const {
    const std::vector<double> values = Values();
    // The fourth argument is true when the combo box does not stand for the line's mode: it was
    // outside the list or nothing is selected, and the user has not picked one. Values and tokens
    // must have the same order and length.
    return RebuildCutLine(m_strInstruction, kModeToken, Mode(),
                          (m_bModeOutside || Mode() < 0) && !m_bModeChosen, Tokens(m_kind, false),
                          QList<double>(values.begin(), values.end()), Tokens(m_kind, true));
}

// Called after a new table and whenever the chart asks for drawing, so it relies on m_preview
// alone and not on the fields.
void CCutInstructionDlg::DrawChart() {
    ShearDrawChart(m_pChart, m_preview);
}

void CCutInstructionDlg::OnChartMouse(QMouseEvent* event) {
    ShearHover(m_pChart, m_preview, event, m_strTip);
}

CCamInsFlyCutDlg::CCamInsFlyCutDlg(const QString& instruction, int readOnly, QWidget* parent)
    : CCutInstructionDlg(RotaryCut(), instruction, readOnly, parent) {}

CCamInsChasingCutDlg::CCamInsChasingCutDlg(const QString& instruction, int readOnly, QWidget* parent)
    : CCutInstructionDlg(ChasingCut(), instruction, readOnly, parent) {}

// Must run before either key is opened through the registry.
void RegisterCutInstructionDialogs() {
    RegisterCutDialog<CCamInsFlyCutDlg>(dialogkey::kCamFlyCut);
    RegisterCutDialog<CCamInsChasingCutDlg>(dialogkey::kCamChasingCut);
}
