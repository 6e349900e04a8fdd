/*
 * Shows the operands of a cut line in edit fields beside a chart of the resulting cam, and writes
 * them back into the line. The constructor builds the controls with default values, and
 * OnInitDialog fills in the captions and whatever ParseCutLine found. The preview button and OK
 * both go through BuildPreviewTable, which validates the fields, computes the table and redraws
 * the chart. After OK the opener registered at the end fetches the new line from
 * BuildInstructionText.
 */
#include "ladrion/cam/rotarycutdlg.h"

#include "ladrion/shell/dialogregistry.h"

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
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr int kModeToken = 2;
const QList<int> kValueTokens{3, 4, 5, 6}; // knife circumference, synchronous length, K, cut length
// Runs parallel to kValueTokens and kDefaults. kOperandLabels and kCaptions begin with the mode,
// so value k has its entries there at k + 1; keep all five in step.
constexpr int kValueIds[4] = {IDC_ROTARY_KNIFE, IDC_ROTARY_SYNC, IDC_ROTARY_K, IDC_ROTARY_CUT};
constexpr int kOperandLabels[5] = {1394, 1267, 1395, 1396, 1397};
constexpr int kCaptions[5] = {2388, 2389, 2390, 2391, 2392};
const char* const kDefaults[4] = {"500", "100", "1", "200"};

} // namespace

CCamInsFlyCutDlg::CCamInsFlyCutDlg(const QString& instruction, int readOnly, QWidget* parent)
    : CScrollDialog(IDD, parent), m_strInstruction(instruction), m_nReadOnly(readOnly) {
    m_bResizable = true;
    m_preview.showDecimals = true;
    m_preview.masterAxis = true;
    m_preview.speedExtremeDecimals = 2;
    m_preview.speedReadoutDecimals = 2;
    QWidget* client = GetClient();
    auto* layout = new QHBoxLayout(client);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->addWidget(WithControlId(new QLabel(client), kCaptions[0]), 0, 0);
    m_pMode = WithControlId(new QComboBox(client), IDC_ROTARY_MODE);
    grid->addWidget(m_pMode, 0, 1);
    grid->addWidget(WithControlId(new QLabel(client), kOperandLabels[0]), 0, 2);
    for (int k = 0; k < 4; ++k) {
        grid->addWidget(WithControlId(new QLabel(client), kCaptions[k + 1]), k + 1, 0);
        auto* edit = WithControlId(new QLineEdit(client), kValueIds[k]);
        edit->setText(QString::fromLatin1(kDefaults[k]));
        grid->addWidget(edit, k + 1, 1);
        grid->addWidget(WithControlId(new QLabel(client), kOperandLabels[k + 1]), k + 1, 2);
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

    // A flat line for the chart to show until valid values replace it; it stays if the first
    // BuildPreviewTable refuses the operands of the line.
    m_preview.table.masterLength = 1000;
    m_preview.table.slaveMin = -500;
    m_preview.table.slaveMax = 500;
    m_preview.table.points = {tagCamLine{0, 0, 0, 0, 1}, tagCamLine{1000, 0, 0, 0, 1}};

    connect(preview, &QPushButton::clicked, this, [this] { BuildPreviewTable(true); });
    // activated comes only from the user's choice, not from setCurrentIndex, so filling the box in
    // OnInitDialog does not count as choosing a mode.
    connect(m_pMode, &QComboBox::activated, this, [this] { m_bModeChosen = true; });
    connect(m_pChart, &CCamChartArea::NeedsDrawing, this, &CCamInsFlyCutDlg::DrawChart);
    connect(m_pChart, &CCamChartArea::MouseEvent, this, &CCamInsFlyCutDlg::OnChartMouse);
}

bool CCamInsFlyCutDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_StrTrimBracket(CamText("200237")));
    const char* captions[5] = {"689", "690", "691", "692", "693"};
    for (int k = 0; k < 5; ++k)
        static_cast<QLabel*>(GetDlgItem(kCaptions[k]))->setText(CamText(captions[k]));
    static_cast<QPushButton*>(GetDlgItem(IDC_ROTARY_PREVIEW))->setText(CamText("694"));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(CamText("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(CamText("63"));
    // The items must be there before the index is set below. Adding them to the empty box selects
    // the first one, which remains when the line sets no mode.
    m_pMode->addItems({CamText("695"), CamText("696"), CamText("697"), CamText("698")});
    GetDlgItem(IDOK)->setEnabled(m_nReadOnly != 1 && !m_strInstruction.isEmpty());

    const CutLineOperands parsed = ParseCutLine(m_strInstruction, kModeToken, kValueTokens, 4);
    // -1 clears the selection, while -2 leaves the first item selected.
    if (parsed.mode >= -1)
        m_pMode->setCurrentIndex(parsed.mode);
    m_bModeOutside = parsed.modeOutside;
    for (int k = 0; k < 4; ++k)
        if (!parsed.texts[k].isEmpty())
            static_cast<QLineEdit*>(GetDlgItem(kValueIds[k]))->setText(parsed.texts[k]);
    // ParseCutLine sizes its lists by the operands even for an empty line, so these indexes hold
    // for the calculator too; its labels are simply empty.
    for (int k = 0; k < 5; ++k)
        static_cast<QLabel*>(GetDlgItem(kOperandLabels[k]))->setText(parsed.labels[k]);
    BuildPreviewTable(false);
    return true;
}

RotaryCutValues CCamInsFlyCutDlg::Values() const {
    // Text that is no number reads as 0, and RotaryCutValidate refuses a 0 in each of the four
    // fields.
    const auto number = [this](int id) {
        return static_cast<QLineEdit*>(GetDlgItem(id))->text().trimmed().toDouble();
    };
    RotaryCutValues v;
    v.mode = m_pMode->currentIndex();
    v.knife = number(IDC_ROTARY_KNIFE);
    v.sync = number(IDC_ROTARY_SYNC);
    v.k = number(IDC_ROTARY_K);
    v.cutLength = number(IDC_ROTARY_CUT);
    return v;
}

bool CCamInsFlyCutDlg::BuildPreviewTable(bool messages) {
    const RotaryCutValues v = Values();
    // Without messages a refusal is silent, so opening the dialog on unsuitable operands raises no
    // box. The chart keeps its last table.
    if (const auto refusal = RotaryCutValidate(v)) {
        if (messages) {
            ShowRefusal(*refusal);
            if (QWidget* field = GetDlgItem(refusal->focus))
                field->setFocus();
        }
        return false;
    }
    RotaryCutTable(v, m_preview.table);
    DrawChart();
    return true;
}

void CCamInsFlyCutDlg::OnOK() {
    // Refused values keep the dialog open, with the focus on the field at fault.
    if (!BuildPreviewTable(true))
        return;
    done(IDOK);
}

QString CCamInsFlyCutDlg::BuildInstructionText() const {
    const RotaryCutValues v = Values();
    // Keeps a mode the list cannot show. A line with mode 7 leaves the first item selected, and
    // without this an OK would turn the 7 into 0; once the user picks an item, that choice is
    // written.
    return RebuildCutLine(m_strInstruction, kModeToken, v.mode,
                          (m_bModeOutside || v.mode < 0) && !m_bModeChosen, kValueTokens,
                          {v.knife, v.sync, v.k, v.cutLength});
}

void CCamInsFlyCutDlg::DrawChart() {
    // A chart without an area has nothing to draw into.
    if (m_pChart->width() <= 0 || m_pChart->height() <= 0)
        return;
    QImage image = m_pChart->NewImage();
    m_preview.Draw(image);
    m_pChart->image = image;
    m_pChart->update();
}

void CCamInsFlyCutDlg::OnChartMouse(QMouseEvent* event) {
    if (event->type() != QEvent::MouseMove)
        return;
    const QPointF at = event->position();
    const auto text = m_preview.Hover(at, m_pChart->PixelAt(at.toPoint()));
    // No value leaves the current tip alone, and an unchanged one is not shown again at each mouse
    // move. An empty text is a value of its own and hides the tip.
    if (!text || *text == m_strTip)
        return;
    m_strTip = *text;
    if (m_strTip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), m_strTip, m_pChart);
}

void RegisterCutInstructionDialogs() {
    RegisterDialog(dialogkey::kCamFlyCut, [](DialogArgs& args) {
        const QString key = QStringLiteral("instruction");
        if (!args.results.contains(key)) {
            // The calculator: modeless and read-only; it frees itself when closed.
            auto* calculator = new CCamInsFlyCutDlg(QString(), 1, nullptr);
            calculator->setAttribute(Qt::WA_DeleteOnClose);
            calculator->show();
            // show returns at once, so the caller gets IDCANCEL and its results stay as they were.
            return platform::IDCANCEL;
        }
        CCamInsFlyCutDlg dialog(args.results.value(key).toString(), args.mode, args.parent);
        if (dialog.DoModal() != CScrollDialog::IDOK)
            return platform::IDCANCEL;
        // The line is replaced only after OK; a cancelled dialog leaves the caller's text
        // untouched.
        args.results[key] = dialog.BuildInstructionText();
        return platform::IDOK;
    });
}
